#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <cstdint>
#include <sstream>
#include <string>

// What the signed-in client's task queue asks for beside the session routes:
// the news channels, the push messages and the rolling messages of the REST
// host, the catalogue download reports, and the room API's scene records by
// id (checked at sign-in) and scene download report.
namespace sim {

namespace {

const std::string kRestBase = kRest;  // "/rest/"
const std::string kRoomBase = kRoom;  // "/room/api/"

// The REST host's lists that are only served with "?format=json": the token,
// the format, then the list filled from the runtime state under the lock.
template <typename Fill>
void serveFormatList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Fill fill)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    if (!asksJson(req)) {
        replyHtml(res, 406, "format");
        return;
    }
    Json::Value list(Json::arrayValue);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        fill(sim.area<RuntimeState>(), list);
    }
    replyJson(res, list);
}

void handleHotNews(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveFormatList(sim, req, res, [](const RuntimeState &state, Json::Value &list) {
        for (const auto &kv : state.hotNews) {
            Json::Value entry;
            entry["order"] = kv.first;
            entry["url"] = kv.second;
            list.append(entry);
        }
    });
}

void handleNews(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    Json::Value list(Json::arrayValue);
    for (const SimNews &news : sim.area<RuntimeState>().news) {
        Json::Value entry;
        entry["id"] = news.id;
        entry["title"] = news.title;
        entry["summary"] = news.summary;
        entry["url"] = news.url;
        entry["pic"] = news.pic;
        list.append(entry);
    }
    replyJson(res, list);
}

void handleRollMessages(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveFormatList(sim, req, res, [](const RuntimeState &state, Json::Value &list) {
        for (const auto &kv : state.rollMessages) {
            Json::Value entry;
            entry["id"] = kv.first;
            entry["title"] = kv.second.title;
            entry["url"] = kv.second.url;
            list.append(entry);
        }
    });
}

// POST soft/api/model/record or soft/api/maps/record: "<kind>=<id>&flag=<flag>".
void handleDownloadRecord(PlatformSim &sim, const std::string &kind, const httplib::Request &req,
                          httplib::Response &res)
{
    const int accountId = requireRestToken(sim, req, res);
    if (accountId == 0)
        return;
    int id = 0;
    const std::string flag = field(req, "flag");
    if (!isForm(req) || !parseId(field(req, kind.c_str()), id) || flag.empty()) {
        Json::Value body;
        body["status"] = 400;
        body["info"] = "参数错误";
        replyJson(res, body, 400);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<RuntimeState>().downloadRecords.push_back({kind, field(req, kind.c_str()), flag, accountId});
    Json::Value body;
    body["status"] = 201;
    replyJson(res, body, 201);
}

// The scene's "pic" as the room API sends it: every address full, so the
// stand-in's own origin goes in front of its static paths.
void absolutePictures(Json::Value &scene, const std::string &origin)
{
    std::stringstream list(scene["pic"].asString());
    std::string entry;
    std::string out;
    bool first = true;
    while (std::getline(list, entry, ',')) {
        out += (first ? "" : ",") + (entry.rfind("/", 0) == 0 ? origin + entry : entry);
        first = false;
    }
    scene["pic"] = out;
}

// POST room/sceneList. With "idList" the records of those scenes (unknown ids
// left out, deleted and off-sale scenes included so the client learns their
// state); without it one page of the scenes on sale.
void handleSceneList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!isForm(req)) {
        replyFailure(res, "参数错误");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const RuntimeState &state = sim.area<RuntimeState>();
    Json::Value result(Json::arrayValue);
    Json::Value body;
    if (req.has_param("idList")) {
        std::stringstream ids(field(req, "idList"));
        std::string item;
        while (std::getline(ids, item, ',')) {
            int id = 0;
            if (!parseId(item, id)) {
                replyFailure(res, "idList格式错误");
                return;
            }
            auto found = state.scenes.find(id);
            if (found != state.scenes.end()) {
                Json::Value scene = sceneJson(found->second);
                absolutePictures(scene, sim.origin());
                result.append(scene);
            }
        }
    } else {
        int page = 1;
        int size = 10;
        if (req.has_param("currentPage") && !parseId(field(req, "currentPage"), page))
            page = 1;
        if (req.has_param("pageSize") && (!parseId(field(req, "pageSize"), size) || size == 0))
            size = 10;
        std::vector<const SimScene *> onSale;
        for (const auto &kv : state.scenes) {
            if (kv.second.status == 0 && kv.second.isDeleted == 0)
                onSale.push_back(&kv.second);
        }
        const int total = int(onSale.size());
        for (int i = (page - 1) * size; i < total && i < page * size; ++i) {
            Json::Value scene = sceneJson(*onSale[size_t(i)]);
            absolutePictures(scene, sim.origin());
            result.append(scene);
        }
        body["pagination"]["totalPage"] = total / size + (total % size ? 1 : 0);
        body["pagination"]["currentPage"] = page;
    }
    body["success"] = true;
    body["result"] = result;
    replyJson(res, body);
}

// POST room/sceneDownload: id, userId.
void handleSceneDownload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int sceneId = 0;
    int userId = 0;
    if (!isForm(req) || !parseId(field(req, "id"), sceneId) || !parseId(field(req, "userId"), userId)) {
        replyFailure(res, "参数错误");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    auto found = state.scenes.find(sceneId);
    if (found == state.scenes.end() || found->second.isDeleted) {
        replyFailure(res, "场景不存在");
        return;
    }
    if (!sim.area<SessionState>().findById(userId)) {
        replyFailure(res, "用户不存在");
        return;
    }
    state.sceneDownloads.emplace_back(sceneId, userId);
    Json::Value body;
    body["success"] = true;
    replyJson(res, body);
}

// POST <legacy>model/getModelClassify: userId, from=2, token (the session
// token of the account's login).
void handleMyModelClassify(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int userId = 0;
    if (!isForm(req) || !parseId(field(req, "userId"), userId) || field(req, "from") != "2")
        return replyFailure(res, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &session = sim.area<SessionState>();
    if (!session.findById(userId) || !session.activeLogin(userId, field(req, "token")))
        return replyFailure(res, "登录已失效，请重新登录");
    const RuntimeState &state = sim.area<RuntimeState>();
    auto found = state.myModelCategories.find(userId);
    Json::Value body;
    body["success"] = true;
    body["data"] = found != state.myModelCategories.end() ? found->second : Json::Value(Json::arrayValue);
    replyJson(res, body);
}

} // namespace

Json::Value sceneJson(const SimScene &scene)
{
    Json::Value json;
    json["id"] = scene.id;
    json["name"] = scene.name;
    json["pic"] = scene.pic;
    json["classifyId"] = scene.classifyId;
    json["price"] = scene.price;
    json["ue4Uri"] = scene.ue4Uri;
    json["ue4Version"] = scene.ue4Version;
    json["ue4Type"] = scene.ue4Type;
    json["status"] = scene.status;
    json["isDeleted"] = scene.isDeleted;
    Json::Value styles(Json::arrayValue);
    for (int style : scene.styles) {
        Json::Value entry;
        entry["id"] = style;
        styles.append(entry);
    }
    json["styles"] = styles;
    return json;
}

void kickOutAccount(PlatformSim &sim, int accountId)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<SessionState>().kickOut(accountId);
}

void installRuntimeRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    sim.route("GET", kRestBase + "banner/api/client/nav",
              [s](const httplib::Request &q, httplib::Response &r) { handleHotNews(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "banner/api/client/nav", "GET");
    sim.route("GET", kRestBase + "news/api/list", [s](const httplib::Request &q, httplib::Response &r) { handleNews(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "news/api/list", "GET");
    sim.route("GET", kRestBase + "adlink/api/list/client",
              [s](const httplib::Request &q, httplib::Response &r) { handleRollMessages(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "adlink/api/list/client", "GET");
    for (const std::string kind : {"model", "maps"}) {
        const std::string path = kRestBase + "soft/api/" + kind + "/record";
        sim.route("POST", path, [s, kind](const httplib::Request &q, httplib::Response &r) {
            handleDownloadRecord(*s, kind, q, r);
        });
        refuseOtherMethods(sim, path, "POST");
    }
    sim.route("POST", kRoomBase + "room/sceneList",
              [s](const httplib::Request &q, httplib::Response &r) { handleSceneList(*s, q, r); });
    sim.route("POST", kRoomBase + "room/sceneDownload",
              [s](const httplib::Request &q, httplib::Response &r) { handleSceneDownload(*s, q, r); });
    sim.route("POST", std::string(kLegacy) + "model/getModelClassify",
              [s](const httplib::Request &q, httplib::Response &r) { handleMyModelClassify(*s, q, r); });
}

namespace {

// A demo room drawn as a flat picture: the back wall, the floor in
// perspective, a window and a piece of furniture in the scene's colour.
std::string roomPicture(uint32_t wall, uint32_t accent, int variant)
{
    const int w = 346;
    const int h = 276;
    const auto shade = [](uint32_t rgb, int percent) {
        const auto part = [&](int shift) { return uint32_t(int((rgb >> shift) & 0xff) * percent / 100) << shift; };
        return part(16) | part(8) | part(0);
    };
    return makePicturePng(w, h, [=](int x, int y) -> uint32_t {
        const int horizon = 180;
        const int sofaLeft = variant == 1 ? 170 : 40;
        if (x >= sofaLeft && x < sofaLeft + 136 && y >= 140 && y < horizon + 24)
            return y < 156 ? shade(accent, 80) : accent;
        if (y >= horizon) {
            // Floor boards run towards the back wall and darken towards the viewer.
            const int board = ((x - w / 2) * 60 / (y - horizon + 60) + 400) / 22 % 2;
            return shade(0xc8a27a, 100 - (y - horizon) / 5 - board * 7);
        }
        const int windowLeft = variant == 1 ? 40 : 210;
        if (x >= windowLeft && x < windowLeft + 96 && y >= 40 && y < 130)
            return (x - windowLeft) % 48 < 3 || (y - 40) % 45 < 3 ? 0xf4f4f4u : 0xbfe3f2u;
        return wall;
    });
}

} // namespace

void loadRuntimeDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    state.scenes.clear();
    const struct
    {
        int id;
        const char *name;
        int classifyId;
        double price;
        int ue4Type;
        std::vector<int> styles;
    } demo[] = {
        {1, "现代客厅", 3, 0, 1, {3, 12}},
        {2, "北欧卧室", 4, 20, 1, {5}},
        {3, "新中式茶室", 5, 500, 2, {7, 3}},
        {4, "工业风办公室", 6, 0, 1, {}},
        {5, "轻奢餐厅与开放式厨房一体化设计", 3, 80, 1, {12}},
        {6, "日式书房", 5, 0, 2, {7}},
    };
    const uint32_t walls[] = {0xeae6df, 0xdfe7ea, 0xe9e2d6, 0xd9d9d6, 0xece4e4, 0xe4e9df};
    const uint32_t accents[] = {0x4a6fa5, 0xb7875a, 0x7a5c3e, 0x505a60, 0x9c4f5d, 0x6f8f62};
    for (const auto &d : demo) {
        SimScene scene;
        scene.id = d.id;
        scene.name = d.name;
        // Two pictures a scene on the static host; the replies give them with
        // the stand-in's origin in front.
        for (int variant = 1; variant <= 2; ++variant) {
            const std::string path =
                std::string(kStatic) + "/files/scenes/" + std::to_string(d.id) + "_" + std::to_string(variant) + ".png";
            putStaticFile(sim, path, roomPicture(walls[d.id - 1], accents[d.id - 1], variant));
            scene.pic += (variant == 1 ? "" : ",") + path;
        }
        scene.classifyId = d.classifyId;
        scene.price = d.price;
        scene.ue4Uri = "/static/scenes/scene_" + std::to_string(d.id) + "_v1.voqvr";
        scene.ue4Version = "4.18";
        scene.ue4Type = d.ue4Type;
        scene.styles = d.styles;
        state.scenes[scene.id] = scene;
    }
    state.hotNews = {{1, "/www/news/1.html"}, {2, "/www/news/2.html"}};
    state.news = {{12, "新功能上线", "场景库新增 40 个样板间", "/www/news/12.html", "/static/news/12.jpg"},
                  {11, "维护通知", "周日凌晨服务器维护", "/www/news/11.html", ""}};
    Json::Value sofa;
    sofa["id"] = 11;
    sofa["name"] = "我的沙发";
    sofa["parentId"] = 0;
    Json::Value fabric;
    fabric["id"] = 12;
    fabric["name"] = "布艺";
    fabric["parentId"] = 11;
    sofa["subCategoryList"].append(fabric);
    Json::Value tree(Json::arrayValue);
    tree.append(sofa);
    state.myModelCategories[1001] = tree;
    state.rollMessages = {{1, {"欢迎使用 VOQVR", "/www/"}}, {2, {"设计大赛报名开始", "/www/contest.html"}}};
}

} // namespace sim
