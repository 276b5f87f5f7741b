/*
 * Serves the material catalogue, the accounts' groups, uploads and scene files as JSON from one
 * MaterialState. Requests enter through the wrapper in installMaterialRoutes, which turns the
 * token into an account id and takes the lock, so handlers use the state without locking
 * themselves. Lists pass through readListQuery, matches and served. A group's items tie groups to
 * materials: each pair holds a material id and a flag, true when collected from the centre and
 * false for the account's own upload. Removing an upload from its group must also remove the
 * material, since groupJson expects the listed ids to exist.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/MaterialState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

// The material centre, the users' material groups and material uploads of
// the REST host (see MaterialState.h for the routes).
namespace sim {

namespace {


// The pointer leads into the vector, so it is good only until a group is added or erased.
SimMaterialGroup *findGroup(std::vector<SimMaterialGroup> &groups, int id)
{
    for (SimMaterialGroup &g : groups) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

// Taken from the request's own Host header, so the addresses sent back lead to the name and port
// the client has just used.
std::string hostOrigin(const httplib::Request &req)
{
    return "http://" + req.get_header_value("Host");
}

// A path of this host as a full address; other texts as they are.
std::string fullAddress(const httplib::Request &req, const std::string &path)
{
    return !path.empty() && path[0] == '/' ? hostOrigin(req) + path : path;
}

// Index 1 is the first bracketed number of the route's pattern, because index 0 is the whole
// match. A pattern with too few brackets gives 0.
int matchedId(const httplib::Request &req, size_t index)
{
    int id = 0;
    if (req.matches.size() > index)
        parseId(req.matches[index], id);
    return id;
}

// An optional number of the query; false when it is given and is no number.
bool optionalId(const httplib::Request &req, const char *key, int *out)
{
    *out = -1;
    // An absent key and an empty value are treated alike: both succeed and leave -1 in *out.
    const std::string text = field(req, key);
    return text.empty() || parseId(text, *out);
}

// Whether the category is `wanted` or lies below it.
bool inCategory(const MaterialState &state, int ctg, int wanted)
{
    // Walks up the parents: in the demo data, 7 has parent 3 and 3 has parent 1, so 7 lies in
    // category 1 after two steps. The limit of 16 steps ends the walk even if the parents form a
    // circle.
    for (int hops = 0; hops < 16 && ctg > 0; ++hops) {
        if (ctg == wanted)
            return true;
        // An id that is not in the list leaves this at 0, which ends the walk just as a top-level
        // category does.
        int parent = 0;
        for (const Json::Value &c : state.categories) {
            if (c["id"].asInt() == ctg)
                parent = c["parent"].asInt();
        }
        ctg = parent;
    }
    return false;
}

// The materials the account collected from the centre into any of its groups.
std::set<int> collectedBy(const MaterialState &state, int accountId)
{
    // A set, because the same material may be collected into several groups of one account.
    std::set<int> ids;
    for (const SimMaterialGroup *g : state.groupsOf(accountId)) {
        for (const auto &item : g->items) {
            if (item.second)
                ids.insert(item.first);
        }
    }
    return ids;
}

// The filters of one list request, with -1 for those not given. The tests in matches ask for
// values above 0, so a 0 switches a filter off as well.
struct ListQuery
{
    int city = -1, ctg = -1, obrand = -1, style = -1, space = -1, page = 1;
    std::string keywords;
    std::string sort;
};

// Stops at the first bad field and describes it in *error. The callers compare that text with
// "Invalid page." to answer 404 and not 400, so the wording must stay the same here and there.
bool readListQuery(const httplib::Request &req, ListQuery *q, std::string *error)
{
    const std::pair<const char *, int *> numbers[] = {
        {"city", &q->city}, {"ctg", &q->ctg}, {"obrand", &q->obrand}, {"style", &q->style}, {"space", &q->space}};
    for (const auto &number : numbers) {
        if (!optionalId(req, number.first, number.second)) {
            *error = std::string(number.first) + ": a whole number is required.";
            return false;
        }
    }
    const std::string page = field(req, "page");
    // Without a page field, q->page keeps its default of 1. A given page must be at least 1, which
    // keeps the later page - 1 from going below zero.
    if (!page.empty() && (!parseId(page, q->page) || q->page < 1)) {
        *error = "Invalid page.";
        return false;
    }
    q->keywords = field(req, "keywords");
    q->sort = field(req, "sort");
    if (!q->sort.empty() && q->sort != "newest" && q->sort != "hotest") {
        *error = "sort: newest or hotest.";
        return false;
    }
    return true;
}

// A material as the server sends it, its picture as a full address.
Json::Value served(const httplib::Request &req, const SimMaterial &m)
{
    // Works on a copy, so addresses made for this request's host do not end up in the stored
    // material.
    Json::Value j = m.json;
    j["file_url"] = fullAddress(req, j["file_url"].asString());
    // "file_name" lists pictures, separated by ",".
    if (j["file_name"].isString()) {
        std::string list;
        std::string text = j["file_name"].asString();
        size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            const size_t comma = std::min(text.find(',', start), text.size());
            list += (start ? "," : "") + fullAddress(req, text.substr(start, comma - start));
            start = comma + 1;
        }
        j["file_name"] = list;
    }
    return j;
}

// A material must pass every filter that is set. City, space and owner live in SimMaterial itself,
// while the other filtered values are read from the JSON that is sent to the client.
bool matches(const MaterialState &state, const SimMaterial &m, const ListQuery &q)
{
    const Json::Value &j = m.json;
    // A material with city 0 belongs to no particular city and passes whatever city is asked for.
    if (q.city > 0 && m.city != 0 && m.city != q.city)
        return false;
    if (q.ctg > 0 && !inCategory(state, j["ctg"].asInt(), q.ctg))
        return false;
    if (q.obrand > 0 && j.get("official_brand", 0).asInt() != q.obrand)
        return false;
    if (q.style > 0 && j["style"].asInt() != q.style)
        return false;
    if (q.space > 0 && m.space != q.space)
        return false;
    // A plain byte-by-byte search, so upper and lower case differ and several words must appear
    // exactly as typed.
    if (!q.keywords.empty() && j["mat_name"].asString().find(q.keywords) == std::string::npos)
        return false;
    return true;
}

// One page of the list; 404 for a page past the last (page 1 always exists).
void replyMaterialPage(const httplib::Request &req, httplib::Response &res, std::vector<const SimMaterial *> found,
               const ListQuery &q, size_t pageSize, const std::set<int> &collected)
{
    // The higher id comes first, which stands for "newest" and is also the order without a sort.
    // "hotest" puts the hotter material first and falls back to the id when two are equally hot.
    // The vector was passed by value, so the caller's order is untouched.
    std::stable_sort(found.begin(), found.end(), [&](const SimMaterial *a, const SimMaterial *b) {
        if (q.sort == "hotest" && a->hot != b->hot)
            return a->hot > b->hot;
        return a->json["id"].asInt() > b->json["id"].asInt();
    });
    // With 23 materials and a page size of 12, page 2 starts at index 12 and holds 11 entries.
    // Page 3 would start at 24 and is answered with 404, while page 1 of an empty list is a normal
    // reply without results.
    const size_t first = size_t(q.page - 1) * pageSize;
    if (q.page > 1 && first >= found.size())
        return replyDetail(res, "Invalid page.", 404);
    Json::Value body;
    // Counts the materials on all pages, whereas "colls" names only the collected ones on this
    // page.
    body["count"] = Json::UInt(found.size());
    body["colls"] = Json::Value(Json::arrayValue);
    body["results"] = Json::Value(Json::arrayValue);
    for (size_t i = first; i < found.size() && i < first + pageSize; ++i) {
        const int id = found[i]->json["id"].asInt();
        body["results"].append(served(req, *found[i]));
        if (collected.count(id))
            body["colls"].append(id);
    }
    replyJson(res, body);
}

const SimAccount *account(PlatformSim &sim, int accountId)
{
    return sim.area<SessionState>().findById(accountId);
}

// Shared by the ordinary list and the brand page, which differ in the materials they admit, in the
// page size and in the demand for a brand account.
void handleCentreList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId,
                      bool brandPage)
{
    ListQuery q;
    std::string error;
    if (!readListQuery(req, &q, &error))
        return replyDetail(res, error, error == "Invalid page." ? 404 : 400);
    const SimAccount *user = account(sim, accountId);
    // An account that is not found counts as one without a brand, so the ordinary list still works
    // for it and the brand page is refused.
    const int bid = user ? user->bid : 0;
    if (brandPage && bid <= 0)
        return replyDetail(res, "Only brand accounts have a brand page.", 403);
    const MaterialState &state = sim.area<MaterialState>();
    // Pointers into the stored materials; they stay good because the wrapper holds the lock until
    // the reply is written.
    std::vector<const SimMaterial *> found;
    for (const auto &kv : state.materials) {
        const SimMaterial &m = kv.second;
        // A brand's own materials are listed on its brand page only.
        if (m.ownerId != 0 || m.brandId != (brandPage ? bid : 0))
            continue;
        if (matches(state, m, q))
            found.push_back(&m);
    }
    replyMaterialPage(req, res, found, q, brandPage ? state.brandPageSize : state.pageSize,
                      collectedBy(state, accountId));
}

// A material the account may see: one of the centre, or one it uploaded.
const SimMaterial *visibleMaterial(const MaterialState &state, int id, int accountId)
{
    // Another account's upload gives the same null as an unknown id, so the caller answers "Not
    // found." in both cases and doesn't reveal that the material exists.
    const auto it = state.materials.find(id);
    if (it == state.materials.end() || (it->second.ownerId != 0 && it->second.ownerId != accountId))
        return nullptr;
    return &it->second;
}

void handleDetail(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    const SimMaterial *m = visibleMaterial(sim.area<MaterialState>(), matchedId(req, 1), accountId);
    if (!m)
        return replyDetail(res, "Not found.", 404);
    replyJson(res, served(req, *m));
}

void handleCollect(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    int groupId = 0;
    if (!isForm(req) || !parseId(field(req, "gid"), groupId))
        return replyDetail(res, "gid: a whole number is required.");
    MaterialState &state = sim.area<MaterialState>();
    const int materialId = matchedId(req, 1);
    const auto m = state.materials.find(materialId);
    SimMaterialGroup *g = state.group(groupId, accountId);
    // Uploads can't be collected, not even one's own. An upload is therefore listed only in the
    // group it was uploaded to, and handleDeleteGroup and handleMaterialDelete count on that when
    // they erase it.
    if (m == state.materials.end() || m->second.ownerId != 0 || !g)
        return replyDetail(res, "Not found.", 404);
    // Only this group is searched, so the same material may still be collected into another group
    // of the account.
    for (const auto &item : g->items) {
        if (item.first == materialId)
            return replyDetail(res, "已经收藏过了");
    }
    g->items.emplace_back(materialId, true);
    Json::Value body;
    // The collection's number is only reported, not stored with the item; handleUncollect works by
    // the material's id.
    body["id"] = state.nextCollectionId++;
    body["gid"] = groupId;
    body["mat"] = materialId;
    replyJson(res, body, 201);
}

// Takes the material out of all the account's groups at once, since the route names no group.
// "removed" can thus be more than 1.
void handleUncollect(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    MaterialState &state = sim.area<MaterialState>();
    const int materialId = matchedId(req, 1);
    int removed = 0;
    for (SimMaterialGroup &g : state.groups) {
        if (g.ownerId != accountId)
            continue;
        const auto before = g.items.size();
        g.items.erase(std::remove_if(g.items.begin(), g.items.end(),
                                     [&](const std::pair<int, bool> &item) {
                                         // The flag is tested as well, so an upload with this id
                                         // stays in its group; only handleMaterialDelete and
                                         // handleDeleteGroup remove uploads.
                                         return item.first == materialId && item.second;
                                     }),
                      g.items.end());
        removed += int(before - g.items.size());
    }
    if (!removed)
        return replyDetail(res, "Not found.", 404);
    Json::Value body;
    body["mat"] = materialId;
    body["removed"] = removed;
    replyJson(res, body);
}

void handleCategoryBrands(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int)
{
    const MaterialState &state = sim.area<MaterialState>();
    // Category 0 switches the category test off below and gives the brands of all categories.
    const int ctg = matchedId(req, 1);
    std::vector<int> brands;
    for (const auto &kv : state.materials) {
        const Json::Value &j = kv.second.json;
        const int brand = j.get("official_brand", 0).asInt();
        if (kv.second.ownerId != 0 || brand <= 0 || (ctg > 0 && !inCategory(state, j["ctg"].asInt(), ctg)))
            continue;
        // The linear search keeps each brand once, in the order in which the walk first meets it.
        if (std::find(brands.begin(), brands.end(), brand) == brands.end())
            brands.push_back(brand);
    }
    Json::Value body;
    body["brands"] = Json::Value(Json::arrayValue);
    for (int brand : brands) {
        Json::Value b;
        b["official_brand"] = brand;
        body["brands"].append(b);
    }
    replyJson(res, body);
}

Json::Value groupJson(const MaterialState &state, const SimMaterialGroup &g)
{
    Json::Value j;
    j["id"] = g.id;
    j["name"] = g.name;
    j["mat_count"] = Json::UInt(g.items.size());
    std::string cover;
    // Covers set on the group win, joined with ",". Otherwise the picture of the first item serves
    // as cover, and an empty group has an empty text.
    if (!g.covers.empty()) {
        for (size_t i = 0; i < g.covers.size(); ++i)
            cover += (i ? "," : "") + g.covers[i];
    } else if (!g.items.empty()) {
        // at() throws for an id without a material, so this depends on uploads leaving the group
        // and the materials together.
        cover = state.materials.at(g.items.front().first).json["file_url"].asString();
    }
    j["cover"] = cover;
    j["state"] = g.locked;
    return j;
}

// The group's cover list as full addresses of this host.
Json::Value servedGroup(const httplib::Request &req, const MaterialState &state, const SimMaterialGroup &g)
{
    Json::Value j = groupJson(state, g);
    const std::string text = j["cover"].asString();
    std::string list;
    size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string entry = text.substr(start, comma - start);
        list += (start ? "," : "") + (entry.empty() ? entry : fullAddress(req, entry));
        start = comma + 1;
    }
    j["cover"] = list;
    return j;
}

void handleMyGroups(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    const MaterialState &state = sim.area<MaterialState>();
    Json::Value body;
    body["results"] = Json::Value(Json::arrayValue);
    // A material that is in two groups counts twice here, because the groups' sizes are simply
    // added.
    unsigned total = 0;
    for (const SimMaterialGroup *g : state.groupsOf(accountId)) {
        body["results"].append(servedGroup(req, state, *g));
        total += unsigned(g->items.size());
    }
    body["mat_count"] = total;
    replyJson(res, body);
}

// Names need to be unique only within one account. "except" leaves out the group being renamed, so
// giving it the name it already has is no clash.
bool nameTaken(const MaterialState &state, int accountId, const std::string &name, int except)
{
    for (const SimMaterialGroup *g : state.groupsOf(accountId)) {
        if (g->id != except && g->name == name)
            return true;
    }
    return false;
}

void replyNameError(httplib::Response &res, const std::string &text)
{
    Json::Value body;
    // Appending to a value that is still null turns it into an array, so the reply has the form
    // {"name": ["text"]}.
    body["name"].append(text);
    replyJson(res, body, 400);
}

void handleCreateGroup(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    const std::string name = field(req, "name");
    if (!isForm(req) || name.empty())
        return replyNameError(res, "This field may not be blank.");
    if (nameTaken(sim.area<MaterialState>(), accountId, name, 0))
        return replyNameError(res, "分组名称已存在");
    Json::Value body;
    // addMaterialGroup takes the lock again although the wrapper already holds it, which works
    // only because the mutex is recursive. It may also move the groups in memory, so no pointer to
    // a group may be kept across this call.
    body["id"] = addMaterialGroup(sim, accountId, name);
    body["name"] = name;
    replyJson(res, body, 201);
}

void handleRenameGroup(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    MaterialState &state = sim.area<MaterialState>();
    SimMaterialGroup *g = state.group(matchedId(req, 1), accountId);
    if (!g)
        return replyDetail(res, "Not found.", 404);
    const std::string name = field(req, "name");
    if (!isForm(req) || name.empty())
        return replyNameError(res, "This field may not be blank.");
    // refuseRenames forces the answer for a taken name without needing a second group of that
    // name.
    if (state.refuseRenames || nameTaken(state, accountId, name, g->id))
        return replyNameError(res, "分组名称已存在");
    g->name = name;
    replyJson(res, groupJson(state, *g));
}

void handleDeleteGroup(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    MaterialState &state = sim.area<MaterialState>();
    const int groupId = matchedId(req, 1);
    SimMaterialGroup *g = state.group(groupId, accountId);
    if (!g)
        return replyDetail(res, "Not found.", 404);
    // The account's uploads go with their group.
    for (const auto &item : g->items) {
        // Erasing the material leaves no other group with a dangling id, because handleCollect
        // accepts no uploads.
        if (!item.second)
            state.materials.erase(item.first);
    }
    // Must come after the loop above, since erasing the group destroys the items that g points to.
    // The reply below uses the copied groupId for the same reason.
    state.groups.erase(std::remove_if(state.groups.begin(), state.groups.end(),
                                      [&](const SimMaterialGroup &x) { return x.id == groupId; }),
                       state.groups.end());
    Json::Value body;
    body["id"] = groupId;
    replyJson(res, body);
}

void handleGroupContents(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    ListQuery q;
    std::string error;
    if (!readListQuery(req, &q, &error))
        return replyDetail(res, error, error == "Invalid page." ? 404 : 400);
    MaterialState &state = sim.area<MaterialState>();
    const SimMaterialGroup *g = state.group(matchedId(req, 1), accountId);
    if (!g)
        return replyDetail(res, "Not found.", 404);
    // Keeps the item's flag next to the material, as the reply reports it as "from_coll". The
    // entries stay in the group's own order; the sort field is read but not applied here.
    std::vector<std::pair<const SimMaterial *, bool>> found;
    for (const auto &item : g->items) {
        const auto m = state.materials.find(item.first);
        if (m != state.materials.end() && matches(state, m->second, q))
            found.emplace_back(&m->second, item.second);
    }
    // The same page arithmetic as in replyMaterialPage, over the items left after filtering.
    const size_t first = size_t(q.page - 1) * state.pageSize;
    if (q.page > 1 && first >= found.size())
        return replyDetail(res, "Invalid page.", 404);
    Json::Value body;
    body["count"] = Json::UInt(found.size());
    body["results"] = Json::Value(Json::arrayValue);
    for (size_t i = first; i < found.size() && i < first + state.pageSize; ++i) {
        Json::Value row;
        row["mat"] = served(req, *found[i].first);
        row["from_coll"] = found[i].second;
        body["results"].append(row);
    }
    replyJson(res, body);
}

void handleCustomNumber(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int)
{
    const MaterialState &state = sim.area<MaterialState>();
    const auto it = state.customNumbers.find(matchedId(req, 1));
    if (it == state.customNumbers.end())
        return replyDetail(res, "Not found.", 404);
    replyJson(res, it->second);
}

// ---- uploads ----

const MultipartPart *findPart(const std::vector<MultipartPart> &parts, const std::string &name)
{
    for (const MultipartPart &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// The reply of an upload, an update or a scene file: what a forced status
// says, or `status` (with err_code for 400).
Json::Value uploadReply(const MaterialState &state, int status, int errCode)
{
    // Starts as an object, so that a reply without any field is sent as {} and not as null.
    Json::Value body(Json::objectValue);
    const int s = state.forceUploadStatus ? state.uploadStatus : status;
    const int e = state.forceUploadStatus ? state.uploadErrCode : errCode;
    // A forced kNoStatus leaves "status" out altogether, which accepted then reads as success.
    if (s != MaterialState::kNoStatus)
        body["status"] = s;
    if (s == 400)
        body["err_code"] = e;
    return body;
}

// Works on the finished reply and not on the handler's own judgement, so a forced status also
// decides whether anything is stored.
bool accepted(const Json::Value &reply)
{
    const int s = reply.get("status", 0).asInt();
    return s == 200 || s == 201 || s == 0;
}

// The fallback is returned when the part is absent, which lets an update leave out the numbers it
// doesn't change.
int intField(const std::vector<MultipartPart> &parts, const char *name, int fallback)
{
    const MultipartPart *p = findPart(parts, name);
    int value = fallback;
    if (p)
        parseId(p->content, value);
    return value;
}

// Applies the text fields of an upload or update to the material.
void applyFields(Json::Value &j, const std::vector<MultipartPart> &parts)
{
    // Absent parts leave the stored text alone, but a part that is present and empty overwrites
    // it.
    for (const char *key : {"mat_name", "mat_id", "price", "brand", "click_url", "spec_area"}) {
        if (const MultipartPart *p = findPart(parts, key))
            j[key] = p->content;
    }
    for (const char *key : {"style", "ctg", "length", "width", "spec_type", "attribute"})
        j[key] = intField(parts, key, j.get(key, 0).asInt());
    for (const char *key : {"spec_length", "spec_width"}) {
        // atof gives 0 for a text that doesn't begin with a number, so such a part sets the size
        // to 0 and is not refused.
        if (const MultipartPart *p = findPart(parts, key))
            j[key] = std::atof(p->content.c_str());
    }
}

// The picture of a stored material on the static host.
std::string storePicture(PlatformSim &sim, int materialId, const MultipartPart &file)
{
    // The path depends on the id alone, so a changed picture is stored under the same address as
    // the one before it. The ending is ".png" whatever kind of picture was sent.
    const std::string path = std::string(kStatic) + "/files/materials/" + std::to_string(materialId) + ".png";
    putStaticFile(sim, path, file.content);
    return path;
}

int uploadsOf(const MaterialState &state, int accountId)
{
    int n = 0;
    for (const auto &kv : state.materials)
        n += kv.second.ownerId == accountId ? 1 : 0;
    return n;
}

// Decides the reply first, then stores the material if that reply counts as success, and last adds
// the remaining quota. A forced status can therefore turn a valid upload away or let one through
// that the quota would have stopped.
void handleUpload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    std::vector<MultipartPart> parts;
    if (!parseMultipart(req.body, multipartBoundary(req.get_header_value("Content-Type")), &parts))
        return replyDetail(res, "Multipart form parse error.");
    MaterialState &state = sim.area<MaterialState>();
    SimMaterialGroup *g = state.group(matchedId(req, 1), accountId);
    if (!g)
        return replyDetail(res, "Not found.", 404);
    const SimAccount *user = account(sim, accountId);
    const MultipartPart *file = findPart(parts, "file_name");
    const MultipartPart *name = findPart(parts, "mat_name");
    // -1 means no limit and applies unless a brand account has a "mat_num". With mat_num 5 and 4
    // uploads stored, the quota is 1 before this upload and 0 after it; the next one gets err_code
    // 2. The max keeps it at 0 when more are stored than allowed.
    int quota = -1;
    if (user && user->bid > 0 && user->brandInfo.count("mat_num"))
        quota = std::max(0, user->brandInfo.at("mat_num") - uploadsOf(state, accountId));
    Json::Value body;
    if (!file || file->content.empty() || !name || name->content.empty())
        body = uploadReply(state, 400, 1);
    else if ((user && !user->uploadAllowed) || quota == 0)
        body = uploadReply(state, 400, 2);
    else
        body = uploadReply(state, 200, 0);
    // The file is tested again because a forced success can arrive here without one; then nothing
    // is stored and the reply carries no id.
    const bool store = accepted(body) && file && !file->content.empty();
    if (store) {
        SimMaterial m;
        m.ownerId = accountId;
        const int id = state.nextMaterialId++;
        // Starts from the defaults of materialJson, so fields the form leaves out still have a
        // value. The picture's address is set after applyFields, once the file has its path.
        m.json = materialJson(id, "", 0, 0, 0);
        applyFields(m.json, parts);
        m.json["file_url"] = fullAddress(req, storePicture(sim, id, *file));
        state.materials[id] = m;
        // The false marks the item as an upload; deleting the item or its group will then erase
        // the material too.
        g->items.emplace_back(id, false);
        body["id"] = id;
        if (quota > 0)
            --quota;
    }
    if (accepted(body)) {
        // A forced remainder replaces the computed one, and kNoStatus here leaves the field out.
        // Without force, an account that has no limit gets no "remain" at all.
        if (state.forceRemain) {
            if (state.remain != MaterialState::kNoStatus)
                body["remain"] = state.remain;
        } else if (quota >= 0) {
            body["remain"] = quota;
        }
    }
    // Only a body status of 400 changes the HTTP status. Another forced status travels in the body
    // of a 200 reply.
    replyJson(res, body, body.isMember("status") && body["status"].asInt() == 400 ? 400 : 200);
}

void handleMaterialChange(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    MaterialState &state = sim.area<MaterialState>();
    const SimMaterialGroup *g = state.group(matchedId(req, 1), accountId);
    const int materialId = matchedId(req, 2);
    // g is tested first, so an unknown group and a material missing from the group both end in
    // "Not found.".
    const bool listed = g
                        && std::any_of(g->items.begin(), g->items.end(),
                                       [&](const std::pair<int, bool> &item) { return item.first == materialId; });
    if (!listed)
        return replyDetail(res, "Not found.", 404);
    // operator[] would create an empty material for an unknown id; the check above, that the group
    // lists the id, prevents that.
    SimMaterial &m = state.materials[materialId];
    // The content type tells two requests on one route apart: a plain form changes only the name,
    // while a multipart body may change all fields and the picture.
    if (isForm(req)) {
        // A rename.
        const std::string name = field(req, "mat_name");
        if (name.empty())
            return replyDetail(res, "mat_name: This field may not be blank.");
        m.json["mat_name"] = name;
        return replyJson(res, m.json);
    }
    std::vector<MultipartPart> parts;
    if (!parseMultipart(req.body, multipartBoundary(req.get_header_value("Content-Type")), &parts))
        return replyDetail(res, "Multipart form parse error.");
    Json::Value body = uploadReply(state, 200, 0);
    // After a forced refusal the material stays as it was, because the fields are applied only
    // here.
    if (accepted(body)) {
        applyFields(m.json, parts);
        if (const MultipartPart *file = findPart(parts, "file_name"))
            m.json["file_url"] = fullAddress(req, storePicture(sim, materialId, *file));
        body["id"] = materialId;
    }
    replyJson(res, body);
}

void handleMaterialDelete(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int accountId)
{
    MaterialState &state = sim.area<MaterialState>();
    SimMaterialGroup *g = state.group(matchedId(req, 1), accountId);
    const int materialId = matchedId(req, 2);
    if (!g)
        return replyDetail(res, "Not found.", 404);
    const auto item = std::find_if(g->items.begin(), g->items.end(),
                                   [&](const std::pair<int, bool> &x) { return x.first == materialId; });
    if (item == g->items.end())
        return replyDetail(res, "Not found.", 404);
    // Read before the erase, which invalidates the iterator. A collected material only leaves the
    // group, while an upload is deleted altogether.
    const bool uploaded = !item->second;
    g->items.erase(item);
    if (uploaded)
        state.materials.erase(materialId);
    Json::Value body;
    body["id"] = materialId;
    replyJson(res, body);
}

void handleSceneFile(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, int)
{
    std::vector<MultipartPart> parts;
    if (!parseMultipart(req.body, multipartBoundary(req.get_header_value("Content-Type")), &parts))
        return replyDetail(res, "Multipart form parse error.");
    const MultipartPart *file = findPart(parts, "cfile");
    MaterialState &state = sim.area<MaterialState>();
    // The error code 1 is used only when the status is 400, that is, when the part is missing or
    // empty.
    Json::Value body = uploadReply(state, file && !file->content.empty() ? 200 : 400, 1);
    // A forced success may come without a "cfile" part, so the pointer needs its own test before
    // it is read.
    if (accepted(body) && file) {
        // The counter gives each file its own path, so an earlier scene file isn't replaced by a
        // later one.
        const std::string path = std::string(kStatic) + "/files/cfile/" + std::to_string(state.nextSceneFile++) + ".json";
        putStaticFile(sim, path, file->content);
        body["url"] = fullAddress(req, path);
    }
    replyJson(res, body);
}

Json::Value category(int id, const char *name, int parent, int types)
{
    Json::Value v = idName(id, name);
    v["parent"] = parent;
    v["types"] = types;
    return v;
}

} // namespace

// With ownerId 0 the group is found whoever owns it. Otherwise another account's group gives null,
// which is how the handlers treat foreign groups as unknown ones.
SimMaterialGroup *MaterialState::group(int id, int ownerId)
{
    SimMaterialGroup *g = findGroup(groups, id);
    return g && (ownerId == 0 || g->ownerId == ownerId) ? g : nullptr;
}

// Keeps the order of the groups vector, which is also the order handleMyGroups sends. The pointers
// are good until a group is added or erased.
std::vector<const SimMaterialGroup *> MaterialState::groupsOf(int accountId) const
{
    std::vector<const SimMaterialGroup *> out;
    for (const SimMaterialGroup &g : groups) {
        if (g.ownerId == accountId)
            out.push_back(&g);
    }
    return out;
}

// Builds a material with all the common fields filled in, so later code can override single ones.
// "official_brand", "file_name", "tag" and "number_id" are not set here, so readers need a default
// or a test for them.
Json::Value materialJson(int id, const std::string &name, int ctg, int style, int specType)
{
    Json::Value m;
    m["id"] = id;
    m["mat_name"] = name;
    m["mat_id"] = "M" + std::to_string(id);
    m["file_url"] = "/static/png/64x64/material-" + std::to_string(id) + ".png";
    m["other_file"] = "";
    m["price"] = "0";
    m["brand"] = "";
    m["click_url"] = "";
    m["length"] = 600;
    m["width"] = 600;
    m["ctg"] = ctg;
    m["attribute"] = 1;
    m["style"] = style;
    m["spec_type"] = specType;
    // The size fields follow specType: 1 sets only the area "5", 2 gives 1200 by 600, and 3 gives
    // the same with a height of 10. For 0 the area is empty and the three sizes are 0.
    m["spec_area"] = specType == 1 ? "5" : "";
    m["spec_length"] = specType >= 2 ? 1200 : 0;
    m["spec_width"] = specType >= 2 ? 600 : 0;
    m["spec_height"] = specType == 3 ? 10 : 0;
    return m;
}

int addMaterial(PlatformSim &sim, const SimMaterial &material)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    // The JSON must already carry its "id", which becomes the key. A material stored under the
    // same id is replaced.
    const int id = material.json["id"].asInt();
    sim.area<MaterialState>().materials[id] = material;
    return id;
}

int addMaterialGroup(PlatformSim &sim, int ownerId, const std::string &name)
{
    // Taken here for callers outside the routes; handleCreateGroup arrives with the lock already
    // held by the same thread.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    MaterialState &state = sim.area<MaterialState>();
    SimMaterialGroup g;
    g.id = state.nextGroupId++;
    g.ownerId = ownerId;
    g.name = name;
    state.groups.push_back(g);
    return g.id;
}

void installMaterialRoutes(PlatformSim &sim)
{
    using Handler = std::function<void(PlatformSim &, const httplib::Request &, httplib::Response &, int)>;
    // Every route: the token names the account; the handler runs under the lock.
    const auto serve = [&sim](const char *method, const std::string &pattern, Handler handler) {
        PlatformSim *s = &sim;
        // The handler is copied into the route, because this function's own variables are gone
        // when a request arrives. Only the pointer to sim is kept, so sim must outlive its routes.
        sim.route(method, kRestBase + pattern, [s, handler](const httplib::Request &req, httplib::Response &res) {
            // An id of 0 ends the request here, so the handlers can rely on a non-zero account.
            // That matters because ownerId 0 marks the centre's materials and matches any owner in
            // MaterialState::group.
            const int accountId = requireRestToken(*s, req, res);
            if (!accountId)
                return;
            std::lock_guard<std::recursive_mutex> guard(s->lock());
            handler(*s, req, res, accountId);
        });
    };
    serve("GET", "category/api/list/v2", [](PlatformSim &s, const httplib::Request &, httplib::Response &res, int) {
        replyJson(res, s.area<MaterialState>().categories);
    });
    serve("GET", "brand/api/spaces", [](PlatformSim &s, const httplib::Request &, httplib::Response &res, int id) {
        const SimAccount *user = account(s, id);
        if (!user || user->bid <= 0)
            return replyDetail(res, "Only brand accounts have spaces.", 403);
        const auto &spaces = s.area<MaterialState>().brandSpaces;
        // find and not operator[], so that asking for a brand without spaces doesn't add an empty
        // entry. Such a brand gets an empty array.
        const auto it = spaces.find(user->bid);
        replyJson(res, it == spaces.end() ? Json::Value(Json::arrayValue) : it->second);
    });
    serve("GET", "tag/api/list", [](PlatformSim &s, const httplib::Request &req, httplib::Response &res, int) {
        // A copy, since the picture addresses are completed for this request's host and must not
        // be stored that way.
        Json::Value tags = s.area<MaterialState>().tags;
        for (Json::Value &tag : tags) {
            if (tag.isObject() && tag["pic"].isString())
                tag["pic"] = fullAddress(req, tag["pic"].asString());
        }
        replyJson(res, tags);
    });
    serve("GET", "material/api/page", [](PlatformSim &s, const httplib::Request &req, httplib::Response &res, int id) {
        handleCentreList(s, req, res, id, false);
    });
    serve("GET", "material/api/pageb", [](PlatformSim &s, const httplib::Request &req, httplib::Response &res, int id) {
        handleCentreList(s, req, res, id, true);
    });
    serve("GET", R"(material/api/detail/(\d+))", handleDetail);
    serve("POST", R"(material/api/coll/(\d+))", handleCollect);
    serve("DELETE", R"(material/api/coll/(\d+))", handleUncollect);
    serve("GET", R"(material/api/ctg/(\d+)/brand)", handleCategoryBrands);
    serve("GET", R"(brand/api/custom/number/(\d+))", handleCustomNumber);
    serve("GET", "material/api/group/mine", handleMyGroups);
    serve("POST", "material/api/group/", handleCreateGroup);
    serve("PATCH", R"(material/api/group/(\d+))", handleRenameGroup);
    serve("DELETE", R"(material/api/group/(\d+))", handleDeleteGroup);
    serve("GET", R"(material/api/page/(\d+))", handleGroupContents);
    serve("POST", R"(material/api/add/(\d+))", handleUpload);
    // The first number is the group and the second the material; the handlers read them as
    // matchedId 1 and 2.
    serve("PATCH", R"(material/api/(\d+)/(\d+))", handleMaterialChange);
    serve("DELETE", R"(material/api/(\d+)/(\d+))", handleMaterialDelete);
    serve("POST", "soft/api/scene/cfile", handleSceneFile);
}

namespace {

// The centre's first subcategory (涂料 and the three kinds below it) holds
// 23 materials, three pages of the ordinary grid: pictures (one of three,
// or none), tags and detail links (a web page, another scheme, none).
void addPaintMaterials(MaterialState &state)
{
    static const char *const pictures[] = {"/static/png/320x320/paint-a.png,/static/png/320x320/paint-b.png",
                                           "/static/png/320x320/paint-b.png", "/static/png/320x320/paint-c.png", ""};
    static const char *const links[] = {"http://www.example.com/materials/paint.html", "ftp://files.example.com/paint.pdf", ""};
    static const char *const names[] = {"北欧白内墙乳胶漆", "暖灰", "外墙弹性涂料", "金属质感艺术漆", "雾蓝"};
    static const int brands[] = {7, 8, 60, 61, 0};
    for (int i = 0; i < 20; ++i) {
        // The lists are walked with different lengths to mix the cases. For i = 7 this gives id
        // 4008, the third name with "8" behind it, category 8, style 2, price "47", brand 60, the
        // second link, no picture, tag 1 and heat 7.
        const int id = 4001 + i;
        SimMaterial m;
        m.json = materialJson(id, std::string(names[i % 5]) + std::to_string(i + 1), 7 + i % 3, 1 + i % 2, 1);
        m.json["price"] = std::to_string(40 + i);
        // A brand of 0 is not stored, so the field is absent, and readers fall back to 0 through
        // get().
        if (brands[i % 5])
            m.json["official_brand"] = brands[i % 5];
        m.json["click_url"] = links[i % 3];
        m.json["file_name"] = pictures[i % 4];
        m.json["tag"] = i % 3;
        m.hot = i;
        state.materials[id] = m;
    }
    // The three older paints take a picture and a tag as well.
    for (int id : {5001, 5002, 5010}) {
        // These ids must exist already, or operator[] would create materials without an id. The
        // remainders of 5001, 5002 and 5010 by 3 are 0, 1 and 0, so the first and last get the
        // list of two pictures.
        state.materials[id].json["file_name"] = pictures[id % 3];
        state.materials[id].json["tag"] = 1;
    }
}

// The brand account's own page: 23 materials, two pages of twelve, each
// with its brand number (code, shape with name, price and story, style).
void addBrandMaterials(MaterialState &state, int &id)
{
    static const char *const styles[] = {"现代", "新中式", "北欧"};
    for (int i = 0; i < 23; ++i) {
        SimMaterial m;
        m.json = materialJson(id, std::string("品牌定制材质") + std::to_string(i + 1), 5, 1 + i % 2, 2);
        // number_id is the key under which the matching record is stored in customNumbers below,
        // 9001 to 9023 here and 9101 to 9104 for the swatches. Both sides must change together, or
        // handleCustomNumber answers 404.
        m.json["number_id"] = 9001 + i;
        m.json["file_name"] = "/static/png/240x240/brand-" + std::to_string(i % 4) + ".png";
        m.json["official_brand"] = 7;
        // brandId keeps these off the ordinary list and shows them only to accounts whose bid is
        // 7, while official_brand is the value that the brand filter compares.
        m.brandId = 7;
        m.space = 1 + i % 2;
        state.materials[id++] = m;

        Json::Value number;
        number["code"] = "BX-" + std::to_string(9001 + i);
        number["shape"]["name"] = "定制" + std::to_string(i + 1) + "号";
        number["shape"]["price"] = std::to_string(128 + i);
        number["shape"]["story"] = "取材于天然石材的纹理，每一块都由工匠手工打磨。";
        number["style"]["name"] = styles[i % 3];
        state.customNumbers[9001 + i] = number;
    }
    // The tiling brand's swatches.
    for (int i = 0; i < 4; ++i) {
        SimMaterial m;
        m.json = materialJson(id, std::string("拼花砖") + std::to_string(i + 1), 5, 1, 2);
        m.json["number_id"] = 9101 + i;
        m.json["file_name"] = "/static/png/60x60/swatch-" + std::to_string(i) + ".png";
        // Brand 6, so these four don't appear on the page of brand 7. No official_brand is set, so
        // a filter by brand passes them over.
        m.brandId = 6;
        state.materials[id++] = m;
        Json::Value number;
        number["code"] = "PH-" + std::to_string(9101 + i);
        number["shape"]["name"] = "拼花" + std::to_string(i + 1);
        number["shape"]["price"] = "66";
        number["shape"]["story"] = "小块拼花，铺开成片。";
        number["style"]["name"] = "现代";
        state.customNumbers[9101 + i] = number;
    }
}

} // namespace

void loadMaterialDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    MaterialState &state = sim.area<MaterialState>();
    // Starts from a fresh state, which also resets the id counters and the forced replies.
    // Repeated loads therefore give the same ids, and groups and uploads made since the last load
    // are gone.
    state = MaterialState();
    // Three top-level categories; the first one's kinds have kinds of their
    // own, the last has one.
    state.categories.append(category(1, "墙面", 0, 0));
    state.categories.append(category(2, "地面", 0, 0));
    state.categories.append(category(3, "涂料", 1, 2));
    state.categories.append(category(4, "壁纸", 1, 0));
    state.categories.append(category(5, "瓷砖", 2, 0));
    state.categories.append(category(6, "木地板", 2, 1));
    state.categories.append(category(7, "内墙漆", 3, 2));
    state.categories.append(category(8, "外墙漆", 3, 2));
    state.categories.append(category(9, "艺术漆", 3, 2));
    state.categories.append(category(10, "纯纸壁纸", 4, 0));
    state.categories.append(category(11, "无纺布壁纸", 4, 0));
    state.categories.append(category(20, "软装家具", 0, 0));
    state.categories.append(category(21, "布艺沙发", 20, 0));
    // Wall paint, the one parent whose size is an area a bucket covers: its
    // kinds of type 2 are what an upload may choose ("其他" listed last).
    state.categories.append(category(12, "墙漆", 1, 0));
    state.categories.append(category(14, "其他", 12, 2));
    state.categories.append(category(13, "乳胶漆", 12, 2));
    state.categories.append(category(15, "防水墙漆", 12, 2));
    state.categories.append(category(16, "墙漆样板", 12, 0));
    // The key 7 is the brand's bid, as looked up by the "brand/api/spaces" route. The ids 1 and 2
    // are the values that addBrandMaterials hands out as m.space.
    state.brandSpaces[7].append(idName(1, "客厅"));
    state.brandSpaces[7].append(idName(2, "卧室"));
    Json::Value fresh = idName(1, "新品");
    fresh["pic"] = "/static/png/24x24/tag-new.png";
    Json::Value hot = idName(2, "热销");
    hot["pic"] = "/static/png/24x24/tag-hot.png";
    state.tags.append(fresh);
    state.tags.append(hot);

    // The centre: styles 1 and 2 of the catalogue's style list, the official
    // brands 7 and 8 of the scene filters.
    const struct
    {
        const char *name;
        int ctg, style, specType, brand, hot;
    } centre[] = {
        {"米白乳胶漆", 3, 1, 1, 7, 5},   {"灰色艺术漆", 3, 2, 1, 0, 2},   {"碎花壁纸", 4, 2, 0, 8, 9},
        {"素色壁纸", 4, 1, 0, 0, 1},     {"大理石瓷砖", 5, 1, 2, 7, 7},   {"仿古砖", 5, 2, 3, 8, 3},
        {"橡木地板", 6, 1, 2, 8, 8},     {"胡桃木地板", 6, 2, 2, 7, 4},   {"水泥砖", 5, 1, 2, 0, 6},
        {"硅藻泥", 3, 1, 1, 0, 0},       {"墙布", 4, 2, 0, 7, 10},        {"木纹砖", 5, 2, 2, 8, 11},
    };
    int id = 5001;
    // The ids follow the order of the table, from 5001 to 5012, and other demo data refers to them
    // by number. A new row belongs at the end, so that 5001, 5002, 5005 and 5010 stay what they
    // are.
    for (const auto &c : centre) {
        SimMaterial m;
        m.json = materialJson(id, c.name, c.ctg, c.style, c.specType);
        m.json["price"] = std::to_string(30 + id % 50);
        if (c.brand)
            m.json["official_brand"] = c.brand;
        m.hot = c.hot;
        state.materials[id++] = m;
    }
    // Has to follow the loop above, since it changes three of the materials made there. The next
    // call goes on counting from the id that the loop has reached.
    addPaintMaterials(state);
    addBrandMaterials(state, id);

    // The demo designer's groups: two collected materials and one upload.
    SimMaterialGroup mine;
    // This group takes its number first although it is added to the list second, so the order of
    // the list differs from the order of the ids.
    mine.id = state.nextGroupId++;
    mine.ownerId = 1001;
    mine.name = "默认分组";
    mine.items = {{5001, true}, {5005, true}};
    SimMaterial upload;
    upload.ownerId = 1001;
    // nextMaterialId is read here and on the next line without being moved on; the increment comes
    // where the item is made below. All three uses must see the same number.
    upload.json = materialJson(state.nextMaterialId, "我的木纹", 6, 1, 2);
    state.materials[state.nextMaterialId] = upload;
    SimMaterialGroup living;
    living.id = state.nextGroupId++;
    living.ownerId = 1001;
    living.name = "客厅材质";
    // The false flag marks the upload. The group's cover is then this material's picture, as no
    // covers are set.
    living.items = {{state.nextMaterialId++, false}};
    // The server lists "默认分组" after the living-room group.
    state.groups.push_back(living);
    state.groups.push_back(mine);
    // The brand account's group has the same name as the designer's, which is allowed because
    // names are compared only within one account. It is empty, so its cover is an empty text.
    SimMaterialGroup brandDefault;
    brandDefault.id = state.nextGroupId++;
    brandDefault.ownerId = 1002;
    brandDefault.name = "默认分组";
    state.groups.push_back(brandDefault);
}

} // namespace sim
