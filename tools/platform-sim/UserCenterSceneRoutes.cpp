#include "platform-sim/UserCenterSceneRoutes.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SimHttp.h"

#include <string>

// Routes for the scripts that walk the user centre's scene lists (never called
// by the client): change a scene on the server behind the client's back, as
// the platform does when a scene is taken off sale or deleted, so that the
// client's next sign-in finds it off the shelf; and break off the next
// download of a scene package.
namespace sim {

namespace {

const char kScenes[] = "/static/scenes/";

// A file name without a path.
bool plainName(const std::string &name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

bool breakNextPackage(PlatformSim &sim, const std::string &name)
{
    if (!plainName(name))
        return false;
    const std::string path = std::string(kScenes) + name;
    const std::string bytes = storedFileBytes(sim, path);
    if (bytes.empty())
        return false;
    Fault fault;
    fault.kind = Fault::Kind::Truncated;
    fault.body = bytes;
    fault.contentType = "application/octet-stream";
    fault.times = 1;
    sim.addFault(path, fault);
    return true;
}

bool changeScene(PlatformSim &sim, int id, const std::string &change)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &scenes = sim.area<RuntimeState>().scenes;
    auto it = scenes.find(id);
    if (it == scenes.end())
        return false;
    SimScene &scene = it->second;
    if (change == "offsale") {
        scene.status = 1;
        return true;
    }
    if (change == "deleted") {
        scene.isDeleted = 1;
        return true;
    }
    return false;
}

void installUserCenterSceneRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    // POST "id" and "change" (offsale or deleted).
    sim.route("POST", "/simadmin/scene-change", [s](const httplib::Request &q, httplib::Response &r) {
        int id = 0;
        try {
            id = std::stoi(field(q, "id"));
        } catch (...) {
            id = 0;
        }
        if (!changeScene(*s, id, field(q, "change")))
            return replyDetail(r, "no such scene or change", 404);
        Json::Value body;
        body["success"] = true;
        replyJson(r, body);
    });
    // POST "name": the next request for /static/scenes/<name> breaks off half-way.
    sim.route("POST", "/simadmin/break-package", [s](const httplib::Request &q, httplib::Response &r) {
        if (!breakNextPackage(*s, field(q, "name")))
            return replyDetail(r, "no such package", 404);
        Json::Value body;
        body["success"] = true;
        replyJson(r, body);
    });
}

} // namespace sim
