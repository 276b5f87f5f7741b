// The serial executor that the store's writes, the log and the settings
// writer run on: its jobs run in the order posted on one thread of its own, a
// wait for them has a bound, and its end waits its share and no longer,
// counts what is left and lets go of its thread, joined or detached.
#include "app/SerialExecutor.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A job the test holds until it lets go; the job says when it runs.
class HeldJob
{
public:
    std::function<void()> Job()
    {
        return [this, released = m_released] {
            m_running = true;
            released.wait();
            m_ended = true;
        };
    }
    bool WaitRunning() { return WaitUntil([this] { return m_running.load(); }); }
    void Release()
    {
        if (!m_let)
            m_release.set_value();
        m_let = true;
    }
    bool Ended() const { return m_ended.load(); }
    ~HeldJob() { Release(); }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_ended{false};
    bool m_let = false;
};

long ThreadOf(SerialExecutor &executor)
{
    std::atomic<long> tid{0};
    executor.Post([&tid] { tid = long(::syscall(SYS_gettid)); });
    executor.WaitForPostedJobs();
    return tid.load();
}

bool ThreadGone(long tid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(tid));
}

TEST(SerialExecutor, JobsRunInTheOrderPostedOnOneThreadOfTheirOwn)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    bool ownThread = true;
    SerialExecutor executor("test");
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(executor.Post([&, i] {
            const std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            ownThread = ownThread && executor.IsOwnThread();
        }));
    }
    executor.WaitForPostedJobs();
    EXPECT_EQ(executor.PendingJobs(), 0);
    EXPECT_FALSE(executor.IsOwnThread());
    const std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (const std::thread::id &id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(ownThread);
}

// A wait returns once the jobs posted before it have run, not the ones after;
// with a bound it says whether they have.
TEST(SerialExecutor, AWaitCoversTheJobsPostedBeforeItWithinItsBound)
{
    HeldJob held;
    std::atomic<bool> before{false};
    SerialExecutor executor("test");
    executor.Post(held.Job());
    executor.Post([&before] { before = true; });
    ASSERT_TRUE(held.WaitRunning());
    EXPECT_FALSE(executor.WaitForPostedJobs(20));
    EXPECT_FALSE(executor.WaitForPostedJobs(0));
    EXPECT_EQ(executor.PendingJobs(), 2);
    std::thread releaser([&held] { held.Release(); });
    EXPECT_TRUE(executor.WaitForPostedJobs(SerialExecutor::kUntilDone));
    EXPECT_TRUE(before.load());
    releaser.join();

    // A job posted after the wait began is not waited for.
    HeldJob later;
    EXPECT_TRUE(executor.WaitForPostedJobs(0));
    executor.Post(later.Job());
    ASSERT_TRUE(later.WaitRunning());
    EXPECT_FALSE(executor.WaitForPostedJobs(0));
}

// A job that waited for itself would wait for good: the test's own wait and
// the executor's end give up after a bound instead (the end wakes the job's
// wait), so that fault fails the test rather than hanging it.
TEST(SerialExecutor, AJobThatWaitsOnItsOwnThreadGoesOn)
{
    const int boundMs = 30000;
    std::atomic<bool> waited{false};
    std::atomic<int> later{0};
    SerialExecutor executor("test", boundMs);
    executor.Post([&] { waited = executor.WaitForPostedJobs(SerialExecutor::kUntilDone); });
    executor.Post([&later] { later = 1; });
    EXPECT_TRUE(executor.WaitForPostedJobs(boundMs));
    EXPECT_TRUE(waited.load());
    EXPECT_EQ(later.load(), 1);
}

TEST(SerialExecutor, AJobThatThrowsIsLoggedAndTheNextRuns)
{
    SerialExecutor executor("ExecutorUnderTest");
    int after = 0;
    executor.Post([] { throw std::runtime_error("broken job"); });
    executor.Post([] { throw 7; });
    executor.Post([&after] { after = 1; });
    executor.WaitForPostedJobs();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(DataDirTest::LogText().contains("ExecutorUnderTest: ended by an exception: broken job"))
        << DataDirTest::LogText().toStdString();
}

// Destroyed without an end of its own, it runs what is still queued (the
// bound given when it was made: here until done), jobs posted by a job among
// them.
TEST(SerialExecutor, ItsDestructionRunsTheJobsStillQueued)
{
    HeldJob held;
    std::atomic<int> ran{0};
    {
        SerialExecutor executor("test");
        executor.Post(held.Job());
        for (int i = 0; i < 5; ++i)
            executor.Post([&ran] { ++ran; });
        executor.Post([&] { executor.Post([&ran] { ran += 10; }); });
        ASSERT_TRUE(held.WaitRunning());
        held.Release();
    }
    EXPECT_EQ(ran.load(), 15);
}

// The end waits its bound for a job that does not return and no longer: it
// counts what is not done (the job under way and those behind it), drops the
// ones not begun and every later one (said once in the log), and nothing
// waits for the executor any more. The stuck job's thread is detached, never
// joined: it ends by itself once its job returns, after the executor is gone.
TEST(SerialExecutor, TheEndWaitsItsBoundThenDropsWhatIsLeftAndLeavesTheStuckThread)
{
    HeldJob held;
    std::atomic<int> ran{0};
    long tid = 0;
    {
        SerialExecutor executor("ExecutorAtItsEnd", SerialExecutor::kUntilDone);
        tid = ThreadOf(executor);
        executor.Post([&ran] { ++ran; });
        executor.Post(held.Job());
        for (int i = 0; i < 3; ++i)
            executor.Post([&ran] { ++ran; });
        ASSERT_TRUE(held.WaitRunning());

        auto ending = std::async(std::launch::async, [&executor] { return executor.EndWithin(20); });
        if (ending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            held.Release();
            FAIL() << "the end waited for the held job";
        }
        EXPECT_EQ(ending.get(), 4);
        EXPECT_TRUE(executor.HasEnded());
        EXPECT_EQ(executor.EndWithin(20), 0) << "once only";

        EXPECT_FALSE(executor.Post([&ran] { ++ran; }));
        EXPECT_FALSE(executor.Post([&ran] { ++ran; }));
        EXPECT_EQ(executor.DroppedAfterEnd(), 2);
        executor.WaitForPostedJobs();  // at once: nothing runs any more
        EXPECT_FALSE(executor.WaitForPostedJobs(0));
        EXPECT_EQ(executor.PendingJobs(), 1) << "the job under way";
    }
    // The executor is gone (its destruction did not wait either); the job
    // still runs on its thread.
    EXPECT_FALSE(held.Ended());
    EXPECT_FALSE(ThreadGone(tid));
    held.Release();
    EXPECT_TRUE(WaitUntil([&] { return held.Ended() && ThreadGone(tid); }));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(DataDirTest::LogText().count("ExecutorAtItsEnd: a job came after the program's end was done with it"), 1)
        << DataDirTest::LogText().toStdString();
}

// An end that finds the executor idle ends its thread there and then, and
// one whose jobs finish within the bound does the same: no thread is left
// behind. A job that ends its own executor is never waited for either.
TEST(SerialExecutor, AnEndWithinItsBoundLeavesNoThread)
{
    const struct
    {
        const char *what;
        int jobs;
    } cases[] = {{"idle", 0}, {"jobs done within the bound", 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SerialExecutor executor("test");
        const long tid = ThreadOf(executor);
        ASSERT_NE(tid, 0);
        std::atomic<int> ran{0};
        for (int i = 0; i < c.jobs; ++i)
            executor.Post([&ran] { ++ran; });
        EXPECT_EQ(executor.EndWithin(60000), 0);
        EXPECT_EQ(ran.load(), c.jobs);
        EXPECT_TRUE(WaitUntil([tid] { return ThreadGone(tid); }));
    }

    auto executor = std::make_unique<SerialExecutor>("test");
    const long tid = ThreadOf(*executor);
    std::atomic<int> notDone{-1};
    executor->Post([&] { notDone = executor->EndWithin(60000); });
    ASSERT_TRUE(WaitUntil([&notDone] { return notDone.load() >= 0; }));
    EXPECT_EQ(notDone.load(), 1) << "itself";
    EXPECT_TRUE(WaitUntil([tid] { return ThreadGone(tid); }));
    executor.reset();
}

} // namespace
