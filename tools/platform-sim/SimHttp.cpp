#include "platform-sim/SimHttp.h"

#include "platform-sim/PlatformSim.h"

namespace sim {

bool isForm(const httplib::Request &req)
{
    return req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0;
}

std::string field(const httplib::Request &req, const char *key)
{
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

bool parseId(const std::string &text, int &out)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    out = std::stoi(text);
    return true;
}

bool asksJson(const httplib::Request &req)
{
    return field(req, "format") == "json";
}

void replyJson(httplib::Response &res, const Json::Value &body, int status)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    res.status = status;
    res.set_content(Json::writeString(builder, body), "application/json; charset=utf-8");
}

void replyDetail(httplib::Response &res, const std::string &detail, int status)
{
    Json::Value body;
    body["detail"] = detail;
    replyJson(res, body, status);
}

void replyFailure(httplib::Response &res, const std::string &errMsg)
{
    Json::Value body;
    body["success"] = false;
    body["errMsg"] = errMsg;
    replyJson(res, body);
}

void replyHtml(httplib::Response &res, int status, const std::string &text)
{
    res.status = status;
    res.set_content("<html><body>" + text + "</body></html>", "text/html; charset=utf-8");
}

Json::Value jsonObject(std::initializer_list<std::pair<const char *, Json::Value>> members)
{
    Json::Value object(Json::objectValue);
    for (const auto &member : members)
        object[member.first] = member.second;
    return object;
}

int pathId(const httplib::Request &req)
{
    int id = 0;
    return req.matches.size() > 1 && parseId(req.matches[1], id) ? id : -1;
}

std::string escapeHtml(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

Json::Value idName(int id, const char *name)
{
    Json::Value entry;
    entry["id"] = id;
    entry["name"] = name;
    return entry;
}

Json::Value idNameList(const std::vector<std::pair<int, std::string>> &entries)
{
    Json::Value list(Json::arrayValue);
    for (const auto &entry : entries)
        list.append(jsonObject({{"id", entry.first}, {"name", entry.second}}));
    return list;
}

void refuseOtherMethods(PlatformSim &sim, const std::string &pattern, const std::string &allowed)
{
    for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        if (allowed.find(method) != std::string::npos)
            continue;
        const std::string verb = method;
        sim.route(verb, pattern, [allowed, verb](const httplib::Request &, httplib::Response &res) {
            res.set_header("Allow", allowed);
            replyDetail(res, "Method \"" + verb + "\" not allowed.", 405);
        });
    }
}

} // namespace sim
