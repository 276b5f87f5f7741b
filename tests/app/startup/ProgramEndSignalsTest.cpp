// The program itself, started as a person starts it, ended by the signals a
// log-out, a service manager or a closed terminal sends: it ends through the
// tray's quit (the main window's Qclose), with status 0, and its log says so.
// Started with SIGINT ignored (a job in the background), it leaves SIGINT
// ignored. A signal while a question of start-up waits closes it with its
// safe answer and ends the program there; on a disk whose syncs never return
// the end keeps its bound all the same.

#include "app/ProgramEndBudget.h"
#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "support/SlowDiskPreload.h"
#include "support/StoreLockHolder.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace startuptest;

namespace {

// Whether the signal is in /proc/<pid>/status's mask line `field` (SigCgt:
// caught, SigIgn: ignored).
bool SignalInMask(qint64 pid, const char *field, int signalNumber)
{
    const QByteArray status = ReadFile(QString("/proc/%1/status").arg(pid));
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith(QByteArray(field) + ":"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(int(qstrlen(field)) + 1).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (signalNumber - 1))) != 0;
    }
    return false;
}

QString ProgramLog(const ProgramRun &run)
{
    return GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
}

// Whether the program ended on its own; the limit only keeps a broken run
// from hanging (a program that does not end is killed).
bool EndedOnItsOwn(QProcess &program, int limitMs)
{
    if (program.waitForFinished(limitMs))
        return true;
    program.kill();
    program.waitForFinished();
    return false;
}

} // namespace

TEST(ProgramEndSignals, TheProgramEndsAsOnItsTrayQuit)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const struct
    {
        const char *name;
        QList<int> sent;  // in this order
        bool intIgnored;   // SIGINT ignored when the program starts
        QString ender;
    } cases[] = {
        {"SIGTERM", {SIGTERM}, false, "SIGTERM"},
        {"SIGHUP", {SIGHUP}, false, "SIGHUP"},
        {"SIGINT", {SIGINT}, false, "SIGINT"},
        {"SIGINT ignored at the start, then SIGTERM", {SIGINT, SIGTERM}, true, "SIGTERM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(run.Data() + "LOG_TEXT/test_log.pk");
        QProcess program;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction before = {};
        if (c.intIgnored) {
            ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
        }
        run.Start(program);
        const bool started = program.waitForStarted();
        if (c.intIgnored)
            ::sigaction(SIGINT, &before, nullptr);
        ASSERT_TRUE(started);
        ASSERT_TRUE(run.WaitUntilListening(program)) << "the program did not start";
        for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            const bool caught = !(c.intIgnored && signalNumber == SIGINT);
            EXPECT_EQ(SignalInMask(program.processId(), "SigCgt", signalNumber), caught) << signalNumber;
            EXPECT_EQ(SignalInMask(program.processId(), "SigIgn", signalNumber), !caught) << signalNumber;
        }
        for (int signalNumber : c.sent)
            ASSERT_EQ(::kill(pid_t(program.processId()), signalNumber), 0);
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
        EXPECT_TRUE(log.contains("[Info]ProgramEnd: " + c.ender + QString::fromUtf8(": the program ends as on 退出\r\n")))
            << log.toStdString();
        // The tray's own quit ran.
        const int quit = log.indexOf("[Info]MainWindow::Qclose\r\n");
        EXPECT_GT(quit, log.indexOf("[Info]ProgramEnd: " + c.ender)) << log.toStdString();
        if (c.intIgnored) {
            EXPECT_FALSE(log.contains("ProgramEnd: SIGINT")) << log.toStdString();
            // Said before the data folder was known, and kept for the log.
            EXPECT_TRUE(log.contains(QString::fromUtf8("[Info]ProgramEnd: the program ends as on 退出 on SIGTERM, SIGHUP; "
                                                       "a signal ignored when it started stays ignored\r\n")))
                << log.toStdString();
        }
    }
}

// A signal that comes before the program has made its application object (a
// service manager's stop, a closed terminal, right after the start) ends it
// with status 0, not by the default action (143 for SIGTERM), and before it
// has made anything of the user's. The program stops itself at that instant
// (a switch of the tests' build), so the signals arrive there every time. A
// signal ignored when the program started stays ignored there too.
TEST(ProgramEndSignals, ASignalBeforeTheApplicationObjectEndsTheProgramWithZero)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    run.extraEnvironment.insert("VOQVR_TEST_STOP_BEFORE_APP", "1");
    const struct
    {
        const char *name;
        QList<int> sent;  // in this order
        bool intIgnored;  // SIGINT ignored when the program starts
    } cases[] = {
        {"SIGTERM", {SIGTERM}, false},
        {"SIGHUP", {SIGHUP}, false},
        {"SIGINT", {SIGINT}, false},
        {"SIGINT ignored at the start, then SIGTERM", {SIGINT, SIGTERM}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess program;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction before = {};
        if (c.intIgnored) {
            ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
        }
        run.Start(program);
        const bool started = program.waitForStarted();
        if (c.intIgnored)
            ::sigaction(SIGINT, &before, nullptr);
        ASSERT_TRUE(started);
        const pid_t pid = pid_t(program.processId());
        // The limit only keeps a broken run from hanging.
        const bool stopped = WaitUntil([pid] { return IsStopped(pid); }, 30000);
        if (!stopped) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(stopped) << "the program did not stop before its application object";
        for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            const bool caught = !(c.intIgnored && signalNumber == SIGINT);
            EXPECT_EQ(SignalInMask(pid, "SigCgt", signalNumber), caught) << signalNumber;
            EXPECT_EQ(SignalInMask(pid, "SigIgn", signalNumber), !caught) << signalNumber;
        }
        for (int signalNumber : c.sent)
            ASSERT_EQ(::kill(pid, signalNumber), 0);
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // Nothing of the user's was made, nor asked of the server.
        EXPECT_FALSE(QFileInfo::exists(run.Data()));
        EXPECT_TRUE(server->requests().empty());
    }
}

// A signal while start-up waits for the answer to one of its questions (no
// one answers it) closes the box with the answer a box closed without a
// button gives, the safe one, and ends the program there with status 0,
// before its windows: the lock folder that is a plain file is told of, a
// broken store and a store another program holds are left as they are.
TEST(ProgramEndSignals, ASignalClosesAStartUpQuestionWithItsSafeAnswer)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    enum class Setup { LockIsAFile, BrokenStore, StoreInUse };
    const struct
    {
        const char *label;
        Setup setup;
        const char *asking;  // logged right before the box
        int signalNumber;
        const char *name;
        const char *answer;  // the log's account of the closed box
    } cases[] = {
        {"the lock folder a plain file, SIGTERM", Setup::LockIsAFile, "TellOfMissingProgramMutex: this copy runs without",
         SIGTERM, "SIGTERM", "answered \"确定\""},
        {"random bytes in the store, SIGHUP", Setup::BrokenStore, "CheckLocalStoreFile: the local data file", SIGHUP,
         "SIGHUP", "answered \"否\""},
        {"a store another program holds, SIGINT", Setup::StoreInUse, "cannot be used now (", SIGINT, "SIGINT",
         "answered \"取消\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProgramRun run;
        ASSERT_TRUE(run.Prepare(server.origin()));
        const QString store = run.Data() + "u";
        QByteArray bytes;
        std::unique_ptr<StoreLockHolder> holder;
        if (c.setup == Setup::LockIsAFile) {
            ASSERT_TRUE(WriteFile(run.Data() + "lock", "not a folder"));
        } else if (c.setup == Setup::BrokenStore) {
            bytes = RandomBytes(65536);
            ASSERT_TRUE(WriteFile(store, bytes));
        } else {
            MakeStore(run.Data());
            bytes = ReadFile(store);
            holder = std::make_unique<StoreLockHolder>(store);
            ASSERT_TRUE(holder->IsHolding()) << holder->WhyNot();
        }
        QProcess program;
        run.Start(program);
        ASSERT_TRUE(program.waitForStarted());
        const bool asked = WaitUntil([&] { return ProgramLog(run).contains(QString::fromUtf8(c.asking)); }, 60000);
        if (!asked) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(asked) << ProgramLog(run).toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), c.signalNumber), 0);
        ASSERT_TRUE(EndedOnItsOwn(program, 60000)) << "the program waited for an answer";
        if (holder)
            holder->Release();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString log = ProgramLog(run);
        EXPECT_TRUE(log.contains(QString::fromUtf8("[Info]MessageAsker: \"提示\" was closed by the program's end: ")
                                 + QString::fromUtf8(c.answer) + "\r\n"))
            << log.toStdString();
        EXPECT_TRUE(log.contains("[Info]ProgramEnd: " + QString::fromUtf8(c.name)
                                 + ": the program ends during start-up, before its windows, with 0\r\n"))
            << log.toStdString();
        EXPECT_FALSE(log.contains("MainWindow::InitWindow")) << log.toStdString();
        if (c.setup != Setup::LockIsAFile) {
            EXPECT_EQ(ReadFile(store), bytes);
            EXPECT_TRUE(QDir(run.Data()).entryList({"u.*"}, QDir::AllEntries | QDir::System | QDir::Hidden).isEmpty());
            EXPECT_TRUE(log.contains(store + (c.setup == Setup::BrokenStore
                                                  ? QStringLiteral(" is left as it is; this run goes without local data")
                                                  : QStringLiteral(" is left to the program that uses it"))))
                << log.toStdString();
        }
    }
}

// On a disk whose syncs never return (a network share gone away), with the
// GUI thread held in one of them, a SIGTERM ends the program at the end's
// bound all the same, with status 0, and the log says where the end was; the
// store is whole afterwards. (The limit below is the bound's own with room
// for a loaded machine; it only keeps a broken run from hanging.)
TEST(ProgramEndSignals, TheEndKeepsItsBoundOnADiskWhoseSyncsNeverReturn)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    run.extraEnvironment.insert("LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_SLOW_DISK_LIBRARY)));
    run.extraEnvironment.insert("VOQ_SLOW_DISK_MS", QString::number(1000LL * 1000 * 1000));
    run.extraEnvironment.insert("VOQ_SLOW_DISK_CALLS", "sync");
    run.extraEnvironment.insert("VOQ_SLOW_DISK_UNDER", run.home);
    const QString held = run.home + "/held";
    run.extraEnvironment.insert("VOQVR_TEST_HOLD_GUI", held);
    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const bool holding = WaitUntil([&] { return ProgramLog(run).contains("the GUI thread syncs " + held); }, 60000);
    if (!holding) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(holding) << ProgramLog(run).toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(EndedOnItsOwn(program, ProgramEndBudget::kWholeMs + 45000)) << "the end did not keep its bound";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = ProgramLog(run);
    EXPECT_TRUE(log.contains(QString("ms into the end, still its event loop not yet left (the GUI thread held): the "
                                     "process ends at %1 ms with status 0")
                                 .arg(ProgramEndBudget::kWholeMs)))
        << log.toStdString();
    StoreFile store(run.Data() + "u");
    EXPECT_EQ(store.Value("pragma integrity_check"), "ok");
}
