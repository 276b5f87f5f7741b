// The older mini window against the stand-in, signed in as the demo user:
// which panel of the middle area shows for each page code and menu entry,
// the help entry that only opens the browser, the album panel with its rows
// and the user's tags (and the album tag filter they set), the title area's
// tabs and unread count, the bottom bar's online count and transfer window,
// and what the hub's answers and slots do to the real parts.
#include "app/ServerConfig.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/collections/tags/MyUiMyTagsList.h"
#include "legacy/mini/MiniMain.h"
#include "legacy/mini/MiniMainBottom.h"
#include "legacy/mini/MiniMainMenu.h"
#include "legacy/mini/MiniMainMiddle.h"
#include "legacy/mini/MiniMainMyCollectionsMenu.h"
#include "legacy/mini/MiniMainTasksListView.h"
#include "legacy/mini/MiniMainTop.h"
#include "legacy/windows/TransferHistoryWidget.h"
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// Declared outside the unnamed namespace on purpose: inside it, the line would declare a different
// function local to this file, and the call in SetUp would find no definition.
void VoqInitResources();

namespace {

// Records the addresses the desktop would open.
class MiniOpener : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened; a test that looks at single clicks clears the list
    // between them.
    QList<QUrl> opened;
public slots:
    // SetUp registers this slot by its name, so renaming it means changing the string there as
    // well.
    void open(const QUrl &url) { opened << url; }
};

// Fixture around one real MiniMain. The tag filter and the hub's current page are changed by the
// clicks under test and would reach later tests, so both are saved before the window is built and
// put back after it is gone.
class MiniWindow : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        tagFilter = cache->GetAlbumTagFilter();
        pageBefore = hub->GetCurrentPageId();
        // Both schemes go to the recorder, so the help entry starts no real browser during a test.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &opener, "open");
        mini = std::make_unique<MiniMain>(nullptr);
        // Borrowed from the mini window; not to be used once TearDown has reset mini.
        middle = mini->GetMiddle();
    }
    // The order counts. List loads are waited for before the window goes, since they may still
    // serve its lists, and once more afterwards, so that none is running when the base fixture is
    // torn down. The filter and page are restored only when no part of the window can change them
    // any more.
    void TearDown() override
    {
        WaitForListLoads();
        mini.reset();
        WaitForListLoads();
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        cache->SetAlbumTagFilter(tagFilter);
        hub->SetCurrentPageId(pageBefore);
        SignedInHubTest::TearDown();
    }

    // The panels of the middle area that are not hidden, by letter: main
    // menu M, model-library categories C, task list T, my items I, albums A.
    QString Shown() const
    {
        // Uses isHidden() because most tests never show the window, and isVisible() would then be
        // false for all panels. The letters add up, so a result of "T" also proves that the other
        // four are hidden; two open panels would give something like "MT", and none gives "".
        QString shown;
        const std::pair<char, QWidget *> panels[] = {
            {'M', middle->MainMenu()},  {'C', middle->CategoryPanel()}, {'T', middle->TaskList()},
            {'I', middle->MyItemsPanel()}, {'A', middle->AlbumPanel()},
        };
        for (const auto &panel : panels) {
            if (!panel.second->isHidden())
                shown += panel.first;
        }
        return shown;
    }

    // Requests for the user's tags.
    int TagRequests() const
    {
        // Counts from the last clearRequests() on, so a test clears the server's record first if
        // it wants an exact number.
        int count = 0;
        for (const auto &request : server->sim().requests())
            count += QString::fromStdString(request.path).endsWith("/tag/api/album/mine") ? 1 : 0;
        return count;
    }

    Cache_DataDriver *cache = nullptr;
    int tagFilter = 0;
    int pageBefore = 0;
    MiniOpener opener;
    std::unique_ptr<MiniMain> mini;
    MiniMainMiddle *middle = nullptr;
};

TEST_F(MiniWindow, EachPageCodeShowsItsPanelAlone)
{
    // The state right after construction, before any switch.
    EXPECT_EQ(Shown(), "M");
    const struct {
        int code;
        const char *shown;
    } rows[] = {
        {MiniMainMiddle::PanelMyItems, "I"},
        {MiniMainMiddle::PanelTasks, "T"},
        {MiniMainMiddle::PanelAlbums, "A"},
        {12345, "A"},  // other codes change nothing
        {MiniMainMiddle::PanelNone, ""},
        {MiniMainMiddle::PanelTasks, "T"},
        {1000001, "T"},
    };
    // The rows build on each other: 12345 is expected to leave "A" from the row before, and
    // 1000001 to leave "T". Reordering them changes what the unknown codes prove.
    for (const auto &row : rows) {
        middle->SwitchPage(row.code);
        EXPECT_EQ(Shown().toStdString(), row.shown) << row.code;
    }
    // The main menu and the category panel are two sides of one switch: false brings the
    // categories, true the menu, and either one also hides the task list that was open.
    middle->ShowMainMenu(false);
    EXPECT_EQ(Shown(), "C");
    middle->ShowMainMenu(true);
    EXPECT_EQ(Shown(), "M");
}

TEST_F(MiniWindow, MenuEntriesLeadToTheirPanelAndPage)
{
    const struct {
        int key;
        const char *shown;
        int page;         // the hub's page afterwards; 0: unchanged
        int chosenRow;    // the album row shown chosen; -1: none looked at
    } rows[] = {
        {303, "C", 303, -1},
        {309, "C", 309, -1},
        {316, "A", 316, 0},
        {400, "M", 0, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        // Each row starts from the menu and the original page. Otherwise 303 would still be the
        // hub's page when the next entry is clicked, and an entry that leaves the page alone could
        // not be told from one that sets it.
        middle->ShowMainMenu(true);
        hub->SetCurrentPageId(pageBefore);
        opener.opened.clear();
        My_button *entry = middle->MainMenu()->Button(row.key);
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton);
        EXPECT_EQ(Shown().toStdString(), row.shown);
        // A 0 in the table stands for the page set at the start of the row, as for the help entry
        // 400.
        EXPECT_EQ(hub->GetCurrentPageId(), row.page ? row.page : pageBefore);
        // Only 316 leads to the albums; it has to arrive there with the first row already chosen.
        if (row.chosenRow >= 0) {
            EXPECT_TRUE(middle->CollectionsMenu()->Row(row.chosenRow)->IsChoosed());
            EXPECT_EQ(middle->CollectionsMenu()->Row(row.chosenRow)->NameLabel()->text(),
                      QStringLiteral("我的未分类模型"));
        }
        if (row.key == 400) {
            ASSERT_EQ(opener.opened.size(), 1);
            // The host constant has no trailing slash of its own in this comparison; the opened
            // address does.
            EXPECT_EQ(opener.opened.first(), QUrl(QString::fromStdString(HOST_HELP) + "/"));
        } else {
            EXPECT_TRUE(opener.opened.isEmpty());
        }
    }
}

TEST_F(MiniWindow, TheCategoryBackButtonBringsTheMenuAndAsksForPage300)
{
    QTest::mouseClick(middle->MainMenu()->Button(305), Qt::LeftButton);
    // Makes sure the back button is pressed from the category panel; from the main menu the next
    // check would prove nothing.
    ASSERT_EQ(Shown(), "C");
    QTest::mouseClick(middle->CategoryBackButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(), "M");
    EXPECT_EQ(hub->GetCurrentPageId(), 300);
}

TEST_F(MiniWindow, TheAlbumPanelLoadsTheTagsOnceAndSetsTheTagFilter)
{
    MiniMainMyCollectionsMenu *menu = middle->CollectionsMenu();
    MyUiMyTagsList *tags = middle->TagsList();
    // The tag list sits between the first and the second row.
    EXPECT_EQ(menu->RowBox()->indexOf(menu->Row(0)), 0);
    EXPECT_EQ(menu->RowBox()->indexOf(tags), 1);
    EXPECT_EQ(menu->RowBox()->indexOf(menu->Row(1)), 2);

    // The record is emptied here, so the counts below cover this test's own switches only.
    server->sim().clearRequests();
    // The tags are loaded lazily: building the window asks for nothing, the first showing of the
    // album panel does.
    EXPECT_FALSE(tags->IsLoaded());
    middle->SwitchPage(MiniMainMiddle::PanelAlbums);
    EXPECT_TRUE(tags->IsLoaded());
    EXPECT_EQ(TagRequests(), 1);
    QMap<int, QString> mine;
    // Read after the panel has loaded, and used as the reference for the number of rows and for
    // their ids.
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->GetMyTagList(mine);
    ASSERT_FALSE(mine.isEmpty()) << "the demo user's albums carry tags";
    EXPECT_EQ(tags->RowCount(), mine.size());
    // Leaving and opening the panel again has to reuse the loaded list, so the count stays at 1.
    middle->SwitchPage(MiniMainMiddle::PanelNone);
    middle->SwitchPage(MiniMainMiddle::PanelAlbums);
    EXPECT_EQ(TagRequests(), 1);

    // A tag: its id as the filter, the first row chosen.
    const int lastTag = mine.lastKey();
    // Rows follow the map's ascending ids, so the last row, at size minus one, belongs to
    // lastKey().
    SideBar_ViewTable_RowItem_Son *tagRow = tags->Row(mine.size() - 1);
    ASSERT_NE(tagRow, nullptr);
    // Row 2 is chosen first so that the jump to row 0, caused by the tag click, can be seen.
    menu->SelectRow(2);
    tagRow->slot_this_clicked();
    EXPECT_EQ(cache->GetAlbumTagFilter(), lastTag);
    EXPECT_TRUE(tagRow->IsChoosed());
    EXPECT_TRUE(menu->Row(0)->IsChoosed());
    EXPECT_FALSE(menu->Row(2)->IsChoosed());

    // A collections row: no tag filter and no tag chosen.
    const struct {
        int row;
        const char *name;
    } rows[] = {{1, "我的本地模型"}, {2, "我的相册"}, {0, "我的未分类模型"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        // Sets the filter again before each row, so there is something to clear; the ASSERT
        // confirms it. The tag click also chooses row 0, which makes the last case the special
        // one: clicking the row that is already chosen must still drop the tag.
        tagRow->slot_this_clicked();
        ASSERT_EQ(cache->GetAlbumTagFilter(), lastTag);
        menu->Row(row.row)->slot_this_clicked();
        // 0 is the value for no tag filter.
        EXPECT_EQ(cache->GetAlbumTagFilter(), 0);
        EXPECT_FALSE(tagRow->IsChoosed());
        EXPECT_EQ(menu->Row(row.row)->NameLabel()->text(), QString::fromUtf8(row.name));
        // Goes over all three rows, so exactly one may be chosen.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(menu->Row(other)->IsChoosed(), other == row.row) << other;
    }
}

TEST_F(MiniWindow, ARowSendsItsCollectionsPageCode)
{
    QList<std::pair<int, int>> sent;
    // Records type and code of each signal in order, which checks the number of signals along with
    // their content.
    QObject::connect(middle->CollectionsMenu(), &MiniMainMyCollectionsMenu::signal_btn_Iclicked,
                     [&](int type, int code) { sent << std::make_pair(type, code); });
    for (int row = 0; row < 3; ++row)
        middle->CollectionsMenu()->Row(row)->slot_this_clicked();
    // Has the same effect as a click on row 2: it sends 31603 once more, the fourth entry of the
    // expected list, and the album panel is showing afterwards.
    middle->slot_show_to_no_album();
    EXPECT_EQ(Shown(), "A");
    // The codes do not rise with the rows: row 1 sends 31604 and row 2 sends 31603.
    const QList<std::pair<int, int>> expected{{0, 31601}, {0, 31604}, {0, 31603}, {0, 31603}};
    EXPECT_EQ(sent, expected);
    // The collections menu's back button returns to the main menu.
    QTest::mouseClick(middle->CollectionsMenu()->BackButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(), "M");
}

TEST_F(MiniWindow, AChosenTabIsNotClickableAndLeadsToItsPanel)
{
    MiniMainTop *top = mini->Top();
    // State 3 goes with the chosen tab and state 1 with the others. The library tab is chosen from
    // the start, which is why the table below begins with another tab and returns to the library
    // last.
    EXPECT_FALSE(top->LiveTab(MiniMainTop::TabModelLibrary)->isClickable());
    EXPECT_EQ(top->LiveTab(MiniMainTop::TabModelLibrary)->state(), 3);
    // These columns and buttons take no clicks at all, chosen or not.
    for (int column : {3, 4, 6})
        EXPECT_FALSE(top->TabButton(column)->isClickable()) << column;
    for (int index : {1, 2, 3})
        EXPECT_FALSE(top->AppButton(index)->isClickable()) << index;

    const struct {
        int code;
        const char *shown;
        int page;
    } rows[] = {
        {MiniMainTop::TabMyModels, "I", 314},
        {MiniMainTop::TabTasks, "T", 315},
        {MiniMainTop::TabModelLibrary, "M", 301},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        My_button *tab = top->LiveTab(row.code);
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_EQ(Shown().toStdString(), row.shown);
        EXPECT_EQ(hub->GetCurrentPageId(), row.page);
        EXPECT_FALSE(tab->isClickable());
        EXPECT_EQ(tab->state(), 3);
        // The tabs exclude each other: choosing one has to make the one chosen before clickable
        // again.
        for (int other : {MiniMainTop::TabModelLibrary, MiniMainTop::TabMyModels, MiniMainTop::TabTasks}) {
            if (other == row.code)
                continue;
            EXPECT_TRUE(top->LiveTab(other)->isClickable()) << other;
            EXPECT_EQ(top->LiveTab(other)->state(), 1) << other;
        }
        // A second click on the chosen tab does nothing.
        hub->SetCurrentPageId(pageBefore);
        // The page was set back just before, so a click that got through would show as a change to
        // the row's page.
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_EQ(hub->GetCurrentPageId(), pageBefore);
    }
}

TEST_F(MiniWindow, TheUnreadCountShowsOnlyAboveZero)
{
    QLabel *label = mini->Top()->NewsCountLabel();
    const struct {
        int count;
        const char *text;
    } rows[] = {{5, "5"}, {0, ""}, {120, "120"}, {-3, ""}, {1, "1"}};
    // One label goes through all rows, so 0 after 5 and -3 after 120 also prove that an old number
    // is wiped and not just left standing.
    for (const auto &row : rows) {
        mini->Top()->SetUnreadNewsCount(row.count);
        EXPECT_EQ(label->text().toStdString(), row.text) << row.count;
    }
}

TEST_F(MiniWindow, TheTitleAreaShowsTheUserAndTheLogoutButtonOnHover)
{
    MiniMainTop *top = mini->Top();
    // The avatar's default picture and its round mask are drawn for its size.
    EXPECT_EQ(top->Avatar()->pictureLabel()->size(), QSize(67, 67));
    EXPECT_EQ(top->Avatar()->maskButton()->size(), QSize(67, 67));
    // Goes in through the hub, so this covers the way from the hub's slot to the title area and
    // not only the label.
    hub->slot_relogin_set(QStringLiteral("设计师小王"));
    EXPECT_EQ(top->Nick()->plainText(), QStringLiteral("设计师小王"));
    top->ClearUserInfo();
    // Clearing puts the placeholder name back instead of leaving the label empty.
    EXPECT_EQ(top->Nick()->plainText(), QStringLiteral("用户名"));

    EXPECT_TRUE(top->LogoutButton()->isHidden());
    // Hover is simulated with plain enter and leave events, so the result does not depend on where
    // the real cursor is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(top, &enter);
    EXPECT_FALSE(top->LogoutButton()->isHidden());
    EXPECT_EQ(top->LogoutButton()->pos(), QPoint(243, 35));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(top, &leave);
    EXPECT_TRUE(top->LogoutButton()->isHidden());
}

TEST_F(MiniWindow, TheFirstOnlineCountShowsTheCounter)
{
    MiniMainBottom *bottom = mini->Bottom();
    EXPECT_TRUE(bottom->OnlineCount()->isHidden());
    EXPECT_TRUE(bottom->OnlineIcon()->isHidden());
    // Tells the hub that the online count has new data; the bar then takes the number from
    // Login_DataDriver, which is why the expected text is read from there and not fixed.
    hub->slot_ui_need_refresh_from_data_driver(AllDataDriverManager::TaskOnlineCount);
    EXPECT_FALSE(bottom->OnlineCount()->isHidden());
    EXPECT_FALSE(bottom->OnlineLabel()->isHidden());
    EXPECT_FALSE(bottom->OnlineIcon()->isHidden());
    EXPECT_EQ(bottom->OnlineCount()->plainText(),
              QString::number(MMSCMibSingleton<Login_DataDriver>::instance()->GetOnlineUserCount()));
    bottom->ShowCount(42);
    EXPECT_EQ(bottom->OnlineCount()->plainText(), "42");
    // The member figures stay hidden even when the online count appears.
    EXPECT_TRUE(bottom->MemberLabel()->isHidden());
    EXPECT_TRUE(bottom->MemberCount()->isHidden());
}

TEST_F(MiniWindow, AnOpenTransferWindowStaysWhereItIs)
{
    // The transfer window is placed by the button's position on the screen, so the mini window is
    // shown first.
    mini->show();
    MiniMainBottom *bottom = mini->Bottom();
    TransferHistoryWidget *window = bottom->TransferWindow();
    EXPECT_TRUE(window->isHidden());
    QTest::mouseClick(bottom->TransferButton(), Qt::LeftButton);
    ASSERT_FALSE(window->isHidden());
    const QPoint origin = bottom->TransferButton()->mapToGlobal(QPoint(0, 0));
    // The window is 680 wide and 500 high. Shifted by 680 and 505, it ends exactly at the button's
    // left edge and 5 pixels above its top.
    EXPECT_EQ(window->pos(), origin - QPoint(680, 505));
    EXPECT_EQ(window->size(), QSize(680, 500));

    // Stands for a user who dragged the window away; the second click must neither close it nor
    // put it back at the button.
    window->move(window->pos() + QPoint(30, 40));
    const QPoint moved = window->pos();
    QTest::mouseClick(bottom->TransferButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->pos(), moved);

    // The hub's page switch picks a tab without popping the window up.
    window->hide();
    // The tab changes although the window is hidden, and it has to stay hidden.
    hub->Slot_transfer_history_page_switch(3);
    EXPECT_EQ(window->CurrentTab(), 3);
    EXPECT_TRUE(window->isHidden());
    // The flag switches the animation on the button: true shows its label, false hides it.
    hub->Slot_transfer_history_btn_status_switch(true);
    EXPECT_FALSE(bottom->TransferButton()->AnimationLabel()->isHidden());
    hub->Slot_transfer_history_btn_status_switch(false);
    EXPECT_TRUE(bottom->TransferButton()->AnimationLabel()->isHidden());
}

TEST_F(MiniWindow, TheHubReachesTheRealParts)
{
    // The tag list reload comes back through the hub; the first asks the server.
    server->sim().clearRequests();
    // Reaches the tag list without the album panel ever being opened, so this reload is also the
    // first load and costs one request.
    hub->Slot_refresh_my_tags_list_on_mini_main();
    EXPECT_TRUE(middle->TagsList()->IsLoaded());
    EXPECT_EQ(TagRequests(), 1);

    // The unread news count goes to the title area.
    hub->Slot_reload_unread_user_new_count();
    int unread = 0;
    // Asks the server for the count itself, so the check holds for whatever number of unread news
    // it has; for zero the label has to be empty.
    ASSERT_TRUE(MMSCMibSingleton<PushMessage_DataDriver>::instance()->CountUnreadNews(&unread));
    EXPECT_EQ(mini->Top()->NewsCountLabel()->text(), unread > 0 ? QString::number(unread) : QString());

    // Page switches of the middle area.
    hub->Slot_mini_middle_page_switch(314, false);
    EXPECT_EQ(Shown(), "I");
    hub->Slot_mini_middle_page_switch(316, false);
    EXPECT_EQ(Shown(), "A");
    // With true as the second argument the code no longer picks the panel: 315 would be the task
    // list, but the main menu comes up.
    hub->Slot_mini_middle_page_switch(315, true);
    EXPECT_EQ(Shown(), "M");
    hub->Slot_return_album_toplist();
    EXPECT_EQ(Shown(), "M");
    EXPECT_EQ(hub->GetCurrentPageId(), 300);
    // Chooses the tasks tab first, so that the switch to 300 has to bring the library tab back as
    // the chosen one.
    QTest::mouseClick(mini->Top()->LiveTab(MiniMainTop::TabTasks), Qt::LeftButton);
    hub->Slot_mini_middle_page_switch(300, false);
    EXPECT_FALSE(mini->Top()->LiveTab(MiniMainTop::TabModelLibrary)->isClickable());

    // The mini mode shows the frame's side panel.
    EXPECT_TRUE(mini->SidePanel()->isHidden());
    // Switches the side panel of the frame in both directions, starting from hidden.
    mini->SetPanelVisible(true);
    EXPECT_FALSE(mini->SidePanel()->isHidden());
    mini->SetPanelVisible(false);
    EXPECT_TRUE(mini->SidePanel()->isHidden());

}

TEST_F(MiniWindow, TheSizeIsThatOfTheFrame)
{
    // The fixed layout in pixels: the title area, the bottom bar, the middle and the album menu
    // all share the width of 280, so changing one of them means changing the others too.
    EXPECT_EQ(mini->width(), 280);
    EXPECT_EQ(mini->Top()->size(), QSize(280, 168));
    EXPECT_EQ(mini->Bottom()->size(), QSize(280, 33));
    EXPECT_EQ(middle->width(), 280);
    EXPECT_EQ(middle->CollectionsMenu()->size(), QSize(280, 499));
    // Positions are relative to the parent widget, so these checks do not depend on where the
    // window stands on the screen.
    EXPECT_EQ(mini->Bottom()->TransferButton()->pos(), QPoint(37, 4));
    EXPECT_EQ(mini->Bottom()->SettingsButton()->geometry(), QRect(8, 4, 22, 22));
    EXPECT_EQ(middle->RefreshButton()->geometry(), QRect(248, 5, 22, 22));
}

} // namespace

#include "MiniWindowTest.moc"
