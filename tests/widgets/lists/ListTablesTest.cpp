#include "support/WaitUntil.h"
#include "widgets/lists/FatherTableFastReload.h"
#include "widgets/lists/FatherTable_H_FastReload.h"
#include "widgets/lists/Father_Table.h"
#include "widgets/lists/Father_Table_Flow.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListScrollStyle.h"
#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"
#include "widgets/lists/rows/Father_Table_Flow_Row.h"
#include "widgets/lists/rows/Father_Table_Row.h"
#include "widgets/lists/rows/FatherTable_H_FastReload_Row.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/lists/ListTestSupport.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace {

// What a test table's load does; shared with the worker, so a test can hold
// a load back, and so it outlives a table deleted meanwhile.
struct LoadScript
{
    std::mutex mutex;
    std::condition_variable cv;
    bool hold = false;        // the load waits (released from the table) until let go
    int holdArg = -1;         // only the load started with this argument waits (-1: none)
    int started = 0;
    int finished = 0;         // loads that came back to a table still there
    int lostTable = 0;        // loads that found their table gone
    std::atomic<int> builds{0};

    void letGo()
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        holdArg = -1;
        cv.notify_all();
    }
    bool waitStarted(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return started >= n; });
    }
};

// A table of any family: load_data runs the script, build_rows makes `rows`
// rows of the family's row class (a hook may run first).
template <class Base, class Row>
class TestTable : public Base
{
public:
    template <class... Args>
    TestTable(std::shared_ptr<LoadScript> script, Args... args) : Base(nullptr, args...), m_script(std::move(script))
    {
    }
    ~TestTable() override { this->close_loads(); }

    int rows = 0;
    std::function<void()> beforeBuild;
    QList<Row *> built;
    // The arguments of the loads whose answer was applied, in order.
    QList<int> applied;

    void load_data(int arg) override
    {
        std::shared_ptr<LoadScript> script = m_script;
        {
            std::lock_guard<std::mutex> lock(script->mutex);
            ++script->started;
            script->cv.notify_all();
        }
        const bool stillThere = this->load_gate()->RunReleased([script, arg] {
            std::unique_lock<std::mutex> lock(script->mutex);
            script->cv.wait(lock, [&] { return !script->hold && script->holdArg != arg; });
        });
        std::lock_guard<std::mutex> lock(script->mutex);
        if (!stillThere) {
            ++script->lostTable;
            return;
        }
        ++script->finished;
        script->cv.notify_all();
        this->apply_if_newest([&] { applied.append(arg); });
        announce();
    }

    void build_rows() override
    {
        ++m_script->builds;
        if (beforeBuild)
            beforeBuild();
        this->clear_rows();
        built.clear();
        for (int i = 0; i < rows; ++i) {
            Row *row = makeRow();
            this->add_row(row);
            built.append(row);
        }
    }

private:
    void announce()
    {
        if constexpr (std::is_same_v<Base, Father_Table> || std::is_same_v<Base, Father_Table_Flow>)
            this->set_ready();
        else
            this->request_reload();
    }
    Row *makeRow()
    {
        if constexpr (std::is_base_of_v<Father_Table_Row, Row>)
            return new Row(this, true);
        else
            return new Row(this);
    }

    std::shared_ptr<LoadScript> m_script;
};

class AttachedRow : public Father_Table_Row
{
public:
    AttachedRow(Father_Table *table, bool attach) : Father_Table_Row(table, attach) {}
    int nullLeaves = 0;

protected:
    void leaveEvent(QEvent *event) override
    {
        if (!event)
            ++nullLeaves;
        Father_Table_Row::leaveEvent(event);
    }
};

using FlowFastRow = RecordingRow<Father_Table_Flow_FastReload_Row>;
using FlowRow = RecordingRow<Father_Table_Flow_Row>;
using HRow = RecordingRow<FatherTable_H_FastReload_Row>;

using VerticalTable = TestTable<Father_Table, AttachedRow>;
using VerticalFastTable = TestTable<FatherTableFastReload, AttachedRow>;
using FlowTable = TestTable<Father_Table_Flow, FlowRow>;
using FlowFastTable = TestTable<Father_Table_Flow_FastReload, FlowFastRow>;
using HFastTable = TestTable<FatherTable_H_FastReload, HRow>;

void TickTimer(QObject *table, int timerId)
{
    QTimerEvent tick(timerId);
    QCoreApplication::sendEvent(table, &tick);
}

TEST(ListTables, TimerTablesBuildOnceAfterConstructionAndOncePerTickWithLoads)
{
    auto script = std::make_shared<LoadScript>();
    VerticalTable off(script, 1, false);
    EXPECT_EQ(off.timer_id(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(script->builds, 0) << "a table without timer never builds by itself";

    VerticalTable vertical(script, 1, true);
    FlowTable flow(script, 1);
    for (QObject *table : {static_cast<QObject *>(&vertical), static_cast<QObject *>(&flow)}) {
        const int timerId = table == &vertical ? vertical.timer_id() : flow.timer_id();
        ASSERT_NE(timerId, 0);
        script->builds = 0;
        TickTimer(table, timerId);
        EXPECT_EQ(script->builds, 1) << "the first tick builds without any load";
        TickTimer(table, timerId);
        EXPECT_EQ(script->builds, 1);

        // Two loads that finish between two ticks give one build.
        auto *core = static_cast<ListTableCore *>(table);
        core->start_load(0);
        core->start_load(0);
        ASSERT_TRUE(WaitForLoadsOnly());
        TickTimer(table, timerId);
        TickTimer(table, timerId);
        EXPECT_EQ(script->builds, 2);
    }
}

TEST(ListTables, FastReloadTablesBuildOncePerFinishedLoad)
{
    auto script = std::make_shared<LoadScript>();
    VerticalFastTable vertical(script, 1);
    FlowFastTable flow(script, 1);
    HFastTable strip(script, 0);
    for (ListTableCore *table : {static_cast<ListTableCore *>(&vertical), static_cast<ListTableCore *>(&flow),
                                 static_cast<ListTableCore *>(&strip)}) {
        script->builds = 0;
        QCoreApplication::processEvents();
        EXPECT_EQ(script->builds, 0) << "no build without a load";
        table->start_load(0);
        ASSERT_TRUE(FinishLoads());
        table->start_load(7);
        ASSERT_TRUE(FinishLoads());
        EXPECT_EQ(script->builds, 2);
    }
    EXPECT_EQ(vertical.scroll_area() != nullptr, true);
    EXPECT_EQ(strip.scroll_area(), nullptr) << "the strip has no scroll area";
}

// Two requests overlap: the first is held at its server call while the second
// finishes. The first's answer comes last and is dropped with its build, in
// every family; a timer table builds once for the newest.
TEST(ListTables, OnlyTheNewestRequestsAnswerIsAppliedAndBuilt)
{
    auto script = std::make_shared<LoadScript>();
    VerticalFastTable vertical(script, 1);
    FlowFastTable flow(script, 1);
    HFastTable strip(script, 0);
    VerticalTable timed(script, 1, true);
    const auto run = [&](auto &testTable) {
        ListTableCore *table = &testTable;
        const int droppedBefore = ListTableCore::dropped_answers();
        const int finishedBefore = script->finished;
        const quint64 generation = table->newest_generation();
        const int startedBefore = script->started;
        script->builds = 0;
        {
            std::lock_guard<std::mutex> lock(script->mutex);
            script->holdArg = 1;
        }
        table->start_load(1);
        ASSERT_TRUE(script->waitStarted(startedBefore + 1));
        table->start_load(2);
        {
            std::unique_lock<std::mutex> lock(script->mutex);
            ASSERT_TRUE(script->cv.wait_for(lock, std::chrono::seconds(20),
                                            [&] { return script->finished == finishedBefore + 1; }));
        }
        script->letGo();
        ASSERT_TRUE(FinishLoads());
        if (table == &timed) {
            TickTimer(&timed, timed.timer_id());
            TickTimer(&timed, timed.timer_id());
        }
        EXPECT_EQ(table->newest_generation(), generation + 2);
        EXPECT_EQ(testTable.applied, QList<int>{2}) << "the late answer of the older request is not applied";
        EXPECT_EQ(script->builds, 1) << "one build, for the newest request";
        EXPECT_EQ(ListTableCore::dropped_answers() - droppedBefore, 1);
    };
    // The timer table's first tick builds without a load.
    TickTimer(&timed, timed.timer_id());
    run(vertical);
    run(flow);
    run(strip);
    run(timed);
}

TEST(ListTables, ClickingARowSelectsItAndClearsTheOtherSelection)
{
    auto script = std::make_shared<LoadScript>();
    FlowFastTable table(script, 1);
    table.rows = 3;
    table.slot_reload();
    ASSERT_EQ(table.built.size(), 3);
    FlowFastRow *a = table.built[0];
    FlowFastRow *b = table.built[1];
    FlowFastRow *c = table.built[2];
    QSignalSpy aClicked(a, &ListRowCore::clicked);
    QSignalSpy bClicked(b, &ListRowCore::clicked);
    QSignalSpy bPressed(b, &ListRowCore::dowm_clicked);

    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(a->is_selected());
    EXPECT_EQ(aClicked.count(), 1);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(bPressed.count(), 1);
    EXPECT_EQ(bClicked.count(), 1);
    EXPECT_TRUE(b->is_selected());
    EXPECT_FALSE(a->is_selected());
    EXPECT_EQ(a->nullLeaves, 1) << "the unselected row redraws through leaveEvent(nullptr)";
    EXPECT_EQ(c->nullLeaves, 0) << "a row never selected hears nothing";

    // A release whose press was dropped by leaving emits nothing.
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(c);
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(c->is_selected());

    // A row without table selects alone.
    AttachedRow loose(nullptr, false);
    QSignalSpy looseClicked(&loose, &ListRowCore::clicked);
    QTest::mouseClick(&loose, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(looseClicked.count(), 1);
    EXPECT_TRUE(loose.is_selected());
}

TEST(ListTables, RowsIgnoreInputWhileTheirTableBuilds)
{
    auto script = std::make_shared<LoadScript>();
    VerticalFastTable table(script, 1);
    table.rows = 2;
    table.slot_reload();
    QPointer<AttachedRow> old = table.built[0];
    QTest::mousePress(old, Qt::LeftButton, {}, QPoint(2, 2));  // accepted before the build: forgotten with the row
    int signalsDuringBuild = 0;
    table.beforeBuild = [&] {
        if (!old)
            return;
        for (auto signal : {&ListRowCore::clicked, &ListRowCore::mouseIn, &ListRowCore::mouseOut,
                            &ListRowCore::dowm_clicked})
            QObject::connect(old.data(), signal, old.data(), [&] { ++signalsDuringBuild; });
        Enter(old);
        QTest::mouseRelease(old, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mousePress(old, Qt::LeftButton, {}, QPoint(2, 2));
        Leave(old);
    };
    table.slot_reload();
    EXPECT_EQ(signalsDuringBuild, 0);
    EXPECT_TRUE(old.isNull()) << "old rows are deleted at once by the build";
    EXPECT_EQ(table.row_list().size(), 2);
}

// Scrolls a flow table's tall content: every landing on the end is reported.
void CheckLandings(ListTableCore *table, QSignalSpy &bottom)
{
    table->resize(200, 100);
    table->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bottom.count(), 0) << "a list that never scrolls never reports";

    // Tall content: many rows of 60 x 40 in a 200 wide list.
    for (int i = 0; i < 30; ++i) {
        auto *row = new QWidget;
        row->setFixedSize(60, 40);
        table->row_layout()->addWidget(row);
    }
    table->inner_widget()->updateGeometry();
    QCoreApplication::processEvents();
    QScrollBar *bar = table->scroll_area()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum() - 10);
    bar->setValue(bar->maximum());
    EXPECT_EQ(bottom.count(), 2);

    // Clearing scrolls to the top; the filler leaves the layout and stays.
    table->row_layout()->addWidget(table->filler_widget());
    table->clear_rows();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(table->row_layout()->indexOf(table->filler_widget()), -1);
    ASSERT_NE(table->filler_widget(), nullptr);
    table->row_layout()->addWidget(table->filler_widget());
    EXPECT_GE(table->row_layout()->indexOf(table->filler_widget()), 0);
    table->hide();
}

TEST(ListTables, FlowTablesReportEveryLandingOnTheEnd)
{
    auto script = std::make_shared<LoadScript>();
    FlowFastTable fast(script, 1);
    QSignalSpy fastBottom(&fast, &Father_Table_Flow_FastReload::signal_collide_bottom);
    CheckLandings(&fast, fastBottom);
    FlowTable timed(script, 1);
    QSignalSpy timedBottom(&timed, &Father_Table_Flow::signal_collide_bottom);
    CheckLandings(&timed, timedBottom);
}

TEST(ListTables, ATableDeletedDuringASlowLoadIsNotTouchedAgain)
{
    auto script = std::make_shared<LoadScript>();
    script->hold = true;
    auto *table = new FlowFastTable(script, 1);
    table->rows = 2;
    table->start_load(0);
    ASSERT_TRUE(script->waitStarted(1));
    delete table;  // returns without waiting for the held request
    script->letGo();
    ASSERT_TRUE(FinishLoads());
    EXPECT_EQ(script->lostTable, 1);
    EXPECT_EQ(script->finished, 0);
    EXPECT_EQ(script->builds, 0);

    // A hand-over posted just before the table went is dropped on the GUI thread.
    auto *other = new FlowFastTable(script, 1);
    other->start_load(0);
    ASSERT_TRUE(WaitForLoadsOnly());
    EXPECT_EQ(script->finished, 1);
    delete other;
    QCoreApplication::processEvents();
    EXPECT_EQ(script->builds, 0);
}

TEST(ListTables, ABuildDueDuringABuildIsDeferredNotDeadlocked)
{
    auto script = std::make_shared<LoadScript>();
    FlowFastTable table(script, 1);
    table.rows = 1;
    int depth = 0;
    int deepest = 0;
    table.beforeBuild = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (script->builds == 1) {
            // The first build waits in a local event loop (as a synchronous
            // request would) while another load finishes and its reload is
            // delivered.
            table.start_load(0);
            WaitUntil([&] { return ListTableCore::running_loads() == 0; });
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
        --depth;
    };
    table.start_load(0);
    ASSERT_TRUE(FinishLoads());
    ASSERT_TRUE(WaitUntil([&] { return script->builds == 2; }));
    EXPECT_EQ(deepest, 1) << "the second build ran after the first, not inside it";
    EXPECT_EQ(table.row_list().size(), 1);

    // A timer table skips a tick that comes during its build and builds at the next.
    VerticalTable timed(script, 1, true);
    script->builds = 0;
    bool ticked = false;
    timed.beforeBuild = [&] {
        if (ticked)
            return;
        ticked = true;
        timed.start_load(0);
        WaitForLoadsOnly();
        TickTimer(&timed, timed.timer_id());
    };
    TickTimer(&timed, timed.timer_id());
    EXPECT_EQ(script->builds, 1);
    TickTimer(&timed, timed.timer_id());
    EXPECT_EQ(script->builds, 2);
}

TEST(ListTables, ScrollStylesByFamily)
{
    struct Case
    {
        ListScrollStyle::Family family;
        int style;
        bool styled;
        const char *viewport;
    } cases[] = {
        {ListScrollStyle::VerticalTable, 1, true, ""},
        {ListScrollStyle::VerticalTable, 3, true, "background-color:transparent;"},
        {ListScrollStyle::VerticalTable, 4, true, ".QWidget{background-color:transparent;}"},
        {ListScrollStyle::VerticalTable, 5, false, ""},
        {ListScrollStyle::FlowTable, 2, true, ""},
        {ListScrollStyle::FlowTable, 3, false, ""},
        {ListScrollStyle::FlowFastReloadTable, 3, true, "background-color:transparent;"},
        {ListScrollStyle::FlowFastReloadTable, 4, false, ""},
    };
    for (const Case &c : cases) {
        QScrollArea area;
        ListScrollStyle::Apply(&area, c.family, c.style);
        EXPECT_EQ(!area.styleSheet().isEmpty(), c.styled) << c.family << "/" << c.style;
        EXPECT_EQ(area.viewport()->styleSheet(), QString(c.viewport)) << c.family << "/" << c.style;
    }
    // Style 3 of the flow grid is style 2 on a transparent area.
    const QString grid3 = ListScrollStyle::Sheet(ListScrollStyle::FlowFastReloadTable, 3);
    EXPECT_TRUE(grid3.startsWith("QScrollArea {background-color:transparent;}"));
    EXPECT_TRUE(grid3.endsWith(ListScrollStyle::Sheet(ListScrollStyle::FlowFastReloadTable, 2)));
}

} // namespace

namespace {

// A fast-reload flow table whose rows are made in slices.
class SlicedTable : public Father_Table_Flow_FastReload
{
public:
    SlicedTable() : Father_Table_Flow_FastReload(nullptr, 0) {}
    void load_data(int) override {}
    void build_rows() override {}
    using ListTableCore::add_row;
    using ListTableCore::apply_to_rows;
    using ListTableCore::build_in_slices;
    using ListTableCore::kBuildPauseMs;
    using ListTableCore::kBuildSliceMs;
    using ListTableCore::kRetireDelayMs;
};

} // namespace

TEST(ListTables, RowsBuiltInSlicesLetTheEventLoopRunBetweenAndEndWithAClear)
{
    SlicedTable table;
    QList<int> made;
    int done = 0;
    // Each row takes a whole slice: one row a turn.
    auto make = [&](int i) {
        made << i;
        QThread::msleep(SlicedTable::kBuildSliceMs);
    };
    // No other build waits and none has just taken its turn: the first turn runs at once.
    ASSERT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }));
    QThread::msleep(SlicedTable::kBuildPauseMs + 1);
    table.build_in_slices(4, make, [&] { ++done; });
    EXPECT_EQ(made, QList<int>{0}) << "the first turn ends after its slice";
    bool otherEventRan = false;
    QMetaObject::invokeMethod(&table, [&] { otherEventRan = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(otherEventRan);
    ASSERT_TRUE(WaitUntil([&] { return done == 1; }));
    EXPECT_EQ(made, (QList<int>{0, 1, 2, 3}));

    // A clear ends a build still going; so does a newer build, here before
    // the first turn of the one it replaces (another table's build waits, so
    // that first turn waited for the event loop).
    made.clear();
    ASSERT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }));
    QThread::msleep(SlicedTable::kBuildPauseMs + 1);
    table.build_in_slices(4, make, [&] { ++done; });
    table.clear_rows();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, QList<int>{0});
    SlicedTable other;
    other.set_build_slice_ms(0);
    other.build_in_slices(1000, [](int) {}, [] {});
    table.build_in_slices(3, make, [&] { ++done; });
    EXPECT_EQ(made, QList<int>{0});
    table.build_in_slices(2, [&](int i) { made << 10 + i; }, [&] { done += 10; });
    ASSERT_TRUE(WaitUntil([&] { return done == 11; }));
    other.clear_rows();
    ASSERT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }));
    EXPECT_EQ(made, (QList<int>{0, 10, 11}));
    EXPECT_EQ(done, 11);
}

// A turn's slice holds all that turn's work: the end of a build (showing
// and laying out its rows) waits for a turn of its own when the last row's
// turn has used its slice up, and what build_rows did before its rows counts
// in the first turn. In either case an event that comes meanwhile runs in
// between.
TEST(ListTables, TheEndAndTheWorkBeforeTheRowsCountInTheirTurns)
{
    class PreparedTable : public SlicedTable
    {
    public:
        std::function<void()> build;
        void build_rows() override { build(); }
    };
    struct Case
    {
        const char *name;
        int rows;
        int rowMs;       // each row's making
        int beforeMs;    // build_rows' work before its rows (-1: built outside build_rows)
        int madeAtOnce;  // rows made in the first turn
    };
    const Case cases[] = {
        {"a row that takes the whole slice", 1, SlicedTable::kBuildSliceMs, -1, 1},
        {"the slice used before the rows", 3, 0, SlicedTable::kBuildSliceMs, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PreparedTable table;
        int made = 0;
        int done = 0;
        const auto make = [&](int) {
            ++made;
            if (c.rowMs > 0)
                QThread::msleep(c.rowMs);
        };
        table.build = [&] {
            QThread::msleep(std::max(0, c.beforeMs));
            table.build_in_slices(c.rows, make, [&] { ++done; });
        };
        ASSERT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }));
        QThread::msleep(SlicedTable::kBuildPauseMs + 1);
        if (c.beforeMs < 0)
            table.build_in_slices(c.rows, make, [&] { ++done; });
        else
            table.slot_reload();
        EXPECT_EQ(made, c.madeAtOnce);
        EXPECT_EQ(done, 0) << "the end waits for a turn of its own";
        bool otherEventRan = false;
        bool ranBeforeTheEnd = false;
        QMetaObject::invokeMethod(
            &table, [&] { otherEventRan = true; ranBeforeTheEnd = done == 0; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitUntil([&] { return done == 1; }));
        EXPECT_TRUE(otherEventRan && ranBeforeTheEnd);
        EXPECT_EQ(made, c.rows);
    }
}

// Lists that arrive together (a page's filters and its cards) take turns:
// the first starts at once, the second's first turn waits for the event
// loop and comes before the first one's second turn, and their turns
// alternate, the window system's events running between each two, never
// back to back.
TEST(ListTables, BuildsOfSeveralTablesTakeTurnsOneARoundOfTheEventLoop)
{
    SlicedTable first;
    SlicedTable second;
    first.set_build_slice_ms(0);  // a row a turn
    second.set_build_slice_ms(0);
    QStringList order;
    int done = 0;
    ASSERT_TRUE(WaitUntil([] { return PendingListBuilds() == 0; }));
    QThread::msleep(SlicedTable::kBuildPauseMs + 1);
    first.build_in_slices(3, [&](int i) { order << QString("a%1").arg(i); }, [&] { ++done; });
    second.build_in_slices(3, [&](int i) { order << QString("b%1").arg(i); }, [&] { ++done; });
    EXPECT_EQ(order, QStringList{"a0"}) << "the second waits for a round of the event loop";
    EXPECT_EQ(PendingListBuilds(), 2);

    // A zero timer runs once a round of the event loop: what it sees grows
    // by one turn at most from one round to the next.
    QList<int> madeAtRound;
    QTimer round;
    round.setInterval(0);
    QObject::connect(&round, &QTimer::timeout, [&] { madeAtRound << order.size(); });
    round.start();
    ASSERT_TRUE(WaitUntil([&] { return done == 2; }));
    round.stop();
    EXPECT_EQ(order, (QStringList{"a0", "b0", "a1", "b1", "a2", "b2"}));
    for (int i = 1; i < madeAtRound.size(); ++i)
        EXPECT_LE(madeAtRound[i] - madeAtRound[i - 1], 1) << "round " << i;
    EXPECT_GE(madeAtRound.size(), 5);
    EXPECT_EQ(PendingListBuilds(), 0);
}

// What reaches the rows while a build in slices is going ends in every row
// as if the page had been built at once: a row made in a later turn gets it
// in the order it came, and something one row takes stops at the first.
TEST(ListTables, RowsMadeInALaterTurnGetWhatCameDuringTheBuild)
{
    SlicedTable table;
    table.set_build_slice_ms(0);  // a row a turn
    const QStringList names = {"0", "1", "2", "2", "3"};
    auto make = [&](int i) {
        auto *row = new QLabel;
        row->setObjectName(names.at(i));
        table.add_row(row);
    };
    // Marks the rows of a name (or every row, taken by none) with a letter.
    auto mark = [](const QString &name, const QString &letter) {
        return [name, letter](QWidget *row) {
            if (!name.isEmpty() && row->objectName() != name)
                return false;
            auto *label = static_cast<QLabel *>(row);
            label->setText(label->text() + letter);
            return !name.isEmpty();
        };
    };
    auto texts = [&] {
        QStringList out;
        for (QWidget *row : table.row_list())
            out << static_cast<QLabel *>(row)->text();
        return out;
    };
    int done = 0;
    table.build_in_slices(names.size(), make, [&] { ++done; });
    ASSERT_EQ(table.row_list().size(), 1) << "the rest is made in later turns";
    table.apply_to_rows(mark("0", "A"));  // taken at once
    table.apply_to_rows(mark("2", "B"));  // by the first row "2" when it comes
    table.apply_to_rows(mark("", "C"));   // every row, now and later
    table.apply_to_rows(mark("2", "D"));
    EXPECT_EQ(texts(), (QStringList{"AC"}));
    ASSERT_TRUE(WaitUntil([&] { return done == 1; }));
    EXPECT_EQ(texts(), (QStringList{"AC", "C", "BCD", "C", "C"}));
    // After the build, only the rows there are get it.
    table.apply_to_rows(mark("", "E"));
    EXPECT_EQ(texts(), (QStringList{"ACE", "CE", "BCDE", "CE", "CE"}));

    // A clear drops what the build it ended kept; the next build starts bare.
    table.clear_rows();
    table.build_in_slices(names.size(), make, [&] { ++done; });
    table.apply_to_rows(mark("3", "F"));
    table.clear_rows();
    table.build_in_slices(names.size(), make, [&] { ++done; });
    ASSERT_TRUE(WaitUntil([&] { return done == 2; }));
    EXPECT_EQ(texts(), (QStringList{"", "", "", "", ""}));
}

// A table whose cleared rows are retired: they stay on the screen until the
// new rows are shown (no blank page painted between), then go hidden, and
// are deleted only once the window is idle, never inside the clear.
TEST(ListTables, RetiredRowsStayShownUntilTheNewOnesAndGoWhenIdle)
{
    SlicedTable table;
    table.set_retire_rows_at_idle(true);
    table.resize(400, 300);
    table.show();
    QList<QPointer<QWidget>> old;
    for (int i = 0; i < 3; ++i) {
        auto *row = new QWidget(table.inner_widget());
        table.add_row(row);
        old << row;
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    ASSERT_TRUE(WaitUntil([&] { return old.last()->isVisible(); }));

    table.clear_rows();
    EXPECT_TRUE(table.row_list().isEmpty());
    EXPECT_EQ(table.retired_rows(), 3);
    for (const QPointer<QWidget> &row : old) {
        ASSERT_FALSE(row.isNull()) << "not deleted inside the clear";
        EXPECT_TRUE(row->isVisible()) << "shown until the new rows come";
        EXPECT_EQ(table.row_layout()->indexOf(row), -1);
    }
    // Held past the idle pause while still on the screen.
    QTest::qWait(SlicedTable::kRetireDelayMs + 100);
    EXPECT_EQ(table.retired_rows(), 3);

    table.hide_retired_rows();
    for (const QPointer<QWidget> &row : old)
        EXPECT_TRUE(row->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return table.retired_rows() == 0; }, 5000));
    for (const QPointer<QWidget> &row : old)
        EXPECT_TRUE(row.isNull());

    // Without retiring, a clear deletes its rows at once.
    table.set_retire_rows_at_idle(false);
    QPointer<QWidget> row = new QWidget(table.inner_widget());
    table.add_row(row);
    table.clear_rows();
    EXPECT_TRUE(row.isNull());
    EXPECT_EQ(table.retired_rows(), 0);
}
