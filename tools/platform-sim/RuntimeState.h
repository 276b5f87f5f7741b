#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// What the signed-in client fetches in the background: the news channels,
// push messages and rolling messages of the REST host, the scenes of the room
// API with their current package and sale state, and the download reports it
// receives. Kept in sim.area<RuntimeState>(); take sim.lock() around every
// access.
namespace sim {

struct SimScene
{
    int id = 0;
    std::string name;
    std::string pic;          // picture addresses joined by ","; one that starts with "/"
                              // is sent with the stand-in's origin in front
    int classifyId = 0;
    double price = 0;
    std::string ue4Uri;       // the scene's package address
    std::string ue4Version;
    int ue4Type = 1;
    std::vector<int> styles;
    int status = 0;           // 0: on sale, 1: off sale, 2: under review
    int isDeleted = 0;        // 1: deleted
    // Library filters and the owner's lists.
    std::vector<int> spaces;  // values of attribute 187
    int region = 0;           // value of attribute 672
    int brandId = 0;          // "contextBrandId"
    int downloads = 0;        // the "rq_desc" order
    int createdId = 0;        // account that published it (0: the platform)
    int source = 1;           // 1 library, 2 made from a sibling-tool plan, 3 a standard plan
    int frandleRelId = 0;     // the plan a scene was made from
    std::string configUrl;    // the plan configuration file of the scene
    // What the library's cards and detail popup show.
    int tag = 0;                      // a material tag id ("tag/api/list"); 0 none
    std::string roomUrl;              // the scene's web page ("/" as in pic)
    std::string classifyName;         // its space
    std::vector<std::string> styleNames;  // "style" of "styles", beside the ids
    double ue4Length = 0;             // package size in bytes
    std::string picture;              // the large picture ("/" as in pic)
    // Only in the detail ("room/sceneDetail").
    std::string createdName;
    bool hasDownloadCount = true;
    int downloadCount = 0;            // may be negative, as servers send it
    std::vector<std::string> images;  // "imageContentList" ("/" as in pic)
};

struct SimNews
{
    int id = 0;
    std::string title;
    std::string summary;
    std::string url;
    std::string pic;
};

struct SimRollMessage
{
    std::string title;
    std::string url;
};

struct SimDownloadRecord
{
    std::string kind;  // "model" or "maps"
    std::string id;
    std::string flag;
    int accountId = 0;
};

struct RuntimeState
{
    std::map<int, SimScene> scenes;                  // by id
    std::map<int, std::string> hotNews;              // channel "order" -> address
    std::vector<SimNews> news;                       // newest first, as the server lists them
    std::map<int, SimRollMessage> rollMessages;      // by id
    std::vector<std::pair<int, int>> sceneDownloads; // (scene id, user id) of "room/sceneDownload"
    std::vector<SimDownloadRecord> downloadRecords;  // "soft/api/model/record", "soft/api/maps/record"
    int recordStatus = 201;                          // the "status" a stored download record is answered with
    // The user's own model categories by account id, as the category tree the
    // legacy API sends ("id", "name", "parentId", "subCategoryList").
    std::map<int, Json::Value> myModelCategories;
};

// The kick-out switch: from now on the kick-out check tells every REST session
// of the account that another computer has taken it over.
void kickOutAccount(PlatformSim &sim, int accountId);

// A scene record as the room API sends it; its pictures are full addresses
// (origin: the stand-in's own, PlatformSim::origin()).
Json::Value sceneJson(const SimScene &scene, const std::string &origin);

// Draws the two demo pictures of a scene into the static host's files and
// gives the scene's "pic" for them.
std::string putDemoScenePictures(PlatformSim &sim, int sceneId);

// A picture address of the stand-in: one that starts with "/" gets the origin.
std::string qualifiedAddress(const std::string &address, const std::string &origin);

} // namespace sim
