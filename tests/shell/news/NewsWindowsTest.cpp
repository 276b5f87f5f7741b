// The news window and the push toast against the stand-in's REST and web
// hosts: channel addresses, the greeting, the drag by the title bar, links,
// showing once loaded, and the toast's cuts, picture retry and "查看".
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "platform-sim/RuntimeState.h"
#include "platform/WorkArea.h"
#include "shell/UiDriverManager.h"
#include "shell/news/HotNewsWindow.h"
#include "shell/news/HotNewsWindow_Head.h"
#include "shell/news/PushMwssageWidget.h"
#include "shell/news/Welcome_Nick.h"
#include "store/LocalStoreDataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/DataDirTest.h"
#include "support/MouseDrag.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QTimerEvent>
#include <QScreen>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Stands in for the desktop's opener of web addresses.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class NewsWindowsTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        WorkArea::SetForTests(QRect(0, 0, 1366, 728));
        news = MMSCMibSingleton<HotNews_DataDriver>::instance();
        news->ClearHotNews();
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(scheme);
        news->ClearHotNews();
        WorkArea::SetForTests(QRect());
        DemoPlatformTest::TearDown();
    }

    template <class F>
    void WithRuntime(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        f(server->sim().area<sim::RuntimeState>());
    }

    // The address the web view was last asked to load (its url() follows
    // only once the page arrived).
    static std::string Requested(HotNewsWindow &window)
    {
        return PageOf(window.WebView())->requestedUrl().toString().toStdString();
    }

    // Waits for the window's page to finish loading.
    static bool WaitLoaded(HotNewsWindow &window)
    {
        bool finished = false;
        QObject context;
        QObject::connect(window.WebView(), &WebView::loadFinished, &context, [&](bool) { finished = true; });
        return WaitUntil([&] { return finished; });
    }

    HotNews_DataDriver *news = nullptr;
    BrowserRecorder browser;
};

TEST_F(NewsWindowsTest, ChannelAddressesGetTheWebHostInFrontWhenRelative)
{
    // No address yet: nothing loads and the hub may not mark the news shown.
    HotNewsWindow window;
    EXPECT_EQ(window.windowTitle(), "Quorvan资讯");
    EXPECT_EQ(window.size(), QSize(800, 560));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.pos(), QPoint((1366 - 800) / 2, (728 - 560) / 2));
    EXPECT_EQ(MMSCMibSingleton<UiDriverManager>::instance()->GetUi(UiDriverManager::UiHotNewsWindow), &window);
    EXPECT_FALSE(window.ShowForUser("demo"));
    EXPECT_TRUE(Requested(window).empty());
    EXPECT_TRUE(window.isHidden());

    ASSERT_TRUE(news->ApiGetHotNews());
    const QString base = QString::fromStdString(HOST_WEB_SITE);
    const struct
    {
        int channel;
        QString loaded;  // "" : the page before stays
    } rows[] = {
        {1, base + "news/1.html"},                  // relative: the base in front
        {2, base + "news/2.html"},                  // already holds the base: unchanged
        {3, base + "news/2.html"},                  // no address: the previous page stays
    };
    for (const auto &row : rows) {
        window.slot_btn_menus_clicked(row.channel);
        EXPECT_EQ(Requested(window), row.loaded.toStdString()) << row.channel;
        // The chosen button is pressed and does not click again; the others rest.
        for (int i = 1; i <= 6; ++i) {
            My_button *button = window.Head()->ChannelButton(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isClickable(), i != row.channel) << row.channel << " " << i;
            EXPECT_EQ(button->state(), i == row.channel ? 3 : 1);
            EXPECT_EQ(button->size(), QSize(80, 22));
        }
    }
    EXPECT_TRUE(window.ShowForUser("demo"));
    EXPECT_EQ(Requested(window), (base + "news/1.html").toStdString());
}

TEST_F(NewsWindowsTest, TheGreetingCutsLongNicks)
{
    HotNewsWindow window;
    const struct
    {
        QString nick;
        QString text;
    } rows[] = {
        {"demo", "您好 , [ demo ]"},
        {"六个字的名字", "您好 , [ 六个字的名字 ]"},
        {"七个字的用户名", "您好 , [ 七个字的用... ]"},
        {"abcdefghij", "您好 , [ abcde... ]"},
    };
    for (const auto &row : rows) {
        window.ShowForUser(row.nick);
        Welcome_Nick *greeting = window.Head()->Greeting();
        EXPECT_EQ(greeting->Text(), row.text);
        // The pill follows the text and the greeting grows to hold it.
        EXPECT_GE(greeting->width(), greeting->Pill()->width());
    }
}

TEST_F(NewsWindowsTest, ADragOnTheTitleBarMovesTheWindowAndBringsItsTopBackOnScreen)
{
    const struct
    {
        QPoint to;
        QPoint ends;
    } rows[] = {
        {QPoint(160, 210), QPoint(150, 200)},
        {QPoint(160, -30), QPoint(150, 0)},  // let go with its top at -40
    };
    for (const auto &row : rows) {
        HotNewsWindow window;
        window.move(100, 100);
        MouseDrag(window.Head(), QPoint(110, 110), row.to);
        EXPECT_EQ(window.pos(), row.ends) << row.to.x() << "," << row.to.y();
        EXPECT_FALSE(window.isDragging());
    }
}

TEST_F(NewsWindowsTest, LinksOfThePageOpenOnlyWebAddressesInTheBrowser)
{
    ASSERT_TRUE(news->ApiGetHotNews());
    HotNewsWindow window;
    ASSERT_TRUE(window.ShowForUser("demo"));
    ASSERT_TRUE(WaitLoaded(window));
    EXPECT_TRUE(window.isVisible());
    const QUrl page = window.WebView()->url();
    // A person's click inside the page goes to the browser; the view stays on
    // its page.
    ASSERT_TRUE(RunScript(window.WebView(), "document.getElementById('site') != null").toBool());
    ASSERT_TRUE(PersonClicks(window.WebView(), "#site"));
    ASSERT_TRUE(WaitUntil([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(browser.opened.at(0).toString(), "https://www.example.com/voqvr/news/");
    EXPECT_EQ(window.WebView()->url(), page);

    browser.opened.clear();
    const struct
    {
        const char *url;
        bool opens;
    } rows[] = {
        {"http://127.0.0.1:1/www/news/3.html", true},
        {"https://www.example.com/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},
        {"http:///nohost", false},
    };
    for (const auto &row : rows)
        window.Slot_OpenNewUrl(QUrl(row.url));
    QStringList expected;
    for (const auto &row : rows) {
        if (row.opens) {
            expected << row.url;
        }
    }
    QStringList seen;
    for (const QUrl &url : browser.opened)
        seen << url.toString();
    EXPECT_EQ(seen, expected);
}

TEST_F(NewsWindowsTest, ClosedWhileLoadingItStaysHidden)
{
    ASSERT_TRUE(news->ApiGetHotNews());
    HotNewsWindow window;
    ASSERT_TRUE(WaitLoaded(window));  // the first load of the construction
    EXPECT_TRUE(window.isHidden());   // nobody asked to see it yet

    ASSERT_TRUE(window.ShowForUser("demo"));
    window.Head()->CloseButton()->emitClicked();
    EXPECT_FALSE(window.IsShowWhenLoaded());
    ASSERT_TRUE(WaitLoaded(window));
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(window.LoadingLabel()->isHidden());

    // Asked again and left open: it shows once the page is there.
    ASSERT_TRUE(window.ShowForUser("demo"));
    ASSERT_TRUE(WaitLoaded(window));
    EXPECT_TRUE(window.isVisible());
}

// ----- Push toast -------------------------------------------------------------

class PushToastTest : public NewsWindowsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewsWindowsTest::SetUp());
        push = MMSCMibSingleton<PushMessage_DataDriver>::instance();
        WithRuntime([](sim::RuntimeState &state) { state.news.clear(); });
        toast = std::make_unique<PushMwssageWidget>();
    }
    void TearDown() override
    {
        toast.reset();
        NewsWindowsTest::TearDown();
    }

    // A newer message on the stand-in, fetched; with a picture, waits until
    // its download ended and the toast refreshed.
    void Publish(const std::string &title, const std::string &summary, const std::string &pic,
                 const std::string &url = "/www/news/50.html")
    {
        const int id = ++lastId;
        const std::string origin = server->sim().origin();
        WithRuntime([&](sim::RuntimeState &state) {
            state.news.insert(state.news.begin(), {id, title, summary, url.rfind("/", 0) == 0 ? origin + url : url,
                                                   pic.empty() ? "" : origin + pic});
        });
        if (!pic.empty()) {
            toast->hide();
        }
        ASSERT_TRUE(push->ApiGetPushMessages());
        if (!pic.empty()) {
            ASSERT_TRUE(WaitUntil([&] { return toast->isVisible() || toast->RetryTimerId() != 0; }));
        }
    }

    static std::string Chars(int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += std::string(1, char('a' + i % 26));
        return text;
    }

    PushMessage_DataDriver *push = nullptr;
    std::unique_ptr<PushMwssageWidget> toast;
    int lastId = 100;
};

TEST_F(PushToastTest, TitlesAndSummariesAreCutToTheirLimits)
{
    EXPECT_EQ(toast->size(), QSize(252, 172));
    EXPECT_EQ(toast->pos(), QPoint(1366 - 252 - 8, 728 - 172 - 8));
    EXPECT_EQ(MMSCMibSingleton<UiDriverManager>::instance()->GetUi(UiDriverManager::UiPushToast), toast.get());
    EXPECT_TRUE(toast->isHidden());

    const struct
    {
        int titleChars;
        bool picture;
        int summaryChars;
        QString title;    // shown
        int summaryShown; // characters before "..." (or all)
        bool summaryCut;
    } rows[] = {
        {12, true, 10, QString::fromStdString(Chars(9)) + "...", 10, false},
        {11, true, 40, QString::fromStdString(Chars(11)), 40, false},
        {18, false, 41, QString::fromStdString(Chars(18)), 38, true},
        {19, false, 10, QString::fromStdString(Chars(16)) + "...", 10, false},
    };
    for (const auto &row : rows) {
        ASSERT_NO_FATAL_FAILURE(Publish(Chars(row.titleChars), std::string(row.summaryChars, 'x'),
                                        row.picture ? "/static/files/news/12.jpg" : ""));
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->TitleButton()->plainText(), row.title) << row.titleChars;
        const QString summary = QString(row.summaryShown, 'x') + (row.summaryCut ? "..." : "");
        EXPECT_EQ(toast->SummaryButton()->plainText(), summary);
        EXPECT_EQ(toast->Picture()->isVisible(), row.picture);
        if (row.picture) {
            EXPECT_FALSE(toast->Picture()->pixmap(Qt::ReturnByValue).isNull());
        }
    }
}

TEST_F(PushToastTest, APictureWrittenLaterShowsTheToastAtTheRetry)
{
    // Nothing is served there: the download ends without a file.
    ASSERT_NO_FATAL_FAILURE(Publish("迟到的图片", "摘要", "/static/files/news/missing.jpg"));
    EXPECT_TRUE(toast->isHidden());
    ASSERT_NE(toast->RetryTimerId(), 0);
    // A second refresh replaces the pending retry: one at a time.
    toast->Refresh();
    ASSERT_TRUE(SettlePictureLoads());
    const int pending = toast->RetryTimerId();
    ASSERT_NE(pending, 0);
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(toast.get());
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.at(0).timerId, pending);
    EXPECT_EQ(timers.at(0).interval, PushMwssageWidget::kRetryMs);

    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(push->GetPicturePath(), "JPG"));
    // Another timer of the toast is not the retry.
    QTimerEvent other(pending + 1000);
    QCoreApplication::sendEvent(toast.get(), &other);
    EXPECT_TRUE(toast->isHidden());
    // The pending one fires (the test stands in for the 30 s): the picture
    // is read on a worker, the toast answered before it arrives; then shown,
    // no retry left.
    QTimerEvent due(pending);
    const QImage before = toast->Picture()->pixmap(Qt::ReturnByValue).toImage();
    {
        transfertest::PoolHold hold;
        QCoreApplication::sendEvent(toast.get(), &due);
        EXPECT_TRUE(toast->isHidden());
        EXPECT_EQ(toast->Picture()->pixmap(Qt::ReturnByValue).toImage(), before);
    }
    ASSERT_TRUE(WaitUntil([&] { return toast->isVisible(); }));
    EXPECT_NE(toast->Picture()->pixmap(Qt::ReturnByValue).toImage(), before);
    EXPECT_EQ(toast->RetryTimerId(), 0);
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(toast.get()).isEmpty());
    EXPECT_EQ(toast->TitleButton()->plainText(), "迟到的图片");
    EXPECT_TRUE(toast->Picture()->isVisible());
}

TEST_F(PushToastTest, ViewOpensTheMessageAndMarksItReadCloseDoesNot)
{
    int unread = -1;
    ASSERT_NO_FATAL_FAILURE(Publish("维护通知", "周日凌晨服务器维护", ""));
    ASSERT_TRUE(push->CountUnreadNews(&unread));
    EXPECT_EQ(unread, 1);
    toast->CloseButton()->emitClicked();
    EXPECT_TRUE(toast->isHidden());
    ASSERT_TRUE(push->CountUnreadNews(&unread));
    EXPECT_EQ(unread, 1);
    EXPECT_TRUE(browser.opened.isEmpty());

    toast->Refresh();
    ASSERT_TRUE(toast->isVisible());
    emit toast->TitleButton()->clicked();
    EXPECT_TRUE(toast->isHidden());
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.at(0).toString(), QString::fromStdString(server->sim().origin() + "/www/news/50.html"));
    ASSERT_TRUE(push->CountUnreadNews(&unread));
    EXPECT_EQ(unread, 0);

    // An address that is no web page is not opened; the message is still read.
    ASSERT_NO_FATAL_FAILURE(Publish("本地文件", "", "", "file:///etc/passwd"));
    emit toast->ViewButton()->clicked();
    EXPECT_EQ(browser.opened.size(), 1);
    ASSERT_TRUE(push->CountUnreadNews(&unread));
    EXPECT_EQ(unread, 0);
}

TEST_F(PushToastTest, ANewMessageRefreshesAVisibleToastInPlace)
{
    ASSERT_NO_FATAL_FAILURE(Publish("第一条", "", ""));
    const QPoint at = toast->pos();
    ASSERT_NO_FATAL_FAILURE(Publish("第二条", "", ""));
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->TitleButton()->plainText(), "第二条");
    EXPECT_EQ(toast->pos(), at);
}

// Both windows as a person sees them, side by side with the stand-in's pages
// and picture. With VOQ_SHOTS_DIR set (a run under Xvfb) each is saved there.
TEST_F(PushToastTest, BothWindowsShowTheirContent)
{
    ASSERT_TRUE(news->ApiGetHotNews());
    HotNewsWindow window;
    ASSERT_TRUE(window.ShowForUser("设计师小王同学"));
    ASSERT_TRUE(WaitLoaded(window));
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.Head()->Greeting()->Text(), "您好 , [ 设计师小王... ]");
    EXPECT_TRUE(RunScript(window.WebView(), "document.getElementById('more') != null").toBool());
    ASSERT_NO_FATAL_FAILURE(Publish("场景库新增 40 个样板间", "现代、北欧与新中式风格的精装样板间已上线，一键下载即可漫游。",
                                    "/static/files/news/12.jpg"));
    ASSERT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->TitleButton()->plainText(), "场景库新增 40 ...");
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        WaitUntil([] { return false; }, 500);  // let the page and the toast paint
        // The page is drawn by the web engine's own surface, which only the
        // screen holds: the window is taken from the screen.
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                        .save(shots + "/news_window.png"));
        EXPECT_TRUE(toast->grab().save(shots + "/push_toast.png"));
    }
}

} // namespace

#include "NewsWindowsTest.moc"
