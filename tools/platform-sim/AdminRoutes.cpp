#include "platform-sim/AdminRoutes.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimSwitches.h"

#include <string>

// Routes for whoever drives the stand-in from outside (the scripts under
// tools/), never called by the client: change an account's password behind
// the client's back, publish another client version. (The payment site lists its visits under
// "/simadmin/pay-visits", see PaymentRoutes.cpp.)
namespace sim {

namespace {

// POST /simadmin/password: "account" (account name or mobile) and "password".
void handlePassword(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SimAccount *account = sim.area<SessionState>().findByLogin(field(req, "account"));
    const std::string password = field(req, "password");
    if (!account || password.empty())
        return replyDetail(res, "no such account or no password", 404);
    account->password = password;
    Json::Value body;
    body["success"] = true;
    replyJson(res, body);
}

// POST /simadmin/publish: "version" (A.B.C.D[.E.F]) becomes the published client version.
void handlePublish(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::string error;
    if (!applySwitch(sim, "publish-update", field(req, "version"), &error))
        return replyDetail(res, "bad version", 400);
    Json::Value body;
    body["success"] = true;
    replyJson(res, body);
}

} // namespace

void installAdminRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    sim.route("POST", "/simadmin/password",
              [s](const httplib::Request &q, httplib::Response &r) { handlePassword(*s, q, r); });
    sim.route("POST", "/simadmin/publish",
              [s](const httplib::Request &q, httplib::Response &r) { handlePublish(*s, q, r); });
}

} // namespace sim
