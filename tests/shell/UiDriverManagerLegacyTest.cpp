// The hub's members for the thumbnail helper, the SketchUp plug-in folders and
// the older pages: what each forwards to the older pages' parts (and that a
// missing part is only logged), the model download paths with hostile names,
// and the download permission against the stand-in.
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisZipCommon.h"
#include "data/records/ShowItemDataModel.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "platform-sim/CollectionState.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "support/DataDirTest.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "store/LocalStoreDataDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A part of the older pages: records every call the hub makes on it.
class LegacyPartRecorder : public QWidget
{
    Q_OBJECT
public:
    // Holds one text per call, oldest first, with the slot's name and its arguments in brackets.
    // The tests compare the whole list, so an extra, lost or reordered call fails them, and a
    // change to a slot's text format must be made in their expected strings too.
    QStringList calls;
public slots:
    // The hub cannot name this type, which lives in an unnamed namespace, and knows it just as a
    // registered widget. It therefore has to find these slots by name through Qt's meta-object, so
    // a slot's name and parameter types are part of what is tested.
    void SetPanelVisible(bool on) { calls << QString("SetPanelVisible(%1)").arg(on ? "true" : "false"); }
    void Reload() { calls << "Reload()"; }
    void ShowTool() { calls << "ShowTool()"; }
    void ReloadThisUI(QString text) { calls << "ReloadThisUI(" + text + ")"; }
    void Slot_LoadDetailImage(QString path, QString name) { calls << "Slot_LoadDetailImage(" + path + "," + name + ")"; }
    void ShowMainMenu(bool show) { calls << QString("ShowMainMenu(%1)").arg(show ? "true" : "false"); }
    void SwitchPage(int page) { calls << QString("SwitchPage(%1)").arg(page); }
    void SelectTabButton(int tab) { calls << QString("SelectTabButton(%1)").arg(tab); }
    void Slot_switch_status_btn_open_transfer_history(bool on)
    {
        calls << QString("Slot_switch_status_btn_open_transfer_history(%1)").arg(on ? "true" : "false");
    }
    void ShowTransferHistory(int page, bool flag) { calls << QString("ShowTransferHistory(%1,%2)").arg(page).arg(flag ? "true" : "false"); }
    void ShowProjectIndex(int id) { calls << QString("ShowProjectIndex(%1)").arg(id); }
    void ShowComponents(int a, int b) { calls << QString("ShowComponents(%1,%2)").arg(a).arg(b); }
    void RefreshTaskList(bool reload) { calls << QString("RefreshTaskList(%1)").arg(reload ? "true" : "false"); }
    void ReloadTagsList() { calls << "ReloadTagsList()"; }
    void slot_btn_back_to_main_menu_clicked() { calls << "slot_btn_back_to_main_menu_clicked()"; }
    void ReloadSideBarMenu() { calls << "ReloadSideBarMenu()"; }
    void ShowCount(int count) { calls << QString("ShowCount(%1)").arg(count); }
    void SetUnreadNewsCount(int count) { calls << QString("SetUnreadNewsCount(%1)").arg(count); }
    void SetUnreadCount(int count) { calls << QString("SetUnreadCount(%1)").arg(count); }
    // Takes a number and not a bool: going to the maximised size is recorded as SetNormalRect(1),
    // coming back as SetNormalRect(0).
    void SetNormalRect(int maximised) { calls << QString("SetNormalRect(%1)").arg(maximised); }
    void ShowAlbums(QString words, int tag) { calls << QString("ShowAlbums(%1,%2)").arg(words).arg(tag); }
    void SetShown(bool on) { calls << QString("SetShown(%1)").arg(on ? "true" : "false"); }
    void StartRolling() { calls << "StartRolling()"; }
    void StartDownloadSkpFile(int id) { calls << QString("StartDownloadSkpFile(%1)").arg(id); }
    void SetUserName(QString name) { calls << "SetUserName(" + name + ")"; }
    // An empty avatar leaves nothing after the comma, which is why a relogin with the name "demo"
    // is expected as "SetUserInfo(demo,)".
    void SetUserInfo(QString name, QString avatar) { calls << "SetUserInfo(" + name + "," + avatar + ")"; }
    void ReloadPage() { calls << "ReloadPage()"; }
    void ReloadSettings() { calls << "ReloadSettings()"; }
    void ReloadNews() { calls << "ReloadNews()"; }
    void ClearSearch() { calls << "ClearSearch()"; }
};

// Runs the hub against recorders in place of real windows. The hub, the cache and AppDir outlive a
// single test, so SetUp remembers or redirects what the tests change and TearDown puts it back; a
// test that alters further process-wide state has to restore that itself.
class UiDriverManagerLegacyTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base class ends just its own function. The macro makes this SetUp
        // stop as well, before it builds paths on a home folder that may not exist.
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        // The model type and the item to collect are kept by the process-wide
        // cache (the type also in the store, which follows this test's folder).
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        // Read before a test body can change them: the tests here set the model type to 2 or 3 and
        // the item to 77, and TearDown writes the remembered values back.
        modelType = cache->GetModelType();
        gatherItem = cache->GetGatherItemId();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        // The closing slash belongs to the value: the helper test expects the program's path to
        // start with exactly this text.
        AppDir = home.path() + "/program/";
        ASSERT_TRUE(QDir().mkpath(AppDir));
        hub->SetRoamingDataDir(home.path() + "/roaming");
    }
    void TearDown() override
    {
        // Deletes the recorders while the hub and the cache are still in their test state. The hub
        // then answers null for their ids, which the window tests assert after the same call.
        parts.clear();
        cache->SetModelType(modelType);
        cache->SetGatherItemId(gatherItem);
        hub->SetRoamingDataDir(QString());
        AppDir.clear();
        PrivateDataDirTest::TearDown();
    }

    // Makes a recorder, registers it with the hub under the id and returns it. The fixture owns
    // it, so the pointer is good until parts is cleared, in the test or in TearDown.
    LegacyPartRecorder *Part(int uiId)
    {
        parts.push_back(std::make_unique<LegacyPartRecorder>());
        hub->RegisterUi(parts.back().get(), uiId);
        return parts.back().get();
    }

    UiDriverManager *hub = nullptr;
    Cache_DataDriver *cache = nullptr;
    int modelType = -1;
    int gatherItem = 0;
    // Holds pointers and not the widgets themselves, so a recorder keeps its address when the
    // vector grows and both the hub's and the test's pointers stay valid.
    std::vector<std::unique_ptr<LegacyPartRecorder>> parts;
};

// Runs every row twice, first with no part under the row's id and then with one. The second run
// must leave exactly the expected calls, so nothing from the first may have been kept back and
// delivered late.
TEST_F(UiDriverManagerLegacyTest, SlotsForwardToTheRegisteredPartAndSkipAMissingOne)
{
    const struct
    {
        const char *name;
        std::function<void(UiDriverManager *)> call;
        int uiId;
        // The recorder's texts in call order. Both sides are joined with ";" for the comparison,
        // so a failure prints the full lists.
        QStringList expected;
    } rows[] = {
                {"detail picture", [](UiDriverManager *h) { h->Slot_ShowDetailImage("p.jpg", "椅子"); }, 90002,
         {"Slot_LoadDetailImage(p.jpg,椅子)"}},
        {"mini index", [](UiDriverManager *h) { h->Slot_mini_middle_page_switch(314, true); }, 602, {"ShowMainMenu(true)"}},
        {"mini tasks", [](UiDriverManager *h) { h->Slot_mini_middle_page_switch(315); }, 602, {"SwitchPage(1000005)"}},
        {"mini albums", [](UiDriverManager *h) { h->Slot_mini_middle_page_switch(316); }, 602, {"SwitchPage(1000006)"}},
        {"mini other", [](UiDriverManager *h) { h->Slot_mini_middle_page_switch(300); }, 601, {"SelectTabButton(1000000)"}},
        {"transfer page", [](UiDriverManager *h) { h->Slot_transfer_history_page_switch(3); }, 603,
         {"ShowTransferHistory(3,false)"}},
        {"transfer button", [](UiDriverManager *h) { h->Slot_transfer_history_btn_status_switch(true); }, 603,
         {"Slot_switch_status_btn_open_transfer_history(true)"}},
        {"task page", [](UiDriverManager *h) { h->Slot_main_tmp_page_switch(2); }, 315, {"SwitchPage(2)"}},
        {"task project", [](UiDriverManager *h) { h->Slot_load_my_task_project(7); }, 315, {"ShowProjectIndex(7)"}},
        {"task component", [](UiDriverManager *h) { h->Slot_load_my_task_component(7, 8); }, 315,
         {"ShowComponents(7,8)"}},
        {"task list", [](UiDriverManager *h) { h->Slot_refresh_my_task_list_on_mini_main(); }, 602,
         {"RefreshTaskList(false)"}},
        {"tag list", [](UiDriverManager *h) { h->Slot_refresh_my_tags_list_on_mini_main(); }, 602, {"ReloadTagsList()"}},
        {"collections page", [](UiDriverManager *h) { h->Slot_CollectionPage_Switch(4); }, 316, {"SwitchPage(4)"}},
        {"my collections", [](UiDriverManager *h) { h->Slot_my_collections_page_switch(5); }, 316, {"SwitchPage(5)"}},
        {"album top list", [](UiDriverManager *h) { h->Slot_return_album_toplist(); }, 602,
         {"slot_btn_back_to_main_menu_clicked()"}},
        {"album search", [](UiDriverManager *h) { h->Slot_ShowTopAlbumToSearch("沙发", 3); }, 90001,
         {"ShowAlbums(沙发,3)"}},
        {"album top page shown", [](UiDriverManager *h) { h->Slot_ShowTopAlbum(true); }, 90001, {"SetShown(true)"}},
        {"album top page hidden", [](UiDriverManager *h) { h->Slot_ShowTopAlbum(false); }, 90001, {"SetShown(false)"}},
        {"rolling messages", [](UiDriverManager *h) { h->Slot_roll_msgs_box_show(); }, 2, {"StartRolling()"}},
        {"relogin name", [](UiDriverManager *h) { h->slot_relogin_set("demo"); }, 601, {"SetUserInfo(demo,)"}},
        {"model type", [](UiDriverManager *h) { h->Slot_ModelTypeChooserButtonClick(301, 2); }, 301, {"ReloadPage()"}},
    };
    // The bystander takes id 9, or 10 should a row ever test 9 itself, because it must not sit
    // under the id that is meant to be empty.
    for (const auto &row : rows) {
        // Missing: logged, nothing happens, and a part under another id hears nothing.
        LegacyPartRecorder *bystander = Part(row.uiId == 9 ? 10 : 9);
        row.call(hub);
        EXPECT_TRUE(bystander->calls.isEmpty()) << row.name;
        LegacyPartRecorder *part = Part(row.uiId);
        row.call(hub);
        // Read straight after the call, with no event processing in between: the hub has to reach
        // the part directly, and a queued call would be absent here.
        EXPECT_EQ(part->calls.join(";").toStdString(), row.expected.join(";").toStdString()) << row.name;
        // Several rows share an id, for instance 602 for "mini index" and "mini tasks". Without
        // this the next row's first call would find the old recorder instead of no part.
        parts.clear();
    }
}

// The mini window's parts hear the unread news count (the title area, not
// the frame), the online count answer and the main window's size switch.
TEST_F(UiDriverManagerLegacyTest, CountsAndTheSizeSwitchReachTheMiniWindowParts)
{
    LegacyPartRecorder *frame = Part(UiDriverManager::UiMiniMain);
    LegacyPartRecorder *top = Part(UiDriverManager::UiMiniMainTop);
    LegacyPartRecorder *bottom = Part(UiDriverManager::UiMiniMainBottom);
    LegacyPartRecorder *box = Part(UiDriverManager::UiUserNewsBox);

    // The driver is asked for the count first and its answer is what both parts must hear, so the
    // test holds for any number of unread news, zero included.
    int unread = -1;
    ASSERT_TRUE(MMSCMibSingleton<PushMessage_DataDriver>::instance()->CountUnreadNews(&unread));
    hub->Slot_reload_unread_user_new_count();
    EXPECT_EQ(top->calls, QStringList({QString("SetUnreadNewsCount(%1)").arg(unread)}));
    EXPECT_EQ(box->calls, QStringList({QString("SetUnreadCount(%1)").arg(unread)}));

    // The slot is called directly with the task's code, so the test does not have to queue that
    // task. The expected figure comes from the login driver, as with the news count.
    hub->slot_ui_need_refresh_from_data_driver(AllDataDriverManager::TaskOnlineCount);
    const int online = MMSCMibSingleton<Login_DataDriver>::instance()->GetOnlineUserCount();
    EXPECT_EQ(bottom->calls, QStringList({QString("ShowCount(%1)").arg(online)}));
    // Has to stand before the size switches below, which do call the frame.
    EXPECT_TRUE(frame->calls.isEmpty());

    // The window is given no pointer to the frame; the calls checked below arrive because the
    // frame is registered with the hub. Two switches cover both directions, to maximised (1) and
    // back (0).
    MainWindow window(nullptr, false);
    window.switch_normal_max_size();
    window.switch_normal_max_size();
    EXPECT_EQ(frame->calls, QStringList({"SetNormalRect(1)", "SetNormalRect(0)"}));
}

// The mini window's searcher: the key word reaches the search page's driver
// without single quotes; a search shows the main menu and the search page's
// tab (what the search page counts and the category menu do is told in
// UiDriverManagerLegacyPagesTest).
TEST_F(UiDriverManagerLegacyTest, TheMiniSearchReachesThePageDriver)
{
    // Makes the page drivers first, so that the hub has one to return for page 312.
    hub->CreatePageDrivers();
    ListPageDriver *search = hub->GetPageDriver(312);
    ASSERT_NE(search, nullptr);
    // The current page belongs to the process-wide hub and the search changes it to 312, so it is
    // put back at the end of the test.
    const int pageBefore = hub->GetCurrentPageId();
    // Quotes are dropped wherever they stand and the rest closes up: "a'b''c" becomes "abc". A
    // lone quote leaves an empty key word, which must still replace the "abc" of the row before.
    const struct {
        const char *typed;
        const char *kept;
    } keys[] = {{"沙发", "沙发"}, {"a'b''c", "abc"}, {"'", ""}};
    for (const auto &key : keys) {
        hub->Slot_key_search_changed(QString::fromUtf8(key.typed));
        EXPECT_EQ(search->GetQuery().Get_Keyword(), QString::fromUtf8(key.kept)) << key.typed;
    }

    // Registered after the key words were typed, so its list shows what the search itself calls.
    LegacyPartRecorder *middle = Part(UiDriverManager::UiMiniMainMiddle);
    hub->Slot_do_key_search();
    EXPECT_EQ(middle->calls, QStringList({"ShowMainMenu(true)"}));
    EXPECT_EQ(hub->GetCurrentPageId(), 312);
    hub->SetCurrentPageId(pageBefore);
}

// Each row is played in two halves: first with a recorder under the id, to see the reset call,
// then with the id empty, to see which window class the hub creates and that it is used again.
TEST_F(UiDriverManagerLegacyTest, TheUploadToolSlotsMakeTheirToolOnceAndEmptyItBeforeShowing)
{
    const struct
    {
        const char *name;
        std::function<void(UiDriverManager *)> call;
        int uiId;
        // Compared with the name in the made widget's meta-object, so the test needs no header of
        // the window classes.
        const char *className;
        const char *reset;
    } rows[] = {
        {"mesh tool", [](UiDriverManager *h) { h->Slot_ue4_upload_tool_show(); }, 12, "WindowUE4UploadTool", "ShowTool()"},
        {"material tool", [](UiDriverManager *h) { h->Slot_ue4_upload_mat_tool_show(); }, 13, "WindowUE4UploadMatTool",
         "ShowTool()"},
        // The 3ds Max upload window refills its form from the slot's text.
        {"max model window", [](UiDriverManager *h) { h->Slot_user_upload_model_show("D:/m"); }, 11,
         "WindowUploadModel", "ReloadThisUI(D:/m)"},
    };
    for (const auto &row : rows) {
        // A registered tool is reset and shown, and no other is made.
        LegacyPartRecorder *part = Part(row.uiId);
        row.call(hub);
        // Exactly one call is allowed: a second reset, or another slot called on the way, fails
        // the row.
        EXPECT_EQ(part->calls, QStringList{row.reset}) << row.name;
        EXPECT_TRUE(part->isVisible()) << row.name;
        EXPECT_EQ(hub->GetUi(row.uiId), part) << row.name;
        // Deleting the recorder must also make the hub forget it. The next assertion checks this,
        // as otherwise the second half would use the id of a dead widget.
        parts.clear();

        // Without one the hub makes it, top-level, and keeps it.
        ASSERT_EQ(hub->GetUi(row.uiId), nullptr) << row.name;
        row.call(hub);
        // The window has no parent that would delete it, so the test takes ownership and it goes
        // at the end of the row. The hub keeps just its pointer.
        std::unique_ptr<QWidget> made(hub->GetUi(row.uiId));
        ASSERT_NE(made, nullptr) << row.name;
        EXPECT_STREQ(made->metaObject()->className(), row.className);
        EXPECT_EQ(made->parentWidget(), nullptr);
        EXPECT_TRUE(made->isVisible()) << row.name;
        // Hidden by hand so that the visible state checked below can come from the second request
        // alone; the unchanged pointer shows that no second window was made.
        made->hide();
        row.call(hub);
        EXPECT_EQ(hub->GetUi(row.uiId), made.get()) << row.name;
        EXPECT_TRUE(made->isVisible()) << row.name;
    }
}

// The settings window and the news box are made on the first request,
// top-level, and kept; each showing refills them first. A shown news box is
// hidden by the next request.
TEST_F(UiDriverManagerLegacyTest, TheSideWindowSlotsMakeTheirWindowOnceAndRefillItBeforeShowing)
{
    const struct
    {
        const char *name;
        std::function<void(UiDriverManager *)> call;
        int uiId;
        const char *className;
        const char *refill;
        // True where a request hides a window that is already shown. It decides both the
        // visibility and the number of refills expected after the second request.
        bool toggles;
    } rows[] = {
        {"settings window", [](UiDriverManager *h) { h->Slot_user_setting_box_show(); }, 9, "WindowUserSetting",
         "ReloadSettings()", false},
        {"news box", [](UiDriverManager *h) { h->Slot_user_news_box_show(); }, 10, "WindowUserNewsBox",
         "ReloadNews()", true},
    };
    for (const auto &row : rows) {
        // A registered window is refilled and shown, and no other is made.
        LegacyPartRecorder *part = Part(row.uiId);
        row.call(hub);
        EXPECT_EQ(part->calls, QStringList{row.refill}) << row.name;
        EXPECT_TRUE(part->isVisible()) << row.name;
        // The second request meets a visible window. The settings window stays visible and has
        // been refilled twice; the news box is hidden, and since hiding does not refill, its list
        // still holds one call.
        row.call(hub);
        EXPECT_EQ(part->isVisible(), !row.toggles) << row.name;
        EXPECT_EQ(part->calls.size(), row.toggles ? 1 : 2) << row.name;
        EXPECT_EQ(hub->GetUi(row.uiId), part) << row.name;
        parts.clear();

        // Without one the hub makes it, top-level, and keeps it.
        ASSERT_EQ(hub->GetUi(row.uiId), nullptr) << row.name;
        row.call(hub);
        std::unique_ptr<QWidget> made(hub->GetUi(row.uiId));
        ASSERT_NE(made, nullptr) << row.name;
        EXPECT_STREQ(made->metaObject()->className(), row.className);
        EXPECT_EQ(made->parentWidget(), nullptr);
        EXPECT_TRUE(made->isVisible()) << row.name;
        // Needed for the news box above all: were it still visible, the next request would hide it
        // and the last visibility check would fail.
        made->hide();
        row.call(hub);
        EXPECT_EQ(hub->GetUi(row.uiId), made.get()) << row.name;
        EXPECT_TRUE(made->isVisible()) << row.name;
        // The hub outlives the window, so the id is emptied explicitly once the window is gone and
        // later tests start with no side window there.
        made.reset();
        hub->RegisterUi(nullptr, row.uiId);
    }
}

TEST_F(UiDriverManagerLegacyTest, WindowsAndSignalsOfTheOlderPages)
{
    // The news box toggles; the strip shows and hides.
    LegacyPartRecorder *box = Part(UiDriverManager::UiUserNewsBox);
    hub->Slot_user_news_box_show();
    EXPECT_TRUE(box->isVisible());
    hub->Slot_user_news_box_show();
    EXPECT_TRUE(box->isHidden());
    // The album square's top page decides itself what showing means.
    LegacyPartRecorder *top = Part(UiDriverManager::UiTopCollections);
    hub->Slot_ShowTopAlbum(true);
    hub->Slot_ShowTopAlbum(false);
    EXPECT_EQ(top->calls, QStringList({"SetShown(true)", "SetShown(false)"}));

    // Without its mini window the mode does not change.
    hub->Slot_switch_normal_mini_mode();
    EXPECT_FALSE(hub->IsMiniMode());

    QList<int> collected;
    QList<int> typeChosen;
    int common = 0;
    // Receiver of the three connections below. The hub lives on after the test while the lambdas
    // write to local variables; this object is declared after those and so destroyed before them,
    // which cuts the connections in time.
    QObject context;
    QObject::connect(hub, &UiDriverManager::signal_collect_a_object, &context, [&](int id) { collected << id; });
    QObject::connect(hub, &UiDriverManager::signal_ModelTypeChooserButtonClick, &context,
                     [&](int id) { typeChosen << id; });
    QObject::connect(hub, &UiDriverManager::Signal_Common_Action_Msg, &context, [&](QString, QString) { ++common; });
    // Sender and receiver are in the same thread, so the lambdas run inside these calls and the
    // lists can be read at once.
    hub->Slot_CollectedSucc(42);
    // No part is registered under 999, yet the choice must still be announced and stored. The
    // signal carries the chosen type 3 and not the page id.
    hub->Slot_ModelTypeChooserButtonClick(999, 3);
    hub->Slot_Common_Action_Msg("a", "b");
    EXPECT_EQ(collected, QList<int>({42}));
    EXPECT_EQ(typeChosen, QList<int>({3}));
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetModelType(), 3);
    EXPECT_EQ(common, 1);
    hub->Slot_GatherCollection(77);
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetGatherItemId(), 77);

    // The model download of a catalogue page keeps the page type of the id.
    EXPECT_EQ(hub->GetModelPageType(5123), -1);
    LegacyPartRecorder *bottom = Part(UiDriverManager::UiBottomBar);
    // The first argument is the page, the second the model. The page is what the hub remembers for
    // 5123; the bottom bar is told the model id alone.
    hub->Slot_DownloadSkpFile(303, 5123);
    EXPECT_EQ(hub->GetModelPageType(5123), 303);
    EXPECT_EQ(bottom->calls, QStringList({"StartDownloadSkpFile(5123)"}));
    // The second number takes the last two digits: 5123 * 100 + 2 = 512302.
    EXPECT_EQ(UiDriverManager::MakeVirtualItemId(5123, 2), 512302);
}

TEST_F(UiDriverManagerLegacyTest, DownloadPathsRefuseNamesThatLeaveTheirFolder)
{
    const QString downloads = home.path() + "/downloads/";
    ASSERT_TRUE(QDir().mkpath(downloads));
    UserSetting_DataDriver *settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    const QString before = settings->GetModelDownloadDir();
    settings->SetModelDownloadDir(downloads);
    // A shared_ptr runs its deleter even for a null pointer, so the user's folder is put back on
    // every way out of the test, a failed ASSERT included. The captured variables are declared
    // earlier and are still alive then.
    std::shared_ptr<void> restore(nullptr, [&](void *) { settings->SetModelDownloadDir(before); });
    const QString pictures = UserConfig().imagesDir;
    const struct
    {
        // The download path keeps the decoded last part of the address without its query:
        // "chair.skp?v=2" gives "chair.skp". The picture path keeps the folders after the host
        // too. An empty result means refused. "..%2F..%2Fevil.skp" is judged after decoding, when
        // it holds separators, and both refuse it. In the last row just the folders climb, so the
        // download path accepts "x.jpg" while the picture path refuses.
        const char *url;
        QString model;    // GetModelDownloadPathFromUrl
        QString picture;  // GetPicCachePathFromUrl
    } rows[] = {
        {"http://h/static/m/chair.skp?v=2", downloads + "chair.skp", pictures + "static/m/chair.skp"},
        {"http://h/static/m/%E6%A4%85.skp", downloads + "椅.skp", pictures + "static/m/椅.skp"},
        {"http://h/static/m/..%2F..%2Fevil.skp", "", ""},
        {"http://h/static/m/a%5Cb.skp", "", pictures + "static/m/a\\b.skp"},
        {"http://h/static/m/..", "", ""},
        {"http://h/static/m/", "", pictures + "static/m"},
        {"http://h/%2E%2E/%2E%2E/%2E%2E/etc/x.jpg", downloads + "x.jpg", ""},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(hub->GetModelDownloadPathFromUrl(row.url), row.model) << row.url;
        // A row whose expected picture path holds a backslash, here "a%5Cb.skp", is compared for
        // its download path alone.
        if (!row.picture.contains('\\')) {
            EXPECT_EQ(hub->GetPicCachePathFromUrl(row.url), row.picture) << row.url;
        }
    }

    // The copy under the item's own name, and hostile item names.
    QFile file(downloads + "chair.skp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("skp");
    file.close();
    ShowItemDataModel item;
    item.Set_Id(9);
    item.Set_Type(1);
    // This address maps to the file just written, so the copy finds its source on disk and nothing
    // has to be fetched.
    item.Set_SkpFile("http://h/static/m/chair.skp");
    const struct
    {
        // The name becomes the file name of the copy, with the source's ".skp" added. "chair"
        // names the source itself and just gives its path back. Names with a slash or a backslash,
        // ".." and an empty name give no path.
        QString name;
        QString result;
    } names[] = {
        {"餐椅", downloads + "餐椅.skp"},
        {"chair", downloads + "chair.skp"},
        {"../餐椅", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto &row : names) {
        item.Set_Name(row.name);
        EXPECT_EQ(hub->CopyModelToFolder(item), row.result) << row.name.toStdString();
    }
    // Reads the copy back, as a returned path alone would not show that the bytes arrived. The
    // last check looks in the parent of the download folder, where "../餐椅" would have put its
    // copy.
    QFile copy(downloads + "餐椅.skp");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("skp"));
    EXPECT_FALSE(QFile::exists(home.path() + "/餐椅.skp"));
}

// The helper is started from the program folder by its full path with its
// arguments; the stub writes one line a run.
TEST_F(UiDriverManagerLegacyTest, TheThumbnailHelperRunsOnceAStateChange)
{
    const QString stub = UiDriverManager::TbHelperProgramPath();
    // Must hold before the stub is written: it keeps the script inside this test's own program
    // folder instead of over some other file.
    ASSERT_TRUE(stub.startsWith(AppDir));
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument followed by "|" and then a line break to a file beside the script,
    // named after it with ".args" added. Appending keeps the earlier runs, so the file lists the
    // runs in order.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"$0.args\"\necho >> \"$0.args\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Reads the log afresh at each call. If no run has written it yet the list is empty, and the
    // empty piece after the last line break is dropped.
    auto lines = [&] {
        QFile log(stub + ".args");
        if (!log.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    };
    ASSERT_FALSE(hub->IsThumbnailHelperOn());
    // The hub's counter goes on from earlier tests, so the waits below count from this figure and
    // not from zero.
    const int ended = hub->ThumbnailHelperRunsEnded();

    // Two "on" at once: the state is taken before the worker starts.
    hub->SwitchThumbnailHelper(true);
    hub->SwitchThumbnailHelper(true);
    EXPECT_TRUE(hub->IsThumbnailHelperOn());
    ASSERT_TRUE(WaitUntil([&] { return hub->ThumbnailHelperRunsEnded() == ended + 1; }));
    // The helper is already on, so this call must start nothing and just the switch to off makes
    // the second run. Waiting for each run to end before the next change keeps the log lines in
    // order.
    hub->SwitchThumbnailHelper(true);
    hub->SwitchThumbnailHelper(false);
    ASSERT_TRUE(WaitUntil([&] { return hub->ThumbnailHelperRunsEnded() == ended + 2; }));
    hub->SwitchThumbnailHelper(true);
    ASSERT_TRUE(WaitUntil([&] { return hub->ThumbnailHelperRunsEnded() == ended + 3; }));
    // Three lines for six switches. On and off differ in the second argument, 1 against 3. A run
    // too many would show here as an extra line, even if the waits above had passed.
    EXPECT_EQ(lines(), QStringList({"0|1|2|voq|", "0|3|2|voq|", "0|1|2|voq|"}));

    // Back to off for the next test (synchronously, as the worker would).
    hub->CallSoftTbHelper(false);
    EXPECT_FALSE(hub->IsThumbnailHelperOn());
}

TEST_F(UiDriverManagerLegacyTest, PluginFoldersOfEverySketchUpVersionGetThePlugin)
{
    const QString roaming = home.path() + "/roaming";
    // No "SketchUp" folder: no plug-in folder, no install.
    ASSERT_TRUE(QDir().mkpath(roaming + "/sketchup/SketchUp 2017"));
    EXPECT_TRUE(hub->GetSketchUpPluginDirs().isEmpty());
    const QString source = home.path() + "/plugin";
    ASSERT_TRUE(QDir().mkpath(source));
    QFile rb(source + "/voq_thumb.rb");
    ASSERT_TRUE(rb.open(QIODevice::WriteOnly));
    rb.write("# plug-in");
    rb.close();
    const QString archive = home.path() + "/plugin.zip";
    ASSERT_NE(ThisZipCommon().ZipCompress(source.toStdWString().c_str(), archive.toStdWString().c_str(), false), 0);
    // The archive is good and the folders are what is lacking, so the failure can come from
    // nothing else. The same archive installs further down.
    EXPECT_FALSE(hub->InstallSketchUpPlugin(archive));

    // Two of the four count. "Extensions" is no version folder, and "sketchup 2016" has the wrong
    // letter case.
    for (const char *folder : {"SketchUp 2017", "SketchUp 2018", "Extensions", "sketchup 2016"})
        ASSERT_TRUE(QDir().mkpath(roaming + "/SketchUp/" + folder));
    QStringList dirs = hub->GetSketchUpPluginDirs();
    // The order in which the hub lists the folders is not part of the test.
    dirs.sort();
    // Just the version folders exist so far. The hub names the "SketchUp/Plugins" path below them
    // all the same, and the install has to create it.
    EXPECT_EQ(dirs, QStringList({roaming + "/SketchUp/SketchUp 2017/SketchUp/Plugins",
                                 roaming + "/SketchUp/SketchUp 2018/SketchUp/Plugins"}));
    ASSERT_TRUE(hub->InstallSketchUpPlugin(archive));
    for (const QString &dir : dirs)
        EXPECT_TRUE(QFile::exists(dir + "/voq_thumb.rb")) << dir.toStdString();
    // An archive that does not exist fails even though the plug-in folders are there and already
    // hold the plug-in.
    EXPECT_FALSE(hub->InstallSketchUpPlugin(home.path() + "/missing.zip"));
}

// The download check asks with the account's cloud identity tag and reads
// the permission of the file kind: "skp" for type 1, "max" for type 2.
class ModelDownloadPermissionTest : public DemoPlatformTest
{
};

TEST_F(ModelDownloadPermissionTest, TheFileKindPicksThePermission)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    sim::PlatformSim &sim = server->sim();
    {
        // The simulated platform's state is shared with its request handling, so it is changed
        // under its lock. The inner block gives the lock back before the checks send their
        // requests.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim::CollectionState &state = sim.area<sim::CollectionState>();
        sim::SimModel model;
        model.id = 8701;
        model.name = "m";
        model.userId = 1001;
        // Just the "max" permission is taken away, so for the same model type 1 is allowed and
        // type 2 refused, which shows that the two are read separately.
        model.mayMax = false;
        state.addModel(model);
    }
    // Besides the two file kinds: type 3 has no permission of its own and is refused, and so is
    // model 999999, which was not added here.
    const struct
    {
        int model;
        int type;
        bool allowed;
    } rows[] = {{8701, 1, true}, {8701, 2, false}, {8701, 3, false}, {999999, 1, false}};
    for (const auto &row : rows)
        EXPECT_EQ(hub->CheckModelDownloadPermission(row.model, row.type), row.allowed) << row.model << " " << row.type;
    // Drops the requests of sign-in and of the table, so the list read next holds what follows.
    // The answer of the next check is ignored; its request is what matters.
    sim.clearRequests();
    hub->CheckModelDownloadPermission(8701, 1);
    const auto requests = sim.requests();
    ASSERT_FALSE(requests.empty());
    // The tag is taken from the signed-in session rather than written into the test. The whole
    // target is compared, so the order of the query's parameters counts too.
    const int tag = MMSCMibSingleton<Login2_DataDriver>::instance()->GetCloudIdentityTag();
    EXPECT_EQ(requests.back().target, "/rest/model/api/dcheck/8701?format=json&cloudIdentityTag=" + std::to_string(tag));
}

} // namespace

#include "UiDriverManagerLegacyTest.moc"
#include "support/WaitUntil.h"
