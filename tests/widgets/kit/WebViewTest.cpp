// The web view's engine: loaded from its own library on first use, and a
// view that says so, and fails its loads at once, when the library is missing.

#include "app/helpers/ThisWidgetCommon.h"
#include "support/DataDirTest.h"
#include "support/GuiThreadWatchRun.h"
#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "webengine/DelegatingWebPage.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebEngineStartCheck.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// Runs a test without any engine, and hands the linked one back after.
class WithoutEngine
{
public:
    WithoutEngine() { WebEngine::Provide(nullptr); }
    ~WithoutEngine() { WebEngine::Provide(voq_webengine_face()); }
};

} // namespace

TEST(WebEngine, TheLibraryIsLoadedByPathAndAMissingOneIsToldNotFatal)
{
    // The library the program looks for beside itself.
    EXPECT_EQ(QFileInfo(WebEngine::LibraryPath()).fileName(), QString("libvoq_webengine.so"));
    EXPECT_EQ(QFileInfo(WebEngine::LibraryPath()).absolutePath(), QCoreApplication::applicationDirPath());

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(WebEngine::LoadFrom(empty.path() + "/libvoq_webengine.so"), nullptr);
    EXPECT_EQ(WebEngine::Error(), empty.path() + "/libvoq_webengine.so: no such file");
    // A file that is no library at all.
    QFile junk(empty.path() + "/junk.so");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_EQ(WebEngine::LoadFrom(junk.fileName()), nullptr);
    EXPECT_FALSE(WebEngine::Error().isEmpty());

    // The built library gives the engine's entry.
    EXPECT_EQ(WebEngine::LoadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY)), voq_webengine_face());
    EXPECT_TRUE(WebEngine::Error().isEmpty());
    EXPECT_EQ(WebEngine::Face(), voq_webengine_face());
}

TEST(WebEngine, WithoutTheEngineAViewSaysSoAndItsLoadsFailAtOnce)
{
    WithoutEngine none;
    EXPECT_EQ(WebProfiles::Public(), nullptr);
    EXPECT_EQ(WebProfiles::NewPrivate(nullptr), nullptr);
    EXPECT_EQ(WebProfiles::CookieStore(nullptr), nullptr);

    QWidget host;
    WebView view(&host, nullptr, WebView::PageKind::Delegating);
    host.show();
    EXPECT_EQ(view.engineView(), nullptr);
    EXPECT_EQ(view.page(), nullptr);
    ASSERT_NE(view.missingNotice(), nullptr);
    EXPECT_FALSE(view.missingNotice()->text().isEmpty());

    // Every load starts and fails, so a page's waiting veil or cover ends.
    QList<QString> told;
    QObject::connect(&view, &WebView::loadStarted, &host, [&] { told << "started"; });
    QObject::connect(&view, &WebView::loadFinished, &host, [&](bool ok) { told << (ok ? "ok" : "failed"); });
    view.load(QUrl("http://127.0.0.1:9/page"));
    ASSERT_TRUE(WaitUntil([&] { return told.size() == 2; }, 5000));
    EXPECT_EQ(told, (QList<QString>{"started", "failed"}));
    view.setHtml("<p>x</p>");
    ASSERT_TRUE(WaitUntil([&] { return told.size() == 4; }, 5000));
    EXPECT_EQ(told.mid(2), (QList<QString>{"started", "failed"}));
    EXPECT_EQ(view.url(), QUrl());

    // Scripts are refused, and the text comes back empty.
    int refused = 0;
    view.runScripts({"1"}, [] { return true; }, [&](bool done) { refused += done ? 0 : 1; });
    EXPECT_EQ(refused, 1);
    bool answered = false;
    QString text = "unset";
    view.toPlainText([&](const QString &t) {
        answered = true;
        text = t;
    });
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 5000));
    EXPECT_EQ(text, QString());
}

// A person's desktop: a user with an OpenGL context, no switch of the engine's.
static WebEngineStartCheck::Facts UserWithOpenGl()
{
    WebEngineStartCheck::Facts facts;
    facts.uid = 1000;
    facts.euid = 1000;
    facts.arguments = QStringList{"VOQVR"};
    facts.openGlContext = true;
    return facts;
}

TEST(WebEngineStartCheck, TheEngineIsRefusedWhereItWouldEndTheProgram)
{
    using Facts = WebEngineStartCheck::Facts;
    const auto root = [](Facts f) {
        f.uid = 0;
        f.euid = 0;
        return f;
    };
    const auto with = [](Facts f, const char *name, const char *value) {
        f.environment.insert(name, value);
        return f;
    };
    const auto arguments = [](Facts f, const QStringList &more) {
        f.arguments += more;
        return f;
    };
    const auto noOpenGl = [](Facts f) {
        f.openGlContext = false;
        return f;
    };
    const Facts user = UserWithOpenGl();
    Facts effectiveRoot = user;
    effectiveRoot.euid = 0;
    const struct
    {
        const char *what;
        Facts facts;
        const char *refusedFor; // empty: the engine may start
    } rows[] = {
        {"a user with OpenGL", user, ""},
        {"root", root(user), "root"},
        {"root as the effective user", effectiveRoot, "root"},
        {"root, the sandbox switched off by the engine's variable",
         root(with(user, "QTWEBENGINE_DISABLE_SANDBOX", "1")), ""},
        {"root, the engine's variable set empty", root(with(user, "QTWEBENGINE_DISABLE_SANDBOX", "")), ""},
        {"root, --no-sandbox among the program's arguments", root(arguments(user, {"/autoStart", "--no-sandbox"})),
         ""},
        {"root, --no-sandbox in the engine's flags", root(with(user, "QTWEBENGINE_CHROMIUM_FLAGS", "--a --no-sandbox")),
         ""},
        {"root, flags without it: the arguments are not read then",
         root(with(arguments(user, {"--no-sandbox"}), "QTWEBENGINE_CHROMIUM_FLAGS", "--single-process")), "root"},
        {"root, the word only as the program's name", root([&] {
             Facts f = user;
             f.arguments = QStringList{"--no-sandbox"};
             return f;
         }()),
         "root"},
        {"no OpenGL context", noOpenGl(user), "OpenGL"},
        {"no OpenGL, pages drawn in software (QT_QUICK_BACKEND)", noOpenGl(with(user, "QT_QUICK_BACKEND", "software")),
         ""},
        {"no OpenGL, pages drawn in software (QMLSCENE_DEVICE)",
         noOpenGl(with(user, "QMLSCENE_DEVICE", "softwarecontext")), ""},
        {"no OpenGL, the device variable asks for OpenGL over the backend's",
         noOpenGl(with(with(user, "QT_QUICK_BACKEND", "software"), "QMLSCENE_DEVICE", "opengl")), "OpenGL"},
        {"root without OpenGL, switched off and in software",
         noOpenGl(root(with(with(user, "QT_QUICK_BACKEND", "software"), "QTWEBENGINE_DISABLE_SANDBOX", "1"))), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString refusal = WebEngineStartCheck::Refusal(row.facts);
        if (*row.refusedFor == 0)
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(row.refusedFor)) << refusal.toStdString();
    }
}

TEST(WebEngineStartCheck, ThisProcessIsSeenAsItIs)
{
    const WebEngineStartCheck::Facts facts = WebEngineStartCheck::Gather();
    EXPECT_EQ(facts.uid, uint(getuid()));
    EXPECT_EQ(facts.euid, uint(geteuid()));
    EXPECT_EQ(facts.arguments, QCoreApplication::arguments());
    EXPECT_EQ(facts.environment.value("HOME"), qEnvironmentVariable("HOME"));
}

class RefusedEngine : public DataDirTest
{
protected:
    void TearDown() override
    {
        WebEngine::Provide(voq_webengine_face());
        DataDirTest::TearDown();
    }
};

// Each way the engine cannot start, with the engine's library really there
// (but for the missing one): it is not loaded, every view says so in its
// middle and fails its loads, why is logged once, and the program goes on.
TEST_F(RefusedEngine, IsNeverLoadedAndTheProgramGoesOn)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    WebEngineStartCheck::Facts root = UserWithOpenGl();
    root.uid = 0;
    root.euid = 0;
    WebEngineStartCheck::Facts noOpenGl = UserWithOpenGl();
    noOpenGl.openGlContext = false;
    const struct
    {
        const char *what;
        WebEngineStartCheck::Facts facts;
        QString library;
        const char *why;
    } causes[] = {
        {"root with the sandbox on", root, VOQ_WEBENGINE_LIBRARY, "root"},
        {"no OpenGL context", noOpenGl, VOQ_WEBENGINE_LIBRARY, "OpenGL"},
        {"a missing library", UserWithOpenGl(), empty.path() + "/libvoq_webengine.so", "no such file"},
    };
    int told = 0;
    for (const auto &cause : causes) {
        SCOPED_TRACE(cause.what);
        EXPECT_EQ(WebEngine::StartWith(cause.facts, cause.library), nullptr);
        EXPECT_EQ(WebEngine::Loaded(), nullptr);
        EXPECT_TRUE(WebEngine::Error().contains(cause.why)) << WebEngine::Error().toStdString();

        // Views made afterwards do not try again.
        QWidget host;
        host.resize(400, 300);
        WebView banner(&host, WebProfiles::Public(), WebView::PageKind::Delegating);
        WebView page(&host);
        host.show();
        EXPECT_EQ(WebEngine::Face(), nullptr);
        for (WebView *view : {&banner, &page}) {
            EXPECT_EQ(view->engineView(), nullptr);
            ASSERT_NE(view->missingNotice(), nullptr);
            EXPECT_EQ(view->missingNotice()->text(), QString("网页组件未能载入，无法显示网页"));
            EXPECT_TRUE(view->missingNotice()->isVisible());
            EXPECT_EQ(view->missingNotice()->toolTip(), ThisWidgetCommon::PlainToolTip(WebEngine::Error()));
        }
        bool failed = false;
        QObject::connect(&page, &WebView::loadFinished, &host, [&](bool ok) { failed = !ok; });
        page.load(QUrl("http://127.0.0.1:9/page"));
        ASSERT_TRUE(WaitUntil([&] { return failed; }));
        // Logged once for the start, however many views came after.
        EXPECT_EQ(LogText().count("web engine not loaded"), ++told);
        EXPECT_EQ(LogText().count(WebEngine::Error()), 1);
    }
}

TEST(WebEngine, AViewKeepsItsSettingsAndDelegationAcrossProfiles)
{
    QWidget host;
    QObject *first = WebProfiles::NewPrivate(&host);
    WebView view(&host, first, WebView::PageKind::Delegating);
    view.setScrollBarsShown(false);
    view.setWindowsAllowed(true);
    view.setLinkDelegation(true);
    view.setContextMenuPolicy(Qt::NoContextMenu);
    ASSERT_NE(view.engineView(), nullptr);
    EXPECT_EQ(view.engineView()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(view.profile(), first);
    EXPECT_EQ(PageOf(&view)->profile(), first);

    QObject *second = WebProfiles::NewPrivate(&host);
    const QPointer<QObject> oldPage(view.page());
    view.setProfile(second);
    EXPECT_TRUE(oldPage.isNull()) << "the old page goes at once, before its profile";
    delete first;
    EXPECT_EQ(view.profile(), second);
    QWebEnginePage *page = PageOf(&view);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->profile(), second);
    EXPECT_TRUE(qobject_cast<QWebEngineProfile *>(second)->isOffTheRecord());
    EXPECT_FALSE(page->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
    EXPECT_TRUE(page->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));

    // The delegation went along: a clicked link is handed on.
    QList<QUrl> handed;
    QObject::connect(&view, &WebView::linkClicked, &host, [&](const QUrl &url) { handed << url; });
    view.resize(300, 200);
    host.show();
    view.setHtml("<a id='a' href='http://outside.invalid/x'>a</a>", QUrl("http://127.0.0.1/"));
    ASSERT_TRUE(WaitForLoad(&view));
    ASSERT_TRUE(PersonClicks(&view, "#a"));
    ASSERT_TRUE(WaitUntil([&] { return !handed.isEmpty(); }, kOtherProcessBoundMs));
    EXPECT_EQ(handed.first(), QUrl("http://outside.invalid/x"));
    EXPECT_EQ(PageText(&view), QString("a"));
}

// A delegating page hands a clicked link on only when a person's press on the
// view landed on that link just before, and one link a press: what the
// page's scripts click (at its load, in its frames, at the person's press,
// after a press on no link, long after a press, after a press a program made
// up) is neither handed on nor followed.
TEST(WebEngine, ALinkIsHandedOnOnlyWhenAPersonsPressLandedOnItOneAPress)
{
    const QString page = "<body style='margin:0'>"
                         "<a id='a' href='http://outside.invalid/a' style='display:block;height:40px'>a</a>"
                         "<a id='b' href='http://outside.invalid/b' style='display:block;height:40px'>b</a>"
                         "<div id='blank' style='height:40px'></div>"
                         "<iframe id='f' style='border:0;height:60px'"
                         " srcdoc=\"<body style='margin:0'><a id='c' href='http://outside.invalid/c'>c</a>\">"
                         "</iframe>";
    const QString clickA = "document.getElementById('a').click();";
    const QString clickB = "document.getElementById('b').click();";
    const QString clickInFrame = "document.getElementById('f').contentDocument.getElementById('c').click();";
    // The page clicks a at the first press on it (before the person's click
    // is over).
    const QString clickAAtThePress =
        "document.addEventListener('mousedown', function () { if (!window.pressed) { window.pressed = 1; " + clickA +
        " } }, true);";
    // The page holds back the first click on a (its link is not followed).
    const QString holdBackTheFirstClickOnA =
        "document.getElementById('a').addEventListener('click', function (e) {"
        " if (!window.held) { window.held = 1; e.preventDefault(); } });";
    const QUrl a("http://outside.invalid/a");
    const QUrl b("http://outside.invalid/b");
    const QUrl c("http://outside.invalid/c");
    struct Act
    {
        WebView *view;
        qint64 *now;
        const QList<QUrl> *handed;
        void Script(const QString &script) const { RunScript(view, script); }
        void PersonPresses(const char *selector) const { ASSERT_TRUE(PersonClicks(view, selector)); }
        // The person's link has come (a script run meanwhile could come first).
        void WaitHanded(int n) const
        {
            ASSERT_TRUE(WaitUntil([&] { return handed->size() >= n; }, kOtherProcessBoundMs));
        }
        // Until the page's own script has seen what it waits for (asked after
        // the press, so the page's answer for the press has come too).
        void WaitPage(const QString &condition) const
        {
            ASSERT_TRUE(WaitUntil([&] { return RunScript(view, condition).toBool(); }, kOtherProcessBoundMs));
        }
    };
    const struct
    {
        const char *what;
        QString atLoad;  // the page's own script, run at its load
        std::function<void(const Act &)> act;
        QList<QUrl> handed;
        int refused;
    } cases[] = {
        {"the page clicks its links at its load", "onload=function(){" + clickA + clickB + clickInFrame + "};",
         [](const Act &) {}, {}, 3},
        {"the page clicks a link in its frame", "", [&](const Act &act) { act.Script(clickInFrame); }, {}, 1},
        {"a person clicks a link", "", [](const Act &act) { act.PersonPresses("#b"); }, {b}, 0},
        {"a person clicks a link in the page's frame", "",
         [](const Act &act) {
             const QVariantList at =
                 RunScript(act.view, "(function(){var f=document.getElementById('f').getBoundingClientRect();"
                                     "var c=document.getElementById('f').contentDocument.getElementById('c')"
                                     ".getBoundingClientRect();"
                                     "return [Math.round(f.left+c.left+c.width/2),"
                                     "Math.round(f.top+c.top+c.height/2)];})()")
                     .toList();
             ASSERT_EQ(at.size(), 2);
             PersonClicksAt(EngineOf(act.view), QPoint(at.at(0).toInt(), at.at(1).toInt()));
         },
         {c}, 0},
        {"a press on no link, then the page clicks two links: none goes", "",
         [&](const Act &act) {
             act.PersonPresses("#blank");
             act.Script(clickA + clickB);
         },
         {}, 2},
        {"a person's press on a link, and the page clicks another at that press", clickAAtThePress,
         [](const Act &act) { act.PersonPresses("#b"); }, {b}, 1},
        {"a person's link, then the page clicks another", "",
         [&](const Act &act) {
             act.PersonPresses("#a");
             act.WaitHanded(1);
             act.Script(clickB);
         },
         {a}, 1},
        {"a person's Enter on the link that has the focus", "",
         [](const Act &act) {
             QWidget *input = InputWidgetOf(EngineOf(act.view));
             input->setFocus();
             act.Script("document.getElementById('b').focus();");
             QTest::keyClick(input, Qt::Key_Return);
         },
         {b}, 0},
        {"a press on a link the page held back, and the page's click of that link just after", holdBackTheFirstClickOnA,
         [&](const Act &act) {
             act.PersonPresses("#a");
             act.WaitPage("window.held == 1");
             act.Script(clickB + clickA);
         },
         {a}, 1},
        {"a press on a link the page held back, and the page's click of that link long after",
         holdBackTheFirstClickOnA,
         [&](const Act &act) {
             act.PersonPresses("#a");
             act.WaitPage("window.held == 1");
             *act.now += DelegatingWebPage::PersonsClickBound() + 1;
             act.Script(clickA);
         },
         {}, 1},
        {"a press a program made (not the window system's)", "",
         [&](const Act &act) {
             QWidget *input = InputWidgetOf(EngineOf(act.view));
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 85), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 85), Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QCoreApplication::sendEvent(input, &press);
             QCoreApplication::sendEvent(input, &release);
             act.Script(clickA);
         },
         {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        WebView view(&host, nullptr, WebView::PageKind::Delegating);
        view.setLinkDelegation(true);
        view.resize(300, 300);
        auto *delegating = qobject_cast<DelegatingWebPage *>(PageOf(&view));
        ASSERT_NE(delegating, nullptr);
        qint64 now = 1000;
        delegating->setClock([&now] { return now; });
        QList<QUrl> handed;
        QList<QUrl> refused;
        QObject::connect(&view, &WebView::linkClicked, &host, [&](const QUrl &url) { handed << url; });
        QObject::connect(delegating, &DelegatingWebPage::linkRefused, &host,
                         [&](const QUrl &url) { refused << url; });
        host.show();
        view.setHtml(page + (c.atLoad.isEmpty() ? QString() : "<script>" + c.atLoad + "</script>"),
                     QUrl("http://127.0.0.1/"));
        // Not the load's end: a link refused while the page loads ends its
        // load as failed.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return RunScript(&view, "document.readyState == 'complete' && document.getElementById('f') != null"
                                        " && document.getElementById('f').contentDocument.getElementById('c') != null")
                    .toBool();
            },
            kOtherProcessBoundMs));
        c.act(Act{&view, &now, &handed});
        ASSERT_TRUE(WaitUntil([&] { return handed.size() + refused.size() >= c.handed.size() + c.refused; },
                              kOtherProcessBoundMs))
            << handed.size() << " handed, " << refused.size() << " refused";
        // A person's last click: once it is handed on, every click before it
        // has been told.
        now += DelegatingWebPage::PersonsClickBound() + 1;
        PersonClicks(&view, "#b");
        ASSERT_TRUE(WaitUntil([&] { return handed.size() >= c.handed.size() + 1; }, kOtherProcessBoundMs));
        EXPECT_EQ(handed, c.handed + QList<QUrl>{b});
        EXPECT_EQ(refused.size(), c.refused);
        EXPECT_EQ(RunScript(&view, "document.getElementById('a') != null").toBool(), true) << "the page stays";
        EXPECT_EQ(RunScript(&view, "document.getElementById('f').contentDocument.getElementById('c') != null")
                      .toBool(),
                  true)
            << "so does its frame's";
    }
}

// The page clicks hidden links of its own every 500 ms: each of a person's
// clicks on the visible link opens that link's address, never the page's.
TEST(WebEngine, APersonsClicksOpenTheVisibleLinkWhileThePageClicksItsOwnEvery500Ms)
{
    const QString page = "<body style='margin:0'>"
                         "<a id='v' href='http://outside.invalid/visible' style='display:block;height:60px'>v</a>"
                         "<div style='display:none'><a class='h' href='http://outside.invalid/own-1'>1</a>"
                         "<a class='h' href='http://outside.invalid/own-2'>2</a></div>"
                         "<script>var n = 0; setInterval(function () {"
                         " var h = document.querySelectorAll('a.h'); h[n++ % h.length].click(); }, 500);</script>";
    QWidget host;
    WebView view(&host, nullptr, WebView::PageKind::Delegating);
    view.setLinkDelegation(true);
    view.resize(300, 200);
    auto *delegating = qobject_cast<DelegatingWebPage *>(PageOf(&view));
    ASSERT_NE(delegating, nullptr);
    QList<QUrl> handed;
    QList<QUrl> refused;
    QObject::connect(&view, &WebView::linkClicked, &host, [&](const QUrl &url) { handed << url; });
    QObject::connect(delegating, &DelegatingWebPage::linkRefused, &host, [&](const QUrl &url) { refused << url; });
    host.show();
    view.setHtml(page, QUrl("http://127.0.0.1/"));
    ASSERT_TRUE(WaitUntil([&] { return refused.size() >= 2; }, kOtherProcessBoundMs)) << "the page clicks its own";
    const int clicks = 8;
    for (int i = 1; i <= clicks; ++i) {
        // Each just after one of the page's own.
        ASSERT_TRUE(WaitUntil([&, seen = refused.size()] { return refused.size() > seen; }, kOtherProcessBoundMs));
        ASSERT_TRUE(PersonClicks(&view, "#v"));
        ASSERT_TRUE(WaitUntil([&] { return handed.size() >= i; }, kOtherProcessBoundMs)) << i;
    }
    for (const QUrl &url : handed)
        EXPECT_EQ(url.toString().toStdString(), "http://outside.invalid/visible") << "the page's own link was handed on";
    EXPECT_EQ(handed.size(), clicks);
    for (const QUrl &url : refused)
        EXPECT_TRUE(url.path().startsWith("/own-")) << url.toString().toStdString();
}

TEST(WebEngine, APreloadRunsOffTheGuiThreadAndThenCallsBackWhoWaits)
{
    // Nothing loads: callers are answered at once.
    QObject early;
    bool atOnce = false;
    WebEngine::WhenPreloaded(&early, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);

    // A missing library: the worker finds it missing, and the view then
    // names it without a look of its own.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString missing = empty.path() + "/libvoq_webengine.so";
    WebEngine::PreloadFrom(missing);
    bool afterMissing = false;
    WebEngine::WhenPreloaded(&early, [&] { afterMissing = true; });
    EXPECT_FALSE(afterMissing) << "answered before the worker did";
    ASSERT_TRUE(WaitUntil([&] { return afterMissing; }, kOtherProcessBoundMs));
    EXPECT_EQ(WebEngine::LoadFrom(missing), nullptr);
    EXPECT_EQ(WebEngine::Error(), missing + ": no such file");

    // The built library: who waits is called once, on this thread, when it
    // is loaded (at once if the worker was quicker).
    WebEngine::PreloadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY));
    QList<Qt::HANDLE> called;
    WebEngine::WhenPreloaded(&early, [&] { called << QThread::currentThreadId(); });
    ASSERT_TRUE(WaitUntil([&] { return !called.isEmpty(); }, kOtherProcessBoundMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(called, QList<Qt::HANDLE>{QThread::currentThreadId()});
    // Afterwards the library's entry is resolved without waiting.
    EXPECT_EQ(WebEngine::LoadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY)), voq_webengine_face());
    WebEngine::FinishPreload();
}

namespace {

const char kLoadAheadChild[] = "VOQ_WEB_ENGINE_LOAD_AHEAD_CHILD";

} // namespace

// The engine's library loaded ahead on a worker, watched in a copy of this
// program: asking for it, its answer and the engine taken from that answer
// make no file call on the GUI thread (the look at the file and the dynamic
// loader's opens are the worker's). A copy of the library, which this
// program has not loaded, so that its load opens files.
TEST(WebEngine, ALibraryLoadedAheadIsTakenWithoutAFileCallOnTheGuiThread)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    if (qEnvironmentVariableIsSet(kLoadAheadChild))
        GTEST_SKIP() << "the parent case";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = QDir(folder.path()).canonicalPath() + "/libvoq_webengine.so";
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOQ_WEBENGINE_LIBRARY), copy));
    const WatchedCopyRun run =
        RunCopyWatched(kLoadAheadChild, "WebEngineLoadAheadChild.*", {{"VOQ_LOAD_AHEAD_LIBRARY", copy}});
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    if (run.refused || run.Value("armed") == "0")
        GTEST_SKIP() << "the kernel refused the watch";
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.Value("loaded"), "1") << run.output.toStdString();
    QList<WatchedCall> loads;
    for (const WatchedCall &call : run.calls) {
        if (call.path.startsWith(folder.path()) || call.path.startsWith(QDir(folder.path()).canonicalPath())
            || call.path.contains(".so"))
            loads << call;
    }
    EXPECT_TRUE(loads.isEmpty()) << WatchedCopyRun::Described(loads).toStdString();
}

// In the copy: the watch armed on the GUI thread, the load asked for as a
// page asks for it, and the engine taken from its answer.
TEST(WebEngineLoadAheadChild, LoadsAhead)
{
    if (!qEnvironmentVariableIsSet(kLoadAheadChild))
        GTEST_SKIP() << "runs in the copy of this program the load-ahead case starts";
    const QString copy = qEnvironmentVariable("VOQ_LOAD_AHEAD_LIBRARY");
    if (!ArmGuiWatchHere())
        return;
    QObject page;
    WebEngineFace *face = nullptr;
    bool answered = false;
    WebEngine::WhenLoadedFrom(copy, &page, [&] {
        answered = true;
        face = WebEngine::LoadFrom(copy);
    });
    EXPECT_FALSE(answered) << "answered before the worker did";
    EXPECT_TRUE(WaitUntil([&] { return answered; }, kOtherProcessBoundMs));
    std::printf("result loaded=%d\n", face != nullptr ? 1 : 0);
    std::fflush(stdout);
    WebEngine::FinishPreload();
    // The linked engine back, as the program's other tests have it.
    WebEngine::Provide(voq_webengine_face());
}
