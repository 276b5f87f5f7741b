#include "app/ProgramEndBudget.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace ProgramEndBudget {

namespace {

using Clock = std::chrono::steady_clock;

// The end's first moment in the clock's ticks; 0 until it began. A plain
// atomic, so the post routines, the exit handlers and a signal's handler
// read and set it without locks.
std::atomic<Clock::rep> g_begun{0};
static_assert(std::atomic<Clock::rep>::is_always_lock_free, "set from a signal's handler");
std::atomic<BeginHook> g_beginHook{nullptr};
static_assert(std::atomic<BeginHook>::is_always_lock_free, "read in a signal's handler");

Clock::rep Now()
{
    // Never 0, which stands for "not begun".
    return std::max<Clock::rep>(1, Clock::now().time_since_epoch().count());
}

} // namespace

void Begin()
{
    Clock::rep unset = 0;
    if (!g_begun.compare_exchange_strong(unset, Now()))
        return;
    if (const BeginHook hook = g_beginHook.load())
        hook();
}

void SetBeginHook(BeginHook hook)
{
    g_beginHook.store(hook);
}

long long SpentMs()
{
    const Clock::rep begun = g_begun.load();
    if (begun == 0)
        return -1;
    const Clock::duration spent(Now() - begun);
    return std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
}

int Left(int shareMs)
{
    Begin();
    return LeftAfter(shareMs, SpentMs());
}

int LeftAfter(int shareMs, long long spentMs)
{
    const long long left = std::max<long long>(0, kWholeMs - std::max<long long>(0, spentMs));
    return int(std::max<long long>(0, std::min<long long>(shareMs, left)));
}

} // namespace ProgramEndBudget
