/*
 * Answers the room API's form posts from state held in memory. A handler checks the form, works
 * under sim.lock() on the scenes of RuntimeState, the accounts of SessionState and the shares and
 * pictures of RoomState, and replies in JSON. The paged lists read a SceneFilter from the form,
 * test scenes against it and leave the cutting of pages to replyRoomPage. Handlers that change
 * state finish their checks first, so a refused request leaves nothing half done. The demo data
 * here extends the scene map that loadRuntimeDemoData clears and fills, so it has to be loaded
 * after that.
 */
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

// The room API (form posts without token; the user is a form field): the
// scene library's filter lists, the scene lists with their filters, a scene's
// detail, the download report, publishing, taking off sale and sharing; and
// on the legacy host the paid-scene list and the room picture upload.
namespace sim {

namespace {

const std::string kRoomBase = kRoom;      // "/room/api/"

// These group ids go out in "attrbuteList" and come back as the left half of each "attributes"
// pair, so the demo lists and SceneFilter::matches have to share the same constants.
const int kSpaceAttribute = 187;
const int kStyleAttribute = 189;
const int kRegionAttribute = 672;
// The one "cloudFolderId" that handleFileUpload accepts.
const int kRoomPictureFolder = 2001;

// A null result leaves the "result" key out altogether, while an empty array is not null and is
// still sent as [].
void replySuccess(httplib::Response &res, const Json::Value &result = Json::Value())
{
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    if (!result.isNull())
        body["result"] = result;
    replyJson(res, body);
}

// "1,2,3" -> ids; false for an empty list or a part that is no id.
bool parseIdList(const std::string &text, std::vector<int> *ids)
{
    std::stringstream in(text);
    std::string part;
    // getline yields no last empty part, so "1,2," reads as 1 and 2, while "1,,2" hands an empty
    // part to parseId. Repeated ids are kept. Ids read before a bad part stay in the vector, so
    // callers drop it on false.
    while (std::getline(in, part, ',')) {
        int id = 0;
        if (!parseId(part, id))
            return false;
        ids->push_back(id);
    }
    return !ids->empty();
}

bool contains(const std::vector<int> &values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// An account id field that names a known account.
bool knownUser(PlatformSim &sim, const httplib::Request &req, const char *key, int *id)
{
    // Reads the shared accounts, so the caller must already hold sim.lock(). A true result also
    // means that findById(*id) is not null for as long as that lock is held.
    return parseId(field(req, key), *id) && sim.area<SessionState>().findById(*id) != nullptr;
}

// The library filters of a scene list form; false (with the reason) for a
// field the server cannot read.
struct SceneFilter
{
    std::vector<std::pair<int, int>> attributes;  // "189-3_187-2"
    // -1 means the form did not ask, and matches then skips the test. The same holds for the other
    // int fields of the filter.
    int ue4Type = -1;
    int isFree = -1;  // 1 free, 0 paid
    int brandId = -1;
    std::string name;
    bool byDownloads = false;
    int status = -1;
    int source = -1;

    // Call it once on a fresh filter: pairs are appended, not replaced, and a bad field stops the
    // reading with the earlier fields already set. Callers answer with the error and do not use
    // such a filter.
    bool read(const httplib::Request &req, std::string *error)
    {
        const std::string text = field(req, "attributes");
        std::stringstream in(text);
        std::string pair;
        while (!text.empty() && std::getline(in, pair, '_')) {
            // "189-3" splits into 189 and 3 at the first dash. The npos test has to come first,
            // because npos + 1 wraps to 0 and the whole text would be taken for the value.
            const size_t dash = pair.find('-');
            int roomAttribute = 0;
            int value = 0;
            if (dash == std::string::npos || !parseId(pair.substr(0, dash), roomAttribute)
                || !parseId(pair.substr(dash + 1), value)) {
                *error = "attributes格式错误";
                return false;
            }
            attributes.emplace_back(roomAttribute, value);
        }
        const std::string free = field(req, "isFree");
        if (!free.empty() && free != "true" && free != "false") {
            *error = "isFree格式错误";
            return false;
        }
        // Three states: an empty or absent field gives -1 (no test), "true" gives 1 and "false"
        // gives 0.
        isFree = free.empty() ? -1 : (free == "true" ? 1 : 0);
        const std::string order = field(req, "order");
        if (!order.empty() && order != "rq_desc") {
            *error = "order格式错误";
            return false;
        }
        byDownloads = order == "rq_desc";
        name = field(req, "name");
        // The optional numbers share one loop over the form key and the member it fills. An absent
        // key leaves the member at -1; a key that is present has to pass parseId, and the error
        // names it, as in "status格式错误".
        for (auto number : {std::make_pair("ue4Type", &ue4Type), std::make_pair("contextBrandId", &brandId),
                            std::make_pair("status", &status), std::make_pair("source", &source)}) {
            if (req.has_param(number.first) && !parseId(field(req, number.first), *number.second)) {
                *error = std::string(number.first) + "格式错误";
                return false;
            }
        }
        return true;
    }

    bool matches(const SimScene &scene) const
    {
        // Pairs are joined by "and", also within one group: "189-3_189-5" wants a scene that has
        // both styles. A scene has a single region, so two different regions match nothing, and a
        // group id other than the three known ones lets no scene through.
        for (const auto &a : attributes) {
            const bool hit = (a.first == kStyleAttribute && contains(scene.styles, a.second))
                             || (a.first == kSpaceAttribute && contains(scene.spaces, a.second))
                             || (a.first == kRegionAttribute && scene.region == a.second);
            if (!hit)
                return false;
        }
        // The price test compares two truths: with isFree 0 a scene priced 20 gives false == false
        // and passes, while one priced 0 gives true == false and drops out. The name matches
        // anywhere in the scene's name, with case counting.
        return (ue4Type < 0 || scene.ue4Type == ue4Type) && (isFree < 0 || (scene.price == 0) == (isFree == 1))
               && (brandId < 0 || scene.brandId == brandId) && (status < 0 || scene.status == status)
               && (source < 0 || scene.source == source)
               && (name.empty() || scene.name.find(name) != std::string::npos);
    }
};

// One page of rows; "pagination"."totalPage" counts the pages of all rows.
void replyRoomPage(const httplib::Request &req, httplib::Response &res, std::vector<Json::Value> rows)
{
    int page = 1;
    int size = 10;
    // A missing, unreadable or zero page or size falls back to 1 or 10 instead of refusing the
    // list. This also keeps size from being zero in the division below.
    if (req.has_param("currentPage") && (!parseId(field(req, "currentPage"), page) || page == 0))
        page = 1;
    if (req.has_param("pageSize") && (!parseId(field(req, "pageSize"), size) || size == 0))
        size = 10;
    const int total = int(rows.size());
    Json::Value result(Json::arrayValue);
    // The products are taken in long long because a large page times a large size would overflow
    // int. With 25 rows of 10 a page, page 3 runs from 20 to 24, and page 4 starts at 30 and stays
    // empty.
    for (long long i = (long long)(page - 1) * size; i < total && i < (long long)page * size; ++i)
        result.append(rows[size_t(i)]);
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    body["result"] = result;
    // Rounds up: 25 rows of 10 give 2 + 1 = 3 pages, 20 rows give 2, and no rows give 0.
    body["pagination"]["totalPage"] = total / size + (total % size ? 1 : 0);
    body["pagination"]["currentPage"] = page;
    replyJson(res, body);
}

// The scenes a filter lets through, in the order the list asks for.
std::vector<const SimScene *> filtered(const RuntimeState &state, const SceneFilter &filter,
                                       bool (*wanted)(const SimScene &, int), int who)
{
    // The pointers lead into state.scenes, so they hold only while the caller keeps the lock and
    // erases no scene. The test is a plain function pointer, which cannot capture, so the account
    // id travels beside it as "who".
    std::vector<const SimScene *> out;
    for (const auto &kv : state.scenes) {
        if (!kv.second.isDeleted && wanted(kv.second, who) && filter.matches(kv.second))
            out.push_back(&kv.second);
    }
    // Most downloaded first. The stable sort leaves scenes with equal counts in the map's order,
    // so the same request cuts the same pages as long as the data stays the same.
    if (filter.byDownloads)
        std::stable_sort(out.begin(), out.end(),
                         [](const SimScene *a, const SimScene *b) { return a->downloads > b->downloads; });
    return out;
}

// A list that a late rule names waits its delay, outside the lock, so the
// lists asked for meanwhile are answered first.
void holdLateList(PlatformSim &sim, const httplib::Request &req)
{
    // Only this copy of the delay leaves the locked block; sleeping with the lock held would stall
    // the other handlers that need it.
    int delayMs = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        for (const SimLateList &late : sim.area<RoomState>().lateLists) {
            // The form has to contain the field, and the first matching rule decides. A rule with
            // delay 0 placed early therefore lets a list through at once, even if a later rule
            // with a longer delay also matches.
            if (req.has_param(late.field.c_str()) && field(req, late.field.c_str()) == late.value) {
                delayMs = late.delayMs;
                break;
            }
        }
    }
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

// POST room/sceneList: "idList" (the records of those scenes, deleted and off
// sale included), "createdId" (the user's own scenes of every state) or
// "loginId" (the library: scenes on sale), each with the library filters.
void handleSceneList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!isForm(req))
        return replyFailure(res, "参数错误");
    // Has to run before the guard below: the mutex is recursive, so if this thread already held
    // it, the inner release would not free it and the sleep would block everyone else.
    holdLateList(sim, req);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const RuntimeState &state = sim.area<RuntimeState>();
    // "idList" wins over the other two fields. The answer follows the order and repeats of the
    // request, leaves out unknown ids, and returns before the filters and the paging come into
    // play.
    if (req.has_param("idList")) {
        std::vector<int> ids;
        if (!parseIdList(field(req, "idList"), &ids))
            return replyFailure(res, "idList格式错误");
        Json::Value result(Json::arrayValue);
        for (int id : ids) {
            auto found = state.scenes.find(id);
            if (found != state.scenes.end())
                result.append(sceneJson(found->second, sim.origin()));
        }
        return replySuccess(res, result);
    }
    SceneFilter filter;
    std::string error;
    if (!filter.read(req, &error))
        return replyFailure(res, error);
    std::vector<const SimScene *> scenes;
    int who = 0;
    // "createdId" is looked at before "loginId", so a form with both gets the user's own scenes.
    // That test ignores the status, which keeps scenes under review or off sale in the list unless
    // the "status" filter removes them.
    if (req.has_param("createdId")) {
        if (!knownUser(sim, req, "createdId", &who))
            return replyFailure(res, "用户不存在");
        scenes = filtered(state, filter, [](const SimScene &s, int id) { return s.createdId == id; }, who);
    } else if (parseId(field(req, "loginId"), who)) {
        // Status 0 is on sale. The test has no use for the account id, which is passed only to fit
        // the common signature.
        scenes = filtered(state, filter, [](const SimScene &s, int) { return s.status == 0; }, who);
    } else {
        return replyFailure(res, "参数错误");
    }
    std::vector<Json::Value> rows;
    // All matching scenes become rows, not just one page, because replyRoomPage derives
    // "totalPage" from the number of rows.
    for (const SimScene *scene : scenes)
        rows.push_back(sceneJson(*scene, sim.origin()));
    replyRoomPage(req, res, rows);
}

// POST roomShare/shareList: userId; the scenes shared with the user, each with
// its "shareId" and the sharer's name.
void handleShareList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Taken ahead of the checks because knownUser reads the accounts.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    SceneFilter filter;
    std::string error;
    if (!isForm(req) || !knownUser(sim, req, "userId", &userId))
        return replyFailure(res, "参数错误");
    if (!filter.read(req, &error))
        return replyFailure(res, error);
    const RuntimeState &state = sim.area<RuntimeState>();
    SessionState &session = sim.area<SessionState>();
    std::vector<Json::Value> rows;
    for (const SimShare &share : sim.area<RoomState>().shares) {
        auto scene = state.scenes.find(share.sceneId);
        // The end() test must stand before the uses of scene->second. A share of a deleted scene
        // is hidden here but stays stored; a scene off sale is still listed, since its status
        // counts only when the filter asks.
        if (share.toId != userId || scene == state.scenes.end() || scene->second.isDeleted
            || !filter.matches(scene->second))
            continue;
        Json::Value row = sceneJson(scene->second, sim.origin());
        if (share.id != 0)  // a share the server lists without its id
            row["shareId"] = share.id;
        // The sharer may be no known account; the name is then sent as an empty string and the row
        // stays.
        const SimAccount *from = session.findById(share.fromId);
        row["shareCreatedIName"] = from ? from->name : std::string();
        rows.push_back(row);
    }
    replyRoomPage(req, res, rows);
}

// POST room/sceneParams: the library's roomAttribute and brand lists.
void handleSceneParams(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!isForm(req))
        return replyFailure(res, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const RoomState &rooms = sim.area<RoomState>();
    Json::Value result;
    // Assigning a Json::Value copies the whole tree, so the loop below rewrites the logos of the
    // reply and not those kept in RoomState.
    result["attrbuteList"] = rooms.attributes;
    result["brandList"] = rooms.brands;
    // Logos are stored as paths of the static host; the reply names them in full.
    for (Json::Value &brand : result["brandList"]) {
        // The test keeps brands without a logo as they are; operator[] on a missing key would add
        // a null member to the reply.
        if (brand.isMember("logo"))
            brand["logo"] = qualifiedAddress(brand["logo"].asString(), sim.origin());
    }
    replySuccess(res, result);
}

// Sends the stored industry list unchanged; with no entries the reply still carries "result" as
// [].
void handleIndustryBrand(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!isForm(req))
        return replyFailure(res, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    replySuccess(res, sim.area<RoomState>().industryBrands);
}

// POST room/sceneDetail: id; the scene in "data".
void handleSceneDetail(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int id = 0;
    if (!isForm(req) || !parseId(field(req, "id"), id))
        return replyFailure(res, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const RuntimeState &state = sim.area<RuntimeState>();
    auto found = state.scenes.find(id);
    if (found == state.scenes.end() || found->second.isDeleted)
        return replyFailure(res, "场景不存在");
    // Built by hand because the scene belongs under "data", where replySuccess would write
    // "result".
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    const SimScene &scene = found->second;
    body["data"] = sceneJson(scene, sim.origin());
    body["data"]["downloads"] = scene.downloads;
    // Optional on purpose of the data: a scene without the flag is sent with no "downloadCount"
    // key at all, while "downloads" is present for any scene.
    if (scene.hasDownloadCount)
        body["data"]["downloadCount"] = scene.downloadCount;
    body["data"]["createdName"] = scene.createdName;
    // Starts as an array so that a scene without images sends [] and not null.
    Json::Value images(Json::arrayValue);
    for (const std::string &image : scene.images) {
        Json::Value entry;
        entry["image"] = qualifiedAddress(image, sim.origin());
        images.append(entry);
    }
    body["data"]["imageContentList"] = images;
    replyJson(res, body);
}

// POST room/sceneDownload: id, userId.
void handleSceneDownload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int sceneId = 0;
    int userId = 0;
    if (!isForm(req) || !parseId(field(req, "id"), sceneId) || !parseId(field(req, "userId"), userId))
        return replyFailure(res, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    auto found = state.scenes.find(sceneId);
    if (found == state.scenes.end() || found->second.isDeleted)
        return replyFailure(res, "场景不存在");
    if (!sim.area<SessionState>().findById(userId))
        return replyFailure(res, "用户不存在");
    // Scene and user are both checked by now, so a refused report changes neither the log nor the
    // count. Repeated reports by one user count each time, and the count drives the "rq_desc"
    // order of the lists.
    state.sceneDownloads.emplace_back(sceneId, userId);
    ++found->second.downloads;
    replySuccess(res);
}

// POST room/roomSave: the publish form; the new scene waits for review.
void handleRoomSave(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    if (!isForm(req) || !knownUser(sim, req, "createUserId", &userId) || field(req, "name").empty()
        || field(req, "thumb").empty())
        return replyFailure(res, "参数错误");
    const std::string pictures = field(req, "imageContentJson");
    Json::Value parsed;
    // Empty is allowed; otherwise the text has to parse as a JSON array. The parsed value serves
    // only this check, and the text itself is kept with the form in savedRooms.
    if (!pictures.empty() && (!Json::Reader().parse(pictures, parsed) || !parsed.isArray()))
        return replyFailure(res, "imageContentJson格式错误");
    RoomState &rooms = sim.area<RoomState>();
    SimScene scene;
    // Taken after the last check, so a refused form uses up no id. The counter starts at 100,
    // above the demo scenes, whose highest id is 31.
    scene.id = rooms.nextSceneId++;
    scene.name = field(req, "name");
    scene.pic = field(req, "thumb");
    scene.createdId = userId;
    // 2 is under review: the scene shows in its owner's "createdId" list but not in the library,
    // which takes status 0 only.
    scene.status = 2;
    int number = 0;
    // The three numbers are optional: one that is missing or unreadable leaves the default of
    // SimScene in place and does not refuse the form.
    if (parseId(field(req, "source"), number))
        scene.source = number;
    if (parseId(field(req, "frandleRelId"), number))
        scene.frandleRelId = number;
    if (parseId(field(req, "price"), number))
        scene.price = number;
    scene.configUrl = field(req, "configUrl");
    scene.ue4Uri = field(req, "ue4Uri");
    sim.area<RuntimeState>().scenes[scene.id] = scene;
    // Keeps the complete decoded form, including fields that have no place in SimScene; the
    // multimap also preserves a field sent more than once.
    rooms.savedRooms[scene.id] = req.params;
    Json::Value result;
    result["id"] = scene.id;
    replySuccess(res, result);
}

// POST room/soldOut: userId, roomId; only the owner takes a room off sale.
void handleSoldOut(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    int roomId = 0;
    if (!isForm(req) || !knownUser(sim, req, "userId", &userId) || !parseId(field(req, "roomId"), roomId))
        return replyFailure(res, "参数错误");
    auto &scenes = sim.area<RuntimeState>().scenes;
    auto found = scenes.find(roomId);
    // An unknown room, a deleted one and one of another owner get the same answer.
    if (found == scenes.end() || found->second.isDeleted || found->second.createdId != userId)
        return replyFailure(res, "场景不存在");
    // The former status is not looked at, so a second call succeeds again and a scene under review
    // goes off sale as well. Shares of the scene remain.
    found->second.status = 1;
    replySuccess(res);
}

// POST roomShare/add: loginId, roomIds ("1,2"), userName of the receiver.
void handleShareAdd(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    std::vector<int> ids;
    if (!isForm(req) || !knownUser(sim, req, "loginId", &userId) || !parseIdList(field(req, "roomIds"), &ids))
        return replyFailure(res, "参数错误");
    const SimAccount *receiver = sim.area<SessionState>().findByName(field(req, "userName"));
    if (!receiver)
        return replyFailure(res, "用户不存在");
    if (receiver->id == userId)
        return replyFailure(res, "不能分享给自己");
    const auto &scenes = sim.area<RuntimeState>().scenes;
    // Checks the whole list before anything is stored: if "1,2" names one scene the sender does
    // not own, neither is shared.
    for (int id : ids) {
        auto found = scenes.find(id);
        if (found == scenes.end() || found->second.isDeleted || found->second.createdId != userId)
            return replyFailure(res, "场景不存在");
    }
    RoomState &rooms = sim.area<RoomState>();
    // The order is share id, scene, sender, receiver; all four are ints, so a swap would compile
    // unnoticed. An id that is repeated in the form, or shared before, gets a further share of its
    // own.
    for (int id : ids)
        rooms.shares.push_back({rooms.nextShareId++, id, userId, receiver->id});
    replySuccess(res);
}

// POST roomShare/delete: shareIds ("1,2").
void handleShareDelete(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    std::vector<int> ids;
    if (!isForm(req) || !parseIdList(field(req, "shareIds"), &ids))
        return replyFailure(res, "参数错误");
    auto &shares = sim.area<RoomState>().shares;
    // As in handleShareAdd, one unknown id refuses the request before any share is removed.
    for (int id : ids) {
        if (std::none_of(shares.begin(), shares.end(), [id](const SimShare &s) { return s.id == id; }))
            return replyFailure(res, "分享不存在");
    }
    // One pass removes all named shares and keeps the others in their order; an id named twice
    // does no harm.
    shares.erase(std::remove_if(shares.begin(), shares.end(), [&ids](const SimShare &s) { return contains(ids, s.id); }),
                 shares.end());
    replySuccess(res);
}

// POST <legacy>pay/listNeedPay: userId, roomIds; whether each known scene
// still has to be paid for (priced and not yet bought).
void handleListNeedPay(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    std::vector<int> ids;
    if (!isForm(req) || !knownUser(sim, req, "userId", &userId) || !parseIdList(field(req, "roomIds"), &ids))
        return replyFailure(res, "参数错误");
    SessionState &session = sim.area<SessionState>();
    // Not null: knownUser found this account under the same lock.
    const SimAccount *account = session.findById(userId);
    const auto &scenes = sim.area<RuntimeState>().scenes;
    Json::Value result(Json::arrayValue);
    for (int id : ids) {
        // Unknown scenes are skipped, so the reply can be shorter than the request and has to be
        // matched by "id", not by position.
        if (scenes.find(id) == scenes.end())
            continue;
        const auto price = session.scenePrices.find(id);
        // The cost comes from the session's own price table, with its default for scenes not
        // listed there; SimScene::price plays no part.
        const int cost = price == session.scenePrices.end() ? session.defaultScenePrice : price->second;
        Json::Value entry;
        entry["id"] = id;
        // A cost of 20 gives true until the scene is among the account's bought ones; a cost of 0
        // gives false either way.
        entry["needPay"] = cost > 0 && account->boughtScenes.count(id) == 0;
        result.append(entry);
    }
    replySuccess(res, result);
}

// The upload route answers with "isSuccess" and "errMsg" instead of the "success" shape that the
// room API uses.
void uploadFailure(httplib::Response &res, const std::string &errMsg)
{
    Json::Value body;
    body["isSuccess"] = false;
    body["errMsg"] = errMsg;
    replyJson(res, body);
}

// POST <legacy>file/fileUpload?cloudFolderId=2001&userId=..&userName=..: one
// multipart part "attachment" with a file name; answers the stored picture.
void handleFileUpload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    int userId = 0;
    int folder = 0;
    // The client's session keeps no user name after an online login, so an
    // empty "userName" is what it sends.
    const std::string userName = field(req, "userName");
    // The order matters: the name comparison uses the result of findById directly, which is valid
    // only because knownUser has just succeeded.
    if (!parseId(field(req, "cloudFolderId"), folder) || folder != kRoomPictureFolder
        || !knownUser(sim, req, "userId", &userId)
        || !(userName.empty() || sim.area<SessionState>().findById(userId)->name == userName))
        return uploadFailure(res, "参数错误");
    std::vector<MultipartPart> parts;
    const std::string boundary = multipartBoundary(req.get_header_value("Content-Type"));
    // The count is tested before parts[0] is touched. Exactly one part is accepted, and an empty
    // file is refused like a malformed body.
    if (!parseMultipart(req.body, boundary, &parts) || parts.size() != 1 || parts[0].name != "attachment"
        || parts[0].filename.empty() || parts[0].content.empty())
        return uploadFailure(res, "文件格式错误");
    RoomState &rooms = sim.area<RoomState>();
    SimRoomPicture picture;
    // The id is drawn first because both addresses are built from it: the first upload gets 5001
    // and ends in "/rooms/5001.jpg" and "/rooms/5001_thumb.jpg", whatever file name was sent.
    picture.cloudFileId = rooms.nextCloudFileId++;
    picture.userId = userId;
    picture.fileName = parts[0].filename;
    picture.contentType = parts[0].contentType;
    picture.content = parts[0].content;
    const std::string base = std::string(kStatic) + "/rooms/" + std::to_string(picture.cloudFileId);
    picture.url = base + ".jpg";
    picture.thumbnail = base + "_thumb.jpg";
    rooms.pictures.push_back(picture);
    Json::Value file;
    file["cloudFileId"] = picture.cloudFileId;
    file["url"] = picture.url;
    file["thumbnail"] = picture.thumbnail;
    Json::Value body;
    body["isSuccess"] = true;
    // append turns the null "files" into an array, so the reply holds a list with one entry.
    body["files"].append(file);
    replyJson(res, body);
}

// Builds one group of "attrbuteList": the group's id and name, with its choices under "itemList".
// The ids of the choices are the right half of an "attributes" pair.
Json::Value roomAttribute(int id, const char *name, std::initializer_list<std::pair<int, const char *>> values)
{
    Json::Value entry = idName(id, name);
    entry["itemList"] = Json::Value(Json::arrayValue);
    for (const auto &v : values)
        entry["itemList"].append(idName(v.first, v.second));
    return entry;
}

} // namespace

void installRoomRoutes(PlatformSim &sim)
{
    // The routes keep this pointer and use it on later requests, so the simulator has to outlive
    // them.
    PlatformSim *s = &sim;
    const std::pair<const char *, void (*)(PlatformSim &, const httplib::Request &, httplib::Response &)> room[] = {
        {"room/sceneParams", handleSceneParams},   {"room/industryBrand", handleIndustryBrand},
        {"room/sceneList", handleSceneList},       {"room/sceneDetail", handleSceneDetail},
        {"room/sceneDownload", handleSceneDownload}, {"room/roomSave", handleRoomSave},
        {"room/soldOut", handleSoldOut},           {"roomShare/add", handleShareAdd},
        {"roomShare/delete", handleShareDelete},   {"roomShare/shareList", handleShareList},
    };
    for (const auto &r : room) {
        // Copied so that the lambda holds the function pointer itself; the table is a local and is
        // gone by the time a request arrives.
        auto handler = r.second;
        sim.route("POST", kRoomBase + r.first,
                  [s, handler](const httplib::Request &q, httplib::Response &a) { handler(*s, q, a); });
    }
    sim.route("POST", kLegacyBase + "pay/listNeedPay",
              [s](const httplib::Request &q, httplib::Response &a) { handleListNeedPay(*s, q, a); });
    sim.route("POST", kLegacyBase + "file/fileUpload",
              [s](const httplib::Request &q, httplib::Response &a) { handleFileUpload(*s, q, a); });
}

void loadRoomDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RoomState &rooms = sim.area<RoomState>();
    // Drops shares, pictures, saved forms and late rules and sets the id counters back. The scenes
    // live in RuntimeState and are not cleared here.
    rooms = RoomState();
    // Choice ids are unique only within their group: 3 is 餐厅 here and 现代 in the next list, which
    // is why a filter pair carries the group id too.
    rooms.attributes.append(roomAttribute(kSpaceAttribute, "空间", {{1, "客厅"}, {2, "卧室"}, {3, "餐厅"}, {4, "书房"}}));
    rooms.attributes.append(roomAttribute(kStyleAttribute, "风格", {{3, "现代"}, {5, "北欧"}, {7, "新中式"}, {12, "简约"}}));
    rooms.attributes.append(roomAttribute(kRegionAttribute, "地区", {{1, "北京"}, {2, "上海"}, {3, "深圳"}}));
    // Ids 7 and 8 are the brands that the library scenes below refer to, so "contextBrandId" 7
    // finds scenes 2 and 3.
    rooms.brands.append(idName(7, "品牌演示"));
    rooms.brands.append(idName(8, "木作工坊"));
    rooms.industryBrands.append(idName(31, "地产"));
    rooms.industryBrands.append(idName(32, "家居"));

    // The demo designer's own scenes: made from sibling-tool plans (on sale,
    // under review, off sale) and from standard plans; and one the brand
    // account shared with the designer.
    RuntimeState &state = sim.area<RuntimeState>();
    const struct
    {
        int id;
        const char *name;
        int createdId;
        int source;
        int status;
        int frandleRelId;
    } own[] = {
        {11, "样板间·客厅", 1001, 2, 0, 601}, {12, "样板间·卧室", 1001, 2, 2, 602},
        {13, "别墅·书房", 1001, 2, 1, 611},  {21, "标准餐厅", 1001, 3, 0, 0},
        {22, "标准书房", 1001, 3, 1, 0},     {31, "品牌展厅", 1002, 1, 0, 0},
    };
    for (const auto &o : own) {
        SimScene scene;
        scene.id = o.id;
        scene.name = o.name;
        scene.pic = putDemoScenePictures(sim, o.id);
        // One standard plan comes as a ready player package, the others as archives.
        scene.ue4Uri = "/static/scenes/scene_" + std::to_string(o.id) + (o.id == 22 ? "_v1.pak" : "_v1.voqvr");
        scene.ue4Version = "4.18";
        scene.createdId = o.createdId;
        scene.source = o.source;
        scene.status = o.status;
        scene.frandleRelId = o.frandleRelId;
        // The six scenes share style 3 and space 1, so the filter "189-3_187-1" lets all of them
        // through.
        scene.styles = {3};
        scene.spaces = {1};
        // 0 stands for no plan and leaves configUrl unset; 601 gives "/static/plans/601.json".
        if (o.frandleRelId)
            scene.configUrl = "/static/plans/" + std::to_string(o.frandleRelId) + ".json";
        state.scenes[scene.id] = scene;
    }
    // Library filters of the platform's scenes.
    const struct
    {
        int id;
        std::vector<int> spaces;
        int region;
        int brandId;
        int downloads;
    } library[] = {{1, {1}, 1, 0, 40}, {2, {2}, 2, 7, 12}, {3, {1, 3}, 1, 7, 90}, {4, {4}, 3, 8, 5}};
    for (const auto &l : library) {
        // Fills in scenes 1 to 4 of loadRuntimeDemoData. One that is not loaded is skipped and not
        // created, so with the wrong loading order these filters would be missing.
        auto found = state.scenes.find(l.id);
        if (found == state.scenes.end())
            continue;
        found->second.spaces = l.spaces;
        found->second.region = l.region;
        found->second.brandId = l.brandId;
        found->second.downloads = l.downloads;
    }
    // Scene 31, from account 1002 to 1001. The counter was reset above, so this share has id 1.
    rooms.shares.push_back({rooms.nextShareId++, 31, 1002, 1001});
}

} // namespace sim
