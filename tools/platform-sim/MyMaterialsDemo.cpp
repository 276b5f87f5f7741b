// The demo designer's fuller set of material groups, for the user centre's
// "我的素材库" grid: eight groups in all, so the grid has a second page.
#include "platform-sim/MaterialState.h"

#include <mutex>

namespace sim {

void addMyMaterialsDemoGroups(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    MaterialState &state = sim.area<MaterialState>();
    const int designer = 1001;
    const auto add = [&](const std::string &name) -> SimMaterialGroup & {
        SimMaterialGroup g;
        g.id = state.nextGroupId++;
        g.ownerId = designer;
        g.name = name;
        state.groups.push_back(g);
        return state.groups.back();
    };
    add("系统分组").locked = true;
    SimMaterialGroup &covers = add("六张封面");
    for (int i = 0; i < 6; ++i)
        covers.covers.push_back("/static/png/70x70/cover-" + std::to_string(i + 1) + ".png");
    covers.items = {{5002, true}};
    // Ten uploads and one material collected from the centre: two pages.
    SimMaterialGroup &many = add("卧室材质");
    for (int i = 0; i < 10; ++i) {
        SimMaterial m;
        m.ownerId = designer;
        m.json = materialJson(state.nextMaterialId, "卧室材质" + std::to_string(i + 1), 6, 1 + i % 2, 2);
        state.materials[state.nextMaterialId] = m;
        many.items.push_back({state.nextMaterialId++, false});
    }
    many.items.push_back({5003, true});
    add("厨房");
    add("卫生间");
    add("阳台");
}

} // namespace sim
