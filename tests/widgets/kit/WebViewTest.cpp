// The web view's engine: loaded from its own library on first use, and a
// view that says so, and fails its loads at once, when the library is missing.

#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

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
    host.show();
    view.setHtml("<a id='a' href='http://outside.invalid/x'>a</a>", QUrl("http://127.0.0.1/"));
    ASSERT_TRUE(WaitForLoad(&view));
    RunScript(&view, "document.getElementById('a').click();");
    ASSERT_TRUE(WaitUntil([&] { return !handed.isEmpty(); }, 10000));
    EXPECT_EQ(handed.first(), QUrl("http://outside.invalid/x"));
    EXPECT_EQ(PageText(&view), QString("a"));
}

TEST(WebEngine, APreloadRunsOffTheGuiThreadAndThenCallsBackWhoWaits)
{
    // Nothing loads: callers are answered at once.
    QObject early;
    bool atOnce = false;
    WebEngine::WhenPreloaded(&early, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);

    // A missing library starts nothing (the first view names it).
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    WebEngine::PreloadFrom(empty.path() + "/libvoq_webengine.so");
    bool afterMissing = false;
    WebEngine::WhenPreloaded(&early, [&] { afterMissing = true; });
    EXPECT_TRUE(afterMissing);

    // The built library: who waits is called once, on this thread, when it
    // is loaded (at once if the worker was quicker).
    WebEngine::PreloadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY));
    QList<Qt::HANDLE> called;
    WebEngine::WhenPreloaded(&early, [&] { called << QThread::currentThreadId(); });
    ASSERT_TRUE(WaitUntil([&] { return !called.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(called, QList<Qt::HANDLE>{QThread::currentThreadId()});
    // Afterwards the library's entry is resolved without waiting.
    EXPECT_EQ(WebEngine::LoadFrom(QStringLiteral(VOQ_WEBENGINE_LIBRARY)), voq_webengine_face());
    WebEngine::FinishPreload();
}
