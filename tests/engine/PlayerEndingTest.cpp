// The player's end asked for on the way out: a worker scans the process
// table and ends this program's own players; the ask returns at once, and
// a wait for it is bounded.
#include "engine/PlayerEnding.h"
#include "engine/PlayerProcesses.h"
#include "platform/ProcessTable.h"

#include <QSemaphore>

#include <gtest/gtest.h>

namespace {

// A process table whose listing waits until the test lets it go, as /proc
// on a loaded machine may.
class HeldProcessTable : public FakeProcessTable
{
public:
    bool Snapshot(QList<ProcessEntry> &out) const override
    {
        // Bounded, so that a scan made by the asker itself fails the test
        // instead of hanging it.
        gate.tryAcquire(1, 30000);
        return FakeProcessTable::Snapshot(out);
    }
    mutable QSemaphore gate;
};

TEST(PlayerEndingTest, TheAskReturnsWhileTheScanWaitsAndTheEndFollowsIt)
{
    HeldProcessTable processes;
    processes.SetCurrentPid(100);
    const QByteArray own = "/opt/voq-test-engine/Nimbrel-Win32-Shipping";
    processes.AddProgram(200, own);
    processes.AddProgram(201, "/opt/voq-other-engine/Nimbrel-Win32-Shipping");
    processes.Add(300, "VOQVR");
    ProcessTable::SetCurrent(&processes);
    const PlayerProcesses players(QStringLiteral("Nimbrel-Win32-Shipping.exe"),
                                  {QStringLiteral("/opt/voq-test-engine/")});

    PlayerEnding::Ask(QStringLiteral("Nimbrel"), players);
    // The scan is held: the ask came back, the end runs, a wait gives up.
    EXPECT_EQ(PlayerEnding::Running(), 1);
    EXPECT_FALSE(PlayerEnding::WaitFor(0));

    processes.gate.release(1000);
    ASSERT_TRUE(PlayerEnding::WaitFor(30000));
    EXPECT_EQ(PlayerEnding::Running(), 0);
    EXPECT_EQ(processes.Terminated(), QList<qint64>{200});
    // Nothing runs: the program's end does not wait.
    EXPECT_TRUE(PlayerEnding::WaitAtProgramEnd());
    ProcessTable::SetCurrent(nullptr);
}

} // namespace
