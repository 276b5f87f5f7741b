#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <string>
#include <vector>

// The scene library's filters as its page shows them: fourteen spaces of two
// characters (one line holds thirteen), styles, six cities, two industries and
// a brand list whose line overflows: ten brands with rooms (one with a
// lower-case initial), one without; every brand has its logo. The library's
// scenes get spaces, cities and brands so that every choice finds scenes.
namespace sim {

namespace {

const int kDemoSpaceAttribute = 187;
const int kDemoStyleAttribute = 189;
const int kDemoRegionAttribute = 672;
const int kEstateIndustry = 31;
const int kHomeIndustry = 32;

struct DemoBrand
{
    int id;
    const char *name;
    const char *acronymy;
    int industry;
    bool hasRooms;
    uint32_t colour;
};

const DemoBrand kBrands[] = {
    {7, "品牌演示", "P", kEstateIndustry, true, 0x14acd5},
    {8, "木作工坊", "M", kHomeIndustry, true, 0x8a5a32},
    {60, "百安居", "B", kHomeIndustry, true, 0x2e8b57},
    {61, "北欧之家", "B", kHomeIndustry, true, 0x4a6fa5},
    {62, "贝壳家居", "b", kEstateIndustry, true, 0xc0504d},
    {63, "欧派橱柜", "O", kHomeIndustry, true, 0x9c4f5d},
    {64, "索菲亚", "S", kHomeIndustry, true, 0xe39b2d},
    {65, "尚品宅配", "S", kEstateIndustry, true, 0x505a60},
    {66, "全友家私", "Q", kHomeIndustry, true, 0x6f8f62},
    {67, "顾家家居", "G", kEstateIndustry, true, 0x7a3e8e},
    {68, "林氏木业", "L", kHomeIndustry, false, 0xb7875a},
};

Json::Value filterAttribute(int id, const char *name, const std::vector<std::pair<int, const char *>> &values)
{
    Json::Value entry;
    entry["id"] = id;
    entry["name"] = name;
    entry["itemList"] = Json::Value(Json::arrayValue);
    for (const auto &v : values)
        entry["itemList"].append(idName(v.first, v.second));
    return entry;
}

// An 80 x 40 logo: the brand's colour with a white bar and a dot, different
// for every brand.
std::string logoPicture(uint32_t colour, int seed)
{
    return makePicturePng(80, 40, [=](int x, int y) -> uint32_t {
        const int cx = 16 + seed % 5 * 3;
        if ((x - cx) * (x - cx) + (y - 20) * (y - 20) <= 64)
            return 0xffffffu;
        if (x >= 30 && x < 72 && y >= 16 + seed % 3 && y < 24 + seed % 3)
            return 0xffffffu;
        return colour;
    });
}

} // namespace

void loadSceneFilterDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    RoomState &rooms = sim.area<RoomState>();
    rooms.attributes = Json::Value(Json::arrayValue);
    rooms.attributes.append(filterAttribute(kDemoSpaceAttribute, "空间",
                                      {{1, "客厅"}, {2, "卧室"}, {3, "餐厅"}, {4, "书房"}, {5, "茶室"},
                                       {6, "厨房"}, {7, "玄关"}, {8, "阳台"}, {9, "儿童"}, {10, "衣帽"},
                                       {11, "卫浴"}, {12, "办公"}, {13, "展厅"}, {14, "露台"}}));
    rooms.attributes.append(filterAttribute(kDemoStyleAttribute, "风格", {{3, "现代"}, {5, "北欧"}, {7, "新中式"}, {12, "简约"}}));
    rooms.attributes.append(filterAttribute(kDemoRegionAttribute, "地区",
                                      {{1, "北京"}, {2, "上海"}, {3, "深圳"}, {4, "广州"}, {5, "杭州"}, {6, "成都"}}));
    rooms.brands = Json::Value(Json::arrayValue);
    std::vector<int> withRooms;
    for (const DemoBrand &b : kBrands) {
        const std::string logo = std::string(kStatic) + "/files/brands/" + std::to_string(b.id) + ".png";
        putLazyFile(sim, logo, [=] { return logoPicture(b.colour, b.id); });
        Json::Value brand = idName(b.id, b.name);
        brand["logo"] = logo;
        brand["hasRooms"] = b.hasRooms;
        brand["industryid"] = b.industry;
        brand["acronymy"] = b.acronymy;
        rooms.brands.append(brand);
        if (b.hasRooms)
            withRooms.push_back(b.id);
    }
    rooms.industryBrands = Json::Value(Json::arrayValue);
    rooms.industryBrands.append(idName(kEstateIndustry, "地产"));
    rooms.industryBrands.append(idName(kHomeIndustry, "家居"));

    // The library's further scenes (41 on): every space, every city but
    // Beijing (which scenes 1 and 3 have), every brand with rooms.
    RuntimeState &state = sim.area<RuntimeState>();
    int i = 0;
    for (auto &entry : state.scenes) {
        SimScene &scene = entry.second;
        if (scene.id < 41 || scene.status != 0 || scene.isDeleted)
            continue;
        scene.spaces = {2 + i % 13};
        if (i % 4 == 0)
            scene.spaces.push_back(3);
        scene.region = 2 + i % 5;
        scene.brandId = withRooms[size_t(i) % withRooms.size()];
        ++i;
    }
}

} // namespace sim
