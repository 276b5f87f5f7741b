// The plan configurations of the demo scenes and the files they name: a scene
// made from a sibling-tool plan ("source" 2) points at the plan's own file, a
// standard scene ("source" 3) at {"NB": Base64 of its standard plan, "FR":
// Base64 of a sibling-tool plan or ""}. Plan texts are GBK, as the client
// reads them. The material and mesh files are stored files of the file routes.
#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace sim {

namespace {

const std::string kPlans = std::string(kStatic) + "/plans/";
const std::string kMaterials = std::string(kStatic) + "/materials/";
const std::string kMeshes = std::string(kStatic) + "/meshes/";
// The light of every demo plan that has an IES texture (a sibling-tool material).
const int kLightTexture = 77;

// UTF-8 text in GBK; characters GBK lacks are left out.
std::string toGbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK//IGNORE", "UTF-8");
    if (cd == iconv_t(-1))
        return utf8;
    std::string in = utf8;
    std::string out(utf8.size() * 2 + 16, '\0');
    char *src = in.empty() ? nullptr : &in[0];
    char *dst = &out[0];
    size_t left = in.size();
    size_t room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

std::string base64(const std::string &bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

std::string compact(const Json::Value &value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// A sibling-tool plan: the plan's materials (ids other than 0 the server
// knows) and two lights, one without an IES texture.
Json::Value toolPlan(const FrandleState &state, const std::string &materials)
{
    Json::Value plan(Json::objectValue);
    plan["materialList"] = Json::Value(Json::arrayValue);
    size_t from = 0;
    while (from <= materials.size()) {
        const size_t comma = materials.find(',', from);
        const std::string part = materials.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? materials.size() + 1 : comma + 1;
        int id = 0;
        try {
            id = part.empty() ? 0 : std::stoi(part);
        } catch (...) {
            id = 0;
        }
        auto found = state.materials.find(id);
        if (id <= 0 || found == state.materials.end())
            continue;
        Json::Value m;
        m["id"] = id;
        m["name"] = found->second.materialName;
        plan["materialList"].append(m);
    }
    Json::Value lights(Json::arrayValue);
    Json::Value spot;
    spot["iesTexture"] = 0;
    spot["name"] = "筒灯";
    lights.append(spot);
    Json::Value ies;
    ies["iesTexture"] = kLightTexture;
    ies["name"] = "射灯";
    lights.append(ies);
    plan["lightList"] = lights;
    return plan;
}

struct PlanFile
{
    int id;
    const char *path;  // below the static host
};

// The standard plan of a demo scene, with full addresses of this server.
Json::Value standardPlan(const std::string &origin, const std::vector<PlanFile> &materials,
                         const std::vector<PlanFile> &meshes)
{
    Json::Value plan(Json::objectValue);
    plan["materialList"] = Json::Value(Json::arrayValue);
    plan["actorList"] = Json::Value(Json::arrayValue);
    for (const PlanFile &m : materials) {
        Json::Value e;
        e["id"] = m.id;
        e["downloadUrl"] = origin + kStatic + m.path;
        e["name"] = "材质" + std::to_string(m.id);
        plan["materialList"].append(e);
    }
    for (const PlanFile &m : meshes) {
        Json::Value e;
        e["id"] = m.id;
        e["downloadUrl"] = origin + kStatic + m.path;
        plan["actorList"].append(e);
    }
    return plan;
}

// The stored file's path of an address below the static host (query left out).
std::string storedPath(const char *path)
{
    const std::string p = std::string(kStatic) + path;
    return p.substr(0, p.find('?'));
}

} // namespace

void loadPlanConfigDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    PlatformSim *s = &sim;
    FrandleState &tool = sim.area<FrandleState>();
    tool.materials[kLightTexture] = {kLightTexture, "射灯光域", "/static/materials/77.ies", 3, "1.2"};
    for (const auto &m : tool.materials)
        putGeneratedFile(sim, m.second.materialAddress, 2048 + uint64_t(m.first));
    // The plans' own configurations, as the tool's server keeps them.
    for (const SimToolProject &project : tool.projects) {
        for (const SimPlan &plan : project.plans) {
            const std::string materials = plan.materials;
            if (plan.planConfigAddr.empty())
                continue;
            putLazyFile(sim, plan.planConfigAddr, [s, materials] {
                std::lock_guard<std::recursive_mutex> g(s->lock());
                return toGbk(compact(toolPlan(s->area<FrandleState>(), materials)));
            });
        }
    }
    // The standard scenes: 21 with a sibling-tool plan beside its standard
    // plan, 22 with its standard plan only.
    const std::vector<PlanFile> materials21 = {{201, "/materials/nb/wood_floor.png"}, {202, "/materials/nb/tile.jpg?v=3"}};
    const std::vector<PlanFile> meshes21 = {{301, "/meshes/sofa.fbx"}, {302, "/meshes/lamp.FBX"}};
    const std::vector<PlanFile> materials22 = {{201, "/materials/nb/wood_floor.png"}, {203, "/materials/nb/marble"}};
    const std::vector<PlanFile> meshes22 = {{303, "/meshes/table.fbx"}};
    for (const auto *list : {&materials21, &meshes21, &materials22, &meshes22}) {
        for (const PlanFile &f : *list)
            putGeneratedFile(sim, storedPath(f.path), 3000 + uint64_t(f.id));
    }
    RuntimeState &runtime = sim.area<RuntimeState>();
    for (auto &entry : runtime.scenes) {
        SimScene &scene = entry.second;
        if (scene.source != 3 || (scene.id != 21 && scene.id != 22))
            continue;
        const std::string served = kPlans + "std_" + std::to_string(scene.id) + ".json";
        // 21 names its configuration with a version query, as the platform
        // does after an update: the file is the same.
        scene.configUrl = served + (scene.id == 21 ? "?v=2" : "");
        const bool withTool = scene.id == 21;
        const std::vector<PlanFile> mats = withTool ? materials21 : materials22;
        const std::vector<PlanFile> meshes = withTool ? meshes21 : meshes22;
        putLazyFile(sim, served, [s, withTool, mats, meshes] {
            std::lock_guard<std::recursive_mutex> g(s->lock());
            Json::Value config(Json::objectValue);
            config["NB"] = base64(toGbk(compact(standardPlan(s->origin(), mats, meshes))));
            config["FR"] = withTool ? base64(toGbk(compact(toolPlan(s->area<FrandleState>(), "12,0,,15")))) : "";
            return compact(config);
        });
    }
}

void qualifyPlanAddresses(PlatformSim &sim)
{
    if (sim.port() <= 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const std::string root = std::string(kStatic) + "/";
    auto qualify = [&sim, &root](std::string &address) {
        if (address.compare(0, root.size(), root) == 0)
            address = sim.origin() + address;
    };
    for (auto &entry : sim.area<RuntimeState>().scenes)
        qualify(entry.second.configUrl);
    for (auto &entry : sim.area<FrandleState>().materials)
        qualify(entry.second.materialAddress);
    // The tool's server names its files by full addresses.
    for (SimToolProject &project : sim.area<FrandleState>().projects) {
        qualify(project.downloadAddress);
        for (SimPlan &plan : project.plans) {
            qualify(plan.coverPhotoAddr);
            qualify(plan.planConfigAddr);
        }
    }
}

} // namespace sim
