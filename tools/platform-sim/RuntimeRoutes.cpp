/*
 * Serves the news, message, download report and model category routes from RuntimeState, and
 * supplies the scene JSON, address and picture helpers that the room routes use too. The REST
 * handlers check the token before they read state under sim.lock(); the category route checks the
 * account's session login instead. Demo data is loaded with addresses relative to the host, and
 * qualifyNewsAddresses completes the news and message ones once the port is known. The scene map
 * is cleared and filled here, so the room demo data has to follow.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <cstdint>
#include <sstream>
#include <string>

// What the signed-in client's task queue asks for beside the session routes:
// the news channels, the push messages and the rolling messages of the REST
// host, the catalogue download reports and the user's own model categories.
// The room API's scenes are served by RoomRoutes.cpp.
namespace sim {

namespace {


// The REST host's lists that are only served with "?format=json": the token,
// the format, then the list filled from the runtime state under the lock.
template <typename Fill>
void serveFormatList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Fill fill)
{
    // 0 means no account, and the handler then adds nothing more. As this check comes first, the
    // 406 for a missing format is seen only with an accepted token.
    if (requireRestToken(sim, req, res) == 0)
        return;
    if (!asksJson(req)) {
        replyHtml(res, 406, "format");
        return;
    }
    Json::Value list(Json::arrayValue);
    {
        // The lock covers only the filling. The list holds copies, so the reply can be written
        // after the lock is released.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        fill(sim.area<RuntimeState>(), list);
    }
    replyJson(res, list);
}

// The map key is the channel number and is sent as "order".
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

// Does not use serveFormatList, so this list is answered without "?format=json" as well.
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
    // "kind" is also the name of the form field: the model route reads "model=<id>" and the maps
    // route "maps=<id>".
    if (!isForm(req) || !parseId(field(req, kind.c_str()), id) || flag.empty()) {
        Json::Value body;
        body["status"] = 400;
        body["info"] = "参数错误";
        replyJson(res, body, 400);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    // The id was parsed only as a check; the record keeps its text as sent, along with the account
    // the token belongs to.
    state.downloadRecords.push_back({kind, field(req, kind.c_str()), flag, accountId});
    Json::Value body;
    body["status"] = state.recordStatus;
    // The body carries recordStatus as it is, but the HTTP code is 201 only for 201 and otherwise
    // 200. With recordStatus 400 the client gets HTTP 200 and a 400 in the body.
    replyJson(res, body, state.recordStatus == 201 ? 201 : 200);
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
    // The token has to belong to an active login of this very user; an unknown user and an ended
    // login get the same answer.
    if (!session.findById(userId) || !session.activeLogin(userId, field(req, "token")))
        return replyFailure(res, "登录已失效，请重新登录");
    const RuntimeState &state = sim.area<RuntimeState>();
    auto found = state.myModelCategories.find(userId);
    Json::Value body;
    body["success"] = true;
    // An account without categories gets an empty array, not a failure.
    body["data"] = found != state.myModelCategories.end() ? found->second : Json::Value(Json::arrayValue);
    replyJson(res, body);
}

} // namespace

Json::Value sceneJson(const SimScene &scene, const std::string &origin)
{
    Json::Value json;
    json["id"] = scene.id;
    json["name"] = scene.name;
    std::stringstream pictures(scene.pic);
    std::string entry;
    std::string pic;
    // scene.pic is a comma list, and each address is completed on its own: "/a.png,/b.png" needs
    // the origin twice, while completing the whole text would reach only the first.
    while (std::getline(pictures, entry, ','))
        pic += (pic.empty() ? "" : ",") + qualifiedAddress(entry, origin);
    json["pic"] = pic;
    json["picture"] = qualifiedAddress(scene.picture, origin);
    json["tag"] = scene.tag;
    json["roomUrl"] = qualifiedAddress(scene.roomUrl, origin);
    json["classifyName"] = scene.classifyName;
    json["ue4Length"] = scene.ue4Length;
    json["classifyId"] = scene.classifyId;
    json["price"] = scene.price;
    // Sent as stored, without the origin, unlike the picture addresses above; configUrl below is
    // treated the same way.
    json["ue4Uri"] = scene.ue4Uri;
    json["ue4Version"] = scene.ue4Version;
    json["ue4Type"] = scene.ue4Type;
    json["status"] = scene.status;
    json["isDeleted"] = scene.isDeleted;
    Json::Value styles(Json::arrayValue);
    for (int style : scene.styles) {
        Json::Value entry;
        entry["id"] = style;
        // styles.size() is the number of entries appended so far and so the index of the current
        // style. With two styles and one name, the second entry has only its id.
        if (styles.size() < scene.styleNames.size())
            entry["style"] = scene.styleNames[styles.size()];
        styles.append(entry);
    }
    json["styles"] = styles;
    json["source"] = scene.source;
    json["frandleRelId"] = scene.frandleRelId;
    json["configUrl"] = scene.configUrl;
    json["createdId"] = scene.createdId;
    return json;
}

std::string qualifiedAddress(const std::string &address, const std::string &origin)
{
    // rfind with position 0 can match only at the start, so this asks whether the address begins
    // with "/". Full addresses and empty ones come back unchanged.
    return address.rfind("/", 0) == 0 ? origin + address : address;
}

void kickOutAccount(PlatformSim &sim, int accountId)
{
    // The mutex is recursive, so a thread that already holds sim.lock() may call this.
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
        // "kind" is captured by value because the loop variable is gone when the request comes.
        sim.route("POST", path, [s, kind](const httplib::Request &q, httplib::Response &r) {
            handleDownloadRecord(*s, kind, q, r);
        });
        refuseOtherMethods(sim, path, "POST");
    }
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
    // Scales each colour channel by itself: 0xc8 (200) at 80 percent becomes 160. The percentage
    // must stay within 0 to 100, or a channel would spill into its neighbour; the floor below goes
    // no lower than 74.
    const auto shade = [](uint32_t rgb, int percent) {
        const auto part = [&](int shift) { return uint32_t(int((rgb >> shift) & 0xff) * percent / 100) << shift; };
        return part(16) | part(8) | part(0);
    };
    return makePicturePng(w, h, [=](int x, int y) -> uint32_t {
        const int horizon = 180;
        const int sofaLeft = variant == 1 ? 170 : 40;
        // Tested first so that the furniture covers both wall and floor: it spans rows 140 to 203,
        // with the floor starting at 180. Its top 16 rows are darker.
        if (x >= sofaLeft && x < sofaLeft + 136 && y >= 140 && y < horizon + 24)
            return y < 156 ? shade(accent, 80) : accent;
        // The divisor is at least 60 here, so it cannot be zero. Boards are 22 pixels wide at the
        // wall and about 57 on the last row. Adding 400 keeps the value positive, since truncation
        // towards zero would otherwise draw a double board in the middle.
        if (y >= horizon) {
            // Floor boards run towards the back wall and darken towards the viewer.
            const int board = ((x - w / 2) * 60 / (y - horizon + 60) + 400) / 22 % 2;
            return shade(0xc8a27a, 100 - (y - horizon) / 5 - board * 7);
        }
        // The window is 96 by 90 pixels with bars 3 pixels thick every 48 across and 45 down,
        // which makes two by two panes.
        const int windowLeft = variant == 1 ? 40 : 210;
        if (x >= windowLeft && x < windowLeft + 96 && y >= 40 && y < 130)
            return (x - windowLeft) % 48 < 3 || (y - 40) % 45 < 3 ? 0xf4f4f4u : 0xbfe3f2u;
        return wall;
    });
}

} // namespace

std::string putDemoScenePictures(PlatformSim &sim, int sceneId)
{
    static const uint32_t walls[] = {0xeae6df, 0xdfe7ea, 0xe9e2d6, 0xd9d9d6, 0xece4e4, 0xe4e9df};
    static const uint32_t accents[] = {0x4a6fa5, 0xb7875a, 0x7a5c3e, 0x505a60, 0x9c4f5d, 0x6f8f62};
    // Scenes 1 to 6 take looks 0 to 5 and scene 7 starts again at 0. Ids of 0 or less use look 0,
    // so no negative number reaches the cast.
    const size_t look = size_t(sceneId > 0 ? sceneId - 1 : 0) % 6;
    std::string pic;
    for (int variant = 1; variant <= 2; ++variant) {
        const std::string path =
            std::string(kStatic) + "/files/scenes/" + std::to_string(sceneId) + "_" + std::to_string(variant) + ".png";
        // The picture is drawn later, after this function has returned: look and variant are
        // captured by value, and the colour tables are static so that they still exist then.
        putLazyFile(sim, path, [=] { return roomPicture(walls[look], accents[look], variant); });
        pic += (variant == 1 ? "" : ",") + path;
    }
    return pic;
}

void loadRuntimeDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    // Removes all scenes, also those added by room/roomSave or the room demo data, which therefore
    // has to be loaded again after this.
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
    };
    for (const auto &d : demo) {
        SimScene scene;
        scene.id = d.id;
        scene.name = d.name;
        // Two pictures a scene on the static host.
        scene.pic = putDemoScenePictures(sim, d.id);
        scene.classifyId = d.classifyId;
        scene.price = d.price;
        scene.ue4Uri = "/static/scenes/scene_" + std::to_string(d.id) + "_v1.voqvr";
        scene.ue4Version = "4.18";
        scene.ue4Type = d.ue4Type;
        scene.styles = d.styles;
        state.scenes[scene.id] = scene;
    }
    // Channel 1 is relative to the web host's base (the client puts the base in
    // front); channel 2 is a full address (made so once the port is known).
    state.hotNews = {{1, "news/1.html"}, {2, "/www/news/2.html"}};
    state.news = {{12, "新功能上线", "场景库新增 40 个样板间", "/www/news/12.html", "/static/files/news/12.jpg"},
                  {11, "维护通知", "周日凌晨服务器维护", "/www/news/11.html", ""}};
    Json::Value sofa;
    sofa["id"] = 11;
    sofa["name"] = "我的沙发";
    sofa["parentId"] = 0;
    Json::Value fabric;
    fabric["id"] = 12;
    fabric["name"] = "布艺";
    fabric["parentId"] = 11;
    // append stores a copy, so the child has to be added before the parent goes into the tree; a
    // later change to sofa would not reach it. The child repeats its parent's id 11 in "parentId",
    // and the root has 0.
    sofa["subCategoryList"].append(fabric);
    Json::Value tree(Json::arrayValue);
    tree.append(sofa);
    state.myModelCategories[1001] = tree;
    // Titles of 25 and 26 characters (the ticker cuts past 25) and links of
    // every kind a server might send: web pages, a local file, a script.
    state.rollMessages = {{1, {"欢迎使用 VOQVR", "/www/"}},
                          {2, {"设计大赛报名开始", "/www/contest.html"}},
                          {3, {"本周精选北欧风格客厅样板间合集已经上线欢迎下载体验", "https://www.quorvan.example/activity/nordic"}},
                          {4, {"年终设计大赛投票通道现已开放请为你喜欢的作品投上一票", "file:///etc/passwd"}},
                          {5, {"点击领取新用户积分礼包", "javascript:alert(1)"}}};
    // The push picture, a stored file of the static host.
    putLazyFile(sim, "/static/files/news/12.jpg", [=] { return makePng(360, 200, 0x14ACD5); });
}

void qualifyNewsAddresses(PlatformSim &sim)
{
    // Without a port there is no origin to put in front, so the addresses stay relative and the
    // call has to be repeated once the port is known.
    if (sim.port() <= 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    for (SimNews &news : state.news) {
        // A completed address no longer begins with "/static/" or "/www/", so a second call does
        // not prefix it again. An empty picture address fails the comparison and stays empty.
        if (news.pic.compare(0, 8, "/static/") == 0)
            news.pic = sim.origin() + news.pic;
        if (news.url.compare(0, 5, "/www/") == 0)
            news.url = sim.origin() + news.url;
    }
    for (auto &kv : state.rollMessages) {
        if (kv.second.url.compare(0, 5, "/www/") == 0)
            kv.second.url = sim.origin() + kv.second.url;
    }
    // Channel 1, "news/1.html", has no leading "/www/" and stays relative, while channel 2 gets
    // the origin.
    for (auto &channel : state.hotNews) {
        if (channel.second.compare(0, 5, "/www/") == 0)
            channel.second = sim.origin() + channel.second;
    }
}

} // namespace sim
