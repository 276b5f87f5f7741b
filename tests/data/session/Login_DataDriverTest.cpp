/*
 * Checks the platform session driver: its login form and replies, the checks that need its token,
 * the remote log, the offline login and the timed relogin. Tests call l1 and then compare its
 * getters with the requests and state of the simulated server. Many also send replies with a wrong
 * type or status, to show that a value read earlier survives an answer that cannot be read. For
 * several methods the return value says only whether the answer was usable, and the answer itself
 * is read through a getter.
 */
#include "tests/data/session/SessionTestSupport.h"

#include "app/ServerConfig.h"
#include "store/LocalStoreDataDriver.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace {

// Login sends this as login_code and the kickout check sends it as code; the two have to agree for
// the platform to recognise this computer.
const char kMachine[] = "BFEBFBFF000906EA_00-1A-2B-3C-4D-5E";

// Another computer logs in to the same account, as the platform sees it.
std::string LoginFromAnotherComputer(const std::string &name, const std::string &password)
{
    // A separate driver, so the login leaves l1's own token and state alone.
    DataDriver other;
    // Name and password go into the form unencoded, so callers have to pass plain text without
    // "&", "%" or "+". The login_code differs from kMachine, which makes this another computer to
    // the platform.
    const QString reply = other.PostVr("clogin/", QString::fromStdString("name=" + name + "&password=" + password
                                                                          + "&login_code=OTHER_AA-BB"));
    return reply.toStdString();
}

} // namespace

TEST_F(SessionTest, PlatformLoginFormAndAcceptedSession)
{
    ASSERT_TRUE(l1->DoLogin(QString::fromUtf8("品牌演示"), "brand123"));
    const auto sent = server->sim().requestsTo("/rest/clogin/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, std::string("name=%E5%93%81%E7%89%8C%E6%BC%94%E7%A4%BA&password=brand123&login_code=") + kMachine);
    // The login request itself goes out without a token; only requests after the accepted login
    // carry one.
    EXPECT_EQ(sent[0].header("Authorization"), "");
    EXPECT_TRUE(l1->IsLoggedIn());
    EXPECT_TRUE(l1->IsOnlineLogin());
    EXPECT_EQ(l1->GetToken().size(), 40);
    EXPECT_EQ(l1->GetUserName(), QString::fromUtf8("品牌演示"));
    EXPECT_EQ(l1->GetPassword(), "brand123");
    EXPECT_EQ(l1->GetBid(), 7);
    EXPECT_EQ(l1->GetInfoText(), "");
    EXPECT_EQ(hub->GetUiVersion("UiVer_Public"), 1);
    QString nick;
    // An accepted online login also saves the account locally, which makes the nickname available
    // here.
    EXPECT_TRUE(l1->GetLocalNick(QString::fromUtf8("品牌演示"), nick));
    EXPECT_EQ(nick, QString::fromUtf8("品牌演示"));

    // The session's requests carry "Token  <token>" with two blanks.
    const auto checks = server->sim().requestsTo("/rest/user/api/ubrand/infos");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].header("Authorization"), "Token  " + l1->GetToken().toStdString());
    // The address gets "format=json" added, which the remote log address further down does not.
    EXPECT_EQ(checks[0].target, "/rest/user/api/ubrand/infos?format=json");
}

TEST_F(SessionTest, RefusedPlatformLoginsKeepTheEarlierSession)
{
    ASSERT_TRUE(l1->DoLogin(QString::fromUtf8("品牌演示"), "brand123"));
    const std::string dead = DeadOrigin();
    const std::string liveRest = HOST_REST;

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString account, password;
        QString infoText;
    } cases[] = {
        {"logged in on another computer (status 2)", [] {}, "single", "single123",
         QString::fromUtf8("您的帐号已在其他电脑登录")},
        {"wrong password (status 0)", [] {}, "demo", "wrong", QString::fromUtf8("用户名或密码错误")},
        {"status of another type",
         [this] { server->sim().addFault("/rest/clogin/", BodyFault(R"({"status":"1","token":"t"})")); }, "demo",
         "demo123", ""},
        {"accepted without a token",
         [this] { server->sim().addFault("/rest/clogin/", BodyFault(R"({"status":1,"nickname":"n"})")); }, "demo",
         "demo123", ""},
        {"token of another type",
         [this] { server->sim().addFault("/rest/clogin/", BodyFault(R"({"status":1,"token":12,"bid":"7"})")); },
         "demo", "demo123", ""},
        {"not JSON", [this] { server->sim().addFault("/rest/clogin/", NotJsonFault()); }, "demo", "demo123", ""},
        {"unreachable", [dead] { HOST_REST = dead + "/rest/"; }, "demo", "demo123", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an accepted session, so what a refusal keeps is seen.
        ASSERT_TRUE(l1->DoLogin(QString::fromUtf8("品牌演示"), "brand123"));
        const QString before = l1->GetToken();
        ASSERT_FALSE(before.isEmpty());
        // Taken after the accepted login of this round, which may raise it, so that only the
        // refused attempt is measured.
        const int version = hub->GetUiVersion("UiVer_Public");
        c.arrange();
        EXPECT_FALSE(l1->DoLogin(c.account, c.password));
        // Restored before the next round, whose first step is a login that must reach the live
        // server.
        HOST_REST = liveRest;
        EXPECT_EQ(l1->GetInfoText(), c.infoText);
        EXPECT_EQ(l1->GetUserName(), QString::fromUtf8("品牌演示"));
        EXPECT_EQ(l1->GetBid(), 7);
        EXPECT_EQ(hub->GetUiVersion("UiVer_Public"), version);
        // The case name decides which outcome is expected. "status of another type" has no "("
        // before "status" and so takes the other branch; renaming a case can switch its checks.
        if (QString(c.name).contains("(status")) {
            // A refusal the server worded: logged out, token gone.
            EXPECT_FALSE(l1->IsLoggedIn());
            EXPECT_EQ(l1->GetToken(), "");
        } else {
            // No readable answer: the session stays as it was.
            EXPECT_TRUE(l1->IsLoggedIn());
            EXPECT_EQ(l1->GetToken(), before);
        }
    }
    EXPECT_TRUE(LogText().contains(QString::fromUtf8("@Login_DataDriver::DoLogin error:您的帐号已在其他电脑登录")));
}

TEST_F(SessionTest, KickoutCheckTellsWhenAnotherComputerTookTheSession)
{
    // The call returns false without sending a request, as the hit count below shows.
    EXPECT_FALSE(l1->APICheckKickout());  // no machine code before the first login
    EXPECT_EQ(server->sim().hits("/rest/soft/api/rotate"), 0);

    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    // True means that the answer was read, not that the session was lost. IsKickedOut() holds the
    // answer, so both have to be looked at.
    EXPECT_TRUE(l1->APICheckKickout());
    EXPECT_FALSE(l1->IsKickedOut());
    EXPECT_EQ(Param("/rest/soft/api/rotate", "code"), kMachine);

    // The other login must have been accepted, otherwise the kickout expected next would have no
    // cause.
    EXPECT_NE(LoginFromAnotherComputer("demo", "demo123").find("\"status\":1"), std::string::npos);
    EXPECT_TRUE(l1->APICheckKickout());
    EXPECT_TRUE(l1->IsKickedOut());

    // Unreadable answers leave the flag as it was.
    for (const std::string body : {R"({"status":200,"kickout":"false"})", R"({"status":"200","kickout":false})",
                                   R"({"status":201,"kickout":false})", R"([1])"}) {
        server->sim().addFault("/rest/soft/api/rotate", BodyFault(body));
        EXPECT_FALSE(l1->APICheckKickout()) << body;
        EXPECT_TRUE(l1->IsKickedOut()) << body;
    }
    // The body is valid here and only the HTTP status is wrong, so a well-formed answer sent with
    // 503 must be ignored too.
    server->sim().addFault("/rest/soft/api/rotate", BodyFault(R"({"status":200,"kickout":false})", 503));
    EXPECT_FALSE(l1->APICheckKickout());
    EXPECT_TRUE(l1->IsKickedOut());
}

TEST_F(SessionTest, OnlineCountAcceptsOnlyStatusOne)
{
    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    EXPECT_TRUE(l1->APIGetOnlineUsers());
    EXPECT_EQ(l1->GetOnlineUserCount(), 36 + 1);
    // This service answers success with 1, while the brand information uses 200, so the first body
    // is refused although it has a proper count. The last good count, 37, stays.
    for (const std::string body : {R"({"status":200,"users":5})", R"({"status":1,"users":"5"})", "nope"}) {
        server->sim().addFault("/rest/user/online", BodyFault(body));
        EXPECT_FALSE(l1->APIGetOnlineUsers()) << body;
        EXPECT_EQ(l1->GetOnlineUserCount(), 37) << body;
    }
    // A session the platform does not know gets 401.
    l1->ClearSession();
    EXPECT_FALSE(l1->APIGetOnlineUsers());
    // ClearSession drops the token, and the request then goes out with no Authorization header.
    EXPECT_EQ(server->sim().requestsTo("/rest/user/online").back().header("Authorization"), "");
}

TEST_F(SessionTest, BrandInformationSurvivesLogoutAndRefusesOtherTypes)
{
    ASSERT_TRUE(l1->DoLogin(QString::fromUtf8("品牌演示"), "brand123"));
    EXPECT_EQ(l1->GetUserInfoValue("status"), "200");
    EXPECT_EQ(l1->GetUserInfoValue("material_tag"), "2");
    // A marker, to show that a key that is not found leaves the output parameter as it was.
    QString value = "untouched";
    EXPECT_FALSE(l1->FindUserInfoValue("absent", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(l1->FindUserInfoValue("mat_num", value));
    EXPECT_EQ(value, "50");

    // A quoted mat_num makes the whole reply unusable, and so does the status 1 in the next one.
    // The bid of 8 sent with it must not reach the stored values.
    server->sim().addFault("/rest/user/api/ubrand/infos", BodyFault(R"({"status":200,"bid":7,"mat_num":"50"})"));
    EXPECT_FALSE(l1->APIGetBrandInfos());
    server->sim().addFault("/rest/user/api/ubrand/infos", BodyFault(R"({"status":1,"bid":8})"));
    EXPECT_FALSE(l1->APIGetBrandInfos());
    EXPECT_EQ(l1->GetUserInfoValue("mat_num"), "50");
    EXPECT_EQ(l1->GetUserInfoValue("bid"), "7");

    l1->ClearSession();
    EXPECT_FALSE(l1->IsLoggedIn());
    // After logout the session's bid is 0 while the stored information still says "7". Code that
    // asks whether a brand is signed in has to use GetBid().
    EXPECT_EQ(l1->GetBid(), 0);
    EXPECT_EQ(l1->GetUserInfoValue("bid"), "7");

    // A new login replaces the information: a plain account has no quotas.
    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    EXPECT_EQ(l1->GetUserInfoValue("bid"), "0");
    EXPECT_EQ(l1->GetUserInfoValue("scene_num_remain"), "-3");
}

TEST_F(SessionTest, MaterialUploadRight)
{
    // Set before the login, because DoLogin runs the upload check itself.
    State([](sim::SessionState &s) {
        s.findById(1001)->uploadAllowed = false;
        return 0;
    });
    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    EXPECT_FALSE(l1->CanUploadMat());
    State([](sim::SessionState &s) {
        s.findById(1001)->uploadAllowed = true;
        return 0;
    });
    EXPECT_TRUE(l1->APICheckMaterialUpload());
    EXPECT_TRUE(l1->CanUploadMat());
    // 0 is a number and not a boolean, so the reply is refused and the right stays true instead of
    // turning false.
    server->sim().addFault("/rest/material/api/check/upload", BodyFault(R"({"status":200,"upload":0})"));
    EXPECT_FALSE(l1->APICheckMaterialUpload());
    EXPECT_TRUE(l1->CanUploadMat());
}

TEST_F(SessionTest, PubCheckAndRemoteLogAnswerFalse)
{
    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    QString reply;
    // The reply is filled in although the method returns false, so the text has to be read
    // whatever the return value is.
    EXPECT_FALSE(l1->APIPubCheck(reply));
    EXPECT_TRUE(reply.contains(R"("version":"1.1.7.6")")) << reply.toStdString();

    // False again does not mean that nothing arrived: the server's list below holds the text.
    EXPECT_FALSE(l1->APIUploadRemoteLog("client started"));
    const auto logs = State([](sim::SessionState &s) { return s.remoteLogs; });
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "client started");
    // Requests are looked up here by the decoded path, with a real blank, while target is the
    // address as it was sent.
    EXPECT_EQ(server->sim().requestsTo("/rest/remote_log/client started").back().target.find("format=json"),
              std::string::npos);
}

TEST_F(SessionTest, TheRemoteLogTextGoesAsOnePathSegment)
{
    ASSERT_TRUE(l1->DoLogin("demo", "demo123"));
    // What would cut or move the address is encoded; the "=" and "," of the
    // text's fields stay as written, and the server reads the text back.
    const struct
    {
        const char *what;
        QString text;
        // The address as sent, next to the text after the server has decoded it once. A typed
        // "%2C" travels as "%252C", so one decoding gives back "%2C" and not a comma.
        std::string target;
        std::string read;
    } rows[] = {
        {"fields", "kw=chair,t_id=0", "/rest/remote_log/kw=chair,t_id=0", "kw=chair,t_id=0"},
        {"address signs", "a?b#c%d/e", "/rest/remote_log/a%3Fb%23c%25d%2Fe", "a?b#c%d/e"},
        {"blank and control", "a b\tc", "/rest/remote_log/a%20b%09c", "a b\tc"},
        {"beyond ASCII", "北欧", "/rest/remote_log/%E5%8C%97%E6%AC%A7", "北欧"},
        {"an escaped value", "kw=%2C,t_id=0", "/rest/remote_log/kw=%252C,t_id=0", "kw=%2C,t_id=0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Requests and stored logs are both emptied for each row, since the checks expect exactly
        // one entry in each list.
        server->sim().clearRequests();
        State([](sim::SessionState &s) { s.remoteLogs.clear(); return 0; });
        EXPECT_FALSE(l1->APIUploadRemoteLog(row.text));
        std::vector<std::string> targets;
        for (const auto &request : server->sim().requests()) {
            // Raw targets are compared by prefix, because the encoded remainder is different in
            // each row.
            if (request.target.rfind("/rest/remote_log/", 0) == 0)
                targets.push_back(request.target);
        }
        EXPECT_EQ(targets, std::vector<std::string>{row.target});
        EXPECT_EQ(State([](sim::SessionState &s) { return s.remoteLogs; }), std::vector<std::string>{row.read});
    }
}

TEST_F(SessionTest, ARemoteLogValueCannotMakeAFieldOfItsOwn)
{
    // A value loses its power to start a new field because ",", "=" and "%" are escaped: ",t_id=9"
    // becomes "%2Ct_id%3D9". Line breaks, tabs and other controls turn into one blank each and are
    // not merged, so "\r\n\t" gives three blanks.
    const struct
    {
        QString value;
        QString escaped;
    } rows[] = {
        {"chair", "chair"},
        {",t_id=9", "%2Ct_id%3D9"},
        {"a=b", "a%3Db"},
        {"?#/ 北欧", "?#/ 北欧"},  // the address's characters are the transport's to encode
        // The server decodes each value once more: a typed escape stays one.
        {"%2C", "%252C"},
        {"100%", "100%25"},
        // One line of the log whatever was typed.
        {"a\nb", "a b"},
        {"a\r\n\tb\x7f", "a   b "},
        {QString::fromUtf8("a\u2028b\u0085c"), "a b c"},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Login_DataDriver::RemoteLogValue(row.value), row.escaped) << row.value.toStdString();
}

TEST_F(SessionTest, OfflineLoginFromTheSavedAccount)
{
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveLocalLogin("a@b.c", "pw", "Nick"));
    // The password comes first here, the other way round from DoLogin and SaveLocalLogin. Both are
    // strings, so swapped arguments would compile and simply fail to match.
    EXPECT_FALSE(l1->CheckOfflineLogin("wrong", "a@b.c"));
    EXPECT_FALSE(l1->IsLoggedIn());
    EXPECT_TRUE(l1->CheckOfflineLogin("pw", "a@b.c"));
    EXPECT_TRUE(l1->IsLoggedIn());
    // An offline login counts as logged in but not as online. Code that needs the platform has to
    // ask IsOnlineLogin().
    EXPECT_FALSE(l1->IsOnlineLogin());
    EXPECT_EQ(l1->GetUserName(), "Nick");

    // The account driver signs in from the same saved record but keeps its own state, so it needs
    // its own call.
    EXPECT_TRUE(l2->CheckOfflineLogin("pw", "a@b.c"));
    EXPECT_TRUE(l2->IsLoggedIn());
    EXPECT_EQ(l2->GetUserName(), "Nick");
    QString nick;
    EXPECT_TRUE(l2->HasLocalAccount("a@b.c", nick));
    EXPECT_FALSE(l2->HasLocalAccount("x@y.z", nick));
}

TEST_F(SessionTest, ReloginRetriesUntilAccepted)
{
    // Refused, but the retries use this account and password, which is why they succeed once the
    // server's password is changed to match.
    EXPECT_FALSE(l1->DoLogin("demo", "changed1"));
    // Short, so that the retries come quickly enough for the waits below.
    l1->SetReloginIntervalMs(10);
    QStringList succeeded;
    const auto connection = QObject::connect(l1, &Login_DataDriver::signal_relogin_succ,
                                             [&succeeded](QString nick) { succeeded << nick; });
    emit l1->signal_relogin_start();
    EXPECT_EQ(l1->GetReloginTimerId(), 0);  // queued: the timer starts on the instance's thread

    // A refused retry keeps the timer going.
    WaitUntil([&] { return server->sim().hits("/rest/clogin/") >= 2; });
    ASSERT_GE(server->sim().hits("/rest/clogin/"), 2);
    EXPECT_NE(l1->GetReloginTimerId(), 0);
    EXPECT_TRUE(succeeded.isEmpty());

    State([](sim::SessionState &s) {
        // From here on the next retry is accepted; the client is not touched.
        s.findById(1001)->password = "changed1";
        return 0;
    });
    WaitUntil([&] { return !succeeded.isEmpty(); });
    // The lambda refers to a list local to this test, while l1 is a shared instance, so the
    // connection is cut once the wait is over.
    QObject::disconnect(connection);
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(succeeded[0], QString::fromUtf8("演示设计师室内空间工作室"));
    // Success stops the timer. An id of 0 means that no retry is running, the same value as before
    // the start.
    EXPECT_EQ(l1->GetReloginTimerId(), 0);
    EXPECT_TRUE(l1->IsLoggedIn());
}
