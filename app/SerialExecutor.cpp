#include "app/SerialExecutor.h"

#include "app/FileLogger.h"
#include "app/SessionCopy.h"
#include "app/helpers/ThisSystemCommon.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>

struct SerialExecutor::State
{
    explicit State(const char *executorName) : name(executorName) {}

    const char *const name;
    mutable std::mutex mutex;
    std::condition_variable wake;  // a job was posted, or the executor ended
    std::condition_variable done;  // a job ran to its end, or the executor ended
    std::deque<std::function<void()>> jobs;
    unsigned long long posted = 0;  // jobs posted and kept (dropped ones taken off again)
    unsigned long long finished = 0;
    bool ended = false;
    int droppedAfterEnd = 0;
};

namespace {

// Waits on `done` until `ready` holds, at most boundMs (kUntilDone: no bound).
template <typename Ready>
bool WaitBounded(std::condition_variable &done, std::unique_lock<std::mutex> &lock, int boundMs, Ready ready)
{
    if (boundMs == SerialExecutor::kUntilDone) {
        done.wait(lock, ready);
        return true;
    }
    return done.wait_for(lock, std::chrono::milliseconds(boundMs < 0 ? 0 : boundMs), ready);
}

} // namespace

SerialExecutor::SerialExecutor(const char *name, int destroyWaitMs)
    : d(std::make_shared<State>(name)), m_destroyWaitMs(destroyWaitMs)
{
    // The thread holds the state, not the executor: a thread let go of at
    // the end may outlive the executor and still finds its queue.
    m_thread = std::thread([state = d] { Run(state); });
    m_threadId = m_thread.get_id();
}

SerialExecutor::~SerialExecutor()
{
    EndWithin(m_destroyWaitMs);
}

bool SerialExecutor::Post(std::function<void()> job)
{
    int dropped = 0;
    // The job reads the session it was posted in (SessionCopy).
    SessionCopy::Values session = SessionCopy::Take();
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        if (d->ended) {
            dropped = ++d->droppedAfterEnd;
        } else {
            d->jobs.push_back([job = std::move(job), session = std::move(session)] {
                const SessionCopy::Scope sessionScope(session);
                job();
            });
            ++d->posted;
        }
    }
    if (dropped == 0) {
        d->wake.notify_one();
        return true;
    }
    // Said once: the jobs that follow it at the end say nothing new.
    if (dropped == 1)
        LogWarn(QStringLiteral("%1: a job came after the program's end was done with it; it is not run")
                    .arg(QString::fromUtf8(d->name)));
    return false;
}

void SerialExecutor::WaitForPostedJobs()
{
    WaitForPostedJobs(kUntilDone);
}

bool SerialExecutor::WaitForPostedJobs(int boundMs)
{
    if (IsOwnThread())
        return true;
    std::unique_lock<std::mutex> lock(d->mutex);
    const unsigned long long wanted = d->posted;
    WaitBounded(d->done, lock, boundMs, [&] { return d->ended || d->finished >= wanted; });
    return d->finished >= wanted;
}

int SerialExecutor::EndWithin(int boundMs)
{
    std::deque<std::function<void()>> dropped;
    int notDone = 0;
    bool jobRunning = false;
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (d->ended)
            return 0;
        // Without a bound, the jobs that those jobs post run too.
        const unsigned long long wanted = d->posted;
        if (!IsOwnThread())
            WaitBounded(d->done, lock, boundMs,
                        [&] { return d->finished >= (boundMs == kUntilDone ? d->posted : wanted); });
        notDone = int(d->posted - d->finished);
        d->ended = true;
        dropped.swap(d->jobs);
        d->posted -= dropped.size();
        jobRunning = d->finished < d->posted;
    }
    d->wake.notify_all();
    d->done.notify_all();
    // What a dropped job holds goes outside the lock.
    dropped.clear();
    LetGoOfThread(jobRunning);
    return notDone;
}

void SerialExecutor::LetGoOfThread(bool jobRunning)
{
    const std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_thread.joinable())
        return;
    // An idle thread ends at once; one in a job (or this very thread) is
    // never waited for.
    if (jobRunning || IsOwnThread())
        m_thread.detach();
    else
        m_thread.join();
}

bool SerialExecutor::HasEnded() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->ended;
}

int SerialExecutor::DroppedAfterEnd() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->droppedAfterEnd;
}

int SerialExecutor::PendingJobs() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->posted - d->finished);
}

bool SerialExecutor::IsOwnThread() const
{
    return std::this_thread::get_id() == m_threadId;
}

void SerialExecutor::Run(const std::shared_ptr<State> &state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->ended || !state->jobs.empty(); });
        // Jobs posted before the end still run; once the end gave up on
        // them there are none.
        if (state->jobs.empty())
            return;
        std::function<void()> job = std::move(state->jobs.front());
        state->jobs.pop_front();
        lock.unlock();
        ThisSystemCommon::RunCaught(state->name, job);
        // Its captures go before the job counts as done: a waiter may free
        // what they point at.
        job = nullptr;
        lock.lock();
        ++state->finished;
        state->done.notify_all();
    }
}
