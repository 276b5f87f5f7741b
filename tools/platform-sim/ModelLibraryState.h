#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// The model library of the legacy API host (no token header; the user's own
// lists carry the account's session token in the form), and the REST host's
// category list. Kept in sim.area<ModelLibraryState>(); take sim.lock()
// around every access.
//
//   GET  <legacy>model/getModelByName?name&pageSize&currentPage
//   GET  <legacy>model/getModelByCategoryId?categoryId&pageSize&currentPage
//   GET  <legacy>model/getModelByAttributeId?attributeId&pageSize&currentPage
//   GET  <legacy>model/getModelByAttributeValue?categoryId&ppath&pageSize&currentPage
//   GET  <legacy>model/getModelByQuery?name&userId&categoryId&categorytype&attributes
//                                     &sortKey&isFree&cloudType&type&pageSize&currentPage
//   POST <legacy>model/getMyModel     userId, from=2, token, pageSize, currentPage[, classifyId]
//   GET  <legacy>category/getAllCategory?id      the tree below id (0: all of it)
//   GET  <legacy>category/getAllAttrbute?id      the attributes of a category
//   GET  <legacy>user/getUserById?id, user/jsonSubUsers?userId
//   GET  <legacy>model/modelDownload?modelId&userId&token&from&time
//   GET  /rest//model/api/categoryList           (token) [{"id","name","parent"}]
// Model pages: {"success": true, "code": 0, "totalItem": n, "data": [...]};
// refusals: {"success": false, "code": c, "errMsg": text}.
namespace sim {

struct SimLibraryModel
{
    int id = 0;
    std::string name;
    int categoryId = 0;
    std::string thumb;        // a path on this server ("/static/...") or a full address
    std::string skpModel;     // likewise; "/static" alone is the bare static host
    std::string maxModel;
    std::string ue4Model;
    double price = 0;
    int isFree = 1;
    int cloudType = 0;
    int type = 0;
    int ownerId = 0;          // account that uploaded it (its "my models")
    int classifyId = 0;       // the owner's own category
    std::set<int> attributeValues;     // attribute value ids
    std::map<int, std::string> goods;  // goods id -> address
};

struct ModelLibraryState
{
    // Shared with the client: its [model] download_tag setting has the same default.
    std::string downloadTag = "VoqMdl@2016";
    std::map<int, SimLibraryModel> models;  // by id
    // The category tree as the legacy API sends it ("id", "name", "parentId",
    // "subCategoryList").
    Json::Value categoryTree = Json::Value(Json::arrayValue);
    // The attributes of each category ("id", "name", "list" of values).
    std::map<int, Json::Value> attributes;
    // value id -> attribute id, for the attribute queries.
    std::map<int, int> valueAttribute;
    // The REST host's category list ("id", "name", "parent").
    Json::Value restCategories = Json::Value(Json::arrayValue);
    // Points a download of each model costs (answered as "amount").
    std::map<int, int> amounts;
    // Download checks the server refuses: model id -> (errMsg, the account's
    // points answered as "amount").
    std::map<int, std::pair<std::string, int>> refusedChecks;
    // Download checks that passed: (model id, user id).
    std::vector<std::pair<int, int>> downloads;
};

// The token of a download check: md5 (lower-case hex) of
// "mid:<model>-uid:<user>-uname:<name>-f:<tag>".
std::string modelDownloadToken(int modelId, int userId, const std::string &name, const std::string &tag);

} // namespace sim
