#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The program's own settings files (ini: settings.ini and tmp.ini) kept in
// memory and written by one thread of the queue's own. A write through
// QSettings takes a lock file, rewrites the whole file under a temporary name,
// syncs it and renames it over the old one: on a slow disk that is seconds,
// which the window never waits for.
//
// A file is read whole when it is opened (start-up, before the first window).
// A value set is in memory at once and read back from there; the thread writes
// it after the values set before it, so the last value of a key wins, in
// memory and in the file. Each write reads the file again and changes only the
// keys set here: what another process wrote meanwhile stays, and the memory
// takes it over for every key not set here since.
class SettingsWriteQueue
{
public:
    // How long the program's end waits for the writes still queued.
    static constexpr int kEndWaitMs = 2000;

    SettingsWriteQueue();
    // Waits for the writes still queued, kEndWaitMs at most; a thread that
    // has not caught up by then (a disk that hangs) is left to end alone.
    ~SettingsWriteQueue();
    SettingsWriteQueue(const SettingsWriteQueue &) = delete;
    SettingsWriteQueue &operator=(const SettingsWriteQueue &) = delete;

    // The program's end has waited for the queue already: its destruction
    // no longer waits.
    void EndWaited() { m_endWaited = true; }

    // Reads the file on the calling thread. A file QSettings cannot read
    // would lose what it could not read at the next write: it is kept aside
    // as "<name>.bad" (logged) and the settings start anew. False when it
    // could not be moved aside: the file is then neither read nor written,
    // and Value and Set do nothing for it.
    bool Open(const QString &file);

    // The value of key in memory (empty when the file has none). False, and
    // value untouched, when the file is not open.
    bool Value(const QString &file, const QString &key, QString &value) const;
    // Keeps the value in memory and queues its write; returns at once.
    // Nothing happens for a file that is not open.
    void Set(const QString &file, const QString &key, const QString &value);

    // Waits until every value set before the call is written (or its write
    // has failed), at most boundMs. True when they are.
    bool Finish(int boundMs);

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared> &d);

    std::shared_ptr<Shared> d;
    std::thread m_thread;
    std::atomic<bool> m_endWaited{false};
};
