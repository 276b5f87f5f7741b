#include "tools/ping-meter/AnswerJudge.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <vector>

namespace {

using pingmeter::BlockedTime;
using pingmeter::IsProgramStall;
using pingmeter::ThreadSample;
using pingmeter::ThreadShare;

struct JudgeCase
{
    const char *name;
    double waitedMs;
    ThreadShare share;
    bool known;
    bool programs;
};

// Whose a late answer is, by what the GUI thread did while it waited.
TEST(PingMeterAnswerJudge, ALateAnswerIsTheProgramsWhenItsGuiThreadsOwnShareIsOverTheLimit)
{
    const std::vector<JudgeCase> cases = {
        // The thread ran through the whole wait (and the meter was kept off
        // its processor for a while meanwhile): the program's.
        {"ran through the wait", 65.4, {73.4, 0.5, 0}, true, true},
        // The whole machine stood still; the thread sat in its event loop.
        {"machine stood still", 150.0, {0.8, 0.2, 0}, true, false},
        // The X server was slow; the thread's own part stays within the limit.
        {"thread within the limit", 80.0, {30.0, 5.0, 10.0}, true, false},
        // Blocked in a sync of its own: asleep, but the program's.
        {"blocked in a sync", 90.0, {2.0, 0.5, 85.0}, true, true},
        // Kept off a processor on a busy machine while it had work.
        {"waiting for a processor", 70.0, {10.0, 55.0, 0}, true, true},
        // Nothing known of the thread: the program's.
        {"share unknown", 60.0, {}, false, true},
        // In time: nobody's stall.
        {"in time", 40.0, {40.0, 0, 0}, true, false},
    };
    for (const JudgeCase &c : cases)
        EXPECT_EQ(IsProgramStall(c.waitedMs, c.known ? &c.share : nullptr, 50.0), c.programs) << c.name;
}

ThreadSample Look(double atMs, double runMs, double waitMs, char state, long call = -1)
{
    ThreadSample sample;
    sample.atMs = atMs;
    sample.runMs = runMs;
    sample.waitMs = waitMs;
    sample.state = state;
    sample.syscall = call;
    return sample;
}

// The time asleep in work of its own, from looks every 2 ms.
TEST(PingMeterAnswerJudge, TimeAsleepCountsOnlyOutsideTheEventLoopsWait)
{
    BlockedTime idle;
    for (int i = 0; i <= 50; ++i)
        idle.Add(Look(i * 2.0, 0.1 * i, 0, 'S', SYS_ppoll));
    EXPECT_DOUBLE_EQ(idle.TotalMs(), 0);

    // 30 ms in fsync (asleep in the call), then 20 ms waiting for the disk.
    BlockedTime syncing;
    syncing.Add(Look(0, 0, 0, 'S', SYS_ppoll));
    for (int i = 1; i <= 15; ++i)
        syncing.Add(Look(i * 2.0, 0, 0, 'S', SYS_fsync));
    for (int i = 16; i <= 25; ++i)
        syncing.Add(Look(i * 2.0, 0, 0, 'D'));
    EXPECT_DOUBLE_EQ(syncing.TotalMs(), 50.0);

    // Running and waiting for a processor are not counted twice.
    BlockedTime busy;
    busy.Add(Look(0, 0, 0, 'R'));
    busy.Add(Look(10, 6, 1, 'S', SYS_futex));
    EXPECT_DOUBLE_EQ(busy.TotalMs(), 3.0);

    // Asleep in a call that cannot be read: idle, not the program's.
    BlockedTime unknown;
    unknown.Add(Look(0, 0, 0, 'S'));
    unknown.Add(Look(40, 0, 0, 'S'));
    EXPECT_DOUBLE_EQ(unknown.TotalMs(), 0);
}

TEST(PingMeterAnswerJudge, ReadsTheSystemCallNumber)
{
    EXPECT_EQ(pingmeter::SyscallNumberOf("7 0x55d0 0x3 0xffffffff 0x0 0x0 0x0 0x7ffc 0x7f"), 7);
    EXPECT_EQ(pingmeter::SyscallNumberOf("running"), -1);
    EXPECT_EQ(pingmeter::SyscallNumberOf(""), -1);
    EXPECT_TRUE(pingmeter::IsEventLoopWait(SYS_ppoll));
    EXPECT_FALSE(pingmeter::IsEventLoopWait(SYS_fsync));
    EXPECT_FALSE(pingmeter::IsEventLoopWait(SYS_futex));
}

} // namespace
