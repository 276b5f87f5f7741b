// The top-up form's web view: the loading veil, where new windows go and the
// links it hands on.

#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "widgets/kit/web/My_Webview.h"
#include "widgets/kit/web/WebProfiles.h"

#include <QApplication>
#include <QLabel>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Counts every web view alive in the program, hidden ones and those without a parent included. The
// tests compare two counts and not a fixed number, so views that existed before do no harm.
int WebViews()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<QWebEngineView *>(w) ? 1 : 0;
    return n;
}

} // namespace

TEST(My_Webview, TheVeilShowsOnlyAfterALoadStartAndTakesTheSizeOfThatMoment)
{
    QWidget host;
    My_Webview view(&host);
    view.resize(300, 200);
    // isVisible is true only when the parents are shown too, so the host must be shown before the
    // veil can be checked; isHidden looks at the widget's own flag alone.
    host.show();
    // An end without a start leaves the veil hidden.
    view.Slot_WebView_LoadFinished(true);
    EXPECT_TRUE(view.loadingOverlay()->isHidden());
    EXPECT_EQ(view.loadingLabel()->text(), QString("LOADING..."));

    // The slots are called directly, which tests the veil without waiting for the engine.
    view.Slot_WebView_LoadStarted();
    EXPECT_TRUE(view.loadingOverlay()->isVisible());
    EXPECT_EQ(view.loadingOverlay()->size(), QSize(300, 200));
    view.resize(500, 400);
    EXPECT_EQ(view.loadingOverlay()->size(), QSize(300, 200));
    view.Slot_WebView_LoadFinished(false);
    EXPECT_TRUE(view.loadingOverlay()->isHidden());
    EXPECT_FALSE(view.isLoadingShown());

    // A real load goes through both.
    bool started = false;
    bool finished = false;
    // Slots run in the order they were connected. This one reads the veil's state after the view's
    // own handler only because that one was connected earlier.
    QObject::connect(&view, &WebView::loadStarted, &host, [&] { started = view.isLoadingShown(); });
    QObject::connect(&view, &WebView::loadFinished, &host, [&] { finished = true; });
    view.setHtml("<p>x</p>");
    // Pages load in another process, so results are waited for up to a bound and never expected
    // right after the call.
    ASSERT_TRUE(WaitUntil([&] { return finished; }, kOtherProcessBoundMs));
    EXPECT_TRUE(started);
    EXPECT_TRUE(view.loadingOverlay()->isHidden());
}

TEST(My_Webview, OnePopupViewServesEveryNewWindowAndTheCloseButtonHidesIt)
{
    QWidget host;
    host.resize(600, 400);
    My_Webview main(&host);
    My_Webview popup(&host);
    popup.resize(600, 400);
    popup.addCloseButton();
    auto *first = popup.closeButton();
    // A second call must keep the first button and not stack another on top of it.
    popup.addCloseButton();
    EXPECT_EQ(popup.closeButton(), first);
    popup.hide();
    main.setPopupView(&popup);
    host.show();

    main.setHtml("<p>main</p>");
    ASSERT_TRUE(WaitForLoad(&main));
    // Taken once both views exist, so the later count shows whether window.open created a third.
    const int views = WebViews();
    RunScript(&main, "window.open('data:text/html,<p id=n>one</p>');");
    ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kOtherProcessBoundMs));
    // A visible popup may still be loading. The script therefore allows for a missing body, and
    // the wait repeats it until the text has arrived.
    ASSERT_TRUE(WaitUntil([&] { return RunScript(&popup, "document.body ? document.body.textContent : ''").toString() == "one"; }, kOtherProcessBoundMs));
    // Closing only hides the popup, so the next window.open can show the same view with new
    // content.
    popup.Slot_btn_my_close_clicked();
    EXPECT_TRUE(popup.isHidden());
    RunScript(&main, "window.open('data:text/html,<p>two</p>');");
    ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kOtherProcessBoundMs));
    ASSERT_TRUE(WaitUntil([&] { return RunScript(&popup, "document.body ? document.body.textContent : ''").toString() == "two"; }, kOtherProcessBoundMs));
    EXPECT_EQ(WebViews(), views) << "no view besides the popup view";
    EXPECT_EQ(main.unseenView(), nullptr);

    // A popup view that hands its links on still shows the page a link of the
    // main view opens in a new window: that load is no click inside it.
    popup.setLinkDelegation(true);
    QList<QUrl> handed;
    QObject::connect(&popup, &My_Webview::linkClicked, &host, [&](const QUrl &url) { handed << url; });
    popup.hide();
    main.setHtml("<a id='w' href='data:text/html,<p>three</p>' target='_blank'>w</a>");
    ASSERT_TRUE(WaitForLoad(&main));
    RunScript(&main, "document.getElementById('w').click();");
    ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kOtherProcessBoundMs));
    ASSERT_TRUE(WaitUntil([&] { return RunScript(&popup, "document.body ? document.body.textContent : ''").toString() == "three"; }, kOtherProcessBoundMs));
    // Checked after the new page's text has arrived, by which time a link handed on by mistake
    // would be in the list.
    EXPECT_TRUE(handed.isEmpty());
}

TEST(My_Webview, APageOpeningTenWindowsLeavesOneHiddenView)
{
    QWidget host;
    My_Webview lone(&host);
    host.show();
    lone.setHtml("<p>x</p>");
    ASSERT_TRUE(WaitForLoad(&lone));
    EXPECT_EQ(lone.unseenView(), nullptr);
    const int before = WebViews();
    // The script's last expression is its result: the number of calls that returned a window. All
    // ten succeed for the page although they share one hidden view.
    const QVariant opened = RunScript(&lone, "var n=0;for(var i=0;i<10;++i){if(window.open('about:blank'))++n;}n;");
    EXPECT_EQ(opened.toInt(), 10);
    ASSERT_TRUE(WaitUntil([&] { return lone.unseenView() != nullptr; }, kOtherProcessBoundMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(WebViews(), before + 1);
    EXPECT_TRUE(lone.unseenView()->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_FALSE(lone.unseenView()->isVisible());
    // The hidden view uses the opener's profile, which in Qt WebEngine holds such things as
    // cookies and cache.
    EXPECT_EQ(PageOf(lone.unseenView())->profile(), PageOf(&lone)->profile());
    // Kept to show that a later window.open uses this same view again and does not replace it.
    QWidget *unseen = lone.unseenView();
    EXPECT_TRUE(RunScript(&lone, "window.open('about:blank') != null;").toBool());
    QCoreApplication::processEvents();
    EXPECT_EQ(lone.unseenView(), unseen);
    EXPECT_EQ(WebViews(), before + 1);
}

// With delegation on, a link a person clicks is handed on and the page
// stays; without delegation links are followed.
TEST(My_Webview, ClickedLinksAreHandedOnNotFollowed)
{
    const char *page = "<a id='a' href='http://outside.invalid/help'>a</a>"
                       "<a id='p' href='http://#'>placeholder</a>";
    QWidget host;
    My_Webview view(&host);
    view.setLinkDelegation(true);
    view.resize(300, 200);
    host.show();
    QList<QUrl> handed;
    QObject::connect(&view, &My_Webview::linkClicked, &host, [&](const QUrl &url) { handed << url; });
    view.setHtml(page, QUrl("http://127.0.0.1/base/"));
    ASSERT_TRUE(WaitForLoad(&view));
    // A link with no valid address leaves the page where it is and hands
    // nothing on; the next click still works.
    ASSERT_TRUE(PersonClicks(EngineOf(&view), "#p"));
    ASSERT_TRUE(PersonClicks(EngineOf(&view), "#a"));
    ASSERT_TRUE(WaitUntil([&] { return !handed.isEmpty(); }, kOtherProcessBoundMs));
    // Comparing the whole list covers both clicks: had the placeholder been handed on, it would
    // stand before this address.
    EXPECT_EQ(handed, (QList<QUrl>{QUrl("http://outside.invalid/help")}));
    EXPECT_EQ(RunScript(&view, "document.getElementById('a') != null").toBool(), true) << "the page stays";

    // Another profile keeps the delegation.
    QObject *other = WebProfiles::NewPrivate(&host);
    view.setProfile(other);
    EXPECT_EQ(PageOf(&view)->profile(), other);
    EXPECT_TRUE(view.linkDelegation());
    // Without this the wait below would end at once on the address from the first click.
    handed.clear();
    view.setHtml(page, QUrl("http://127.0.0.1/base/"));
    ASSERT_TRUE(WaitForLoad(&view));
    ASSERT_TRUE(PersonClicks(EngineOf(&view), "#a"));
    ASSERT_TRUE(WaitUntil([&] { return !handed.isEmpty(); }, kOtherProcessBoundMs));

    // Off: the link is followed (to a page that cannot load) and nothing is handed on.
    My_Webview follows(&host);
    bool told = false;
    QObject::connect(&follows, &My_Webview::linkClicked, &host, [&] { told = true; });
    follows.setHtml("<a id='a' href='data:text/html,<p id=there>there</p>'>a</a>");
    ASSERT_TRUE(WaitForLoad(&follows));
    RunScript(&follows, "document.getElementById('a').click();");
    // Only the linked page has an element with this id, so finding it proves that the view left
    // the first page.
    ASSERT_TRUE(WaitUntil([&] { return RunScript(&follows, "document.getElementById('there') != null").toBool(); }, kOtherProcessBoundMs));
    EXPECT_FALSE(told);
    // The view goes back to the public profile first, because a QWebEngineProfile must outlive the
    // pages that use it; only then can the private one be deleted.
    view.setProfile(WebProfiles::Public());
    delete other;
}
