/*
 * Logs in over the form route, the REST route and the web redirect, and checks what the server
 * accepts, what it refuses and which computer then holds an account's seat. Token() has the
 * server's own code make the token for a text, as the form and web logins need it; RestLogin()
 * returns the token that later REST requests carry in their Authorization header. The fixture
 * signs nobody in, so the tests make their own logins. The MD5 helper is checked against fixed
 * digests.
 */
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <memory>

// The stand-in's account service and platform session, checked with a plain
// HTTP client: it must refuse what a real server refuses.
namespace {

class SessionRoutes : public SimRoutesTest
{
protected:
    std::string Token(const std::string &text)
    {
        // The state is shared with the server's threads. The guard ends with the call, so no
        // request is sent while it is held.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        return sim::loginToken(sim.area<sim::SessionState>(), text);
    }

    std::string RestLogin(const std::string &name, const std::string &password, const std::string &machine)
    {
        // Values go into the form unescaped, so they must not hold & or %. A reply without a token
        // reads as an empty string, hence the checks for 40 characters.
        return Body(Form("/rest/clogin/", "name=" + name + "&password=" + password + "&login_code=" + machine))["token"]
            .asString();
    }
};

TEST(SimMd5, MatchesTheRfc1321Suite)
{
    EXPECT_EQ(sim::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sim::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sim::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // At 80 characters this is longer than MD5's 64-byte block, so the digest must carry over into
    // a second one.
    EXPECT_EQ(sim::md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST_F(SessionRoutes, FormLoginChecksItsFieldsAndToken)
{
    // Token and password are separate checks: the unknown account has a token made for its own
    // name, so it fails on the account, with the same message as a wrong password.
    const struct
    {
        const char *name;
        std::string form;
        bool success;
        const char *errMsg;
    } cases[] = {
        {"accepted", "username=demo&password=demo123&from=10&token=" + Token("demo"), true, ""},
        {"token of another text", "username=demo&password=demo123&from=10&token=" + Token("brand"), false, "非法请求"},
        {"without from", "username=demo&password=demo123&token=" + Token("demo"), false, "参数错误"},
        {"wrong password", "username=demo&password=x&from=10&token=" + Token("demo"), false, "用户名或密码错误"},
        {"unknown account", "username=nobody&password=x&from=10&token=" + Token("nobody"), false, "用户名或密码错误"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json::Value body = Body(Form("/login", c.form));
        EXPECT_EQ(body["success"].asBool(), c.success);
        if (!c.success) {
            EXPECT_EQ(body["errMsg"].asString(), c.errMsg);
        }
    }
    // Not a form: refused.
    const auto json = client->Post("/login", "{\"username\":\"demo\"}", "application/json");
    EXPECT_FALSE(Body(json)["success"].asBool());
}

TEST_F(SessionRoutes, RestHostWantsTheTokenWithTwoBlanksAndTheRightMethod)
{
    const std::string token = RestLogin("demo", "demo123", "M1");
    ASSERT_EQ(token.size(), 40u);
    // The same token in both lines: two blanks pass, one is refused.
    EXPECT_EQ(client->Get("/rest/user/online", {{"Authorization", "Token  " + token}})->status, 200);
    EXPECT_EQ(client->Get("/rest/user/online", {{"Authorization", "Token " + token}})->status, 401);
    EXPECT_EQ(client->Get("/rest/user/online", {{"Authorization", "Token  nope"}})->status, 401);
    EXPECT_EQ(client->Get("/rest/user/online")->status, 401);
    EXPECT_EQ(client->Get("/rest/clogin/")->status, 405);
    EXPECT_EQ(client->Delete("/legacy/pay/nimbrelPay")->status, 405);
}

TEST_F(SessionRoutes, ASecondComputerTakesTheSeatOrIsRefused)
{
    const std::string first = RestLogin("demo", "demo123", "M1");
    const auto kickout = [&](const std::string &token, const std::string &machine) {
        return Body(Form("/rest/soft/api/rotate", "code=" + machine, {{"Authorization", "Token  " + token}}))["kickout"]
            .asBool();
    };
    EXPECT_FALSE(kickout(first, "M1"));
    const std::string second = RestLogin("demo", "demo123", "M2");
    // The login from M2 moved the seat, so the poll with the first token now tells M1 to go.
    EXPECT_TRUE(kickout(first, "M1"));
    EXPECT_FALSE(kickout(second, "M2"));

    // A single-seat account held elsewhere is refused with status 2 until the seat is free.
    const Json::Value refused =
        Body(Form("/rest/clogin/", "name=single&password=single123&login_code=M1"));
    // Nothing in this test has logged this account in, so its seat is already held in the demo
    // data.
    EXPECT_EQ(refused["status"].asInt(), 2);
    EXPECT_EQ(refused["info"].asString(), "您的帐号已在其他电脑登录");
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim.area<sim::SessionState>().findByName("single")->seatMachine.clear();
    }
    EXPECT_EQ(RestLogin("single", "single123", "M1").size(), 40u);
}

TEST_F(SessionRoutes, WebLoginRedirectsToTheUnencodedAddressWithItsParameters)
{
    const std::string token = Token("demo");
    ASSERT_TRUE(Body(Form("/login", "username=demo&password=demo123&from=10&token=" + token))["success"].asBool());
    // The address is not escaped, so its &b=2 looks like a parameter of the login itself. Location
    // must still hold it and must stop before &token=.
    const auto signedIn =
        client->Get("/login?username=demo&loginType=11&from=2&redirectURL=http://x/page?a=1&b=2&token=" + token);
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->status, 302);
    EXPECT_EQ(signedIn->get_header_value("Location"), "http://x/page?a=1&b=2");
    // This token was made for x, not for demo, so the answer is 403 and no redirect.
    const auto stale = client->Get("/login?username=demo&loginType=11&from=2&redirectURL=http://x/&token=" + Token("x"));
    EXPECT_EQ(stale->status, 403);
}

} // namespace
