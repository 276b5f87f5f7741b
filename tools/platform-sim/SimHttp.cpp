/*
 * Reads fields and ids from requests and writes the JSON and HTML answers that the route groups
 * share. The JSON repliers all end in replyJson(), which sets the status and a compact UTF-8 body.
 * markTexts() works on a finished response instead: it parses the body, lets markValue() extend
 * the readable strings, and writes the body back. refuseOtherMethods() registers 405 handlers
 * through PlatformSim for the verbs a path does not allow.
 */
#include "platform-sim/SimHttp.h"

#include "platform-sim/PlatformSim.h"

#include <memory>

namespace sim {

bool isForm(const httplib::Request &req)
{
    // Only the start has to match, so a trailing "; charset=UTF-8" is accepted.
    return req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0;
}

std::string field(const httplib::Request &req, const char *key)
{
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

bool parseId(const std::string &text, int &out)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow
    // and throw. On failure out keeps its value; "007" gives 7.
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
    // The status stays at the default 200, so a client learns of the failure from the body alone.
    replyJson(res, body);
}

// The text is inserted as markup; pass plain text through escapeHtml() first.
void replyHtml(httplib::Response &res, int status, const std::string &text)
{
    res.status = status;
    res.set_content("<html><body>" + text + "</body></html>", "text/html; charset=utf-8");
}

Json::Value jsonObject(std::initializer_list<std::pair<const char *, Json::Value>> members)
{
    // Starting as an object makes an empty list print {} rather than null. When a name is
    // repeated, the last value wins.
    Json::Value object(Json::objectValue);
    for (const auto &member : members)
        object[member.first] = member.second;
    return object;
}

int pathId(const httplib::Request &req)
{
    int id = 0;
    // matches[0] is the whole path, so the first group is at index 1. A result of 0 is a real id;
    // only -1 means there was none.
    return req.matches.size() > 1 && parseId(req.matches[1], id) ? id : -1;
}

std::string escapeHtml(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the "&" of an entity just written is not escaped again.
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

const std::string &markedTextTail()
{
    static const std::string tail =
        "<h1 style='color:red'>X</h1><img src=':/images/circle_bg.png'><a href='http://127.0.0.1/evil'>EVIL</a>";
    return tail;
}

namespace {

bool isUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE4 shifted right by 4 is 0xE, so three bytes. Stray
        // continuation bytes and 0xF8 upwards give 0 and are refused. Only this structure is
        // checked, not overlong forms or surrogates.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        }
        i += length;
    }
    return true;
}

// A text a person reads: one with a letter beyond ASCII (names, tags,
// messages are Chinese here) that is not an address, a path or JSON text.
bool isReadText(const std::string &text)
{
    // The tail's own link holds "://", so a text that was already marked is not marked twice.
    if (text.empty() || text[0] == '/' || text[0] == '{' || text[0] == '[' || text.find("://") != std::string::npos)
        return false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

void markValue(Json::Value &value)
{
    if (value.isString()) {
        const std::string text = value.asString();
        if (isReadText(text))
            value = text + markedTextTail();
        return;
    }
    if (value.isArray()) {
        for (Json::Value &element : value)
            markValue(element);
        return;
    }
    if (value.isObject()) {
        // getMemberNames() returns a copy, so the members can be changed during the loop. The
        // names themselves are never marked.
        for (const std::string &name : value.getMemberNames())
            markValue(value[name]);
    }
}

} // namespace

void markTexts(httplib::Response &res)
{
    // These checks and the parse below come before any change, so a body that fails one of them is
    // left byte for byte as it was.
    if (res.body.empty() || res.get_header_value("Content-Type").find("json") == std::string::npos
        || !isUtf8(res.body))
        return;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    Json::Value body;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(res.body.data(), res.body.data() + res.body.size(), &body, &errors))
        return;
    markValue(body);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    // The body is written anew even if no text was marked, so its original spacing is lost.
    res.body = Json::writeString(writer, body);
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
    // An explicit array makes an empty list print [] rather than null.
    Json::Value list(Json::arrayValue);
    for (const auto &entry : entries)
        list.append(jsonObject({{"id", entry.first}, {"name", entry.second}}));
    return list;
}

void refuseOtherMethods(PlatformSim &sim, const std::string &pattern, const std::string &allowed)
{
    for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        // A substring search is enough because none of these verbs contains another. With "GET,
        // POST" allowed, PUT, DELETE and PATCH get the 405 handler.
        if (allowed.find(method) != std::string::npos)
            continue;
        const std::string verb = method;
        // Both strings are captured by value because the handler runs long after this call has
        // returned.
        sim.route(verb, pattern, [allowed, verb](const httplib::Request &, httplib::Response &res) {
            res.set_header("Allow", allowed);
            replyDetail(res, "Method \"" + verb + "\" not allowed.", 405);
        });
    }
}

} // namespace sim
