// Counting running copies and ending one by executable name, over a fake
// process table: exact names for counting, lower-cased for ending, and the
// calling process never ended.

#include "app/startup/PK_ProcessCout.h"
#include "platform/ProcessTable.h"

#include <gtest/gtest.h>

namespace {

struct UseTable
{
    explicit UseTable(ProcessTable *table) { ProcessTable::SetCurrent(table); }
    ~UseTable() { ProcessTable::SetCurrent(nullptr); }
};

} // namespace

TEST(PK_ProcessCout, CountsExactNamesOnly)
{
    FakeProcessTable table;
    table.Add(10, "VOQVR");
    table.Add(11, "VOQVR");
    table.Add(12, "voqvr");            // other letter case: not counted
    table.Add(13, "VOQVR.exe");        // the Windows name itself also matches
    table.Add(14, "VOQVR_Updater_1.1.7.6");
    table.Add(15, "VOQVRx");
    UseTable use(&table);

    const struct
    {
        const char *name;
        int count;
    } cases[] = {
        {"VOQVR.exe", 3},
        {"voqvr.exe", 1},
        {"VOQVR_Updater_1.1.7.6.exe", 1},
        {"Nimbrel-Win32-Shipping.exe", 0},
        {"VOQ", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PK_ProcessCout(c.name).GetCount(), c.count) << c.name;
    EXPECT_EQ(PK_ProcessCout(nullptr).GetCount(), 0);
}

TEST(PK_ProcessCout, UnreadableProcessListCountsNothing)
{
    FakeProcessTable table;
    table.Add(10, "VOQVR");
    table.Add(11, "VOQVR");
    table.SetReadable(false);
    UseTable use(&table);
    EXPECT_EQ(PK_ProcessCout("VOQVR.exe").GetCount(), 0);
    EXPECT_FALSE(KillProcessByName("VOQVR.exe"));
}

TEST(PK_ProcessCout, LongNamesAreCutTo1024Bytes)
{
    FakeProcessTable table;
    const QByteArray longName(1024, 'a');
    table.Add(10, longName);
    UseTable use(&table);
    const QByteArray given = longName + "bbbb";
    EXPECT_EQ(PK_ProcessCout(given.constData()).GetCount(), 1);
}

TEST(KillProcessByName, EndsTheFirstMatchInAnyLetterCaseUnlessItIsTheCaller)
{
    const struct
    {
        const char *label;
        QList<QPair<qint64, QByteArray>> processes;
        qint64 self;
        bool result;
        QList<qint64> ended;
    } cases[] = {
        {"other copy first", {{20, "voqvr"}, {1, "VOQVR"}}, 1, true, {20}},
        {"caller first: nothing ended", {{1, "VOQVR"}, {20, "VOQVR"}}, 1, false, {}},
        {"no such program", {{20, "bash"}}, 1, false, {}},
        {"empty list", {}, 1, false, {}},
    };
    for (const auto &c : cases) {
        FakeProcessTable table;
        for (const auto &p : c.processes)
            table.Add(p.first, p.second);
        table.SetCurrentPid(c.self);
        UseTable use(&table);
        EXPECT_EQ(KillProcessByName("VOQVR.exe"), c.result) << c.label;
        EXPECT_EQ(table.Terminated(), c.ended) << c.label;
    }
}
