#pragma once

#include "platform-sim/PlatformSim.h"

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

// The users' collections on the stand-in's REST host: albums with their tags
// and entries, the models the albums hold (uploaded by the users or in the
// library), the hot tags, and the switch that decides how the model upload
// answers. Kept in sim.area<CollectionState>(); take sim.lock() around every
// access.
namespace sim {

struct SimAlbum
{
    int id = 0;
    int userId = 0;
    std::string title;
    std::string brief;
    std::vector<std::string> tags;  // in the order last set
    bool top = false;               // listed among the recommended albums
    // Cover pictures: paths after mediaUrl, joined by ","; empty for none.
    std::string cover;
    std::string mediaUrl;           // on the static host ("/static/..."), made absolute when sent
    int picNum = 0;
    std::string qrcodePic;          // the album's QR picture, a path after mediaUrl; empty for none
};

// One model in one album ("album/api/pic").
struct SimAlbumEntry
{
    int id = 0;
    int albumId = 0;
    int objectId = 0;  // the model
};

struct SimModel
{
    int id = 0;
    int userId = 0;  // the owner; 0 for a library model nobody uploaded
    std::string name;
    std::string md5;
    std::string mediaUrl;
    std::string thumb200;
    std::string thumb800;
    int category = 0;
    std::string content;
    std::string skpModel;
    std::string cloudModel;
    std::string maxModel;
    std::string ue4Model;
    double price = 0.0;
    int type = 0;
    int isFree = 1;
    int isPublic = 0;
    bool maySkp = true;  // what "model/api/dcheck/" answers
    bool mayMax = true;
};

struct CollectionState
{
    std::map<int, SimAlbum> albums;
    int nextAlbumId = 1;
    std::map<int, SimAlbumEntry> entries;
    int nextEntryId = 1;
    std::map<int, SimModel> models;
    int nextModelId = 9001;
    std::map<std::string, int> tagIds;  // every tag name ever set, with its id
    int nextTagId = 1;
    std::vector<std::pair<int, std::string>> hotTags;
    // Names of album creators who have no account on this stand-in (they
    // never sign in here), by user id; an account's own name comes first.
    std::map<int, std::string> creatorNames;
    // The "status" of the model upload's answer (and its HTTP status): 200 and
    // 201 store the model, 403 refuses it as known, anything else fails.
    int uploadStatus = 201;

    SimAlbum *ownedAlbum(int id, int userId);
    int tagId(const std::string &name);  // gives a new name its id
    SimModel &addModel(SimModel model);  // gives it an id when it has none
    int addEntry(int albumId, int objectId);
    bool inAnyAlbum(int modelId) const;
};

// The album square's demo: public albums of several creators (one named by
// a mobile number, one with a long name), more than one search page for one
// keyword and one tag, more hot tags and the albums' QR pictures. Part of
// loadCollectionDemoData.
void loadAlbumSquareDemoData(PlatformSim &sim);

// The items the older download tiles show (a UE4 mesh package, a charged
// SketchUp file, a UE4 package with a malformed description), their files
// served here. Part of loadCollectionDemoData.
void loadDownloadItemsDemoData(PlatformSim &sim);

// The model object of the REST host ("media_url" and the paths after it; a
// "media_url" on this server's static files with the server's origin).
Json::Value collectionModelJson(const SimModel &model, const std::string &origin);

} // namespace sim
