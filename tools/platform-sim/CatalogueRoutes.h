#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The SketchUp catalogue of the stand-in (REST host, token required):
//   GET /rest/roomtype/api/list, color/api/list, style/api/list  [{"id","name"}]
//   GET /rest/skin/api/list                                      [{"id","name","parent"}]
//   GET /rest/model/api/ctg/rel                                  {"<top category name>": "12,13", ...}
//   GET /rest/model/api/list?format=json&mid=N                   models with an id above N
//   GET /rest/maps/api/list?format=json&mid=N                    textures with an id above N
//   GET /rest/model/api/list/update?format=json&mid=N&last_time=T  models changed after T, id above N
//   GET /rest/maps/api/list/update?...                           the same for textures
// Pages are in ascending id order and hold at most pageSize elements.
namespace sim {

struct CatalogueItem
{
    Json::Value json;      // as the server sends it
    std::string updated;   // "yyyy-MM-dd hh:mm:ss": when it last changed
};

struct CatalogueState
{
    std::map<int, CatalogueItem> models;    // by id
    std::map<int, CatalogueItem> textures;  // by id
    Json::Value spaces = Json::Value(Json::arrayValue);
    Json::Value colors = Json::Value(Json::arrayValue);
    Json::Value styles = Json::Value(Json::arrayValue);
    Json::Value skins = Json::Value(Json::arrayValue);
    Json::Value categoryRelations = Json::Value(Json::objectValue);
    size_t pageSize = 2000;
    // A list or update page asked for after one of these ids answers HTTP 500.
    std::set<int> failingMids;
    // Told of every page request (its path and "mid") before it is answered,
    // on the server's thread; tests act between two pages with it.
    std::function<void(const std::string &path, int mid)> onPage;
};

// A catalogue model with every member the client reads; thumb and file are
// paths on the static-file host ("/upload/...").
Json::Value catalogueModel(int id, const std::string &name, const std::string &thumb, const std::string &skp);
Json::Value catalogueTexture(int id, const std::string &name, const std::string &thumb);

void addCatalogueModel(PlatformSim &sim, const Json::Value &model, const std::string &updated = "2016-01-01 00:00:00");
void addCatalogueTexture(PlatformSim &sim, const Json::Value &texture,
                         const std::string &updated = "2016-01-01 00:00:00");

} // namespace sim
