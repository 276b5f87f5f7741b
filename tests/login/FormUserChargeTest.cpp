// The top-up form against the stand-in's payment site: the start address, the
// automatic sign-in (only on the configured login page, with any password),
// the popup view and its link policy, and the balance refresh on closing.

#include "app/ServerConfig.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "login/FormUserCharge.h"
#include "platform-sim/SessionState.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/web/My_Webview.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands in for the desktop's browser: keeps what it was asked to open.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Long enough for a loaded machine's engine to take a click: a click not
// handed on by then is taken as lost.
const int kLostClickMs = 10000;

QString ElementText(My_Webview *view, const char *id)
{
    return RunScript(view, QString("var e=document.getElementById('%1');e?e.textContent:''").arg(id)).toString();
}

void ClickLink(My_Webview *view, const char *id)
{
    RunScript(view, QString("document.getElementById('%1').click();").arg(id));
}

// A person's click on the link, until the view has handed it on (a link
// hands on only just after a press, one a press: the next click waits). A
// click the busy engine lost is clicked again, as a person would.
void PersonClicksLink(My_Webview *view, const char *id)
{
    QSignalSpy handed(view, &WebView::linkClicked);
    const QDeadlineTimer bound(kOtherProcessBoundMs);
    do {
        ASSERT_TRUE(PersonClicks(view, QString("#") + id));
    } while (!WaitUntil([&] { return handed.count() > 0; }, kLostClickMs) && !bound.hasExpired());
    EXPECT_EQ(handed.count(), 1);
}

// The value of the session cookie the stand-in's payment site saw last on a
// request under prefix ("" when none came with one).
std::string LastCookie(sim::PlatformSim &sim, const std::string &prefix)
{
    std::string cookie;
    for (const auto &request : sim.requests()) {
        if (request.path.rfind(prefix, 0) == 0)
            cookie = request.header("Cookie");
    }
    return cookie;
}

class FormUserChargeTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<UiDriverManager>::instance()->Init();
        QDesktopServices::setUrlHandler("http", &opener, "open");
        QDesktopServices::setUrlHandler("https", &opener, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        MMSCMibSingleton<AllDataDriverManager>::instance()->Stop();
        MMSCMibSingleton<Login_DataDriver>::instance()->ClearSession();
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        DemoPlatformTest::TearDown();
    }

    QString Origin() const { return QString::fromStdString(server->origin()); }

    DesktopOpener opener;
};

TEST_F(FormUserChargeTest, StartAddressNamesThePayPageOrItsTradingRecord)
{
    const QString login = Origin() + "/paylogin/?redirectURL=";
    const QString pay = QUrl::toPercentEncoding(Origin() + "/paysite/pay");
    EXPECT_EQ(FormUserCharge::StartAddress("").toString(QUrl::FullyEncoded), login + pay);
    EXPECT_EQ(FormUserCharge::StartAddress("/tradingRecord").toString(QUrl::FullyEncoded),
              login + pay + "%2FtradingRecord");
    EXPECT_EQ(FormUserCharge::StartAddress("tradingRecord"), FormUserCharge::StartAddress(""));
    EXPECT_EQ(FormUserCharge::StartAddress("/tradingrecord"), FormUserCharge::StartAddress(""));
}

TEST_F(FormUserChargeTest, OnlyTheConfiguredLoginPageGetsTheScripts)
{
    const QUrl origin(Origin());
    struct Case
    {
        QString url;
        bool login;
    } cases[] = {
        {Origin() + "/paylogin/?redirectURL=x", true},
        {Origin() + "/paylogin", true},
        {Origin() + "/paylogin/login", true},
        {Origin() + "/paysite/pay", false},
        {Origin() + "/payloginx/", false},
        {QString("http://other.invalid:%1/paylogin/").arg(origin.port()), false},
        {QString("http://127.0.0.1:%1/paylogin/").arg(origin.port() + 1), false},
        {QString("https://127.0.0.1:%1/paylogin/").arg(origin.port()), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormUserCharge::IsWebLoginPage(QUrl(c.url)), c.login) << c.url.toStdString();

    EXPECT_EQ(FormUserCharge::JsStringLiteral("a'b\\c\"d\n</script>"), QString("'a\\'b\\\\c\\\"d\\n\\x3c/script>'"));
    const QStringList scripts = FormUserCharge::SignInScripts("demo", "p'w");
    ASSERT_EQ(scripts.size(), 4);
    EXPECT_TRUE(scripts[2].contains("'p\\'w'"));
}

TEST_F(FormUserChargeTest, SignsInByItselfAndThePopupFollowsTheLinkPolicy)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    FormUserCharge form(nullptr);
    form.show();
    EXPECT_TRUE(form.okButton()->isHidden());
    EXPECT_TRUE(form.popupView()->isHidden());
    // Both views in the form's own profile, which keeps nothing on disk.
    ASSERT_NE(form.profile(), nullptr);
    EXPECT_EQ(PageOf(form.mainView())->profile(), form.profile());
    EXPECT_EQ(PageOf(form.popupView())->profile(), form.profile());
    EXPECT_EQ(form.profile()->parent(), &form);
    EXPECT_TRUE(qobject_cast<QWebEngineProfile *>(form.profile())->isOffTheRecord());

    form.Slot_ReloadThisUI("FormUserCharge", "");
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] { return main->url().path() == "/paysite/pay" && ElementText(main, "title") == "积分充值"; }))
        << main->url().toString().toStdString();
    EXPECT_EQ(ElementText(main, "account"), QString("demo"));

    // A page's new window opens in the popup view, which presents the same
    // session cookie as the main view: one cookie store.
    const std::string mainCookie = LastCookie(server->sim(), "/paysite/pay");
    ASSERT_FALSE(mainCookie.empty());
    server->sim().clearRequests();
    ClickLink(main, "open");
    My_Webview *popup = form.popupView();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible() && !ElementText(popup, "outside").isEmpty(); }));
    EXPECT_EQ(LastCookie(server->sim(), "/paysite/"), mainCookie);

    PersonClicksLink(popup, "auth");
    PersonClicksLink(popup, "outside");
    ASSERT_TRUE(WaitUntil([&] { return !opener.opened.isEmpty(); }));
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl("http://outside.invalid/help")}));
    EXPECT_TRUE(popup->isVisible());
    // A non-web address is never handed to the desktop.
    form.Slot_browserAliPay_OpenNewUrl(QUrl("file:///etc/passwd"));
    EXPECT_EQ(opener.opened.size(), 1);

    PersonClicksLink(popup, "back");
    ASSERT_TRUE(WaitUntil([&] { return popup->isHidden(); }));

    // Closing asks for the balance first in the queue; the stand-in hears it.
    AllDataDriverManager *queue = MMSCMibSingleton<AllDataDriverManager>::instance();
    form.closeButton()->clicked();
    ASSERT_FALSE(queue->QueuedCodes().isEmpty());
    EXPECT_EQ(queue->QueuedCodes().first(), int(AllDataDriverManager::TaskBonusPoints));
    queue->RunNextTask();
    EXPECT_EQ(server->sim().hits("/legacy/pay/acountAmount"), 1);
}

// Opened while the engine's library still loads on a worker: the form shows
// its loading cover and makes no view (a view made now would load the
// library on the GUI thread, or wait for the worker); the views come with the
// worker's answer, and the page asked for meanwhile loads then, signed in.
TEST_F(FormUserChargeTest, TheViewsComeOnceTheEnginesLibraryHasLoaded)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    WebEngine::PreloadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY));
    FormUserCharge form(nullptr);
    QSignalSpy built(&form, &FormUserCharge::viewsBuilt);
    form.show();
    EXPECT_EQ(form.mainView(), nullptr);
    EXPECT_EQ(form.popupView(), nullptr);
    EXPECT_EQ(form.profile(), nullptr);
    ASSERT_NE(form.loadingCover(), nullptr);
    EXPECT_TRUE(form.loadingCover()->isVisible());
    form.Slot_ReloadThisUI("FormUserCharge", "");

    ASSERT_TRUE(WaitUntil([&] { return built.count() == 1; }, kOtherProcessBoundMs));
    EXPECT_EQ(form.loadingCover(), nullptr);
    ASSERT_NE(form.mainView(), nullptr);
    EXPECT_EQ(PageOf(form.mainView())->profile(), form.profile());
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] { return main->url().path() == "/paysite/pay" && ElementText(main, "account") == "demo"; },
                          kOtherProcessBoundMs))
        << main->url().toString().toStdString();
    WebEngine::FinishPreload();
}

// A log-out before the views came: the page asked for in the ended session
// is not loaded when they come; without one it is. (No engine: a view's load
// starts and fails at the next turn of the event loop, so what a view was
// asked to load shows at once.)
TEST_F(FormUserChargeTest, APageAskedForBeforeALogOutIsNotLoadedAfterIt)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    for (const bool logOut : {false, true}) {
        SCOPED_TRACE(logOut ? "a log-out before the views" : "no log-out");
        WebEngine::Provide(nullptr);
        WebEngine::PreloadFrom(empty.path() + "/libvoq_webengine.so");
        FormUserCharge form(nullptr);
        int started = -1;
        QObject::connect(&form, &FormUserCharge::viewsBuilt, &form, [&] {
            started = 0;
            QObject::connect(form.mainView(), &WebView::loadStarted, &form, [&] { ++started; });
        });
        form.Slot_ReloadThisUI("FormUserCharge", "");
        if (logOut)
            form.Slot_clear_cookie();
        ASSERT_TRUE(WaitUntil([&] { return started >= 0; }, kOtherProcessBoundMs));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(started, logOut ? 0 : 1);
        WebEngine::FinishPreload();
    }
    WebEngine::Provide(voq_webengine_face());
}

TEST_F(FormUserChargeTest, APasswordWithAQuoteAndABackslashSignsIn)
{
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::SessionState &state = server->sim().area<sim::SessionState>();
        sim::SimAccount quoted = *state.findById(1001);
        quoted.id = 0;
        quoted.account = "quoted";
        quoted.name = "quoted";
        quoted.mobile = "13800000077";
        quoted.password = "it's\\\"ok";
        state.addAccount(quoted);
    }
    ASSERT_NO_FATAL_FAILURE(SignInBoth("quoted", "it's\\\"ok"));
    FormUserCharge form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserCharge", "/tradingRecord");
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] { return ElementText(main, "title") == "交易记录"; })) << main->url().toString().toStdString();
    EXPECT_EQ(main->url().path(), QString("/paysite/pay/tradingRecord"));
    EXPECT_EQ(ElementText(main, "account"), QString("quoted"));
}

TEST_F(FormUserChargeTest, ARefusedSignInIsTriedOnceAndTheFieldsAreTheUsers)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    // Changed elsewhere during the session: the session's password is refused.
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        server->sim().area<sim::SessionState>().findById(1001)->password = "elsewhere1";
    }
    server->sim().clearRequests();
    FormUserCharge form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserCharge", "");
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] {
        return RunScript(main, "document.getElementsByClassName('login-error').length").toInt() == 1;
    }));
    // Typed by the user: nothing overwrites it, and it signs in.
    RunScript(main, "document.getElementById('J_username_3').value='demo';"
                    "document.getElementById('J_password_3').value='elsewhere1';"
                    "document.getElementsByClassName('input-but J_zhe')[0].click();");
    ASSERT_TRUE(WaitUntil([&] { return ElementText(main, "title") == "积分充值"; })) << main->url().toString().toStdString();
    const auto posts = server->sim().requestsTo("/paylogin/login");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].param("password"), "demo123");
    EXPECT_EQ(posts[1].param("password"), "elsewhere1");

    // The next showing tries once again.
    form.Slot_ReloadThisUI("FormUserCharge", "");
    ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo("/paylogin/login").size() == 3u; }));
}

TEST_F(FormUserChargeTest, ALoadAnswerBeforeTheLoginFormIsThereLeavesTheSignInToTheFormsOwnLoad)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    // The login page arrives slowly, its form last: while it comes, the view
    // already names the login page. A "loaded" then (the page before ending
    // late) must not use the sign-in up.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Trickle;
    slow.delayMs = 15;
    slow.contentType = "text/html; charset=utf-8";
    slow.body = "<html><head><title>login</title></head><body><p>" + std::string(2048, '.') + "</p>"
                "<form id=\"J_form\" method=\"post\" action=\"/paylogin/login\">"
                "<input id=\"J_username_3\" name=\"username\"><input id=\"J_password_3\" name=\"password\">"
                "<input type=\"hidden\" name=\"redirectURL\" value=\"" + server->origin() + "/paysite/pay\">"
                "<input type=\"button\" class=\"input-but J_zhe\" onclick=\"document.getElementById('J_form').submit();\">"
                "</form></body></html>";
    server->sim().addFault("/paylogin/", slow);
    server->sim().clearRequests();
    FormUserCharge form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserCharge", "");
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] { return FormUserCharge::IsWebLoginPage(main->url()); }));
    form.Slot_browserVoqPay_LoadFinished(true);

    ASSERT_TRUE(WaitUntil([&] { return ElementText(main, "account") == "demo"; })) << main->url().toString().toStdString();
    const auto posts = server->sim().requestsTo("/paylogin/login");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("password"), "demo123");
}

TEST_F(FormUserChargeTest, AfterAKickOutTheNextAccountStartsWithAnEmptyJar)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    FormUserCharge form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserCharge", "");
    My_Webview *main = form.mainView();
    ASSERT_TRUE(WaitUntil([&] { return ElementText(main, "account") == "demo"; })) << main->url().toString().toStdString();
    const std::string demoCookie = LastCookie(server->sim(), "/paysite/pay");
    ASSERT_FALSE(demoCookie.empty());
    const std::string demoValue = demoCookie.substr(demoCookie.find('=') + 1);
    const QPointer<QObject> demoProfile(form.profile());

    MMSCMibSingleton<UiDriverManager>::instance()->Logout(1);
    // The account's profile is gone with everything it held.
    EXPECT_TRUE(demoProfile.isNull());
    ASSERT_NE(form.profile(), nullptr);
    EXPECT_EQ(PageOf(form.mainView())->profile(), form.profile());
    EXPECT_EQ(PageOf(form.popupView())->profile(), form.profile());
    EXPECT_EQ(form.profile()->parent(), &form);

    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    server->sim().clearRequests();
    form.Slot_ReloadThisUI("FormUserCharge", "");
    ASSERT_TRUE(WaitUntil([&] { return ElementText(main, "account") == "brand"; }))
        << main->url().toString().toStdString();
    int payRequests = 0;
    for (const auto &request : server->sim().requests()) {
        if (request.path.rfind("/pay", 0) != 0)
            continue;
        ++payRequests;
        EXPECT_EQ(request.header("Cookie").find(demoValue), std::string::npos) << request.target;
    }
    EXPECT_GE(payRequests, 3);  // the login page, its sign-in and the payment page
}

} // namespace

#include "FormUserChargeTest.moc"
