// The outside panorama service and its login host: the users' 360-degree
// panoramas by signed GET requests ("UI", "TS" and "access_token", the md5 of
// "uid-name-ts" with the account's name), and a login page whose form a web
// view fills in by script; a signed-in page is sent on to its "redirectURL"
// with a session cookie that stands for the signature.
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sim {

// One panorama of an account. A type of 1 is shown by "/qz/view" and any other type by
// "/pano/worksView". The cover is a path without a host, and an empty one gives an empty "thumb"
// in query answers.
struct SimPano
{
    int id = 0;
    std::string name;
    int type = 1;
    std::string cover;
};

// Shared by the handlers of this service, which read and change it only under sim.lock(). Looking
// up byUser[user] creates an empty list for an account that has none, so an account without
// panoramas gets an empty answer and not an error.
struct PanoramaState
{
    std::map<int, std::vector<SimPano>> byUser;  // account id -> panoramas, in list order
    // Counted across all accounts, so an id names one panorama whoever owns it. Deleting does not
    // lower it; only loadPanoramaDemoData starts it again at 1.
    int nextId = 1;
};

namespace {

const std::string kCookie = "panosession=";

// The signed-in account: a valid signature, or the login's session cookie; 0 when neither.
int signedUser(PlatformSim &sim, const httplib::Request &req)
{
    // The cookie is tried first. One that does not parse or names no known account is not an error
    // by itself: the signature fields are then read as if no cookie had come.
    SessionState &sessions = sim.area<SessionState>();
    const std::string cookie = req.get_header_value("Cookie");
    const size_t at = cookie.find(kCookie);
    int id = 0;
    if (at != std::string::npos) {
        // For "a=1; panosession=1001; b=2" the name is at 5 and the ";" after it at 21, so 21 - 5
        // - 12 leaves the 4 characters "1001". Without a closing ";" the length stays huge and
        // substr stops at the end of the header.
        const std::string value = cookie.substr(at + kCookie.size(), cookie.find(';', at) - at - kCookie.size());
        if (parseId(value, id) && sessions.findById(id))
            return id;
    }
    const std::string uid = field(req, "UI");
    const std::string ts = field(req, "TS");
    if (!parseId(uid, id) || ts.empty())
        return 0;
    const SimAccount *account = sessions.findById(id);
    // The digest is made over the uid text as it was sent, not over the parsed number, and over
    // the account's name, not its login. A client must sign exactly the "UI" and "TS" it sends.
    if (!account || md5Hex(uid + "-" + account->name + "-" + ts) != field(req, "access_token"))
        return 0;
    return id;
}

// Sets no status of its own: in the JSON handlers a refusal shows only as "success" false in the
// body.
void replyResult(httplib::Response &res, bool success)
{
    Json::Value body;
    body["success"] = success;
    replyJson(res, body);
}

void handleQuery(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const int user = signedUser(sim, req);
    int pageIndex = 0;
    int pageSize = 0;
    // A page size of 0 is refused here because the page count below divides by it.
    if (!user || !parseId(field(req, "pageIndex"), pageIndex) || !parseId(field(req, "pageSize"), pageSize)
        || pageSize == 0)
        return replyResult(res, false);
    // Type 0, also taken when the request has no "type", lets both kinds through.
    int type = 0;
    if (req.has_param("type") && !parseId(field(req, "type"), type))
        return replyResult(res, false);
    const std::string name = field(req, "name");
    std::vector<SimPano> found;
    for (const SimPano &p : sim.area<PanoramaState>().byUser[user]) {
        // The name matches anywhere in the panorama's name, byte for byte; an empty one matches
        // all.
        if ((type == 0 || p.type == type) && (name.empty() || p.name.find(name) != std::string::npos))
            found.push_back(p);
    }
    Json::Value body;
    body["success"] = true;
    // Rounds up: 9 hits at 8 a page give (9 + 7) / 8 = 2 pages, and no hits give 7 / 8 = 0.
    body["totalPage"] = int((found.size() + size_t(pageSize) - 1) / size_t(pageSize));
    body["data"] = Json::Value(Json::arrayValue);
    // Pages count from 1, and page 0 is read as page 1. Page 2 at 8 a page starts at index 8; a
    // page past the end is still a success, with an empty "data".
    const size_t first = size_t(std::max(pageIndex, 1) - 1) * size_t(pageSize);
    for (size_t i = first; i < found.size() && i < first + size_t(pageSize); ++i) {
        Json::Value p;
        p["id"] = found[i].id;
        p["name"] = found[i].name;
        p["type"] = found[i].type;
        p["cover"] = found[i].cover;
        // The picture's full address, as the service hands it to its pages.
        p["thumb"] = found[i].cover.empty() ? std::string() : "http://" + req.get_header_value("Host") + found[i].cover;
        body["data"].append(p);
    }
    replyJson(res, body);
}

// The user's panorama of the request's "id", or null.
SimPano *ownPano(PlatformSim &sim, int user, const httplib::Request &req, std::vector<SimPano> **list)
{
    int id = 0;
    // Leaves *list as it was, so a caller may use it only when a request got past this check.
    if (!user || !parseId(field(req, "id"), id))
        return nullptr;
    *list = &sim.area<PanoramaState>().byUser[user];
    // The pointer handed back points into the account's vector. It holds only while the caller
    // keeps sim.lock() and adds or removes nothing in that list.
    for (SimPano &p : **list) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

void handleUpdate(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    std::vector<SimPano> *list = nullptr;
    // The nested call passes 0 on for an unsigned request, which ownPano turns into null. Another
    // account's id gives null too, as only the caller's own list is searched.
    SimPano *pano = ownPano(sim, signedUser(sim, req), req, &list);
    const std::string name = field(req, "name");
    if (!pano || name.empty())
        return replyResult(res, false);
    pano->name = name;
    replyResult(res, true);
}

void handleDelete(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const int user = signedUser(sim, req);
    // One id or several joined by ",": every one must be the user's, or nothing goes.
    std::vector<int> ids;
    const std::string text = field(req, "id");
    size_t from = 0;
    // The "<=" lets the empty part after a trailing comma be parsed as well: in "5," from becomes
    // 2, which equals the size. An unsigned request skips the loop and fails on the empty ids
    // below.
    while (user && from <= text.size()) {
        const size_t comma = text.find(',', from);
        const std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int id = 0;
        if (!parseId(part, id))
            return replyResult(res, false);
        ids.push_back(id);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (ids.empty())
        return replyResult(res, false);
    std::vector<SimPano> &list = sim.area<PanoramaState>().byUser[user];
    for (int id : ids) {
        // All ids are checked before the first one is erased, which is what keeps a refused
        // request from deleting a part. An id given twice, as in "7,7", passes, since the list has
        // not changed yet.
        if (std::none_of(list.begin(), list.end(), [id](const SimPano &p) { return p.id == id; }))
            return replyResult(res, false);
    }
    // A single pass that keeps the order of the remaining panoramas, which is the order the query
    // pages through.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&ids](const SimPano &p) { return std::find(ids.begin(), ids.end(), p.id) != ids.end(); }),
               list.end());
    replyResult(res, true);
}

// The view page of a panorama ("/qz/view?id=" single-space, "/pano/worksView?id=" multi-space), signed.
void handleView(PlatformSim &sim, int type, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const int user = signedUser(sim, req);
    int id = 0;
    // This answers a web view, so a refusal is an HTML page with status 403 and not the JSON
    // result of the other handlers.
    if (!user || !parseId(field(req, "id"), id)) {
        res.status = 403;
        res.set_content("<!DOCTYPE html><html><body><p>未登录</p></body></html>", "text/html; charset=utf-8");
        return;
    }
    for (const SimPano &p : sim.area<PanoramaState>().byUser[user]) {
        // Compares "is single-space" on both sides, so types other than 1 all count as
        // multi-space. A type 1 panorama asked for through "/pano/worksView" gives false == true
        // and ends in the 404 below.
        if (p.id == id && (type == 1) == (p.type == 1)) {
            res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(p.name) +
                                "</title></head><body><h1>" + escapeHtml(p.name) + "</h1></body></html>",
                            "text/html; charset=utf-8");
            return;
        }
    }
    res.status = 404;
    res.set_content("<!DOCTYPE html><html><body><p>全景图不存在</p></body></html>", "text/html; charset=utf-8");
}

void panoramaLoginPage(const std::string &redirect, const std::string &error, httplib::Response &res)
{
    // The button starts disabled, and the page's small "$" has just the two calls a script needs
    // to get past that: removeAttr to enable it and submit to send the form.
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>全景登录</title>"
        "<script>function $(s){var e=document.querySelector(s);return{removeAttr:function(a){e.removeAttribute(a);"
        "return this;},submit:function(){e.submit();return this;}};}</script></head><body>"
        "<form class=\"login-form\" method=\"post\" action=\"";
    page += std::string(kPanoLogin) + "/login\">";
    page += "<input class=\"login-common login-name\" name=\"name\">";
    page += "<input class=\"login-common login-pwd\" type=\"password\" name=\"pwd\">";
    // The target travels in the form, so it survives a failed attempt, after which handleLogin
    // draws this page again with the same value. It comes from the request and is therefore
    // escaped.
    page += "<input type=\"hidden\" name=\"redirectURL\" value=\"" + escapeHtml(redirect) + "\">";
    page += "<button class=\"login-submit\" disabled>登录</button></form>";
    if (!error.empty())
        page += "<p class=\"login-error\">" + escapeHtml(error) + "</p>";
    page += "</body></html>";
    res.set_content(page, "text/html; charset=utf-8");
}

void handleLogin(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const std::string redirect = field(req, "redirectURL");
    SimAccount *account = sim.area<SessionState>().findByLogin(field(req, "name"));
    // An unknown login and a wrong password get the same message.
    if (!account || account->password != field(req, "pwd"))
        return panoramaLoginPage(redirect, "账号或密码错误", res);
    // Only on to this service's own pages.
    const std::string own = sim.origin() + kPano + "/";
    // The value is the account id in decimal, which signedUser parses back and looks up.
    res.set_header("Set-Cookie", kCookie + std::to_string(account->id) + "; Path=/");
    // The prefix ends in "/", so an address that merely goes on with more letters after the
    // service's path does not match. An empty or shorter redirect does not match either and leads
    // to the first page of the account's list.
    res.set_redirect(redirect.compare(0, own.size(), own) == 0 ? redirect : own + "pano/query?pageIndex=1&pageSize=8",
                     302);
}

} // namespace

void installPanoramaRoutes(PlatformSim &sim)
{
    // The handlers keep this pointer, so the simulator must outlive the server they are registered
    // on.
    PlatformSim *s = &sim;
    const std::string pano = std::string(kPano) + "/pano/";
    sim.route("GET", pano + "query", [s](const httplib::Request &q, httplib::Response &r) { handleQuery(*s, q, r); });
    sim.route("GET", pano + "update", [s](const httplib::Request &q, httplib::Response &r) { handleUpdate(*s, q, r); });
    sim.route("GET", pano + "delete", [s](const httplib::Request &q, httplib::Response &r) { handleDelete(*s, q, r); });
    sim.route("GET", std::string(kPano) + "/qz/view",
              [s](const httplib::Request &q, httplib::Response &r) { handleView(*s, 1, q, r); });
    sim.route("GET", std::string(kPano) + "/pano/worksView",
              [s](const httplib::Request &q, httplib::Response &r) { handleView(*s, 2, q, r); });
    // Needs no account and no shared state, hence no lock and no captured simulator.
    sim.route("GET", std::string(kPanoLogin) + "/", [](const httplib::Request &q, httplib::Response &r) {
        panoramaLoginPage(field(q, "redirectURL"), std::string(), r);
    });
    sim.route("POST", std::string(kPanoLogin) + "/login",
              [s](const httplib::Request &q, httplib::Response &r) { handleLogin(*s, q, r); });
}

void loadPanoramaDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    PanoramaState &state = sim.area<PanoramaState>();
    // Resets the id counter together with the lists, so each load gives the same ids: 1 to 3 for
    // account 1001 and 4 for account 1002.
    state = PanoramaState();
    const struct
    {
        int user;
        const char *name;
        int type;
    } demo[] = {{1001, "客厅全景", 1}, {1001, "卧室全景", 1}, {1001, "样板间漫游", 2}, {1002, "展厅全景", 1}};
    for (const auto &d : demo) {
        SimPano p;
        p.id = state.nextId++;
        p.name = d.name;
        p.type = d.type;
        p.cover = "/static/files/demo/banner.png";
        state.byUser[d.user].push_back(p);
    }
}

} // namespace sim

namespace sim {

// Adds to what the account already has, perType panoramas of each of the two types: 10 gives 20
// more. Ids go on from the shared counter, so right after the demo data the first one is 5. With 0
// nothing is added.
void addPanoramaShowcase(PlatformSim &sim, int user, int perType)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    PanoramaState &state = sim.area<PanoramaState>();
    const char *rooms[] = {"客厅", "卧室", "书房", "餐厅", "厨房", "展厅", "大堂", "茶室"};
    for (int type = 1; type <= 2; ++type) {
        for (int i = 1; i <= perType; ++i) {
            SimPano p;
            p.id = state.nextId++;
            // The 8 must stay the length of rooms. i starts at 1, so the first name uses the
            // second room, i = 8 wraps to the first one, and the number at the end keeps repeated
            // rooms apart.
            p.name = std::string(rooms[i % 8]) + (type == 1 ? "全景" : "漫游") + std::to_string(i);
            p.type = type;
            p.cover = "/static/files/demo/banner.png";
            state.byUser[user].push_back(p);
        }
    }
}

} // namespace sim
