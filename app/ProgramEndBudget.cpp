#include "app/ProgramEndBudget.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace ProgramEndBudget {

namespace {

using Clock = std::chrono::steady_clock;

// The end's first moment in the clock's ticks; 0 until it began. A plain
// atomic, so the post routines and the exit handlers read it without locks.
std::atomic<Clock::rep> g_begun{0};

Clock::rep Now()
{
    // Never 0, which stands for "not begun".
    return std::max<Clock::rep>(1, Clock::now().time_since_epoch().count());
}

} // namespace

void Begin()
{
    Clock::rep unset = 0;
    g_begun.compare_exchange_strong(unset, Now());
}

int Left(int shareMs)
{
    Begin();
    const Clock::duration spent(Now() - g_begun.load());
    return LeftAfter(shareMs, std::chrono::duration_cast<std::chrono::milliseconds>(spent).count());
}

int LeftAfter(int shareMs, long long spentMs)
{
    const long long left = std::max<long long>(0, kWholeMs - std::max<long long>(0, spentMs));
    return int(std::max<long long>(0, std::min<long long>(shareMs, left)));
}

} // namespace ProgramEndBudget
