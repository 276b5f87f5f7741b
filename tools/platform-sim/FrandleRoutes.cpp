/*
 * Answers signed POST requests about projects, plans and materials out of the simulator's
 * FrandleState, and serves two plain GET routes, an introduction page and the set-up program. Each
 * POST handler takes the simulator's lock, lets requireSign settle who is asking, reads its own
 * fields and ends in one reply. A refusal is written by requireSign itself, so a handler that gets
 * 0 back must return without touching the response. Routes and demo data are installed by separate
 * calls that work on the same FrandleState.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <algorithm>
#include <regex>
#include <string>

// The sibling tool's server: the user's custom projects page by page, plan
// deletion and materials by id. A request whose sign does not match is
// refused with "success" false and an "errMsg".
namespace sim {

namespace {

const std::string kFrandleBase = kFrandle;  // "/frandle/"

// Wraps a result as "success" true plus "data", the counterpart of the replyFailure answers. The
// data may be of any JSON kind: the materials route passes an array, the two plan routes an
// object.
void replyData(httplib::Response &res, const Json::Value &data)
{
    Json::Value body;
    body["success"] = true;
    body["data"] = data;
    replyJson(res, body);
}

// The account of a correctly signed form, or 0 after answering the refusal.
int requireSign(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Built once and shared by later requests, since compiling a std::regex is costly. regex_match
    // needs the whole text to fit, so extra characters before or after the timestamp lead to a
    // refusal.
    static const std::regex time("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
    const std::string timestamp = field(req, "timestamp");
    const std::string uid = field(req, "uid");
    int userId = 0;
    if (!isForm(req) || !std::regex_match(timestamp, time) || !parseId(uid, userId)) {
        replyFailure(res, "参数错误");
        return 0;
    }
    // The sign is computed over timestamp and uid exactly as they were sent, not over the parsed
    // number. It is checked before the look-up, so only a correctly signed request learns whether
    // the user exists.
    if (field(req, "sign") != frandleSign(timestamp, uid, sim.area<FrandleState>().signTag)) {
        replyFailure(res, "签名错误");
        return 0;
    }
    if (!sim.area<SessionState>().findById(userId)) {
        replyFailure(res, "用户不存在");
        return 0;
    }
    return userId;
}

// Each plan repeats the project's id as proId, because a deletion has to name the project and the
// plan together.
Json::Value frandleProjectJson(const SimToolProject &project)
{
    Json::Value json;
    json["id"] = project.id;
    json["proName"] = project.proName;
    json["downloadAddress"] = project.downloadAddress;
    // The explicit Json::Int64 matters where that type is not long long: the assignment would then
    // be ambiguous between the number constructors of Json::Value.
    json["downloadFileSize"] = Json::Int64(project.downloadFileSize);
    // Made an array up front, so that a project whose plans are all deleted still sends [] and not
    // null.
    json["plans"] = Json::Value(Json::arrayValue);
    for (const SimPlan &plan : project.plans) {
        Json::Value p;
        p["id"] = plan.id;
        p["proId"] = project.id;
        p["planName"] = plan.planName;
        p["coverPhotoAddr"] = plan.coverPhotoAddr;
        p["materials"] = plan.materials;
        p["planConfigAddr"] = plan.planConfigAddr;
        json["plans"].append(p);
    }
    return json;
}

// POST project/plan/select/: pageSize, currentPage; "count" counts all the
// user's projects.
void handlePlanSelect(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Held until the reply is built: "mine" keeps pointers into the projects vector, which a
    // reload of the demo data clears.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const int userId = requireSign(sim, req, res);
    if (userId == 0)
        return;
    int size = 0;
    int page = 0;
    // A page size of 0 is refused, but a page of 0 is lifted to 1 below, which keeps page - 1 from
    // going under zero.
    if (!parseId(field(req, "pageSize"), size) || size == 0 || !parseId(field(req, "currentPage"), page))
        return replyFailure(res, "参数错误");
    page = std::max(page, 1);
    std::vector<const SimToolProject *> mine;
    for (const SimToolProject &project : sim.area<FrandleState>().projects) {
        if (project.userId == userId)
            mine.push_back(&project);
    }
    Json::Value data;
    data["count"] = int(mine.size());
    data["projects"] = Json::Value(Json::arrayValue);
    // With pageSize 2 and currentPage 2, i takes the values 2 and 3. A page past the end starts
    // beyond the last entry, so it sends an empty list with the full count and no failure.
    for (size_t i = size_t(page - 1) * size; i < mine.size() && i < size_t(page) * size; ++i)
        data["projects"].append(frandleProjectJson(*mine[i]));
    replyData(res, data);
}

// POST project/plan/delete/: proId, delId (the plan).
void handlePlanDelete(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const int userId = requireSign(sim, req, res);
    if (userId == 0)
        return;
    int projectId = 0;
    int planId = 0;
    if (!parseId(field(req, "proId"), projectId) || !parseId(field(req, "delId"), planId))
        return replyFailure(res, "参数错误");
    for (SimToolProject &project : sim.area<FrandleState>().projects) {
        // Another user's project is passed over like an unknown one, so both cases end in the same
        // failure reply.
        if (project.id != projectId || project.userId != userId)
            continue;
        auto plan = std::find_if(project.plans.begin(), project.plans.end(),
                                 [planId](const SimPlan &p) { return p.id == planId; });
        if (plan == project.plans.end())
            break;
        // Only the plan goes; the project stays listed even when this was its last plan.
        project.plans.erase(plan);
        return replyData(res, Json::Value(Json::objectValue));
    }
    replyFailure(res, "方案不存在");
}

// POST material/search/byId/: one "ids" field per material.
void handleMaterialsById(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    if (requireSign(sim, req, res) == 0)
        return;
    // The parameters are a multimap, so equal_range yields each repetition of the field. An empty
    // range means that no "ids" field came, which is refused and not answered with an empty list.
    const auto ids = req.params.equal_range("ids");
    if (ids.first == ids.second)
        return replyFailure(res, "参数错误");
    const FrandleState &state = sim.area<FrandleState>();
    Json::Value data(Json::arrayValue);
    for (auto it = ids.first; it != ids.second; ++it) {
        int id = 0;
        if (!parseId(it->second, id))
            return replyFailure(res, "参数错误");
        auto found = state.materials.find(id);
        // Unknown ids are left out silently, so the answer can be shorter than the question and
        // the caller must match entries by id. An id sent twice is answered twice.
        if (found == state.materials.end())
            continue;
        Json::Value m;
        m["id"] = found->second.id;
        m["materialName"] = found->second.materialName;
        m["materialAddress"] = found->second.materialAddress;
        m["category"] = found->second.category;
        m["versionNo"] = found->second.versionNo;
        data.append(m);
    }
    replyData(res, data);
}

} // namespace

const std::string &frandleSetupProgram()
{
    // The script's exec replaces the shell, so the caller sees the exit code of the player
    // program. Code 3 comes from the script itself, when VOQ_PLAYER_SIM names nothing that can be
    // executed.
    static const std::string program =
        "#!/bin/sh\n"
        "# Stand-in set-up of the sibling tool: \"/VERYSILENT /DIR=<folder>\" installs the\n"
        "# stand-in tool there. The stand-in player program does the work.\n"
        "if [ ! -x \"$VOQ_PLAYER_SIM\" ]; then\n"
        "  echo \"VRFrandle_Setup: VOQ_PLAYER_SIM names no program\" >&2\n"
        "  exit 3\n"
        "fi\n"
        "exec \"$VOQ_PLAYER_SIM\" --frandle-setup \"$@\"\n";
    return program;
}

std::string frandleSign(const std::string &timestamp, const std::string &uid, const std::string &tag)
{
    // The texts are joined in this order without a separator; the sender has to build the same
    // bytes.
    return md5Hex(timestamp + uid + tag);
}

void installFrandleRoutes(PlatformSim &sim)
{
    // The handlers copy this pointer, so sim has to outlive the routes registered on it.
    PlatformSim *s = &sim;
    sim.route("POST", kFrandleBase + "project/plan/select/",
              [s](const httplib::Request &q, httplib::Response &r) { handlePlanSelect(*s, q, r); });
    sim.route("POST", kFrandleBase + "project/plan/delete/",
              [s](const httplib::Request &q, httplib::Response &r) { handlePlanDelete(*s, q, r); });
    sim.route("POST", kFrandleBase + "material/search/byId/",
              [s](const httplib::Request &q, httplib::Response &r) { handleMaterialsById(*s, q, r); });
    // The tool's introduction video page, which the client's popup opens.
    sim.route("GET", kFrandleBase + "open/intro/video/1", [](const httplib::Request &, httplib::Response &r) {
        r.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Frandle</title></head>"
                      "<body><h1>Frandle 介绍视频</h1><video src=\"intro.mp4\" controls></video></body></html>",
                      "text/html; charset=utf-8");
    });
    sim.route("GET", kFrandleBase + "files/VRFrandle_Setup.exe", [s](const httplib::Request &, httplib::Response &r) {
        std::lock_guard<std::recursive_mutex> guard(s->lock());
        std::string bytes = frandleSetupProgram();
        // The extra line goes in right after the first line break. "#!/bin/sh" therefore stays the
        // first line and the script can still start, while its digest no longer fits the published
        // one.
        if (s->area<FrandleState>().setupTampered)
            bytes.insert(bytes.find('\n') + 1, "echo changed on the way\n");
        r.set_content(bytes, "application/octet-stream");
    });
}

// Replaces projects and materials but leaves signTag and setupTampered as they are, so a test's
// settings there survive a reload.
void loadFrandleDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    FrandleState &state = sim.area<FrandleState>();
    state.projects.clear();
    state.materials.clear();
    auto plan = [](int id, const char *name, const char *materials) {
        SimPlan p;
        p.id = id;
        p.planName = name;
        p.coverPhotoAddr = "/static/plans/" + std::to_string(id) + ".jpg";
        p.materials = materials;
        p.planConfigAddr = "/static/plans/" + std::to_string(id) + ".json";
        return p;
    };
    // 613 has no cover picture; 614 no configuration file on the server.
    SimPlan noCover = plan(613, "客房方案", "16,19");
    noCover.coverPhotoAddr.clear();
    SimPlan noConfig = plan(614, "储物间方案", "18");
    noConfig.planConfigAddr.clear();
    // The list "12,0,,15" holds a 0 and an empty entry, and no material below has the id 0, so a
    // reader of these lists meets both cases.
    state.projects.push_back({501, 1001, "样板间改造", "/static/frandle/501.pak", 2048,
                              {plan(601, "客厅方案", "12,0,,15"), plan(602, "卧室方案", "12"), plan(603, "餐厅方案", "0")}});
    state.projects.push_back({502, 1001, "别墅方案", "/static/frandle/502.pak", 4096,
                              {plan(611, "书房方案", "15,16"), plan(612, "露台方案", ""), noCover, noConfig}});
    state.projects.push_back({503, 1002, "品牌展厅", "/static/frandle/503.pak", 1024, {plan(621, "展厅方案", "16")}});
    const struct
    {
        int id;
        const char *name;
        int category;
    } materials[] = {{12, "白橡木地板", 3}, {15, "米色乳胶漆", 5}, {16, "灰色大理石", 4}, {18, "破损的墙纸", 5},
                     {19, "手工地毯", 3}};
    for (const auto &m : materials) {
        state.materials[m.id] = {m.id, m.name, "/static/materials/" + std::to_string(m.id) + ".zip", m.category,
                                 "1.0"};
    }
    // The cover pictures of the plans (real pictures, one colour each).
    for (const SimToolProject &project : state.projects) {
        for (const SimPlan &p : project.plans) {
            if (p.coverPhotoAddr.empty())
                continue;
            // For plan 601, 601 % 7 is 6 and 601 % 5 is 1, which gives 0xC0 and 0xA0 and so the
            // tint 0xC0A000. The largest possible values are 0xC0 and 0xD0, so neither part spills
            // into its neighbour.
            const uint32_t tint = uint32_t(0x30 + (p.id % 7) * 0x18) << 16 | uint32_t(0x90 + (p.id % 5) * 0x10) << 8;
            // The tint is captured by value, so the function stays usable after this loop and its
            // variables are gone.
            putLazyFile(sim, p.coverPhotoAddr, [tint] {
                // A floor and a wall in the plan's own colour.
                return makePicturePng(346, 276, [tint](int, int y) { return y > 180 ? 0xD8C8B0u : tint | 0xC8u; });
            });
        }
    }
    // Material 18 never arrives; material 19 comes slowly, 64 bytes at a time.
    Fault broken;
    broken.kind = Fault::Kind::Status;
    broken.status = 404;
    broken.body = "{\"success\":false}";
    broken.times = -1;
    sim.addFault("/static/materials/18.zip", broken);
    Fault slow;
    slow.kind = Fault::Kind::Trickle;
    slow.delayMs = 40;
    // These 7680 bytes make 120 pieces of 64 bytes, so the length of this text sets how many
    // pieces the download takes.
    slow.body = std::string(64 * 120, 'm');
    slow.contentType = "application/zip";
    slow.times = -1;
    sim.addFault("/static/materials/19.zip", slow);
}

} // namespace sim
