// The registration page inside the login window, against the stand-in
// platform: its look, the order of its checks, the code request with the
// picture captcha, the server's answers, and a registration that then signs in.

#include "app/AppPaths.h"
#include "login/FormLoginShowAgreement.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginRegister.h"
#include "support/WebPageScript.h"
#include "support/WaitUntil.h"
#include "login/LoginScreen_LoginButton.h"
#include "login/controls/LoginUserRoleChooser.h"
#include "login/controls/LoginUserRoleChooser_List.h"
#include "login/controls/LoginUserRoleChooser_RowItem.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "login/controls/UI_SendVerifyPicCodeButton.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace logintest;

namespace {

// Works through the registration form as a user would, by clicks and keys, and compares the
// visible outcome with what the simulated server received. SetUp opens the page through the login
// window's link; ChooseRole, LoadCaptcha and Type then bring the form to the state a test needs.
// The SMS code request depends on a loaded captcha, whose cookie ties the typed picture code to a
// session on the server, and a registration that the server answers itself needs that session as
// well. Shown reports the error lines on show, while backToLogin collects the numbers handed over
// when the page returns to login.
const char kGrey[] = "background: rgb(231,231,231)";
// Looked up as a piece of the button's style text, so spacing and order have to match exactly.
const char kBlue[] = "background: rgb(20,172,213)";

class RegisterPageTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        // Without the wrapper a fatal failure in the base would not stop this function, and login
        // would be used all the same.
        ASSERT_NO_FATAL_FAILURE(LoginWindowTest::SetUp());
        QTest::mouseClick(login->registerLink(), Qt::LeftButton, {}, QPoint(2, 2));
        page = login->registerPage();
        ASSERT_TRUE(page->isVisible());
        QObject::connect(page, &LoginRegister::signal_go_to_login_clicked, page,
                         [this](QString account) { backToLogin << account; });
    }

    // Loads a captcha in the page's box; the code it shows.
    QString LoadCaptcha()
    {
        QTest::mouseClick(page->captchaBox()->promptLabel(), Qt::LeftButton, {}, QPoint(2, 2));
        // An empty result means that loading failed or no cookie came in time; a caller that needs
        // the code can test for that.
        if (!WaitForLoad(page->captchaBox()->webView()))
            return QString();
        // The engine may tell of the page's cookies after its end.
        if (!WaitUntil([this] { return !page->captchaBox()->GetCookies().isEmpty(); }, kOtherProcessBoundMs))
            return QString();
        // The picture is not read: the cookie's value leads to the code that belongs to it.
        return PictureCode(page->captchaBox()->GetCookies().first().value());
    }

    // The row counts from 0 and the list has six, so 0 to 5 are valid. The role's id is one
    // higher: row 3 gives id 4, and row 1 is sent as identity 2. The first click opens the list,
    // the second picks from it.
    void ChooseRole(int row)
    {
        QTest::mouseClick(page->roleChooser(), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(page->roleChooser()->listPopup()->rows().at(row), Qt::LeftButton, {}, QPoint(2, 2));
    }

    // Gives "name:text" for the lines on show. Tests compare the whole list, so an unexpected
    // second line fails as well as a missing one.
    QStringList Shown()
    {
        return ShownLines(page, {"identity", "mobile", "password", "picture", "sms", "agreement", "result"});
    }

    // Judges by colour alone; a grey button still takes clicks and runs its checks.
    bool SmsButtonReady() { return page->smsButton()->leaveStyle().contains(kBlue); }

    LoginRegister *page = nullptr;
    // One entry for each return to login: the registered number, or an empty string when the link
    // was used.
    QStringList backToLogin;
};

TEST_F(RegisterPageTest, TheRegisterLinkShowsTheFormWithItsTexts)
{
    EXPECT_FALSE(login->page(LoginScreen::PageLogin)->isVisible());
    EXPECT_EQ(page->size(), QSize(300, 510));
    const QStringList labels = [this] {
        QStringList out;
        for (QLabel *l : page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            out << l->text();
        return out;
    }();
    for (const char *text : {"注册", "我是", "我同意"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // Joined first because this text is only part of its label, while a lookup in the list would
    // need the whole label to match.
    EXPECT_TRUE(labels.join("|").contains(QString::fromUtf8("已有账号？")));
    EXPECT_EQ(page->roleChooser()->size(), QSize(160, 40));
    EXPECT_EQ(page->roleChooser()->listPopup()->rows().size(), 6);
    // The password's limit of 22 is the upper end of the 6-22 in its error text, so a longer one
    // cannot be typed; the tests of the checks therefore cover only the lower end.
    const struct { MyQLineEdit_C *input; const char *hint; int width; int maxLength; } inputs[] = {
        {page->mobileEdit(), "输入手机号", 220, 11},
        {page->picCodeEdit(), "图片验证码", 116, 5},
        {page->smsCodeEdit(), "输入验证码", 116, 8},
        {page->passwordEdit(), "输入密码", 220, 22},
    };
    for (const auto &i : inputs) {
        EXPECT_EQ(i.input->placeholderLabel()->text(), QString::fromUtf8(i.hint));
        EXPECT_EQ(i.input->size(), QSize(i.width, 40)) << i.hint;
        EXPECT_EQ(i.input->maxLength(), i.maxLength) << i.hint;
    }
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->captchaBox()->promptLabel()->text(), QString::fromUtf8("获取图片验证码"));
    EXPECT_EQ(page->captchaBox()->size(), QSize(104, 40));
    EXPECT_EQ(page->smsButton()->text(), QString::fromUtf8("获取短信验证码"));
    EXPECT_TRUE(page->smsButton()->leaveStyle().contains(kGrey));
    // State 1 is unticked and 2 is ticked, as the clicks in the agreement test show.
    EXPECT_EQ(page->agreementTick()->state(), 1);
    EXPECT_TRUE(page->agreementLink()->text().contains(QString::fromUtf8("《Nimbrel用户协议》")));
    EXPECT_EQ(page->registerButton()->text(), QString::fromUtf8("注册"));
    EXPECT_TRUE(page->loginNowLink()->text().contains(QString::fromUtf8("立即登录")));
    EXPECT_TRUE(Shown().isEmpty());
    // The inputs lie below one another in the page's column.
    EXPECT_EQ(page->mobileEdit()->x(), 40);
    EXPECT_LT(page->roleChooser()->y(), page->mobileEdit()->y());
    EXPECT_LT(page->mobileEdit()->y(), page->picCodeEdit()->y());
    // The box starts where a 116 wide input at 40 ends, 40 + 116 = 156, and ends at 156 + 104 =
    // 260, level with the 220 wide inputs.
    EXPECT_EQ(page->captchaBox()->x(), 156);
    EXPECT_EQ(page->captchaBox()->y(), page->picCodeEdit()->y());
    EXPECT_LT(page->smsCodeEdit()->y(), page->passwordEdit()->y());
    EXPECT_LT(page->passwordEdit()->y(), page->registerButton()->y());

    QTest::mouseClick(page->loginNowLink(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(backToLogin, QStringList{QString()});
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
}

// Each case fills what it names; "注册" shows the one line of the first
// failure and sends nothing.
TEST_F(RegisterPageTest, RegistrationChecksStopAtTheFirstFailure)
{
    // The rows without a role must stay first: a chosen role survives the switch of pages and
    // could not be taken back. The picture code is left empty throughout, as registering does not
    // check it. The later rows sit on the limits: ten digits fail, five password characters fail,
    // and six pass on to the agreement.
    const struct
    {
        bool role;
        const char *mobile;
        const char *sms;
        const char *password;
        bool ticked;
        const char *shown;
    } cases[] = {
        {false, "", "", "", false, "identity:请告诉我们您的身份"},
        {false, "13712345678", "123456", "secret1", true, "identity:请告诉我们您的身份"},
        {true, "", "", "", false, "mobile:错误的手机号"},
        {true, "1371234567", "123456", "secret1", true, "mobile:错误的手机号"},
        {true, "13712345678", "", "secret1", true, "sms:请填入短信验证码"},
        {true, "13712345678", "1", "12345", true, "password:请输入密码(长度6-22)"},
        {true, "13712345678", "1", "", true, "password:请输入密码(长度6-22)"},
        {true, "13712345678", "1", "123456", false, "agreement:您还未同意用户协议"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        login->SwitchPage(LoginScreen::PageRegister);  // clears the inputs and the tick
        // An id below 0 means that no role is chosen yet, so the list is used once, in the third
        // row, and the choice then carries through the rest.
        if (c.role && page->roleChooser()->GetRoleId() < 0)
            ChooseRole(1);
        Type(page->mobileEdit(), c.mobile);
        Type(page->smsCodeEdit(), c.sms);
        Type(page->passwordEdit(), c.password);
        // A click toggles, so this gives a ticked box only because the switch above has cleared
        // it.
        if (c.ticked)
            QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(page->registerButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(c.shown)});
    }
    EXPECT_EQ(Sent("/maker/nbrl/register"), 0);
    EXPECT_TRUE(backToLogin.isEmpty());
}

// The SMS button turns blue with 11 digits and a 5-character picture code;
// its checks, the server's refusals and where each is shown.
TEST_F(RegisterPageTest, CodeRequestWithThePictureCaptcha)
{
    ChooseRole(1);
    // Ten digits with a full picture code: one half of the condition is met, which must not be
    // enough.
    Type(page->mobileEdit(), "1371234567");
    Type(page->picCodeEdit(), "ABCDE");
    EXPECT_FALSE(SmsButtonReady());
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));  // grey, yet it checks
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("mobile:错误的手机号")});
    // One key does two things: it completes the eleven digits, which turns the button blue, and it
    // hides the mobile line.
    Key(page->mobileEdit(), 0, "8");
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(SmsButtonReady());
    // Four characters are left, so now the picture code is the half that fails.
    Key(page->picCodeEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(SmsButtonReady());
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("picture:图片验证码错误")});
    EXPECT_EQ(Sent("/maker/nbrl/register/sendCode"), 0);

    // Shared by the rows that blame the picture: no session, a wrong code and an unreadable reply.
    // Refusals that bring their own text go to the mobile line instead.
    const QString failed = QString::fromUtf8("picture:获取验证码失败，请重试");
    // The first row must run before any captcha is loaded, since the second creates the session it
    // has to lack. The third types the right code, so that the refusal can be about the number.
    // The fourth shows the cut: of 23 characters the first 15 stay, followed by three dots.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        const char *mobile;
        QString shown;
    } refusals[] = {
        {"no captcha yet: the session lapsed", [] {}, "13712345678", failed},
        {"wrong picture code", [this] { ASSERT_FALSE(LoadCaptcha().isEmpty()); }, "13712345678", failed},
        {"number taken", [this] { Type(page->picCodeEdit(), LoadCaptcha()); }, "13800000001",
         QString::fromUtf8("mobile:该手机号已注册")},
        {"long refusal, shortened", [this] {
             server->sim().addFault("/maker/nbrl/register/sendCode",
                                    BodyFault(R"({"success":false,"errMsg":"该号码今日发送次数已达上限请明天再试或联系客服"})"));
         }, "13712345678", QString::fromUtf8("mobile:该号码今日发送次数已达上限请明...")},
        {"not JSON", [this] { server->sim().addFault("/maker/nbrl/register/sendCode", NotJsonFault()); },
         "13712345678", failed},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        // Typed before arrange, which in one row replaces it with the code just loaded; the other
        // way round that code would be lost.
        Type(page->picCodeEdit(), "ABCDE");
        r.arrange();
        Type(page->mobileEdit(), r.mobile);
        QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Shown(), QStringList{r.shown});
        // A refused request must leave the button without a countdown.
        EXPECT_EQ(page->smsButton()->TimerId(), 0);
    }

    // The right code: the request carries the captcha's cookie, the button counts.
    const QString code = LoadCaptcha();
    Type(page->picCodeEdit(), code.toLower());  // the server reads it in any case
    Type(page->mobileEdit(), "13712345678");
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_NE(page->smsButton()->TimerId(), 0);
    const auto sent = server->sim().requestsTo("/maker/nbrl/register/sendCode");
    ASSERT_FALSE(sent.empty());
    // The code goes out in the lower case it was typed in; the page does not change it.
    EXPECT_EQ(sent.back().body, "mobile=13712345678&securityCode=" + code.toLower().toStdString());
    // The whole header is compared, so the captcha's cookie must be the only one sent.
    EXPECT_EQ(sent.back().header("Cookie"),
              std::string(sim::kCaptchaCookie) + "=" + page->captchaBox()->GetCookies()[0].value().toStdString());
    EXPECT_FALSE(SmsCode("register", "13712345678").isEmpty());
}

// A picture code may hold "&" and "%": it reaches the server as typed.
TEST_F(RegisterPageTest, PictureCodeWithFormCharactersArrivesWhole)
{
    // The code itself is not needed, only the session that comes with loading.
    LoadCaptcha();
    Type(page->mobileEdit(), "13712345678");
    // Five characters, enough for the page's check. Sent without escaping, the value would end at
    // the "&" and the server would read just "a".
    Type(page->picCodeEdit(), "a&b%c");
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    const auto sent = server->sim().requestsTo("/maker/nbrl/register/sendCode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("securityCode"), "a&b%c");
    EXPECT_EQ(sent[0].param("mobile"), "13712345678");
    // The text is not the code of the picture, so a refusal is the expected end; the test is about
    // what arrived.
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("picture:获取验证码失败，请重试")});
}

// The server's answers to "注册": each on the result line, every edit of an
// input hides it, choosing a role or ticking does not.
TEST_F(RegisterPageTest, RefusedRegistrationsAndTheResultLine)
{
    // From here to the tick the form is made to pass all of the page's checks, so that every click
    // below reaches the server. No captcha is loaded, which gives the first row its lapsed
    // session.
    ChooseRole(0);
    Type(page->mobileEdit(), "13712345678");
    Type(page->smsCodeEdit(), "123456");
    Type(page->passwordEdit(), "secret1");
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    // The 19 characters of the long errMsg are cut to 15 and three dots. Without any text the line
    // still appears, as "result:" with nothing after it. The last row expects no line at all
    // although nothing is edited between the rows, so the click itself has to clear the one
    // before.
    const struct
    {
        const char *name;
        std::string reply;  // empty: the stand-in answers itself
        QStringList shown;
    } replies[] = {
        {"no captcha: session lapsed", "", {QString::fromUtf8("result:session过期，请刷新图片验证码")}},
        {"refused with errMsg", R"({"success":false,"errMsg":"短信验证码错误"})",
         {QString::fromUtf8("result:短信验证码错误")}},
        {"refused with a long errMsg", R"({"success":false,"errMsg":"该手机号已被冻结请联系客服处理后再注册"})",
         {QString::fromUtf8("result:该手机号已被冻结请联系客服处理...")}},
        {"refused without errMsg: only the icon", R"({"success":false})", {"result:"}},
        {"refused with an empty errMsg", R"({"success":false,"errMsg":""})", {"result:"}},
        {"not JSON: nothing", "<html>bad gateway</html>", {}},
    };
    for (const auto &r : replies) {
        SCOPED_TRACE(r.name);
        // The first character picks the kind of fault: a reply starting with a brace is sent as a
        // JSON body, anything else as one that is not JSON. The test for empty comes first and
        // guards the access to that character.
        if (!r.reply.empty())
            server->sim().addFault("/maker/nbrl/register", r.reply[0] == '{' ? BodyFault(r.reply) : NotJsonFault(r.reply));
        QTest::mouseClick(page->registerButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Shown(), r.shown);
    }
    EXPECT_EQ(Sent("/maker/nbrl/register"), 6);
    EXPECT_TRUE(backToLogin.isEmpty());

    // Every edit of an input hides the result line; a role or a tick does not.
    const auto refused = [this] {
        server->sim().addFault("/maker/nbrl/register", BodyFault(R"({"success":false,"errMsg":"x"})"));
        QTest::mouseClick(page->registerButton(), Qt::LeftButton, {}, QPoint(2, 2));
        return page->errorLine(LoginRegister::ResultError)->isVisible();
    };
    ASSERT_TRUE(refused());
    ChooseRole(2);
    // Two clicks, off and on again, so that the box ends ticked; otherwise the next refused()
    // would stop at the agreement check.
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(page->errorLine(LoginRegister::ResultError)->isVisible());
    // The number comes last because Backspace leaves it at ten digits, after which no further
    // registration would be sent. Backspace is used since a full input takes no twelfth digit.
    const struct
    {
        MyQLineEdit_C *input;
        int key;
        const char *text;
    } edits[] = {
        {page->picCodeEdit(), 0, "1"},
        {page->smsCodeEdit(), 0, "1"},
        {page->passwordEdit(), 0, "1"},
        {page->mobileEdit(), Qt::Key_Backspace, ""},
    };
    for (const auto &e : edits) {
        // The edit of the row before has hidden the line, so it is raised again for each input.
        ASSERT_TRUE(refused());
        Key(e.input, e.key, e.text);
        EXPECT_FALSE(page->errorLine(LoginRegister::ResultError)->isVisible())
            << e.input->placeholderLabel()->text().toStdString();
    }
}

// The agreement view ticks the box; a tick already there stays; the box's own
// clicks toggle it.
TEST_F(RegisterPageTest, AgreementViewAndTick)
{
    // Puts the old folder back when the test ends, also when an ASSERT leaves it early, so later
    // tests do not inherit the temporary one.
    struct ProgramFolder
    {
        explicit ProgramFolder(const QString &dir) : previous(AppDir) { AppDir = dir; }
        ~ProgramFolder() { AppDir = previous; }
        QString previous;
    } folder(home.path() + "/app/");
    // Joined without a separator, which works because the folder set above ends in a slash. The
    // file has to be there before the click that opens the view.
    WriteBytes(AppDir + "etc/agreement.html", "<html><body>our agreement</body></html>");
    QTest::mouseClick(page->agreementLink(), Qt::LeftButton, {}, QPoint(2, 2));
    FormLoginShowAgreement *dialog = login->agreementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WaitForLoad(dialog->page()));
    EXPECT_EQ(PageText(dialog->page()), "our agreement");
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->agreeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(page->agreementTick()->state(), 2);
    // Confirming a second time must leave the tick in place; a slot that toggled would go back to
    // 1 here.
    page->Slot_user_agreement_confirmed();
    EXPECT_EQ(page->agreementTick()->state(), 2);
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(page->agreementTick()->state(), 1);
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(page->agreementTick()->state(), 2);
}

// Switching away and back empties the inputs and the tick; the role, the
// captcha and a running countdown stay.
TEST_F(RegisterPageTest, SwitchingBackKeepsRoleCaptchaAndCountdown)
{
    // Row 3, which has to come back as id 4 after the switch.
    ChooseRole(3);
    const QString code = LoadCaptcha();
    // Kept for the comparison at the end: equal cookies mean that the captcha's session is still
    // the same and was not loaded anew.
    const QList<QNetworkCookie> cookies = page->captchaBox()->GetCookies();
    Type(page->mobileEdit(), "13712345678");
    Type(page->picCodeEdit(), code);
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_NE(page->smsButton()->TimerId(), 0);
    Type(page->smsCodeEdit(), "1");
    Type(page->passwordEdit(), "secret1");
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    // Brings up an error line before leaving; without one, the empty list after the return would
    // prove nothing.
    QTest::mouseClick(page->registerButton(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_FALSE(Shown().isEmpty());

    // Leaves and returns through the links a user has, not through SwitchPage.
    QTest::mouseClick(page->loginNowLink(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(login->registerLink(), Qt::LeftButton, {}, QPoint(2, 2));
    for (MyQLineEdit_C *input : {page->mobileEdit(), page->picCodeEdit(), page->smsCodeEdit(), page->passwordEdit()})
        EXPECT_TRUE(input->text().isEmpty());
    EXPECT_EQ(page->agreementTick()->state(), 1);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(page->roleChooser()->GetRoleId(), 4);
    EXPECT_EQ(page->captchaBox()->GetCookies(), cookies);
    // The countdown must go on running, or leaving the page would be a way to request another code
    // at once.
    EXPECT_NE(page->smsButton()->TimerId(), 0);
}

// A complete registration with a password holding "&" and "%": back on the
// login page with the number filled in, and the new account signs in.
TEST_F(RegisterPageTest, RegistrationReturnsToLoginAndTheAccountSignsIn)
{
    const QString mobile = "13712345678";
    // Both characters would do harm unescaped: the "&" would end the value after "a", and "%cd" is
    // a valid escape that would decode to a single byte.
    const QString password = "a&b%cd12";
    ChooseRole(1);
    Type(page->mobileEdit(), mobile);
    Type(page->picCodeEdit(), LoadCaptcha());
    QTest::mouseClick(page->smsButton(), Qt::LeftButton, {}, QPoint(2, 2));
    Type(page->smsCodeEdit(), SmsCode("register", mobile));
    Type(page->passwordEdit(), password);
    // Shows that the input takes these characters unchanged, so a difference further on would come
    // from the sending.
    EXPECT_EQ(page->passwordEdit()->text(), password);
    QTest::mouseClick(page->agreementTick(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(page->registerButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(backToLogin, QStringList{mobile});
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(login->accountEdit()->text(), mobile);
    const auto sent = server->sim().requestsTo("/maker/nbrl/register");
    ASSERT_EQ(sent.size(), 1u);
    // Row 1 of the list, sent as its id 2.
    EXPECT_EQ(sent[0].param("identity"), "2");
    // The page has one password input and sends its text in both fields.
    EXPECT_EQ(sent[0].param("pwd1"), password.toStdString());
    EXPECT_EQ(sent[0].param("pwd2"), password.toStdString());

    // The simulated server knows this account only from the registration above, so signing in
    // proves that it stored the same password.
    EXPECT_TRUE(SignInThroughTheWindow(password));
    EXPECT_EQ(account->GetMobile(), mobile);
}

} // namespace
