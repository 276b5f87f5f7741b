// The top-up form's web view: the loading veil and where new windows go.

#include "widgets/kit/web/My_Webview.h"

#include <QApplication>
#include <QLabel>
#include <QEventLoop>
#include <QTimer>
#include <QWebFrame>

#include <gtest/gtest.h>

namespace {

bool WaitLoaded(QWebView *view)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(view, &QWebView::loadFinished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

} // namespace

TEST(My_Webview, TheVeilShowsOnlyAfterALoadStartAndTakesTheSizeOfThatMoment)
{
    QWidget host;
    My_Webview view(&host);
    view.resize(300, 200);
    host.show();
    // An end without a start leaves the veil hidden.
    view.Slot_WebView_LoadFinished(true);
    EXPECT_TRUE(view.loadingOverlay()->isHidden());
    EXPECT_EQ(view.loadingLabel()->text(), QString("LOADING..."));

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
    QObject::connect(&view, &QWebView::loadStarted, &host, [&] { started = view.isLoadingShown(); });
    QObject::connect(&view, &QWebView::loadFinished, &host, [&] { finished = true; });
    view.setHtml("<p>x</p>");
    if (!finished) {
        ASSERT_TRUE(WaitLoaded(&view));
    }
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
    popup.addCloseButton();
    EXPECT_EQ(popup.closeButton(), first);
    popup.hide();
    main.setPopupView(&popup);
    host.show();

    main.setHtml("<a id='a' href='about:blank' target='_blank'>a</a><a id='b' href='about:blank' target='_blank'>b</a>");
    ASSERT_TRUE(main.isLoadingShown() ? WaitLoaded(&main) : true);
    main.page()->mainFrame()->evaluateJavaScript("window.open('about:blank');");
    EXPECT_TRUE(popup.isVisible());
    popup.Slot_btn_my_close_clicked();
    EXPECT_TRUE(popup.isHidden());
    main.page()->mainFrame()->evaluateJavaScript("window.open('about:blank');");
    EXPECT_TRUE(popup.isVisible());

    // Without a popup view the new window is made and stays unseen.
    My_Webview lone(&host);
    lone.setHtml("<p>x</p>");
    const QVariant opened = lone.page()->mainFrame()->evaluateJavaScript("window.open('about:blank') != null;");
    EXPECT_TRUE(opened.toBool());
}

TEST(My_Webview, APageOpeningTenWindowsLeavesOneHiddenView)
{
    const auto webViews = [] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            n += qobject_cast<QWebView *>(w) ? 1 : 0;
        return n;
    };
    QWidget host;
    My_Webview lone(&host);
    host.show();
    lone.setHtml("<p>x</p>");
    ASSERT_TRUE(lone.isLoadingShown() ? WaitLoaded(&lone) : true);
    EXPECT_EQ(lone.unseenView(), nullptr);
    const int before = webViews();
    const QVariant opened = lone.page()->mainFrame()->evaluateJavaScript(
        "var n=0;for(var i=0;i<10;++i){if(window.open('about:blank'))++n;}n;");
    EXPECT_EQ(opened.toInt(), 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(webViews(), before + 1);
    ASSERT_NE(lone.unseenView(), nullptr);
    EXPECT_TRUE(lone.unseenView()->testAttribute(Qt::WA_DontShowOnScreen));
    QWidget *unseen = lone.unseenView();
    const QVariant again = lone.page()->mainFrame()->evaluateJavaScript("window.open('about:blank') != null;");
    EXPECT_TRUE(again.toBool());
    EXPECT_EQ(lone.unseenView(), unseen);
}

