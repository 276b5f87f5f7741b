#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the store's write-ahead log back into the database file (a
// checkpoint) on a thread and SQLite connection of its own. A checkpoint is
// what syncs in the log's way of writing (the log before the copy, the file
// after it): here it never runs on the GUI thread, nor under the store's lock
// that every read of the store takes, and a commit on the store's connection
// only appends to the log.
//
// After a checkpoint that copied the whole log, the next commit starts the
// log over and syncs its new header (SQLite orders it before the frames that
// follow). This thread makes that commit itself, a small write of its own
// connection, so that sync is its own too and not that of the next commit on
// the store's connection. (A commit on the store's connection that comes in
// the moment between the two still makes it, once.)
//
// The store asks for a checkpoint once its writes pause, and at once when
// the log has grown long or the program ends.
//
// A checkpoint is passive: it copies what no reader still needs and never
// waits for the store's readers or writers. The connection is made for each
// checkpoint and closed after it (they are rare); when it cannot be made the
// log goes on growing until the next checkpoint that can.
class StoreCheckpointer
{
public:
    explicit StoreCheckpointer(const QString &databasePath);
    // Ends the thread after the checkpoint under way, if any.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer &) = delete;
    StoreCheckpointer &operator=(const StoreCheckpointer &) = delete;

    // Any thread; never waits: a checkpoint is wanted now (one more, when
    // one is under way).
    void Ask();
    // The same once no other ask came for QuietMs: after a commit, so that
    // the log goes back into the file (and a page a write replaced leaves the
    // file) once the writes pause, not after each of them.
    void AskWhenQuiet();
    static constexpr int kQuietMs = 5000;
    static int QuietMs();
    static void SetQuietMs(int milliseconds);  // tests
    // Checkpoints run to their end so far, and the times this thread started
    // the log over.
    int Checkpoints() const;
    int LogRestarts() const;
    // Returns once no checkpoint is asked for or under way, at most
    // timeoutMs; false when one still is (tests).
    bool WaitUntilIdle(int timeoutMs) const;

private:
    void Run();
    // Opens the connection for a checkpoint; false when it cannot be.
    bool Connect();
    void Disconnect();
    void CheckpointOnce();
    bool RestartLog();

    const QByteArray m_path;
    sqlite3 *m_db = nullptr;  // the thread's own, during a checkpoint
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_asked = false;
    bool m_whenQuiet = false;
    std::chrono::steady_clock::time_point m_lastAsk;
    bool m_busy = false;
    bool m_ending = false;
    int m_checkpoints = 0;
    int m_restarts = 0;
    std::thread m_thread;
};
