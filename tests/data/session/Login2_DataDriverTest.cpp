/*
 * Checks the account-service login driver against a simulated server, from the token hash and
 * last-error text up to full sign-ins. Session tests sign in through l2, and where the platform
 * session matters through l1 as well, then compare the drivers' getters with what the server
 * recorded. Failures are staged by queueing a fault for a path, which spoils one reply, or by
 * pointing HOST_LOGIN at a dead address. The drivers, the client tag and the host addresses are
 * shared state, so the order of arranging, calling and restoring matters within a test.
 */
#include "tests/data/session/SessionTestSupport.h"

#include "app/ServerConfig.h"
#include "store/LocalStoreDataDriver.h"
#include "support/SimFaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QThread>

#include <json/json.h>

#include <functional>

namespace {

// Gives lower-case hex, the same form MakeLoginToken returns, so the two can be compared as plain
// strings.
QString Md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(Login2Token, IsTheMd5OfTextAndClientTagAsTheProgramHashesIt)
{
    const QByteArray tag = Login2_DataDriver::ClientTag().toUtf8();
    ASSERT_EQ(tag.size(), 12);
    // 1100 letters plus the 12-byte tag make 1112 bytes. Only the first 1024 are hashed, so for a
    // text this long the tag no longer takes part in the token.
    const QString longAccount(1100, QChar('a'));
    struct Case
    {
        const char *name;
        QString text;
        QByteArray hashed;
    } cases[] = {
        {"ascii", "demo", "demo" + tag},
        {"empty", "", tag},
        {"CJK passes GBK unchanged", QString::fromUtf8("品牌演示"), QString::fromUtf8("品牌演示").toUtf8() + tag},
        // GBK cannot hold the emoji: it is hashed as "?".
        {"outside GBK", QString::fromUtf8("a\xF0\x9F\x98\x80"), "a?" + tag},
        {"longer than 1024 bytes", longAccount, QByteArray(1024, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString token = Login2_DataDriver::MakeLoginToken(c.text);
        // The input is hashed as UTF-8 although it is limited to what GBK can hold: the four CJK
        // characters give 12 bytes, and with the tag 24 bytes are hashed.
        EXPECT_EQ(token, Md5(c.hashed));
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(token).hasMatch());
    }
}

// The prefix goes only when the whole text before the first colon is a number that fits and is not
// zero. "007" reads as 7 and is dropped; "0", "1a", an empty prefix and a run of nines too long
// for an integer all leave the text whole.
TEST(Login2Session, LastErrorDropsOnlyANonZeroNumberBeforeTheColon)
{
    Login2_DataDriver *l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"12:密码错误", "密码错误"}, {"007:x", "x"},       {"0:kept", "0:kept"},
        {"word:kept", "word:kept"},  {"no colon", "no colon"}, {":lead", ":lead"},
        {"1a:kept", "1a:kept"},      {"99999999999999999999999:huge", "99999999999999999999999:huge"},
    };
    for (const auto &c : cases) {
        l2->SetLastError(QString::fromUtf8(c.in));
        EXPECT_EQ(l2->GetLastError(), QString::fromUtf8(c.out)) << c.in;
    }
}

// The road of a real sign-in: the login window's worker thread signs in to the
// account service, then to the platform session with the name it returned.
TEST_F(SessionTest, DemoAccountSignsInOnAWorkerThreadAndIsSavedLocally)
{
    // Written by the worker and read here only after wait() has returned, so the two flags need no
    // lock.
    bool first = false, second = false;
    QThread *worker = QThread::create([&] {
        first = l2->DoLogin("demo", "demo123");
        // The platform login takes the name the account service returned, not the typed account,
        // and is skipped when the first login fails.
        second = first && l1->DoLogin(l2->GetName(), "demo123");
    });
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    delete worker;
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);

    // The account service's session.
    EXPECT_TRUE(l2->IsLoggedIn());
    EXPECT_EQ(l2->GetAccount(), "demo");
    EXPECT_EQ(l2->GetPassword(), "demo123");
    EXPECT_EQ(l2->GetUserId(), 1001);
    EXPECT_EQ(l2->GetName(), "demo");
    EXPECT_EQ(l2->GetMobile(), "13800000001");
    EXPECT_EQ(l2->GetAvatar(), QString::fromStdString(server->origin()) + "/static/avatar/1001.png");
    EXPECT_EQ(l2->GetCloudIdentityTag(), 1);
    EXPECT_GT(l2->GetLoginLogId(), 0);
    // Account and name are both "demo" here, so this cannot tell which of them the token is made
    // from. The brand account test separates the two.
    EXPECT_EQ(l2->GetToken(), Login2_DataDriver::MakeLoginToken("demo"));
    EXPECT_FALSE(l2->GetLoginCookies().isEmpty());

    // The form, field by field, as the server got it.
    const auto login = server->sim().requestsTo("/login");
    // One sign-in must post exactly once; a silent retry would show up here as a second request.
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].method, "POST");
    EXPECT_EQ(login[0].body, "username=demo&password=demo123&from=10&token="
                                 + Login2_DataDriver::MakeLoginToken("demo").toStdString());

    // The platform session.
    EXPECT_TRUE(l1->IsLoggedIn());
    EXPECT_TRUE(l1->IsOnlineLogin());
    EXPECT_EQ(l1->GetUserName(), QString::fromUtf8("演示设计师室内空间工作室"));
    EXPECT_EQ(l1->GetBid(), 0);
    EXPECT_FALSE(l1->IsBrandAccount());
    const std::string restToken = l1->GetToken().toStdString();
    // Looks the token up in the server's own table and gives 0 for an unknown one, so a wrong
    // token fails the comparison instead of dereferencing null.
    EXPECT_EQ(State([&](sim::SessionState &s) { return s.restSession(restToken) ? s.restSession(restToken)->accountId : 0; }),
              1001);
    EXPECT_EQ(Param("/rest/clogin/", "login_code"), "BFEBFBFF000906EA_00-1A-2B-3C-4D-5E");
    EXPECT_EQ(l1->GetMachineCode(), "BFEBFBFF000906EA_00-1A-2B-3C-4D-5E");
    // The checks that follow an accepted login.
    EXPECT_EQ(server->sim().hits("/rest/material/api/check/upload"), 1);
    EXPECT_EQ(server->sim().hits("/rest/user/api/ubrand/infos"), 1);
    EXPECT_TRUE(l1->CanUploadMat());
    EXPECT_EQ(l1->GetUserInfoValue("status"), "200");
    // An accepted platform login raises this version, and a refused one must leave it alone.
    EXPECT_EQ(hub->GetUiVersion("UiVer_Public"), 1);

    // Saved in local_login with the password's MD5.
    QString nick;
    EXPECT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->CheckLocalLogin("demo", "demo123", nick));
    EXPECT_EQ(nick, QString::fromUtf8("演示设计师室内空间工作室"));

    // The account page got the reply's "data" object.
    QCoreApplication::processEvents();
    const QStringList page = ReloadsOf("UserCenterPageAccount");
    ASSERT_EQ(page.size(), 1);
    Json::Value data;
    ASSERT_TRUE(Json::Reader().parse(page[0].toStdString(), data));
    EXPECT_EQ(data["id"].asInt(), 1001);
    EXPECT_EQ(data["name"].asString(), "demo");
}

TEST_F(SessionTest, BrandAccountKeepsItsBrandIdAndQuotas)
{
    ASSERT_TRUE(LogIn("BRAND", "brand123"));  // the account service takes any case
    EXPECT_EQ(l2->GetName(), QString::fromUtf8("品牌演示"));
    // The session token is made from the returned name, while the login request carried one made
    // from the typed text. Later calls must use GetToken() and not hash the account again.
    EXPECT_EQ(l2->GetToken(), Login2_DataDriver::MakeLoginToken(QString::fromUtf8("品牌演示")));
    // The login request's token is made from the account as typed.
    EXPECT_EQ(Param("/login", "token"), Login2_DataDriver::MakeLoginToken("BRAND").toStdString());
    EXPECT_EQ(l1->GetBid(), 7);
    EXPECT_TRUE(l1->IsBrandAccount());
    EXPECT_EQ(l1->GetUserInfoValue("bid"), "7");
    EXPECT_EQ(l1->GetUserInfoValue("scene_num_remain"), "10");
    EXPECT_EQ(l1->GetUserInfoValue("mat_num"), "50");
    // "-3" is the text for a key that is not there, so callers must not take it for a quota.
    EXPECT_EQ(l1->GetUserInfoValue("no_such_key"), "-3");
}

TEST_F(SessionTest, FailedLoginsGiveTheirResultAndText)
{
    // Gives the failures below something to keep: user id 1001 and a login log id that a failed
    // attempt must not overwrite.
    ASSERT_TRUE(l2->DoLogin("demo", "demo123"));  // an earlier session
    const int logId = l2->GetLoginLogId();

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString password;
        QString lastError;
    };
    const std::string dead = DeadOrigin();
    // Only the wrong password brings a text from the server. The other cases have no usable
    // answer: member types are strict, so an id of "1001" in quotes spoils the whole reply, and
    // the last error ends up empty.
    const Case cases[] = {
        {"wrong password", [] {}, "wrong", QString::fromUtf8("用户名或密码错误")},
        {"not JSON", [this] { server->sim().addFault("/login", NotJsonFault()); }, "demo123", ""},
        {"member of another type",
         [this] { server->sim().addFault("/login", BodyFault(R"({"success":true,"data":{"id":"1001","name":"demo"}})")); },
         "demo123", ""},
        {"success of another type", [this] { server->sim().addFault("/login", BodyFault(R"({"success":"true"})")); },
         "demo123", ""},
        {"data not an object", [this] { server->sim().addFault("/login", BodyFault(R"({"success":true,"data":[1]})")); },
         "demo123", ""},
        {"unreachable", [dead] { HOST_LOGIN = dead + "/login"; }, "demo123", ""},
    };
    // The unreachable case overwrites the global HOST_LOGIN. It is put back right after each
    // attempt so that later requests reach the simulated server again.
    const std::string liveLogin = HOST_LOGIN;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "stale" is not a number, so GetLastError would return this text whole if DoLogin failed
        // to reset it. An empty result therefore proves the reset.
        l2->SetLastError("stale: text");
        c.arrange();
        EXPECT_FALSE(l2->DoLogin("demo", c.password));
        HOST_LOGIN = liveLogin;
        EXPECT_EQ(l2->GetLastError(), c.lastError);
        // A failed login ends the signed-in state; the earlier session's
        // record stays, the account and password are the tried ones.
        EXPECT_FALSE(l2->IsLoggedIn());
        // The user id outlives the failed login, so a non-zero id does not mean signed in;
        // IsLoggedIn() has to be asked.
        EXPECT_EQ(l2->GetUserId(), 1001);
        EXPECT_EQ(l2->GetLoginLogId(), logId);
        EXPECT_EQ(l2->GetPassword(), c.password);
    }
}

// A reply without loginLogId is still an accepted login, with the id read as 0 and a null mobile
// as empty text. The operations that need the id then return false before sending anything.
TEST_F(SessionTest, ALoginWithoutLoginLogIdRefusesThePointsOperationsSilently)
{
    server->sim().addFault("/login", BodyFault(R"({"success":true,"data":{"id":1001,"name":"demo","mobile":null}})"));
    ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
    EXPECT_EQ(l2->GetLoginLogId(), 0);
    EXPECT_EQ(l2->GetAvatar(), "");
    EXPECT_EQ(l2->GetMobile(), "");
    // Drops the login request itself, so that the empty list at the end speaks for the three
    // refused operations alone.
    server->sim().clearRequests();

    // The flags start as true and the message as a marker, so any write to the output parameters
    // on the refused path would be seen.
    bool success = true, needPay = true;
    QString message = "untouched";
    EXPECT_FALSE(l2->APIUpdateLoginDate());
    EXPECT_FALSE(l2->APIGetBonusPoints());
    EXPECT_FALSE(l2->APIPayForScene(2, "scene", success, needPay, message));
    EXPECT_TRUE(success);
    EXPECT_TRUE(needPay);
    EXPECT_EQ(message, "untouched");
    EXPECT_TRUE(server->sim().requests().empty());
}

// The return value is false even when the server has counted the report, so callers cannot read it
// as a failure. The server's own counter is what proves delivery.
TEST_F(SessionTest, LoginDateIsReportedButNeverAnswersTrue)
{
    ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
    const int logId = l2->GetLoginLogId();
    EXPECT_FALSE(l2->APIUpdateLoginDate());
    EXPECT_EQ(Param("/login/updateLoginDate", "loginLogId"), std::to_string(logId));
    EXPECT_EQ(State([logId](sim::SessionState &s) { return s.loginLogs[logId].dateReports; }), 1);
}

TEST_F(SessionTest, ClearSessionKeepsMobileAndBindReply)
{
    ASSERT_TRUE(l2->DoLogin("demo", "demo123"));
    ASSERT_TRUE(l2->APIGetBonusPoints());
    Json::Value bind;
    bind["code"] = 53;
    l2->SetBindReply(bind);
    l2->ClearSession();
    EXPECT_FALSE(l2->IsLoggedIn());
    EXPECT_EQ(l2->GetUserId(), 0);
    EXPECT_EQ(l2->GetLoginLogId(), 0);
    EXPECT_EQ(l2->GetName(), "");
    EXPECT_EQ(l2->GetToken(), "");
    EXPECT_EQ(l2->GetPassword(), "");
    EXPECT_EQ(l2->GetBonusPointsText(), "???");
    // Mobile and bind reply are the two values that outlive ClearSession, so code that shows them
    // after logout must not take them as a sign of a live session.
    EXPECT_EQ(l2->GetMobile(), "13800000001");
    EXPECT_EQ(l2->GetBindReply()["code"].asInt(), 53);
}

TEST_F(SessionTest, WebLoginAddressSignsInAndKeepsTheRedirectQuery)
{
    ASSERT_TRUE(l2->DoLogin("brand", "brand123"));
    const QString redirect = "http://127.0.0.1:1/page?a=1&b=2";
    const QString url = l2->MakeWebLoginUrl(redirect);
    // The name from the reply is used, not the typed "brand", with each of its 12 UTF-8 bytes
    // percent-encoded. The redirect address is appended as written, with its own "?" and "&", and
    // the token comes last.
    EXPECT_EQ(url, QString::fromStdString(HOST_LOGIN) + "?username=%E5%93%81%E7%89%8C%E6%BC%94%E7%A4%BA&loginType=11&from=2"
                       + "&redirectURL=" + redirect + "&token=" + l2->GetToken());

    // A driver of its own stands in for the browser, so the address alone has to sign in, without
    // help from l2.
    DataDriver browser;
    int status = 0;
    browser.Request(DataDriver::MethodGet, url, QString(), QString(), &status);
    // The status is the redirect answer itself: Request reports the 302 and does not go on to the
    // target.
    EXPECT_EQ(status, 302);
    const auto signedIn = server->sim().requestsTo("/login");
    ASSERT_FALSE(signedIn.empty());
    // The list also holds the POST of the DoLogin above, so back() is needed to reach the
    // browser's request.
    EXPECT_NE(signedIn.back().target.find("redirectURL=" + redirect.toStdString() + "&token="), std::string::npos);
    const auto sent = server->sim().requestsTo("/login");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "GET");

    // After logout the old address no longer signs in.
    State([](sim::SessionState &s) {
        for (auto &kv : s.loginLogs)
            kv.second.active = false;
        return 0;
    });
    // The address is unchanged and got 302 before. Only the login logs' active flags differ now,
    // so the refusal depends on the server's record of the login.
    browser.Request(DataDriver::MethodGet, url, QString(), QString(), &status);
    EXPECT_EQ(status, 403);
}

TEST_F(SessionTest, LastLoginSourceTypeIsStoredButReadsAsThree)
{
    l2->SetLastLoginSourceType(5);
    int stored = 0;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->LastLoginSourceType(stored, true);
    EXPECT_EQ(stored, 5);
    // The getter gives 3 even right after 5 was saved. The saved value can be read only from the
    // local store, as above.
    EXPECT_EQ(l2->GetLastLoginSourceType(), 3);
}

TEST_F(SessionTest, AnotherClientTagIsRefusedByTheAccountService)
{
    // The tag goes into the token's hash, so changing it on one side makes the server refuse a
    // correct account and password. Once the server is given the same tag, the same login passes.
    Login2_DataDriver::SetClientTag("OtherTag1234");
    EXPECT_FALSE(l2->DoLogin("demo", "demo123"));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("非法请求"));
    State([](sim::SessionState &s) {
        s.clientTag = "OtherTag1234";
        return 0;
    });
    EXPECT_TRUE(l2->DoLogin("demo", "demo123"));
}

TEST_F(SessionTest, ClientTagComesFromTheServersFile)
{
    const QString ini = home.path() + "/servers.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[login]\nclient_tag=FromIniTag99\n");
    // Closing flushes the text to disk before LoadFile reads it.
    f.close();
    // Writing the file changes nothing by itself; the tag changes only when LoadFile has read it.
    EXPECT_EQ(Login2_DataDriver::ClientTag(), "VoqDesk#2019");
    ASSERT_TRUE(ServerConfig::LoadFile(ini));
    EXPECT_EQ(Login2_DataDriver::ClientTag(), "FromIniTag99");
}

// Log lines of a full sign-in and the operations that log their forms and
// replies never carry the password, the verify codes or a token.
TEST_F(SessionTest, LogsOfAFullLoginHoldNoSecret)
{
    // "&" and "+" change under percent-encoding, so the raw and the encoded password are different
    // texts, and both are searched for below.
    const QString password = QString::fromUtf8("S3cret&pw+9");
    State([&](sim::SessionState &s) {
        s.findById(1001)->password = password.toStdString();
        return 0;
    });
    ASSERT_TRUE(LogIn("demo", password));
    const QString loginToken = Login2_DataDriver::MakeLoginToken("demo");
    ASSERT_TRUE(l2->APIGetBonusPoints());
    bool success = false, needPay = false;
    QString message;
    ASSERT_TRUE(l2->APIPayForScene(2, "scene", success, needPay, message));
    // Replies that echo secrets back.
    server->sim().addFault("/legacy/pay/acountAmount",
                           BodyFault(R"({"success":false,"token":")" + l2->GetToken().toStdString()
                                     + R"(","errMsg":"echo )" + password.toStdString() + R"("})"));
    EXPECT_FALSE(l2->APIGetBonusPoints());
    server->sim().addFault("/rest/clogin/", NotJsonFault("<p>login_code=x&password=" + password.toStdString()
                                                         + " token " + l1->GetToken().toStdString() + "</p>"));
    EXPECT_FALSE(l1->DoLogin("demo", password));
    server->sim().addFault("/login", NotJsonFault("<p>" + password.toStdString() + " "
                                                  + ThisStringCommon::PercentEncode(password).toStdString() + "</p>"));
    EXPECT_FALSE(l2->DoLogin("demo", password));
    // The failed attempt ended the signed-in state. This login restores it, so that l2 holds a
    // current token when the secrets are collected.
    ASSERT_TRUE(l2->DoLogin("demo", password));
    const std::string restToken = State([](sim::SessionState &s) { return s.restTokens.begin()->first; });
    const std::string code = "246810";
    State([&](sim::SessionState &s) {
        // Codes are kept under purpose and mobile number joined by "|". Setting one here gives the
        // test a known text to look for in the log.
        s.smsCodes["forget|13800000001"] = code;
        return 0;
    });
    // A recovery reply that echoes the form back, new passwords and all.
    server->sim().addFault("/login/forgetPwd", BodyFault(R"({"success":false,"code":")" + code
                                                         + R"(","pwd1":"newpass1","pwd2":"newpass2"})"));
    EXPECT_FALSE(l2->APISetForgetPwd("13800000001", QString::fromStdString(code), "newpass1", "newpass2"));
    server->sim().addFault("/login/forgetPwd", NotJsonFault("account=13800000001&pwd1=newpass3&pwd2=newpass4&code="
                                                            + code));
    EXPECT_FALSE(l2->APISetForgetPwd("13800000001", QString::fromStdString(code), "newpass3", "newpass4"));

    const QString log = LogText();
    // These three checks keep the search below from passing on an empty log: the operations must
    // have written their lines first.
    ASSERT_TRUE(log.contains("@@@:")) << "the logging operations ran";
    ASSERT_TRUE(log.contains("@Login_DataDriver::DoLogin error:"));
    ASSERT_TRUE(log.contains("@Login2_DataDriver::DoLogin error:"));
    // An operation added above with a new password, code or token needs its value listed here too.
    // No entry may be empty, since every text contains the empty string and the check would fail.
    const QString secrets[] = {password, ThisStringCommon::PercentEncode(password), loginToken, l2->GetToken(),
                               QString::fromStdString(restToken), QString::fromStdString(code),
                               "newpass1", "newpass2", "newpass3", "newpass4"};
    for (const QString &secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << "\n" << log.toStdString();
}

