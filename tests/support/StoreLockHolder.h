#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Another program's hold on a database file, as a database browser or a
// second copy of the program has it: a SQLite connection of its own, on a
// thread of its own, holding the file's exclusive lock (BEGIN EXCLUSIVE)
// until Release or its end. The constructor returns once the lock is held or
// could not be had (IsHolding tells which).
class StoreLockHolder
{
public:
    explicit StoreLockHolder(const QString &path);
    ~StoreLockHolder();
    StoreLockHolder(const StoreLockHolder &) = delete;
    StoreLockHolder &operator=(const StoreLockHolder &) = delete;

    bool IsHolding() const { return m_holding; }
    // Why the lock could not be had.
    const std::string &WhyNot() const { return m_why; }
    // Lets the lock go and closes the connection; returns when both are done.
    void Release();

private:
    void Hold(const std::string &path);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;   // the lock is held, or could not be had
    bool m_release = false;   // asked to let go
    bool m_holding = false;
    std::string m_why;
    std::thread m_thread;
};
