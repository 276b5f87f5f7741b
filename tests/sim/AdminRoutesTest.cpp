#include "platform-sim/SessionState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

// The stand-in's routes for the scripts that drive it from outside: a
// password changed behind the client's back, and which account's cookie each
// request to the payment site carried.
namespace {

using AdminRoutes = SimRoutesTest;

std::string SetCookieValue(const httplib::Result &res)
{
    const std::string header = res ? res->get_header_value("Set-Cookie") : std::string();
    return header.substr(0, header.find(';'));
}

} // namespace

TEST_F(AdminRoutes, APasswordChangedBehindTheClientsBack)
{
    const struct
    {
        const char *form;
        int status;
    } cases[] = {
        {"account=demo&password=elsewhere1", 200},
        {"account=nobody&password=x", 404},
        {"account=demo&password=", 404},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const auto res = Form("/simadmin/password", c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    // The payment site's sign-in takes the new password only.
    EXPECT_TRUE(SetCookieValue(Form("/paylogin/login", "username=demo&password=demo123&redirectURL=")).empty());
    EXPECT_FALSE(SetCookieValue(Form("/paylogin/login", "username=demo&password=elsewhere1&redirectURL=")).empty());
}

TEST_F(AdminRoutes, PayVisitsNameTheAccountOfTheirCookie)
{
    const std::string demo = SetCookieValue(Form("/paylogin/login", "username=demo&password=demo123&redirectURL="));
    ASSERT_FALSE(demo.empty());
    client->Get("/paysite/pay", {{"Cookie", demo}});
    client->Get("/paysite/pay", {{"Cookie", "paysession=unknown"}});
    client->Get("/paysite/pay");
    client->Get("/rest/other");
    const auto res = client->Get("/simadmin/pay-visits");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body,
              "POST /paylogin/login -\n"
              "GET /paysite/pay demo\n"
              "GET /paysite/pay -\n"
              "GET /paysite/pay -\n");
}
