/*
 * Hands jobs from posting threads to one worker thread, which takes them from a deque in posting
 * order and runs each outside the lock. Waiters compare two counters under the same mutex: a call
 * notes how many jobs were posted and sleeps until that many have finished. The queue ends in two
 * ways: destruction lets the waiting jobs run, while EndWithin drops them after a bounded wait.
 */
#include "store/StoreWriteQueue.h"

#include "app/FileLogger.h"

#include <QString>

#include <chrono>
#include <deque>
#include <exception>

// The thread starts in the initialiser list, which works because m_thread is declared last: the
// mutex, conditions and counters that Run uses exist by then.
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
    int dropped = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ended) {
            dropped = ++m_droppedAfterEnd;
        } else {
            m_jobs.push_back(std::move(job));
            ++m_posted;
        }
    }
    // Just the first late job is logged, outside the lock; further ones raise the count.
    if (dropped == 1)
        LogWarn(QStringLiteral("StoreWriteQueue: a store write came after the program's end was done with the store; "
                               "it is not written"));
    if (dropped == 0)
        m_wake.notify_one();
}

void StoreWriteQueue::WaitForPostedJobs()
{
    // A running job counts as finished after it returns, so a job that waited here for itself
    // would never end.
    if (IsQueueThread())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    const unsigned long long wanted = m_posted;
    m_done.wait(lock, [&] { return m_ended || m_finished >= wanted; });
}

bool StoreWriteQueue::WaitForPostedJobs(int timeoutMs)
{
    if (IsQueueThread())
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    const unsigned long long wanted = m_posted;
    m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                    [&] { return m_ended || m_finished >= wanted; });
    return m_finished >= wanted;
}

int StoreWriteQueue::EndWithin(int boundMs)
{
    std::deque<std::function<void()>> dropped;
    int notDone = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_ended)
            return 0;
        const unsigned long long wanted = m_posted;
        if (!IsQueueThread())
            m_done.wait_for(lock, std::chrono::milliseconds(boundMs < 0 ? 0 : boundMs),
                            [&] { return m_finished >= wanted; });
        notDone = int(m_posted - m_finished);
        m_ended = true;
        // What a dropped job holds goes outside the lock.
        dropped.swap(m_jobs);
        // Keeps PendingJobs to what can still finish: with 5 posted, 2 finished and 1 running, 3
        // are returned as not done, 2 are dropped, m_posted falls to 3 and 1 stays pending.
        m_posted -= dropped.size();
    }
    m_wake.notify_all();
    m_done.notify_all();
    return notDone;
}

int StoreWriteQueue::DroppedAfterEnd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_droppedAfterEnd;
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
        m_wake.wait(lock, [this] { return m_ending || m_ended || !m_jobs.empty(); });
        // Jobs posted before the queue's end still run: they are writes the
        // program made and expects to find. Once the program's end gave up
        // on them (EndWithin) there are none.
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
