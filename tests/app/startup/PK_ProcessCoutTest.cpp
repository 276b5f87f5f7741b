// Counting running copies and ending one by executable name, over a fake
// process table: exact names for counting, lower-cased for ending, and the
// calling process never ended. The updater's exact count and end, over real
// processes of this user and over the fake table.

#include "app/startup/PK_ProcessCout.h"
#include "platform/ProcessTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Scope guard that makes a fake table the current one for a test. Declare it after the table it
// points to: locals go in reverse order, so the pointer is cleared before the table is destroyed.
// It puts back null, not the table set before it, so two guards must not be nested.
struct UseCoutTable
{
    explicit UseCoutTable(ProcessTable *table) { ProcessTable::SetCurrent(table); }
    ~UseCoutTable() { ProcessTable::SetCurrent(nullptr); }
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
    UseCoutTable use(&table);

    // With the table above, "VOQVR.exe" gives 3 from pids 10, 11 and 13, while pid 12 is left to
    // the "voqvr.exe" row. "VOQ" gives 0 because a prefix is not a match, and an empty name
    // matches nothing.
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
    // Both entries match the name asked for, so the 0 and the false below can come only from the
    // list being unreadable.
    table.SetReadable(false);
    UseCoutTable use(&table);
    EXPECT_EQ(PK_ProcessCout("VOQVR.exe").GetCount(), 0);
    EXPECT_FALSE(KillProcessByName("VOQVR.exe"));
}

TEST(PK_ProcessCout, LongNamesAreCutTo1024Bytes)
{
    FakeProcessTable table;
    const QByteArray longName(1024, 'a');
    table.Add(10, longName);
    UseCoutTable use(&table);
    // 1028 bytes against a running name of 1024: the two are equal only once the last four are cut
    // off.
    const QByteArray given = longName + "bbbb";
    EXPECT_EQ(PK_ProcessCout(given.constData()).GetCount(), 1);
}

TEST(KillProcessByName, EndsTheFirstMatchInAnyLetterCaseUnlessItIsTheCaller)
{
    // When the caller comes first, pid 1 matches and the search stops there: pid 20 is not tried,
    // the result is false and the ended list stays empty.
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
        UseCoutTable use(&table);
        EXPECT_EQ(KillProcessByName("VOQVR.exe"), c.result) << c.label;
        EXPECT_EQ(table.Terminated(), c.ended) << c.label;
    }
}

namespace {

// Running programs under names of this test's own: copies of `sleep`, so
// parallel tests never count or end each other's.
class RunningCopies
{
public:
    // The capitals matter: the lower-case row below needs a name that differs from this one in
    // letter case alone.
    RunningCopies() : m_name(QString("UpdCount%1x").arg(QCoreApplication::applicationPid())) {}
    ~RunningCopies()
    {
        // Runs before the members are destroyed, so the copies have ended by the time m_dir
        // removes the folder they were started from.
        for (QProcess *p : m_processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }
    QString Name() const { return m_name; }

    // Starts one more copy named `exe`; the process, or null.
    QProcess *Start(const QString &exe)
    {
        const QString path = m_dir.path() + "/" + exe;
        // A second copy of the same name starts from the file already there; QFile::copy does not
        // overwrite and would fail.
        if (!QFileInfo::exists(path)) {
            const QString sleep = QStandardPaths::findExecutable("sleep");
            if (sleep.isEmpty() || !QFile::copy(sleep, path)
                || !QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner))
                return nullptr;
        }
        auto *p = new QProcess;
        // Listed before the start, so the destructor frees it even when the start fails and null
        // is returned.
        m_processes << p;
        p->start(path, {"600"});
        return p->waitForStarted() ? p : nullptr;
    }

private:
    QTemporaryDir m_dir;
    QString m_name;
    QList<QProcess *> m_processes;
};

} // namespace

TEST(CountAndKillByExactName, RunningProgramsOfThisUser)
{
    const struct
    {
        const char *label;
        int copies;
        bool lowerCase;
        int count;
        int ended;
    } cases[] = {
        {"none running", 0, false, 0, 0},
        {"one copy", 1, false, 1, 1},
        {"one copy in other letter case", 1, true, 0, 0},
        {"two copies", 2, false, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each row: the name is the same in every row, so a copy left over from one
        // would be counted in the next.
        RunningCopies running;
        const QString exe = c.lowerCase ? running.Name().toLower() : running.Name();
        QList<QProcess *> started;
        for (int i = 0; i < c.copies; ++i) {
            QProcess *p = running.Start(exe);
            ASSERT_NE(p, nullptr);
            started << p;
        }
        const QString asked = running.Name() + ".exe";
        EXPECT_EQ(CountProcessesByName(asked.toLocal8Bit().constData()), c.count);
        EXPECT_EQ(PK_ProcessCout(asked.toLocal8Bit().constData()).GetCount(), c.count);
        EXPECT_EQ(KillProcessByExactName(asked.toStdWString()), c.ended);
        // An ended copy is reaped; which of two was ended is not ours to choose.
        int ended = 0;
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended. The tally restarts each round, so a copy seen ended twice counts once.
        // One running copy gets about 30 seconds in all (3000 rounds of 10 ms).
        for (int round = 0; round < 3000 && ended < c.ended; ++round) {
            ended = 0;
            for (QProcess *p : started) {
                if (p->state() == QProcess::NotRunning || p->waitForFinished(10))
                    ++ended;
            }
        }
        EXPECT_EQ(ended, c.ended);
        // For two copies this is 2 - 1 = 1: the kill ends one match and leaves the other running.
        EXPECT_EQ(CountProcessesByName(asked.toLocal8Bit().constData()), c.count - c.ended);
    }
}

TEST(CountAndKillByExactName, TheCallerIsCountedAndEndedLikeAnyOther)
{
    FakeProcessTable table;
    table.Add(5, "bash");
    table.Add(7, "VOQVR_Updater_1.1.7.6");
    table.Add(9, "VOQVR_Updater_1.1.7.6.exe.bak");
    // The caller is the sole match here, which KillProcessByName would refuse to end;
    // KillProcessByExactName ends it and returns 1. Pid 9 is not counted, since its name goes on
    // after ".exe".
    table.SetCurrentPid(7);
    UseCoutTable use(&table);
    EXPECT_EQ(CountProcessesByName("VOQVR_Updater_1.1.7.6.exe"), 1);
    EXPECT_EQ(KillProcessByExactName(L"VOQVR_Updater_1.1.7.6.exe"), 1);
    EXPECT_EQ(table.Terminated(), QList<qint64>{7});
    EXPECT_EQ(KillProcessByExactName(L"VOQVR_Updater_1.1.7.6.exe"), 0);
    EXPECT_EQ(KillProcessByExactName(L""), 0);
    // "bash" is still listed as pid 5, so the 0 comes from the unreadable list.
    table.SetReadable(false);
    EXPECT_EQ(KillProcessByExactName(L"bash"), 0);
    EXPECT_TRUE(table.Terminated() == QList<qint64>{7});
}
