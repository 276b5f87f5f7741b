#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/TransportRoutes.h"

#include <json/json.h>

#include <regex>

// Echo endpoints, one per server role, that tell the client exactly what
// arrived: method, path, query, form fields, multipart parts, content type,
// cookies and the token of the "Authorization" header. Each answers in its
// role's own envelope, so the transport's reading of every envelope can be
// tested against a real server.
namespace sim {

namespace {

const char *const kMethods[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};

// Unlike sim::replyJson, the echo escapes non-ASCII text as \uXXXX and sends no
// charset, so the transport's reading of escaped replies is exercised too.
void replyAsciiJson(httplib::Response &res, const Json::Value &body, int status)
{
    Json::FastWriter writer;
    res.status = status;
    res.set_content(writer.write(body), "application/json");
}

Json::Value paramsObject(const std::string &text)
{
    std::multimap<std::string, std::string> params;
    parseQueryText(text, &params);
    Json::Value out(Json::objectValue);
    for (const auto &kv : params)
        out[kv.first] = kv.second;
    return out;
}

Json::Value echoOf(const httplib::Request &req, const std::string &token)
{
    Json::Value echo(Json::objectValue);
    echo["method"] = req.method;
    echo["path"] = req.path;
    echo["target"] = req.target;
    const size_t q = req.target.find('?');
    echo["query"] = paramsObject(q == std::string::npos ? std::string() : req.target.substr(q + 1));
    const std::string type = req.get_header_value("Content-Type");
    echo["contentType"] = type;
    echo["form"] = type.rfind("application/x-www-form-urlencoded", 0) == 0 ? paramsObject(req.body)
                                                                            : Json::Value(Json::objectValue);
    echo["body"] = req.body;
    echo["token"] = token;
    echo["cookie"] = req.get_header_value("Cookie");
    Json::Value fields(Json::objectValue);
    Json::Value files(Json::arrayValue);
    for (const auto &kv : req.files) {
        if (kv.second.filename.empty()) {
            fields[kv.first] = kv.second.content;
            continue;
        }
        Json::Value file;
        file["name"] = kv.first;
        file["filename"] = kv.second.filename;
        file["size"] = Json::UInt64(kv.second.content.size());
        files.append(file);
    }
    echo["fields"] = fields;
    echo["files"] = files;
    return echo;
}

// Wraps the echo (or a refusal) in the envelope of the role.
void answerTransport(Role role, const httplib::Request &req, httplib::Response &res, const Json::Value &payload,
                     bool ok, const std::string &error)
{
    Json::Value body(Json::objectValue);
    switch (role) {
    case Role::Rest:
        if (!ok) {
            body["detail"] = error;
            replyAsciiJson(res, body, 400);
        } else {
            replyAsciiJson(res, payload, req.method == "POST" ? 201 : 200);
        }
        return;
    case Role::Legacy:
        body["success"] = ok;
        body["code"] = ok ? 0 : 1;
        body["data"] = ok ? payload : Json::Value(Json::objectValue);
        body["errMsg"] = ok ? "" : error;
        break;
    case Role::Room:
        body["success"] = ok;
        body["code"] = ok ? 0 : 1;
        body["result"] = ok ? payload : Json::Value(Json::objectValue);
        body["errMsg"] = ok ? "" : error;
        break;
    case Role::Login:
    case Role::Captcha:
    case Role::Frandle:
        body["success"] = ok;
        body["data"] = ok ? payload : Json::Value(Json::objectValue);
        body["errMsg"] = ok ? "" : error;
        break;
    }
    replyAsciiJson(res, body, 200);
}

void handleEcho(Role role, bool needToken, bool needMultipart, const httplib::Request &req,
                httplib::Response &res)
{
    std::string token;
    const TokenCheck check = checkTokenHeader(req, &token);
    if (check == TokenCheck::Malformed || (needToken && check == TokenCheck::Missing)) {
        Json::Value body;
        body["detail"] = check == TokenCheck::Missing ? "Authentication credentials were not provided."
                                                      : "Invalid token header. Expected \"Token  <token>\".";
        replyAsciiJson(res, body, 401);
        return;
    }
    if (needMultipart) {
        const std::string boundary = multipartBoundary(req.get_header_value("Content-Type"));
        std::vector<MultipartPart> parts;
        if (boundary.empty() || !parseMultipart(req.body, boundary, &parts)) {
            answerTransport(role, req, res, Json::Value(), false, "Multipart form parse error.");
            return;
        }
    }
    const Json::Value echo = echoOf(req, token);
    if (echo["query"].isMember("fail") || echo["form"].isMember("fail")) {
        answerTransport(role, req, res, echo, false, "failed on request");
        return;
    }
    // Login and captcha hosts hand out cookies when asked ("setCookie=name%3Dvalue").
    if (role == Role::Login || role == Role::Captcha) {
        const std::string wanted = echo["form"].get("setCookie", echo["query"].get("setCookie", "")).asString();
        if (!wanted.empty())
            res.set_header("Set-Cookie", wanted + "; Path=/");
    }
    answerTransport(role, req, res, echo, true, std::string());
}

} // namespace

TokenCheck checkTokenHeader(const httplib::Request &req, std::string *token)
{
    if (!req.has_header("Authorization"))
        return TokenCheck::Missing;
    static const std::regex form("^Token  ([^\\s]+)$");
    std::smatch m;
    const std::string value = req.get_header_value("Authorization");
    if (!std::regex_match(value, m, form))
        return TokenCheck::Malformed;
    if (token)
        *token = m[1].str();
    return TokenCheck::Ok;
}

std::string echoPath(Role role)
{
    switch (role) {
    case Role::Rest:
        return std::string(kRest) + "echo";
    case Role::Legacy:
        return std::string(kLegacy) + "echo";
    case Role::Login:
        return std::string(kLogin) + "/echo";
    case Role::Captcha:
        return std::string(kMaker) + "/nbrl/echo";
    case Role::Room:
        return std::string(kRoom) + "echo";
    case Role::Frandle:
        return std::string(kFrandle) + "echo";
    }
    return {};
}

void installTransportRoutes(PlatformSim &sim)
{
    for (Role role : {Role::Rest, Role::Legacy, Role::Login, Role::Captcha, Role::Room, Role::Frandle}) {
        const std::string base = echoPath(role);
        for (const char *method : kMethods) {
            // <echo>, <echo>/anything: echo; <echo>/auth...: the token is required;
            // <echo>/upload...: a well-formed multipart body is required.
            sim.route(method, base + "(/.*)?", [role](const httplib::Request &req, httplib::Response &res) {
                const std::string rest = req.matches.size() > 1 ? req.matches[1].str() : std::string();
                const bool needToken = rest.rfind("/auth", 0) == 0;
                const bool needMultipart = rest.rfind("/upload", 0) == 0;
                handleEcho(role, needToken, needMultipart, req, res);
            });
        }
    }
}

} // namespace sim
