#include "store/StoreCheckpointer.h"

#include "app/FileLogger.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <exception>

namespace {

// How long the log's new start waits for a commit of the store's connection
// that holds the write lock, in short steps; after that the store's next
// commit starts the log over itself.
const int kRestartTries = 20;
const auto kRestartStep = std::chrono::milliseconds(2);

std::atomic<int> g_quietMs{StoreCheckpointer::kQuietMs};

QString ErrorOf(sqlite3 *db)
{
    // The extended code names the call that failed (a read, a sync, the shared memory's map).
    return db ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db))).arg(sqlite3_extended_errcode(db))
              : QStringLiteral("no connection");
}

bool Exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

StoreCheckpointer::StoreCheckpointer(const QString &databasePath)
    : m_path(QFile::encodeName(databasePath))
    , m_thread([this] { Run(); })
{
}

StoreCheckpointer::~StoreCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StoreCheckpointer::Ask()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asked = true;
    }
    m_changed.notify_all();
}

void StoreCheckpointer::AskWhenQuiet()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_whenQuiet = true;
        m_lastAsk = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}

int StoreCheckpointer::QuietMs()
{
    return g_quietMs.load();
}

void StoreCheckpointer::SetQuietMs(int milliseconds)
{
    g_quietMs = milliseconds >= 0 ? milliseconds : kQuietMs;
}

int StoreCheckpointer::Checkpoints() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkpoints;
}

int StoreCheckpointer::LogRestarts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_restarts;
}

bool StoreCheckpointer::WaitUntilIdle(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                              [this] { return !m_asked && !m_whenQuiet && !m_busy; });
}

void StoreCheckpointer::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_ending)
            break;
        if (!m_asked && m_whenQuiet) {
            const auto due = m_lastAsk + std::chrono::milliseconds(QuietMs());
            if (std::chrono::steady_clock::now() < due) {
                m_changed.wait_until(lock, due);
                continue;
            }
        }
        if (!m_asked && !m_whenQuiet) {
            m_changed.wait(lock);
            continue;
        }
        m_asked = false;
        m_whenQuiet = false;
        m_busy = true;
        lock.unlock();
        try {
            CheckpointOnce();
        } catch (const std::exception &error) {
            LogWarn(QStringLiteral("StoreCheckpointer: a checkpoint failed: %1").arg(QString::fromLocal8Bit(error.what())));
        } catch (...) {
            LogWarn(QStringLiteral("StoreCheckpointer: a checkpoint failed"));
        }
        Disconnect();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void StoreCheckpointer::Disconnect()
{
    // Never the last connection of the store (the store's own closes after
    // this thread ended), so closing copies nothing and removes no log.
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool StoreCheckpointer::Connect()
{
    if (m_db)
        return true;
    sqlite3 *db = nullptr;
    // The file is there: the store made it before it made this.
    if (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        LogWarn(QStringLiteral("StoreCheckpointer: no connection to the local data file: %1").arg(ErrorOf(db)));
        sqlite3_close(db);
        return false;
    }
    // Its own commits (the log's new start) make no checkpoint of their own,
    // and a checkpoint syncs the log before it copies and the file after.
    sqlite3_wal_autocheckpoint(db, 0);
    Exec(db, "PRAGMA synchronous=NORMAL");
    // The log's new start cuts the file to what it holds: no old page of the
    // store lingers in the log's tail, and the log takes no more room than
    // its writes since.
    Exec(db, "PRAGMA journal_size_limit=0");
    m_db = db;
    return true;
}

void StoreCheckpointer::CheckpointOnce()
{
    if (!Connect())
        return;
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        LogWarn(QStringLiteral("StoreCheckpointer: the checkpoint failed: %1").arg(ErrorOf(m_db)));
        Disconnect();
        return;
    }
    bool restarted = false;
    if (rc == SQLITE_OK && logFrames > 0 && copied == logFrames)
        restarted = RestartLog();
    // Checkpoints are rare: between them the file has the store's connection
    // alone.
    Disconnect();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_checkpoints;
    if (restarted)
        ++m_restarts;
}

bool StoreCheckpointer::RestartLog()
{
    // The store's connection holds the write lock only for a commit's
    // writes: a few short tries.
    sqlite3_busy_timeout(m_db, 0);
    bool begun = false;
    for (int i = 0; i < kRestartTries && !begun; ++i) {
        begun = Exec(m_db, "BEGIN IMMEDIATE");
        if (!begun)
            std::this_thread::sleep_for(kRestartStep);
    }
    if (!begun)
        return false;
    // The smallest write there is: the header's user version, unchanged.
    int version = 0;
    sqlite3_stmt *statement = nullptr;
    bool ok = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK
              && sqlite3_step(statement) == SQLITE_ROW;
    if (ok)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    ok = ok && Exec(m_db, QByteArray("PRAGMA user_version=" + QByteArray::number(version)).constData());
    if (ok && Exec(m_db, "COMMIT"))
        return true;
    Exec(m_db, "ROLLBACK");
    return false;
}
