// The user news box over the real local store and a session on the stand-in:
// the greeting and unread count, a click that opens a message (web addresses
// only) and marks it read, "open all" and "ignore all", and the hub's slot
// that makes the box once and toggles it.
#include "drivers/news/PushMessage_DataDriver.h"
#include "legacy/windows/WindowUserNewsBox.h"
#include "legacy/windows/WindowUserNewsBox_Head.h"
#include "legacy/windows/WindowUserNewsBox_RowItem.h"
#include "legacy/windows/WindowUserNewsBox_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/WebPageScript.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <json/json.h>

#include <gtest/gtest.h>

// Checks the news box against messages saved in the local store and reads each outcome back from
// three places: the box's labels and rows, the unread count of the push-message driver, and a
// recorder registered as the handler for addresses. A test saves its messages with AddNews, fills
// the box through ReloadNews or the hub, and then waits in ShowsMessages, because the rows are
// built after the call returns. The labels in the head, the opened addresses and the unread count
// are compared without such a wait. The hub is a singleton that outlives a test, so the fixture
// clears its entry for the box at the end.
void VoqInitResources();

namespace {

// Stands in for the desktop's opener of addresses.
class NewsOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened. The list grows until a test clears it, so a test
    // with several clicks empties it before each one.
    QStringList opened;
public slots:
    // QDesktopServices calls this by its name, "open", so it has to stay a slot that takes one
    // QUrl.
    void open(const QUrl &url) { opened << url.toString(); }
};

class UserNewsBoxTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in a helper only returns from that helper; the macro ends this SetUp as
        // well, so nothing below runs on a half-made session.
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123"));
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        store->Init();
        // file and ftp are caught too: if the box did open such an address, it would show up in
        // the recorder instead of starting a program on the desktop.
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, &opener, "open");
    }
    void TearDown() override
    {
        // Handlers hold for the whole process, so they come off before the recorder they point to
        // goes away with the fixture.
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        // A load begun by the test may still be running; it has to end before the base class takes
        // the session and the data folder down.
        WaitForListLoads();
        // The hub would otherwise carry its entry into the next test, and the hub test starts by
        // asserting that no box is registered.
        MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(nullptr, UiDriverManager::UiUserNewsBox);
        DemoPlatformTest::TearDown();
    }

    // The summary is made from the title, so "第一条" is saved with "摘要第一条". The function returns
    // void because ASSERT_TRUE needs that; a failed save marks the test as failed but does not
    // stop the caller.
    void AddNews(int id, const QString &title, const QString &url, const QString &pic = QString())
    {
        Json::Value news;
        news["id"] = id;
        news["title"] = title.toStdString();
        news["summary"] = ("摘要" + title).toStdString();
        news["url"] = url.toStdString();
        news["pic"] = pic.toStdString();
        ASSERT_TRUE(store->SaveUserNews(news));
    }

    // The order is that of row_list(), not the order on the screen: with messages 1 and 2 saved,
    // entry 1 is message 2, which lies at the top of the layout. A widget of another class would
    // give a null entry.
    static QList<WindowUserNewsBox_RowItem *> Rows(WindowUserNewsBox &box)
    {
        QList<WindowUserNewsBox_RowItem *> rows;
        for (QWidget *row : box.list()->row_list())
            rows << qobject_cast<WindowUserNewsBox_RowItem *>(row);
        return rows;
    }

    // Reloads and waits for the build that shows exactly n messages.
    static bool ShowsMessages(WindowUserNewsBox &box, int n)
    {
        // The reload has to be set off beforehand, by ReloadNews, a click or a button. Both
        // conditions are needed, since the number of rows can already match while a build is still
        // going on.
        return WaitUntil([&] { return box.list()->row_list().size() == n && !box.list()->is_building(); });
    }

    static int Unread()
    {
        // Starts at -1, so a count that is never filled in cannot pass for "no unread messages".
        int count = -1;
        MMSCMibSingleton<PushMessage_DataDriver>::instance()->CountUnreadNews(&count);
        return count;
    }

    static constexpr const char *kSchemes[] = {"http", "https", "file", "ftp"};
    LocalStoreDataDriver *store = nullptr;
    NewsOpenRecorder opener;
};

TEST_F(UserNewsBoxTest, TheTitleBarGreetsTheAccountAndCountsTheUnread)
{
    AddNews(1, "第一条", "http://news.example/1");
    AddNews(2, "第二条", "http://news.example/2");
    WindowUserNewsBox box(nullptr);
    EXPECT_EQ(box.size(), QSize(600, 530));
    EXPECT_EQ(box.windowTitle(), "Quorvan新闻");
    // Two messages are stored already, but until the first reload the head shows its neutral
    // greeting and a count of 0.
    EXPECT_EQ(box.head()->greetingLabel()->text(), "【您好】 - 新闻窗口");
    EXPECT_EQ(box.head()->countLabel()->text(), "未读新闻（0）");
    box.ReloadNews();
    EXPECT_EQ(box.head()->greetingLabel()->text(), "【demo】 - 新闻窗口");
    EXPECT_EQ(box.head()->countLabel()->text(), "未读新闻（2）");
    ASSERT_TRUE(ShowsMessages(box, 2));
    // The newest on top.
    EXPECT_EQ(box.list()->row_layout()->indexOf(Rows(box).at(1)), 0);
    EXPECT_EQ(Rows(box).at(1)->NewsId(), 2);

    // A long account name is cut, the brackets stay.
    box.head()->SetUserName("averyveryverylongaccountname");
    const QString greeting = box.head()->greetingLabel()->text();
    // Only the start, the end and a shorter total are compared, so the exact place of the cut in
    // the 28-letter name stays open.
    EXPECT_TRUE(greeting.startsWith("【avery"));
    EXPECT_TRUE(greeting.endsWith("】 - 新闻窗口"));
    EXPECT_LT(greeting.size(), QString("【averyveryverylongaccountname】 - 新闻窗口").size());
    // Sets the label alone; 12 has nothing to do with the two stored messages.
    box.head()->SetUnreadCount(12);
    EXPECT_EQ(box.head()->countLabel()->text(), "未读新闻（12）");
}

// A click opens the message's address only when it is a web address; the
// message is marked read and leaves the list either way.
TEST_F(UserNewsBoxTest, AClickOpensWebAddressesOnlyAndMarksTheMessageRead)
{
    // An empty list in the third column means that the click must open nothing, as for the file
    // address and the empty one.
    const struct
    {
        int id;
        QString url;
        QStringList opened;
    } rows[] = {
        {11, "http://news.example/a", {"http://news.example/a"}},
        {12, "https://news.example/b", {"https://news.example/b"}},
        {13, "file:///etc/passwd", {}},
        {14, "", {}},
    };
    for (const auto &row : rows)
        AddNews(row.id, QString("消息%1").arg(row.id), row.url);
    WindowUserNewsBox box(nullptr);
    box.ReloadNews();
    int left = 4;
    for (const auto &row : rows) {
        // Each click makes the list build again, so the row is looked up afresh by its id in every
        // round and no pointer is kept from the round before. The count expected goes 4, 3, 2, 1
        // and ends at 0.
        ASSERT_TRUE(ShowsMessages(box, left)) << row.id;
        WindowUserNewsBox_RowItem *line = nullptr;
        for (WindowUserNewsBox_RowItem *candidate : Rows(box)) {
            if (candidate->NewsId() == row.id)
                line = candidate;
        }
        ASSERT_NE(line, nullptr) << row.id;
        EXPECT_EQ(line->Url(), row.url);
        opener.opened.clear();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(opener.opened, row.opened) << row.id;
        --left;
        EXPECT_EQ(Unread(), left) << row.id;
        ASSERT_TRUE(ShowsMessages(box, left)) << row.id;
        EXPECT_EQ(box.head()->countLabel()->text(), QString("未读新闻（%1）").arg(left));
    }
}

TEST_F(UserNewsBoxTest, IgnoreAllMarksEveryMessageAndOpensNone)
{
    AddNews(21, "甲", "http://news.example/21");
    AddNews(22, "乙", "https://news.example/22");
    AddNews(23, "丙", "file:///tmp/x");
    WindowUserNewsBox box(nullptr);
    box.ReloadNews();
    ASSERT_TRUE(ShowsMessages(box, 3));
    box.ignoreAllButton()->emitClicked();
    // Messages 21 and 22 have web addresses that a click would open, so an empty recorder shows
    // that ignoring takes another path.
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(Unread(), 0);
    ASSERT_TRUE(ShowsMessages(box, 0));
    EXPECT_EQ(box.head()->countLabel()->text(), "未读新闻（0）");
}

TEST_F(UserNewsBoxTest, OpenAllOpensTheWebAddressesAndMarksEveryMessage)
{
    AddNews(31, "甲", "http://news.example/31");
    AddNews(32, "乙", "ftp://news.example/32");
    AddNews(33, "丙", "https://news.example/33");
    AddNews(34, "丁", "");
    WindowUserNewsBox box(nullptr);
    box.ReloadNews();
    ASSERT_TRUE(ShowsMessages(box, 4));
    box.openAllButton()->emitClicked();
    // Four messages, two openings, in the order of their ids: the ftp address and the empty one
    // are skipped but still count as read below.
    EXPECT_EQ(opener.opened, QStringList({"http://news.example/31", "https://news.example/33"}));
    EXPECT_EQ(Unread(), 0);
    ASSERT_TRUE(ShowsMessages(box, 0));
}

TEST_F(UserNewsBoxTest, AMessageWithoutPictureTakesTheWholeWidth)
{
    const QString longTitle(40, QChar(0x6807));  // forty wide characters
    // No picture is passed, so the row is laid out with the picture view narrowed to 1 px.
    AddNews(41, longTitle, "http://news.example/41");
    WindowUserNewsBox box(nullptr);
    box.ReloadNews();
    ASSERT_TRUE(ShowsMessages(box, 1));
    WindowUserNewsBox_RowItem *line = Rows(box).at(0);
    EXPECT_EQ(line->height(), 100);
    EXPECT_EQ(line->titleLabel()->width(), 430);
    EXPECT_EQ(line->summaryLabel()->width(), 530);
    EXPECT_EQ(line->pictureView()->width(), 1);
    // The picture's page runs in a profile that keeps nothing on disk.
    EXPECT_TRUE(PageOf(line->pictureView())->profile()->isOffTheRecord());
    // Cut to 31 wide characters and marked as cut.
    EXPECT_LT(line->titleLabel()->text().size(), longTitle.size());
    EXPECT_TRUE(line->titleLabel()->text().startsWith(QString(28, QChar(0x6807))));
}

TEST_F(UserNewsBoxTest, TheHubMakesTheBoxOnceAndTogglesIt)
{
    AddNews(51, "甲", "http://news.example/51");
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiUserNewsBox), nullptr);
    hub->Slot_user_news_box_show();
    // The box has no parent to delete it, so the test takes ownership; `box` below is valid only
    // as long as `made` is.
    std::unique_ptr<QWidget> made(hub->GetUi(UiDriverManager::UiUserNewsBox));
    ASSERT_NE(made, nullptr);
    auto *box = qobject_cast<WindowUserNewsBox *>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->head()->countLabel()->text(), "未读新闻（1）");
    EXPECT_EQ(box->head()->greetingLabel()->text(), "【demo】 - 新闻窗口");
    ASSERT_TRUE(ShowsMessages(*box, 1));
    // The box is visible at this point, so the same slot hides it.
    hub->Slot_user_news_box_show();
    EXPECT_TRUE(box->isHidden());
    // Shown again: the same box, refilled.
    AddNews(52, "乙", "http://news.example/52");
    hub->Slot_user_news_box_show();
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiUserNewsBox), box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->head()->countLabel()->text(), "未读新闻（2）");
    ASSERT_TRUE(ShowsMessages(*box, 2));
    // Minimised counts as hidden.
    box->slot_btn_window_minimize_clicked();
    // A box that was only minimised must come back on this call, not be hidden by it.
    hub->Slot_user_news_box_show();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isMinimized());
    box->head()->closeButton()->emitClicked();
    EXPECT_TRUE(box->isHidden());
    // `made` deletes the box when this body ends, before TearDown does its own waiting, so the
    // loads have to finish here.
    WaitForListLoads();
}

} // namespace

#include "UserNewsBoxTest.moc"
