#pragma once

#include <QPointer>
#include <QReadWriteLock>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

// What a list table shares with its load threads. Load threads are detached
// and can outlive their table (a page is deleted while its list still loads),
// so they keep this object alive, not the table, and touch the table only
// while they hold the gate open:
//  - a load holds the gate from its start; the table's destruction closes it,
//    waiting for the parts that are held, and no load enters a closed gate;
//  - slow work (a server call) runs released (RunReleased), writing only into
//    data of its own, so the table may go meanwhile without waiting for it;
//  - what a load hands back to the GUI thread goes through PostToTable, which
//    checks on the GUI thread that the table still exists.
class ListLoadGate : public std::enable_shared_from_this<ListLoadGate>
{
public:
    // Load thread: holds the gate; false (nothing held) when the table is gone.
    bool Enter();
    void Leave();
    // Load thread, while held: runs work released, then holds the gate again.
    // True when the table is still there; on false the caller returns at once
    // without touching the table. work must not touch the table.
    bool RunReleased(const std::function<void()> &work);
    // True until Close; read it while held or on the GUI thread.
    bool IsOpen() const { return m_open; }
    // GUI thread, when the table goes. Idempotent.
    void Close();

    // Any thread: calls deliver with the table on the GUI thread, later, unless
    // the table is gone by then. The gate must be owned by a shared_ptr.
    void PostToTable(const std::function<void(QWidget *table)> &deliver);

    // The timer tables' "a load finished, build at the next tick".
    std::atomic<bool> ready{true};
    // The generation of the table's newest request; raised by each start.
    std::atomic<quint64> newest{0};
    // Set by the table's constructor; read on the GUI thread only.
    QPointer<QWidget> table;

private:
    QReadWriteLock m_lock;
    bool m_open = true;
};
