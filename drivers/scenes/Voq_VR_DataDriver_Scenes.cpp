// Scenes on the room API: the library, the user's custom and standard
// scenes, the scenes shared with the user, scenes by id, one scene's detail
// and the download report.
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/UiHub.h"

using namespace ThisJsonCommon;

namespace {

// Group of the sharers' names, keyed by scene id; ApiGetShareMeSceneList fills it.
const char kSharerGroup[] = "ApiGetShareMeSceneList_shareCreatedIName";
const char kSourceCustom[] = "2";
const char kSourceStandard[] = "3";
// Sent as the page size, so that one request brings the scenes that are then filtered and paged
// locally.
const char kAllCustomScenes[] = "1000";
const int kStyleAttribute = 189;

// "pagination"."totalPage"; 0 when the reply has no pagination.
bool ReadTotalPage(const Json::Value &root, int *totalPage)
{
    const Json::Value &pagination = Member(root, "pagination");
    *totalPage = 0;
    // A reply without pagination passes, but one whose pagination is not an object fails, and
    // QuerySceneList with it.
    return pagination.isNull() || (pagination.isObject() && OptInt(pagination, "totalPage", *totalPage));
}

// "pageSize", and "currentPage" when a page is chosen.
StringMap PageFields(int page, int pageSize)
{
    StringMap fields;
    fields.insert("pageSize", QString::number(pageSize));
    // Page 0 or below leaves "currentPage" out: page 0 with size 20 sends just "pageSize=20".
    if (page > 0)
        fields.insert("currentPage", QString::number(page));
    return fields;
}

// Every custom scene of the user: they are fetched whole and paged here.
StringMap AllCustomScenes(int userId)
{
    StringMap fields;
    fields.insert("createdId", QString::number(userId));
    fields.insert("source", kSourceCustom);
    fields.insert("pageSize", kAllCustomScenes);
    return fields;
}

// The caller's map emptied and refilled with the rows keyed from 1.
void FillRows(QMap<int, ListItemDataModel> &rows, const QList<ListItemDataModel> &list)
{
    rows.clear();
    for (int i = 0; i < list.size(); ++i)
        rows.insert(i + 1, list.at(i));
}

} // namespace

// Turns the filter chosen on the page into the server's "status" value; the group says which
// list's filter is read.
QString Voq_VR_DataDriver::SaleStatusParam(const QString &group)
{
    const QString chosen = GetText(group, "on_sale_status");
    // Must come before toInt(), which gives 0 for empty text: no choice would then turn into the
    // server's on-sale status.
    if (chosen.isEmpty())
        return QString();
    // The page's "已上架" (3) is the server's status 0.
    const int status = chosen.toInt();
    // So "3" gives "0", "2" stays "2", and no choice gives an empty string.
    return QString::number(status == 3 ? 0 : status);
}

// Common path of the paged and whole lists: builds the form, posts it, checks the reply and reads
// the rows. Callers rely on rows[k] and result[k] being the same scene, since they read further
// fields from the raw result by the row's index. On false the reply struct may be partly filled
// and must not be used.
bool Voq_VR_DataDriver::QuerySceneList(const std::string &path, const StringMap &extra, const char *logName,
                                       bool readsPages, SceneListReply *out)
{
    const QString reply = PostRoomList(path, BuildSceneListForm(ListParams(extra)), logName);
    Json::Value root;
    if (!ParseObject(reply, &root) || !IsSuccess(root))
        return false;
    out->result = Member(root, "result");
    return ReadSceneRows(out->result, &out->rows, &out->items) && (!readsPages || ReadTotalPage(root, &out->totalPage));
}

bool Voq_VR_DataDriver::ApiGetSceneAllList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int pageSize)
{
    StringMap extra = PageFields(page, pageSize);
    // A user id below zero is sent as 0. Unlike the user's own lists, the library does not insist
    // on an id of at least 1.
    extra.insert("loginId", QString::number(qMax(CurrentUserId(), 0)));
    SceneListReply reply;
    if (!QuerySceneList(ROOM_SCENE_LIST, extra, "ApiGetSceneAllList", true, &reply))
        return false;
    // From here on nothing can fail, so a bad reply has left the caller's rows, the page count and
    // the item cache alone.
    FillRows(rows, reply.rows);
    CacheItems(reply.items);
    if (pageCount)
        *pageCount = reply.totalPage;
    return true;
}

// Fetches the user's custom scenes in one go, keeps those made from the chosen project's plans and
// cuts out the page locally. That order matters: paging before filtering would give short pages
// and a wrong page count. The caller's page size is ignored.
bool Voq_VR_DataDriver::ApiGetMySceneList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page, int)
{
    const int userId = CurrentUserId();
    if (userId < 1)
        return false;
    StringMap extra = AllCustomScenes(userId);
    extra.insert("status", SaleStatusParam(kMySceneGroup));
    SceneListReply reply;
    bool ok = QuerySceneList(ROOM_SCENE_LIST, extra, nullptr, false, &reply);
    QMap<int, ListItemDataModel> matching;
    if (ok) {
        const int projectId = GetText(kMySceneGroup, "current_pro_id").toInt();
        // The plan ids come from the projects ApiGetMyCustomProjectList stored last. A project not
        // among them gives an empty list, and then no scene matches.
        const QList<int> planIds = projectId != 0 ? GetCustomProjectPlanIds(projectId) : QList<int>();
        for (int k = 0; ok && k < reply.rows.size(); ++k) {
            int planId = 0;
            ok = OptInt(reply.result[Json::ArrayIndex(k)], "frandleRelId", planId);
            // Project 0 means no filter. Keys keep the place in the reply and may have gaps: if
            // only the first and fourth scenes match, the keys are 1 and 4.
            if (ok && (projectId == 0 || planIds.contains(planId)))
                matching.insert(k + 1, reply.rows.at(k));
        }
    }
    // The map is replaced only once every scene has been read. The paging below gets a list copied
    // from it by values(), so the same map can also serve as its target.
    if (ok)
        rows = matching;
    // Paged also after a failure: then the rows are those the map held.
    PageRowsLocally(rows.values(), rows, pageCount, page);
    return ok;
}

// The server does the paging here. The page count is not reported: the reply's pagination is not
// read and the caller's pointer is not written.
bool Voq_VR_DataDriver::ApiGetMyStandardSceneList(QMap<int, ListItemDataModel> &rows, int *, int page, int pageSize)
{
    const int userId = CurrentUserId();
    if (userId < 1)
        return false;
    StringMap extra = PageFields(page, pageSize);
    extra.insert("createdId", QString::number(userId));
    extra.insert("source", kSourceStandard);
    extra.insert("status", SaleStatusParam(kMyStandardGroup));
    const QString style = GetText(kMyStandardGroup, "style_id");
    // The filter is sent as attribute and value, so style 12 becomes "189-12". Without a chosen
    // style the field is left out.
    if (!style.isEmpty())
        extra.insert("attributes", QString("%1-%2").arg(kStyleAttribute).arg(style));
    SceneListReply reply;
    if (!QuerySceneList(ROOM_SCENE_LIST, extra, nullptr, false, &reply))
        return false;
    FillRows(rows, reply.rows);
    CacheItems(reply.items);
    return true;
}

bool Voq_VR_DataDriver::ApiGetShareMeSceneList(QMap<int, ListItemDataModel> &rows, int *pageCount, int page,
                                                int pageSize)
{
    const int userId = CurrentUserId();
    if (userId < 1)
        return false;
    StringMap extra = PageFields(page, pageSize);
    extra.insert("userId", QString::number(userId));
    SceneListReply reply;
    if (!QuerySceneList(ROOM_SHARE_LIST, extra, nullptr, true, &reply))
        return false;
    // Share ids and sharers are collected before anything is stored, so one malformed entry
    // changes neither the rows nor the cached texts.
    QList<QPair<int, QString>> shares;
    for (int i = 0; i < reply.rows.size(); ++i) {
        int shareId = 0;
        QString sharer;
        if (!OptInt(reply.result[Json::ArrayIndex(i)], "shareId", shareId)
            || !OptString(reply.result[Json::ArrayIndex(i)], "shareCreatedIName", sharer))
            return false;
        shares.append(qMakePair(shareId, sharer));
    }
    FillRows(rows, reply.rows);
    for (int i = 0; i < reply.rows.size(); ++i) {
        // The texts are keyed by scene id, not by row. If one scene is shared twice, both rows
        // stay, but the later share's id and sharer replace the earlier ones.
        const QString sceneId = QString::number(reply.rows.at(i).Get_Id());
        SetText(kShareIdGroup, sceneId, QString::number(shares.at(i).first));
        SetText(kSharerGroup, sceneId, shares.at(i).second);
    }
    CacheItems(reply.items);
    if (pageCount)
        *pageCount = reply.totalPage;
    return true;
}

// Gives GetCustomProjectPlanRows the raw scenes, from which it finds the plans already published.
// Nothing is cached, and out is written only on success.
bool Voq_VR_DataDriver::ApiGetMyScenesForPlans(Json::Value &out)
{
    const int userId = CurrentUserId();
    if (userId < 1)
        return false;
    const QString form = BuildSceneListForm(ListParams(AllCustomScenes(userId)), false);
    const QString reply = PostRoomList(ROOM_SCENE_LIST, form, nullptr);

    Json::Value root;
    if (!ParseObject(reply, &root) || !IsSuccess(root))
        return false;
    // The plan matching reads "status" and "frandleRelId" of every scene.
    const Json::Value &result = Member(root, "result");
    // A null result is accepted as a user without scenes: its size is 0, the loop below is
    // skipped, and out becomes null with true returned.
    if (!(result.isNull() || result.isArray()))
        return false;
    for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
        int value = 0;
        // Checked here because GetCustomProjectPlanRows later reads both fields without looking
        // for errors.
        if (!result[i].isObject() || !OptInt(result[i], "status", value) || !OptInt(result[i], "frandleRelId", value))
            return false;
    }
    out = result;
    return true;
}

bool Voq_VR_DataDriver::ApiGetScenesByIds(const QStringList &ids, std::string *reply)
{
    if (ids.isEmpty())
        return false;
    const QString text = PostRoom(ROOM_SCENE_LIST, "idList=" + ids.join(','));
    // The raw text is handed over before it is checked, so the caller gets it even when this
    // returns false. Only an empty id list leaves it untouched.
    if (reply)
        *reply = text.toStdString();
    Json::Value root;
    QList<ListItemDataModel> list;
    QList<ItemDataModel> items;
    if (!ParseObject(text, &root) || !IsSuccess(root) || !ReadSceneRows(Member(root, "result"), &list, &items))
        return false;
    // The rows serve just to validate the reply; what is kept are the items in the cache.
    CacheItems(items);
    return true;
}

bool Voq_VR_DataDriver::ApiGetSceneDetail(qint64 id, Json::Value &out)
{
    UiHub::ApiStartLoading();
    const QString reply = PostRoom(ROOM_SCENE_DETAIL, QString("id=%1").arg(id));
    // Closed before the reply is examined, so that no early return below can leave the loading
    // display open.
    UiHub::ApiCloseLoading();
    Json::Value root;
    if (!ParseObject(reply, &root) || !IsSuccess(root))
        return false;
    const Json::Value &data = Member(root, "data");
    // A reply without "data" still succeeds and sets out to null, so callers must be ready for
    // that.
    if (!(data.isNull() || data.isObject()))
        return false;
    out = data;
    return true;
}

// The second argument is ignored; the report names the current user.
bool Voq_VR_DataDriver::ApiSceneDownload(const QString &id, const QString &)
{
    const QString body = QString("id=%1&userId=%2").arg(id).arg(CurrentUserId());
    Json::Value root;
    return ParseObject(PostRoom(ROOM_SCENE_DOWNLOAD, body), &root) && IsSuccess(root);
}
