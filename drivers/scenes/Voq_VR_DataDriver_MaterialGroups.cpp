// The user's material groups: the cached list with its paging and names,
// creating, renaming and deleting a group, and one page of a group's contents.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/session/SessionSecrets.h"

#include <QDebug>

using namespace ThisJsonCommon;

namespace {

// Keeps the user's material groups in a cached map and changes them on the server.
// ApiGetMyMaterialGroups fills the cache, and the page and name getters read only from it.
// Creating, renaming or deleting a group does not touch the cache; these methods notify listeners
// and emit signal_user_mat_changed, and the cache changes with the next load. A group's contents
// are not cached: each call fetches one page, using the parameters collected by
// SetUserMaterialParam.
const char kDefaultGroup[] = "默认分组";
const char kGroupsKey[] = "UserCenterMatGroups";
// Only turns the server's total into a number of pages here and is not put into the query by this
// file, so it has to agree with the page size the server uses.
const int kContentsPageSize = 10;
// The group grid's first page has a place fewer than the others (the card
// that creates a group).
const int kFirstGroupPage = 7;
const int kGroupPage = 8;

// The id is appended without a separator, so API_MATERIAL_GROUP has to end with one.
QString GroupPath(int groupId)
{
    return QString::fromStdString(API_MATERIAL_GROUP) + QString::number(groupId);
}

// Every byte of the UTF-8 text as "%XX", letters and digits too.
QString PercentEncodeEveryByte(const QString &text)
{
    QString out;
    // The bytes are taken as unsigned so that those from 0x80 up stay two hex digits instead of
    // turning negative. In "%%1" the first percent sign stays and "%1" is replaced: "A中" gives
    // "%41%E4%B8%AD".
    for (const unsigned char byte : text.toUtf8())
        out += QString("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

} // namespace

bool Voq_VR_DataDriver::ApiGetMyMaterialGroups()
{
    Json::Value root;
    if (!GetRestJson(API_MATERIAL_GROUP_MINE, QString(), false, &root) || !root.isObject())
        return false;
    Json::Value results;
    if (!OptArray(root, "results", results))
        return false;
    // Built apart and swapped in at the end, so a bad element or a failed request leaves the
    // earlier groups in the cache.
    QMap<int, ListItemDataModel> groups;
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        int id = 0;
        QString name;
        if (!results[i].isObject() || !OptInt(results[i], "id", id) || !OptString(results[i], "name", name)) {
            LogWarn(QStringLiteral("操作失败:ApiGetMyMaterialGroups.") + SessionSecrets::Masked(QString::fromStdString(Compact(results[i]))));
            return false;
        }
        // The key is the position counted from 1, not the group's id, so the map keeps the
        // server's order.
        groups.insert(int(i) + 1, StyledRow(id, name, results[i]));
    }
    QMutexLocker guard(&materialGroupsMutex);
    materialGroups = groups;
    return true;
}

// Cuts one page, counted from 1, out of a copy of the cache. The rows keep their keys from the
// full list, so page 2 begins with key 8.
void Voq_VR_DataDriver::GetMyMaterialGroupPage(QMap<int, ListItemDataModel> *out, int *pageCount, int page)
{
    QMap<int, ListItemDataModel> groups;
    {
        QMutexLocker guard(&materialGroupsMutex);
        groups = materialGroups;
    }
    // One place more than there are groups, for the card that creates one.
    const int places = groups.size() + 1;
    if (pageCount)
        *pageCount = MaterialPageCount(places, kGroupPage);
    if (!out)
        return;
    out->clear();
    // Indexes count from 0, and pages after the first start one earlier because of the card's
    // place. Page 1 covers 0 to 6, page 2 covers 7 to 14 and page 3 covers 15 to 22. A page past
    // the end leaves the output empty.
    const int first = page == 1 ? 0 : (page - 1) * kGroupPage - 1;
    const int last = page == 1 ? kFirstGroupPage - 1 : page * kGroupPage - 2;
    int k = 0;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it, ++k) {
        if (k >= first && k <= last)
            out->insert(it.key(), it.value());
    }
}

void Voq_VR_DataDriver::GetMyMaterialGroupNames(QMap<QString, int> *nameToId, QStringList *names)
{
    if (!nameToId || !names)
        return;
    nameToId->clear();
    names->clear();
    {
        QMutexLocker guard(&materialGroupsMutex);
        for (const ListItemDataModel &group : materialGroups) {
            // Groups of the same name are all listed, but the map keeps only the id of the last
            // one.
            nameToId->insert(group.Get_Name(), group.Get_Id());
            names->append(group.Get_Name());
        }
    }
    const int position = names->indexOf(QString::fromUtf8(kDefaultGroup));
    // Neither -1 (no such group) nor 0 (already first) needs a move.
    if (position > 0)
        names->move(position, 0);
}

bool Voq_VR_DataDriver::ApiCreateGroup(const QString &name, int *newGroupId)
{
    Json::Value root;
    QString reply;
    int id = 0;
    if (!SendRestForm(MethodPost, QString::fromStdString(API_MATERIAL_GROUP), "name=" + PercentEncode(name), &root,
                      &reply)
        || !root.isObject() || !OptInt(root, "id", id)) {
        LogWarn(QStringLiteral("操作失败:ApiCreateGroup.") + SessionSecrets::Masked(reply));
        return false;
    }
    if (newGroupId)
        *newGroupId = id;
    // Reached only after the server has returned a readable id. The -1 stands for no particular
    // group, where changes to a single material send their group's id.
    Notify(kGroupsKey, QString());
    emit signal_user_mat_changed(-1);
    return true;
}

bool Voq_VR_DataDriver::ApiModifyGroup(int groupId, const QString &name)
{
    Json::Value root;
    QString reply;
    // Encodes the name differently from ApiCreateGroup, but percent-decoding gives the same text
    // back.
    if (!SendRestForm(MethodPatch, GroupPath(groupId), "name=" + PercentEncodeEveryByte(name), &root, &reply)) {
        LogWarn(QStringLiteral("操作失败:ApiModifyGroup.") + SessionSecrets::Masked(reply));
        // The usual cause; the server does not say.
        UiHub::Instance()->ShowTaskTrayMessage(
            QStringLiteral("修改相册名字失败，请检查是否有重名的分组。"));
        return false;
    }
    Notify(kGroupsKey, QString());
    emit signal_user_mat_changed(-1);
    return true;
}

bool Voq_VR_DataDriver::ApiDeleteGroup(int groupId)
{
    Json::Value root;
    QString reply;
    if (!SendRestForm(MethodDelete, GroupPath(groupId), QString(), &root, &reply)) {
        LogWarn(QStringLiteral("操作失败:ApiDeleteGroup.") + SessionSecrets::Masked(reply));
        return false;
    }
    // The group's uploads went with it: the upload allowance may have grown.
    MMSCMibSingleton<Login_DataDriver>::instance()->APICheckMaterialUpload();
    Notify(kGroupsKey, QString());
    emit signal_user_mat_changed(-1);
    return true;
}

// A value stays set for every later contents request until the same key is set again; an empty
// value is stored too and does not remove the key.
void Voq_VR_DataDriver::SetUserMaterialParam(const QString &key, const QString &value)
{
    QMutexLocker guard(&userMaterialParamsMutex);
    userMaterialParams.insert(key, value);
}

bool Voq_VR_DataDriver::ApiGetMaterialListByGroupId(int groupId, QMap<int, ListItemDataModel> *out, int *pageCount,
                                                    int page)
{
    StringMap params;
    {
        QMutexLocker guard(&userMaterialParamsMutex);
        params = userMaterialParams;
    }
    // Goes into the local copy only, so the stored parameters do not remember the page. With page
    // 0 or less, a "page" stored earlier is sent, if there is one.
    if (page > 0)
        params.insert("page", QString::number(page));
    const QString query = BuildMaterialQuery(params);
    qDebug().noquote() << "ApiGetMaterialListByGroupId=" + query;

    Json::Value root;
    const std::string path = API_MATERIAL_PAGE + "/" + std::to_string(groupId);
    if (!GetRestJson(path, query, false, &root) || !root.isObject())
        return false;
    int count = 0;
    Json::Value results;
    // The total is checked along with the list, since a negative count could not give a sensible
    // number of pages.
    if (!OptInt(root, "count", count) || count < 0 || !OptArray(root, "results", results))
        return false;
    QMap<int, ListItemDataModel> rows;
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        const Json::Value &element = results[i];
        const Json::Value &material = Member(element, "mat");
        int id = 0;
        QString name;
        bool fromColl = false;
        if (!material.isObject() || !OptInt(material, "id", id) || !OptString(material, "mat_name", name)
            || !OptBool(element, "from_coll", fromColl)) {
            LogWarn(QStringLiteral("操作失败:ApiGetMaterialListByGroupId.") + SessionSecrets::Masked(QString::fromStdString(Compact(element))));
            return false;
        }
        // "from_coll" stands beside "mat" in the reply, not inside it. It is added to a copy of
        // the material so that the row's single JSON value carries both.
        Json::Value card = material;
        card["from_coll"] = fromColl;
        // Keys start at 1 on every page here, unlike those of GetMyMaterialGroupPage.
        rows.insert(int(i) + 1, StyledRow(id, name, card));
    }
    // Written only after every row has been read, so on failure the caller keeps its earlier rows
    // and page count.
    if (out)
        *out = rows;
    if (pageCount)
        *pageCount = MaterialPageCount(count, kContentsPageSize);
    return true;
}
