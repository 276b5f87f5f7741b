#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The material centre of the stand-in (REST host, token required):
//   GET  category/api/list/v2          [{"id","name","parent","types"}]
//   GET  brand/api/spaces              the brand account's spaces (403 for others)
//   GET  tag/api/list                  [{"id","name","pic"}]; a "pic" that starts
//                                      with "/" is sent as a full address of this host
//   GET  material/api/page?city&ctg&keywords&obrand&page&sort&style
//   GET  material/api/pageb?city&keywords&page&sort&space&style   (brand accounts)
//        {"count", "colls": [collected ids of the page], "results": [materials]}
//   GET  material/api/detail/<id>
//   POST material/api/coll/<id> "gid=<group>"; DELETE material/api/coll/<id>
//   GET  material/api/ctg/<c>/brand?format=json  {"brands": [{"official_brand"}]} (c 0: all)
//   GET  brand/api/custom/number/<n>
//   GET  material/api/group/mine        {"results": [groups], "mat_count"}
//   POST material/api/group/ "name=";  PATCH, DELETE material/api/group/<id>
//   GET  material/api/page/<group>?keywords&page&style  {"count", "results": [{"mat", "from_coll"}]}
//   POST  material/api/add/<group>     multipart, picture part "file_name"
//   PATCH material/api/<group>/<id>    multipart update, or a form "mat_name=" (rename)
//   DELETE material/api/<group>/<id>
//   POST  soft/api/scene/cfile         multipart, file part "cfile": {"status", "url"}
// Unknown query fields are ignored; a field that must be a number and is not
// is refused with 400. Kept in sim.area<MaterialState>(); take sim.lock().
namespace sim {

struct SimMaterial
{
    Json::Value json;  // as the server sends it: "id", "mat_name", "ctg", "style", ...
    int ownerId = 0;   // 0: a material of the centre; otherwise the account that uploaded it
    int brandId = 0;   // the brand whose own page lists it
    int city = 0;      // 0: every city
    int space = 0;     // space of the brand page
    int hot = 0;       // order of "hotest"
};

struct SimMaterialGroup
{
    int id = 0;
    int ownerId = 0;
    std::string name;
    std::vector<std::pair<int, bool>> items;  // material id, collected from the centre
    // The "cover" pictures when set (the group's own choice); otherwise the
    // first material's picture.
    std::vector<std::string> covers;
    bool locked = false;  // "state": the group may be neither renamed nor deleted
};

struct MaterialState
{
    // A "status" of the upload replies that stands for none at all.
    static constexpr int kNoStatus = INT_MIN;

    Json::Value categories = Json::Value(Json::arrayValue);
    std::map<int, Json::Value> brandSpaces;  // by brand id
    Json::Value tags = Json::Value(Json::arrayValue);
    std::map<int, SimMaterial> materials;    // by id
    int nextMaterialId = 6001;
    std::vector<SimMaterialGroup> groups;    // in creation order
    int nextGroupId = 301;
    int nextCollectionId = 1;
    std::map<int, Json::Value> customNumbers;
    int nextSceneFile = 1;
    size_t pageSize = 10;       // material/api/page and a group's contents
    size_t brandPageSize = 12;  // material/api/pageb

    // Switches. Uploads, updates and scene files answer with this "status"
    // (kNoStatus: none) and, for 400, this "err_code"; a material is stored
    // only when the status accepts it. Without a forced status the server
    // decides (200, or 400 with err_code 2 when the account may not upload).
    bool forceUploadStatus = false;
    int uploadStatus = 200;
    int uploadErrCode = 0;
    // "remain" of an accepted upload: the brand quota left unless chosen here
    // (kNoStatus: none sent).
    bool forceRemain = false;
    int remain = 0;
    // Every group rename is refused with 400.
    bool refuseRenames = false;

    // The group of that id (of that owner, unless ownerId is 0), or null.
    SimMaterialGroup *group(int id, int ownerId = 0);
    std::vector<const SimMaterialGroup *> groupsOf(int accountId) const;
};

// A material of the centre with every member the client reads.
Json::Value materialJson(int id, const std::string &name, int ctg, int style, int specType);
// Adds a material (its "id" decides) and returns its id.
int addMaterial(PlatformSim &sim, const SimMaterial &material);
// Adds a group of the account and returns its id.
int addMaterialGroup(PlatformSim &sim, int ownerId, const std::string &name);
// Six more groups of the demo designer (eight in all): one locked, one with
// six cover pictures, one with 11 materials of which one is collected.
void addMyMaterialsDemoGroups(PlatformSim &sim);

} // namespace sim
