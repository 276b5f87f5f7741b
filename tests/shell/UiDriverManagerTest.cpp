/*
 * Drives the one UiDriverManager of the process: widgets are registered under integer ids, the
 * hub's slots are called directly, and visibility, recorded calls and emitted signals are checked
 * afterwards. RecordingPage keeps its calls as text, so a single list comparison checks which
 * calls came, their arguments and their order. The hub outlives the tests, and so do its current
 * page id and version counters; a test therefore sets the state it depends on. Registered widgets
 * are mostly locals, and their destruction frees the ids for the next test. Delayed page switches
 * need the event loop to run, which is what WaitUntil is for.
 */
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/RecordingPage.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "app/helpers/ThisStringCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "support/WaitUntil.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function local to this file, and the calls below would not link.
void VoqInitResources();

namespace {

// Registers one recording page under each id; all are destroyed (and so
// forgotten by the hub) with the object.
struct Pages
{
    // Ordered by id, so Visible() lists ids in ascending order whatever order the constructor got.
    // The hub is given raw pointers; the unique_ptr keeps ownership here.
    std::map<int, std::unique_ptr<RecordingPage>> byId;
    explicit Pages(std::initializer_list<int> ids)
    {
        for (int id : ids) {
            byId[id] = std::make_unique<RecordingPage>();
            // Pages start out visible, so a test notices when the hub fails to hide one, not only
            // when it fails to show one.
            byId[id]->show();
            UiDriverManager::instance()->RegisterUi(byId[id].get(), id);
        }
    }
    // at() throws for an id that was not given to the constructor; the map's own operator[] would
    // insert a null page and return it.
    RecordingPage *operator[](int id) { return byId.at(id).get(); }
    QList<int> Visible() const
    {
        QList<int> out;
        for (const auto &p : byId) {
            if (p.second->isVisible())
                out << p.first;
        }
        return out;
    }
};

TEST(UiDriverManager, KnownIdsAreKeptAndOthersIgnored)
{
    // Two groups of ids: these are answered by GetUi alone, while the page ids built below are
    // answered by GetRegisteredUi as well.
    const QList<int> fields = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 398, 601, 602, 603,
                               90001, 90002, 90003, 90004, 99999, 100000};
    QList<int> pages;
    for (int id = 300; id <= 321; ++id) {
        // 300 to 321 is 22 numbers; without the gaps 311 and 318, 20 page ids remain.
        if (id != 311 && id != 318)
            pages << id;
    }
    for (int id : fields + pages) {
        // A new widget for each id, destroyed at the end of the pass, so no id stays occupied for
        // later tests.
        QWidget part;
        UiDriverManager::instance()->RegisterUi(&part, id);
        EXPECT_EQ(UiDriverManager::instance()->GetUi(id), &part) << id;
        EXPECT_EQ(UiDriverManager::instance()->GetRegisteredUi(id), pages.contains(id) ? &part : nullptr) << id;
    }
    // Picked at the edges of the known ids: 8 lies between 7 and 9, 299 and 322 enclose the page
    // range, 311 and 318 are its gaps.
    for (int id : {0, -1, 8, 14, 299, 311, 318, 322, 397, 600, 90005, 100001}) {
        QWidget part;
        UiDriverManager::instance()->RegisterUi(&part, id);
        EXPECT_EQ(UiDriverManager::instance()->GetUi(id), nullptr) << id;
        EXPECT_EQ(UiDriverManager::instance()->GetRegisteredUi(id), nullptr) << id;
    }
    // A destroyed part is forgotten.
    auto *gone = new QLabel;
    UiDriverManager::instance()->RegisterUi(gone, 90003);
    delete gone;
    EXPECT_EQ(UiDriverManager::instance()->GetUi(90003), nullptr);
}

TEST(UiDriverManager, SecondRegistrationReplacesTheFirst)
{
    QWidget first;
    QWidget second;
    UiDriverManager::instance()->RegisterUi(&first, 320);
    UiDriverManager::instance()->RegisterUi(&second, 320);
    EXPECT_EQ(UiDriverManager::instance()->GetUi(320), &second);
    EXPECT_EQ(UiDriverManager::instance()->GetRegisteredUi(320), &second);
    UiDriverManager::instance()->UnregisterPage(320);
    // Null rather than &first: the replaced widget is still alive, but removing its successor does
    // not bring it back.
    EXPECT_EQ(UiDriverManager::instance()->GetRegisteredUi(320), nullptr);
}

TEST(UiDriverManager, SwitchPageShowsOnlyTheRegisteredPage)
{
    Pages pages({319, 320, 321});
    QWidget overlay;  // not a page: never touched
    overlay.show();
    UiDriverManager::instance()->RegisterUi(&overlay, 90004);
    UiDriverManager::instance()->SwitchPage(321);
    EXPECT_EQ(pages.Visible(), QList<int>({321}));
    UiDriverManager::instance()->SwitchPage(319);
    EXPECT_EQ(pages.Visible(), QList<int>({319}));
    for (int unknown : {311, 318, 400}) {
        // The step before may have left all pages hidden; without one shown again, the empty list
        // below would prove nothing.
        pages[320]->show();
        UiDriverManager::instance()->SwitchPage(unknown);
        EXPECT_TRUE(pages.Visible().isEmpty()) << unknown;
    }
    EXPECT_TRUE(overlay.isVisible());
}

TEST(UiDriverManager, TabNavigationRefreshesThenShowsThePage)
{
    UiDriverManager *hub = UiDriverManager::instance();
    Pages pages({319, 321});
    hub->Slot_TopBar_TabNavigation_Switch(319);
    EXPECT_EQ(pages[319]->calls, QStringList({"Refresh(1,0)"}));
    EXPECT_EQ(pages.Visible(), QList<int>({319}));
    // The user centre refreshes at once and is shown in a later turn of the
    // event loop: the two never hold the window together.
    hub->Slot_TopBar_TabNavigation_Switch(321);
    EXPECT_EQ(pages[321]->calls, QStringList({"ReloadCurrentPage(1)"}));
    // Checked before the event loop runs again, so the reload is already recorded while the old
    // page is still the visible one.
    EXPECT_EQ(pages.Visible(), QList<int>({319}));
    ASSERT_TRUE(WaitUntil([&] { return pages.Visible() == QList<int>({321}); }));
    // Another tab chosen before that turn came: the user centre stays hidden.
    hub->Slot_TopBar_TabNavigation_Switch(319);
    hub->Slot_TopBar_TabNavigation_Switch(321);
    hub->Slot_TopBar_TabNavigation_Switch(319);
    bool turnPassed = false;
    // A page that stays hidden gives nothing to wait for. This timer starts after the last switch
    // and lets the pause go by before the visibility is checked.
    QTimer::singleShot(UiDriverManager::kPageSwitchPauseMs, [&turnPassed] { turnPassed = true; });
    ASSERT_TRUE(WaitUntil([&] { return turnPassed; }));
    EXPECT_EQ(pages.Visible(), QList<int>({319}));
    EXPECT_EQ(hub->GetCurrentPageId(), 319);
    // No material centre page yet: the tab is remembered and every page hidden.
    UiDriverManager::instance()->Slot_TopBar_TabNavigation_Switch(320);
    EXPECT_EQ(UiDriverManager::instance()->GetCurrentPageId(), 320);
    EXPECT_TRUE(pages.Visible().isEmpty());
}

TEST(UiDriverManager, CityFilterStoresTheCityAndRefreshesOnlyALibraryPage)
{
    Pages pages({319, 320, 321});
    Voq_VR_DataDriver *scenes = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    // Sets the current id without a tab switch, which would add a refresh to the recorded calls.
    UiDriverManager::instance()->SetCurrentPageId(321);
    UiDriverManager::instance()->Slot_CityFilterChanged(12);
    // The city is stored as text even though page 321 is current and no page is refreshed.
    EXPECT_EQ(scenes->GetText("ApiGetSceneQueryParams", "CurrentCityId"), "12");
    for (int id : {319, 320, 321})
        EXPECT_TRUE(pages[id]->calls.isEmpty()) << id;
    UiDriverManager::instance()->SetCurrentPageId(320);
    UiDriverManager::instance()->Slot_CityFilterChanged(-1);
    EXPECT_EQ(scenes->GetText("ApiGetSceneQueryParams", "CurrentCityId"), "-1");
    EXPECT_EQ(pages[320]->calls, QStringList({"Refresh(0,0)"}));
    EXPECT_TRUE(pages[319]->calls.isEmpty());
}

TEST(UiDriverManager, AvatarAndDownloadingBadgeLeadToTheUserCentre)
{
    VoqInitResources();
    // Receiver of the connection below. Its destruction disconnects the lambda, which refers to a
    // local list, from a hub that lives on.
    QObject context;
    Pages pages({319, 321});
    UiDriverManager::instance()->Slot_AvatarClickedToUserAccount();
    EXPECT_EQ(pages[321]->calls, QStringList({"SwitchPage(4)", "ReloadCurrentPage(0)"}));

    QWidget window;
    TopBar bar(&window);
    QList<int> notices;
    QObject::connect(UiDriverManager::instance(), &UiDriverManager::Signal_NewDownloadingSceneNotice, &context,
                     [&notices](int id) { notices << id; });
    // Drops the calls of the avatar click, so the next comparison sees the badge click alone.
    pages[321]->calls.clear();
    UiDriverManager::instance()->Slot_DownloadingItemClickedToTransferHistory();
    EXPECT_EQ(notices, QList<int>({-1}));
    EXPECT_EQ(pages[321]->calls, QStringList({"ReloadCurrentPage(1)"}));
    EXPECT_TRUE(WaitUntil([&] { return pages.Visible() == QList<int>({321}); }));
    EXPECT_EQ(bar.tab(321)->state(), 2);
    EXPECT_FALSE(bar.tab(321)->isClickable());
    EXPECT_TRUE(bar.tab(319)->isClickable());
}

TEST(UiDriverManager, ReloadReachesEveryPartAndOnlyTheNamedOneActs)
{
    VoqInitResources();
    QObject context;
    QWidget window;
    TopBar bar(&window);
    QStringList heard;
    QObject::connect(UiDriverManager::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                     [&heard](QString key, QString) { heard << key; });
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("UserCenterPageAccount/Nick", QString::fromUtf8("新昵称"));
    EXPECT_EQ(bar.nickLabel()->text(), QString::fromUtf8("请登录"));
    // The nick from the reload is shown whole; at login it is shortened.
    const QString longNick = QString::fromUtf8("十二个汉字的很长很长的昵称");
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("TopBar/Nick", longNick);
    EXPECT_EQ(bar.nickLabel()->text(), longNick);
    // The nick goes in as GBK bytes, hence the conversion from QString.
    bar.SetLoggedInUser(QStringToGbk(longNick), std::string());
    // The nick has 13 characters; the first 10 stay and three dots follow.
    EXPECT_EQ(bar.nickLabel()->text(), QString::fromUtf8("十二个汉字的很长很长..."));
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("TopBar/Avatar", QString());
    EXPECT_TRUE(bar.avatar()->shownFile().isEmpty());
    // The signal also goes out for a key that is not the bar's, and the login above adds no entry.
    EXPECT_EQ(heard, QStringList({"UserCenterPageAccount/Nick", "TopBar/Nick", "TopBar/Avatar"}));
}

TEST(UiDriverManager, UiVersionCountersStartAtZero)
{
    // Counters stay in the hub, so the key must be one that nothing else bumps, or the first read
    // would not be 0.
    const QString key = "UiDriverManagerTest/Counter";
    EXPECT_EQ(UiDriverManager::instance()->GetUiVersion(key), 0);
    UiDriverManager::instance()->BumpUiVersion(key);
    UiDriverManager::instance()->BumpUiVersion(key);
    EXPECT_EQ(UiDriverManager::instance()->GetUiVersion(key), 2);
}

TEST(UiDriverManager, TheOlderMiniWindowAndTheTaskBubble)
{
    QObject context;
    QStringList bubbles;
    QObject::connect(UiDriverManager::instance(), &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                     [&](int type, QString title, QString message, QString other) {
                         // The three texts are filled in together, so a percent sign with a digit
                         // inside a title or message is not taken for a placeholder. An empty last
                         // text leaves a trailing bar.
                         bubbles << QString("%1|%2|%3|%4").arg(type).arg(title, message, other);
                     });
    UiDriverManager::instance()->ShowTaskTrayMessage("上传完成");
    EXPECT_EQ(bubbles, QStringList{"1|Quorvan云设计_我的任务:|上传完成|"});

    // Without a mini window only the album page switches.
    Pages pages({316, 319});
    UiDriverManager::instance()->Slot_show_album_page(0);
    UiDriverManager::instance()->Slot_transfer_history_page_switch(1);
    EXPECT_EQ(pages.Visible(), QList<int>({316}));

    RecordingPage middle;
    RecordingPage bottom;
    UiDriverManager::instance()->RegisterUi(&middle, 602);
    UiDriverManager::instance()->RegisterUi(&bottom, 603);
    UiDriverManager::instance()->Slot_show_album_page(1);
    // With 1 the middle part gets no call; only the 0 below makes it switch.
    EXPECT_TRUE(middle.calls.isEmpty());
    UiDriverManager::instance()->Slot_show_album_page(0);
    EXPECT_EQ(middle.calls, QStringList{"SwitchPage(1000006)"});
    UiDriverManager::instance()->Slot_transfer_history_page_switch(3);
    // The 3 is passed on as the first argument, and the single entry shows that the album calls
    // did not reach this part.
    EXPECT_EQ(bottom.calls, QStringList{"ShowTransferHistory(3,0)"});
}

} // namespace
