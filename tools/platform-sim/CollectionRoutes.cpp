/*
 * Answers the REST calls for albums, their tags and entries, and users' models from one in-memory
 * CollectionState. installCollectionRoutes ties each method and path to a handler; a handler that
 * spells out its own steps checks the token, then the fields, and takes sim.lock() before it
 * touches the state or builds JSON from it. servePage and deleteOwnedEntry hold the steps shared
 * by paged lists and deletions. The CollectionState methods hand out ids and test ownership but
 * take no lock, so their callers must hold it. Entries join albums and models by id alone, so
 * deleting either side also removes its entries.
 */
#include "platform-sim/CollectionState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <algorithm>
#include <set>
#include <sstream>

// Albums, album tags, album entries and the user's models on the REST host.
// The paths are served exactly as the client writes them after its base
// address (which ends in "/"): a path of its own that starts with "/" gives
// two slashes ("/rest//album/api"), one without gives one ("/rest/album/api/pic").
namespace sim {

// Null stands both for an unknown id and for another user's album, so callers give the same "Not
// found." for both. The pointer leads into the map: it holds until that album is erased or the
// state is replaced.
SimAlbum *CollectionState::ownedAlbum(int id, int userId)
{
    auto it = albums.find(id);
    return it != albums.end() && it->second.userId == userId ? &it->second : nullptr;
}

// A lookup that also registers: an unknown name takes the next id and keeps it. Ids start at 1,
// which leaves 0 free to mean "any tag" in requests. On a fresh state "现代" gets 1, "客厅" gets 2,
// and asking for "现代" again gives 1.
int CollectionState::tagId(const std::string &name)
{
    auto it = tagIds.find(name);
    if (it != tagIds.end())
        return it->second;
    tagIds[name] = nextTagId;
    return nextTagId++;
}

// Stores a copy and returns the stored one, whose id is set even when the argument's was 0. A
// model that brings an id already in use replaces the one stored there.
SimModel &CollectionState::addModel(SimModel model)
{
    if (model.id == 0)
        model.id = nextModelId++;
    // Keeps the counter above ids chosen by the caller, so a later automatic id cannot overwrite
    // such a model. With the counter at 9001, adding 8001 leaves it at 9001, while adding 9500
    // would move it to 9501.
    nextModelId = std::max(nextModelId, model.id + 1);
    return models[model.id] = model;
}

// Checks neither that the album and model exist nor that the pair is new; that is left to the
// caller.
int CollectionState::addEntry(int albumId, int objectId)
{
    SimAlbumEntry entry;
    entry.id = nextEntryId++;
    entry.albumId = albumId;
    entry.objectId = objectId;
    entries[entry.id] = entry;
    return entry.id;
}

// Scans the entries of all users' albums, so a model that somebody else has collected also counts
// as being in an album.
bool CollectionState::inAnyAlbum(int modelId) const
{
    for (const auto &kv : entries) {
        if (kv.second.objectId == modelId)
            return true;
    }
    return false;
}

// Thumbnails and file members go out as stored, as paths to be put after "media_url"; that member
// alone may get the server's origin in front.
Json::Value collectionModelJson(const SimModel &m, const std::string &origin)
{
    Json::Value v;
    v["id"] = m.id;
    v["name"] = m.name;
    v["md5"] = m.md5;
    // Files kept by this server are sent with its address, as the albums' are.
    const bool onStatic = m.mediaUrl.rfind(kStatic, 0) == 0;
    // The prefix test above lets an address on another host through unchanged; a path under
    // kStatic becomes absolute, because the client cannot resolve it without the origin.
    v["media_url"] = onStatic ? origin + m.mediaUrl : m.mediaUrl;
    v["thumb200"] = m.thumb200;
    v["thumb800"] = m.thumb800;
    v["category"] = m.category;
    v["content"] = m.content;
    v["skp_model"] = m.skpModel;
    v["cloud_model"] = m.cloudModel;
    v["max_model"] = m.maxModel;
    v["ue4_model"] = m.ue4Model;
    v["price"] = m.price;
    v["type"] = m.type;
    // A constant, since deleting a model erases it from the map and whatever is sent here still
    // exists.
    v["is_deleted"] = 0;
    v["is_free"] = m.isFree;
    v["is_public"] = m.isPublic;
    v["user"] = m.userId;
    v["create_user"] = m.userId;
    return v;
}

namespace {


// The album as the list replies carry it: its cover parts after "media_url"
// (an absolute address of this server), its model count, its tags joined
// for display and its creator. Call with sim.lock() held.
Json::Value albumJson(PlatformSim &sim, const SimAlbum &album)
{
    const CollectionState &state = sim.area<CollectionState>();
    Json::Value v;
    v["id"] = album.id;
    v["title"] = album.title;
    v["brief"] = album.brief;
    v["user"] = album.userId;
    v["tags"] = Json::Value(Json::arrayValue);
    std::string tagsName;
    for (const std::string &tag : album.tags) {
        v["tags"].append(tag);
        // The comma goes before each tag but the first: "现代" and "客厅" give "现代,客厅", and an album
        // without tags gives an empty string.
        tagsName += (tagsName.empty() ? "" : ",") + tag;
    }
    v["tags_name"] = tagsName;
    v["cover"] = album.cover;
    const bool onStatic = !album.mediaUrl.empty() && album.mediaUrl[0] == '/';
    v["media_url"] = onStatic ? sim.origin() + album.mediaUrl : album.mediaUrl;
    // Counted afresh from the entries on each call, so adding or removing an entry needs no
    // counter kept in step. The cost is a walk over all entries for each album listed.
    v["model_num"] = int(std::count_if(state.entries.begin(), state.entries.end(),
                                       [&](const auto &kv) { return kv.second.albumId == album.id; }));
    v["pic_num"] = album.picNum;
    Json::Value creator;
    creator["id"] = album.userId;
    // The name from creatorNames is a fallback: the loop below overwrites it when an account has
    // the same id. With neither, the name is sent as an empty string.
    auto known = state.creatorNames.find(album.userId);
    creator["name"] = known != state.creatorNames.end() ? known->second : std::string();
    for (const SimAccount &account : sim.area<SessionState>().accounts) {
        if (account.id == album.userId)
            creator["name"] = account.name;
    }
    v["creator"] = creator;
    v["qrcode_pic"] = album.qrcodePic;
    return v;
}

// Keeps empty parts, so "a,,b" gives three parts, while an empty text gives none rather than one
// empty part. Callers that don't want empty parts must skip them.
std::vector<std::string> splitText(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // getline reports no part after a final separator, so it is added here: "a," gives "a" and an
    // empty part.
    if (text.back() == separator)
        parts.push_back(std::string());
    return parts;
}

// "page" and "page_size", both required, both at least 1.
bool readPaging(const httplib::Request &req, httplib::Response &res, int &page, int &size)
{
    if (!parseId(field(req, "page"), page) || page < 1) {
        replyDetail(res, "page: a whole number from 1 is required.");
        return false;
    }
    if (!parseId(field(req, "page_size"), size) || size < 1) {
        replyDetail(res, "page_size: a whole number from 1 is required.");
        return false;
    }
    return true;
}

// {"count": all, "results": the page's part of all}.
Json::Value pageOf(const std::vector<Json::Value> &all, int page, int size)
{
    Json::Value body;
    // The total over all pages, not the size of this one, so the client can work out how many
    // pages there are.
    body["count"] = int(all.size());
    body["results"] = Json::Value(Json::arrayValue);
    // Pages count from 1: page 2 of size 10 starts at index 10 and ends before 20. Both factors
    // are widened first so that large values do not overflow int. A page past the end gives empty
    // results with the true count.
    const size_t first = size_t(page - 1) * size_t(size);
    for (size_t i = first; i < all.size() && i < first + size_t(size); ++i)
        body["results"].append(all[i]);
    return body;
}

void notFound(httplib::Response &res)
{
    replyDetail(res, "Not found.", 404);
}

// ----- Shared forms of the handlers -----------------------------------------------------

// One page ("page" and "page_size") of the records `collect(state, user, all)`
// gathers under the lock; `readForm` checks the request's other fields after
// the paging. Each answers its refusal itself and returns false.
template <class ReadForm, class Collect>
void servePage(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, ReadForm readForm,
               Collect collect)
{
    const int user = requireRestToken(sim, req, res);
    int page = 0, size = 0;
    // The order matters: each check writes its own refusal, and the short circuit stops at the
    // first, so a later one cannot write over it.
    if (user == 0 || !readPaging(req, res, page, size) || !readForm())
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    std::vector<Json::Value> all;
    // False from collect means it has already answered, for example with "Not found.", and a page
    // must not replace that answer.
    if (collect(sim.area<CollectionState>(), user, all))
        replyJson(res, pageOf(all, page, size));
}

// The readForm for lists that take nothing beyond the paging.
bool noMoreFields()
{
    return true;
}

// Deletes the record the path names when `erase(state, id, user)` finds it
// the user's and takes it out (false: "Not found."), and answers its id.
template <class Erase>
void deleteOwnedEntry(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Erase erase)
{
    withRestUser<CollectionState>(sim, req, res, [&](CollectionState &state, int user) {
        const int id = pathId(req);
        // The callback must test ownership before it changes anything, as false is answered as if
        // the record did not exist.
        if (!erase(state, id, user))
            return notFound(res);
        Json::Value body;
        body["id"] = id;
        body["deleted"] = true;
        replyJson(res, body);
    });
}

// "tag" of a request: none for any; false after answering a malformed one.
bool readTag(const httplib::Request &req, httplib::Response &res, int &tag)
{
    // Without the parameter, tag keeps the caller's value, so callers start it at 0 for "any".
    if (req.has_param("tag") && !parseId(field(req, "tag"), tag)) {
        replyDetail(res, "tag: a whole number is required.");
        return false;
    }
    return true;
}

// True when tag is 0 (any tag) or the id of one of the album's tags.
bool carriesTag(CollectionState &state, const SimAlbum &album, int tag)
{
    // Negative values also count as "any". tagId may register a name, which is why the state is
    // not const here; tags stored by setAlbumTags already have their id, so for them this is a
    // plain lookup.
    return tag <= 0 || std::any_of(album.tags.begin(), album.tags.end(),
                                   [&](const std::string &name) { return state.tagId(name) == tag; });
}

// ----- Albums ------------------------------------------------------------------

void createAlbum(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    const std::string title = field(req, "title");
    if (!isForm(req) || title.empty())
        return replyDetail(res, "title: this field is required.");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    SimAlbum album;
    // The id is taken under the lock, so two creations at the same time cannot share one.
    album.id = state.nextAlbumId++;
    album.userId = user;
    album.title = title;
    state.albums[album.id] = album;
    replyJson(res, albumJson(sim, album), 201);
}

void deleteAlbum(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    deleteOwnedEntry(sim, req, res, [](CollectionState &state, int id, int user) {
        if (!state.ownedAlbum(id, user))
            return false;
        state.albums.erase(id);
        // Drops the album's entries but leaves the models themselves, which may then show up in
        // the list of models outside albums. map::erase returns the following iterator, so the
        // loop never steps from an erased one.
        for (auto it = state.entries.begin(); it != state.entries.end();)
            it = it->second.albumId == id ? state.entries.erase(it) : std::next(it);
        return true;
    });
}

// A partial update: a field missing from the form stays as it is. The returned album is read back
// from the stored one.
void modifyAlbum(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    if (!isForm(req))
        return replyDetail(res, "a form is required.");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SimAlbum *album = sim.area<CollectionState>().ownedAlbum(pathId(req), user);
    if (!album)
        return notFound(res);
    if (req.has_param("title")) {
        // Refused before anything is assigned, so a request with a blank title leaves the brief
        // unchanged too. An empty brief is accepted and clears the old one.
        if (field(req, "title").empty())
            return replyDetail(res, "title: may not be blank.");
        album->title = field(req, "title");
    }
    if (req.has_param("brief"))
        album->brief = field(req, "brief");
    replyJson(res, albumJson(sim, *album));
}

void listUserAlbums(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Shared by the two callbacks: the first fills it while the request is checked, the second
    // filters by it afterwards.
    int tag = 0;
    servePage(
        sim, req, res, [&] { return readTag(req, res, tag); },
        [&](CollectionState &state, int, std::vector<Json::Value> &all) {
            for (const auto &kv : state.albums) {
                // The user comes from the path, not from the token, so one signed-in user can list
                // another's albums.
                if (kv.second.userId == pathId(req) && carriesTag(state, kv.second, tag))
                    all.push_back(albumJson(sim, kv.second));
            }
            return true;
        });
}

void listTopAlbums(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // The map is walked in id order, so recommended albums come oldest id first and pages stay
    // stable between requests while the albums do not change.
    servePage(sim, req, res, noMoreFields, [&](CollectionState &state, int, std::vector<Json::Value> &all) {
        for (const auto &kv : state.albums) {
            if (kv.second.top)
                all.push_back(albumJson(sim, kv.second));
        }
        return true;
    });
}

// Album search: "keywords" in the title and "tag" (a tag id; 0 or none for
// any), ten a page; "page" optional.
void searchAlbums(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    int page = 1;
    if (req.has_param("page") && (!parseId(field(req, "page"), page) || page < 1))
        return replyDetail(res, "page: a whole number from 1 is required.");
    int tag = 0;
    if (!readTag(req, res, tag))
        return;
    const std::string keywords = field(req, "keywords");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    std::vector<Json::Value> all;
    for (const auto &kv : state.albums) {
        // A plain, case-sensitive substring match on the title. An empty keyword is found at
        // position 0 of any title, so the tag alone then decides.
        if (kv.second.title.find(keywords) != std::string::npos && carriesTag(state, kv.second, tag))
            all.push_back(albumJson(sim, kv.second));
    }
    // With 23 matches, page 3 carries the last three and a count of 23.
    replyJson(res, pageOf(all, page, 10));
}

// ----- Album entries -------------------------------------------------------------

void addEntry(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    int albumId = 0, objectId = 0;
    if (!isForm(req) || !parseId(field(req, "album"), albumId) || !parseId(field(req, "object_id"), objectId)
        || field(req, "contentType") != "model")
        return replyDetail(res, "album, contentType=model and object_id are required.");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    // The album must belong to the user, but the model may be anyone's or a library model, since
    // collecting it does not change it.
    if (!state.ownedAlbum(albumId, user) || !state.models.count(objectId))
        return notFound(res);
    // The pair is checked here because CollectionState::addEntry accepts duplicates; a second
    // entry would count the model twice in "model_num".
    for (const auto &kv : state.entries) {
        if (kv.second.albumId == albumId && kv.second.objectId == objectId)
            return replyDetail(res, "already in the album.");
    }
    Json::Value body;
    body["id"] = state.addEntry(albumId, objectId);
    body["album"] = albumId;
    body["object_id"] = objectId;
    replyJson(res, body, 201);
}

void removeEntry(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    deleteOwnedEntry(sim, req, res, [](CollectionState &state, int id, int user) {
        auto it = state.entries.find(id);
        // An entry has no owner of its own; it belongs to whoever owns its album. Removing it
        // leaves the model in place.
        if (it == state.entries.end() || !state.ownedAlbum(it->second.albumId, user))
            return false;
        state.entries.erase(it);
        return true;
    });
}

void listEntries(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    servePage(sim, req, res, noMoreFields, [&](CollectionState &state, int, std::vector<Json::Value> &all) {
        // Tests existence, not ownership: any signed-in user may read an album's entries. An
        // existing but empty album gives an empty page instead of 404.
        if (!state.albums.count(pathId(req))) {
            notFound(res);
            return false;
        }
        for (const auto &kv : state.entries) {
            if (kv.second.albumId != pathId(req))
                continue;
            Json::Value entry;
            entry["id"] = kv.first;
            entry["object_id"] = kv.second.objectId;
            auto model = state.models.find(kv.second.objectId);
            // An entry whose model is not in the map is still listed, with an empty title.
            entry["title"] = model != state.models.end() ? model->second.name : std::string();
            all.push_back(entry);
        }
        return true;
    });
}

// Everything the user has put in an album, with "?format=json" only.
void listCollected(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    if (!asksJson(req))
        return replyHtml(res, 406, "format");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    Json::Value list(Json::arrayValue);
    // Goes entry by entry, so a model held in two of the user's albums appears twice.
    for (const auto &kv : state.entries) {
        if (!state.ownedAlbum(kv.second.albumId, user))
            continue;
        Json::Value entry;
        entry["object_id"] = kv.second.objectId;
        entry["content_type"] = 11;
        list.append(entry);
    }
    replyJson(res, list);
}

// ----- Models --------------------------------------------------------------------

// The user's own models that are in no album.
void listModelsOutsideAlbums(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    servePage(sim, req, res, noMoreFields, [&](CollectionState &state, int user, std::vector<Json::Value> &all) {
        for (const auto &kv : state.models) {
            // The owner is compared first, which spares the scan of all entries for other users'
            // models.
            if (kv.second.userId == user && !state.inAnyAlbum(kv.first))
                all.push_back(collectionModelJson(kv.second, sim.origin()));
        }
        return true;
    });
}

// The models of the ids (or MD5s) after the path, comma-separated, in the
// order asked; unknown ones are left out.
void listModelsBy(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, bool byMd5)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    // The first bracketed group of the route's pattern holds the keys. It may match nothing, in
    // which case there are no keys and the answer is an empty list.
    const std::vector<std::string> keys = splitText(req.matches.size() > 1 ? std::string(req.matches[1]) : "", ',');
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    Json::Value list(Json::arrayValue);
    for (const std::string &key : keys) {
        if (byMd5) {
            for (const auto &kv : state.models) {
                // An empty key is skipped because it would equal the MD5 of a model stored without
                // one. The first match in id order is taken, so two models with the same MD5 give
                // one element per key.
                if (!key.empty() && kv.second.md5 == key) {
                    list.append(collectionModelJson(kv.second, sim.origin()));
                    break;
                }
            }
            continue;
        }
        int id = 0;
        // One malformed id refuses the whole request; nothing found so far is sent, as the list
        // goes out after the loop. A well-formed but unknown id is merely skipped.
        if (!parseId(key, id))
            return replyDetail(res, "ids: whole numbers separated by \",\" are required.");
        auto it = state.models.find(id);
        if (it != state.models.end())
            list.append(collectionModelJson(it->second, sim.origin()));
    }
    replyJson(res, list);
}

void deleteModel(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    deleteOwnedEntry(sim, req, res, [](CollectionState &state, int id, int user) {
        auto it = state.models.find(id);
        if (it == state.models.end() || it->second.userId != user)
            return false;
        state.models.erase(it);
        // Removes the model from all albums, other users' included, so that no entry is left
        // pointing to it and the album counts stay right.
        for (auto e = state.entries.begin(); e != state.entries.end();)
            e = e->second.objectId == id ? state.entries.erase(e) : std::next(e);
        return true;
    });
}

void checkDownload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    int tag = 0;
    if (!asksJson(req) || !parseId(field(req, "cloudIdentityTag"), tag))
        return replyDetail(res, "format=json and cloudIdentityTag are required.");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const CollectionState &state = sim.area<CollectionState>();
    auto it = state.models.find(pathId(req));
    if (it == state.models.end())
        return notFound(res);
    Json::Value body;
    // The two permissions come from the model alone and are the same for all accounts.
    body["max"] = it->second.mayMax;
    body["skp"] = it->second.maySkp;
    replyJson(res, body);
}

// The multipart upload of one model file into an album (0: none). The text
// fields and the file field name the kind: "skp_model" with "md5",
// "max_model" with "max_md5", "ue4_model" with "ue4_md5"; "thumb" is the
// picture.
void uploadModel(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    // In a multipart body the text fields arrive as parts like the files do, so they are read with
    // get_file_value and not as parameters. A missing part reads as an empty string.
    auto text = [&](const char *name) { return req.has_file(name) ? req.get_file_value(name).content : std::string(); };
    static const char *const kinds[][2] = {{"skp_model", "md5"}, {"max_model", "max_md5"}, {"ue4_model", "ue4_md5"}};
    const char *fileField = nullptr;
    const char *md5Field = nullptr;
    for (const auto &kind : kinds) {
        // A file name tells a real file from a text part of the same name. The loop runs to the
        // end, so if several kinds are sent the last in the table is used: "skp_model" with
        // "max_model" is treated as "max_model".
        if (req.has_file(kind[0]) && !req.get_file_value(kind[0]).filename.empty()) {
            fileField = kind[0];
            md5Field = kind[1];
        }
    }
    int category = 0;
    Json::Value body;
    if (!fileField || !req.has_file("thumb") || text("name").empty() || !parseId(text("category"), category)) {
        // Refusals after the token check repeat the HTTP status in the body, as the successful
        // answer does.
        body["status"] = 400;
        body["detail"] = "name, category, thumb and one model file are required.";
        return replyJson(res, body, 400);
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    const int albumId = pathId(req);
    // Checked before uploadStatus is looked at, so a foreign album gives 404 whatever outcome a
    // test has set.
    if (albumId != 0 && !state.ownedAlbum(albumId, user)) {
        body["status"] = 404;
        body["detail"] = "album not found.";
        return replyJson(res, body, 404);
    }
    const int status = state.uploadStatus;
    body["status"] = status;
    // Returns before anything is stored, so a forced failure leaves models, entries and id
    // counters untouched.
    if (status != 200 && status != 201) {
        body["detail"] = status == 403 ? "the model is known." : "the upload failed.";
        return replyJson(res, body, status);
    }
    SimModel model;
    model.userId = user;
    model.name = text("name");
    model.category = category;
    model.md5 = text(md5Field);
    model.mediaUrl = std::string(kStatic) + "/upload/";
    // The model's id is still 0, so addModel will give it exactly this number; the lock held since
    // above keeps anyone from taking it in between. With the counter at 9001 the file path becomes
    // "models/9001/model".
    const std::string stored = "models/" + std::to_string(state.nextModelId) + "/";
    model.thumb200 = stored + "thumb.png";
    model.thumb800 = stored + "thumb.png";
    // A reference to the one member that matches the uploaded kind; the other two stay empty,
    // which shows which formats the model has.
    std::string &file = std::string(fileField) == "skp_model" ? model.skpModel
                        : std::string(fileField) == "max_model" ? model.maxModel
                                                                : model.ue4Model;
    file = stored + "model";
    // The stored copy is needed from here on, because the local model still has id 0.
    const SimModel &added = state.addModel(model);
    const Json::Value json = collectionModelJson(added, sim.origin());
    // Puts the model's members beside "status" at the top level of the answer, not in an object of
    // their own.
    for (const std::string &key : json.getMemberNames())
        body[key] = json[key];
    // The id of the new entry, or 0 when the upload named no album. The model was just created, so
    // it cannot be in the album already.
    body["albumPicId"] = albumId != 0 ? state.addEntry(albumId, added.id) : 0;
    replyJson(res, body, status);
}

// ----- Tags ----------------------------------------------------------------------

void setAlbumTags(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int user = requireRestToken(sim, req, res);
    if (user == 0)
        return;
    int albumId = 0;
    // The album id comes twice, in the path and in the form, and the two must agree. "tags" must
    // be present but may be empty.
    if (!isForm(req) || !req.has_param("tags") || !parseId(field(req, "albumId"), albumId) || albumId != pathId(req))
        return replyDetail(res, "tags and the album's albumId are required.");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    SimAlbum *album = state.ownedAlbum(albumId, user);
    if (!album)
        return notFound(res);
    // The new list replaces the old one, so an empty "tags" removes all tags. A text such as
    // "现代,,客厅" gives two tags, since empty parts are skipped.
    album->tags.clear();
    for (const std::string &tag : splitText(field(req, "tags"), ',')) {
        if (tag.empty())
            continue;
        // Called for its side effect: the name gets its id now, in the order first used. The name
        // stays registered after the album drops it, so its id does not change if it returns.
        state.tagId(tag);
        album->tags.push_back(tag);
    }
    replyJson(res, albumJson(sim, *album), 201);
}

void listMyTags(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    withRestUser<CollectionState>(sim, req, res, [&](CollectionState &state, int user) {
        std::set<std::string> seen;
        std::vector<std::pair<int, std::string>> tags;
        for (const auto &kv : state.albums) {
            if (kv.second.userId != user)
                continue;
            for (const std::string &tag : kv.second.tags) {
                // The set filters repeats across the albums while the vector keeps the order of
                // first appearance; the set alone would sort the tags by name.
                if (seen.insert(tag).second)
                    tags.emplace_back(state.tagId(tag), tag);
            }
        }
        replyJson(res, idNameList(tags));
    });
}

void listHotTags(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    withRestUser<CollectionState>(sim, req, res,
                                  [&](CollectionState &state, int) { replyJson(res, idNameList(state.hotTags)); });
}

} // namespace

// The handlers registered here keep a reference to sim, so it must outlive them.
void installCollectionRoutes(PlatformSim &sim)
{
    const std::string album = kRestBase + "/album/api";
    sim.route("POST", album, bindRoute(sim, createAlbum));
    sim.route("DELETE", album + "/([0-9]+)", bindRoute(sim, deleteAlbum));
    sim.route("PATCH", album + "/([0-9]+)", bindRoute(sim, modifyAlbum));
    // Digits alone match here, so "/list/more" below cannot be taken for a user id.
    sim.route("GET", album + "/list/([0-9]+)", bindRoute(sim, listUserAlbums));
    sim.route("GET", album + "/topList", bindRoute(sim, listTopAlbums));
    sim.route("GET", album + "/list/more", bindRoute(sim, searchAlbums));
    sim.route("POST", kRestBase + "album/api/pic", bindRoute(sim, addEntry));
    sim.route("DELETE", kRestBase + "album/api/pic/([0-9]+)", bindRoute(sim, removeEntry));
    sim.route("GET", album + "/pic/list/([0-9]+)", bindRoute(sim, listEntries));
    sim.route("GET", album + "/pic/userList", bindRoute(sim, listCollected));

    const std::string model = kRestBase + "/model/api/";
    sim.route("GET", model + "noalbum/list", bindRoute(sim, listModelsOutsideAlbums));
    // Written as a lambda because listModelsBy takes an extra argument that picks ids or MD5s.
    sim.route("GET", model + "list/([^/]*)", [&sim](const httplib::Request &req, httplib::Response &res) {
        listModelsBy(sim, req, res, false);
    });
    sim.route("GET", model + "listbymd5/([^/]*)", [&sim](const httplib::Request &req, httplib::Response &res) {
        listModelsBy(sim, req, res, true);
    });
    sim.route("DELETE", model + "([0-9]+)", bindRoute(sim, deleteModel));
    sim.route("POST", model + "album/([0-9]+)", bindRoute(sim, uploadModel));
    sim.route("GET", kRestBase + "model/api/dcheck/([0-9]+)", bindRoute(sim, checkDownload));

    const std::string tag = kRestBase + "/tag/api/";
    sim.route("POST", tag + "album/([0-9]+)", bindRoute(sim, setAlbumTags));
    sim.route("GET", tag + "album/mine", bindRoute(sim, listMyTags));
    sim.route("GET", tag + "hot/list", bindRoute(sim, listHotTags));
}

void loadCollectionDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    // Starts from nothing, so repeated loads give the same ids. Anything created earlier is lost,
    // and uploadStatus goes back to 201.
    state = CollectionState();
    const std::string media = std::string(kStatic) + "/files/demo/";
    // Its userId stays 0, which makes it a library model. The later demo models are copied from it
    // or from one another, so a change to its paths reaches them too.
    SimModel sofa;
    sofa.id = 8001;
    sofa.name = "布艺沙发";
    sofa.md5 = "5f2b1c0e9a7d4c3b8e6f1a2d3c4b5a69";
    sofa.mediaUrl = media;
    sofa.thumb200 = "banner.png";
    sofa.thumb800 = "banner.png";
    sofa.skpModel = "package.bin";
    state.addModel(sofa);
    SimModel lamp = sofa;
    lamp.id = 8002;
    lamp.name = "落地灯";
    lamp.md5 = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    lamp.userId = 1001;
    state.addModel(lamp);
    // A model whose 3ds Max file no account may download (its SketchUp file it may).
    SimModel table = lamp;
    table.id = 8009;
    table.name = "茶几";
    table.md5 = "2c3d4e5f60718293a4b5c6d7e8f90112";
    table.userId = 1003;
    table.mayMax = false;
    table.maySkp = true;
    state.addModel(table);

    SimAlbum living;
    living.id = state.nextAlbumId++;
    living.userId = 1001;
    living.title = "客厅灵感";
    living.brief = "沙发与灯具";
    living.tags = {"现代", "客厅"};
    living.top = true;
    state.albums[living.id] = living;
    for (const std::string &tag : living.tags)
        state.tagId(tag);
    // Puts the library sofa in the demo user's album, a case where the album's owner and the
    // model's owner differ.
    state.addEntry(living.id, sofa.id);
    // "现代" already has id 1 from the album above; "北欧" is new and gets 3, after "客厅" with 2.
    state.hotTags = {{state.tagId("现代"), "现代"}, {state.tagId("北欧"), "北欧"}};

    // Albums with 0 to 5 cover pictures, the demo user's and another
    // creator's, for the older album pages.
    living.cover = "cover1.png";
    living.mediaUrl = media;
    // The map holds a copy made before the cover was set, so the album is stored again under the
    // same id. Its entry refers to that id and is unaffected.
    state.albums[living.id] = living;
    const struct
    {
        int userId;
        const char *title;
        const char *tags;
        const char *cover;
    } more[] = {
        {1001, "卧室软装", "卧室", ""},
        {1001, "餐厅灯具", "餐厅,灯具", "cover2.png,cover3.png"},
        {1001, "书房收纳", "", "cover1.png,cover2.png,cover3.png,cover4.png"},
        {1001, "全屋样板", "样板", "cover4.png,cover3.png,cover2.png,cover1.png,banner.png"},
        {1002, "品牌精选", "品牌", "cover3.png"},
    };
    // These albums take the ids 2 to 6 in table order, as the first demo album has 1.
    for (const auto &m : more) {
        SimAlbum album;
        album.id = state.nextAlbumId++;
        album.userId = m.userId;
        album.title = m.title;
        album.tags = splitText(m.tags, ',');
        album.cover = m.cover;
        album.mediaUrl = media;
        // Derived from the cover text so that the two agree: an empty cover gives 0, and the one
        // with five pictures gives 5.
        album.picNum = int(splitText(m.cover, ',').size());
        // Of these albums, just the other creator's is recommended.
        album.top = m.userId != 1001;
        for (const std::string &tag : album.tags)
            state.tagId(tag);
        state.albums[album.id] = album;
    }
    // Models of the demo user in no album, for the not-in-album page.
    SimModel chair = lamp;
    chair.id = 8003;
    chair.name = "休闲椅";
    chair.md5 = "1b2c3d4e5f60718293a4b5c6d7e8f901";
    state.addModel(chair);

    // Both must come after the reset at the top, which would wipe what they add. They run with the
    // lock held, which is recursive, so taking it again on this thread does not block.
    loadAlbumSquareDemoData(sim);
    loadDownloadItemsDemoData(sim);
}

} // namespace sim
