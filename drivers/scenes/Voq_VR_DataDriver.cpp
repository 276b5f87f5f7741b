// The driver's core: its life, the reply envelopes shared by every server
// family, the scene rows shared by every scene list, and local paging.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/net/MyHttpUploader.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"

#include <QEventLoop>
#include <QMetaType>
#include <QUrl>

using namespace ThisJsonCommon;

namespace {

// Lists repeat their post while the reply is empty, up to this many posts.
const int kListPosts = 3;

} // namespace

Voq_VR_DataDriver::Voq_VR_DataDriver()
{
    ResetUserData();
}

Voq_VR_DataDriver::~Voq_VR_DataDriver()
{
    // Frees the current menu only; menus replaced by a reset are held in the retired list.
    // Deleting null is harmless when no menu was loaded.
    delete materialCategoryMenu;
}

void Voq_VR_DataDriver::OnReply(const QString &, const QString &)
{
}

// Drops what was cached for the previous user; the constructor uses it as well to set the start
// state. Each lock has its own block, so no two are held together and the order in which other
// methods take them cannot lead to a deadlock with this one.
void Voq_VR_DataDriver::ResetUserData()
{
    {
        QMutexLocker guard(&materialNamesMutex);
        // The old menu is put aside instead of deleted, so a pointer fetched before the reset does
        // not dangle while its reader is still at work.
        if (materialCategoryMenu)
            retiredCategoryMenus.emplace_back(materialCategoryMenu);
        materialCategoryMenu = nullptr;
    }
    {
        QMutexLocker guard(&filterListsMutex);
        brandJsonById.clear();
    }
    {
        QMutexLocker guard(&brandTagsMutex);
        brandTagsByCategory.clear();
    }
    brandCustomNumbers.clear();
}

// To be called once per driver: the connections are not unique, so a second call would deliver
// each loading signal twice. They are queued, which lets a worker thread emit them while the hub's
// slots run in the hub's own thread.
void Voq_VR_DataDriver::ConnectUiSignals()
{
    // Qt can carry a StringMap through a queued connection only when the type is registered under
    // its name.
    qRegisterMetaType<StringMap>("StringMap");
    UiHub *hub = UiHub::Instance();
    connect(this, &Voq_VR_DataDriver::signal_api_start_loading, hub, &UiHub::Slot_api_start_loading,
            Qt::QueuedConnection);
    connect(this, &Voq_VR_DataDriver::signal_api_finish_loading, hub, &UiHub::Slot_api_finish_loading,
            Qt::QueuedConnection);
}

int Voq_VR_DataDriver::CurrentUserId()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

bool Voq_VR_DataDriver::IsSuccess(const Json::Value &root)
{
    return ToLenientBool(Member(root, "success"));
}

QString Voq_VR_DataDriver::PostRoom(const std::string &path, const QString &form)
{
    return PostUrl(QString::fromStdString(path), form, URL_ROOM_API);
}

// Returns the first reply that is not empty, or an empty one after the last post. If the first two
// replies are empty and the third has text, three posts are made and runtime_2 and runtime_3 are
// logged. An error text counts as a reply and ends the loop; there is no pause between posts.
QString Voq_VR_DataDriver::PostRoomList(const std::string &path, const QString &form, const char *logName)
{
    QString reply;
    for (int posts = 1; posts <= kListPosts && reply.isEmpty(); ++posts) {
        reply = PostRoom(path, form);
        if (logName && posts >= 2)
            LogWarn(QString("Voq_VR_DataDriver::%1()$$$runtime_%2").arg(logName).arg(posts));
    }
    return reply;
}

// Copies the shared parameters under the lock and merges the extra ones into the copy afterwards,
// so the shared set never changes here. On an equal key the extra value wins: shared a=1 with
// extra a=2 gives a=2.
StringMap Voq_VR_DataDriver::ListParams(const StringMap &extra) const
{
    StringMap params;
    {
        QMutexLocker guard(&sceneListParamsMutex);
        params = sceneListParams;
    }
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        params.insert(it.key(), it.value());
    return params;
}

// Checks and converts element by element. Null means an empty list and succeeds; anything else
// that is not an array fails. A bad element stops the work but leaves earlier rows in place: if
// the third of five is bad, two rows have been appended, so callers should use the lists only
// after true.
bool Voq_VR_DataDriver::ReadSceneRows(const Json::Value &result, QList<ListItemDataModel> *rows,
                                      QList<ItemDataModel> *items)
{
    if (result.isNull())
        return true;
    if (!result.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
        const Json::Value &element = result[i];
        int id = 0;
        int classifyId = 0;
        QString name;
        QString pic;
        const Json::Value &price = Member(element, "price");
        // pic, classifyId and price are read for their type alone; the row takes its values from
        // the element itself.
        if (!element.isObject() || !OptInt(element, "id", id) || !OptString(element, "name", name)
            || !OptString(element, "pic", pic) || !OptInt(element, "classifyId", classifyId)
            || !(price.isNull() || price.isNumeric()))
            return false;
        rows->append(StyledRow(id, name, element));
        if (items) {
            ItemDataModel item;
            ParseSceneItem(element, item);
            items->append(item);
        }
    }
    return true;
}

ListItemDataModel Voq_VR_DataDriver::StyledRow(int id, const QString &name, const Json::Value &element)
{
    ListItemDataModel row;
    row.Set_Id(id);
    row.Set_Name(name);
    row.SetJson(Styled(element));
    return row;
}

void Voq_VR_DataDriver::CacheItems(const QList<ItemDataModel> &items)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    for (const ItemDataModel &item : items)
        cache->CacheItem(item);
}

void Voq_VR_DataDriver::ParseSceneItem(const Json::Value &element, ItemDataModel &item)
{
    item = ItemDataModel::FromRoomJson(element);
}

// Cuts one page, counted from 1, out of a complete list. Row keys are positions in the whole list,
// not in the page: with a page size of 20, 45 entries make 3 pages, and page 3 holds the keys 40
// to 44. A page past the end gives no rows.
void Voq_VR_DataDriver::PageRowsLocally(const QList<ListItemDataModel> &all, QMap<int, ListItemDataModel> &rows,
                                        int *pageCount, int page)
{
    const int n = all.size();
    if (pageCount)
        *pageCount = n / kLocalPageSize + (n % kLocalPageSize ? 1 : 0);
    rows.clear();
    // Computed in 64 bits so that a huge page number cannot overflow. Page 0 gives a negative
    // start, and the upper bound of 0 then leaves the page empty.
    const qint64 first = (qint64(page) - 1) * kLocalPageSize;
    for (qint64 position = qMax<qint64>(first, 0); position < n && position < first + kLocalPageSize; ++position)
        rows.insert(int(position), all.at(int(position)));
}

// Builds a JSON array as text: the pairs 1, A and 2, B become [{"id": 1, "name": "A"}, {"id": 2,
// "name": "B"}], and an empty list becomes [].
std::string Voq_VR_DataDriver::IdNameListText(const QList<QPair<int, QString>> &entries)
{
    QStringList items;
    for (const auto &entry : entries)
        items << QString("{\"id\": %1, \"name\": \"%2\"}").arg(entry.first).arg(entry.second);
    return QString("[%1]").arg(items.join(", ")).toUtf8().toStdString();
}

QString Voq_VR_DataDriver::Token()
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
}

void Voq_VR_DataDriver::Notify(const QString &key, const QString &json)
{
    UiHub::Instance()->Slot_GenericReloadUIByKeyName(key, json);
}

// The raw text is handed out before the status is judged, so a caller can show the server's
// message after a failure. With a bad status the text is not parsed and root stays untouched.
bool Voq_VR_DataDriver::GetRestJson(const std::string &path, const QString &query, bool formatJson, Json::Value *root,
                                    QString *reply)
{
    int status = 0;
    const QString text = Get(QString::fromStdString(path), query, Token(), &status, formatJson);
    if (reply)
        *reply = text;
    return IsHttpOk(status) && Parse(text, root);
}

bool Voq_VR_DataDriver::SendRestForm(int method, const QString &path, const QString &body, Json::Value *root,
                                     QString *reply)
{
    int status = 0;
    QString text;
    switch (method) {
    case MethodPost:
        text = Post(path, body, Token(), &status);
        break;
    case MethodPatch:
        text = Patch(path, body, Token(), &status);
        break;
    case MethodDelete:
        text = Delete(path, body, Token(), &status);
        break;
    default:
        // An unknown method ends before anything is sent, and the caller's reply keeps its old
        // content.
        return false;
    }
    if (reply)
        *reply = text;
    return IsHttpOk(status) && Parse(text, root);
}

// Blocks until the form has been sent and answered. True says that the transfer came to an end,
// not that the server accepted it, so callers must look at httpStatus. On false nothing was sent
// and both outputs are unchanged.
bool Voq_VR_DataDriver::SendMultipart(const QString &path, const StringMap &fields, const StringMap &files, bool patch,
                                      QByteArray *reply, int *httpStatus)
{
    MyHttpUploader uploader;
    QEventLoop loop;
    bool ended = false;
    // The loop is the connection's context and is destroyed before the uploader, which cuts the
    // connection before the captured locals are gone.
    connect(&uploader, &iHttpUploadS::signal_loop_quit, &loop, [&] {
        ended = true;
        loop.quit();
    });
    const QUrl url(QString::fromStdString(HOST_REST) + path);
    if (!uploader.UploadMultipart(url, fields, files, Token(), patch))
        return false;
    // The loop ends with the uploader's reply, also after an error or its
    // time-out; meanwhile the GUI keeps running.
    if (!ended)
        loop.exec();
    *reply = uploader.GetReplyData();
    *httpStatus = uploader.GetHttpStatus();
    return true;
}

#include "moc_Voq_VR_DataDriver.cpp"
