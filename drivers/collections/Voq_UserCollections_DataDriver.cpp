// The collections driver's construction, its request envelope, the albums and
// the album tags.
#include "drivers/collections/Voq_UserCollections_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/session/SessionSecrets.h"

#include <QMutexLocker>

using namespace ThisJsonCommon;

namespace {

// "k1=v1&k2=v2" in ascending key order, the values percent-encoded: a title
// or keyword the user typed stays one value, whatever it holds.
QString JoinPairs(const StringMap &pairs, bool skipEmpty)
{
    // With skipEmpty, {"keywords": "a&b", "page": "2", "tag": ""} gives "keywords=a%26b&page=2".
    // Keys go in unencoded, so they must be plain field names.
    QStringList parts;
    for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
        if (skipEmpty && it.value().isEmpty())
            continue;
        parts << QStringLiteral("%1=%2").arg(it.key(), DataDriver::PercentEncode(it.value()));
    }
    return parts.join(QLatin1Char('&'));
}

} // namespace

Voq_UserCollections_DataDriver::Voq_UserCollections_DataDriver()
{
    Init();
    ConnectUiSignals();
}

Voq_UserCollections_DataDriver::~Voq_UserCollections_DataDriver()
{
    KillUploadTimer();
}

void Voq_UserCollections_DataDriver::Init()
{
    ClearMaxModelScriptFolder();
}

void Voq_UserCollections_DataDriver::ConnectUiSignals()
{
    // Queued, so the page opens from the hub's event loop after the emitting code has returned,
    // whichever thread emitted.
    connect(this, &Voq_UserCollections_DataDriver::signal_look_album, UiHub::Instance(),
            &UiHub::Slot_show_album_page, Qt::QueuedConnection);
}

// ----- Request envelope ----------------------------------------------------------

bool Voq_UserCollections_DataDriver::RestRequest(Verb verb, const QString &path, const QString &text,
                                                 bool formatJson, QString &reply, Json::Value &root)
{
    // Read anew for every request: the session may have changed.
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    // Starts at 0, which is no success status, so a call that sets none counts as failed. Only GET
    // passes formatJson on.
    int status = 0;
    switch (verb) {
    case VerbGet:
        reply = Get(path, text, token, &status, formatJson);
        break;
    case VerbPost:
        reply = Post(path, text, token, &status);
        break;
    case VerbDelete:
        reply = Delete(path, text, token, &status);
        break;
    case VerbPatch:
        reply = Patch(path, text, token, &status);
        break;
    }
    // The status is tested first, so root is parsed only for an accepted reply. The reply text is
    // handed back either way, which lets callers log a refusal. A 204 counts as a failure, for
    // DELETE too.
    return IsHttpOk(status) && Parse(reply, &root);
}

void Voq_UserCollections_DataDriver::LogFailure(const QString &operation, const QString &reply)
{
    LogWarn(QStringLiteral("操作失败:") + operation + QStringLiteral(".") + SessionSecrets::Masked(reply));
}

int Voq_UserCollections_DataDriver::PageCount(int count, int size)
{
    // Guards the division below. A started page counts as a whole one: 201 albums at 100 a page
    // make 2 + 1 = 3 pages, 200 make 2, and 0 make none.
    if (size <= 0)
        return 0;
    return count / size + (count % size > 0 ? 1 : 0);
}

bool Voq_UserCollections_DataDriver::ReadAlbumPage(const Json::Value &root, int pageSize,
                                                   QMap<int, ListItemDataModel> &albums, int &pageCount)
{
    Json::Value results;
    int count = 0;
    if (!root.isObject() || !OptArray(root, "results", results) || !OptInt(root, "count", count))
        return false;
    // Built aside and assigned at the end, so a false return leaves the caller's albums and
    // pageCount untouched.
    QMap<int, ListItemDataModel> page;
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        const Json::Value &album = results[i];
        ListItemDataModel item;
        item.Set_Id(GetInt(album, "id"));
        item.Set_Name(GetString(album, "title"));
        item.SetJson(Styled(album));
        // The key is the position on the page, not the album id: results[0] gets key 1. Map order
        // is therefore the server's order.
        page.insert(int(i) + 1, item);
    }
    pageCount = PageCount(count, pageSize);
    albums = page;
    return true;
}

// ----- Albums ----------------------------------------------------------------------

bool Voq_UserCollections_DataDriver::ApiGetMyAlbumList(int userId, int &pageCount, int page, int pageSize, int tagId)
{
    // Has to be settled before the path is built, because the user id is its last part.
    if (userId == 0)
        userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    if (pageSize < 1)
        pageSize = 100;  // no caller asks for 0; it would count no pages
    QString query = QStringLiteral("?page=%1&page_size=%2").arg(page).arg(pageSize);
    if (tagId > 0)
        query += QStringLiteral("&tag=%1").arg(tagId);
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_ALBUM_LIST) + QString::number(userId), query, false, reply,
                     root))
        return false;
    // The reply is read into locals and swapped in under the lock. The mutex is not held during
    // the request, and another thread sees either the old list or the new one, never a mixture. On
    // failure the old list stays.
    QMap<int, ListItemDataModel> albums;
    int count = 0;
    if (!ReadAlbumPage(root, pageSize, albums, count)) {
        LogFailure(QStringLiteral("ApiGetMyAlbumList"), reply);
        return false;
    }
    {
        QMutexLocker guard(&m_albumsMutex);
        m_albums = albums;
    }
    pageCount = count;
    return true;
}

bool Voq_UserCollections_DataDriver::ApiCreateAlbum(const QString &title, int &newId)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbPost, QString::fromStdString(API_ALBUM), QStringLiteral("title=") + PercentEncode(title),
                     false, reply, root)) {
        LogFailure(QStringLiteral("ApiCreateAlbum"), reply);
        return false;
    }
    // Only a new album's number is an answer: an id of another type (or none)
    // would report an album that nobody can find.
    const Json::Value &id = Member(root, "id");
    // Accepts 12 and also 12.0, which JSON readers may hold as a real number; refuses 12.5, the
    // text "12" and null. The sign is checked next, so newId is written only with a positive
    // number.
    const bool whole = id.type() == Json::intValue || id.type() == Json::uintValue
                       || (id.type() == Json::realValue && id.isIntegral());
    if (!whole || ToInt(id) <= 0) {
        LogFailure(QStringLiteral("ApiCreateAlbum"), reply);
        return false;
    }
    newId = ToInt(id);
    return true;
}

bool Voq_UserCollections_DataDriver::ApiDeleteAlbum(int albumId)
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbDelete, QString::fromStdString(API_ALBUM) + QStringLiteral("/%1").arg(albumId), QString(),
                     false, reply, root)) {
        LogFailure(QStringLiteral("ApiDeleteAlbum"), reply);
        return false;
    }
    return true;
}

bool Voq_UserCollections_DataDriver::ApiModifyAlbum(int albumId, const StringMap &fields, QString &reply)
{
    QString text;
    Json::Value root;
    // Empty values are sent here, unlike in the album search, so a field can be passed on as
    // blank. The caller's reply changes only on success.
    if (!RestRequest(VerbPatch, QString::fromStdString(API_ALBUM) + QStringLiteral("/%1").arg(albumId),
                     JoinPairs(fields, false), false, text, root))
        return false;
    reply = text;
    return true;
}

bool Voq_UserCollections_DataDriver::ApiGetTopAlbumList(QMap<int, ListItemDataModel> &albums, int &pageCount, int page)
{
    const int pageSize = 100;
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_ALBUM_TOP_LIST),
                     QStringLiteral("?page=%1&page_size=%2").arg(page).arg(pageSize), false, reply, root))
        return false;
    // Goes straight into the caller's map. The kept album list is not touched, so no lock is
    // needed and GetMyAlbumNames still answers from the user's last list.
    return ReadAlbumPage(root, pageSize, albums, pageCount);
}

bool Voq_UserCollections_DataDriver::ApiGetMoreAlbumList(StringMap filters, QMap<int, ListItemDataModel> &albums,
                                                         int &pageCount, int page)
{
    // filters is this call's own copy, so the caller's map keeps its content. A page above 0
    // replaces a "page" entry already in it; otherwise that entry is sent as it is.
    if (page > 0)
        filters.insert(QStringLiteral("page"), QString::number(page));
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_ALBUM_LIST_MORE),
                     QStringLiteral("?") + JoinPairs(filters, true), false, reply, root))
        return false;
    // The request names no page size; the server's is 10.
    return ReadAlbumPage(root, 10, albums, pageCount);
}

void Voq_UserCollections_DataDriver::GetMyAlbumNames(QList<TagItemDataModel> &names)
{
    // Held for the whole loop, since a list request on another thread may replace m_albums
    // meanwhile. The names come in key order, the order of the server's page.
    QMutexLocker guard(&m_albumsMutex);
    names.clear();
    for (const ListItemDataModel &album : qAsConst(m_albums))
        names.append(TagItemDataModel(album.Get_Id(), album.Get_Name()));
}

void Voq_UserCollections_DataDriver::GetAlbumMap(QMap<int, ListItemDataModel> &albums)
{
    QMutexLocker guard(&m_albumsMutex);
    albums = m_albums;
}

void Voq_UserCollections_DataDriver::GetMyAlbumItems(QMap<int, ListItemDataModel> *albums)
{
    // A null pointer is ignored. GetAlbumMap takes the mutex itself; locking it here as well would
    // deadlock, as QMutex is not recursive by default.
    if (albums)
        GetAlbumMap(*albums);
}

// ----- Album tags ------------------------------------------------------------------

bool Voq_UserCollections_DataDriver::ApiSetAlbumTags(int albumId, QStringList tags)
{
    // Each tag encoded on its own, so "," stays the separator and a tag
    // cannot add fields to the form.
    for (QString &tag : tags)
        tag = PercentEncode(tag);
    // Both values go in through one arg call, which replaces the markers in a single pass. With
    // chained calls the "%2" inside an encoded comma, "%2C", would be taken for the second marker
    // and overwritten with the album id.
    const QString body = QStringLiteral("tags=%1&albumId=%2").arg(tags.join(QLatin1Char(',')), QString::number(albumId));
    QString reply;
    Json::Value root;
    return RestRequest(VerbPost, QString::fromStdString(API_TAG_ALBUM) + QString::number(albumId), body, false, reply,
                       root);
}

bool Voq_UserCollections_DataDriver::ApiGetMyTags()
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_TAG_ALBUM_MINE), QString(), false, reply, root)
        || !root.isArray())
        return false;
    // Keyed by id, so a tag listed twice is kept once, with its later name. The lock is taken only
    // after the reply is read; a failed request leaves the former tags in place.
    QMap<int, QString> tags;
    for (const Json::Value &tag : root)
        tags.insert(GetInt(tag, "id"), GetString(tag, "name"));
    QMutexLocker guard(&m_myTagsMutex);
    m_myTags = tags;
    return true;
}

bool Voq_UserCollections_DataDriver::ApiGetHotTags()
{
    QString reply;
    Json::Value root;
    if (!RestRequest(VerbGet, QString::fromStdString(API_TAG_HOT_LIST), QString(), false, reply, root)
        || !root.isArray())
        return false;
    // Keyed by position rather than id, which keeps the server's ranking and any repeated tag.
    QMap<int, TagItemDataModel> tags;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i)
        tags.insert(int(i), TagItemDataModel::FromJson(root[i]));
    QMutexLocker guard(&m_hotTagsMutex);
    m_hotTags = tags;
    return true;
}

void Voq_UserCollections_DataDriver::GetMyTagList(QMap<int, QString> &tags)
{
    QMutexLocker guard(&m_myTagsMutex);
    tags = m_myTags;
}

void Voq_UserCollections_DataDriver::GetTagNameList(QList<TagItemDataModel> &tags)
{
    QMutexLocker guard(&m_hotTagsMutex);
    // values() runs in ascending key order, so the list has the order of the server's reply; it is
    // empty until a request has succeeded.
    tags = m_hotTags.values();
}

#include "moc_Voq_UserCollections_DataDriver.cpp"
