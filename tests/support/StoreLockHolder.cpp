#include "support/StoreLockHolder.h"

#include <QFile>

#include <sqlite3.h>

StoreLockHolder::StoreLockHolder(const QString &path)
{
    const std::string native = QFile::encodeName(path).toStdString();
    m_thread = std::thread([this, native] { Hold(native); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

StoreLockHolder::~StoreLockHolder()
{
    Release();
}

void StoreLockHolder::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_holding = false;
}

void StoreLockHolder::Hold(const std::string &path)
{
    sqlite3 *db = nullptr;
    bool held = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // The exclusive lock keeps every other connection from reading as well.
    held = held && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = held;
        if (!held)
            m_why = db ? sqlite3_errmsg(db) : "no connection";
        m_started = true;
    }
    m_changed.notify_all();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_release; });
    }
    if (held)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
