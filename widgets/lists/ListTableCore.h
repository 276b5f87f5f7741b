#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ListLoadGate;
class QGridLayout;
class QLayout;
class QScrollArea;
class QTimer;

namespace boost {
class mutex;
}

// What the five list tables share (Father_Table, FatherTableFastReload,
// Father_Table_Flow, Father_Table_Flow_FastReload, FatherTable_H_FastReload):
// the outer grid, the row layout on an inner widget, the filler widget, the
// building flag, the row list with its mutex, and the split of a reload into
// load_data on a short-lived worker thread and build_rows on the GUI thread.
//
// Loads and destruction: a load thread enters the table only through the
// table's ListLoadGate (see there). Every table closes its gate when it goes;
// a subclass whose load_data touches members of its own calls close_loads()
// first in its destructor, so a running load has left the table before those
// members go.
//
// A build that falls due while a build of the same table runs (build_rows ran
// a local event loop: a synchronous request, a modal box) is deferred: it runs
// once the running build has returned, so the newest data is still built and
// the GUI thread never waits on its own build lock.
//
// Overlapping loads: every start_load is a new request with a generation one
// above the last. Only the newest request's answer is applied: a load hands
// its answer over through apply_if_newest, which checks and applies under the
// answer lock, so an older answer finishing late is dropped (logged at debug
// level) and never replaces a newer one; the build request of an older load
// is dropped too. A load's buffers are its own (locals of load_data); what it
// reads of the table's state it copies at its start.
class ListTableCore : public QWidget
{
    Q_OBJECT

public:
    ~ListTableCore() override;

    // Starts a detached worker thread that runs load_data(arg) as the newest
    // request; returns at once, never waits, refuses nothing.
    void start_load(int arg);
    // Worker thread: fetch the data and announce completion (the timer tables
    // with set_ready, the fast-reload tables with request_reload).
    virtual void load_data(int arg) = 0;
    // GUI thread: clear_rows, then one row per data item (add_row).
    virtual void build_rows() = 0;

    // Flow tables scroll to the top first; then every row is taken out of the
    // row layout and deleted at once (or hidden and retired, see
    // set_retire_rows_at_idle), and the filler leaves the layout (kept).
    void clear_rows();
    // Cleared rows leave the layout and the row list at once, stay on the
    // screen until hide_retired_rows (the new rows shown in their place: no
    // blank page is painted meanwhile), and are deleted later, one a turn of
    // the event loop from kRetireDelayMs after the last clear: a page's
    // change does not wait for its old rows' deletion.
    void set_retire_rows_at_idle(bool on) { m_retireRowsAtIdle = on; }
    // Rows cleared and not yet deleted.
    int retired_rows() const;
    // Hides the rows cleared so far.
    void hide_retired_rows();
    bool is_building() const { return m_building; }
    // A copy of the row list (GUI thread).
    QList<QWidget *> row_list() const;
    QLayout *row_layout() const { return m_rowLayout; }
    QWidget *filler_widget() const { return m_filler; }
    QScrollArea *scroll_area() const { return m_scrollArea; }
    QWidget *inner_widget() const { return m_inner; }

    // Load threads still running in the whole process (tests wait for them).
    static int running_loads();
    // The generation of the newest request (0 before the first load).
    quint64 newest_generation() const;
    // Answers dropped because a newer request had started (all tables).
    static int dropped_answers();
    // The length of a turn of a build in slices (kBuildSliceMs unless set;
    // 0 makes one row a turn).
    void set_build_slice_ms(int ms) { m_buildSliceMs = ms; }

protected:
    explicit ListTableCore(QWidget *parent);

    // The widget tree: the outer grid (zeroed) on the table, the inner widget
    // with the row layout set on it, inside a frameless, widget-resizing
    // scroll area when scrolled (else straight in the grid), and the filler.
    void build_tree(QLayout *rowLayout, bool scrolled);
    // Flow tables: whether a scroll value lands on the bar's maximum.
    bool at_scroll_end(int value) const;

    // Adds the row to the row layout and, under the row mutex, to the row list.
    void add_row(QWidget *row);
    // Runs make(0) .. make(count - 1) on the GUI thread in turns of about
    // kBuildSliceMs each (see set_build_slice_ms), the event loop running
    // between them (a page of cards never holds the window long), then
    // done(), in the last row's turn when that turn has time left, else in
    // a turn of its own. The first turn runs at once unless another build's
    // turn has just run or is waiting: the turns of all tables take their
    // places one after another, one a round of the event loop, so lists that
    // arrive together never hold the window for the sum of their turns.
    // Called from build_rows, the first turn counts the time the build has
    // taken so far (what it did before its rows). clear_rows or a newer call
    // ends a build still going; what it made until then stays a row until
    // cleared.
    void build_in_slices(int count, std::function<void(int)> make, std::function<void()> done);
    static constexpr int kBuildSliceMs = 12;
    // The pause between two turns. A turn chained at once would run in the
    // same round of the event loop as the paint the last turn asked for,
    // before the window system's events (the window manager's ping, input);
    // a short pause lets those in between.
    static constexpr int kBuildPauseMs = 2;
    static constexpr int kRetireDelayMs = 400;
    // Hands the rows, in order, to apply until one takes it (apply returns
    // true). While a build in slices is going and no row took it, the rows
    // its later turns make get it too, after what came before it: a row made
    // late ends as it would had the page been built at once. GUI thread;
    // apply runs under the row mutex.
    void apply_to_rows(const std::function<bool(QWidget *)> &apply);
    // Closes the gate: no load enters this table any more, and the held part
    // of a running one has ended. Idempotent; the GUI thread waits only for
    // held parts, never for the released (slow) part of a load.
    void close_loads();
    std::shared_ptr<ListLoadGate> load_gate() const { return m_gate; }
    // Load thread: the generation of the request this load serves (0 on a
    // thread that is not a load).
    static quint64 load_generation();
    // Load thread: whether no newer request has started since this one.
    // Outside a load (GUI thread) always true.
    bool is_newest_load() const;
    // Load thread: runs apply (which writes the answer into the table) only
    // when this load serves the newest request, under the answer lock; an
    // older answer is dropped and logged. True when applied. Outside a load
    // it applies at once.
    bool apply_if_newest(const std::function<void()> &apply);
    // Timer tables: "a load finished" (any thread; dropped for an older load).
    void set_ready();
    bool is_ready() const;
    // Fast-reload tables, on the worker thread: emits the table's reload
    // signal on the GUI thread, when the table still exists (dropped for an
    // older load: the newest asks for its own build).
    template <class Table>
    void post_reload(void (Table::*reloadSignal)());

    // Timer tables, on each tick: builds when a load finished, under the
    // build mutex. While a build runs the flag stays set for the next tick.
    void build_on_tick(boost::mutex &buildMutex);
    // Fast-reload tables, for each delivered reload signal: builds under the
    // reload mutex; one due meanwhile is deferred and asked for again by
    // calling again() once this build has returned.
    void build_on_reload(QMutex &reloadMutex, const std::function<void()> &again);

    // The widget tree. The scroll area is absent in the horizontal table.
    QGridLayout *m_outerGrid = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_inner = nullptr;
    QLayout *m_rowLayout = nullptr;
    QWidget *m_filler = nullptr;  // no parent until a subclass lays it out
    bool m_scrollToTopOnClear = false;

    QList<QWidget *> m_rows;
    QMutex m_rowMutex;

private:
    friend class BuildTurns;

    void post_reload_call(const std::function<void(QWidget *)> &emitReload);

    void run_build();
    // Deletes one retired row, and comes again for the next.
    void delete_retired_row();
    struct Slices;
    // One turn of the build, which had used usedNs of its slice before it;
    // true while rows (or done) are still to come.
    bool run_turn(Slices &slices, qint64 usedNs = 0);
    // Hands the rows from index first on what the running build kept for them.
    void replay_to_rows_from(int first, Slices &slices);

    bool m_building = false;
    QElapsedTimer m_buildClock;  // since run_build began the build under way
    quint64 m_sliceSerial = 0;
    int m_buildSliceMs = kBuildSliceMs;
    // The build in slices still going; it owns itself through its next turn.
    std::weak_ptr<Slices> m_slices;
    bool m_buildDeferred = false;
    bool m_retireRowsAtIdle = false;
    QList<QPointer<QWidget>> m_retired;
    QTimer *m_retireTimer = nullptr;
    std::shared_ptr<ListLoadGate> m_gate;
    // Guards the newest-request check together with the answer it lets in.
    QMutex m_answerMutex;
};

template <class Table>
void ListTableCore::post_reload(void (Table::*reloadSignal)())
{
    post_reload_call([reloadSignal](QWidget *table) {
        if (Table *t = qobject_cast<Table *>(table))
            emit(t->*reloadSignal)();
    });
}
