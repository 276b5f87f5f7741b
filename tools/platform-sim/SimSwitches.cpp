#include "platform-sim/SimSwitches.h"
#include "platform-sim/MaterialState.h"
#include "platform-sim/UserCenterSceneRoutes.h"
#include "platform-sim/SessionState.h"

#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/UpdateRoutes.h"
#include "platform-sim/WebState.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace sim {

namespace {

// A whole number of milliseconds from 0 to 10 minutes.
bool parseMs(const std::string &value, int *ms)
{
    if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *ms = std::atoi(value.c_str());
    return *ms <= 600000;
}

struct SwitchRow
{
    SimSwitch help;
    std::function<bool(PlatformSim &, const std::string &)> apply;
};

// Every request under the prefix is served late.
bool slowPrefix(PlatformSim &sim, const std::string &prefix, const std::string &value)
{
    int ms = 0;
    if (!parseMs(value, &ms))
        return false;
    Fault fault;
    fault.kind = Fault::Kind::Slow;
    fault.delayMs = ms;
    fault.times = -1;
    sim.addFault(prefix, fault);
    return true;
}

// Every request under the path prefix fails as the fault kind says.
bool failPrefix(PlatformSim &sim, Fault::Kind kind, const std::string &prefix)
{
    if (prefix.empty() || prefix[0] != '/')
        return false;
    Fault fault;
    fault.kind = kind;
    fault.status = 500;
    fault.times = -1;
    sim.addFault(prefix, fault);
    return true;
}

// The catalogue's list and update pages asked for after the id answer 500.
bool failCataloguePage(PlatformSim &sim, const std::string &value)
{
    int id = 0;
    if (!parseId(value, id))
        return false;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<CatalogueState>().failingMids.insert(id);
    return true;
}

// The room API's scene list: "empty" lists no scene, "fail" answers 500, a
// number of milliseconds answers that late.
// "NAME=VALUE,MS": scene lists whose form field NAME is VALUE answer MS
// milliseconds later than the others; the first rule given that matches holds.
bool sceneListLate(PlatformSim &sim, const std::string &value)
{
    const size_t eq = value.find('=');
    const size_t comma = value.rfind(',');
    if (eq == std::string::npos || eq == 0 || comma == std::string::npos || comma < eq)
        return false;
    SimLateList late;
    if (!parseMs(value.substr(comma + 1), &late.delayMs))
        return false;
    late.field = value.substr(0, eq);
    late.value = value.substr(eq + 1, comma - eq - 1);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<RoomState>().lateLists.push_back(late);
    return true;
}

bool sceneList(PlatformSim &sim, const std::string &value)
{
    const std::string path = std::string(kRoom) + "room/sceneList";
    int ms = 0;
    if (parseMs(value, &ms))
        return slowPrefix(sim, path, value);
    if (value == "fail")
        return failPrefix(sim, Fault::Kind::Status, path);
    if (value != "empty")
        return false;
    Fault fault;
    fault.kind = Fault::Kind::Body;
    fault.status = 200;
    fault.body = R"({"success":true,"code":0,"result":[],"pagination":{"totalPage":0,"currentPage":1}})";
    fault.times = -1;
    sim.addFault(path, fault);
    return true;
}

// The account service refuses one of its operations with its own envelope.
bool refuseAccountOperation(PlatformSim &sim, const std::string &value, const std::string &path, const char *body)
{
    if (value != "refuse")
        return false;
    Fault fault;
    fault.kind = Fault::Kind::Body;
    fault.status = 200;
    fault.body = body;
    fault.times = -1;
    sim.addFault(std::string(kLegacy) + path, fault);
    return true;
}

const std::vector<SwitchRow> &rows()
{
    static const std::vector<SwitchRow> table = {
        {{"slow-login", "MS", "the login host answers every request MS milliseconds late"},
         [](PlatformSim &sim, const std::string &v) { return slowPrefix(sim, kLogin, v); }},
        {{"picture-bomb", "WxH",
          "every stored picture is answered with a PNG that declares W x H pixels in a small file"},
         [](PlatformSim &sim, const std::string &v) {
             const size_t x = v.find('x');
             int width = 0, height = 0;
             if (x == std::string::npos || !parseId(v.substr(0, x), width) || !parseId(v.substr(x + 1), height)
                 || width > 65535 || height > 65535)
                 return false;
             servePicturesAs(sim, makeBombPng(width, height));
             return true;
         }},
        {{"frandle-setup", "other", "the sibling tool's set-up download serves other bytes than the published ones"},
         [](PlatformSim &sim, const std::string &v) {
             if (v != "other")
                 return false;
             std::lock_guard<std::recursive_mutex> guard(sim.lock());
             sim.area<FrandleState>().setupTampered = true;
             return true;
         }},
        {{"broken-package", "NAME",
          "the first request for the scene package /static/scenes/NAME gets bytes that are no package; later ones get it whole"},
         [](PlatformSim &sim, const std::string &v) {
             if (v.empty() || v.find('/') != std::string::npos)
                 return false;
             Fault fault;
             fault.kind = Fault::Kind::Body;
             fault.status = 200;
             fault.body = std::string(4096, 'x');
             fault.contentType = "application/octet-stream";
             fault.times = 1;
             sim.addFault(std::string(kStatic) + "/scenes/" + v, fault);
             return true;
         }},
        {{"large-package", "ID=MIB",
          "scene ID's package holds a player package of MIB mebibytes (built at the start, read from the disk)"},
         [](PlatformSim &sim, const std::string &v) {
             const size_t eq = v.find('=');
             int id = 0, mib = 0;
             if (eq == std::string::npos || !parseMs(v.substr(0, eq), &id) || !parseMs(v.substr(eq + 1), &mib)
                 || id <= 0 || mib <= 0)
                 return false;
             std::string error;
             if (putLargeScenePackage(sim, id, uint64_t(mib) << 20, &error))
                 return true;
             std::fprintf(stderr, "platform-sim: %s\n", error.c_str());
             return false;
         }},
        {{"trickle-package", "NAME[@MS]",
          "the first request for the scene package /static/scenes/NAME gets it 64 bytes every MS (20) ms; later ones at once"},
         [](PlatformSim &sim, const std::string &v) {
             const std::string name = v.substr(0, v.find('@'));
             int ms = 20;
             if (name.empty() || name.find('/') != std::string::npos
                 || (name.size() < v.size() && !parseMs(v.substr(name.size() + 1), &ms)))
                 return false;
             const std::string path = std::string(kStatic) + "/scenes/" + name;
             // The very bytes served later, so a resume by range fits them.
             const std::string bytes = storedFileBytes(sim, path);
             if (bytes.empty())
                 return false;
             Fault fault;
             fault.kind = Fault::Kind::Trickle;
             fault.delayMs = ms;
             fault.body = bytes;
             fault.contentType = "application/octet-stream";
             fault.times = 1;
             sim.addFault(path, fault);
             return true;
         }},
        {{"marked-texts", "on",
          "every text a person reads in a JSON answer (names, tags, messages) ends in a red heading, a picture and a "
          "link; the client must show them as written"},
         [](PlatformSim &sim, const std::string &v) {
             if (v != "on")
                 return false;
             sim.setMarkedTexts(true);
             return true;
         }},
        {{"not-json", "PATH", "every request whose path starts with PATH is answered with a page that is not JSON"},
         [](PlatformSim &sim, const std::string &v) { return failPrefix(sim, Fault::Kind::NotJson, v); }},
        {{"http-500", "PATH", "every request whose path starts with PATH is answered with HTTP 500"},
         [](PlatformSim &sim, const std::string &v) { return failPrefix(sim, Fault::Kind::Status, v); }},
        {{"catalogue-fail-page", "ID", "the catalogue's list and update pages asked for after id ID answer HTTP 500"},
         failCataloguePage},
        {{"scene-list", "empty|fail|MS", "the room API's scene list holds no scene, answers 500, or answers late"},
         sceneList},
        {{"scene-list-late", "NAME=VALUE,MS",
          "scene lists whose form field NAME is VALUE answer MS milliseconds later than the others"},
         sceneListLate},
        {{"kick-out", "on", "every kick-out check reports that the account was logged in on another computer"},
         [](PlatformSim &sim, const std::string &v) {
             if (v != "on")
                 return false;
             std::lock_guard<std::recursive_mutex> guard(sim.lock());
             sim.area<SessionState>().kickOutAll = true;
             return true;
         }},
        {{"publish-update", "A.B.C.D[.E.F]", "the update checks offer this client version (the help page's check too)"},
         [](PlatformSim &sim, const std::string &v) {
             int parts[6] = {0, 0, 0, 0, 0, 0};
             int n = 0;
             size_t from = 0;
             bool whole = false;
             while (n < 6) {
                 const size_t dot = v.find('.', from);
                 const std::string part = v.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
                 if (!parseMs(part, &parts[n]))
                     return false;
                 ++n;
                 if (dot == std::string::npos) {
                     whole = true;
                     break;
                 }
                 from = dot + 1;
             }
             // Four to six parts, nothing after the sixth.
             if (n < 4 || !whole)
                 return false;
             publishUpdate(sim, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                           "新版本 " + v + "：修复了若干问题。");
             return true;
         }},
        {{"panorama-showcase", "N", "the demo designer has N more panoramas of each type (several pages of them)"},
         [](PlatformSim &sim, const std::string &v) {
             int n = 0;
             if (!parseMs(v, &n) || n < 1 || n > 500)
                 return false;
             addPanoramaShowcase(sim, 1001, n);
             return true;
         }},
        {{"scene-detail", "fail|MS", "the room API's scene detail answers 500, or MS milliseconds late"},
         [](PlatformSim &sim, const std::string &v) {
             const std::string path = std::string(kRoom) + "room/sceneDetail";
             return v == "fail" ? failPrefix(sim, Fault::Kind::Status, path) : slowPrefix(sim, path, v);
         }},
        {{"slow-api", "MS",
          "every API request (REST, legacy, room API, login, panoramas, the sibling tool's server) answers MS "
          "milliseconds late; files and pictures come at once"},
         [](PlatformSim &sim, const std::string &v) {
             for (const char *prefix : {kRest, kLegacy, kRoom, kLogin, kPano, kFrandle})
                 if (!slowPrefix(sim, prefix, v))
                     return false;
             return true;
         }},
        {{"slow-packages", "MS", "scene packages are served MS milliseconds late (their download can be seen)"},
         [](PlatformSim &sim, const std::string &v) { return slowPrefix(sim, std::string(kStatic) + "/scenes/", v); }},
        {{"break-package", "NAME", "the first request for the scene package /static/scenes/NAME breaks off half-way"},
         [](PlatformSim &sim, const std::string &v) { return breakNextPackage(sim, v); }},
        {{"login-banner", "fail|MS|clicking",
          "the login window's banner page answers 500, or MS milliseconds late, or its script clicks links of its "
          "own (in a frame too) once it has loaded, then one every 500 ms and one at each press on it"},
         [](PlatformSim &sim, const std::string &v) {
             const std::string path = std::string(kWeb) + "banner/for/login";
             if (v == "clicking") {
                 serveClickingLoginBanner(sim);
                 return true;
             }
             return v == "fail" ? failPrefix(sim, Fault::Kind::Status, path) : slowPrefix(sim, path, v);
         }},
        {{"avatar-upload", "refuse", "the account service refuses every new avatar"},
         [](PlatformSim &sim, const std::string &v) {
             return refuseAccountOperation(sim, v, "user/setUserInfo", R"({"code":500,"errMsg":"上传失败"})");
         }},
        {{"material-groups", "grid", "the demo designer has eight material groups (a second page of the group grid)"},
         [](PlatformSim &sim, const std::string &v) {
             if (v != "grid")
                 return false;
             addMyMaterialsDemoGroups(sim);
             return true;
         }},
        {{"material-upload", "used-up", "the demo designer may upload no further material"},
         [](PlatformSim &sim, const std::string &v) {
             if (v != "used-up")
                 return false;
             std::lock_guard<std::recursive_mutex> guard(sim.lock());
             if (SimAccount *a = sim.area<SessionState>().findById(1001))
                 a->uploadAllowed = false;
             return true;
         }},
        {{"points-balance", "refuse", "the points balance is answered with \"success\" false"},
         [](PlatformSim &sim, const std::string &v) {
             return refuseAccountOperation(sim, v, "pay/acountAmount",
                                           R"({"success":false,"code":500,"errMsg":"查询失败"})");
         }},
    };
    return table;
}

} // namespace

std::vector<SimSwitch> simSwitches()
{
    std::vector<SimSwitch> out;
    for (const SwitchRow &row : rows())
        out.push_back(row.help);
    return out;
}

bool applySwitch(PlatformSim &sim, const std::string &name, const std::string &value, std::string *error)
{
    for (const SwitchRow &row : rows()) {
        if (row.help.name != name)
            continue;
        if (row.apply(sim, value))
            return true;
        if (error)
            *error = "bad value for --" + name + ": " + value;
        return false;
    }
    if (error)
        *error = "unknown switch --" + name;
    return false;
}

std::string switchHelp()
{
    std::string text = "  --port N       listen on 127.0.0.1:N (0: any free port)\n"
                       "  --record FILE  write the requests received to FILE when ending\n";
    for (const SimSwitch &s : simSwitches())
        text += "  --" + s.name + " " + s.value + "  " + s.meaning + "\n";
    return text;
}

bool writeRequestRecord(const PlatformSim &sim, const std::string &path)
{
    // Written beside the file and renamed over it: scripts read the record
    // while it is rewritten, and must never see it cut short.
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    for (const RecordedRequest &r : sim.requests()) {
        Json::Value line;
        line["method"] = r.method;
        line["target"] = r.target;
        line["body"] = r.body;
        // A resumed download shows by its byte range.
        const auto range = r.headers.find("Range");
        if (range != r.headers.end())
            line["range"] = range->second;
        out << Json::writeString(builder, line) << "\n";
    }
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace sim
