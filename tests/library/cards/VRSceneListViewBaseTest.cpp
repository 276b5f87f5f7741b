/*
 * Runs the paging of the card list base against the simulated server, from a page request to the
 * rebuilt page and the signals that follow. TwoAPageView supplies the data and counts its builds,
 * and Load starts a request and waits until that count has risen and no load is running. The
 * fixture's two spies count how often the loading mask is opened and closed, which has to balance
 * whether a load succeeds, fails, is overtaken or loses its view. Server faults must be in place
 * before the request they are meant for.
 */
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

void VoqInitResources();

namespace {

// A paged view of the scene library, two scenes a page (the demo data set
// has 25 scenes on sale, 1 to 4, 11, 21, 31 and 41 to 58: 13 pages), counting its
// builds.
class TwoAPageView : public VRSceneListViewBase_ViewTable
{
public:
    explicit TwoAPageView(QWidget *owner) : VRSceneListViewBase_ViewTable(owner) {}
    // Called while BuildRows and the build counter are still there for the base to reach.
    ~TwoAPageView() override { close_loads(); }

    // Rises after failed loads too, because the kept page is built again; Load depends on that.
    std::atomic<int> builds{0};

protected:
    void LoadPageData() override
    {
        // Nothing is captured, so the request can finish after the view is gone. With two scenes a
        // page, 25 scenes make 13 pages, the last holding one scene.
        LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
            return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, pageCount, page, 2);
        });
    }
    // No cards: the view only tells whether the page is empty.
    void BuildRows() override
    {
        ++builds;
        clear_rows();
        const bool empty = PageItems().isEmpty();
        if (empty)
            flow_layout()->addWidget(filler_widget());
        // Sent for filled pages as well, with false, so the last recorded signal always describes
        // the latest build.
        emit signals_no_result(empty);
    }
};

QList<int> PageIds(TwoAPageView &view)
{
    // Ids come in the order of the page's map keys and from the kept items, as this view makes no
    // cards.
    QList<int> ids;
    for (const ListItemDataModel &item : view.PageItems())
        ids << item.Get_Id();
    return ids;
}

class CardListBaseTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        hub->Init();
        // The spies are made after Init and anew for each test, so the counts cover that test's
        // loads alone.
        starts = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_api_start_loading);
        closes = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_api_close_loading);
    }
    void TearDown() override
    {
        // The spies go first, so nothing the base teardown sets off reaches them.
        starts.reset();
        closes.reset();
        DemoPlatformTest::TearDown();
    }

    // One load through to its build.
    bool Load(TwoAPageView &view, const std::function<void()> &start)
    {
        // Taken before the start, so a build that comes at once is not missed.
        const int before = view.builds;
        start();
        return WaitUntil([&] { return view.builds > before && ListTableCore::running_loads() == 0; });
    }

    UiDriverManager *hub = nullptr;
    std::unique_ptr<QSignalSpy> starts;
    std::unique_ptr<QSignalSpy> closes;
};

TEST_F(CardListBaseTest, PagesFollowTheBarAndTheBarFollowsTheLoads)
{
    // Declared first so that it is destroyed last: the bar and the view are its children on the
    // stack and must not be deleted by it.
    QWidget owner;
    SelectPagesBar bar(300, 3, &owner);
    // Starting from one page, the 13 checked below can only have come from the load.
    bar.setPageCount(1);
    TwoAPageView view(&owner);
    EXPECT_EQ(view.CurrentPage(), 1);
    QObject::connect(&bar, &SelectPagesBar::currentPageChanged, &view,
                     &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    QObject::connect(&view, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, &owner,
                     [&bar](int page, int count) {
                         // The count goes first: page 3 would not fit a bar that still has one
                         // page. After a failed load, which reports page 3 of 1, the bar ends on
                         // page 1.
                         bar.setPageCount(count);
                         bar.setCurrentPage(page, false);
                     });
    QSignalSpy empty(&view, &VRSceneListViewBase_ViewTable::signals_no_result);

    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_EQ(PageIds(view), (QList<int>{1, 2}));
    EXPECT_EQ(bar.pageCount(), 13);
    EXPECT_EQ(bar.currentPage(), 1);
    EXPECT_FALSE(empty.last().at(0).toBool());

    // Emitting the signal does not move the bar itself, so finding it on page 3 shows that the
    // view reported back.
    ASSERT_TRUE(Load(view, [&] { emit bar.currentPageChanged(300, 3); }));
    EXPECT_EQ(view.CurrentPage(), 3);
    EXPECT_EQ(PageIds(view), (QList<int>{11, 21}));
    EXPECT_EQ(bar.currentPage(), 3) << "the bar stays on the loaded page";

    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_EQ(bar.currentPage(), 1);

    // An empty page: no result, and the filler in place of cards.
    server->sim().addFault("/room/api/room/sceneList",
                           BodyFault(R"({"success":true,"result":[],"pagination":{"totalPage":1}})"));
    // This answer succeeds with no rows, so unlike a failed load it replaces the items of the
    // previous page.
    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_TRUE(PageIds(view).isEmpty());
    EXPECT_TRUE(empty.last().at(0).toBool());
    EXPECT_GE(view.row_layout()->indexOf(view.filler_widget()), 0);
    // Four loads so far: page 1, page 3, page 1 again and the empty page.
    EXPECT_EQ(starts->count(), 4);
    EXPECT_EQ(closes->count(), 4);
}

TEST_F(CardListBaseTest, AFailedLoadKeepsThePageReportsOnePageAndClosesTheMask)
{
    QWidget owner;
    TwoAPageView view(&owner);
    QList<QPair<int, int>> reported;
    QObject::connect(&view, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, &owner,
                     [&](int page, int count) { reported.append({page, count}); });
    // Page 2 comes first because its scenes 3 and 4 can't be mistaken for those of page 1 or of
    // the failing page 3.
    ASSERT_TRUE(Load(view, [&] { view.Slot_SelectPageChanged(300, 2); }));
    EXPECT_EQ(PageIds(view), (QList<int>{3, 4}));

    for (const sim::Fault &fault : {NotJsonFault(), BodyFault(R"({"success":false,"errMsg":"x"})")}) {
        // The previous round's fault does not run out, so it has to be removed before the next
        // kind is tried.
        server->sim().clearFaults();
        sim::Fault always = fault;
        always.times = -1;
        server->sim().addFault("/room/api/room/sceneList", always);
        ASSERT_TRUE(Load(view, [&] { view.Slot_SelectPageChanged(300, 3); }));
        EXPECT_EQ(PageIds(view), (QList<int>{3, 4})) << "the cards of the previous page are built again";
        // The report names the page asked for, 3, though the items are still those of page 2.
        EXPECT_EQ(reported.last(), qMakePair(3, 1));
    }
    EXPECT_EQ(starts->count(), 3);
    EXPECT_EQ(closes->count(), 3);
}

// Page clicks that overlap on a slow server: the grid and the bar end on the
// last click's page, or, when that click's request fails, keep the page they
// showed. Each row starts on page 2 (scenes 3 and 4), then clicks the pages in
// order, each once the previous request reached the server (a quick one also
// answered).
TEST_F(CardListBaseTest, OverlappingPageLoadsEndOnTheNewestRequest)
{
    enum Answer { Quick, Late, Fails };
    struct Click
    {
        int page;
        Answer answer;
    };
    // In the first row page 1 is held back while page 3 is answered and built; when page 1 arrives
    // it is older than the newest request and counts as the one dropped answer. In the second row
    // page 1 is applied in time, so only page 4 is dropped.
    const struct
    {
        const char *name;
        QList<Click> clicks;
        QList<int> ids;          // the items at the end
        QPair<int, int> bar;     // the bar's page and page count at the end
        int dropped;             // answers dropped as older than the newest
    } cases[] = {
        {"first late, then second", {{1, Late}, {3, Quick}}, {11, 21}, {3, 13}, 1},
        {"second late, then third", {{1, Quick}, {4, Late}, {3, Quick}}, {11, 21}, {3, 13}, 1},
        // As any failed page: the items stay, the bar hears (3, 1) and shows 1 of 1.
        {"the newest fails", {{1, Late}, {3, Fails}}, {3, 4}, {1, 1}, 1},
    };
    const std::string route = "/room/api/room/sceneList";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->sim().clearFaults();
        QWidget owner;
        SelectPagesBar bar(300, 3, &owner);
        bar.setPageCount(1);
        TwoAPageView view(&owner);
        QObject::connect(&view, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, &owner,
                         [&bar](int page, int count) {
                             bar.setPageCount(count);
                             bar.setCurrentPage(page, false);
                         });
        ASSERT_TRUE(Load(view, [&] { view.Slot_SelectPageChanged(300, 2); }));
        ASSERT_EQ(PageIds(view), (QList<int>{3, 4}));

        // The count runs on across rows and tests, so only its growth is compared.
        const int droppedBefore = ListTableCore::dropped_answers();
        const int buildsBefore = view.builds;
        for (const Click &click : c.clicks) {
            const size_t sent = server->sim().requestsTo(route).size();
            if (click.answer == Late) {
                sim::Fault late;
                late.kind = sim::Fault::Kind::Slow;
                late.delayMs = 2000;
                server->sim().addFault(route, late);
            } else if (click.answer == Fails) {
                server->sim().addFault(route, NotJsonFault());
            }
            view.Slot_SelectPageChanged(300, click.page);
            // The request must have arrived before the next click adds its own fault, or the
            // faults could meet the wrong requests.
            ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo(route).size() > sent; }));
            // A quick answer before a later click is applied before that click.
            if (click.answer == Quick && &click != &c.clicks.last()) {
                // This waits for all loads, not just the quick one, so a row with a quick click
                // between a late one and the last would lose its overlap.
                ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }));
            }
        }
        ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }));
        // Lets whatever is still queued run first, so an old answer applied by mistake would show
        // in the checks below.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        EXPECT_EQ(PageIds(view), c.ids);
        EXPECT_EQ(qMakePair(bar.currentPage(), bar.pageCount()), c.bar);
        // The view keeps the page last asked for even if it failed: in the third row it says 3
        // while the bar shows 1.
        EXPECT_EQ(view.CurrentPage(), c.clicks.last().page);
        EXPECT_EQ(ListTableCore::dropped_answers() - droppedBefore, c.dropped);
        EXPECT_GT(view.builds, buildsBefore);
    }
    EXPECT_EQ(starts->count(), closes->count()) << "every load closed its mask, the dropped ones too";
}

TEST_F(CardListBaseTest, AViewDeletedWhileItsPageLoadsIsLeftAlone)
{
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 3000;
    server->sim().addFault("/room/api/room/sceneList", slow);
    // On the heap, so that it can be deleted in the middle of the load and take the view with it.
    auto *owner = new QWidget;
    auto *view = new TwoAPageView(owner);
    view->ReloadFromFirstPage();
    // Deleting before the request reached the server would not test a load under way.
    ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo("/room/api/room/sceneList").size() == 1; }));

    delete owner;  // the page goes while its request is under way
    EXPECT_EQ(ListTableCore::running_loads(), 1) << "deleting did not wait for the request";

    ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The view is gone by now, so the close can't depend on it.
    EXPECT_EQ(starts->count(), 1);
    EXPECT_EQ(closes->count(), 1) << "the mask is closed all the same";
}

} // namespace
