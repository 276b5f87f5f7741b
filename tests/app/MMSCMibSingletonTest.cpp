#include "app/MMSCMibSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace

TEST(MMSCMibSingleton, ConcurrentFirstUseBuildsOneObject)
{
    constexpr int kThreads = 16;
    std::vector<SlowSingleton *> seen(kThreads, nullptr);
    std::vector<bool> readyFlags(kThreads, false);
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
