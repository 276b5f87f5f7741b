#include "platform-sim/FileRoutes.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"

#include <string>

// The project page's demo: enough sibling-tool projects of the demo designer
// for two pages of eight (one without covers, one whose package address is
// not a package, one large package that arrives slowly), their packages on
// the static host, and more scenes shared with the designer (one listed
// without its share id). Loaded by the stand-in program after the common
// demo data; tests load it when they need it.
namespace sim {

void loadProjectPageDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    FrandleState &tool = sim.area<FrandleState>();
    const struct
    {
        int id;
        const char *name;
        const char *address;
        bool covers;
    } projects[] = {
        {504, "大平层", "/static/frandle/504.pak", true},  {505, "小户型", "/static/frandle/505.pak", false},
        {506, "办公室", "/static/frandle/506.zip", true},  {507, "咖啡馆", "/static/frandle/507.pak", true},
        {508, "茶室", "/static/frandle/508.pak", true},    {509, "儿童房", "/static/frandle/509.pak", true},
        {510, "酒店套房", "/static/frandle/510.pak", true}, {511, "阳光房", "/static/frandle/511.pak", true},
    };
    for (const auto &p : projects) {
        SimToolProject project;
        project.id = p.id;
        project.userId = 1001;
        project.proName = p.name;
        project.downloadAddress = p.address;
        project.downloadFileSize = 4096;
        SimPlan plan;
        plan.id = p.id * 10 + 1;
        plan.planName = std::string(p.name) + "方案";
        plan.materials = "12";
        // Borrowed covers of the first projects' plans.
        if (p.covers)
            plan.coverPhotoAddr = "/static/plans/" + std::to_string(601 + p.id % 3) + ".jpg";
        project.plans.push_back(plan);
        tool.projects.push_back(project);
    }
    // The packages of the first projects and of these (the tool's server
    // names them; nothing serves "/static/frandle/" otherwise).
    for (int id : {501, 502, 505, 507, 508, 509, 510, 511})
        putGeneratedFile(sim, "/static/frandle/" + std::to_string(id) + ".pak", 4096);
    // 504 comes slowly, 64 bytes every 30 ms, so its progress shows.
    Fault slow;
    slow.kind = Fault::Kind::Trickle;
    slow.delayMs = 30;
    slow.body = std::string(64 * 600, 'p');
    slow.contentType = "application/octet-stream";
    slow.times = -1;
    sim.addFault("/static/frandle/504.pak", slow);

    // Scenes the brand account shared with the designer, with packages. Their
    // ids follow the library's (41 to 58), which keep their own names and
    // package addresses: the download road fetches 41 and 42 by theirs.
    RuntimeState &runtime = sim.area<RuntimeState>();
    RoomState &rooms = sim.area<RoomState>();
    const struct
    {
        int id;
        const char *name;
        bool withShareId;
    } shared[] = {{61, "品牌样板·客厅", true}, {62, "品牌样板·卧室", true}, {63, "品牌样板·书房", false}};
    for (const auto &s : shared) {
        SimScene scene;
        scene.id = s.id;
        scene.name = s.name;
        scene.pic = putDemoScenePictures(sim, s.id);
        scene.ue4Uri = "/static/scenes/scene_" + std::to_string(s.id) + "_v1.voqvr";
        scene.ue4Version = "4.18";
        scene.createdId = 1002;
        scene.styles = {3};
        scene.spaces = {1};
        runtime.scenes[scene.id] = scene;
        // Share id 0: the list names no share for the scene.
        rooms.shares.push_back({s.withShareId ? rooms.nextShareId++ : 0, s.id, 1002, 1001});
    }
    loadScenePackageDemoData(sim);
    qualifySceneAddresses(sim);
    qualifyPlanAddresses(sim);
}

} // namespace sim
