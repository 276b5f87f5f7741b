#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/UpdateRoutes.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <string>

// The login host's form login and login-date report, the web login, and the
// REST host's platform session: "clogin/", the kick-out check, the online
// count, the remote log, the brand information, the material-upload check and
// the published-version check.
namespace sim {

namespace {


// Server-relative addresses (avatars) are answered as full addresses of this host.
std::string absolute(const httplib::Request &req, const std::string &address)
{
    if (address.empty() || address[0] != '/')
        return address;
    return "http://" + req.get_header_value("Host") + address;
}

// POST <login host>: form login of the account service.
void handleFormLogin(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const std::string username = field(req, "username");
    const std::string password = field(req, "password");
    const std::string token = field(req, "token");
    if (!isForm(req) || username.empty() || password.empty() || token.empty() || field(req, "from") != "10") {
        replyFailure(res, "参数错误");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    // The token proves the request comes from the desktop client: md5 of the account as sent and the tag.
    if (token != loginToken(state, username)) {
        replyFailure(res, "非法请求");
        return;
    }
    SimAccount *account = state.findByLogin(username);
    if (!account || account->password != password) {
        replyFailure(res, "用户名或密码错误");
        return;
    }
    SimLoginLog log;
    log.id = state.nextLoginLogId++;
    log.accountId = account->id;
    log.sessionToken = loginToken(state, account->name);
    state.loginLogs[log.id] = log;

    Json::Value data;
    data["id"] = account->id;
    data["avatar"] = absolute(req, account->avatar);
    // The account page reads this one, the title bar the other.
    data["avatarPic"] = absolute(req, account->avatar);
    data["name"] = account->name;
    data["mobile"] = account->mobile;
    data["cloudIdentityTag"] = account->cloudIdentityTag;
    data["loginLogId"] = log.id;
    Json::Value body;
    body["success"] = true;
    body["data"] = data;
    res.set_header("Set-Cookie", "NBRLLOGIN=" + randomHex(32) + "; Path=/; HttpOnly");
    replyJson(res, body);
}

// GET <login host>?username=..&loginType=11&from=2&redirectURL=..&token=..: the web
// login the client opens in the browser. The redirect address is not encoded,
// so it runs from "redirectURL=" to the last "&token=".
void handleWebLogin(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const std::string &target = req.target;
    const auto redirectAt = target.find("redirectURL=");
    const auto tokenAt = target.rfind("&token=");
    if (redirectAt == std::string::npos || tokenAt == std::string::npos || tokenAt < redirectAt ||
        field(req, "loginType") != "11") {
        replyHtml(res, 400, "参数错误");
        return;
    }
    const std::string redirect = target.substr(redirectAt + 12, tokenAt - redirectAt - 12);
    const std::string token = target.substr(tokenAt + 7);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    SimAccount *account = state.findByName(field(req, "username"));
    if (!account || !state.activeLogin(account->id, token)) {
        replyHtml(res, 403, "登录已失效");
        return;
    }
    res.set_header("Set-Cookie", "NBRLLOGIN=" + randomHex(32) + "; Path=/; HttpOnly");
    res.set_redirect(redirect.empty() ? std::string("/") : redirect);
}

// POST <login host>/updateLoginDate: loginLogId.
void handleUpdateLoginDate(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    int id = 0;
    if (!isForm(req) || !parseId(field(req, "loginLogId"), id)) {
        replyFailure(res, "参数错误");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    auto it = state.loginLogs.find(id);
    if (it == state.loginLogs.end() || !it->second.active) {
        replyFailure(res, "登录记录不存在");
        return;
    }
    ++it->second.dateReports;
    Json::Value body;
    body["success"] = true;
    replyJson(res, body);
}

// POST clogin/: name, password, login_code (the machine code). No token.
void handleClogin(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    Json::Value body;
    const std::string name = field(req, "name");
    const std::string password = field(req, "password");
    const std::string machine = field(req, "login_code");
    if (!isForm(req) || name.empty() || password.empty() || machine.empty()) {
        body["status"] = 0;
        body["info"] = "参数错误";
        replyJson(res, body);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    SimAccount *account = state.findByName(name);
    if (!account)
        account = state.findByLogin(name);
    if (!account || account->password != password) {
        body["status"] = 0;
        body["info"] = "用户名或密码错误";
        replyJson(res, body);
        return;
    }
    if (account->singleSeat && !account->seatMachine.empty() && account->seatMachine != machine) {
        body["status"] = 2;
        body["info"] = "您的帐号已在其他电脑登录";
        replyJson(res, body);
        return;
    }
    // A login from another computer takes the seat: the sessions elsewhere are told by the kick-out check.
    for (auto &kv : state.restTokens) {
        if (kv.second.accountId == account->id && kv.second.machineCode != machine)
            kv.second.kicked = true;
    }
    account->seatMachine = machine;
    const std::string token = randomHex(40);
    SimRestSession session;
    session.accountId = account->id;
    session.machineCode = machine;
    state.restTokens[token] = session;

    body["status"] = 1;
    body["info"] = "登录成功";
    body["token"] = token;
    body["nickname"] = account->nickname;
    body["bid"] = account->bid;
    replyJson(res, body);
}

// POST soft/api/rotate: code (the machine code); answers whether this client was logged out.
void handleKickoutCheck(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    const int accountId = requireRestToken(sim, req, res);
    if (accountId == 0)
        return;
    Json::Value body;
    const std::string machine = field(req, "code");
    if (!isForm(req) || machine.empty()) {
        body["status"] = 400;
        body["info"] = "参数错误";
        replyJson(res, body, 400);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    const std::string token = req.get_header_value("Authorization").substr(7);
    SimRestSession *session = state.restSession(token);
    SimAccount *account = state.findById(accountId);
    const bool kicked = state.kickOutAll || !session || session->kicked || (account && account->seatMachine != machine);
    body["status"] = 200;
    body["kickout"] = kicked;
    replyJson(res, body);
}

void handleOnline(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    int live = 0;
    for (const auto &kv : state.restTokens) {
        if (!kv.second.kicked)
            ++live;
    }
    Json::Value body;
    body["status"] = 1;
    body["users"] = state.onlineBase + live;
    replyJson(res, body);
}

// The REST host's answers about the token's own account: status 200 and what
// `fill` adds of the account (null when the account is gone).
template <typename Fill>
void serveOwnAccount(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Fill fill)
{
    const int accountId = requireRestToken(sim, req, res);
    if (accountId == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const SimAccount *account = sim.area<SessionState>().findById(accountId);
    Json::Value body;
    body["status"] = 200;
    fill(account, body);
    replyJson(res, body);
}

void handleUploadCheck(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveOwnAccount(sim, req, res, [](const SimAccount *account, Json::Value &body) {
        body["upload"] = account && account->uploadAllowed;
    });
}

void handleBrandInfos(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    serveOwnAccount(sim, req, res, [](const SimAccount *account, Json::Value &body) {
        body["bid"] = account ? account->bid : 0;
        // Only brand accounts have quotas.
        if (account && account->bid > 0) {
            for (const auto &kv : account->brandInfo)
                body[kv.first] = kv.second;
        }
    });
}

void handleRemoteLog(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (requireRestToken(sim, req, res) == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<SessionState>().remoteLogs.push_back(req.matches.size() > 1 ? std::string(req.matches[1]) : std::string());
    Json::Value body;
    body["status"] = 1;
    replyJson(res, body);
}

void handlePubCheck(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    // Public, but a token that is sent must be valid.
    if (req.has_header("Authorization") && requireRestToken(sim, req, res) == 0)
        return;
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    Json::Value body;
    body["status"] = 200;
    body["version"] = sim.area<SessionState>().pubVersion;
    // The help page's update check reads the same package the start-up check gets.
    body["standAloneVersion"] = publishedPackages(sim, req.get_header_value("Host"));
    replyJson(res, body);
}

} // namespace

void installSessionRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    const std::string loginRoot = kLoginBase;
    sim.route("POST", loginRoot, [s](const httplib::Request &q, httplib::Response &r) { handleFormLogin(*s, q, r); });
    sim.route("GET", loginRoot, [s](const httplib::Request &q, httplib::Response &r) { handleWebLogin(*s, q, r); });
    refuseOtherMethods(sim, loginRoot, "GET, POST");
    sim.route("POST", loginRoot + "/updateLoginDate",
              [s](const httplib::Request &q, httplib::Response &r) { handleUpdateLoginDate(*s, q, r); });
    refuseOtherMethods(sim, loginRoot + "/updateLoginDate", "POST");

    sim.route("POST", kRestBase + "clogin/", [s](const httplib::Request &q, httplib::Response &r) { handleClogin(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "clogin/", "POST");
    sim.route("POST", kRestBase + "soft/api/rotate",
              [s](const httplib::Request &q, httplib::Response &r) { handleKickoutCheck(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "soft/api/rotate", "POST");
    sim.route("GET", kRestBase + "user/online", [s](const httplib::Request &q, httplib::Response &r) { handleOnline(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "user/online", "GET");
    sim.route("GET", kRestBase + "material/api/check/upload",
              [s](const httplib::Request &q, httplib::Response &r) { handleUploadCheck(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "material/api/check/upload", "GET");
    sim.route("GET", kRestBase + "user/api/ubrand/infos",
              [s](const httplib::Request &q, httplib::Response &r) { handleBrandInfos(*s, q, r); });
    refuseOtherMethods(sim, kRestBase + "user/api/ubrand/infos", "GET");
    sim.route("GET", kRestBase + "remote_log/(.*)", [s](const httplib::Request &q, httplib::Response &r) { handleRemoteLog(*s, q, r); });
    sim.route("GET", kRestBase + "pub/api/check", [s](const httplib::Request &q, httplib::Response &r) { handlePubCheck(*s, q, r); });
}

void loadSessionDemoData(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    state.accounts.clear();
    state.onlineBase = 36;
    state.echoCodes = true;

    // The demo accounts. "single" has its seat held by another computer, so
    // a login here is refused with status 2; "nomobile" has no mobile number
    // bound (after the login the client asks for one); "tiles" is an account
    // of the brand whose material pictures are small swatches (its detail
    // popup shows them repeated).
    const SimAccount accounts[] = {
        // id, account, password, name, nickname, avatar, mobile,
        // cloudIdentityTag, identity, bid, brandInfo, uploadAllowed,
        // singleSeat, seatMachine, points, freeScenes, boughtScenes
        {1001, "demo", "demo123", "demo", "演示设计师室内空间工作室", "/static/avatar/1001.png", "13800000001",
         1, 0, 0, {}, true, false, "", 200, 3, {}},
        {1002, "brand", "brand123", "品牌演示", "品牌演示", "/static/avatar/1002.png", "13800000002",
         2, 0, 7, {{"mat_num", 50}, {"scene_num_remain", 10}, {"material_tag", 2}}, true, false, "", 0, 0, {}},
        {1003, "single", "single123", "single", "单机用户", "", "13800000003",
         0, 0, 0, {}, true, true, "0000000000000000_00:11:22:33:44:55", 0, 0, {}},
        {1004, "nomobile", "nomobile123", "nomobile", "未绑定手机", "", "",
         1, 0, 0, {}, true, false, "", 50, 1, {}},
        {1005, "tiles", "tiles123", "拼花品牌", "拼花品牌", "", "13800000005",
         2, 0, 6, {{"mat_num", 20}, {"scene_num_remain", 0}, {"material_tag", 2}}, true, false, "", 0, 0, {}},
    };
    for (const SimAccount &account : accounts)
        state.addAccount(account);

    state.scenePrices = {{1, 0}, {2, 20}, {3, 500}};
}

} // namespace sim
