#include "tests/data/session/SessionTestSupport.h"

#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QSemaphore>
#include <QThread>

#include <optional>

#include <json/json.h>

namespace {

// Passwords with the characters a form treats specially.
const char *const kAwkwardPassword = "p&ss=w%rd+1 x";

// Records signal_send_result as (page, step, detail); the signal reaches its
// receivers before the operation returns.
class ResultRecorder
{
public:
    explicit ResultRecorder(Login2_DataDriver *driver)
    {
        m_connection = QObject::connect(driver, &Login2_DataDriver::signal_send_result,
                                        [this](QString page, QString step, QString detail) {
                                            m_results << QStringList{page, step, detail};
                                        });
    }
    ~ResultRecorder() { QObject::disconnect(m_connection); }
    bool isEmpty() const { return m_results.isEmpty(); }
    const QList<QStringList> &all() const { return m_results; }

private:
    QMetaObject::Connection m_connection;
    QList<QStringList> m_results;
};

QList<QStringList> Results(const ResultRecorder &recorder)
{
    return recorder.all();
}

class AccountTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        notice = new RecordingNotice;
        hub->RegisterUi(notice, 90003);
        ASSERT_TRUE(LogIn("demo", "demo123"));
        server->sim().clearRequests();
    }

    void TearDown() override
    {
        delete notice;
        SessionTest::TearDown();
    }

    std::string SmsCode(const std::string &purpose, const std::string &mobile)
    {
        return State([&](sim::SessionState &s) { return s.smsCodes[purpose + "|" + mobile]; });
    }

    // Fetches a picture captcha as the registration page's web view does:
    // its cookies and the code the picture shows.
    QList<QNetworkCookie> Captcha(std::string &code)
    {
        DataDriver page;
        QList<QNetworkCookie> cookies;
        page.PostWithCookies("pcode", QString(), URL_CAPTCHA_BASE, QList<QNetworkCookie>(), &cookies);
        if (cookies.isEmpty())
            return cookies;
        const std::string session = cookies.first().value().toStdString();
        code = State([&](sim::SessionState &s) { return s.captchas[session]; });
        return cookies;
    }

    // Uploads the file as the new avatar and waits for the upload's end: its
    // result (false too when no end came).
    bool UploadAvatar(const QString &path)
    {
        std::optional<bool> result;
        QObject context;
        l2->APIUploadNewAvatar(path, &context, [&result](bool ok) { result = ok; });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }

    RecordingNotice *notice = nullptr;
};

TEST_F(AccountTest, NickChangeKeepsTheNameTheServerStored)
{
    EXPECT_TRUE(l2->APIChangeNick(QString::fromUtf8("  新名字&=  ")));
    EXPECT_EQ(Param("/legacy/user/setUserName", "name"), "  新名字&=  ");  // encoded, so intact
    EXPECT_EQ(Param("/legacy/user/setUserName", "userId"), "1001");
    EXPECT_EQ(l2->GetName(), QString::fromUtf8("新名字&="));
    EXPECT_EQ(ReloadsOf("UserCenterPageAccount/Nick"), QStringList{QString::fromUtf8("新名字&=")});
    EXPECT_EQ(ReloadsOf("TopBar/Nick"), QStringList{QString::fromUtf8("新名字&=")});
    // The next sign-in answers the new nick name on both hosts.
    ASSERT_TRUE(LogIn("demo", "demo123"));
    EXPECT_EQ(l2->GetName(), QString::fromUtf8("新名字&="));
    EXPECT_EQ(l1->GetUserName(), QString::fromUtf8("新名字&="));

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString typed;
        QString lastError;
    } failures[] = {
        {"taken", [] {}, QString::fromUtf8("品牌演示"), QString::fromUtf8("该昵称已被使用")},
        {"not JSON", [this] { server->sim().addFault("/legacy/user/setUserName", NotJsonFault()); }, "x",
         QString::fromUtf8("远程错误-001")},
        {"code of another type",
         [this] { server->sim().addFault("/legacy/user/setUserName", BodyFault(R"({"code":"0","data":"x"})")); }, "x",
         QString::fromUtf8("远程错误-001")},
        {"data of another type",
         [this] { server->sim().addFault("/legacy/user/setUserName", BodyFault(R"({"code":0,"data":5})")); }, "x",
         QString::fromUtf8("远程错误-001")},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_FALSE(l2->APIChangeNick(c.typed));
        EXPECT_EQ(l2->GetLastError(), c.lastError);
        EXPECT_EQ(l2->GetName(), QString::fromUtf8("新名字&="));
    }
}

TEST_F(AccountTest, PasswordChangeIsEncodedLikeTheLoginAndTellsTheNotice)
{
    EXPECT_FALSE(l2->APIChangePassword("wrong", "newpass1", "newpass1"));
    EXPECT_EQ(notice->texts, QStringList{QString::fromUtf8("修改密码失败")});
    EXPECT_EQ(notice->icons, QStringList{":images/voqvr/notice/ic_notice_error.png"});
    EXPECT_EQ(l2->GetPassword(), "demo123");

    const QString awkward = QString::fromUtf8(kAwkwardPassword);
    EXPECT_TRUE(l2->APIChangePassword("demo123", awkward, awkward));
    EXPECT_EQ(l2->GetPassword(), awkward);
    EXPECT_EQ(notice->texts.last(), QString::fromUtf8("密码修改成功"));
    EXPECT_EQ(notice->icons.last(), ":images/voqvr/notice/ic_notice.png");
    EXPECT_EQ(Account(1001).password, kAwkwardPassword);
    // The login sends the same password and is accepted by both hosts.
    EXPECT_TRUE(LogIn("demo", awkward));

    server->sim().addFault("/legacy/user/updatePassword", NotJsonFault());
    EXPECT_FALSE(l2->APIChangePassword(awkward, "x12345", "x12345"));
    EXPECT_EQ(notice->texts.last(), QString::fromUtf8("修改密码失败"));
}

TEST_F(AccountTest, WithoutANoticeBubbleNothingIsShown)
{
    hub->RegisterUi(nullptr, 90003);
    EXPECT_TRUE(l2->APIChangePassword("demo123", "another1", "another1"));
    EXPECT_TRUE(notice->texts.isEmpty());
}

TEST_F(AccountTest, PasswordRecoveryBySmsCode)
{
    ResultRecorder spy(l2);
    // Asking for the code.
    EXPECT_FALSE(l2->APIRequestIdentifyingCode("13900000000"));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("该手机号未注册"));
    server->sim().addFault("/login/forgetPwd/sendCode", NotJsonFault());
    EXPECT_FALSE(l2->APIRequestIdentifyingCode("13800000001"));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("系统发送验证码失败"));
    EXPECT_TRUE(l2->APIRequestIdentifyingCode("13800000001"));
    const std::string code = SmsCode("forget", "13800000001");
    ASSERT_EQ(code.size(), 6u);
    EXPECT_TRUE(spy.isEmpty());

    // Checking it: only a failure is signalled.
    EXPECT_FALSE(l2->APIVerifyIdentifyingCode("13800000001", "000000x"));
    server->sim().addFault("/login/setting/verificationCode", NotJsonFault());
    EXPECT_FALSE(l2->APIVerifyIdentifyingCode("13800000001", QString::fromStdString(code)));
    EXPECT_TRUE(l2->APIVerifyIdentifyingCode("13800000001", QString::fromStdString(code)));
    ASSERT_EQ(Results(spy).size(), 2);
    EXPECT_EQ(Results(spy)[0], (QStringList{"finsPSW", "VerifyIdentifyingCode", QString::fromUtf8("验证码输入错误。")}));
    EXPECT_EQ(Results(spy)[1], (QStringList{"finsPSW", "VerifyIdentifyingCode", ""}));

    // The new password: signalled with the reply text, success or not.
    const QString awkward = QString::fromUtf8(kAwkwardPassword);
    EXPECT_FALSE(l2->APISetForgetPwd("13800000001", QString::fromStdString(code), awkward, "different"));
    EXPECT_TRUE(l2->APISetForgetPwd("13800000001", QString::fromStdString(code), awkward, awkward));
    EXPECT_EQ(Param("/login/forgetPwd", "pwd1"), kAwkwardPassword);
    EXPECT_EQ(Param("/login/forgetPwd", "source"), "2");
    ASSERT_EQ(Results(spy).size(), 4);
    EXPECT_EQ(Results(spy)[2][1], "SetForgetPwd");
    EXPECT_TRUE(Results(spy)[2][2].contains(QString::fromUtf8("两次输入的密码不一致")));
    EXPECT_EQ(Results(spy)[3], (QStringList{"finsPSW", "SetForgetPwd", R"({"errMsg":"","success":true})"}));
    EXPECT_TRUE(LogIn("13800000001", awkward));

    const QString log = LogText();
    EXPECT_TRUE(log.contains("Login2_DataDriver::APIRequestIdentifyingCode:bad ret="));
    EXPECT_TRUE(log.contains("Login2_DataDriver::APIVerifyIdentifyingCode:bad ret="));
    EXPECT_TRUE(log.contains("Login2_DataDriver::APISetForgetPwd:bad ret="));
}

TEST_F(AccountTest, MobileBindingKeepsTheFailedReplyForTheForm)
{
    l2->SetLastError("");
    EXPECT_FALSE(l2->API_RequestIdentifyingCodeForBindingMobile("12345"));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("手机号码错误"));
    l2->SetLastError("kept");
    server->sim().addFault("/legacy/user/sendVerificationCode", NotJsonFault());
    EXPECT_FALSE(l2->API_RequestIdentifyingCodeForBindingMobile("13912345678"));
    EXPECT_EQ(l2->GetLastError(), "kept");
    EXPECT_TRUE(l2->API_RequestIdentifyingCodeForBindingMobile("13912345678"));
    const std::string code = SmsCode("bind", "13912345678");

    const struct
    {
        const char *name;
        QString mobile;
        QString code;
        int replyCode;
    } failures[] = {
        {"wrong code", "13912345678", "999999x", 53},
        {"mobile of another account", "13800000002", QString::fromStdString(code), 106},
        {"not a mobile number", "1391234", QString::fromStdString(code), 10000},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(l2->API_BindNewMobile(c.mobile, c.code));
        EXPECT_EQ(l2->GetBindReply()["code"].asInt(), c.replyCode);
    }
    EXPECT_EQ(l2->GetBindReply()["errMsg"].asString(), "手机号码错误");

    EXPECT_TRUE(l2->API_BindNewMobile("13912345678", QString::fromStdString(code)));
    EXPECT_EQ(Param("/legacy/user/bindPhone", "password"), "demo123");
    EXPECT_EQ(ReloadsOf("UserCenterPageAccount/Mobile"), QStringList{"13912345678"});
    EXPECT_EQ(notice->texts.last(), QString::fromUtf8("手机号绑定成功"));
    // The session's own number and the earlier failure's reply stay.
    EXPECT_EQ(l2->GetMobile(), "13800000001");
    EXPECT_EQ(l2->GetBindReply()["code"].asInt(), 10000);
    EXPECT_EQ(Account(1001).mobile, "13912345678");

    server->sim().addFault("/legacy/user/bindPhone", NotJsonFault());
    EXPECT_FALSE(l2->API_BindNewMobile("13912345678", "1"));
    EXPECT_TRUE(l2->GetBindReply().isNull());
    EXPECT_TRUE(LogText().contains("Login2_DataDriver::API_BindNewMobile:bad ret="));
}

TEST_F(AccountTest, MobileChangeWithPassword)
{
    EXPECT_FALSE(l2->APIChangeMobile("13911112222", "wrong"));
    EXPECT_TRUE(l2->APIChangeMobile("13911112222", "demo123"));
    EXPECT_EQ(ReloadsOf("UserCenterPageAccount/Mobile"), QStringList{"13911112222"});
    EXPECT_EQ(Account(1001).mobile, "13911112222");
}

TEST_F(AccountTest, RegistrationWithPictureCaptchaAndSmsCode)
{
    ResultRecorder spy(l2);
    std::string picture;
    const QList<QNetworkCookie> cookies = Captcha(picture);
    ASSERT_EQ(cookies.size(), 1);
    ASSERT_EQ(picture.size(), 5u);
    const QString mobile = "13700001111";

    EXPECT_FALSE(l2->API_QZ_RequestIdentifyingCodeForRegister(mobile, QString::fromStdString(picture), {}));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("session过期，请刷新图片验证码"));
    EXPECT_FALSE(l2->API_QZ_RequestIdentifyingCodeForRegister(mobile, "00000", cookies));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("图形验证码错误"));
    server->sim().addFault("/maker/nbrl/register/sendCode", NotJsonFault());
    EXPECT_FALSE(l2->API_QZ_RequestIdentifyingCodeForRegister(mobile, QString::fromStdString(picture), cookies));
    EXPECT_EQ(l2->GetLastError(), QString::fromUtf8("系统发送注册验证码失败"));
    // The picture code is read without regard to case.
    EXPECT_TRUE(l2->API_QZ_RequestIdentifyingCodeForRegister(mobile, QString::fromStdString(picture).toLower(), cookies));
    ASSERT_EQ(Results(spy).size(), 4);
    for (const QStringList &r : Results(spy))
        EXPECT_EQ(r.mid(0, 2), (QStringList{"Register", "RequestIdentifyingCode"}));
    EXPECT_EQ(Results(spy)[3][2], R"({"errMsg":"","success":true})");

    const QString sms = QString::fromStdString(SmsCode("register", mobile.toStdString()));
    const QString awkward = QString::fromUtf8(kAwkwardPassword);
    EXPECT_FALSE(l2->API_QZ_Register(2, mobile, sms, awkward, "other", cookies));
    EXPECT_FALSE(l2->API_QZ_Register(2, mobile, sms, awkward, awkward, {}));
    EXPECT_TRUE(l2->API_QZ_Register(2, mobile, sms, awkward, awkward, cookies));
    EXPECT_EQ(Param("/maker/nbrl/register", "identity"), "2");
    ASSERT_EQ(Results(spy).size(), 7);
    EXPECT_EQ(Results(spy)[6][1], "Register");
    EXPECT_TRUE(Results(spy)[6][2].contains(R"("success":true)"));
    EXPECT_TRUE(LogText().contains("Login2_DataDriver::API_QZ_Register:bad ret="));

    // The registered password is the one the login sends.
    EXPECT_TRUE(LogIn(mobile, awkward));
    EXPECT_EQ(l2->GetMobile(), mobile);
}

// Every file the program keeps in its data folder after a sign-in, a password
// change, a recovery and a registration, with servers that echo the forms
// back: no password, verify code or token in any of them. (The store keeps
// the signed-in account's password only as its MD5, as designed.)
TEST_F(AccountTest, RecoveryRefusalsOfEveryShapeLeaveNoSecretInTheLogs)
{
    const QString recovered = "Rc-Pw-6604k";
    ASSERT_TRUE(l2->APIRequestIdentifyingCode("13800000001"));
    const QString code = QString::fromStdString(SmsCode("forget", "13800000001"));
    const std::string r = recovered.toStdString();
    // Each refusal echoes secrets under a secret key, as text, number, array
    // or object, or the new password under a name no masking rule knows.
    const struct
    {
        const char *label;
        std::string body;
        QStringList secrets;
    } shapes[] = {
        {"a number and a text", R"({"success":false,"pwd1":87654321,"pass":"Echoed#Pass7"})",
         {"87654321", "Echoed#Pass7"}},
        {"an array of texts", R"({"success":false,"pass":["Arr#Pass1","Arr#Pass2"]})", {"Arr#Pass1", "Arr#Pass2"}},
        {"an object", R"({"success":false,"password":{"value":"Obj#Pass3"}})", {"Obj#Pass3"}},
        {"a long number token", R"({"success":false,"token":123456789012})", {"123456789012"}},
        {"a numeric verify code", R"({"success":false,"smsCode":987123})", {"987123"}},
        {"the sent code as the plain code", R"({"success":false,"code":)" + code.toStdString() + "}", {code}},
        {"a picture code", R"({"success":false,"securityCode":"Sec#Code4"})", {"Sec#Code4"}},
        {"nested in data", R"({"success":false,"data":{"newPwd2":"Nested#Pwd5"}})", {"Nested#Pwd5"}},
        {"a fraction with blanks", R"({"success":false,"oldPwd" :  55667788.25 })", {"55667788"}},
        {"the remembered password", R"({"success":false,"s_lastpassword":"Last#Pwd6"})", {"Last#Pwd6"}},
        {"a numbered password field", R"({"success":false,"J_password_3":"Jp#Pwd7"})", {"Jp#Pwd7"}},
        {"a signature", R"({"success":false,"sign":"Sign#Tag8"})", {"Sign#Tag8"}},
        {"the new password under another name", R"({"success":false,"msg":")" + r + R"("})", {recovered}},
        {"objects in an array", R"({"success":false,"data":[{"pwd":"ArrObj#9"},{"pwd":10203040}]})",
         {"ArrObj#9", "10203040"}},
        {"a key in capitals", R"({"success":false,"PASS":"Upper#Pass10"})", {"Upper#Pass10"}},
        {"deep and escaped", R"({"success":false,"captcha":[[1,"Deep#Cap11"],{"x":"Esc\"aped#12"}]})",
         {"Deep#Cap11", "aped#12"}},
    };
    QStringList all{code};
    for (const auto &shape : shapes) {
        server->sim().addFault("/login/forgetPwd", BodyFault(shape.body));
        EXPECT_FALSE(l2->APISetForgetPwd("13800000001", code, recovered, recovered)) << shape.label;
        all << shape.secrets;
    }
    ASSERT_TRUE(LogText().contains("Login2_DataDriver::APISetForgetPwd:bad ret="));
    QDirIterator it(UserDataDir + "LOG_TEXT", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray bytes = f.readAll();
        ++files;
        for (const QString &secret : all)
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << f.fileName().toStdString() << " holds " << secret.toStdString();
    }
    EXPECT_GT(files, 0);
    // What is not secret stays readable, a reply's plain status code among it.
    EXPECT_TRUE(LogText().contains(R"("success":false)"));
    server->sim().addFault("/login/forgetPwd", BodyFault(R"({"success":false,"code":40017})"));
    EXPECT_FALSE(l2->APISetForgetPwd("13800000001", code, recovered, recovered));
    EXPECT_TRUE(LogText().contains(R"("code":40017)")) << LogText().toStdString();
}

TEST_F(AccountTest, SignInRecoveryAndRegistrationLeaveNoSecretInTheDataFolder)
{
    const QString signIn = "Sg-Pw-7731x";
    const QString changed = "Ch-Pw-4410y";
    const QString recovered = "Rc-Pw-9052z";
    const QString registered = "Rg-Pw-3318w";
    State([&](sim::SessionState &s) {
        s.findById(1001)->password = signIn.toStdString();
        return 0;
    });
    ASSERT_TRUE(LogIn("demo", signIn));
    QStringList secrets{signIn, changed, recovered, registered, l2->GetToken(), l1->GetToken(),
                        Login2_DataDriver::MakeLoginToken("demo")};
    // Echoing servers first, then the real ones.
    auto echo = [](const QString &form) { return NotJsonFault("<p>" + form.toStdString() + "</p>"); };
    server->sim().addFault("/legacy/user/updatePassword",
                           echo("oldPwd=" + signIn + "&newPwd1=" + changed + "&newPwd2=" + changed));
    EXPECT_FALSE(l2->APIChangePassword(signIn, changed, changed));
    server->sim().clearFaults();
    EXPECT_TRUE(l2->APIChangePassword(signIn, changed, changed));
    ASSERT_TRUE(LogIn("demo", changed));
    secrets << l2->GetToken() << l1->GetToken();
    EXPECT_TRUE(l2->APIGetBonusPoints());

    ASSERT_TRUE(l2->APIRequestIdentifyingCode("13800000001"));
    const QString code = QString::fromStdString(SmsCode("forget", "13800000001"));
    secrets << code;
    server->sim().addFault("/login/setting/verificationCode", echo("mobile=13800000001&code=" + code));
    EXPECT_FALSE(l2->APIVerifyIdentifyingCode("13800000001", code));
    server->sim().clearFaults();
    EXPECT_TRUE(l2->APIVerifyIdentifyingCode("13800000001", code));
    server->sim().addFault("/login/forgetPwd",
                           BodyFault(R"({"success":false,"pwd1":")" + recovered.toStdString() + R"(","pwd2":")"
                                     + recovered.toStdString() + R"(","code":")" + code.toStdString() + R"("})"));
    EXPECT_FALSE(l2->APISetForgetPwd("13800000001", code, recovered, recovered));
    server->sim().clearFaults();
    EXPECT_TRUE(l2->APISetForgetPwd("13800000001", code, recovered, recovered));

    std::string picture;
    const QList<QNetworkCookie> cookies = Captcha(picture);
    const QString mobile = "13700002222";
    ASSERT_TRUE(l2->API_QZ_RequestIdentifyingCodeForRegister(mobile, QString::fromStdString(picture), cookies));
    const QString sms = QString::fromStdString(SmsCode("register", mobile.toStdString()));
    secrets << sms;
    server->sim().addFault("/maker/nbrl/register",
                           echo("mobile=" + mobile + "&pwd1=" + registered + "&pwd2=" + registered + "&code=" + sms));
    EXPECT_FALSE(l2->API_QZ_Register(2, mobile, sms, registered, registered, cookies));
    server->sim().clearFaults();
    EXPECT_TRUE(l2->API_QZ_Register(2, mobile, sms, registered, registered, cookies));
    ASSERT_TRUE(LogIn(mobile, registered));
    secrets << l2->GetToken() << l1->GetToken();

    // Every file below the data folder, the store and the logs among them.
    QStringList files;
    QDirIterator it(UserDataDir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_TRUE(files.contains(UserDataDir + "u"));
    ASSERT_TRUE(files.contains(UserDataDir + "LOG_TEXT/test_log.pk"));
    ASSERT_TRUE(LogText().contains("bad ret=")) << "the echoes were logged";
    for (const QString &file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        for (const QString &secret : secrets) {
            ASSERT_FALSE(secret.isEmpty());
            for (const QByteArray &form : {secret.toUtf8(), ThisStringCommon::PercentEncode(secret).toUtf8()})
                EXPECT_FALSE(bytes.contains(form)) << file.toStdString() << " holds " << form.constData();
        }
    }
}

TEST_F(AccountTest, VerifyCodePictureRequestSendsAnEmptyForm)
{
    l2->API_QZ_RequestVerifyCodePic("ignored");
    const auto sent = server->sim().requestsTo("/maker/nbrl/pcode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sent[0].header("Cookie"), "");
}

TEST_F(AccountTest, PointsBalanceOutcomes)
{
    EXPECT_EQ(l2->GetBonusPointsText(), "???");
    EXPECT_TRUE(l2->APIGetBonusPoints());
    EXPECT_EQ(l2->GetBonusPointsText(), "200");
    EXPECT_EQ(Param("/legacy/pay/acountAmount", "token"), l2->GetToken().toStdString());
    EXPECT_EQ(Param("/legacy/pay/acountAmount", "from"), "10");

    server->sim().addFault("/legacy/pay/acountAmount", BodyFault(R"({"success":true,"data":{"amount":200}})"));
    EXPECT_FALSE(l2->APIGetBonusPoints());
    EXPECT_EQ(l2->GetBonusPointsText(), "???");
    server->sim().addFault("/legacy/pay/acountAmount", NotJsonFault());
    EXPECT_FALSE(l2->APIGetBonusPoints());
    EXPECT_EQ(l2->GetBonusPointsText(), "???");
    // The account service no longer knows this login.
    State([](sim::SessionState &s) {
        for (auto &kv : s.loginLogs)
            kv.second.active = false;
        return 0;
    });
    EXPECT_FALSE(l2->APIGetBonusPoints());
    EXPECT_EQ(ReloadsOf("UserCenterPageAccount/BonusPoint"), (QStringList{"200", "Error!"}));
}

TEST_F(AccountTest, PayingForScenesOutcomeTable)
{
    State([](sim::SessionState &s) {
        s.findById(1001)->freeScenes = 1;
        s.findById(1001)->points = 30;
        s.scenePrices = {{1, 0}, {2, 20}, {3, 20}, {4, 20}};
        return 0;
    });
    const struct
    {
        const char *name;
        int scene;
        bool result, success, needPay;
        QString message;
    } cases[] = {
        {"free scene", 1, true, true, false, ""},
        {"from the free quota: the number left", 2, true, true, true, "0"},
        {"bought before", 2, true, true, false, ""},
        {"from the points", 3, true, true, true, ""},
        {"not enough points", 4, true, false, true, QString::fromUtf8("积分不足，请先充值")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool success = !c.success, needPay = !c.needPay;
        QString message = "before";
        EXPECT_EQ(l2->APIPayForScene(c.scene, QString::fromUtf8("客厅 A&B=1"), success, needPay, message), c.result);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(needPay, c.needPay);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(Account(1001).points, 10);
    EXPECT_EQ(Param("/legacy/pay/nimbrelPay", "articleName"), "客厅 A&B=1");
    EXPECT_EQ(Param("/legacy/pay/nimbrelPay", "buyerUserName"), "demo");
    EXPECT_EQ(Param("/legacy/pay/nimbrelPay", "objId"), "4");

    const struct
    {
        const char *name;
        std::string body;
        bool result;
        QString message;
    } replies[] = {
        {"quota sentence", R"({"success":true,"needPay":false,"data":"您还可免费下载场景3次。"})", true, "3"},
        {"not JSON", "<html>", false, "untouched"},
        {"success of another type", R"({"success":1,"needPay":false})", false, "untouched"},
        {"needPay of another type", R"({"success":true,"needPay":"no"})", false, "untouched"},
    };
    for (const auto &r : replies) {
        SCOPED_TRACE(r.name);
        server->sim().addFault("/legacy/pay/nimbrelPay", BodyFault(r.body));
        bool success = false, needPay = false;
        QString message = "untouched";
        EXPECT_EQ(l2->APIPayForScene(9, "s", success, needPay, message), r.result);
        EXPECT_EQ(message, r.message);
        EXPECT_EQ(needPay, r.result);
    }
}

TEST_F(AccountTest, AvatarUploadReloadsBothAvatars)
{
    const QString picture = home.path() + "/avatar.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(20, 172, 213));
    ASSERT_TRUE(image.save(picture));

    EXPECT_TRUE(UploadAvatar(picture));
    const QStringList page = ReloadsOf("UserCenterPageAccount/Avatar");
    ASSERT_EQ(page.size(), 1);
    EXPECT_TRUE(page[0].startsWith(QString::fromStdString(server->origin()) + "/static/avatar/1001_"));
    EXPECT_EQ(ReloadsOf("TopBar/Avatar"), page);
    EXPECT_EQ(notice->texts.value(notice->texts.size() - 1), QString::fromUtf8("新头像上传成功"));
    // The session keeps the new address: the account's own avatar is the one
    // shown again after a page is made anew.
    EXPECT_EQ(l2->GetAvatar(), page[0]);

    // A missing file sends nothing and does not wait for an end.
    server->sim().clearRequests();
    EXPECT_FALSE(UploadAvatar(home.path() + "/missing.png"));
    EXPECT_TRUE(server->sim().requests().empty());

    server->sim().addFault("/legacy/user/setUserInfo", BodyFault(R"({"code":401,"errMsg":"x"})"));
    EXPECT_FALSE(UploadAvatar(picture));
    server->sim().addFault("/legacy/user/setUserInfo", NotJsonFault());
    EXPECT_FALSE(UploadAvatar(picture));
    EXPECT_TRUE(LogText().contains("操作失败:APIUploadNewAvatar."));
    EXPECT_EQ(notice->texts.value(notice->texts.size() - 1), QString::fromUtf8("操作失败:APIUploadNewAvatar."));
    EXPECT_EQ(ReloadsOf("TopBar/Avatar").size(), 1);
}

// The picture is kept and read by a pool's worker: while every worker is
// held, the call has returned with nothing written and nothing sent; let go,
// the kept JPEG is what went up.
TEST_F(AccountTest, AvatarPictureIsKeptAndReadOnAWorker)
{
    const QString path = home.path() + "/kept/avatars/new.jpg";
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(20, 172, 213));

    // Every thread of the pool held.
    const int threads = OffThreadJob::Pool()->maxThreadCount();
    QSemaphore begun, release;
    for (int i = 0; i < threads; ++i)
        OffThreadJob::Pool()->start([&] {
            begun.release();
            AcquireWithin(release);
        });
    ASSERT_TRUE(AcquireWithin(begun) && begun.tryAcquire(threads - 1, 30000));

    std::optional<bool> result;
    QObject context;
    l2->APIUploadNewAvatarImage(image, path, &context, [&result](bool ok) { result = ok; });
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserInfo"), 0);
    release.release(threads);

    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    QImage read;
    ASSERT_TRUE(read.loadFromData(bytes, "JPG"));
    EXPECT_EQ(read.size(), QSize(20, 20));
    const auto uploads = server->sim().requestsTo("/legacy/user/setUserInfo");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_TRUE(uploads.at(0).multipartOk);
    const sim::MultipartPart *file = uploads.at(0).part("file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QByteArray::fromStdString(file->content), bytes);
    EXPECT_EQ(ReloadsOf("TopBar/Avatar").size(), 1);
}

// A sign-out between the press and the answer: the upload was the signed-out
// account's, so the session left (or the next one) keeps its avatar and no
// avatar reloads.
TEST_F(AccountTest, AvatarAnswerAfterASignOutLeavesTheSessionAlone)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(20, 172, 213));
    const int threads = OffThreadJob::Pool()->maxThreadCount();
    QSemaphore begun, release;
    for (int i = 0; i < threads; ++i)
        OffThreadJob::Pool()->start([&] {
            begun.release();
            AcquireWithin(release);
        });
    ASSERT_TRUE(AcquireWithin(begun) && begun.tryAcquire(threads - 1, 30000));
    std::optional<bool> result;
    QObject context;
    l2->APIUploadNewAvatarImage(image, home.path() + "/out.jpg", &context, [&result](bool ok) { result = ok; });
    l2->ClearSession();
    release.release(threads);
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    const auto uploads = server->sim().requestsTo("/legacy/user/setUserInfo");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads.at(0).part("userId")->content, "1001");
    EXPECT_EQ(notice->texts.value(notice->texts.size() - 1), QString::fromUtf8("新头像上传成功"));
    EXPECT_TRUE(ReloadsOf("UserCenterPageAccount/Avatar").isEmpty());
    EXPECT_TRUE(ReloadsOf("TopBar/Avatar").isEmpty());
    EXPECT_TRUE(l2->GetAvatar().isEmpty());
}

// What cannot be kept sends nothing and says so; a context gone before the
// end hears nothing, and the upload still ends with its notice.
TEST_F(AccountTest, AvatarPictureThatCannotBeKeptOrWhoseAskerWentAway)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    // A file where the folder would go.
    QFile blocker(home.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct
    {
        const char *what;
        QImage picture;
        QString path;
    } refused[] = {
        {"no folder can be made", image, home.path() + "/blocked/new.jpg"},
        {"no picture", QImage(), home.path() + "/empty.jpg"},
        {"no path", image, QString()},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        std::optional<bool> result;
        QObject context;
        l2->APIUploadNewAvatarImage(c.picture, c.path, &context, [&result](bool ok) { result = ok; });
        ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        EXPECT_EQ(notice->texts.value(notice->texts.size() - 1), QString::fromUtf8("操作失败:APIUploadNewAvatar."));
    }
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserInfo"), 0);

    notice->texts.clear();
    bool heard = false;
    auto context = std::make_unique<QObject>();
    l2->APIUploadNewAvatarImage(image, home.path() + "/gone.jpg", context.get(), [&heard](bool) { heard = true; });
    context.reset();
    ASSERT_TRUE(WaitUntil([&] { return ReloadsOf("TopBar/Avatar").size() == 1; }));
    EXPECT_EQ(notice->texts, QStringList{QString::fromUtf8("新头像上传成功")});
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
}

} // namespace
