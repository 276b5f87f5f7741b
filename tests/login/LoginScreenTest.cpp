#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginScenePublic.h"
#include "login/LoginScreen.h"
#include "login/LoginScreen_LoginButton.h"
#include "platform/MachineIdentity.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/ProgramLog.h"
#include "support/ScreenBlendingAnswer.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using logintest::SignInPlatformTest;

namespace {

QString Red(const QString &text)
{
    return "<font color='#ff0000' style=' font-weight:600; font-size:12px; '>" + text + "</font>";
}

// The login window against the stand-in platform with its demo accounts. The
// hub's start of a session is left out (its queued slot is disconnected): the
// window's own part ends with its two signals.
class LoginScreenTest : public SignInPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignInPlatformTest::SetUp());
        config = hub->GetUserConfig();
        ASSERT_NE(config, nullptr);
    }

    std::unique_ptr<LoginScreen> Window()
    {
        auto login = std::make_unique<LoginScreen>();
        QObject::disconnect(login.get(), &LoginScreen::signal_call_login_after_succ, hub, nullptr);
        QObject::connect(login.get(), &LoginScreen::signal_call_login_after_succ, login.get(),
                         [this] { sessionStarts++; });
        return login;
    }

    // Types into both fields and presses the login button; waits for the
    // worker and delivers its queued messages.
    void Attempt(LoginScreen &login, const QString &user, const QString &password)
    {
        login.accountEdit()->setText(user);
        login.passwordEdit()->setText(password);
        Run(login);
    }

    void Run(LoginScreen &login)
    {
        QTest::mouseClick(login.loginButton(), Qt::LeftButton, {}, QPoint(5, 5));
        Finish(login);
    }

    // An attempt starts once the main window is whole (its slices, still
    // going, go on a turn at a time), and the main window takes the login
    // window's place in a turn of its own: both are waited for.
    void Finish(LoginScreen &login)
    {
        EXPECT_TRUE(WaitUntil([] { return !MMSCMibSingleton<Login_DataDriver>::instance()->IsLoggingIn(); }));
        login.WaitForAttempt();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(WaitUntil([this] { return !hub->AreSignInTurnsDue(); }));
    }

    int LoginPosts() { return int(server->sim().requestsTo("/login").size()); }

    UserConfig *config = nullptr;
    int sessionStarts = 0;
};

TEST_F(LoginScreenTest, WindowLayoutAndTexts)
{
    auto login = Window();
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiLoginScreen), login.get());
    EXPECT_EQ(login->size(), QSize(1130, 760));
    EXPECT_EQ(login->windowTitle(), QString::fromUtf8("登录"));
    EXPECT_TRUE(login->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login->accountEdit()->placeholderLabel()->text(), QString::fromUtf8("输入手机号"));
    EXPECT_EQ(login->passwordEdit()->placeholderLabel()->text(), QString::fromUtf8("输入密码"));
    EXPECT_EQ(login->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->loginButton()->text(), QString::fromUtf8("登录"));
    EXPECT_EQ(login->loginButton()->geometry(), QRect(40, 248, 220, 40));
    EXPECT_TRUE(login->forgotLink()->text().contains(QString::fromUtf8("忘记密码")));
    EXPECT_TRUE(login->registerLink()->text().contains(QString::fromUtf8("立即注册")));
    EXPECT_EQ(login->closeButton()->geometry(), QRect(270, 0, 30, 30));
    EXPECT_EQ(login->miniButton()->geometry(), QRect(240, 0, 30, 30));
    EXPECT_EQ(login->accountEdit()->geometry(), QRect(40, 90, 220, 40));
    EXPECT_EQ(login->passwordEdit()->geometry(), QRect(40, 153, 220, 40));
    EXPECT_EQ(login->rememberSwitch()->state(), 1);
    EXPECT_TRUE(login->errorLine()->isHidden());
}

TEST_F(LoginScreenTest, BlankFieldsSendNothing)
{
    auto login = Window();
    const struct { const char *user; const char *password; const char *error; } cases[] = {
        {"", "", "请输入用户名"},      {"   ", "demo123", "请输入用户名"}, {" \t ", "", "请输入用户名"},
        {"demo", "", "请输入密码"},    {"demo", "   ", "请输入密码"},
    };
    for (const auto &c : cases) {
        Attempt(*login, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(login->errorLine()->text(), Red(QString::fromUtf8(c.error))) << c.user << "|" << c.password;
        EXPECT_FALSE(session->IsLoggingIn());
    }
    EXPECT_EQ(LoginPosts(), 0);
    EXPECT_EQ(sessionStarts, 0);
}

// The greeting names the account by the nick its last sign-in saved: known
// to the window from the store's writer when the window was made, or, for a
// login saved since, from the attempt's own look (the window never reads the
// store itself).
TEST_F(LoginScreenTest, TheGreetingNamesTheSavedNick)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    ASSERT_TRUE(store->SaveLocalLogin("demo", "demo123", QString::fromUtf8("演示设计师")));
    auto login = Window();
    login->show();
    const auto greeting = [](const QString &name) {
        return "<font color='#000000' style=' font-weight:500; font-size:14px; '>Hi," + name + "</font>";
    };
    struct Case
    {
        const char *account;
        const char *nick;  // saved after the window was made; null: none
        const char *greeted;
    };
    const Case cases[] = {
        {"demo", nullptr, "演示设计师"},
        {"later@x.cn", "后来的人", "后来的人"},
        {"nobody@x.cn", nullptr, "nobody@x.cn"},
    };
    for (const Case &c : cases) {
        if (c.nick) {
            ASSERT_TRUE(store->SaveLocalLogin(QString::fromUtf8(c.account), "pw", QString::fromUtf8(c.nick)));
        }
        // Refused: the greeting stays as the attempt set it.
        Attempt(*login, QString::fromUtf8(c.account), "wrong password");
        store->WaitForPostedJobs();
        EXPECT_TRUE(WaitUntil([&] { return login->greeting()->text() == greeting(QString::fromUtf8(c.greeted)); }))
            << c.account << ": " << login->greeting()->text().toStdString();
    }
}

TEST_F(LoginScreenTest, SimplifiedLowerCasedAccountSignsIn)
{
    auto login = Window();
    login->show();
    int results = 0;
    QObject::connect(login.get(), &LoginScreen::send_message, login.get(), [&results](int r) { results = r; });
    Attempt(*login, QString::fromUtf8("  DEMO "), "demo123");
    const auto posts = server->sim().requestsTo("/login");
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = posts.front().body;
    EXPECT_TRUE(QRegularExpression("^username=demo&password=demo123&from=10&token=[0-9a-f]{32}$")
                    .match(QString::fromStdString(body))
                    .hasMatch())
        << body;
    EXPECT_EQ(login->greeting()->text(),
              "<font color='#000000' style=' font-weight:500; font-size:14px; '>Hi,DEMO</font>");
    EXPECT_EQ(results, 1);
    EXPECT_EQ(sessionStarts, 1);
    EXPECT_TRUE(login->isHidden());
    EXPECT_FALSE(session->IsLoggingIn());
    EXPECT_TRUE(hub->IsLoggedIn());
    // Remembered whatever the switch shows.
    EXPECT_EQ(config->GetLastAccount(), "demo");
    EXPECT_EQ(config->GetLastPassword(), "demo123");
    StringMap stored;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->LoadUserSettings(stored);
    EXPECT_EQ(stored.value("s_lasteml"), "demo");
    // No keyring in the tests (no session bus): the store keeps the password.
    EXPECT_EQ(stored.value("s_lastpassword"), "demo123");
    EXPECT_EQ(stored.value("isAutoLogin"), "0");
    // The busy text moved on to the database step.
    EXPECT_TRUE(login->busyText()->text().contains(QString::fromUtf8("正在释放数据库")));
}

// The log tells a sign-in only when both services took it: the account
// "single" (its seat held by another computer) is accepted by the account
// service and refused by the platform, and its line says it was refused.
TEST_F(LoginScreenTest, TheLogSaysSignedInOnlyForASignInThatSucceeded)
{
    auto login = Window();
    Attempt(*login, "single", "single123");
    Attempt(*login, "demo", "wrong-pw-7319");
    Attempt(*login, "demo", "demo123");
    FlushProgramLog();
    const QString log = LogText();
    EXPECT_FALSE(log.contains("single signed in")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("LoginScreen::login_thread:single not signed in: refused by the platform: "
                                               "您的帐号已在其他电脑登录")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("LoginScreen::login_thread:demo not signed in: refused by the account "
                                               "service: 用户名或密码错误")))
        << log.toStdString();
    EXPECT_EQ(log.count("LoginScreen::login_thread:demo signed in (user 1001)"), 1) << log.toStdString();
    EXPECT_EQ(log.count(" signed in ("), 1) << log.toStdString();
    EXPECT_FALSE(log.contains("wrong-pw-7319")) << "the password stays out of the log";
}

// Which text the error line shows: this attempt's session service text, else
// its account service text, else the connection text; elided to 26 units.
TEST_F(LoginScreenTest, ErrorTextOfThisAttemptOnly)
{
    auto login = Window();
    const QString otherComputer = QString::fromUtf8("您的帐号已在其他电脑登录");
    const QString wrong = QString::fromUtf8("用户名或密码错误");
    const QString noServer = QString::fromUtf8("连接登录服务器失败");
    Attempt(*login, "single", "single123");
    EXPECT_EQ(login->errorLine()->text(), Red(otherComputer));
    EXPECT_EQ(sessionStarts, 0);
    // The session service keeps its text until a logout; a wrong password now
    // is this attempt's cause.
    Attempt(*login, "demo", "wrong");
    EXPECT_EQ(login->errorLine()->text(), Red(wrong));
    Attempt(*login, "single", "single123");
    EXPECT_EQ(login->errorLine()->text(), Red(otherComputer));
    // A server that answers nothing readable.
    server->sim().addFault("/login", NotJsonFault());
    Attempt(*login, "demo", "demo123");
    EXPECT_EQ(login->errorLine()->text(), Red(noServer));
    // A long refusal is cut at 26 units, a CJK character counting two.
    server->sim().addFault("/login", BodyFault(R"({"success":false,"errMsg":"账号已被冻结请联系客服处理后再登录 code 7"})"));
    Attempt(*login, "demo", "demo123");
    EXPECT_EQ(login->errorLine()->text(), Red(QString::fromUtf8("账号已被冻结请联系客服处理...")));
    // Wrong password, then the server gone: the connection text.
    Attempt(*login, "demo", "wrong");
    EXPECT_EQ(login->errorLine()->text(), Red(wrong));
    server.reset();
    Attempt(*login, "demo", "demo123");
    EXPECT_EQ(login->errorLine()->text(), Red(noServer));
    EXPECT_EQ(sessionStarts, 0);
    // The form comes back at the next tick; the fields keep their contents.
    login->BusyTick();
    EXPECT_FALSE(login->form()->isHidden());
    EXPECT_EQ(login->accountEdit()->text(), "demo");
    EXPECT_EQ(login->passwordEdit()->text(), "demo123");
}

// A refusal with markup in it shows as written inside the red line.
TEST_F(LoginScreenTest, RefusalMarkupShowsAsWritten)
{
    auto login = Window();
    server->sim().addFault("/login", BodyFault(R"({"success":false,"errMsg":"<b>x</b>&amp;"})"));
    Attempt(*login, "demo", "demo123");
    EXPECT_EQ(login->errorLine()->text(), Red("&lt;b&gt;x&lt;/b&gt;&amp;amp;"));
}

TEST_F(LoginScreenTest, BusyPanelFramesFromTicksAndInputIgnoredMeanwhile)
{
    auto login = Window();
    login->show();
    session->SetLoggingIn(true);
    QList<int> frames;
    for (int tick = 0; tick < 8; ++tick) {
        login->BusyTick();
        frames << login->busyAnimation()->state();
    }
    EXPECT_EQ(frames, QList<int>({1, 1, 2, 2, 3, 3, 1, 1}));
    EXPECT_TRUE(login->form()->isHidden());
    EXPECT_TRUE(login->loginButton()->isHidden());
    EXPECT_TRUE(login->forgotLink()->isHidden());
    EXPECT_TRUE(login->registerLink()->isHidden());
    EXPECT_FALSE(login->busyPanel()->isHidden());
    // A second attempt and the close button do nothing while one runs.
    login->accountEdit()->setText("demo");
    login->passwordEdit()->setText("demo123");
    login->m_Login();
    login->m_close();
    EXPECT_EQ(LoginPosts(), 0);
    EXPECT_TRUE(session->IsLoggingIn());
    session->SetLoggingIn(false);
    login->BusyTick();
    EXPECT_FALSE(login->form()->isHidden());
    EXPECT_TRUE(login->busyPanel()->isHidden());
}

TEST_F(LoginScreenTest, EnterInThePasswordFieldOnly)
{
    auto login = Window();
    login->accountEdit()->setText("demo");
    login->passwordEdit()->setText("wrong");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(login->accountEdit(), &enter);
    Finish(*login);
    EXPECT_EQ(LoginPosts(), 0);
    QApplication::sendEvent(login->passwordEdit(), &enter);
    Finish(*login);
    EXPECT_EQ(LoginPosts(), 1);
}

TEST_F(LoginScreenTest, RememberPasswordAndTheSavedLoginAtTheNextStart)
{
    {
        auto login = Window();
        QTest::mouseClick(login->rememberSwitch(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(login->rememberSwitch()->state(), 2);
        // The flag's row is written on the store's writer thread.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        StringMap stored;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->LoadUserSettings(stored);
        EXPECT_EQ(stored.value("isAutoLogin"), "1");
        Attempt(*login, "demo", "demo123");
        EXPECT_EQ(sessionStarts, 1);
    }
    session->ClearSession();
    account->ClearSession();
    // Ticked: both fields are filled and no login starts.
    {
        auto login = Window();
        EXPECT_EQ(login->accountEdit()->text(), "demo");
        EXPECT_EQ(login->passwordEdit()->text(), "demo123");
        EXPECT_EQ(login->rememberSwitch()->state(), 2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(session->IsLoggingIn());
        // Unticked: only the account.
        login->m_click_remember_password();
        EXPECT_EQ(login->rememberSwitch()->state(), 1);
    }
    auto login = Window();
    EXPECT_EQ(login->accountEdit()->text(), "demo");
    EXPECT_EQ(login->passwordEdit()->text(), "");
    EXPECT_EQ(LoginPosts(), 1);
}

// A log-out leaves the password in the login window only where "记住密码"
// keeps it (anyone at the machine could sign straight back in otherwise);
// the banner ends at the sign-in, which hides the window, and starts again
// when the log-out shows it.
TEST_F(LoginScreenTest, ALogOutKeepsThePasswordOnlyWhereItIsRememberedAndTheBannerOnlyWhileTheWindowShows)
{
    const struct
    {
        const char *what;
        bool remember;
        const char *password;
    } rows[] = {
        {"记住密码 unticked", false, ""},
        {"记住密码 ticked", true, "demo123"},
    };
    // The session's window, which the log-out hides for the login window.
    MainWindow main(nullptr, false);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        auto login = Window();
        if ((login->rememberSwitch()->state() == 2) != row.remember)
            QTest::mouseClick(login->rememberSwitch(), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(login->rememberSwitch()->state(), row.remember ? 2 : 1);
        auto *panel = login->findChild<LoginScenePublic *>();
        ASSERT_NE(panel, nullptr);
        login->show();
        ASSERT_TRUE(WaitUntil([&] { return panel->banner() != nullptr; }));

        Attempt(*login, "demo", "demo123");
        ASSERT_TRUE(hub->IsLoggedIn());
        EXPECT_TRUE(login->isHidden());
        EXPECT_EQ(panel->banner(), nullptr) << "the banner ended at the sign-in";
        main.show();

        hub->Logout(0);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->accountEdit()->text(), "demo");
        EXPECT_EQ(login->passwordEdit()->text(), row.password);
        EXPECT_EQ(login->rememberSwitch()->state(), row.remember ? 2 : 1);
        EXPECT_TRUE(WaitUntil([&] { return panel->banner() != nullptr; })) << "the banner again at the log-out";
    }
    // The next start fills in what it always did.
    auto next = Window();
    EXPECT_EQ(next->passwordEdit()->text(), "demo123");
}

TEST_F(LoginScreenTest, PagesAndTheAccountFromRegistration)
{
    auto login = Window();
    login->show();
    login->accountEdit()->setText("keep");
    login->passwordEdit()->setText("secret");
    login->accountEdit()->setText("keep2");  // any account edit clears the password
    EXPECT_EQ(login->passwordEdit()->text(), "");
    login->m_Register();
    EXPECT_TRUE(login->page(LoginScreen::PageRegister)->isVisible());
    EXPECT_FALSE(login->page(LoginScreen::PageLogin)->isVisible());
    login->Slot_SwitchToLogin("1380000000");  // 10 characters: the field stays
    EXPECT_TRUE(login->page(LoginScreen::PageLogin)->isVisible());
    EXPECT_EQ(login->accountEdit()->text(), "keep2");
    login->m_Back_password();
    EXPECT_TRUE(login->page(LoginScreen::PageFindPassword)->isVisible());
    login->Slot_SwitchToLogin("13800000001");  // 11: filled in
    EXPECT_EQ(login->accountEdit()->text(), "13800000001");
    EXPECT_FALSE(login->page(LoginScreen::PageFindPassword)->isVisible());
}

// The hub's start of the login window from the remembered login: which fields
// it fills, whether the window shows and whether a login starts at once.
TEST_F(LoginScreenTest, ShowAutoLoginFollowsTheRememberedLoginAndHowTheProgramStarted)
{
    enum Existing { None, Visible, Hidden };
    struct Case {
        const char *name;
        const char *account;
        const char *password;
        bool autoLogin;
        bool autoStart;  // "/autoStart"
        const char *pendingCommand;
        Existing before;
        const char *shownAccount;
        const char *shownPassword;
        bool visible;
        bool loginStarts;
    };
    const Case cases[] = {
        {"nothing remembered", "", "", false, false, "", None, "", "", true, false},
        {"account only", "demo", "", false, false, "", None, "demo", "", true, false},
        {"password not to be filled", "demo", "demo123", false, false, "", None, "demo", "", true, false},
        {"remember password", "demo", "demo123", true, false, "", None, "demo", "demo123", true, false},
        {"started at log-on", "demo", "demo123", false, true, "", None, "demo", "demo123", false, false},
        {"a pending outside start", "demo", "demo123", false, false, "VOQVR.exe /external 12", None, "demo",
         "demo123", true, true},
        {"window there, nothing remembered", "", "", false, false, "", Visible, "", "", true, false},
        {"window there and hidden", "demo", "demo123", true, false, "", Hidden, "demo", "demo123", false, false},
    };
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->ClearSession();
        account->ClearSession();
        config->SetLastAccount(c.account);
        config->SetLastPassword(c.password);
        config->SetAutoLogin(c.autoLogin);
        paths->SetValue("LastExternalAgrs", QString::fromUtf8(c.pendingCommand));
        MainWindow main(nullptr, c.autoStart);
        std::unique_ptr<LoginScreen> before;
        if (c.before != None) {
            before = Window();
            before->setVisible(c.before == Visible);
        }
        const int posts = LoginPosts();
        hub->showAutoLogin();
        LoginScreen *login = hub->GetLoginScreen();
        ASSERT_NE(login, nullptr);
        std::unique_ptr<LoginScreen> made(before ? nullptr : login);
        if (before) {
            EXPECT_EQ(login, before.get());
        }
        // The session start is not this test's.
        QObject::disconnect(login, &LoginScreen::signal_call_login_after_succ, hub, nullptr);
        EXPECT_EQ(login->isVisible(), c.visible);
        EXPECT_EQ(login->accountEdit()->text(), c.shownAccount);
        EXPECT_EQ(login->passwordEdit()->text(), c.shownPassword);
        Finish(*login);
        EXPECT_EQ(LoginPosts() > posts, c.loginStarts);
    }
    paths->SetValue("LastExternalAgrs", QString());
}

// The main window is made empty at start; the first sign-in attempt builds
// its content before the attempt's loads, refused or not, and later attempts
// use the same content.
TEST_F(LoginScreenTest, TheFirstAttemptBuildsTheMainWindowOnce)
{
    MainWindow main(nullptr, false);
    ASSERT_EQ(hub->GetMainWindow(), &main);
    auto login = Window();
    EXPECT_FALSE(main.IsContentBuilt());
    // Blank fields are no attempt.
    Attempt(*login, "", "");
    EXPECT_FALSE(main.IsContentBuilt());
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiTopBar), nullptr);

    Attempt(*login, "demo", "wrong-password");
    EXPECT_EQ(sessionStarts, 0);
    EXPECT_TRUE(main.IsContentBuilt());
    ASSERT_NE(main.topBar(), nullptr);
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiTopBar), main.topBar());
    EXPECT_FALSE(main.isVisible());
    // The parts the build makes (title bar, page host, overlay, mask, notice);
    // their own children change as the session's lists load.
    const QList<QWidget *> made = main.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);

    Attempt(*login, "demo", "demo123");
    EXPECT_EQ(sessionStarts, 1);
    EXPECT_EQ(main.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly), made);
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiTopBar), main.topBar());
}

TEST_F(LoginScreenTest, AChangedPasswordIsTheOneRemembered)
{
    {
        auto login = Window();
        login->m_click_remember_password();
        ASSERT_EQ(login->rememberSwitch()->state(), 2);
        Attempt(*login, "demo", "demo123");
        ASSERT_EQ(sessionStarts, 1);
    }
    ASSERT_TRUE(account->APIChangePassword("demo123", "changed9", "changed9"));
    session->ClearSession();
    account->ClearSession();
    // The next start fills in the password that now works, and it signs in.
    auto login = Window();
    EXPECT_EQ(login->accountEdit()->text(), "demo");
    EXPECT_EQ(login->passwordEdit()->text(), "changed9");
    Attempt(*login, "demo", login->passwordEdit()->text());
    EXPECT_EQ(sessionStarts, 2);
    EXPECT_TRUE(account->IsLoggedIn());
}

// Where the screen blends translucent windows the login window is 1130 x 760
// with the shadow in its 5-pixel border; where it cannot it is its opaque
// 1120 x 750 body, everything in it 5 pixels up and left, the body's rounded
// corners cut from the window itself.
TEST_F(LoginScreenTest, TheShadowsBorderIsThereOnlyWhereTheScreenBlends)
{
    const struct
    {
        bool blends;
        QSize size;
        QPoint close;
    } cases[] = {{true, {1130, 760}, {5, 5}}, {false, {1120, 750}, {0, 0}}};
    QPoint closeAt[2];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blends);
        ScreenBlendingAnswer answer(c.blends);
        auto login = Window();
        login->show();
        QApplication::processEvents();
        EXPECT_EQ(login->isShadowed(), c.blends);
        EXPECT_EQ(login->size(), c.size);
        EXPECT_EQ(login->testAttribute(Qt::WA_TranslucentBackground), c.blends);
        closeAt[c.blends ? 0 : 1] = login->closeButton()->mapTo(login.get(), QPoint());
        const QRegion mask = login->mask();
        EXPECT_EQ(mask.isEmpty(), c.blends);
        if (!c.blends) {
            EXPECT_FALSE(mask.contains(QPoint(0, 0)));
            EXPECT_TRUE(mask.contains(QPoint(5, 5)));
            EXPECT_TRUE(mask.contains(QPoint(1119, 375)));
        }
        login->hide();
    }
    EXPECT_EQ(closeAt[0] - closeAt[1], QPoint(5, 5));
}

} // namespace
