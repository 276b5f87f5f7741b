#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include "support/SignalLog.h"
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
    ~TwoAPageView() override { close_loads(); }

    std::atomic<int> builds{0};

protected:
    void LoadPageData() override
    {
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
        emit signals_no_result(empty);
    }
};

bool Until(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

QList<int> Ids(TwoAPageView &view)
{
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
        starts = std::make_unique<SignalLog>(hub, &UiDriverManager::signal_api_start_loading);
        closes = std::make_unique<SignalLog>(hub, &UiDriverManager::signal_api_close_loading);
    }
    void TearDown() override
    {
        starts.reset();
        closes.reset();
        DemoPlatformTest::TearDown();
    }

    // One load through to its build.
    bool Load(TwoAPageView &view, const std::function<void()> &start)
    {
        const int before = view.builds;
        start();
        return Until([&] { return view.builds > before && ListTableCore::running_loads() == 0; });
    }

    UiDriverManager *hub = nullptr;
    std::unique_ptr<SignalLog> starts;
    std::unique_ptr<SignalLog> closes;
};

TEST_F(CardListBaseTest, PagesFollowTheBarAndTheBarFollowsTheLoads)
{
    QWidget owner;
    SelectPagesBar bar(300, 3, &owner);
    bar.setPageCount(1);
    TwoAPageView view(&owner);
    EXPECT_EQ(view.CurrentPage(), 1);
    QObject::connect(&bar, &SelectPagesBar::currentPageChanged, &view,
                     &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    QObject::connect(&view, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, &owner,
                     [&bar](int page, int count) {
                         bar.setPageCount(count);
                         bar.setCurrentPage(page, false);
                     });
    SignalLog empty(&view, &VRSceneListViewBase_ViewTable::signals_no_result);

    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_EQ(Ids(view), (QList<int>{1, 2}));
    EXPECT_EQ(bar.pageCount(), 13);
    EXPECT_EQ(bar.currentPage(), 1);
    EXPECT_FALSE(empty.last().at(0).toBool());

    ASSERT_TRUE(Load(view, [&] { emit bar.currentPageChanged(300, 3); }));
    EXPECT_EQ(view.CurrentPage(), 3);
    EXPECT_EQ(Ids(view), (QList<int>{11, 21}));
    EXPECT_EQ(bar.currentPage(), 3) << "the bar stays on the loaded page";

    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_EQ(bar.currentPage(), 1);

    // An empty page: no result, and the filler in place of cards.
    server->sim().addFault("/room/api/room/sceneList",
                           BodyFault(R"({"success":true,"result":[],"pagination":{"totalPage":1}})"));
    ASSERT_TRUE(Load(view, [&] { view.ReloadFromFirstPage(); }));
    EXPECT_TRUE(Ids(view).isEmpty());
    EXPECT_TRUE(empty.last().at(0).toBool());
    EXPECT_GE(view.row_layout()->indexOf(view.filler_widget()), 0);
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
    ASSERT_TRUE(Load(view, [&] { view.Slot_SelectPageChanged(300, 2); }));
    EXPECT_EQ(Ids(view), (QList<int>{3, 4}));

    for (const sim::Fault &fault : {NotJsonFault(), BodyFault(R"({"success":false,"errMsg":"x"})")}) {
        server->sim().clearFaults();
        sim::Fault always = fault;
        always.times = -1;
        server->sim().addFault("/room/api/room/sceneList", always);
        ASSERT_TRUE(Load(view, [&] { view.Slot_SelectPageChanged(300, 3); }));
        EXPECT_EQ(Ids(view), (QList<int>{3, 4})) << "the cards of the previous page are built again";
        EXPECT_EQ(reported.last(), qMakePair(3, 1));
    }
    EXPECT_EQ(starts->count(), 3);
    EXPECT_EQ(closes->count(), 3);
}

TEST_F(CardListBaseTest, AViewDeletedWhileItsPageLoadsIsLeftAlone)
{
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 3000;
    server->sim().addFault("/room/api/room/sceneList", slow);
    auto *owner = new QWidget;
    auto *view = new TwoAPageView(owner);
    view->ReloadFromFirstPage();
    ASSERT_TRUE(Until([&] { return server->sim().requestsTo("/room/api/room/sceneList").size() == 1; }));

    delete owner;  // the page goes while its request is under way
    EXPECT_EQ(ListTableCore::running_loads(), 1) << "deleting did not wait for the request";

    ASSERT_TRUE(Until([] { return ListTableCore::running_loads() == 0; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(starts->count(), 1);
    EXPECT_EQ(closes->count(), 1) << "the mask is closed all the same";
}

} // namespace
