#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <json/json.h>

// The bug-report server: POST "/bugreport/BugReport/bug_log" with the form
// fields "clientIdentifie" and "log". The request is recorded like every
// other; the answer is {"success": true}, or 400 without the form type or
// without either field.
namespace sim {

void installBugReportRoutes(PlatformSim &sim)
{
    sim.route("POST", std::string(kBugReport) + "/BugReport/bug_log",
              [](const httplib::Request &req, httplib::Response &res) {
                  if (!isForm(req) || !req.has_param("clientIdentifie") || !req.has_param("log")) {
                      replyHtml(res, 400, "form");
                      return;
                  }
                  Json::Value body;
                  body["success"] = true;
                  replyJson(res, body);
              });
}

} // namespace sim
