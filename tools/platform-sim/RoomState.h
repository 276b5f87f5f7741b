#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

// The room API's side of the scenes (RuntimeState keeps the scenes
// themselves): the filter lists of the scene library, shares between
// accounts, published rooms, and the room pictures stored on the legacy host.
// Kept in sim.area<RoomState>(); take sim.lock() around every access.
namespace sim {

struct SimShare
{
    int id = 0;
    int sceneId = 0;
    int fromId = 0;  // account that shared the scene
    int toId = 0;    // account it was shared with
};

// One picture of "file/fileUpload".
struct SimRoomPicture
{
    int cloudFileId = 0;
    int userId = 0;
    std::string fileName;     // the part's filename as sent
    std::string contentType;  // the part's Content-Type
    std::string content;
    std::string url;
    std::string thumbnail;
};

// Scene lists whose form field `field` is `value` answer `delayMs` late.
struct SimLateList
{
    std::string field;
    std::string value;
    int delayMs = 0;
};

struct RoomState
{
    Json::Value attributes = Json::Value(Json::arrayValue);      // "attrbuteList" of room/sceneParams
    Json::Value brands = Json::Value(Json::arrayValue);          // "brandList"
    Json::Value industryBrands = Json::Value(Json::arrayValue);  // "result" of room/industryBrand
    std::vector<SimShare> shares;
    int nextShareId = 1;
    std::vector<SimRoomPicture> pictures;
    int nextCloudFileId = 5001;
    // Forms of room/roomSave (decoded fields) by the scene each one made.
    std::map<int, std::multimap<std::string, std::string>> savedRooms;
    int nextSceneId = 100;
    std::vector<SimLateList> lateLists;  // the first match holds the list back
};

} // namespace sim
