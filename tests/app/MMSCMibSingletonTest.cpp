#include "app/MMSCMibSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_slowBuilt{0};
std::atomic<int> g_neverBuilt{0};
std::atomic<int> g_innerBuilt{0};
std::atomic<int> g_outerSawInner{0};

struct SlowSingleton : MMSCMibSingleton<SlowSingleton>
{
    SlowSingleton()
    {
        ++g_slowBuilt;
        // Widen the window in which a second thread could slip past the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready = true;
    }
    bool ready = false;
};

struct NeverAsked : MMSCMibSingleton<NeverAsked>
{
    NeverAsked() { ++g_neverBuilt; }
};

struct Inner : MMSCMibSingleton<Inner>
{
    Inner() { ++g_innerBuilt; }
};

struct Outer : MMSCMibSingleton<Outer>
{
    Outer()
    {
        inner = Inner::instance();
        g_outerSawInner = g_innerBuilt.load();
    }
    Inner *inner = nullptr;
};

// Its first construction fails; the next one succeeds.
std::atomic<int> g_failingTries{0};

struct FailsFirst : MMSCMibSingleton<FailsFirst>
{
    FailsFirst()
    {
        if (++g_failingTries == 1)
            throw std::runtime_error("first construction fails");
    }
};

// Runs f on a thread of its own and waits for it at most `limit`: a call that
// hangs leaves the thread behind (detached) instead of hanging the test.
// True when f returned in time.
bool ReturnsWithin(std::function<void()> f, std::chrono::seconds limit)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread runner([f = std::move(f), done] {
        f();
        done->set_value();
    });
    if (finished.wait_for(limit) != std::future_status::ready) {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

} // namespace

TEST(MMSCMibSingleton, AConstructorThatThrowsLeavesTheNextCallFree)
{
    EXPECT_THROW(FailsFirst::instance(), std::runtime_error);
    EXPECT_EQ(FailsFirst::existing(), nullptr);
    // Another thread (as any later caller) gets the object built anew; with
    // the creation lock left taken it would wait for ever.
    // Kept apart from this frame: a thread left hanging outlives it.
    auto result = std::make_shared<std::atomic<FailsFirst *>>(nullptr);
    ASSERT_TRUE(ReturnsWithin([result] { result->store(FailsFirst::instance()); }, std::chrono::seconds(30)));
    FailsFirst *built = result->load();
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(FailsFirst::instance(), built);
    EXPECT_EQ(g_failingTries.load(), 2);
}

TEST(MMSCMibSingleton, ConcurrentFirstUseBuildsOneObject)
{
    constexpr int kThreads = 16;
    std::vector<SlowSingleton *> seen(kThreads, nullptr);
    // One byte a thread: std::vector<bool> packs the flags into shared words,
    // so threads setting neighbouring flags would write the same memory.
    std::vector<char> readyFlags(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            seen[i] = SlowSingleton::instance();
            readyFlags[i] = seen[i]->ready;
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(g_slowBuilt.load(), 1);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_TRUE(readyFlags[i]) << "thread " << i << " saw an unfinished object";
    }
    EXPECT_EQ(SlowSingleton::instance(), seen[0]);
}

TEST(MMSCMibSingleton, ConstructorMayAskForAnotherSingleton)
{
    Outer *outer = Outer::instance();
    EXPECT_EQ(g_outerSawInner.load(), 1);
    EXPECT_EQ(outer->inner, Inner::instance());
    EXPECT_EQ(g_innerBuilt.load(), 1);
    EXPECT_EQ(g_neverBuilt.load(), 0);
}
