// The rolling message line over the stand-in's rolling messages, signed in
// as demo: titles cut past 25 characters, the tick count with fake timer
// events, the slide directions, and which links reach the desktop's opener.
#include "drivers/news/RollMessages_DataDriver.h"
#include "legacy/bars/Ui_RollMessageDisplay.h"
#include "platform-sim/RuntimeState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QDesktopServices>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimerEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// QDesktopServices calls the handler by the slot's name with one QUrl, so open() has to stay a
// slot with this signature.
class RollOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Every scheme used in the links of this file is listed, including those that must be refused: a
// link let through by mistake is then recorded here and does not start a program on the desktop.
const char *const kSchemes[] = {"http", "https", "file", "javascript", "ftp"};

class RollMessageDisplayTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, &opener, "open");
    }
    void TearDown() override
    {
        // The handlers are taken away while the opener, a member of the fixture, still exists;
        // otherwise Qt would keep pointing to a destroyed object.
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        DemoPlatformTest::TearDown();
    }

    // The stand-in's messages become these (by id), and the driver reads them.
    void Serve(const std::map<int, std::pair<std::string, std::string>> &messages)
    {
        {
            // The lock covers just the change of the messages. It is let go at the end of the
            // block, before the driver asks for them, so the request is not made while this thread
            // holds it.
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            auto &state = server->sim().area<sim::RuntimeState>();
            state.rollMessages.clear();
            for (const auto &m : messages)
                state.rollMessages[m.first] = {m.second.first, m.second.second};
        }
        ASSERT_TRUE(MMSCMibSingleton<RollMessages_DataDriver>::instance()->ApiGetRollMessages());
    }

    static void Tick(Ui_RollMessageDisplay &ticker)
    {
        // The event carries the ticker's own timer id, so it passes for a real tick, and it is
        // delivered at once without waiting for the clock.
        QTimerEvent tick(ticker.TimerId());
        QApplication::sendEvent(&ticker, &tick);
    }

    // The ticks (1-based) among n at which a new title came.
    static std::vector<int> ShowsDuring(Ui_RollMessageDisplay &ticker, int n)
    {
        std::vector<int> shows;
        RollMessages_DataDriver *roll = MMSCMibSingleton<RollMessages_DataDriver>::instance();
        for (int i = 1; i <= n; ++i) {
            // A new title is known by the change of the driver's current id. With a single message
            // the id would stay the same and no show would be counted, so the callers serve
            // several.
            const int before = roll->GetCurrentId();
            Tick(ticker);
            if (roll->GetCurrentId() != before)
                shows.push_back(i);
        }
        return shows;
    }

    RollOpener opener;
};

TEST_F(RollMessageDisplayTest, TitlesPast25CharactersAreCutTo23AndDots)
{
    // The limit is in characters and not bytes: this title has 25 characters but 75 bytes in
    // UTF-8, and it must come through whole.
    const std::string t25 = "本周精选北欧风格客厅样板间合集已经上线欢迎下载体验";
    const std::string t26 = "年终设计大赛投票通道现已开放请为你喜欢的作品投上一票";
    ASSERT_NO_FATAL_FAILURE(Serve({{1, {t25, "https://a.example/1"}}, {2, {t26, "https://a.example/2"}}}));
    Ui_RollMessageDisplay ticker(nullptr);
    RollMessages_DataDriver *roll = MMSCMibSingleton<RollMessages_DataDriver>::instance();
    // Two steps show both messages, whichever comes first.
    for (int step = 0; step < 2; ++step) {
        ticker.ShowNextMessage(true);
        const bool longer = roll->GetCurrentId() == 2;
        SCOPED_TRACE(longer ? "26 characters" : "25 characters");
        // The cut title is 23 characters and three dots, 26 in all.
        const QString shown = longer ? QString::fromStdString(t26).left(23) + "..." : QString::fromStdString(t25);
        EXPECT_EQ(ticker.TitleLink()->plainText(), shown);
        EXPECT_EQ(ticker.Link(), QString("https://a.example/%1").arg(roll->GetCurrentId()));
    }
}

// A title shown by a tick is followed by the next 11 ticks later: 1, 12, 23. A button sets the
// count to 0, and from there the next one comes at tick 12. The 24 ticks are enough to see the gap
// of 11 after it as well.
TEST_F(RollMessageDisplayTest, ANewTitleEveryElevenTicksAndTheButtonsRestartTheCount)
{
    ASSERT_NO_FATAL_FAILURE(Serve({{1, {"一", "https://a.example/1"}},
                                   {2, {"二", "https://a.example/2"}},
                                   {3, {"三", "https://a.example/3"}}}));
    const struct
    {
        const char *name;
        int ticksBefore;        // then the button, when there is one
        int button;             // 0 none, -1 previous, 1 next
        std::vector<int> after; // shows among the next 24 ticks
    } cases[] = {
        {"no button: at once, then every 11", 0, 0, {1, 12, 23}},
        {"next after 5 ticks: 12 ticks later, then every 11", 5, 1, {12, 23}},
        {"previous after 5 ticks: the same count", 5, -1, {12, 23}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The ticker is new in each case, but the driver is shared by the whole process and keeps
        // its current message. The cases therefore look at changes of the id and not at a certain
        // title.
        Ui_RollMessageDisplay ticker(nullptr);
        ticker.SetRolling(true);
        ASSERT_NE(ticker.TimerId(), 0);
        EXPECT_TRUE(ticker.isVisible());
        if (c.ticksBefore > 0) {
            // Of the five ticks before the button, the first shows a title and the rest merely
            // count.
            EXPECT_EQ(ShowsDuring(ticker, c.ticksBefore), std::vector<int>{1});
        }
        if (c.button != 0) {
            RollMessages_DataDriver *roll = MMSCMibSingleton<RollMessages_DataDriver>::instance();
            const int before = roll->GetCurrentId();
            QTest::mouseClick(c.button > 0 ? ticker.DownButton() : ticker.UpButton(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_EQ(ticker.Counter(), 0);
            // Forward always moves on; backward may stay at the lowest id.
            if (c.button > 0) {
                EXPECT_NE(roll->GetCurrentId(), before);
            }
        }
        EXPECT_EQ(ShowsDuring(ticker, 24), c.after);
    }
}

TEST_F(RollMessageDisplayTest, ForwardDropsFromAboveAndBackwardRisesFromBelow)
{
    ASSERT_NO_FATAL_FAILURE(Serve({{1, {"一", "https://a.example/1"}}, {2, {"二", "https://a.example/2"}}}));
    Ui_RollMessageDisplay ticker(nullptr);
    ticker.SetRolling(true);
    // Either message may come up here. The titles checked below do not depend on it: going back
    // ends at the lowest id, 1, from both, and going forward from there gives 2.
    ticker.ShowNextMessage(true);
    // The slide starts where it should: above the line, or below it.
    EXPECT_EQ(ticker.TitleLink()->y(), -ticker.TitleLink()->height());
    QTest::mouseClick(ticker.UpButton(), Qt::LeftButton, {}, QPoint(2, 2));
    // Backward starts at the ticker's full height, just below the line, so the title rises into
    // place.
    EXPECT_EQ(ticker.TitleLink()->y(), ticker.height());
    EXPECT_EQ(ticker.TitleLink()->plainText(), QString("一"));
    QTest::mouseClick(ticker.DownButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ticker.TitleLink()->y(), -ticker.TitleLink()->height());
    EXPECT_EQ(ticker.TitleLink()->plainText(), QString("二"));
}

// "下一条" clicked again while the title still slides: each slide ends where
// the title rests, never where the slide before it had got to.
TEST_F(RollMessageDisplayTest, QuickClicksEndWithTheTitleInItsStrip)
{
    ASSERT_NO_FATAL_FAILURE(Serve({{1, {"一", "https://a.example/1"}},
                                   {2, {"二", "https://a.example/2"}},
                                   {3, {"三", "https://a.example/3"}}}));
    Ui_RollMessageDisplay ticker(nullptr);
    ticker.resize(335, 30);
    ticker.show();
    ticker.ShowNextMessage(true);
    ASSERT_NE(ticker.Slide(), nullptr);
    // Setting the time to the full length finishes the slide without waiting, and the title's
    // place afterwards is the one the later slides are measured against.
    ticker.Slide()->setCurrentTime(Ui_RollMessageDisplay::SlideMs);
    EXPECT_EQ(ticker.Slide()->state(), QAbstractAnimation::Stopped);
    const QPoint rest = ticker.TitleLink()->pos();
    EXPECT_GE(rest.y(), 0);
    // Three clicks 100 ms apart: the slides are cut short by the next click.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(ticker.DownButton(), Qt::LeftButton, {}, QPoint(2, 2));
        // The slide is asked for again after each click, since a click may have replaced the one
        // before.
        ASSERT_NE(ticker.Slide(), nullptr);
        EXPECT_EQ(ticker.Slide()->endValue().toRect().topLeft(), rest);
        ticker.Slide()->setCurrentTime(100);
        // At 100 ms the title is still above its place, so the next click does cut the slide
        // short. Were the end taken from where the title is at that moment, it would creep upwards
        // with each click.
        EXPECT_LT(ticker.TitleLink()->y(), rest.y());
    }
    ticker.Slide()->setCurrentTime(Ui_RollMessageDisplay::SlideMs);
    EXPECT_EQ(ticker.TitleLink()->pos(), rest);
}

TEST_F(RollMessageDisplayTest, StartingTwiceKeepsOneTimerAndStoppingWhileIdleStopsNothing)
{
    Ui_RollMessageDisplay ticker(nullptr);
    ticker.SetRolling(false);
    EXPECT_EQ(ticker.TimerId(), 0);
    EXPECT_TRUE(ticker.isHidden());
    ticker.SetRolling(true);
    const int first = ticker.TimerId();
    ticker.SetRolling(true);
    // The same id shows that no second timer was started. A second one would double the ticks, and
    // stopping by the one id kept would leave the other running.
    EXPECT_EQ(ticker.TimerId(), first);
    ticker.SetRolling(false);
    EXPECT_EQ(ticker.TimerId(), 0);
    EXPECT_TRUE(ticker.isHidden());
}

TEST_F(RollMessageDisplayTest, OnlyWebLinksReachTheOpener)
{
    const struct
    {
        const char *link;
        bool opened;
    } cases[] = {
        {"http://news.example/a", true},
        {"https://news.example/b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://files.example/c", false},
        {"http:///no-host", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_NO_FATAL_FAILURE(Serve({{1, {"标题", c.link}}}));
        Ui_RollMessageDisplay ticker(nullptr);
        ticker.show();
        ticker.ShowNextMessage(true);
        // The link is kept as it came, whatever its scheme; the choice of what to open is made at
        // the click.
        EXPECT_EQ(ticker.Link(), QString(c.link));
        // The opener serves all the cases, so what an earlier one opened is cleared before the
        // click.
        opener.opened.clear();
        QTest::mouseClick(ticker.TitleLink(), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(opener.opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(opener.opened.first(), QUrl(c.link));
        }
    }
}

} // namespace

#include "RollMessageDisplayTest.moc"
