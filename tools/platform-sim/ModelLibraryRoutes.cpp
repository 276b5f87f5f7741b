/*
 * Answers the legacy host's model searches, category and attribute lists, user lookups and
 * download checks, together with the REST category list, and fills the library with demo data.
 * installModelLibraryRoutes ties each path to a handler. A model search turns its parameters into
 * a filter and passes it to serveLibraryPage, which reads the page numbers, collects the matches
 * and replies. Everything is kept in the ModelLibraryState area, read and written under
 * sim.lock(); that mutex must stay recursive because a filter may lock it again.
 * loadModelLibraryDemoData replaces the whole area, so changes a caller wants to keep must come
 * after it.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/ModelLibraryState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>

// The model library of the legacy API host and the REST host's category
// list; see ModelLibraryState.h.
namespace sim {

namespace {

const int kDefaultPageSize = 20;

std::string modelJsonAddress(const std::string &origin, const std::string &value)
{
    // A path such as "/static/models/501.png" gets the origin in front, while a full address
    // passes unchanged. An empty value stays empty, so a model without that file does not end up
    // with the bare origin as its address.
    return !value.empty() && value[0] == '/' ? origin + value : value;
}

Json::Value modelJson(const SimLibraryModel &m, const std::string &origin)
{
    Json::Value json;
    json["id"] = m.id;
    json["name"] = m.name;
    json["thumb200"] = modelJsonAddress(origin, m.thumb);
    json["thumb"] = modelJsonAddress(origin, m.thumb);
    json["categoryId"] = m.categoryId;
    json["content"] = m.name;
    json["skpModel"] = modelJsonAddress(origin, m.skpModel);
    json["cloudModel"] = "";
    json["maxModel"] = modelJsonAddress(origin, m.maxModel);
    json["ue4Model"] = modelJsonAddress(origin, m.ue4Model);
    json["price"] = m.price;
    json["status"] = 1;
    json["type"] = m.type;
    json["sortIndex"] = 0;
    json["isDeleted"] = 0;
    json["isFree"] = m.isFree;
    json["isPublic"] = 1;
    json["cloudType"] = m.cloudType;
    json["userId"] = m.ownerId;
    // Owner id 0 marks a model of the platform itself; any other id is shown under one fixed name,
    // without looking up the account.
    json["userName"] = m.ownerId ? "demo" : "platform";
    json["createUserId"] = m.ownerId;
    json["createUserName"] = m.ownerId ? "demo" : "platform";
    json["createDate"] = "2016-03-15 10:00:00";
    json["modifiedDate"] = "2016-03-15 10:00:00";
    // The "goods" key is left out entirely when there are none, so "isGoods" tells a reader
    // whether to expect it.
    json["isGoods"] = !m.goods.empty();
    if (!m.goods.empty()) {
        Json::Value goods(Json::arrayValue);
        for (const auto &g : m.goods) {
            Json::Value entry;
            entry["id"] = g.first;
            entry["url"] = modelJsonAddress(origin, g.second);
            goods.append(entry);
        }
        json["goods"] = goods;
    }
    return json;
}

// The code travels in the JSON body next to the message; no HTTP status is set here.
void replyRefusal(httplib::Response &res, int code, const std::string &errMsg)
{
    Json::Value body;
    body["success"] = false;
    body["code"] = code;
    body["errMsg"] = errMsg;
    replyJson(res, body);
}

// An optional whole-number field: absent gives def; present it must be an id.
bool optionalNumber(const httplib::Request &req, const char *key, int def, int &out)
{
    // An empty value counts as absent too, so "pageSize=" gives the default and not a refusal.
    const std::string text = field(req, key);
    out = def;
    return text.empty() || parseId(text, out);
}

// The ids of a category and everything below it in the tree.
void collectSubtree(const Json::Value &list, int id, bool inside, std::set<int> &out)
{
    for (const Json::Value &node : list) {
        // Once the wanted node is met, inside stays true for its whole branch. With the demo tree,
        // id 1 collects 1, 11, 12 and 13, while the branches of 2 and 3 are walked but add
        // nothing. A node without "subCategoryList" reads as null, which iterates as empty and
        // ends the recursion.
        const bool here = inside || node["id"].asInt() == id;
        if (here)
            out.insert(node["id"].asInt());
        collectSubtree(node["subCategoryList"], id, here, out);
    }
}

// The subtree below id (0: the whole tree).
Json::Value subtreeOf(const Json::Value &list, int id)
{
    if (id == 0)
        return list;
    for (const Json::Value &node : list) {
        // The node itself is not part of the answer: id 1 returns the list holding 11, 12 and 13.
        // The array check makes a node without children answer [] instead of null.
        if (node["id"].asInt() == id)
            return node["subCategoryList"].isArray() ? node["subCategoryList"] : Json::Value(Json::arrayValue);
        // An empty result may mean "not here" or "found, but a leaf". Both let the loop go on and
        // end in an empty array, so a leaf such as 11 and an unknown id get the same answer.
        const Json::Value below = subtreeOf(node["subCategoryList"], id);
        if (!below.empty())
            return below;
    }
    return Json::Value(Json::arrayValue);
}

using ModelFilter = std::function<bool(const SimLibraryModel &)>;

// A page of the models that pass the filter, in id order.
void serveLibraryPage(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, const ModelFilter &keep)
{
    // The page numbers are checked before the library is touched. Both count from 1, so zero is
    // refused.
    int pageSize = 0;
    int currentPage = 0;
    if (!optionalNumber(req, "pageSize", kDefaultPageSize, pageSize)
        || !optionalNumber(req, "currentPage", 1, currentPage) || pageSize < 1 || currentPage < 1)
        return replyRefusal(res, 400, "参数错误");
    std::vector<SimLibraryModel> found;
    {
        // Matches are copied out while the lock is held, so the JSON below can be built after
        // releasing it. The filter runs under this lock as well and should stay short.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        for (const auto &entry : sim.area<ModelLibraryState>().models) {
            if (keep(entry.second))
                found.push_back(entry.second);
        }
    }
    Json::Value data(Json::arrayValue);
    // Widening to size_t before multiplying keeps a large page number from overflowing int. With
    // pageSize 20 and currentPage 3 first is 40, so the 45 chairs give rows 40 to 44. A page past
    // the end is a success with empty data.
    const size_t first = size_t(currentPage - 1) * size_t(pageSize);
    for (size_t i = first; i < found.size() && i < first + size_t(pageSize); ++i)
        data.append(modelJson(found[i], sim.origin()));
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    // Counts all matches, not the rows of this page, so the client can work out the number of
    // pages.
    body["totalItem"] = int(found.size());
    body["data"] = data;
    replyJson(res, body);
}

// The ids below a category in the REST host's list ("parent" links), which
// holds the catalogue's sections such as the textures.
void collectRestSubtree(const Json::Value &list, int id, std::set<int> &out)
{
    for (const Json::Value &c : list) {
        const int child = c["id"].asInt();
        // The list is flat, so each level scans it again for children of id. Recursing only when
        // the insert is new stops a loop of parent links from running forever. From 597 this finds
        // 601, 602 and 603, then 611, 612, 613, 621, 631 and 632.
        if (c["parent"].asInt() == id && child != id && out.insert(child).second)
            collectRestSubtree(list, child, out);
    }
}

std::set<int> categoryAndBelow(PlatformSim &sim, int categoryId)
{
    std::set<int> ids;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const ModelLibraryState &library = sim.area<ModelLibraryState>();
    collectSubtree(library.categoryTree, categoryId, false, ids);
    // Both walks fill the same set, and this one does not descend into an id that is already
    // there. The two lists must therefore keep their ids apart, as the demo data does with 1 to 31
    // in the tree and 597 upwards here.
    collectRestSubtree(library.restCategories, categoryId, ids);
    // Neither walk is sure to add the category itself: the second leaves it out, and a category in
    // neither list is found by none. The chairs' category 41 is such a case and can be queried
    // because of this line.
    ids.insert(categoryId);
    return ids;
}

bool hasAttribute(PlatformSim &sim, const SimLibraryModel &m, int attributeId)
{
    // Called from a filter while serveLibraryPage already holds the lock, which works because the
    // mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const auto &owners = sim.area<ModelLibraryState>().valueAttribute;
    for (int value : m.attributeValues) {
        // Models store value ids, not attribute ids, so each value is mapped to its attribute.
        // Model 501 has values 51 and 62, which belong to 5 and 6, and so matches either
        // attribute. A value missing from the map is skipped.
        auto it = owners.find(value);
        if (it != owners.end() && it->second == attributeId)
            return true;
    }
    return false;
}

// "attribute:value" pairs separated by ";" (the query's "attributes", the
// attribute-value query's "ppath"); false when one is malformed.
bool parseValuePairs(const std::string &text, std::set<int> &values)
{
    // Nine digits at most keeps every match within the range of int, so std::stoi below cannot
    // throw.
    static const std::regex pair("^([0-9]{1,9}):([0-9]{1,9})$");
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further ";" find gives npos, which min turns into the end of the text. The
        // start then moves one past the end and the loop stops.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string piece = text.substr(start, end - start);
        std::smatch m;
        // An empty piece fails too, so empty text and a trailing ";" are both malformed. Callers
        // for whom the list is optional must test for empty text first.
        if (!std::regex_match(piece, m, pair))
            return false;
        // Only the number after the colon is kept: "5:51;6:62" gives 51 and 62. Whether the value
        // belongs to the named attribute is not checked.
        values.insert(std::stoi(m[2].str()));
        start = end + 1;
    }
    return true;
}

void handleByQuery(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // For isFree and cloudType 0 is a real value to search for, so -1 stands for "no filter". For
    // userId, categoryId and type 0 itself means no filter.
    int userId = 0, categoryId = 0, isFree = -1, cloudType = -1, type = 0;
    const bool numbersOk = optionalNumber(req, "userId", 0, userId) && optionalNumber(req, "categoryId", 0, categoryId)
                           && optionalNumber(req, "type", 0, type);
    if (!numbersOk || (req.has_param("isFree") && !parseId(field(req, "isFree"), isFree))
        || (req.has_param("cloudType") && !parseId(field(req, "cloudType"), cloudType)))
        return replyRefusal(res, 400, "参数错误");
    std::set<int> values;
    const std::string attributes = field(req, "attributes");
    if (!attributes.empty() && !parseValuePairs(attributes, values))
        return replyRefusal(res, 400, "参数错误");
    const std::string name = field(req, "name");
    // Worked out once before the search, so the filter needs just a set lookup for each model.
    const std::set<int> categories = categoryId > 0 ? categoryAndBelow(sim, categoryId) : std::set<int>();
    // All given conditions must hold together, and a model must carry every requested value. The
    // filter refers to locals of this function, which is fine because serveLibraryPage uses it
    // before returning and does not keep it.
    serveLibraryPage(sim, req, res, [&](const SimLibraryModel &m) {
        return (name.empty() || m.name.find(name) != std::string::npos) && (userId == 0 || m.ownerId == userId)
               && (categoryId == 0 || categories.count(m.categoryId)) && (isFree < 0 || m.isFree == isFree)
               && (cloudType < 0 || m.cloudType == cloudType) && (type == 0 || m.type == type)
               && std::all_of(values.begin(), values.end(), [&m](int v) { return m.attributeValues.count(v) > 0; });
    });
}

void handleMyModels(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int userId = 0;
    int classifyId = 0;
    if (!isForm(req) || !parseId(field(req, "userId"), userId) || field(req, "from") != "2"
        || !optionalNumber(req, "classifyId", 0, classifyId))
        return replyRefusal(res, 400, "参数错误");
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        SessionState &session = sim.area<SessionState>();
        // The account must exist and the token must belong to a login of that account before
        // anything is listed.
        if (!session.findById(userId) || !session.activeLogin(userId, field(req, "token")))
            return replyRefusal(res, 401, "登录已失效，请重新登录");
    }
    serveLibraryPage(sim, req, res, [&](const SimLibraryModel &m) {
        // For user 1001 the demo data gives 507 and 508; classifyId 11 narrows that to 507 and 12
        // to 508.
        return m.ownerId == userId && (classifyId == 0 || m.classifyId == classifyId);
    });
}

void handleModelDownload(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    static const std::regex stamp("^[0-9]{17}$");
    int modelId = 0;
    int userId = 0;
    // The time is checked for its shape alone, 17 digits; its value plays no part in the token.
    if (!parseId(field(req, "modelId"), modelId) || !parseId(field(req, "userId"), userId) || field(req, "from") != "2"
        || !std::regex_match(field(req, "time"), stamp))
        return replyRefusal(res, 400, "参数错误");
    // Held to the end, so the account pointer stays usable and the download is recorded under the
    // same lock as its checks.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    ModelLibraryState &library = sim.area<ModelLibraryState>();
    SimAccount *account = sim.area<SessionState>().findById(userId);
    // The token is built again from the request's ids and the stored account name, then compared
    // as text. This comes before the model lookup, so a wrong token answers 403 even when the
    // model does not exist.
    if (!account || field(req, "token") != modelDownloadToken(modelId, userId, account->name, library.downloadTag))
        return replyRefusal(res, 403, "下载验证失败");
    if (!library.models.count(modelId))
        return replyRefusal(res, 404, "模型不存在");
    auto refused = library.refusedChecks.find(modelId);
    // Reached after the token has matched, so these planned refusals need an otherwise valid
    // request. They answer code 1 with an amount and are not added to downloads.
    if (refused != library.refusedChecks.end()) {
        Json::Value body;
        body["success"] = false;
        body["code"] = 1;
        body["errMsg"] = refused->second.first;
        body["amount"] = refused->second.second;
        return replyJson(res, body);
    }
    library.downloads.emplace_back(modelId, userId);
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    body["errMsg"] = "";
    // Testing with count first keeps operator[] from adding an entry for a model without a price.
    // Model 502 answers 10, model 501 answers 0.
    body["amount"] = library.amounts.count(modelId) ? library.amounts[modelId] : 0;
    replyJson(res, body);
}

// A list of the library's by the id in the query: the category tree below
// it, or the attributes of the category.
void handleIdList(PlatformSim &sim, const httplib::Request &req, httplib::Response &res,
                  const std::function<Json::Value(const ModelLibraryState &, int)> &pick)
{
    int id = 0;
    if (!parseId(field(req, "id"), id))
        return replyRefusal(res, 400, "参数错误");
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    // pick runs under the lock and returns its own Json::Value, so callers need not lock.
    body["data"] = pick(sim.area<ModelLibraryState>(), id);
    replyJson(res, body);
}

void handleUser(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, const char *key, bool subUsers)
{
    int id = 0;
    if (!parseId(field(req, key), id))
        return replyRefusal(res, 400, "参数错误");
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const SimAccount *account = sim.area<SessionState>().findById(id);
    // An unknown account is refused for both routes; the sub-user list of a known one is always
    // empty.
    if (!account)
        return replyRefusal(res, 404, "用户不存在");
    Json::Value body;
    body["success"] = true;
    body["code"] = 0;
    if (subUsers) {
        body["data"] = Json::Value(Json::arrayValue);
    } else {
        body["data"]["id"] = account->id;
        body["data"]["name"] = account->name;
    }
    replyJson(res, body);
}

} // namespace

// The client has to build exactly the same text, so the order, labels and separators cannot change
// on one side alone. The name goes in as stored, with no escaping.
std::string modelDownloadToken(int modelId, int userId, const std::string &name, const std::string &tag)
{
    return md5Hex("mid:" + std::to_string(modelId) + "-uid:" + std::to_string(userId) + "-uname:" + name + "-f:" + tag);
}

void installModelLibraryRoutes(PlatformSim &sim)
{
    // The handlers copy this pointer, so the simulator must outlive its routes.
    PlatformSim *s = &sim;
    const auto get = [s](const std::string &path, std::function<void(const httplib::Request &, httplib::Response &)> h) {
        s->route("GET", kLegacyBase + path, [h](const httplib::Request &q, httplib::Response &r) { h(q, r); });
    };
    get("model/getModelByName", [s](const httplib::Request &q, httplib::Response &r) {
        const std::string name = field(q, "name");
        // An absent name reads as empty text, which is found in every name, so the whole library
        // is listed.
        serveLibraryPage(*s, q, r, [&](const SimLibraryModel &m) { return m.name.find(name) != std::string::npos; });
    });
    get("model/getModelByCategoryId", [s](const httplib::Request &q, httplib::Response &r) {
        int id = 0;
        // The category is required here, unlike in getModelByQuery, where leaving it out means all
        // categories.
        if (!parseId(field(q, "categoryId"), id))
            return replyRefusal(r, 400, "参数错误");
        const std::set<int> ids = categoryAndBelow(*s, id);
        serveLibraryPage(*s, q, r, [&](const SimLibraryModel &m) { return ids.count(m.categoryId) > 0; });
    });
    get("model/getModelByAttributeId", [s](const httplib::Request &q, httplib::Response &r) {
        int id = 0;
        if (!parseId(field(q, "attributeId"), id))
            return replyRefusal(r, 400, "参数错误");
        serveLibraryPage(*s, q, r, [&](const SimLibraryModel &m) { return hasAttribute(*s, m, id); });
    });
    get("model/getModelByAttributeValue", [s](const httplib::Request &q, httplib::Response &r) {
        int id = 0;
        std::set<int> values;
        if (!parseId(field(q, "categoryId"), id) || !parseValuePairs(field(q, "ppath"), values))
            return replyRefusal(r, 400, "参数错误");
        const std::set<int> ids = categoryAndBelow(*s, id);
        // With categoryId 11 and ppath "5:51;6:62" the answer is 501: sofa 508 has 51 but lacks
        // 62, and 502 has neither.
        serveLibraryPage(*s, q, r, [&](const SimLibraryModel &m) {
            return ids.count(m.categoryId) > 0
                   && std::all_of(values.begin(), values.end(), [&m](int v) { return m.attributeValues.count(v) > 0; });
        });
    });
    get("model/getModelByQuery", [s](const httplib::Request &q, httplib::Response &r) { handleByQuery(*s, q, r); });
    get("category/getAllCategory", [s](const httplib::Request &q, httplib::Response &r) {
        handleIdList(*s, q, r, [](const ModelLibraryState &library, int id) { return subtreeOf(library.categoryTree, id); });
    });
    get("category/getAllAttrbute", [s](const httplib::Request &q, httplib::Response &r) {
        handleIdList(*s, q, r, [](const ModelLibraryState &library, int id) {
            // A category without attributes, or an unknown one, answers an empty array and not a
            // refusal.
            auto it = library.attributes.find(id);
            return it != library.attributes.end() ? it->second : Json::Value(Json::arrayValue);
        });
    });
    get("user/getUserById", [s](const httplib::Request &q, httplib::Response &r) { handleUser(*s, q, r, "id", false); });
    get("user/jsonSubUsers", [s](const httplib::Request &q, httplib::Response &r) { handleUser(*s, q, r, "userId", true); });
    get("model/modelDownload", [s](const httplib::Request &q, httplib::Response &r) { handleModelDownload(*s, q, r); });
    sim.route("POST", kLegacyBase + "model/getMyModel",
              [s](const httplib::Request &q, httplib::Response &r) { handleMyModels(*s, q, r); });
    // After the base's own "/": the path starts with "/" and nothing is normalised.
    const std::string categoryList = std::string(kRest) + "/model/api/categoryList";
    sim.route("GET", categoryList, [s](const httplib::Request &q, httplib::Response &r) {
        if (requireRestToken(*s, q, r) == 0)
            return;
        std::lock_guard<std::recursive_mutex> guard(s->lock());
        // This host sends the bare array, without the success and code fields around the legacy
        // answers.
        replyJson(r, s->area<ModelLibraryState>().restCategories);
    });
    refuseOtherMethods(sim, categoryList, "GET");
}

void loadModelLibraryDemoData(PlatformSim &sim)
{
    const auto node = [](int id, const char *name, int parentId) {
        Json::Value n;
        n["id"] = id;
        n["name"] = name;
        n["parentId"] = parentId;
        n["subCategoryList"] = Json::Value(Json::arrayValue);
        return n;
    };
    const auto restCategory = [](int id, const char *name, int parent) {
        Json::Value c;
        c["id"] = id;
        c["name"] = name;
        c["parent"] = parent;
        return c;
    };
    const auto value = [](int id, const char *name, int attributeId) {
        Json::Value v;
        v["id"] = id;
        v["name"] = name;
        v["attributeId"] = attributeId;
        return v;
    };
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    ModelLibraryState &library = sim.area<ModelLibraryState>();
    // Starting from a fresh state makes a second load give the same data; otherwise the appends
    // below would double the lists. It also clears the recorded downloads.
    library = ModelLibraryState();

    Json::Value furniture = node(1, u8"家具", 0);
    furniture["subCategoryList"].append(node(11, u8"沙发", 1));
    furniture["subCategoryList"].append(node(12, u8"桌几", 1));
    furniture["subCategoryList"].append(node(13, u8"床", 1));
    Json::Value lamps = node(2, u8"灯具", 0);
    lamps["subCategoryList"].append(node(21, u8"吊灯", 2));
    lamps["subCategoryList"].append(node(22, u8"台灯", 2));
    Json::Value decor = node(3, u8"装饰", 0);
    decor["subCategoryList"].append(node(31, u8"挂画", 3));
    // append stores a copy, so the children have to be in place before their parent is added.
    library.categoryTree.append(furniture);
    library.categoryTree.append(lamps);
    library.categoryTree.append(decor);

    Json::Value material;
    material["id"] = 5;
    material["name"] = u8"材质";
    material["list"].append(value(51, u8"布艺", 5));
    material["list"].append(value(52, u8"皮革", 5));
    Json::Value seats;
    seats["id"] = 6;
    seats["name"] = u8"座位";
    seats["list"].append(value(61, u8"单人", 6));
    seats["list"].append(value(62, u8"三人", 6));
    library.attributes[11].append(material);
    library.attributes[11].append(seats);
    // Must name every value id listed above with its attribute, or searching by attribute id
    // misses the models that carry it.
    library.valueAttribute = {{51, 5}, {52, 5}, {61, 6}, {62, 6}};

    // The catalogue's model categories: the top categories below 597 carry
    // the names of the client's local top categories.
    library.restCategories.append(restCategory(597, u8"模型库", 0));
    library.restCategories.append(restCategory(601, u8"室内空间", 597));
    library.restCategories.append(restCategory(602, u8"商品模型", 597));
    library.restCategories.append(restCategory(603, u8"建筑模型", 597));
    library.restCategories.append(restCategory(611, u8"客厅家具", 601));
    library.restCategories.append(restCategory(612, u8"卧室家具", 601));
    library.restCategories.append(restCategory(613, u8"沙发组合", 611));
    library.restCategories.append(restCategory(621, u8"灯饰", 602));
    // Below the parents the relation list names for the other sections.
    const struct
    {
        int id;
        const char *name;
        int parent;
    } sections[] = {
        {631, u8"家具单品", 603}, {632, u8"灯具单品", 603},  {651, u8"城市规划", 650}, {652, u8"小区规划", 650},
        {653, u8"道路交通", 651}, {654, u8"立交桥", 653},    {661, u8"住宅", 660},     {662, u8"公共建筑", 660},
        {671, u8"植物", 670},     {672, u8"小品", 670},      {681, u8"展台", 680},     {691, u8"机械", 690},
        {701, u8"摆件", 700},     {711, u8"墙身节点", 710},  {721, u8"木纹贴图", 720}, {722, u8"石材贴图", 720},
    };
    // Parents such as 650 have no entry of their own. A query for one still works because the walk
    // compares parent links: 650 leads to 651 and 652, then 653, then 654.
    for (const auto &c : sections)
        library.restCategories.append(restCategory(c.id, c.name, c.parent));

    struct Demo
    {
        int id;
        const char *name;
        int category;
        std::set<int> values;
        int isFree;
        double price;
        int cloudType;
        int owner;
        int classify;
    };
    const Demo demo[] = {
        {501, u8"布艺沙发", 11, {51, 62}, 1, 0, 0, 0, 0},   {502, u8"皮革沙发", 11, {52, 61}, 0, 10, 0, 0, 0},
        {503, u8"实木茶几", 12, {}, 1, 0, 1, 0, 0},         {504, u8"双人床", 13, {}, 1, 0, 0, 0, 0},
        {505, u8"水晶吊灯", 21, {}, 0, 20, 0, 0, 0},        {506, u8"护眼台灯", 22, {}, 1, 0, 1, 0, 0},
        {507, u8"山水挂画", 31, {}, 1, 0, 0, 1001, 11},     {508, u8"转角沙发", 11, {51}, 1, 0, 0, 1001, 12},
    };
    for (const Demo &d : demo) {
        SimLibraryModel m;
        m.id = d.id;
        m.name = d.name;
        m.categoryId = d.category;
        m.attributeValues = d.values;
        m.isFree = d.isFree;
        m.price = d.price;
        m.cloudType = d.cloudType;
        m.ownerId = d.owner;
        m.classifyId = d.classify;
        const std::string id = std::to_string(d.id);
        // Addresses on the static host as this server sends them; the client
        // moves pictures and packages under "/client/upload/".
        m.thumb = std::string(kStatic) + "/models/" + id + ".png";
        m.skpModel = std::string(kStatic) + "/models/" + id + ".skp";
        // The ids 501 to 508 leave eight different remainders, so each model gets its own picture.
        // Capturing by copy keeps the function usable after the loop and this function have ended.
        putLazyFile(sim, std::string(kStatic) + "/client/upload/models/" + id + ".png", [=] { return makePng(200, 200, 0x14ACD5 + uint32_t(d.id % 8) * 0x101010); });
        library.models[d.id] = m;
    }
    // A model with a UE4 package (no SketchUp file for it), one whose file
    // address is the bare static host, and one with goods.
    library.models[503].ue4Model = std::string(kStatic) + "/ue4/503.pak";
    putGeneratedFile(sim, std::string(kStatic) + "/client/upload/ue4/503.pak", 32 * 1024);
    library.models[504].skpModel = kStatic;
    library.models[502].goods = {{9001, "/www/goods/9001.html"}};
    // Kept in step by hand with the prices of 502 and 505 above: the download check answers from
    // this map, the listings from price.
    library.amounts = {{502, 10}, {505, 20}};

    // The browse pages' page of 45 dining chairs (category 41, outside the
    // tree): every third one charged; .skp files for all, a zip and a .3vq
    // 3ds Max archive for two. Chair 702's check is refused for its token,
    // chair 703's for points. The client takes a model's file addresses as
    // they come (only pictures and UE4 packages move under "/client/upload/"),
    // so these give the folder the files are kept in.
    for (int n = 1; n <= 45; ++n) {
        SimLibraryModel m;
        m.id = 700 + n;
        char name[32];
        // Two digits give "01" to "45", so searching for the name up to the "0" finds the nine
        // chairs 01 to 09.
        std::snprintf(name, sizeof name, u8"餐椅 %02d", n);
        m.name = name;
        m.categoryId = 41;
        m.isFree = n % 3 == 0 ? 1 : 0;
        m.price = n % 3 == 0 ? 5 : 0;
        const std::string id = std::to_string(m.id);
        m.thumb = std::string(kStatic) + "/models/" + id + ".png";
        m.skpModel = std::string(kStatic) + "/client/upload/models/" + id + ".skp";
        putLazyFile(sim, std::string(kStatic) + "/client/upload/models/" + id + ".png", [=] { return makePng(200, 200, 0xC08040 + uint32_t(n % 8) * 0x080808); });
        putGeneratedFile(sim, m.skpModel, 4 * 1024);
        // Their first attribute, "材质": the odd ones "甲类", the even "乙类".
        m.attributeValues = {n % 2 ? 7101 : 7102};
        library.models[m.id] = m;
    }
    library.models[701].maxModel = std::string(kStatic) + "/client/upload/models/701.zip";
    library.models[704].maxModel = std::string(kStatic) + "/client/upload/models/704.3vq";
    putGeneratedFile(sim, std::string(kStatic) + "/client/upload/models/701.zip", 2 * 1024);
    putGeneratedFile(sim, std::string(kStatic) + "/client/upload/models/704.3vq", 2 * 1024);
    // Six attributes for the chairs' category, two values each.
    const char *const chairAttributes[] = {u8"材质", u8"风格", u8"颜色", u8"尺寸", u8"品牌", u8"产地"};
    for (int a = 0; a < 6; ++a) {
        Json::Value attribute;
        attribute["id"] = 71 + a;
        attribute["name"] = chairAttributes[a];
        for (int v = 1; v <= 2; ++v) {
            // The first attribute's values become 7101 and 7102, the last one's 7601 and 7602. The
            // chairs above use 7101 and 7102 as plain numbers, so a change to this formula must be
            // made there as well.
            const int valueId = (71 + a) * 100 + v;
            attribute["list"].append(value(valueId, v == 1 ? u8"甲类" : u8"乙类", 71 + a));
            // Filled in the same step as the list, so searches by attribute id know every value
            // offered.
            library.valueAttribute[valueId] = 71 + a;
        }
        library.attributes[41].append(attribute);
    }
    // Textures of the catalogue's texture section ("材质贴图", 720): wood
    // grains (721) and stones (722), for the texture page's categories.
    const struct
    {
        int id;
        const char *name;
        int category;
        uint32_t colour;
    } textures[] = {
        {7211, u8"橡木纹", 721, 0x8B5A2B}, {7212, u8"胡桃木纹", 721, 0x5C3A21}, {7213, u8"松木纹", 721, 0xC8A165},
        {7221, u8"大理石", 722, 0xD8D8D0}, {7222, u8"花岗岩", 722, 0x8A8A8A},
    };
    for (const auto &t : textures) {
        SimLibraryModel m;
        m.id = t.id;
        m.name = t.name;
        // These categories exist in the REST list and not in the legacy tree, so they are reached
        // through collectRestSubtree: a query for 720 finds all five textures.
        m.categoryId = t.category;
        m.isFree = 0;
        const std::string id = std::to_string(t.id);
        m.thumb = std::string(kStatic) + "/textures/" + id + ".png";
        m.skpModel = std::string(kStatic) + "/client/upload/textures/" + id + ".skp";
        putLazyFile(sim, std::string(kStatic) + "/client/upload/textures/" + id + ".png", [=] { return makePng(200, 200, t.colour); });
        putGeneratedFile(sim, m.skpModel, 2 * 1024);
        library.models[m.id] = m;
    }
    // Each entry holds the message and the amount to answer. Both models are listed like any other
    // chair; the refusal shows up when their download is checked.
    library.refusedChecks[702] = {u8"token信息错误", 0};
    library.refusedChecks[703] = {u8"积分不足", 3};
}

} // namespace sim
