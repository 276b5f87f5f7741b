// A widget tree made in steps: the order of nested steps, the turns of the
// event loop between them, and the rest made at once when it is needed.
#include "widgets/kit/windows/SlicedBuild.h"

#include "support/WaitUntil.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A part "name" whose making is three steps: its start, its children (each
// a part of two steps: start and end), its end.
void MakePart(SlicedBuild *build, QStringList &made, const QString &name, const QStringList &children)
{
    SlicedBuild::Do(build, [&made, name] { made << name + " start"; });
    for (const QString &child : children) {
        SlicedBuild::Do(build, [build, &made, child] { MakePart(build, made, child, {}); });
    }
    SlicedBuild::Do(build, [&made, name] { made << name + " end"; });
}

const QStringList kAtOnce = {"window start", "bar start", "bar end", "pages start", "pages end", "window end"};

TEST(SlicedBuildTest, WithoutABuildEveryStepRunsAtOnce)
{
    QStringList made;
    MakePart(nullptr, made, "window", {"bar", "pages"});
    EXPECT_EQ(made, kAtOnce);
}

// The steps a step queues run right after it: the parts come in the order a
// build at once makes them, one step a turn with the event loop in between.
TEST(SlicedBuildTest, NestedStepsRunInTheOrderOfABuildAtOnceAcrossTurns)
{
    SlicedBuild build;
    build.SetTurnMs(0);
    QStringList made;
    MakePart(&build, made, "window", {"bar", "pages"});
    EXPECT_TRUE(made.isEmpty());
    bool finished = false;
    QObject::connect(&build, &SlicedBuild::finished, [&finished] { finished = true; });
    // A timer of the event loop notes how far the making was at each round.
    QList<int> seen;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { seen << made.size(); });
    ticker.start(0);
    build.Start();
    ASSERT_TRUE(WaitUntil([&finished] { return finished; }));
    ticker.stop();
    EXPECT_EQ(made, kAtOnce);
    EXPECT_TRUE(build.IsDone());
    // window, its two children, each child's start and end, the window's end.
    EXPECT_EQ(build.TurnsRun(), 8);
    // The event loop ran while steps were still to come.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int n) { return n > 0 && n < kAtOnce.size(); }));
}

// What is needed at once is made at once: the steps left (and those they
// queue) run in Finish, in order, and the turns stop.
TEST(SlicedBuildTest, FinishMakesTheRestAtOnce)
{
    SlicedBuild build;
    build.SetTurnMs(0);
    QStringList made;
    MakePart(&build, made, "window", {"bar", "pages"});
    bool finished = false;
    QObject::connect(&build, &SlicedBuild::finished, [&finished] { finished = true; });
    build.Start();
    ASSERT_TRUE(WaitUntil([&made] { return made.size() >= 2; }));
    const int turns = build.TurnsRun();
    build.Finish();
    EXPECT_EQ(made, kAtOnce);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(build.IsDone());
    QCoreApplication::processEvents();
    EXPECT_EQ(build.TurnsRun(), turns);
}

} // namespace
