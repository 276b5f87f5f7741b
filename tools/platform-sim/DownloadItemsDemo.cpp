#include "platform-sim/CollectionState.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/UpdateRoutes.h"

#include <string>
#include <vector>

// The items of the older download tiles, read as the client reads any model
// ("model/api/list/<ids>"): 8101 with a UE4 mesh package of type 2 (a zip of
// desc.txt and the assets it names, as the UE4 upload tool packs them), 8102
// whose package description has a "material" that is a text instead of an
// object, and 8103, a SketchUp file that costs 20 points beside a 3ds Max
// file no account may download.
namespace sim {

namespace {

const char kMedia[] = "/files/demo/";

// One package folder "<id>/" with desc.txt and a small file per asset name.
std::string ue4Package(int id, const std::string &desc, const std::vector<std::string> &assets)
{
    const std::string folder = std::to_string(id) + "/";
    std::vector<ZipEntry> entries{{folder, "", 0755, false}, {folder + "desc.txt", desc, 0644, false}};
    for (const std::string &asset : assets)
        entries.push_back({folder + asset + ".uasset", "uasset " + asset + " of " + std::to_string(id), 0644, false});
    return makeZip(entries);
}

SimModel demoItem(int id, const char *name)
{
    SimModel item;
    item.id = id;
    item.name = name;
    item.md5 = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0" + std::to_string(id);
    item.mediaUrl = std::string(kStatic) + kMedia;
    item.thumb200 = "items/" + std::to_string(id) + ".png";
    item.thumb800 = item.thumb200;
    item.isFree = 0;
    item.isPublic = 1;
    return item;
}

} // namespace

void loadDownloadItemsDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    const std::string media = std::string(kStatic) + kMedia;

    SimModel mesh = demoItem(8101, u8"UE4 餐椅");
    mesh.ue4Model = "items/8101.zip";
    mesh.type = 2;
    putStaticFile(sim, media + mesh.ue4Model,
                  ue4Package(8101,
                             R"([{"type":2,"class_flag":0,)"
                             R"("mesh":{"file":"/Game/Chair/ChairMesh.ChairMesh","icon":"/Game/Chair/ChairIcon.ChairIcon"},)"
                             R"("material":{"mat_data":[{"mat_icon":"/Game/Chair/M_Oak_Icon.M_Oak_Icon",)"
                             R"("path_list":[{"mat_path":"/Game/Chair/M_Oak.M_Oak"}]}]},"descript":"",)"
                             R"("mat":[{"file":"/Materials/M_Oak"}],"tex":[{"file":"/Textures/T_Oak_D"}]}])",
                             {"ChairMesh", "ChairIcon", "M_Oak_Icon", "M_Oak", "T_Oak_D"}));
    state.addModel(mesh);

    SimModel hostile = demoItem(8102, u8"UE4 坏描述");
    hostile.ue4Model = "items/8102.zip";
    hostile.type = 2;
    putStaticFile(sim, media + hostile.ue4Model,
                  ue4Package(8102,
                             R"([{"type":2,"class_flag":0,"mesh":{"file":"/Game/Bad/BadMesh.BadMesh","icon":""},)"
                             R"("material":"wood"}])",
                             {"BadMesh"}));
    state.addModel(hostile);

    SimModel charged = demoItem(8103, u8"收费书柜");
    charged.skpModel = "items/8103.skp";
    charged.isFree = 1;
    charged.price = 20;
    charged.maxModel = "items/8103.zip";
    charged.mayMax = false;
    putGeneratedFile(sim, media + charged.skpModel, 8 * 1024);
    putGeneratedFile(sim, media + charged.maxModel, 4 * 1024);
    state.addModel(charged);

    const uint32_t colours[] = {0x14ACD5, 0xBF5959, 0x6BBF59};
    for (int i = 0; i < 3; ++i)
        putLazyFile(sim, media + "items/" + std::to_string(8101 + i) + ".png", [=] { return makePng(400, 400, colours[i]); });
}

} // namespace sim
