// The push, rolling and hot-news drivers against the stand-in's REST host:
// the push toast with its picture, the rotation of the rolling messages and
// when the news window is due again.
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "platform-sim/RuntimeState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Stands in for the push toast (UI id 5): counts its refreshes.
class ToastRecorder : public QWidget
{
    Q_OBJECT
public:
    int refreshes = 0;
public slots:
    void Refresh() { ++refreshes; }
};

class MessagesDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(&toast, UiDriverManager::UiPushToast);
    }

    template <class F>
    void WithRuntime(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        f(server->sim().area<sim::RuntimeState>());
    }

    QString PicturePath() const { return UserConfig().tempImagesDir + "web_push_message.jpg"; }

    ToastRecorder toast;
};

TEST_F(MessagesDriverTest, ANewerPushMessageBringsItsPictureAndTheToast)
{
    PushMessage_DataDriver *push = MMSCMibSingleton<PushMessage_DataDriver>::instance();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    WithRuntime([](sim::RuntimeState &state) {
        state.news.push_back({10, "旧消息", "", "/www/news/10.html", ""});  // three in all: only the first counts
    });
    ASSERT_TRUE(push->ApiGetPushMessages());
    EXPECT_EQ(push->GetMessageId(), 12);
    EXPECT_EQ(push->GetTitle(), "新功能上线");
    EXPECT_EQ(push->GetPicturePath(), PicturePath());
    ASSERT_TRUE(WaitUntil([&] { return toast.refreshes == 1; }));
    EXPECT_TRUE(ReadBytes(PicturePath()).startsWith("\x89PNG"));
    QMap<int, StringMap> news;
    ASSERT_TRUE(store->ReadUserNews(news));
    ASSERT_EQ(news.size(), 1);
    EXPECT_EQ(news.first().value("id"), "12");
    int last = 0;
    store->LastPushMsgId(last, true);
    EXPECT_EQ(last, 12);

    // The same message again, or an older one: no toast, the picture stays.
    const QDateTime written = QFileInfo(PicturePath()).lastModified();
    EXPECT_FALSE(push->ApiGetPushMessages());
    last = 20;
    store->LastPushMsgId(last, false);
    EXPECT_FALSE(push->ApiGetPushMessages());
    QCoreApplication::processEvents();
    EXPECT_EQ(toast.refreshes, 1);
    EXPECT_EQ(QFileInfo(PicturePath()).lastModified(), written);

    // A newer one without a picture: the toast at once, no picture.
    WithRuntime([](sim::RuntimeState &state) { state.news.insert(state.news.begin(), {21, "无图消息", "", "", ""}); });
    EXPECT_TRUE(push->ApiGetPushMessages());
    EXPECT_EQ(toast.refreshes, 2);
    EXPECT_EQ(push->GetPicturePath(), "");
    EXPECT_FALSE(QFileInfo::exists(PicturePath()));
}

TEST_F(MessagesDriverTest, ANewerMessageWhileAPictureIsOnItsWayShowsTheNewerOne)
{
    // The first message's picture stalls after its first bytes (it never
    // ends by itself); a newer message comes meanwhile: the older picture is given up, the newer one fetched, and
    // one toast shows it.
    PushMessage_DataDriver *push = MMSCMibSingleton<PushMessage_DataDriver>::instance();
    const std::string origin = server->origin();
    WithRuntime([&origin](sim::RuntimeState &state) {
        state.news.insert(state.news.begin(), {30, "图片很慢", "", "", origin + "/static/stall/6000/1000/slow.jpg"});
    });
    ASSERT_TRUE(push->ApiGetPushMessages());
    WithRuntime([&origin](sim::RuntimeState &state) {
        state.news.insert(state.news.begin(), {31, "新图片", "", "", origin + "/static/files/news/12.jpg"});
    });
    ASSERT_TRUE(push->ApiGetPushMessages());
    EXPECT_EQ(push->GetMessageId(), 31);
    ASSERT_TRUE(WaitUntil([&] { return toast.refreshes == 1; }));
    EXPECT_TRUE(ReadBytes(PicturePath()).startsWith("\x89PNG"));
    EXPECT_EQ(push->GetTitle(), "新图片");
    QCoreApplication::processEvents();
    EXPECT_EQ(toast.refreshes, 1);
}

TEST_F(MessagesDriverTest, RollingMessagesTurnForwardAndStepBack)
{
    RollMessages_DataDriver *roll = MMSCMibSingleton<RollMessages_DataDriver>::instance();
    QString title;
    QString url;
    // None yet: the forum's welcome line, and the position stays.
    roll->GetNextRollMessage(title, url, true);
    EXPECT_EQ(title, "Quorvan中国云设计官方论坛BBS欢迎您");
    EXPECT_EQ(url.toStdString(), HOST_FORUM);
    EXPECT_EQ(roll->GetCurrentId(), 0);

    WithRuntime([](sim::RuntimeState &state) {
        state.rollMessages.clear();
        for (const int id : {9, 3, 7})
            state.rollMessages[id] = {"消息" + std::to_string(id), "/www/" + std::to_string(id)};
    });
    ASSERT_TRUE(roll->ApiGetRollMessages());
    const struct
    {
        bool forward;
        const char *titles;
    } rows[] = {{true, "消息3,消息7,消息9,消息3,消息7,消息9"}, {false, "消息7,消息3,消息3"}};
    for (const auto &row : rows) {
        QStringList seen;
        const int steps = QString(row.titles).split(',').size();
        for (int i = 0; i < steps; ++i) {
            title.clear();
            roll->GetNextRollMessage(title, url, row.forward);
            seen << title;
        }
        EXPECT_EQ(seen.join(',').toStdString(), row.titles);
    }
    EXPECT_EQ(url, "/www/3");
    // The hub hands them on.
    title.clear();
    MMSCMibSingleton<UiDriverManager>::instance()->GetNextRollMessage(title, url, true);
    EXPECT_EQ(title, "消息7");
}

TEST_F(MessagesDriverTest, TheNewsWindowIsDueADayAfterItWasShown)
{
    HotNews_DataDriver *news = MMSCMibSingleton<HotNews_DataDriver>::instance();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    EXPECT_TRUE(news->IsHotNewsDue());  // never shown
    const struct
    {
        int hoursAgo;
        bool due;
    } rows[] = {{23, false}, {25, true}, {0, false}};
    for (const auto &row : rows) {
        QString shown = QDateTime::currentDateTime().addSecs(-3600 * row.hoursAgo).toString("yyyy-MM-dd hh:mm:ss");
        store->LastTimeLoadHotNews(shown, false);
        EXPECT_EQ(news->IsHotNewsDue(), row.due) << row.hoursAgo;
    }
    ASSERT_TRUE(news->ApiGetHotNews());
    EXPECT_FALSE(MMSCMibSingleton<UiDriverManager>::instance()->GetHotNewsUrl(1).isEmpty());
    EXPECT_EQ(MMSCMibSingleton<UiDriverManager>::instance()->GetHotNewsUrl(99), "");
}

} // namespace

#include "MessagesDriverTest.moc"
