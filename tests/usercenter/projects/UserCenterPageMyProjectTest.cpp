// The user centre's project page against the stand-in: its tabs and what
// each shows, the blackboard keys it writes, the reload keys (and the project
// they open, once), the sibling-tool project cards with their package
// downloads, and the shared-with-me tab with its share withdrawal.
#include "usercenter/projects/PlanCardsFixture.h"

#include "data/session/Cache_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "platform-sim/FrandleState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"
#include "support/AnsweringAsker.h"
#include "support/SimFaults.h"
#include "tools/layout-check/LayoutCheck.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/projects/UserCenterPageMyProject.h"
#include "usercenter/projects/custom/MyProjectPageCustom.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_RowItem.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"
#include "usercenter/projects/shared/MyProjectPageShareMe.h"
#include "usercenter/projects/shared/MyProjectPageShareMeListView.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_Frame.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_OptBar.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_RowItem.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QLabel>
#include <QProgressBar>

#include <memory>

// Declared at global scope because inside the unnamed namespace below the same line would name a
// different function with internal linkage, and the call in SetUp would find no definition.
void VoqInitResources();

namespace {

// The two group constants are the first argument of the driver's SetText and GetText, so they have
// to match the groups the page writes to. The three paths are what Hits counts requests by.
const char kMyProjectGroup[] = "ApiGetMySceneList";
const char kShareGroup[] = "ApiGetShareMeSceneList";
const char kProjectList[] = "/frandle/project/plan/select/";
const char kShareList[] = "/room/api/roomShare/shareList";
const char kShareDelete[] = "/room/api/roomShare/delete";

// Shared set-up for the tests of the project page. The server, driver, hub, tool and notice used
// below come from PlanCardsTest. Apart from SetUp, TearDown, OpenPage and With, the helpers read
// through page, so OpenPage has to run before them.
class ProjectPageTest : public PlanCardsTest
{
protected:
    // The base goes first because the following steps use its server and driver. A fatal assertion
    // only returns from the function it stands in, so the macro around the call is what stops this
    // SetUp when the base fails.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlanCardsTest::SetUp());
        VoqInitResources();
        sim::loadProjectPageDemoData(server->sim());
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        // Emptied so that a later check of one of these keys reads what the running test caused,
        // not a text left behind by an earlier one. Empty also differs from "0", which the page
        // writes itself.
        for (const char *key : {"on_sale_status", "current_pro_id", "current_ids"})
            driver->SetText(kMyProjectGroup, key, QString());
        driver->SetText(kShareGroup, "current_ids", QString());
    }
    void TearDown() override
    {
        // The page goes first, while everything the base set up is still there for its destructor.
        // The download manager is a singleton that outlives the test, so a transfer still under
        // way, such as the slow one of 504, is cleared before the base is torn down.
        page.reset();
        MMSCMibSingleton<AloneDownloaderManager>::instance()->Clear();
        PlanCardsTest::TearDown();
    }
    // Shows the page before refreshing it, since isVisible is true only when the widget and its
    // parents are shown. The fixed size gives the geometry checks a known rectangle, and a second
    // call would destroy the page built before.
    void OpenPage()
    {
        page = std::make_unique<UserCenterPageMyProject>(nullptr);
        page->resize(1100, 760);
        page->show();
        page->Refresh(true);
    }
    // Area cannot be deduced from a lambda, so callers name it, as in With<sim::RoomState>(...).
    // The lock is held for the whole of f, and the reference passed in should not be kept after f
    // returns.
    template <class Area, class F>
    void With(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        f(server->sim().area<Area>());
    }
    QList<MyProjectPageCustomGroups_RowItem *> ProjectCards()
    {
        return page->Groups()->ViewTable()->ProjectCards();
    }
    // Gives null when the project is not on the page now shown: 510 is found only after turning to
    // page 2. A reload builds new cards, so look a card up again after one instead of keeping the
    // pointer.
    MyProjectPageCustomGroups_RowItem *ProjectCard(int id)
    {
        for (auto *card : ProjectCards())
            if (card->GroupId() == id)
                return card;
        return nullptr;
    }
    // The custom tab with its first page of projects built.
    void OpenCustomTab()
    {
        // The count is taken before the click and has to grow, so eight cards left from an earlier
        // list cannot end the wait too early. Eight is a full page; the ten demo projects split
        // into 8 and 2.
        const int before = Hits(kProjectList);
        page->Slot_Btn_Hottest_Clicked(UserCenterPageMyProject::TabCustom);
        ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) > before && ProjectCards().size() == 8; }));
    }
    MyProjectPageShareMeListView *ShareList() { return page->ShareMe()->Frame()->ListView(); }
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a timeout inside WaitShares only
    // returns from the helpers and the test would otherwise run on with an unfinished list.
    void OpenShareTab()
    {
        const int before = Hits(kShareList);
        page->Slot_Btn_Hottest_Clicked(UserCenterPageMyProject::TabShare);
        WaitShares(before);
    }
    // Takes the hit count read before the action that reloads the list, so the caller must read it
    // first. Reading it afterwards could already include the awaited request, and the wait would
    // then run out.
    void WaitShares(int before)
    {
        // Both conditions are needed: a higher count alone says the request reached the server,
        // not that its cards are built, and a list that is not loading may simply not have started
        // yet.
        ASSERT_TRUE(WaitUntil([&] { return Hits(kShareList) > before && !ShareList()->IsLoading(); }));
        // Delivers what the end of the load may have queued, so the checks that follow see the
        // settled list.
        QCoreApplication::processEvents();
    }
    // Keeps the order of the cards, so comparing with a list of ids also checks how the shares are
    // sorted on the page.
    QList<int> ShareIds()
    {
        QList<int> ids;
        for (auto *card : ShareList()->ShareCards())
            ids << card->SceneId();
        return ids;
    }
    MyProjectPageShareMe_RowItem *ShareCard(int id)
    {
        for (auto *card : ShareList()->ShareCards())
            if (card->SceneId() == id)
                return card;
        return nullptr;
    }
    // Reads the button's own disabled state and turns it round, so true means that shares can be
    // deleted.
    bool ShareDeleteOn() { return !page->ShareMe()->OptBar()->DeleteButton()->isDisabledState(); }

    // Stays null in the tests that build MainPageUserCenter or MyProjectPageCustom themselves;
    // TearDown's reset does nothing then.
    std::unique_ptr<UserCenterPageMyProject> page;
};

TEST_F(ProjectPageTest, OpensOnTheStandardPlansWithOnlyTheStyleFilter)
{
    OpenPage();
    EXPECT_EQ(page->CurrentTab(), UserCenterPageMyProject::TabStandard);
    EXPECT_TRUE(page->TabButton(1)->isSelected());
    EXPECT_FALSE(page->TabButton(0)->isSelected());
    EXPECT_FALSE(page->TabButton(2)->isSelected());
    EXPECT_EQ(page->TabButton(0)->size(), QSize(95, 32));
    EXPECT_TRUE(page->Standard()->isVisible());
    // isVisibleTo(page) asks whether the filter would show if the page did, so the answer depends
    // on what is hidden between the two and not on the window's own state.
    EXPECT_TRUE(page->StyleFilter()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->SpaceFilter()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->TypeFilter()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->CustomPanel()->isVisible());
    EXPECT_FALSE(page->ShareMe()->isVisible());
    EXPECT_FALSE(page->GroupItems()->isVisible());
    EXPECT_FALSE(page->Searcher()->isVisible());
}

TEST_F(ProjectPageTest, EachTabShowsItsPartsAndTheChosenTabRefreshesWithReset)
{
    OpenPage();
    struct Case {
        int tab;
        bool custom, standard, share;
    };
    // The order makes each step a real change of tab: from the opening tab 1 to 0, then 2, 1 and 0
    // again. The custom tab is thus entered twice, the second time from the standard one.
    const Case cases[] = {{0, true, false, false}, {2, false, false, true}, {1, false, true, false},
                          {0, true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        page->Slot_Btn_Hottest_Clicked(c.tab);
        EXPECT_EQ(page->CurrentTab(), c.tab);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(page->TabButton(b)->isSelected(), b == c.tab);
        EXPECT_EQ(page->CustomPanel()->isVisible(), c.custom);
        EXPECT_EQ(page->SaleFilter()->isVisible(), c.custom);
        EXPECT_EQ(page->Standard()->isVisible(), c.standard);
        EXPECT_EQ(page->StyleFilter()->isVisibleTo(page.get()), c.standard);
        EXPECT_EQ(page->ShareMe()->isVisible(), c.share);
    }
    // The standard tab chosen again: its filters and search are cleared.
    page->Slot_Btn_Hottest_Clicked(1);
    page->StyleFilter()->slot_my_item_clicked(3, QStringLiteral("现代"));
    // Without a style chosen at this point, the zero expected after the next click would prove
    // nothing.
    ASSERT_GT(page->StyleFilter()->GetChoosedId(), 0);
    page->Slot_Btn_Hottest_Clicked(1);
    EXPECT_EQ(page->StyleFilter()->GetChoosedId(), 0);
    EXPECT_EQ(page->CurrentTab(), 1);
}

TEST_F(ProjectPageTest, WritesTheSceneListKeysOnTheBlackboard)
{
    // Two published plans on sale, so "已上架" lists 12 and 13.
    With<sim::RuntimeState>([](sim::RuntimeState &s) {
        // Changed before the page is opened, so no list can be answered from the old states.
        s.scenes[11].status = 1;
        s.scenes[12].status = 0;
        s.scenes[13].status = 0;
    });
    OpenPage();
    // 77 is planted so that the "0" read below can only come from the calls in between; the empty
    // text from SetUp would not show that an existing project id is replaced.
    driver->SetText(kMyProjectGroup, "current_pro_id", "77");
    page->Slot_SceneOrderBy(0);
    page->Refresh(false);
    EXPECT_EQ(driver->GetText(kMyProjectGroup, "current_pro_id"), "0");

    page->SaleFilter()->LoadOnce();
    page->SaleFilter()->slot_my_item_clicked(3);
    EXPECT_EQ(driver->GetText(kMyProjectGroup, "on_sale_status"), "3");
    auto *view = page->PlansFrame()->ViewTable();
    // The ids "12,13" expected further down come from the listed plans, so the steps must not
    // start until both cards are there.
    ASSERT_TRUE(WaitUntil([&] { return !view->IsLoading() && view->Cards().size() == 2; }));
    EXPECT_TRUE(page->PlansFrame()->isVisible());
    EXPECT_TRUE(page->OptBar()->isVisible());
    EXPECT_FALSE(page->Groups()->isVisible());

    // The steps run on one page, one after the other, and each starts from the ticks and the key
    // text the previous one left. Their order is therefore part of the test.
    struct Step {
        const char *what;
        std::function<void()> act;
        const char *ids;
    };
    const Step steps[] = {
        {"one plan ticked", [&] { page->slot_item_choosed(12); }, "12"},
        {"then unticked", [&] { page->slot_item_choosed(0); }, "0"},
        {"all ticked", [&] { page->slot_all_choosed(true); }, "12,13"},
        {"all unticked", [&] { page->slot_all_choosed(false); }, "12,13"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(driver->GetText(kMyProjectGroup, "current_ids"), s.ids);
    }
    // The key still reads "12,13" after the last step, so the option bar's own tick is what shows
    // that everything was unticked.
    EXPECT_FALSE(page->OptBar()->IsAllTicked());

    // "未上架" goes back to the projects and reloads nothing.
    page->SaleFilter()->slot_my_item_clicked(1);
    EXPECT_EQ(driver->GetText(kMyProjectGroup, "on_sale_status"), "1");
    EXPECT_TRUE(page->Groups()->isVisible());
    EXPECT_FALSE(page->PlansFrame()->isVisible());
    EXPECT_FALSE(page->OptBar()->isVisible());
    // The sale filter cannot be un-chosen.
    page->SaleFilter()->slot_my_item_clicked(1);
    EXPECT_EQ(page->SaleFilter()->GetChoosedId(), 1);
}

TEST_F(ProjectPageTest, ReloadKeysAndTheProjectTheyOpenOnce)
{
    OpenPage();
    // A key without "/CustomGroups" is ignored.
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageMyProject", "502");
    // Tab 1 is where OpenPage leaves the page, so an ignored key shows as no change of tab and no
    // project waiting to be opened.
    EXPECT_EQ(page->CurrentTab(), 1);
    EXPECT_TRUE(page->PendingProject().isEmpty());

    // Every later count in this part builds on this one: opening by key makes it +1, going back to
    // the projects +2, and the reload key +3.
    const int before = Hits(kProjectList);
    hub->Slot_GenericReloadUIByKeyName("UserCenterPageMyProject/CustomGroups", "502");
    // The tab and the waiting project id are set before the hub call returns, so they are checked
    // at once. Opening the project follows the list's arrival, which is why the next check waits.
    EXPECT_EQ(page->CurrentTab(), 0);
    EXPECT_EQ(page->PendingProject(), "502");
    ASSERT_TRUE(WaitUntil([&] { return page->GroupItems()->isVisible(); }));
    EXPECT_EQ(page->GroupItems()->ProjectId(), 502);
    EXPECT_EQ(Hits(kProjectList), before + 1);

    // Back to the projects: a later load of them opens nothing.
    page->Slot_LoadIndexPage();
    EXPECT_FALSE(page->GroupItems()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) == before + 2 && ProjectCards().size() == 8; }));
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageCustomGroups", QString());
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) == before + 3 && ProjectCards().size() == 8; }));
    // Gives an opening that might still be queued the chance to happen, so that the check for a
    // hidden project means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->GroupItems()->isVisible());

    // The shared-with-me key reloads that list.
    const int shares = Hits(kShareList);
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    WaitShares(shares);
    EXPECT_EQ(Hits(kShareList), shares + 1);
    // Asked again while it loads (as a delete of shares ending then does):
    // one more load after it, however often it was asked.
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    // The next two requests only test the overlap if this load is still running. If it had
    // finished, they would count as ordinary reloads and the total below would be wrong for
    // another reason.
    ASSERT_TRUE(ShareList()->IsLoading());
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    hub->Slot_GenericReloadUIByKeyName("MyProjectPageShareMe", "1");
    // From shares, the first key made +1 and the second one, still running, +2. The two asked
    // during that load share a single follow-up, which gives +3.
    ASSERT_TRUE(WaitUntil([&] { return Hits(kShareList) >= shares + 3 && !ShareList()->IsLoading(); }));
    QCoreApplication::processEvents();
    // Compared for equality after the queued events have run, so a fourth load would fail here
    // although the wait above accepts it.
    EXPECT_EQ(Hits(kShareList), shares + 3);
}

TEST_F(ProjectPageTest, TheOutsideCommandOpensTheProjectThroughTheUserCentre)
{
    // A complete user centre is built here in place of the fixture's page, because the command has
    // to select the right entry before the project page can act on it.
    MainPageUserCenter centre(nullptr);
    centre.resize(1100, 760);
    centre.show();
    UserCenterPageMyProject *project = centre.projectPage();
    ASSERT_NE(project, nullptr);
    const int before = Hits(kProjectList);
    // The number after "#" is the project: "1#501" ends in project 501 being opened. The entry and
    // the tab have already changed when the handler returns, while the project opens once its list
    // has arrived.
    hub->slot_external_msg_handler(QStringLiteral("show cmd from twins call|/external|frandle|1#501"));
    EXPECT_EQ(centre.currentEntry(), 2);
    EXPECT_TRUE(project->isVisible());
    EXPECT_EQ(project->CurrentTab(), UserCenterPageMyProject::TabCustom);
    ASSERT_TRUE(WaitUntil([&] { return project->GroupItems()->isVisible(); }));
    EXPECT_EQ(project->GroupItems()->ProjectId(), 501);
    EXPECT_EQ(Hits(kProjectList), before + 1);
    // "0" names no project: the projects stay.
    project->Slot_LoadIndexPage();
    // Counts lists that have arrived, not requests. A hit is counted when the server is asked,
    // which is too early to tell whether the arriving list opens a project.
    int loaded = 0;
    QObject::connect(project->Groups(), &MyProjectPageCustomGroups::signal_list_data_changed, &context,
                     [&loaded] { ++loaded; });
    hub->slot_external_msg_handler(QStringLiteral("show cmd from twins call|/external|frandle|1#0"));
    EXPECT_EQ(project->PendingProject(), "0");
    ASSERT_TRUE(WaitUntil([&] { return loaded >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(project->GroupItems()->isVisible());
    // The centre is a local object and is destroyed when this test ends, so its place in the hub
    // is emptied first; otherwise the hub could still hold a pointer to it.
    hub->RegisterUi(nullptr, UiDriverManager::UiUserCenterPage);
}

TEST_F(ProjectPageTest, ProjectCardsPagesCoversAndPackageState)
{
    OpenPage();
    // 501's package is already in the tool's cache.
    ASSERT_NO_FATAL_FAILURE(ListProjects());
    // The folder depends on the project's name as well as its id, so proName is read from the
    // driver's record, which the listing above has to provide first.
    Json::Value project;
    ASSERT_TRUE(driver->GetCustomProjectJson(501, project));
    const QString folder = tool->GetProjectDir(501, QString::fromStdString(project["proName"].asString()));
    ASSERT_FALSE(folder.isEmpty());
    // The file must exist before the custom tab is opened, because the cards look for their
    // package once they are built.
    Touch(folder + "/501.pak");

    ASSERT_NO_FATAL_FAILURE(OpenCustomTab());
    EXPECT_EQ(page->Groups()->PageBar()->pageCount(), 2);
    QList<int> ids;
    for (auto *card : ProjectCards())
        ids << card->GroupId();
    // The order counts too. 503 is missing here and also from the second page, so the ids have a
    // gap between 502 and 504.
    EXPECT_EQ(ids, (QList<int>{501, 502, 504, 505, 506, 507, 508, 509}));
    EXPECT_FALSE(page->Groups()->NoResultLabel()->isVisible());

    struct Case {
        int id;
        bool downloadShown;
        bool defaultCover;
    };
    // 501 has its package and offers no download, 502 offers one and has its own cover, and 505
    // offers one with the default cover.
    for (const Case &c : {Case{501, false, false}, Case{502, true, false}, Case{505, true, true}}) {
        SCOPED_TRACE(c.id);
        auto *card = ProjectCard(c.id);
        ASSERT_NE(card, nullptr);
        // A worker looks for the package; the card shows its state then.
        ASSERT_TRUE(WaitUntil([&] { return card->DownloadStateKnown(); }));
        EXPECT_EQ(card->DownloadButton()->isVisibleTo(card), c.downloadShown);
        EXPECT_EQ(card->ProgressBar()->isVisibleTo(card), c.downloadShown);
        EXPECT_EQ(card->DefaultCover()->isVisibleTo(card), c.defaultCover);
        // The same key identifies the project's transfer in the download manager: 502 gives
        // "FR_502".
        EXPECT_EQ(card->TaskKey(), QString("FR_%1").arg(c.id));
    }
    EXPECT_EQ(ProjectCard(502)->DownloadButton()->toolTip(), QStringLiteral("下载"));

    page->Groups()->PageBar()->setCurrentPage(2, true);
    // The page shrinks from eight cards to two, so the size alone tells the new page from the old
    // one.
    ASSERT_TRUE(WaitUntil([&] { return ProjectCards().size() == 2; }));
    ids.clear();
    for (auto *card : ProjectCards())
        ids << card->GroupId();
    EXPECT_EQ(ids, (QList<int>{510, 511}));
}

// A failed project list shows the no-result picture, as the other two tabs
// do on an empty page, and the next list that arrives hides it.
TEST_F(ProjectPageTest, AFailedCustomListShowsTheNoResultPicture)
{
    OpenPage();
    server->sim().addFault(kProjectList, StatusFault(500, "{}"));
    const int before = Hits(kProjectList);
    // OpenCustomTab cannot be used here: it waits for eight cards, which a failed list never
    // brings.
    page->Slot_Btn_Hottest_Clicked(UserCenterPageMyProject::TabCustom);
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) > before && page->Groups()->NoResultLabel()->isVisible(); }));
    EXPECT_TRUE(ProjectCards().isEmpty());

    server->sim().clearFaults();
    // Read again after the failure, so the requests already answered with status 500 do not count
    // towards the successful reload.
    const int again = Hits(kProjectList);
    page->Groups()->Reload();
    // The list's end (which hides the picture) may take a turn after its rows.
    ASSERT_TRUE(WaitUntil([&] {
        return Hits(kProjectList) > again && ProjectCards().size() == 8 && !page->Groups()->NoResultLabel()->isVisible();
    }));
}

TEST_F(ProjectPageTest, OpeningACardShowsItsPlansAndTheLabelComesBack)
{
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(OpenCustomTab());
    // The card already knows its project, so the plans are open when the slot returns; no list has
    // to arrive first, unlike opening by a reload key.
    ProjectCard(502)->slot_this_clicked();
    EXPECT_TRUE(page->GroupItems()->isVisible());
    EXPECT_EQ(page->GroupItems()->ProjectId(), 502);
    // The plans lie over the entire page, tabs included, and not just in the area below them.
    EXPECT_EQ(page->GroupItems()->geometry(), page->rect());
    const int before = Hits(kProjectList);
    // Emitting the label's signal takes the place of a mouse click. Going back hides the plans and
    // resets the project key at once, while the projects are asked for again in the background.
    emit page->GroupItems()->HomeLabel()->clicked();
    EXPECT_FALSE(page->GroupItems()->isVisible());
    EXPECT_EQ(driver->GetText(kMyProjectGroup, "current_pro_id"), "0");
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) > before; }));
}

TEST_F(ProjectPageTest, PackageDownloadsAndTheirProgressOnANewCard)
{
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(OpenCustomTab());
    // An address without "pak" is refused and nothing is asked for.
    ProjectCard(506)->slot_btn_remark_clicked();
    // The refusal arrives as a notice. Only after it has come do the checks that no transfer was
    // registered and no request made carry weight, since before it the press might not have been
    // handled yet.
    ASSERT_TRUE(WaitUntil([&] { return notice.texts.contains(QStringLiteral("无效的操作或数据")); }));
    EXPECT_FALSE(MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains("FR_506"));
    EXPECT_EQ(Hits("/static/frandle/506.zip"), 0);

    // 504 arrives slowly: a new card of it shows the same download.
    ProjectCard(504)->slot_btn_remark_clicked();
    // The project's folder is made by a worker: the download starts with its answer.
    EXPECT_EQ(ProjectCard(504)->Downloader(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ProjectCard(504)->Downloader() != nullptr; }));
    // Kept to compare addresses after the reload: the same pointer on the new card means that it
    // joined the running transfer and did not start its own.
    auto *first = ProjectCard(504)->Downloader();
    EXPECT_TRUE(MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains("FR_504"));
    const int loads = Hits(kProjectList);
    page->Groups()->Reload();
    // The new card is built first and finds its transfer afterwards, so the wait covers both. The
    // first two conditions guarantee eight cards before 504 is looked up.
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) > loads && ProjectCards().size() == 8
                                       && ProjectCard(504)->Downloader() != nullptr; }));
    EXPECT_EQ(ProjectCard(504)->Downloader(), first);
    EXPECT_TRUE(ProjectCard(504)->ProgressBar()->isVisibleTo(ProjectCard(504)));
    // The list may be built anew meanwhile (its cards come a few a turn).
    ASSERT_TRUE(WaitUntil([&] { return ProjectCard(504) && ProjectCard(504)->ProgressBar()->value() > 0; }));
    EXPECT_EQ(Hits("/static/frandle/504.pak"), 1) << "the second card started no second download";

    // 502 arrives whole: saved as "<id>.pak" in the project's folder, the button goes.
    // The list is built anew right after the press: the card that asked may
    // be gone when the worker has made the project's folder, the download is not.
    auto *card = ProjectCard(502);
    card->slot_btn_remark_clicked();
    page->Groups()->Reload();
    ASSERT_TRUE(WaitUntil([&] { return tool->GetProjectPakPath(502); }));
    // The file comes first and the button second, as the card learns of the package separately.
    // The lookup is tested for null because the list may be half built when the condition runs.
    ASSERT_TRUE(WaitUntil([&] {
        return ProjectCard(502) && !ProjectCard(502)->DownloadButton()->isVisibleTo(ProjectCard(502));
    }));
    EXPECT_FALSE(MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains("FR_502"));
}

TEST_F(ProjectPageTest, SharedScenesAreLibraryCardsWithATickBox)
{
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(OpenShareTab());
    EXPECT_EQ(ShareIds(), (QList<int>{31, 61, 62, 63}));
    EXPECT_FALSE(ShareDeleteOn());
    // Both pointers are used to the end of this test, which works only because nothing in it
    // reloads the list.
    auto *a = ShareCard(61);
    auto *b = ShareCard(62);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->PriceBadge()->isVisibleTo(a));
    EXPECT_FALSE(a->ChooseButton()->isVisibleTo(a));
    EXPECT_FALSE(a->PackageUrl().isEmpty());

    // One at a time: B ticked unticks A.
    a->Slot_btn_choose_clicked();
    EXPECT_EQ(driver->GetText(kShareGroup, "current_ids"), "61");
    EXPECT_TRUE(ShareDeleteOn());
    // State 2 is a ticked button and state 1 an unticked one; the button for all shares uses the
    // same two values.
    EXPECT_EQ(a->ChooseButton()->state(), 2);
    b->Slot_btn_choose_clicked();
    EXPECT_FALSE(a->IsChosen());
    EXPECT_TRUE(b->IsChosen());
    EXPECT_EQ(driver->GetText(kShareGroup, "current_ids"), "62");
    b->Slot_btn_choose_clicked();
    // Nothing ticked is written as "0", not as an empty text, so code reading this key has to
    // treat both as no choice.
    EXPECT_EQ(driver->GetText(kShareGroup, "current_ids"), "0");
    EXPECT_FALSE(ShareDeleteOn());

    // All ticked, then one unticked: all go.
    page->ShareMe()->OptBar()->Slot_btn_choose_all_clicked();
    // The ids of all listed shares, joined by commas in the order of the cards.
    EXPECT_EQ(driver->GetText(kShareGroup, "current_ids"), "31,61,62,63");
    EXPECT_EQ(page->ShareMe()->OptBar()->ChooseAllButton()->state(), 2);
    // Each tick box lies on its picture's corner, within it.
    for (auto *card : ShareList()->ShareCards()) {
        EXPECT_EQ(card->ChooseButton()->pos(), card->Picture()->pos()) << card->SceneId();
        const QStringList findings = LayoutCheck::Check(card, LayoutCheck::PageAllowances());
        EXPECT_TRUE(findings.isEmpty()) << card->SceneId() << ": " << findings.join('\n').toStdString();
    }
    a->Slot_btn_choose_clicked();
    for (auto *card : ShareList()->ShareCards())
        EXPECT_FALSE(card->IsChosen()) << card->SceneId();
    EXPECT_EQ(page->ShareMe()->OptBar()->ChooseAllButton()->state(), 1);
    EXPECT_FALSE(ShareDeleteOn());
}

TEST_F(ProjectPageTest, DeletingSharesSendsTheirIdsAndRemovesEveryTickedDownload)
{
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(OpenShareTab());
    // The record of downloaded scenes is a singleton too. Each mark is confirmed after it is set,
    // so finding it gone later can only be the work of the deletion.
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    // 61 and 63 (listed without a share id) were downloaded.
    for (int id : {61, 63}) {
        ASSERT_EQ(cache->GetItem(id).Get_Id(), id);
        cache->AddLoadedScene(id);
        ASSERT_TRUE(cache->IsSceneLoaded(id));
    }
    // Share ids have a blackboard group of their own, with the scene id as the key. Deleting needs
    // this step from scene to share, because the ticks only hold scene ids.
    const QString share61 = driver->GetText("ApiGetShareMeSceneList_shareId", "61");
    ASSERT_FALSE(share61.isEmpty());
    // 63 is listed without a share: no share id of it can be sent.
    EXPECT_LE(driver->GetText("ApiGetShareMeSceneList_shareId", "63").toInt(), 0);

    // Cancelled: nothing is sent.
    AnsweringAsker asker(1);
    page->ShareMe()->slot_item_choosed(61);
    page->ShareMe()->OptBar()->Slot_btn_item_delete_clicked();
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_TRUE(asker.questions().first().text.contains(QStringLiteral("确认要将分享删除吗?")));
    EXPECT_EQ(Hits(kShareDelete), 0);

    // Answer 0 confirms the question that answer 1 cancelled above.
    asker.SetAnswer(0);
    // Written straight to the blackboard because clicks cannot produce this pair: a single click
    // leaves one share ticked, and ticking all takes in 31 and 62 as well.
    driver->SetText(kShareGroup, "current_ids", "61,63");
    const int lists = Hits(kShareList);
    page->ShareMe()->OptBar()->Slot_btn_item_delete_clicked();
    // No wait is needed, as the request has been answered by the time the slot returns. The reload
    // of the list is still to come and is waited for further down.
    ASSERT_EQ(Hits(kShareDelete), 1);
    // Two scenes were ticked but the body names one share: 63 has no share id and is left out, so
    // no empty or zero entry is sent.
    EXPECT_EQ(server->sim().requestsTo(kShareDelete).back().body, "shareIds=" + share61.toStdString());
    EXPECT_TRUE(notice.texts.contains(QStringLiteral("删除分享成功")));
    EXPECT_FALSE(cache->IsSceneLoaded(61));
    // The download mark goes for every ticked scene, even for 63, which was not part of the
    // request and stays in the list below.
    EXPECT_FALSE(cache->IsSceneLoaded(63));
    WaitShares(lists);
    EXPECT_EQ(ShareIds(), (QList<int>{31, 62, 63}));
    EXPECT_FALSE(ShareDeleteOn());
}

TEST_F(ProjectPageTest, EmptyShareListAndPagingLeaveDeleteOff)
{
    With<sim::RoomState>([](sim::RoomState &r) { r.shares.clear(); });
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(OpenShareTab());
    EXPECT_TRUE(ShareIds().isEmpty());
    EXPECT_TRUE(page->ShareMe()->Frame()->NoResultLabel()->isVisible());
    // An empty list still counts as one page, not zero.
    EXPECT_EQ(page->ShareMe()->Frame()->PageBar()->pageCount(), 1);
    EXPECT_FALSE(ShareDeleteOn());
    // "全选" on an empty page unticks again.
    page->ShareMe()->OptBar()->Slot_btn_choose_all_clicked();
    EXPECT_EQ(page->ShareMe()->OptBar()->ChooseAllButton()->state(), 1);
    EXPECT_FALSE(ShareDeleteOn());

    // Ten shares: "全选" on page 1, then page 2 leaves delete off.
    With<sim::RoomState>([](sim::RoomState &r) {
        for (int scene : {1, 2, 3, 4, 11, 12, 21, 22, 41, 42})
            r.shares.push_back({r.nextShareId++, scene, 1002, 1001});
    });
    const int before = Hits(kShareList);
    page->ShareMe()->Refresh(false);
    WaitShares(before);
    // Ten shares at eight a page: eight here, and the remaining two on page 2.
    ASSERT_EQ(ShareIds().size(), 8);
    EXPECT_EQ(page->ShareMe()->Frame()->PageBar()->pageCount(), 2);
    EXPECT_FALSE(page->ShareMe()->Frame()->NoResultLabel()->isVisible());
    page->ShareMe()->OptBar()->Slot_btn_choose_all_clicked();
    EXPECT_TRUE(ShareDeleteOn());
    const int turned = Hits(kShareList);
    page->ShareMe()->Frame()->PageBar()->setCurrentPage(2, true);
    // Checked before the second page has arrived: turning the page drops the ticks itself, so
    // delete cannot act on shares that are leaving the view.
    EXPECT_FALSE(ShareDeleteOn());
    EXPECT_EQ(page->ShareMe()->OptBar()->ChooseAllButton()->state(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Hits(kShareList) > turned && ShareIds().size() == 2; }));
}

TEST_F(ProjectPageTest, TheSelfContainedCustomPageShowsItsTwoViews)
{
    ASSERT_NO_FATAL_FAILURE(ListProjects());
    MyProjectPageCustom custom(nullptr);
    custom.resize(1100, 700);
    custom.show();
    // The view code starts at ViewPlans although the plans are hidden. Only Refresh brings the
    // code and the visible part into line, by switching to the projects.
    EXPECT_EQ(custom.ViewCode(), MyProjectPageCustom::ViewPlans);
    EXPECT_FALSE(custom.GroupItems()->isVisible());
    const int before = Hits(kProjectList);
    custom.Refresh();
    EXPECT_EQ(custom.ViewCode(), MyProjectPageCustom::ViewGroups);
    EXPECT_TRUE(custom.Groups()->isVisible());
    EXPECT_FALSE(custom.GroupItems()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Hits(kProjectList) > before
                                       && custom.Groups()->ViewTable()->ProjectCards().size() == 8; }));
    custom.Groups()->ViewTable()->ProjectCards().first()->slot_this_clicked();
    EXPECT_EQ(custom.ViewCode(), MyProjectPageCustom::ViewPlans);
    EXPECT_FALSE(custom.Groups()->isVisible());
    EXPECT_TRUE(custom.GroupItems()->isVisible());
    // The first card is project 501, the lowest id of the first page.
    EXPECT_EQ(custom.GroupItems()->ProjectId(), 501);
    // A code that names neither view is stored as given and leaves the plans showing, and the
    // label still leads back to the projects from there.
    custom.ShowView(42);
    EXPECT_EQ(custom.ViewCode(), 42);
    EXPECT_TRUE(custom.GroupItems()->isVisible());
    emit custom.GroupItems()->HomeLabel()->clicked();
    EXPECT_EQ(custom.ViewCode(), MyProjectPageCustom::ViewGroups);
}

} // namespace
