// The process table from /proc: the current user's processes with the base
// names of their executables, and the mapping of the Windows names.

#include "platform/ProcessTable.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

bool HasEntry(const QList<ProcessEntry> &list, qint64 pid, const QByteArray &name)
{
    for (const ProcessEntry &e : list) {
        if (e.pid == pid && e.exeName == name)
            return true;
    }
    return false;
}

// A /proc look-alike: <root>/<pid>/exe links to the given executable path.
void AddFakeProcess(const QString &root, const QString &pid, const QString &exeTarget)
{
    QDir().mkpath(root + "/" + pid);
    if (exeTarget.isEmpty())
        return;
    const QByteArray link = QFile::encodeName(root + "/" + pid + "/exe");
    ASSERT_EQ(::symlink(QFile::encodeName(exeTarget).constData(), link.constData()), 0);
}

} // namespace

TEST(ProcessTable, NativeExecutableNameDropsOnlyTheExeSuffix)
{
    const struct
    {
        const char *windows;
        const char *native;
    } cases[] = {
        {"VOQVR.exe", "VOQVR"},
        {"VOQVR_Updater_1.1.7.6.exe", "VOQVR_Updater_1.1.7.6"},
        {"Nimbrel-Win32-Shipping.exe", "Nimbrel-Win32-Shipping"},
        {"VOQVR", "VOQVR"},
        {"VOQVR.EXE", "VOQVR.EXE"},
        {".exe", ".exe"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProcessTable::NativeExecutableName(QString(c.windows)), QString(c.native)) << c.windows;
        EXPECT_EQ(ProcessTable::NativeExecutableName(QByteArray(c.windows)), QByteArray(c.native)) << c.windows;
    }
}

TEST(ProcessTable, RealSnapshotHoldsThisProcessUnderItsExecutableName)
{
    ProcFsProcessTable table;
    QList<ProcessEntry> list;
    ASSERT_TRUE(table.Snapshot(list));
    const QByteArray self = QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(HasEntry(list, qint64(::getpid()), self));
    EXPECT_EQ(table.CurrentPid(), qint64(::getpid()));
    // Its own entry, read alone, is the one the whole list holds.
    EXPECT_EQ(table.OwnExeName(), self);
}

TEST(ProcessTable, OwnEntryIsReadAloneAndAsTheListReadsIt)
{
    const QString pid = QString::number(::getpid());
    struct Case
    {
        const char *label;
        QByteArray exe;     // where this process's exe link points ("" none)
        QByteArray listed;  // its name, as the list and the own entry give it
    };
    const Case cases[] = {
        {"usual", "/opt/voq/VOQVR", "VOQVR"},
        {"replaced while running", "/opt/voq/VOQVR (2) (deleted)", "VOQVR (2)"},
        {"no link to read", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString root = dir.path() + "/proc";
        AddFakeProcess(root, pid, QFile::decodeName(c.exe));
        AddFakeProcess(root, "100", "/usr/bin/other");
        ProcFsProcessTable table(root, qint64(::getuid()));
        EXPECT_EQ(table.OwnExeName(), c.listed);
        // The table's own lookup through the list, as a table without a
        // shorter way asks it, gives the same.
        EXPECT_EQ(table.ProcessTable::OwnExeName(), c.listed);
    }
    FakeProcessTable fake;
    fake.SetCurrentPid(7);
    fake.Add(6, "VOQVR");
    EXPECT_TRUE(fake.OwnExeName().isEmpty());
    fake.Add(7, "VOQVR (3)");
    EXPECT_EQ(fake.OwnExeName(), QByteArray("VOQVR (3)"));
    fake.SetReadable(false);
    EXPECT_TRUE(fake.OwnExeName().isEmpty());
}

TEST(ProcessTable, FakeProcRootKeepsOnlyTheUsersProcessesWithAnExecutable)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/proc";
    AddFakeProcess(root, "100", "/opt/voq/VOQVR");
    AddFakeProcess(root, "101", "/opt/voq/VOQVR (deleted)");  // replaced while running
    AddFakeProcess(root, "102", "");                          // kernel thread: no exe link
    AddFakeProcess(root, "self", "/opt/voq/VOQVR");            // not a process number
    AddFakeProcess(root, "103", "/usr/bin/voqvr");

    ProcFsProcessTable mine(root, qint64(::getuid()));
    QList<ProcessEntry> list;
    ASSERT_TRUE(mine.Snapshot(list));
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(HasEntry(list, 100, "VOQVR"));
    EXPECT_TRUE(HasEntry(list, 101, "VOQVR"));
    EXPECT_TRUE(HasEntry(list, 103, "voqvr"));
    // With the whole path of the executable, as the link gives it: where a
    // program runs from tells whose copy it is.
    QMap<qint64, QByteArray> paths;
    for (const ProcessEntry &e : list)
        paths.insert(e.pid, e.exePath);
    EXPECT_EQ(paths.value(100), QByteArray("/opt/voq/VOQVR"));
    EXPECT_EQ(paths.value(101), QByteArray("/opt/voq/VOQVR"));
    EXPECT_EQ(paths.value(103), QByteArray("/usr/bin/voqvr"));

    // The same folders seen as another user's: none of them is ours.
    ProcFsProcessTable someoneElse(root, qint64(::getuid()) + 4242);
    ASSERT_TRUE(someoneElse.Snapshot(list));
    EXPECT_TRUE(list.isEmpty());

    ProcFsProcessTable missing(dir.path() + "/nothing-here");
    EXPECT_FALSE(missing.Snapshot(list));
    EXPECT_TRUE(list.isEmpty());
}

// The tick a process started at (field 22 of its stat line): read past a
// name that holds blanks and parentheses; -1 where there is none to read.
TEST(ProcessTable, StartTicksComeFromTheStatLine)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/proc";
    const struct
    {
        const char *pid;
        QByteArray stat;  // "" for none
        qint64 ticks;
    } cases[] = {
        {"200", "200 (VOQVR) S 1 200 200 0 -1 4194304 100 0 0 0 5 3 0 0 20 0 12 0 987654 1000000 500", 987654},
        {"201", "201 (a (b) c) S 1 201 201 0 -1 4194304 100 0 0 0 5 3 0 0 20 0 12 0 42 1000000 500", 42},
        {"202", "202 (short) S 1 202", -1},
        {"203", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pid);
        AddFakeProcess(root, c.pid, "/opt/voq/VOQVR");
        if (!c.stat.isEmpty()) {
            QFile stat(root + "/" + c.pid + "/stat");
            ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
            stat.write(c.stat + "\n");
        }
        EXPECT_EQ(ProcFsProcessTable(root).StartTicks(QByteArray(c.pid).toLongLong()), c.ticks);
    }

    // The real table: a process started after this one started no earlier.
    ProcFsProcessTable table;
    const qint64 self = table.StartTicks(table.CurrentPid());
    EXPECT_GT(self, 0);
    QProcess later;
    later.start("/bin/sleep", {"30"});
    ASSERT_TRUE(later.waitForStarted());
    EXPECT_GE(table.StartTicks(later.processId()), self);
    later.kill();
    later.waitForFinished();
    EXPECT_EQ(table.StartTicks(later.processId()), -1);
}

// A process's home folder is HOME of the environment it was started with, as
// QDir::homePath() would take it there: cleaned, "/" when unset or empty, the
// first of two; "" when the environment cannot be read.
TEST(ProcessTable, HomeFolderComesFromTheProcesssEnvironment)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/proc";
    const struct
    {
        const char *pid;
        QByteArray environ;  // "-" for no file
        QString home;
    } cases[] = {
        {"300", QByteArray("LANG=C\0HOME=/home/u//x/\0PATH=/bin\0", 34), "/home/u/x"},
        {"301", QByteArray("HOME=/a\0HOME=/b\0", 16), "/a"},
        {"302", QByteArray("HOME=\0LANG=C\0", 13), "/"},
        {"303", QByteArray("LANG=C\0MYHOME=/x\0", 17), "/"},
        {"304", "", "/"},
        {"305", "-", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pid);
        AddFakeProcess(root, c.pid, "/opt/voq/VOQVR");
        if (c.environ != "-") {
            QFile environ(root + "/" + c.pid + "/environ");
            ASSERT_TRUE(environ.open(QIODevice::WriteOnly));
            environ.write(c.environ);
        }
        EXPECT_EQ(ProcFsProcessTable(root).HomeFolder(QByteArray(c.pid).toLongLong()), c.home);
    }

    // The real table, of processes started with a home of their own and none
    // (the environment they were started with: a later change of a process's
    // own is not seen, as this test's HOME of the tests' run is not).
    ProcFsProcessTable table;
    const struct
    {
        const char *what;
        QString home;  // "-": HOME unset
        QString seen;
    } started[] = {
        {"a home of its own", dir.path() + "/h/", dir.path() + "/h"},
        {"no HOME", "-", "/"},
    };
    for (const auto &c : started) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (c.home == "-")
            env.remove("HOME");
        else
            env.insert("HOME", c.home);
        QProcess sleeper;
        sleeper.setProcessEnvironment(env);
        sleeper.start("/bin/sleep", {"30"});
        ASSERT_TRUE(sleeper.waitForStarted());
        // Its id read while it runs: QProcess answers 0 once it has ended.
        const qint64 pid = sleeper.processId();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(table.HomeFolder(pid), c.seen);
        sleeper.kill();
        ASSERT_TRUE(sleeper.waitForFinished(kOtherProcessBoundMs));
        // Ended (and reaped): no home is read for its id any more.
        EXPECT_EQ(table.HomeFolder(pid), QString());
    }
}

TEST(ProcessTable, TerminateEndsAStartedProcess)
{
    QTemporaryDir dir;
    // A copy of sleep under a name of our own, so it is found by that name only.
    const QString program = dir.path() + "/voq_pt_sleeper";
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess sleeper;
    sleeper.start(program, {"60"});
    ASSERT_TRUE(sleeper.waitForStarted());

    ProcFsProcessTable table;
    QList<ProcessEntry> list;
    ASSERT_TRUE(table.Snapshot(list));
    EXPECT_TRUE(HasEntry(list, sleeper.processId(), "voq_pt_sleeper"));

    EXPECT_TRUE(table.Terminate(sleeper.processId()));
    ASSERT_TRUE(sleeper.waitForFinished(10000));
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(table.Terminate(0));
}

TEST(ProcessTable, CurrentCanBeReplacedAndPutBack)
{
    ProcessTable *real = ProcessTable::Current();
    FakeProcessTable fake;
    ProcessTable::SetCurrent(&fake);
    EXPECT_EQ(ProcessTable::Current(), &fake);
    ProcessTable::SetCurrent(nullptr);
    EXPECT_EQ(ProcessTable::Current(), real);
}
