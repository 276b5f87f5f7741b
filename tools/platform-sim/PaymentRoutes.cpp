#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <string>

// The payment site and its web login page, as the client's top-up form sees
// them. The login page (<pay login>/?redirectURL=..) has the inputs
// "J_username_3" and "J_password_3" and a sign-in button of the classes
// "input-but J_zhe", with a small "$" of our own; a right sign-in sets the
// site's cookie and sends the browser on to "redirectURL" (only to the payment
// site). "/pay" and "/pay/tradingRecord" need the cookie; each offers a link
// that opens, in a new window, a page with a link back to the payment site, a
// "standard/auth.htm" link and a link to another site.
namespace sim {

namespace {

const std::string kPayCookie = "paysession=";

int payUserOfCookie(SessionState &state, const std::string &cookie)
{
    const size_t at = cookie.find(kPayCookie);
    if (at == std::string::npos)
        return 0;
    const size_t from = at + kPayCookie.size();
    const auto found = state.paySessions.find(cookie.substr(from, cookie.find(';', from) - from));
    return found == state.paySessions.end() ? 0 : found->second;
}

int signedPayUser(SessionState &state, const httplib::Request &req)
{
    return payUserOfCookie(state, req.get_header_value("Cookie"));
}

// GET /simadmin/pay-visits (for the scripts under tools/): one line a request
// to the payment site or its login page, oldest first: "<method> <path>
// <account whose cookie it carried, or ->".
void payVisits(PlatformSim &sim, httplib::Response &res)
{
    const std::vector<RecordedRequest> requests = sim.requests();
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    std::string text;
    for (const RecordedRequest &request : requests) {
        if (request.path.rfind(kPay, 0) != 0 && request.path.rfind(kPayLogin, 0) != 0)
            continue;
        const SimAccount *account = state.findById(payUserOfCookie(state, request.header("Cookie")));
        text += request.method + " " + request.path + " " + (account ? account->account : "-") + "\n";
    }
    res.set_content(text, "text/plain; charset=utf-8");
}

void page(httplib::Response &res, const std::string &title, const std::string &body)
{
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
                        body + "</body></html>",
                    "text/html; charset=utf-8");
}

void paymentLoginPage(const std::string &redirect, const std::string &error, httplib::Response &res)
{
    std::string body =
        "<script>function $(s){var e=document.querySelector(s);return{focus:function(){if(e)e.focus();return this;}};}"
        "</script><form id=\"J_form\" method=\"post\" action=\"" + std::string(kPayLogin) + "/login\">"
        "<input id=\"J_username_3\" name=\"username\"><input id=\"J_password_3\" type=\"password\" name=\"password\">"
        "<input type=\"hidden\" name=\"redirectURL\" value=\"" + escapeHtml(redirect) + "\">"
        "<input type=\"button\" class=\"input-but J_zhe\" value=\"登录\" "
        "onclick=\"document.getElementById('J_form').submit();\"></form>";
    if (!error.empty())
        body += "<p class=\"login-error\">" + escapeHtml(error) + "</p>";
    page(res, "登录", body);
}

void handleSignIn(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    const std::string redirect = field(req, "redirectURL");
    SimAccount *account = state.findByLogin(field(req, "username"));
    if (!account || account->password != field(req, "password"))
        return paymentLoginPage(redirect, "账号或密码错误", res);
    const std::string value = randomHex(32);
    state.paySessions[value] = account->id;
    res.set_header("Set-Cookie", kPayCookie + value + "; Path=/");
    // Only on to the payment site's own pages.
    const std::string own = sim.origin() + kPay + "/";
    res.set_redirect(redirect.compare(0, own.size(), own) == 0 ? redirect : own + "pay", 302);
}

void payPage(PlatformSim &sim, const httplib::Request &req, httplib::Response &res, const std::string &title)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SessionState &state = sim.area<SessionState>();
    SimAccount *account = state.findById(signedPayUser(state, req));
    if (!account) {
        res.set_redirect(std::string(kPayLogin) + "/?redirectURL=" + sim.origin() + req.path, 302);
        return;
    }
    page(res, title,
         "<h1 id=\"title\">" + title + "</h1><p id=\"account\">" + escapeHtml(account->account) +
             "</p><p id=\"amount\">" + std::to_string(account->points) +
             "</p><a id=\"open\" href=\"" + std::string(kPay) + "/pay/window\" target=\"_blank\">去支付</a>");
}

void windowPage(PlatformSim &sim, httplib::Response &res)
{
    page(res, "支付",
         "<a id=\"back\" href=\"" + sim.origin() + kPay + "/pay\">返回</a>"
         "<a id=\"auth\" href=\"http://auth.invalid/standard/auth.htm\">认证</a>"
         "<a id=\"outside\" href=\"http://outside.invalid/help\">帮助</a>");
}

} // namespace

void installPaymentRoutes(PlatformSim &sim)
{
    PlatformSim *s = &sim;
    sim.route("GET", std::string(kPayLogin) + "/", [](const httplib::Request &q, httplib::Response &r) {
        paymentLoginPage(field(q, "redirectURL"), std::string(), r);
    });
    sim.route("POST", std::string(kPayLogin) + "/login",
              [s](const httplib::Request &q, httplib::Response &r) { handleSignIn(*s, q, r); });
    sim.route("GET", std::string(kPay) + "/pay",
              [s](const httplib::Request &q, httplib::Response &r) { payPage(*s, q, r, "积分充值"); });
    sim.route("GET", std::string(kPay) + "/pay/tradingRecord",
              [s](const httplib::Request &q, httplib::Response &r) { payPage(*s, q, r, "交易记录"); });
    sim.route("GET", "/simadmin/pay-visits", [s](const httplib::Request &, httplib::Response &r) { payVisits(*s, r); });
    sim.route("GET", std::string(kPay) + "/pay/window",
              [s](const httplib::Request &, httplib::Response &r) { windowPage(*s, r); });
}

} // namespace sim
