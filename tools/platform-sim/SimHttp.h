#pragma once

#include "platform-sim/SimRoles.h"

#include <httplib.h>
#include <json/json.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Small request readers and reply writers shared by every route group of the
// stand-in platform, so each group checks forms, ids and methods the same way.
namespace sim {

class PlatformSim;

// Role prefixes as strings, for building route patterns with +.
inline const std::string kRestBase = kRest;
inline const std::string kLoginBase = kLogin;
inline const std::string kLegacyBase = kLegacy;

// A form post: "Content-Type: application/x-www-form-urlencoded".
bool isForm(const httplib::Request &req);
// A query or form field, empty when missing.
std::string field(const httplib::Request &req, const char *key);
// A whole number of one to nine decimal digits (no sign, no blanks).
bool parseId(const std::string &text, int &out);
// The id of the route's first group, -1 when it is not a whole number.
int pathId(const httplib::Request &req);
// "?format=json" is part of the REST list requests that ask for it.
bool asksJson(const httplib::Request &req);

// JSON body writer of the stand-in (UTF-8, compact).
void replyJson(httplib::Response &res, const Json::Value &body, int status = 200);
// The REST host's error body: {"detail": ...} with the status.
void replyDetail(httplib::Response &res, const std::string &detail, int status = 400);
// The login host's and room API's failure envelope: {"success": false, "errMsg": ...}.
void replyFailure(httplib::Response &res, const std::string &errMsg);
// A small HTML page with the status, as the REST host answers what it cannot serve.
void replyHtml(httplib::Response &res, int status, const std::string &text);
// A JSON object of the members given (its members are kept in name order).
Json::Value jsonObject(std::initializer_list<std::pair<const char *, Json::Value>> members);
// Text for an HTML page: the markup characters and both quotes as entities.
std::string escapeHtml(const std::string &text);
// What a marked text ends in: a red heading, a picture of the client's own
// and a link, which a label that reads markup would draw.
const std::string &markedTextTail();
// Appends markedTextTail() to every text a person reads in a JSON answer
// (a member's text with a letter beyond ASCII that is no address, path or
// JSON text); an answer that is not UTF-8 JSON stays as it is.
void markTexts(httplib::Response &res);
// {"id": id, "name": name}.
Json::Value idName(int id, const char *name);
// The REST lists of named things: [{"id": first, "name": second}, ...] in order.
Json::Value idNameList(const std::vector<std::pair<int, std::string>> &entries);

// A route handler that calls f(sim, req, res).
template <class F>
httplib::Server::Handler bindRoute(PlatformSim &sim, F f)
{
    return [&sim, f](const httplib::Request &req, httplib::Response &res) { f(sim, req, res); };
}

// Registers a 405 answer for the other methods on a path, as a real server does.
void refuseOtherMethods(PlatformSim &sim, const std::string &pattern, const std::string &allowed);

} // namespace sim
