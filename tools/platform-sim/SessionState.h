#pragma once

#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimHttp.h"

#include <json/json.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Accounts and sessions of the stand-in platform: the account service (login
// host, legacy API account operations, the registration captcha) and the REST
// host's platform session. Kept in sim.area<SessionState>(); take sim.lock()
// around every access. Other route groups use the helpers at the end to check
// the token of a request.
namespace sim {

struct SimAccount
{
    int id = 0;
    std::string account;      // what the user types to log in (lower case); the mobile number works too
    std::string password;     // clear text: the stand-in compares what the client sends
    std::string name;         // the account service's name (shown as nick), also the REST login name
    std::string nickname;     // the REST host's nickname
    std::string avatar;
    std::string mobile;
    int cloudIdentityTag = 0;
    int identity = 0;         // registrant role chosen at registration
    int bid = 0;              // brand id, > 0 for a brand account
    std::map<std::string, int> brandInfo;  // further members of the brand reply ("mat_num", ...)
    bool uploadAllowed = true;
    bool singleSeat = false;  // refuse (status 2) a login from a second computer while the seat is held
    std::string seatMachine;  // machine code of the computer that logged in last on the REST host
    long long points = 0;
    int freeScenes = 0;       // free scene downloads left
    std::set<int> boughtScenes;
};

// One login on the login host ("loginLogId").
struct SimLoginLog
{
    int id = 0;
    int accountId = 0;
    std::string sessionToken;  // the client's session token: md5(name + client tag)
    int dateReports = 0;       // "/updateLoginDate" calls
    bool active = true;
};

// One session on the REST host ("clogin/").
struct SimRestSession
{
    int accountId = 0;
    std::string machineCode;
    bool kicked = false;       // the kick-out check answers true
};

struct SessionState
{
    // Shared with the client: the 12-character tag hashed into the login token.
    std::string clientTag = "VoqDesk#2019";

    std::vector<SimAccount> accounts;
    int nextAccountId = 2001;
    int nextLoginLogId = 1;
    std::map<int, SimLoginLog> loginLogs;             // by loginLogId
    std::map<std::string, SimRestSession> restTokens;  // by REST token

    // SMS codes by purpose and mobile number: "forget|<mobile>", "bind|<mobile>", "register|<mobile>".
    std::map<std::string, std::string> smsCodes;
    // Picture captchas by the value of their cookie.
    std::map<std::string, std::string> captchas;

    std::map<int, int> scenePrices;  // points per scene id
    int defaultScenePrice = 10;
    int onlineBase = 0;              // users online besides the sessions of this stand-in
    std::vector<std::string> remoteLogs;
    std::string pubVersion = "1.1.7.6";
    bool echoCodes = false;          // print issued SMS and picture codes (the run command has no phone)
    bool kickOutAll = false;         // every kick-out check reports a kick-out
    std::map<std::string, int> paySessions;  // payment site's cookie value -> account id

    SimAccount *findById(int id);
    SimAccount *findByLogin(const std::string &accountOrMobile);  // account (any case) or mobile number
    SimAccount *findByName(const std::string &name);
    SimAccount *findByMobile(const std::string &mobile);
    SimAccount *addAccount(const SimAccount &account);  // gives it an id when it has none

    // The REST session of a token, or null.
    SimRestSession *restSession(const std::string &token);
    // Marks every REST session of the account as logged out by another computer.
    void kickOut(int accountId);
    // An active login of the account whose session token is `token`.
    SimLoginLog *activeLogin(int accountId, const std::string &token);
    bool hasActiveLogin(int accountId) const;
};

// Cookie that ties a registration to the picture captcha it was issued with.
inline constexpr const char *kCaptchaCookie = "NBRLSESSID";

// MD5 of the bytes, 32 lower-case hex digits.
std::string md5Hex(const std::string &bytes);
// The login token a client computes: md5 of text + client tag, of at most the first 1024 bytes.
std::string loginToken(const SessionState &state, const std::string &text);
// Random lower-case hex text of `chars` characters; random decimal digits.
std::string randomHex(int chars);
std::string randomDigits(int count);

// REST host token check: the header must read "Token  " (two blanks) and a
// token of a live session. Returns the account id, or 0 after answering 401.
int requireRestToken(PlatformSim &sim, const httplib::Request &req, httplib::Response &res);
// Runs work(sim.area<Area>(), account id) for the account of a REST request's
// token under the stand-in's lock; work answers. Nothing runs after a refused
// token.
template <class Area, class Work>
void withRestUser(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, Work work)
{
    if (const int user = requireRestToken(sim, req, res)) {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        work(sim.area<Area>(), user);
    }
}
// Same check without answering: the account id of a valid token, or 0.
int restAccountOf(PlatformSim &sim, const httplib::Request &req);

} // namespace sim
