#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A thread of its own that runs the jobs posted to it one after another, in
// the order they were posted. The store's writes, the log's entries and the
// settings files' writes each have one, so that a slow disk costs that thread
// and never the thread that hands the work over. A job that throws is logged
// under the executor's name and the next one runs.
//
// What a caller does with it:
// - posts a job (Post), which returns at once;
// - waits for the jobs posted before (WaitForPostedJobs), with a bound or
//   without; on the executor's own thread that wait returns at once, since
//   the jobs before the one running have run;
// - ends it within its share of the program's end (EndWithin): it waits at
//   most that long for the jobs posted so far, then drops the ones not begun
//   (and every job posted later), says how many were not done, and lets go of
//   its thread: joined when the thread is idle, detached when a job still
//   runs (a disk that does not answer), so no end ever waits on a job that is
//   stuck and no thread is left neither joined nor detached. The job still
//   running ends as it ends, or with the process.
class SerialExecutor
{
public:
    // A bound that waits until the jobs have run.
    static constexpr int kUntilDone = -1;

    // `name` says whose jobs these are in the log. `destroyWaitMs` is how
    // long destruction waits for the jobs posted (its own EndWithin), when
    // nothing ended the executor before.
    explicit SerialExecutor(const char *name, int destroyWaitMs = kUntilDone);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;

    // Queues the job. False once the executor has ended: the job is dropped
    // (its captures released on the calling thread) and counted.
    bool Post(std::function<void()> job);
    // Returns once every job posted before the call has run; at once on the
    // executor's own thread and once it has ended.
    void WaitForPostedJobs();
    // The same, waiting at most boundMs (kUntilDone: no bound). True when
    // the jobs posted before have run.
    bool WaitForPostedJobs(int boundMs);
    // The end: waits at most boundMs (kUntilDone: until they have run) for
    // the jobs posted so far, then ends as said above. The number of jobs not
    // done, the one still running among them. Once only; later calls return 0.
    int EndWithin(int boundMs);

    bool HasEnded() const;
    // Jobs posted after the end, and dropped.
    int DroppedAfterEnd() const;
    // Jobs posted and not yet run to their end (after the end: the one still
    // running, if any).
    int PendingJobs() const;
    // Whether the calling thread is the executor's.
    bool IsOwnThread() const;

private:
    struct State;
    static void Run(const std::shared_ptr<State> &state);
    void LetGoOfThread(bool jobRunning);

    std::shared_ptr<State> d;
    const int m_destroyWaitMs;
    std::mutex m_threadMutex;
    std::thread m_thread;
    std::thread::id m_threadId;
};
