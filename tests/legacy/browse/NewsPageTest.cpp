// The news page against the stand-in's web host: the news list loads in the
// view, list links stay in it, every other link goes to the browser (web
// addresses only), and the busy label hides after a failed load too.
#include "legacy/browse/MainPageNews.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QWebEngineView>

#include <gtest/gtest.h>

void VoqInitResources();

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

class NewsPageTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(scheme);
        MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(nullptr, 311);
        DemoPlatformTest::TearDown();
    }
    BrowserRecorder browser;
};

TEST_F(NewsPageTest, ListLinksStayInTheViewAndOthersGoToTheBrowser)
{
    MainPageNews page(0);
    page.show();
    EXPECT_EQ(page.WebView()->size(), QSize(1000, 592));
    // Below the view, not over its last lines.
    EXPECT_EQ(page.RefreshLink()->geometry(), QRect(20, 595, 40, 24));
    int finished = 0;
    QObject::connect(page.WebView(), &WebView::loadFinished, [&](bool) { ++finished; });
    ASSERT_TRUE(WaitUntil([&] { return finished >= 1 && page.BusyLabel()->isHidden(); }));
    EXPECT_EQ(page.WebView()->url().path(), "/www/bbs/list/client");
    EXPECT_TRUE(RunScript(page.WebView(), "document.getElementById('article') != null").toBool());

    // A person's click on the article link goes to the browser; the view stays.
    ASSERT_TRUE(PersonClicks(page.WebView(), "#article"));
    ASSERT_TRUE(WaitUntil([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(browser.opened.at(0).path(), "/www/news/7.html");
    EXPECT_EQ(page.WebView()->url().path(), "/www/bbs/list/client");

    // A person's click on the list link loads the next list page in the view.
    // (The link's own navigation, refused, ends as a failed load first.)
    int loadedWell = 0;
    QObject::connect(page.WebView(), &WebView::loadFinished, [&](bool ok) { loadedWell += ok ? 1 : 0; });
    ASSERT_TRUE(PersonClicks(page.WebView(), "#list"));
    ASSERT_TRUE(WaitUntil([&] { return loadedWell > 0; }));
    EXPECT_EQ(page.WebView()->url().query(), "page=2");
    EXPECT_EQ(browser.opened.size(), 1);

    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        WaitUntil([] { return false; }, 500);  // let the page paint
        const QRect frame = page.frameGeometry();
        EXPECT_TRUE(page.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                        .save(shots + "/legacy-news-page.png"));
    }

    // Links by scheme: web addresses go out, the rest is dropped.
    browser.opened.clear();
    const struct
    {
        const char *url;
        bool opens;
    } rows[] = {
        {"http://127.0.0.1:1/www/news/3.html", true},
        {"https://www.example.com/", true},
        {"file:///etc/passwd", false},
        {"/www/news/3.html", false},
        {"", false},
    };
    QList<QUrl> expected;
    for (const auto &row : rows) {
        page.Slot_OpenNewUrl(QUrl(row.url));
        if (row.opens)
            expected << QUrl(row.url);
    }
    EXPECT_EQ(browser.opened, expected);
}

TEST_F(NewsPageTest, AFailedLoadHidesTheBusyLabelToo)
{
    MainPageNews page(0);
    page.show();
    int finished = 0;
    QList<bool> results;
    QObject::connect(page.WebView(), &WebView::loadFinished, [&](bool ok) {
        ++finished;
        results << ok;
    });
    ASSERT_TRUE(WaitUntil([&] { return finished >= 1; }));
    page.Slot_loadStarted();
    EXPECT_TRUE(page.BusyLabel()->isVisible());
    // A list address nothing answers on.
    page.Slot_OpenNewUrl(QUrl("http://127.0.0.1:1/www/bbs/list/client"));
    ASSERT_TRUE(WaitUntil([&] { return finished >= 2; }));
    EXPECT_FALSE(results.last());
    EXPECT_FALSE(page.BusyLabel()->isVisible());
}

} // namespace

#include "NewsPageTest.moc"
