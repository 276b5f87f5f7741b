#include "store/StoreWriteQueue.h"

#include "app/FileLogger.h"

#include <QString>

#include <exception>

StoreWriteQueue::StoreWriteQueue()
    : m_thread([this] { Run(); })
{
}

StoreWriteQueue::~StoreWriteQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StoreWriteQueue::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_posted;
    }
    m_wake.notify_one();
}

void StoreWriteQueue::WaitForPostedJobs()
{
    if (IsQueueThread())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    const unsigned long long wanted = m_posted;
    m_done.wait(lock, [&] { return m_finished >= wanted; });
}

bool StoreWriteQueue::IsQueueThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

int StoreWriteQueue::PendingJobs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_posted - m_finished);
}

void StoreWriteQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
        // Jobs posted before the end still run: they are writes the program
        // made and expects to find.
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception &error) {
            LogWarn(QStringLiteral("StoreWriteQueue: a store job failed: %1").arg(QString::fromLocal8Bit(error.what())));
        } catch (...) {
            LogWarn(QStringLiteral("StoreWriteQueue: a store job failed"));
        }
        lock.lock();
        ++m_finished;
        m_done.notify_all();
    }
}
