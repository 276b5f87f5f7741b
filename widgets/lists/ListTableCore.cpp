#include "widgets/lists/ListTableCore.h"

#include "app/FileLogger.h"
#include "app/SessionCopy.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListLoadGate.h"

#include <QDebug>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTimer>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

std::atomic<int> g_runningLoads{0};
std::atomic<int> g_pendingBuilds{0};
std::atomic<int> g_droppedAnswers{0};
// The request a load thread serves; 0 on every other thread.
thread_local quint64 t_loadGeneration = 0;

void LogLoadFailure(const QString &what)
{
    LogWarn("ListTableCore::start_load:" + what);
}

void LogDropped(const char *what, quint64 generation, quint64 newest)
{
    qDebug().noquote() << QString("ListTableCore: dropped the %1 of request %2 (newest %3)")
                              .arg(QString::fromLatin1(what))
                              .arg(generation)
                              .arg(newest);
}

} // namespace

ListTableCore::ListTableCore(QWidget *parent) : QWidget(parent), m_gate(std::make_shared<ListLoadGate>())
{
    m_gate->table = this;
}

ListTableCore::~ListTableCore()
{
    close_loads();
    // Laid out once, the filler is a child of the inner widget and goes with it.
    if (m_filler && !m_filler->parent())
        delete m_filler;
}

void ListTableCore::build_tree(QLayout *rowLayout, bool scrolled)
{
    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_inner = new QWidget;
    m_rowLayout = rowLayout;
    m_inner->setLayout(rowLayout);
    if (scrolled) {
        m_scrollArea = new QScrollArea(this);
        m_scrollArea->setFrameShape(QFrame::NoFrame);
        m_scrollArea->setWidgetResizable(true);
        m_outerGrid->addWidget(m_scrollArea);
        m_scrollArea->setWidget(m_inner);
    } else {
        m_inner->setParent(this);
        m_outerGrid->addWidget(m_inner);
    }
    m_filler = new QWidget;
}

bool ListTableCore::at_scroll_end(int value) const
{
    return m_scrollArea && value >= m_scrollArea->verticalScrollBar()->maximum();
}

int ListTableCore::running_loads()
{
    return g_runningLoads.load();
}

void ListTableCore::close_loads()
{
    m_gate->Close();
}

void ListTableCore::start_load(int arg)
{
    std::shared_ptr<ListLoadGate> gate = m_gate;
    ListTableCore *table = this;
    const quint64 generation = ++gate->newest;
    // The load reads the session as it is now, whatever a log-out or a new
    // sign-in does while it runs.
    const SessionCopy::Values session = SessionCopy::Take();
    g_runningLoads.fetch_add(1);
    try {
        boost::thread worker([gate, table, arg, generation, session] {
            t_loadGeneration = generation;
            const SessionCopy::Scope sessionScope(session);
            if (gate->Enter()) {
                try {
                    table->load_data(arg);
                } catch (const std::exception &e) {
                    LogLoadFailure(QString::fromLocal8Bit(e.what()));
                } catch (...) {
                    LogLoadFailure("unknown exception");
                }
                gate->Leave();
            }
            g_runningLoads.fetch_sub(1);
        });
        worker.detach();
    } catch (const std::exception &e) {
        g_runningLoads.fetch_sub(1);
        LogLoadFailure(QString::fromLocal8Bit(e.what()));
    }
}

quint64 ListTableCore::newest_generation() const
{
    return m_gate->newest.load();
}

int ListTableCore::dropped_answers()
{
    return g_droppedAnswers.load();
}

quint64 ListTableCore::load_generation()
{
    return t_loadGeneration;
}

bool ListTableCore::is_newest_load() const
{
    return t_loadGeneration == 0 || t_loadGeneration == m_gate->newest.load();
}

bool ListTableCore::apply_if_newest(const std::function<void()> &apply)
{
    QMutexLocker lock(&m_answerMutex);
    if (!is_newest_load()) {
        g_droppedAnswers.fetch_add(1);
        LogDropped("answer", t_loadGeneration, m_gate->newest.load());
        return false;
    }
    apply();
    return true;
}

void ListTableCore::set_ready()
{
    if (!is_newest_load()) {
        LogDropped("build", t_loadGeneration, m_gate->newest.load());
        return;
    }
    m_gate->ready = true;
}

bool ListTableCore::is_ready() const
{
    return m_gate->ready;
}

void ListTableCore::post_reload_call(const std::function<void(QWidget *)> &emitReload)
{
    if (!is_newest_load()) {
        LogDropped("build", t_loadGeneration, m_gate->newest.load());
        return;
    }
    m_gate->PostToTable(emitReload);
}

QList<QWidget *> ListTableCore::row_list() const
{
    return m_rows;
}

void ListTableCore::add_row(QWidget *row)
{
    m_rowLayout->addWidget(row);
    QMutexLocker lock(&m_rowMutex);
    m_rows.append(row);
}

// Lives as long as a build's next turn may come: until it ended, or its
// turn was dropped with its table.
struct ListTableCore::Slices
{
    Slices() { g_pendingBuilds.fetch_add(1); }
    ~Slices() { g_pendingBuilds.fetch_sub(1); }
    Slices(const Slices &) = delete;
    Slices &operator=(const Slices &) = delete;
    QPointer<ListTableCore> table;
    quint64 serial = 0;
    int next = 0;
    int count = 0;
    std::function<void(int)> make;
    std::function<void()> done;
    bool doneDue = false;  // the rows are made; done() runs in the next turn
    // What no row had taken when it came, in the order it came.
    QList<std::function<bool(QWidget *)>> replays;
};

int PendingListBuilds()
{
    return g_pendingBuilds.load();
}

// The turns of every table's build in slices, taken in order, one a round of
// the event loop (kBuildPauseMs apart): lists that arrive together (a page's
// filters, its cards) take turns with each other and with the window
// system's events instead of running back to back. GUI thread only.
class BuildTurns : public QObject
{
public:
    static BuildTurns &Instance()
    {
        // Lives as long as the program: a turn may be due until its end.
        static BuildTurns *turns = new BuildTurns;
        return *turns;
    }
    // Whether a first turn may run at once: no turn waits, none just ran.
    bool MayRunNow() const
    {
        return m_waiting.isEmpty()
               && (!m_lastTurn.isValid() || m_lastTurn.nsecsElapsed() >= qint64(ListTableCore::kBuildPauseMs) * 1000000);
    }
    // A build's first turn goes before the later turns of builds already
    // going (a page just shown gets its first rows first), after other
    // first turns; a later turn goes last.
    void Wait(const std::shared_ptr<ListTableCore::Slices> &slices)
    {
        int at = m_waiting.size();
        if (slices->next == 0) {
            at = 0;
            while (at < m_waiting.size() && m_waiting.at(at)->next == 0)
                ++at;
        }
        m_waiting.insert(at, slices);
        if (!m_timer.isActive())
            m_timer.start(ListTableCore::kBuildPauseMs);
    }
    void TurnRan() { m_lastTurn.start(); }

private:
    BuildTurns()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &BuildTurns::Next);
    }
    // The first waiting build whose table still wants it takes its turn and,
    // unfinished, waits again behind the others.
    void Next()
    {
        while (!m_waiting.isEmpty()) {
            std::shared_ptr<ListTableCore::Slices> slices = m_waiting.takeFirst();
            ListTableCore *table = slices->table;
            if (!table || slices->serial != table->m_sliceSerial)
                continue;  // its table went, or cleared or built anew meanwhile
            if (table->run_turn(*slices))
                Wait(slices);
            break;
        }
        if (!m_waiting.isEmpty())
            m_timer.start(ListTableCore::kBuildPauseMs);
    }

    QList<std::shared_ptr<ListTableCore::Slices>> m_waiting;
    QTimer m_timer;
    QElapsedTimer m_lastTurn;
};

void ListTableCore::build_in_slices(int count, std::function<void(int)> make, std::function<void()> done)
{
    auto slices = std::make_shared<Slices>();
    slices->table = this;
    slices->serial = ++m_sliceSerial;
    slices->count = count;
    slices->make = std::move(make);
    slices->done = std::move(done);
    m_slices = slices;
    BuildTurns &turns = BuildTurns::Instance();
    // Inside build_rows the turn has begun already: what the build did
    // before its rows (taking them, asking for their pictures) counts.
    const qint64 used = m_building && m_buildClock.isValid() ? m_buildClock.nsecsElapsed() : 0;
    if (turns.MayRunNow() && !run_turn(*slices, used))
        return;
    turns.Wait(slices);
}

void ListTableCore::apply_to_rows(const std::function<bool(QWidget *)> &apply)
{
    {
        QMutexLocker lock(&m_rowMutex);
        for (QWidget *row : qAsConst(m_rows)) {
            if (apply(row))
                return;
        }
    }
    const std::shared_ptr<Slices> slices = m_slices.lock();
    if (slices && slices->next < slices->count)
        slices->replays.append(apply);
}

void ListTableCore::replay_to_rows_from(int first, Slices &slices)
{
    QMutexLocker lock(&m_rowMutex);
    for (int i = first; i < m_rows.size(); ++i) {
        for (auto it = slices.replays.begin(); it != slices.replays.end();) {
            if ((*it)(m_rows.at(i)))
                it = slices.replays.erase(it);
            else
                ++it;
        }
    }
}

bool ListTableCore::run_turn(Slices &slices, qint64 usedNs)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 sliceNs = qint64(m_buildSliceMs) * 1000000;
    const auto spent = [&] { return usedNs + clock.nsecsElapsed() >= sliceNs; };
    const int first = slices.next;
    while (slices.next < slices.count && slices.serial == m_sliceSerial) {
        const int rowsBefore = m_rows.size();
        slices.make(slices.next++);
        replay_to_rows_from(rowsBefore, slices);
        if (spent())
            break;
    }
    BuildTurns::Instance().TurnRan();
    if (slices.serial != m_sliceSerial)
        return false;  // a row's making cleared the table or built it anew
    if (slices.next < slices.count)
        return true;
    // The end (showing the rows, laying them out) takes a turn of its own
    // when this one made rows and has no time left for it.
    if (slices.done && !slices.doneDue && slices.next > first && spent()) {
        slices.doneDue = true;
        return true;
    }
    if (slices.done)
        slices.done();
    return false;
}

void ListTableCore::clear_rows()
{
    ++m_sliceSerial;
    m_slices.reset();
    if (m_scrollToTopOnClear && m_scrollArea)
        m_scrollArea->verticalScrollBar()->setValue(0);
    {
        QMutexLocker lock(&m_rowMutex);
        while (!m_rows.isEmpty()) {
            QWidget *row = m_rows.takeFirst();
            m_rowLayout->removeWidget(row);
            if (!m_retireRowsAtIdle) {
                delete row;
                continue;
            }
            m_retired.append(row);
        }
    }
    if (m_filler)
        m_rowLayout->removeWidget(m_filler);
    if (!m_retired.isEmpty()) {
        if (!m_retireTimer) {
            m_retireTimer = new QTimer(this);
            m_retireTimer->setSingleShot(true);
            connect(m_retireTimer, &QTimer::timeout, this, &ListTableCore::delete_retired_row);
        }
        m_retireTimer->start(kRetireDelayMs);
    }
}

void ListTableCore::hide_retired_rows()
{
    for (const QPointer<QWidget> &row : qAsConst(m_retired)) {
        if (row)
            row->hide();
    }
    // Their deletion waits for the window to be idle again.
    if (m_retireTimer && !m_retired.isEmpty())
        m_retireTimer->start(kRetireDelayMs);
}

int ListTableCore::retired_rows() const
{
    return int(std::count_if(m_retired.cbegin(), m_retired.cend(),
                             [](const QPointer<QWidget> &row) { return !row.isNull(); }));
}

void ListTableCore::delete_retired_row()
{
    while (!m_retired.isEmpty()) {
        QWidget *row = m_retired.first().data();
        if (row && !row->isHidden())
            return;  // on the screen until the new rows come (hide_retired_rows)
        m_retired.removeFirst();
        if (!row)
            continue;
        delete row;
        break;
    }
    if (!m_retired.isEmpty())
        m_retireTimer->start(0);
}

void ListTableCore::run_build()
{
    m_buildClock.start();
    m_building = true;
    build_rows();
    m_building = false;
}

void ListTableCore::build_on_tick(boost::mutex &buildMutex)
{
    if (!m_gate->ready || m_building)
        return;
    boost::lock_guard<boost::mutex> lock(buildMutex);
    m_gate->ready = false;
    run_build();
}

void ListTableCore::build_on_reload(QMutex &reloadMutex, const std::function<void()> &again)
{
    if (m_building) {
        m_buildDeferred = true;
        return;
    }
    {
        QMutexLocker lock(&reloadMutex);
        run_build();
    }
    if (m_buildDeferred) {
        m_buildDeferred = false;
        again();
    }
}

#include "moc_ListTableCore.cpp"
