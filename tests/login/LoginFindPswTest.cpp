// The password-recovery page inside the login window, against the stand-in
// platform: its checks in order, the code request, the server's answers, which
// page each account-service result reaches, and a new password that signs in.

#include "login/LoginErrorInfo.h"
#include "login/LoginFindPsw.h"
#include "login/LoginRegister.h"
#include "login/LoginScreen_LoginButton.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "support/SimFaults.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace logintest;

namespace {

// Drives the recovery form with simulated clicks and keys, then judges it by its error lines, the
// requests the simulated server recorded and the numbers the page emits on its way back to login.
// SetUp opens the form through the login window's own link, so a test starts with the form on show
// and backToLogin empty. Fill enters the four inputs, a click on the submit button runs the
// checks, and Shown gives the resulting lines. Where a test needs a certain reply, it queues a
// fault on the server before the click that sends the request.
const char kFindDemoMobile[] = "13800000001";

class FindPasswordPageTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; this wrapper stops
        // here too, before login is used.
        ASSERT_NO_FATAL_FAILURE(LoginWindowTest::SetUp());
        QTest::mouseClick(login->forgotLink(), Qt::LeftButton, {}, QPoint(2, 2));
        page = login->findPasswordPage();
        ASSERT_TRUE(page->isVisible());
        // The page is the context object, so the connection ends with it. A return without a
        // number adds an empty string, so returns can be counted either way.
        QObject::connect(page, &LoginFindPsw::signal_go_to_login_clicked, page,
                         [this](QString account) { backToLogin << account; });
    }

    // Lines come back as "name:text". They are read even when the window shows another page, which
    // the test of results for several pages relies on.
    QStringList Shown() { return ShownLines(page, {"mobile", "password", "confirmation", "code"}); }

    // Replaces what the inputs hold, so it can be called again without leaving the page. An edit
    // also hides that input's old error line.
    void Fill(const QString &mobile, const QString &code, const QString &password, const QString &confirmation)
    {
        Type(page->mobileEdit(), mobile);
        Type(page->codeEdit(), code);
        Type(page->passwordEdit(), password);
        Type(page->confirmEdit(), confirmation);
    }

    LoginFindPsw *page = nullptr;
    QStringList backToLogin;
};

TEST_F(FindPasswordPageTest, TheForgottenLinkShowsTheFormWithItsTexts)
{
    EXPECT_EQ(page->size(), QSize(300, 510));
    QStringList labels;
    // Direct children only, which keeps out labels nested inside the page's other widgets.
    for (QLabel *l : page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8("找回密码")));
    // The column hidden says whether the input must mask its text; the comparison below works both
    // ways, so an unmasked password and a masked number both fail.
    const struct { MyQLineEdit_C *input; const char *hint; int width; bool hidden; } inputs[] = {
        {page->mobileEdit(), "输入手机号", 220, false},
        {page->codeEdit(), "输入验证码", 116, false},
        {page->passwordEdit(), "输入密码", 220, true},
        {page->confirmEdit(), "确认密码", 220, true},
    };
    for (const auto &i : inputs) {
        EXPECT_EQ(i.input->placeholderLabel()->text(), QString::fromUtf8(i.hint));
        EXPECT_EQ(i.input->size(), QSize(i.width, 40)) << i.hint;
        EXPECT_EQ(i.input->echoMode() == QLineEdit::Password, i.hidden) << i.hint;
    }
    EXPECT_EQ(page->smsButton()->text(), QString::fromUtf8("获取验证码"));
    EXPECT_EQ(page->smsButton()->size(), QSize(104, 40));
    EXPECT_EQ(page->submitButton()->text(), QString::fromUtf8("提交"));
    EXPECT_TRUE(page->backLink()->text().contains(QString::fromUtf8("返回登录")));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(page->mobileEdit()->pos(), QPoint(40, 71));
    // The row fills the same column as the wide inputs: 40 + 116 = 156 is where the button starts,
    // and 156 + 104 = 260 is also the right edge of a 220 wide input at 40.
    EXPECT_EQ(page->smsButton()->pos(), QPoint(156, page->codeEdit()->y()));

    // The button turns blue at exactly 11 digits.
    Type(page->mobileEdit(), "1380000000");
    EXPECT_FALSE(page->smsButton()->leaveStyle().contains("rgb(20,172,213)"));
    // The eleventh digit arrives as a single key press, so the colour has to follow the edit
    // itself; the Backspace below goes back to ten and must undo it.
    Key(page->mobileEdit(), 0, "1");
    EXPECT_TRUE(page->smsButton()->leaveStyle().contains("rgb(20,172,213)"));
    EXPECT_EQ(page->smsButton()->textStyle(), "color: rgb(102,102,102);font:14px;");
    Key(page->mobileEdit(), Qt::Key_Backspace);
    EXPECT_EQ(page->smsButton()->textStyle(), "color: rgb(68,68,68);font:14px;");

    QTest::mouseClick(page->backLink(), Qt::LeftButton, {}, QPoint(2, 2));
    // A list holding one empty string, not an empty list: the signal came once and carried no
    // number.
    EXPECT_EQ(backToLogin, QStringList{QString()});
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
}

TEST_F(FindPasswordPageTest, ChangeChecksStopAtTheFirstFailure)
{
    // The order is mobile, code, password length, confirmation. In the fourth row "12345" is one
    // short of 6 and "other" differs from it as well, yet the password line alone may appear;
    // "123456" just reaches the minimum and moves the failure on to the confirmation.
    const struct
    {
        const char *mobile;
        const char *code;
        const char *password;
        const char *confirmation;
        const char *shown;
    } cases[] = {
        {"", "", "", "", "mobile:错误的手机号"},
        {"1380000000", "123456", "secret1", "secret1", "mobile:错误的手机号"},
        {"13800000001", "", "secret1", "secret1", "code:请填入验证码"},
        {"13800000001", "1", "12345", "other", "password:请输入密码(长度6-22)"},
        {"13800000001", "1", "123456", "1234567", "confirmation:两个密码不一致，请检查"},
        {"13800000001", "1", "123456", "", "confirmation:两个密码不一致，请检查"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        login->SwitchPage(LoginScreen::PageFindPassword);
        Fill(c.mobile, c.code, c.password, c.confirmation);
        QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(c.shown)});
    }
    EXPECT_EQ(Sent("/login/forgetPwd"), 0);

    // Every line on show at once (the program's own setText is no edit);
    // each edit then hides only its own line.
    login->SwitchPage(LoginScreen::PageFindPassword);
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    // From here each click gets one check further: number, code, password, then the empty
    // confirmation. Typed keys would hide the line just raised, and the four would never stand
    // together.
    page->mobileEdit()->setText(kFindDemoMobile);
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    page->codeEdit()->setText("1");
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    page->passwordEdit()->setText("123456");
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(Shown().size(), 4);
    // Rows build on one another: left names the lines that remain after this edit and those before
    // it, going from four lines to none.
    const struct
    {
        MyQLineEdit_C *input;
        int key;
        const char *text;
        const char *left;
    } edits[] = {
        {page->codeEdit(), 0, "1", "mobile,password,confirmation"},
        {page->passwordEdit(), 0, "1", "mobile,confirmation"},
        {page->mobileEdit(), Qt::Key_Backspace, "", "confirmation"},  // full: a digit more is no edit
        {page->confirmEdit(), 0, "1", ""},
    };
    for (const auto &e : edits) {
        Key(e.input, e.key, e.text);
        QStringList lines;
        for (const QString &shown : Shown())
            lines << shown.section(':', 0, 0);
        EXPECT_EQ(lines.join(',').toStdString(), e.left);
    }
}

TEST_F(FindPasswordPageTest, CodeRequestAndTheServersAnswers)
{
    Type(page->mobileEdit(), "1380000000");
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("mobile:错误的手机号")});
    EXPECT_EQ(Sent("/login/forgetPwd/sendCode"), 0);
    // Eleven digits pass the length check, but the number has no account. The refusal belongs on
    // the mobile line and must not start the countdown, hence a timer id of 0.
    Type(page->mobileEdit(), "13900000009");
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("mobile:该手机号未注册")});
    EXPECT_EQ(page->smsButton()->TimerId(), 0);
    Type(page->mobileEdit(), kFindDemoMobile);
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_NE(page->smsButton()->TimerId(), 0);
    // Compared as a whole, so a changed field order or an extra field fails too.
    EXPECT_EQ(server->sim().requestsTo("/login/forgetPwd/sendCode").back().body,
              std::string("account=") + kFindDemoMobile + "&source=2");

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QStringList shown;
    } answers[] = {
        {"wrong code", [] {}, {QString::fromUtf8("code:验证码输入错误。")}},
        {"refused, empty errMsg",
         [this] { server->sim().addFault("/login/forgetPwd", BodyFault(R"({"success":false,"errMsg":""})")); },
         {QString::fromUtf8("code:未知错误")}},
        {"refused, long errMsg: not shortened",
         [this] {
             server->sim().addFault("/login/forgetPwd",
                                    BodyFault(R"({"success":false,"errMsg":"验证码已过期请重新获取验证码后再提交新密码"})"));
         },
         {QString::fromUtf8("code:验证码已过期请重新获取验证码后再提交新密码")}},
        {"not JSON: nothing", [this] { server->sim().addFault("/login/forgetPwd", NotJsonFault()); }, {}},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.name);
        // Filling comes before the click for a second reason: its edits hide the line of the row
        // before, without which the last row could not expect an empty list.
        Fill(kFindDemoMobile, "000000", "newpass1", "newpass1");
        a.arrange();
        QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Shown(), a.shown);
    }
    // One request for each row. The count goes by the exact path, so the sendCode requests made
    // above are not in it.
    EXPECT_EQ(Sent("/login/forgetPwd"), 4);
    EXPECT_TRUE(backToLogin.isEmpty());
}

// Every page connected to the account service hears every result and takes
// only its own.
TEST_F(FindPasswordPageTest, EachResultReachesOnlyItsOwnPage)
{
    // Asking for the page builds it if need be, so that it exists and listens before the first
    // result is sent.
    LoginRegister *registration = login->registerPage();
    QStringList registrationBack;
    QObject::connect(registration, &LoginRegister::signal_go_to_login_clicked, registration,
                     [&registrationBack](QString account) { registrationBack << account; });
    const auto resultLineShown = [registration] {
        return registration->errorLine(LoginRegister::ResultError)->isVisible();
    };

    // A successful change: the recovery page goes back, the registration page stays.
    Fill(kFindDemoMobile, "1", "newpass1", "newpass1");
    // The prepared success stands in for a real change: no SMS code was requested, so "1" would
    // not pass otherwise.
    server->sim().addFault("/login/forgetPwd", BodyFault(R"({"success":true,"errMsg":""})"));
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(backToLogin, QStringList{kFindDemoMobile});
    EXPECT_TRUE(registrationBack.isEmpty());

    // A refused change: shown here only.
    login->SwitchPage(LoginScreen::PageFindPassword);
    Fill(kFindDemoMobile, "1", "newpass1", "newpass1");
    server->sim().addFault("/login/forgetPwd", BodyFault(R"({"success":false,"errMsg":"x"})"));
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shown(), QStringList{"code:x"});
    EXPECT_FALSE(resultLineShown());

    // A registration, refused or accepted: not this page's.
    login->SwitchPage(LoginScreen::PageRegister);
    server->sim().addFault("/maker/nbrl/register", BodyFault(R"({"success":false,"errMsg":"y"})"));
    // Calls the service directly, past the page's own checks, as only the delivery of the result
    // matters here.
    account->API_QZ_Register(1, "13712345678", "1", "secret1", "secret1", {});
    EXPECT_TRUE(resultLineShown());
    server->sim().addFault("/maker/nbrl/register", BodyFault(R"({"success":true})"));
    account->API_QZ_Register(1, "13712345678", "1", "secret1", "secret1", {});
    EXPECT_EQ(registrationBack.size(), 1);
    // Still the one return from the successful change at the start.
    EXPECT_EQ(backToLogin.size(), 1);
    EXPECT_EQ(Shown(), QStringList{"code:x"});

    // A failed code check (only the forgot-password dialog asks for one) is told here.
    EXPECT_FALSE(account->APIVerifyIdentifyingCode(kFindDemoMobile, "000000"));
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("code:验证码不正确")});
}

TEST_F(FindPasswordPageTest, NewPasswordReturnsToLoginAndSignsIn)
{
    Type(page->mobileEdit(), kFindDemoMobile);
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    const QString code = SmsCode("forget", kFindDemoMobile);
    // An empty code would stop at the page's own check and hide the real cause.
    ASSERT_FALSE(code.isEmpty());
    // Unescaped in a form body, the "&" would end the password after "n"; the sign-in below proves
    // that it arrived whole.
    Fill(kFindDemoMobile, code, "n&w%pass1", "n&w%pass1");
    QTest::mouseClick(page->submitButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(backToLogin, QStringList{kFindDemoMobile});
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
    EXPECT_EQ(login->accountEdit()->text(), kFindDemoMobile);
    // The old password must fail first, which shows that the account was changed and not merely
    // given a second valid password.
    EXPECT_FALSE(SignInThroughTheWindow("demo123"));
    EXPECT_TRUE(SignInThroughTheWindow("n&w%pass1"));
}

} // namespace
