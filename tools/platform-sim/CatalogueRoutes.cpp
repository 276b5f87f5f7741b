/*
 * Serves a catalogue of models and textures over GET routes, plus small lookup tables that go out
 * whole. Each handler checks the REST token first, then reads CatalogueState under the sim lock
 * and replies with JSON. Items sit in two containers ordered by id, and a client walks them page
 * by page through "mid". The add functions and the demo loader fill the same state under the same
 * lock, and the stored JSON is sent unchanged.
 */
#include "platform-sim/CatalogueRoutes.h"

#include "platform-sim/FileRoutes.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimRoles.h"

#include <regex>

namespace sim {

namespace {

// A page of items with an id above "mid", changed after "last_time" when asked.
void serveCataloguePage(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, bool textures,
                        bool updates)
{
    // On false the handler stops without writing anything more to the response.
    if (!requireRestToken(sim, req, res))
        return;
    int mid = 0;
    if (!req.has_param("mid") || !parseId(req.get_param_value("mid"), mid))
        return replyDetail(res, "mid: a whole number is required.");
    std::string since;
    if (updates) {
        // Checks the shape only, not the calendar. The fixed width with leading zeros is what lets
        // the plain string comparison further down order stamps by time.
        static const std::regex stamp("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$");
        since = req.get_param_value("last_time");
        if (!std::regex_match(since, stamp))
            return replyDetail(res, "last_time: expected yyyy-MM-dd hh:mm:ss.");
    }
    // Hook and failure flag are copied out under the lock, so the hook runs after this guard is
    // released. The flag is read before the hook: a change the hook makes to failingMids counts
    // from the next request, while a change to the items already shows in this page.
    std::function<void(const std::string &, int)> onPage;
    bool failing = false;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const auto &state = sim.area<CatalogueState>();
        onPage = state.onPage;
        failing = state.failingMids.count(mid) > 0;
    }
    if (onPage)
        onPage(req.path, mid);
    if (failing)
        return replyHtml(res, 500, "Internal Server Error");
    // Typed as an array from the start, so a page with no items is sent as [] and not as null.
    Json::Value page(Json::arrayValue);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const auto &state = sim.area<CatalogueState>();
        const auto &items = textures ? state.textures : state.models;
        // "mid" is exclusive, so the last id received is the next "mid". With the demo models 101
        // to 106 and a page size of 2, mid 0 gives 101 and 102, and mid 102 gives 103 and 104.
        // Only appended items count towards the size; those skipped as unchanged do not shorten
        // the page.
        for (auto it = items.upper_bound(mid); it != items.end() && page.size() < state.pageSize; ++it) {
            // Strictly later: an item stamped exactly "last_time" is left out.
            if (updates && !(it->second.updated > since))
                continue;
            page.append(it->second.json);
        }
    }
    replyJson(res, page);
}

// The member pointer selects which table of the state is sent, so one handler serves all the
// lookup routes, without paging.
void serveTable(PlatformSim &sim, const httplib::Request &req, httplib::Response &res,
                Json::Value CatalogueState::*table)
{
    if (!requireRestToken(sim, req, res))
        return;
    Json::Value body;
    {
        // Copies the table, so the reply is built after the lock is released.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        body = sim.area<CatalogueState>().*table;
    }
    replyJson(res, body);
}

} // namespace

// Fills every field with a neutral default; callers overwrite what they need on the returned value
// before adding it, as the demo loader does with the category.
Json::Value catalogueModel(int id, const std::string &name, const std::string &thumb, const std::string &skp)
{
    Json::Value m;
    m["id"] = id;
    m["name"] = name;
    m["type"] = 0;
    m["category"] = 0;
    m["roomtype_ids"] = "";
    m["style_ids"] = "";
    m["color"] = 0;
    m["thumb"] = thumb;
    m["max_model"] = "";
    m["skp_model"] = skp;
    m["third_model_category"] = 0;
    m["is_del"] = 0;
    m["goodsList"] = Json::Value(Json::arrayValue);
    return m;
}

Json::Value catalogueTexture(int id, const std::string &name, const std::string &thumb)
{
    Json::Value t;
    t["id"] = id;
    t["name"] = name;
    t["length"] = 600;
    t["width"] = 600;
    t["color"] = 0;
    t["skin_category"] = 0;
    t["roomtype_ids"] = "";
    t["style_ids"] = "";
    t["thumb"] = thumb;
    t["third_model_category"] = 0;
    t["is_del"] = 0;
    return t;
}

// The key comes from the record's own "id", so paging order and served id agree. Adding an id
// again replaces the earlier item. A record without "id" lands under key 0, which no "mid" of 0 or
// more reaches.
void addCatalogueModel(PlatformSim &sim, const Json::Value &model, const std::string &updated)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<CatalogueState>().models[model["id"].asInt()] = CatalogueItem{model, updated};
}

// Textures have a container of their own, so their ids may coincide with model ids.
void addCatalogueTexture(PlatformSim &sim, const Json::Value &texture, const std::string &updated)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<CatalogueState>().textures[texture["id"].asInt()] = CatalogueItem{texture, updated};
}

// The handlers keep a reference to sim, so it must outlive its routes. The two flags passed to
// serveCataloguePage are textures, then updates.
void installCatalogueRoutes(PlatformSim &sim)
{
    const std::string r = kRest;
    sim.route("GET", r + "model/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveCataloguePage(sim, req, res, false, false);
    });
    sim.route("GET", r + "maps/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveCataloguePage(sim, req, res, true, false);
    });
    sim.route("GET", r + "model/api/list/update", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveCataloguePage(sim, req, res, false, true);
    });
    sim.route("GET", r + "maps/api/list/update", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveCataloguePage(sim, req, res, true, true);
    });
    sim.route("GET", r + "roomtype/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveTable(sim, req, res, &CatalogueState::spaces);
    });
    sim.route("GET", r + "color/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveTable(sim, req, res, &CatalogueState::colors);
    });
    sim.route("GET", r + "style/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveTable(sim, req, res, &CatalogueState::styles);
    });
    sim.route("GET", r + "skin/api/list", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveTable(sim, req, res, &CatalogueState::skins);
    });
    sim.route("GET", r + "model/api/ctg/rel", [&sim](const httplib::Request &req, httplib::Response &res) {
        serveTable(sim, req, res, &CatalogueState::categoryRelations);
    });
}

// Lookup tables are replaced outright, whereas models and textures are added by id, leaving other
// items in place.
void loadCatalogueDemoData(PlatformSim &sim)
{
    auto idName = [](int id, const char *name) {
        Json::Value v;
        v["id"] = id;
        v["name"] = name;
        return v;
    };
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        auto &state = sim.area<CatalogueState>();
        state.spaces = Json::Value(Json::arrayValue);
        state.spaces.append(idName(1, u8"客厅"));
        state.spaces.append(idName(2, u8"卧室"));
        state.spaces.append(idName(3, u8"厨房"));
        state.colors = Json::Value(Json::arrayValue);
        state.colors.append(idName(1, u8"白色"));
        state.colors.append(idName(2, u8"木色"));
        state.styles = Json::Value(Json::arrayValue);
        state.styles.append(idName(1, u8"现代"));
        state.styles.append(idName(2, u8"中式"));
        state.styles.append(idName(9, u8"其他"));
        state.skins = Json::Value(Json::arrayValue);
        Json::Value wood = idName(11, u8"木纹");
        wood["parent"] = 0;
        // Child of row 11; the demo textures below use 12 as their skin category.
        Json::Value oak = idName(12, u8"橡木");
        oak["parent"] = 11;
        state.skins.append(wood);
        state.skins.append(oak);
        // Maps a section name to its category ids, as one comma-separated string. 601 to 603 are
        // the categories given to the demo models below.
        state.categoryRelations = Json::Value(Json::objectValue);
        state.categoryRelations[u8"室内空间"] = "601,602";
        state.categoryRelations[u8"商品模型"] = "603";
        // The other sections of the model library, each over categories of
        // its own (ModelLibraryRoutes.cpp); 规划模型 goes three levels deep.
        state.categoryRelations[u8"建筑模型"] = "660";
        state.categoryRelations[u8"规划模型"] = "650";
        state.categoryRelations[u8"景观园林"] = "670";
        state.categoryRelations[u8"展览道具"] = "680";
        state.categoryRelations[u8"工业游戏"] = "690";
        state.categoryRelations[u8"其它单品"] = "700";
        state.categoryRelations[u8"节点详图"] = "710";
        state.categoryRelations[u8"材质贴图"] = "720";
    }
    const char *names[] = {u8"沙发", u8"餐桌", u8"床", u8"书柜", u8"吊灯", u8"地毯"};
    const uint32_t colours[] = {0x14ACD5, 0xD59A14, 0x6BBF59, 0x8E6BBF, 0xBF5959, 0x59BFB3};
    for (int i = 0; i < 6; ++i) {
        const int id = 101 + i;
        const std::string folder = "/upload/20160315SK/03/15/";
        const std::string thumb = folder + "model_" + std::to_string(id) + ".png";
        const std::string skp = folder + "model_" + std::to_string(id) + ".skp";
        Json::Value model = catalogueModel(id, names[i], thumb, skp);
        // Index 0 gives model 101 with room type "3" and category 601; index 1 gives 102 with
        // "1,2" and 602; index 3 is back at 601.
        model["roomtype_ids"] = i % 2 ? "1,2" : "3";
        model["style_ids"] = "1";
        model["category"] = 601 + i % 3;
        addCatalogueModel(sim, model);
        // Captured by value, since the loop's locals may be gone when the picture is made.
        putLazyFile(sim, std::string(kStatic) + thumb, [=] { return makePng(200, 200, colours[i]); });
        // Sizes differ per model: 65536 bytes for 101, up to 70656 for 106.
        putGeneratedFile(sim, std::string(kStatic) + skp, 64 * 1024 + uint64_t(i) * 1024);
    }
    for (int i = 0; i < 4; ++i) {
        const int id = 201 + i;
        const std::string thumb = "/upload/20160315SK/03/15/texture_" + std::to_string(id) + ".jpg";
        Json::Value texture = catalogueTexture(id, std::string(u8"木纹 ") + std::to_string(i + 1), thumb);
        texture["skin_category"] = 12;
        addCatalogueTexture(sim, texture);
        // Each step lightens all three channels by 0x0A, ending at 0xA97849 for index 3, so no
        // channel carries into the next.
        putLazyFile(sim, std::string(kStatic) + thumb, [=] { return makePng(128, 128, 0x8B5A2B + uint32_t(i) * 0x0A0A0A); });
    }
}

} // namespace sim
