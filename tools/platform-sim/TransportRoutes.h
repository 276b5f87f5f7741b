#pragma once

#include <httplib.h>

#include <string>

// The stand-in's transport endpoints: an echo per server role.
//
//   <echo>              any method; answers what arrived (method, path, target,
//                       query, form, body, contentType, token, cookie, fields,
//                       files) in the role's envelope:
//                         REST     the echo itself, 201 for POST, 200 otherwise
//                         legacy   {"success", "code", "data", "errMsg"}
//                         room     {"success", "code", "result", "errMsg"}
//                         login, captcha, sibling tool  {"success", "data", "errMsg"}
//   <echo>/auth...      as <echo>, but 401 without a token header
//   <echo>/upload...    as <echo>, but refuses a body that is not well-formed
//                       multipart/form-data
// Every echo refuses (401) an "Authorization" header that is not exactly
// "Token  <token>" (two blanks), and fails in its envelope (REST: 400) when
// the query or form holds "fail". The login and captcha echoes set the cookie
// given as "setCookie=name%3Dvalue" (the field's value is "name=value").
namespace sim {

enum class Role { Rest, Legacy, Login, Captcha, Room, Frandle };

// The echo path of a role, e.g. "/rest/echo", "/login/echo".
std::string echoPath(Role role);

enum class TokenCheck { Missing, Malformed, Ok };
// Checks the "Authorization" header: "Token  " (two blanks) and a token.
TokenCheck checkTokenHeader(const httplib::Request &req, std::string *token);

} // namespace sim
