#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SimRoles.h"

#include <string>
#include <vector>

// The scene library as the grid and the detail popup show it: the keys of
// the cards and the details for every scene on sale, and more scenes so the
// library has three pages of ten.
namespace sim {

namespace {

const char *const kStyleNames[] = {"", "", "", "现代", "", "北欧", "", "新中式", "", "", "", "", "简约"};
const char *const kSpaces[] = {"客厅", "卧室", "餐厅", "书房", "茶室", "办公室", "展厅", "厨房"};
const char *const kAuthors[] = {"Nimbrel官方", "设计师小王", "木语设计", "城市空间工作室"};

std::string SceneFile(int sceneId, int variant)
{
    return std::string(kStatic) + "/files/scenes/" + std::to_string(sceneId) + "_" + std::to_string(variant) + ".png";
}

// The keys of a card and of its detail that every scene on sale has.
void Decorate(SimScene &scene)
{
    scene.roomUrl = std::string(kWeb) + "room/" + std::to_string(scene.id) + ".html";
    scene.classifyName = kSpaces[size_t(scene.id) % (sizeof kSpaces / sizeof *kSpaces)];
    scene.styleNames.clear();
    for (int style : scene.styles) {
        const bool named = style >= 0 && size_t(style) < sizeof kStyleNames / sizeof *kStyleNames;
        scene.styleNames.push_back(named && *kStyleNames[style] ? kStyleNames[style] : "其他");
    }
    scene.ue4Length = 18.0e6 + scene.id * 1234567.0;
    scene.tag = scene.id % 3 == 0 ? 2 : (scene.id % 3 == 1 ? 1 : 0);
    scene.createdName = kAuthors[size_t(scene.id) % (sizeof kAuthors / sizeof *kAuthors)];
    scene.downloadCount = scene.downloads;
    scene.images.clear();
    const std::string cover = scene.pic.substr(0, scene.pic.find(','));
    if (!cover.empty()) {
        // The detail lists the scene's own pictures: the cover, then the other.
        scene.images = {cover, SceneFile(scene.id, 2)};
        scene.picture = SceneFile(scene.id, 2);
    }
}

} // namespace

void loadSceneLibraryDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RuntimeState &state = sim.area<RuntimeState>();
    const struct
    {
        int id;
        const char *name;
        double price;
        int ue4Type;
        std::vector<int> styles;
    } more[] = {
        {41, "轻奢主卧套间", 0, 1, {3}},          {42, "海边度假别墅客厅", 0, 1, {5}},
        {43, "禅意茶室", -1, 2, {7}},             {44, "法式复古餐厅", 120, 1, {12}},
        {45, "极简风格开放式厨房与餐厅一体化设计方案", 0, 1, {12, 3}},
        {46, "儿童房", 30, 1, {5}},               {47, "工作室", 0, 1, {3}},
        {48, "大平层客餐厅", 80, 2, {3, 12}},     {49, "阁楼书房", 0, 1, {}},
        {50, "日式卧室", 0, 1, {5}},              {51, "美式客厅", 200, 1, {3}},
        {52, "咖啡厅", 0, 2, {12}},               {53, "样板间·玄关", 0, 1, {7}},
        {54, "酒店套房", 60, 1, {3}},             {55, "办公前台", 0, 2, {12}},
        {56, "花园露台", 0, 1, {5}},              {57, "会所大堂", 300, 2, {7}},
        {58, "loft公寓", 0, 1, {3, 5}},
    };
    for (const auto &m : more) {
        SimScene scene;
        scene.id = m.id;
        scene.name = m.name;
        scene.pic = putDemoScenePictures(sim, m.id);
        scene.classifyId = 3 + m.id % 4;
        scene.price = m.price;
        scene.ue4Uri = "/static/scenes/scene_" + std::to_string(m.id) + "_v1.voqvr";
        scene.ue4Version = "4.18";
        scene.ue4Type = m.ue4Type;
        scene.styles = m.styles;
        scene.downloads = (m.id * 37) % 150;
        state.scenes[scene.id] = scene;
    }
    for (auto &entry : state.scenes) {
        if (entry.second.status == 0 && !entry.second.isDeleted)
            Decorate(entry.second);
    }
    // The odd ones.
    SimScene &three = state.scenes[41];
    three.pic += "," + SceneFile(47, 1);                       // three pictures: the card shows the first
    state.scenes[42].pic.clear();                              // no picture at all
    state.scenes[42].images.clear();
    state.scenes[42].picture.clear();
    state.scenes[45].downloadCount = -3;                        // shown as 0
    state.scenes[46].createdName = "  ";                        // no author line
    state.scenes[47].images = {SceneFile(47, 1), SceneFile(47, 1), SceneFile(47, 2)};  // the cover twice
    state.scenes[48].images = {SceneFile(48, 1), SceneFile(48, 2), SceneFile(41, 1), SceneFile(44, 1),
                               SceneFile(51, 2)};               // five pictures
    state.scenes[49].images = {SceneFile(49, 1)};               // the cover alone: no strip
    state.scenes[50].hasDownloadCount = false;                  // no count line
    state.scenes[50].roomUrl.clear();                           // no web page
    state.scenes[52].tag = 9;                                   // a tag without an icon
    // Package addresses with escapes: a blank and a Chinese name.
    state.scenes[41].ue4Uri = "/static/scenes/My%20Scene%2041.voqvr";
    state.scenes[42].ue4Uri = "/static/scenes/%E6%B5%B7%E8%BE%B9%E5%AE%A2%E5%8E%85_42.voqvr";
}

} // namespace sim
