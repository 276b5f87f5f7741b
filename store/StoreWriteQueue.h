#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Store work that the GUI thread hands off: the writes of the transfer
// history and of the downloaded scenes, and the reads that must follow them.
// The jobs run one after another, in the order they were posted, on a thread
// of the queue's own; each does its work through the store driver's own
// operations, so it runs on whatever connection the store uses and under its
// lock. A commit's syncs then cost that thread, never the window's.
//
// Whoever reads what a job writes waits for the jobs posted before
// (WaitForPostedJobs) and so sees them done; on the queue's own thread that
// is already so. No exception leaves a job.
//
// At the program's end the queue gets a bounded time (EndWithin): what is not
// done by then is counted, the jobs not yet begun are dropped, and the queue
// takes no more. SQLite's journal keeps the store whole when the process ends
// under a job that is still writing.
class StoreWriteQueue
{
public:
    StoreWriteQueue();
    // Runs the jobs still waiting, then ends the thread.
    ~StoreWriteQueue();
    StoreWriteQueue(const StoreWriteQueue &) = delete;
    StoreWriteQueue &operator=(const StoreWriteQueue &) = delete;

    void Post(std::function<void()> job);
    // Returns once every job posted before the call has run. At once on the
    // queue's own thread, where they have, and once the queue has ended.
    void WaitForPostedJobs();
    // The same, waiting at most timeoutMs; false when jobs posted before are
    // still to run then.
    bool WaitForPostedJobs(int timeoutMs);
    // The program's end: waits at most boundMs for the jobs posted so far,
    // then ends the queue: the jobs not yet begun are dropped, as is every job
    // posted later, and nothing waits for the queue any more. Returns the
    // number of jobs that were not done (the one still running, if any, among
    // them). Once only; later calls return 0.
    int EndWithin(int boundMs);
    // Jobs posted after the queue ended, and dropped.
    int DroppedAfterEnd() const;
    // Whether the calling thread is the queue's.
    bool IsQueueThread() const;
    // Jobs posted and not yet run to their end.
    int PendingJobs() const;

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;   // a job was posted, or the queue ends
    std::condition_variable m_done;   // a job ran to its end
    std::deque<std::function<void()>> m_jobs;
    unsigned long long m_posted = 0;  // jobs posted so far
    unsigned long long m_finished = 0;
    bool m_ending = false;
    bool m_ended = false;             // EndWithin ran: no job runs any more
    int m_droppedAfterEnd = 0;
    std::thread m_thread;
};
