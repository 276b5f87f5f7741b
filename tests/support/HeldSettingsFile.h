#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Holds a settings file as another writer of it would: its QSettings lock
// file taken (by a thread of its own), so a write of the file waits until
// Release. A write that keeps the test's own thread waiting is let through
// after boundMs, so such a run fails on its checks instead of hanging.
class HeldSettingsFile
{
public:
    explicit HeldSettingsFile(const QString &file, int boundMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_thread = std::thread([this, file, boundMs] {
            QLockFile held(file + ".lock");
            std::unique_lock<std::mutex> guard(m_mutex);
            m_held = held.tryLock(0);
            m_taken = true;
            m_changed.notify_all();
            m_changed.wait_for(guard, std::chrono::milliseconds(boundMs), [this] { return m_released; });
            held.unlock();
        });
        m_changed.wait(lock, [this] { return m_taken; });
    }
    ~HeldSettingsFile() { Release(); }
    HeldSettingsFile(const HeldSettingsFile &) = delete;
    HeldSettingsFile &operator=(const HeldSettingsFile &) = delete;

    bool IsHeld() const { return m_held; }

    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_taken = false;
    bool m_held = false;
    bool m_released = false;
    std::thread m_thread;
};
