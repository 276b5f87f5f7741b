// The program's end as seen from outside: a small program
// (support/program/ProgramEndChild.cpp) logs, crashes or waits for an end
// signal, and the test looks at its exit and at what its log holds. With the
// slow disk (bench/support/SlowDisk.c), every open of the log file takes half a second, so
// the log's writing thread is still at its first open when the program ends:
// only the end's (or the crash's) wait for it brings the lines into the file.

#include "app/helpers/ThisStringCommon.h"
#include "startup/StartupTestSupport.h"
#include "support/QStringPrinter.h"
#include "support/SimServer.h"
#include "support/SlowDiskPreload.h"
#include "support/TestFiles.h"
#include "support/XvfbDisplay.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct ChildRun
{
    bool ended = false;  // on its own, within the bound
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
    QMap<QString, QString> values;  // its "result key=value" lines
};

// The signals of /proc/<pid>/status's mask line `field` (SigCgt, SigIgn).
bool SignalInMask(qint64 pid, const char *field, int signalNumber)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(QByteArray(field) + ":"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(int(qstrlen(field)) + 1).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (signalNumber - 1))) != 0;
    }
    return false;
}

// The slow disk: each call of `calls` below `under` takes `ms`; none when
// `calls` is empty.
struct SlowDisk
{
    QString calls;
    qint64 ms = 0;
    QString under;
};

class ProgramEnd : public ::testing::Test
{
protected:
    QProcessEnvironment Environment(const SlowDisk &slow) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        if (!slow.calls.isEmpty()) {
            env.insert("LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_SLOW_DISK_LIBRARY)));
            env.insert("VOQ_SLOW_DISK_MS", QString::number(slow.ms));
            env.insert("VOQ_SLOW_DISK_CALLS", slow.calls);
            env.insert("VOQ_SLOW_DISK_UNDER", slow.under);
        }
        return env;
    }

    // Every open of the log file half a second.
    SlowDisk SlowLog() const { return {"open", 500, LogDir() + "/test_log.pk"}; }

    void Start(QProcess &child, const QStringList &args, const SlowDisk &slow = {}) const
    {
        child.setProcessEnvironment(Environment(slow));
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(VOQ_PROGRAM_END_CHILD, args);
    }

    static ChildRun Finish(QProcess &child)
    {
        ChildRun run;
        run.ended = child.waitForFinished(90000);
        if (!run.ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        run.status = child.exitStatus();
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.output = QString::fromUtf8(child.readAll());
        for (const QString &line : run.output.split('\n')) {
            if (line.startsWith("result "))
                run.values.insert(line.mid(7).section('=', 0, 0), line.section('=', 1));
        }
        return run;
    }

    ChildRun Run(const QStringList &args, const SlowDisk &slow = {}) const
    {
        QProcess child;
        Start(child, args, slow);
        EXPECT_TRUE(child.waitForStarted(30000));
        return Finish(child);
    }

    // The child with the slow disk: `calls` under `under` take `ms` each.
    ChildRun RunOnSlowDisk(const QStringList &args, const QString &calls, const QStringList &under, int ms) const
    {
        QProcessEnvironment env = Environment(SlowDisk{calls, ms, under.join(':')});
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("VOQVR_REGISTRY_INI", RegistryFile());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(VOQ_PROGRAM_END_CHILD, args);
        EXPECT_TRUE(child.waitForStarted(30000));
        return Finish(child);
    }

    QString DataDir() const { return home.path() + "/VOQVR_Data"; }
    QString RegistryFile() const { return home.path() + "/.config/VOQVR/registry.ini"; }
    QString DocumentsIni() const { return home.path() + "/Documents/VOQVR/VOQVR.ini"; }

    // Reads the child's output until `line` is in it; what was read is kept.
    static bool WaitForLine(QProcess &child, const QByteArray &line, QByteArray *read)
    {
        while (!read->contains(line)) {
            if (child.state() != QProcess::Running && child.bytesAvailable() == 0)
                return false;
            if (child.bytesAvailable() == 0 && !child.waitForReadyRead(60000))
                return false;
            *read += child.readAll();
        }
        return true;
    }

    // Starts the child, waits until it says it is ready, runs `atReady` (with
    // its process id) and sends it the signals, in order; what it printed
    // meanwhile is in the run's output.
    ChildRun RunSignalledWhenReady(const QStringList &args, const QList<int> &signalNumbers,
                                   const SlowDisk &slow = {}, const std::function<void(qint64)> &atReady = nullptr) const
    {
        QProcess child;
        Start(child, args, slow);
        EXPECT_TRUE(child.waitForStarted(30000));
        QByteArray read;
        const bool ready = WaitForLine(child, "result ready=yes", &read);
        EXPECT_TRUE(ready) << read.constData();
        if (!ready)
            child.kill();
        else if (atReady)
            atReady(child.processId());
        for (int signalNumber : signalNumbers) {
            if (ready) {
                EXPECT_EQ(::kill(pid_t(child.processId()), signalNumber), 0);
            }
        }
        ChildRun run = Finish(child);
        run.output.prepend(QString::fromUtf8(read));
        return run;
    }

    QString LogDir() const { return home.path() + "/VOQVR_Data/LOG_TEXT"; }
    QString Log() const
    {
        QFile file(LogDir() + "/test_log.pk");
        return file.open(QIODevice::ReadOnly) ? GbkToQString(file.readAll().toStdString()) : QString();
    }

    QTemporaryDir home;
};

// Every line logged before the end is in the file after it, each thread's in
// its own order, however slow the log's disk is.
TEST_F(ProgramEnd, EverythingLoggedBeforeTheEndIsInTheFile)
{
    const struct
    {
        const char *what;
        bool slow;
    } cases[] = {{"an ordinary disk", false}, {"every open of the log folder slow", true}};
    const int kThreads = 4;
    const int kLines = 300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(LogDir() + "/test_log.pk");
        const ChildRun run =
            Run({"lines", QString::number(kLines), QString::number(kThreads)}, c.slow ? SlowLog() : SlowDisk());
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.values.value("logged"), QString::number(kThreads * kLines));
        const QStringList lines = Log().split("\r\n", Qt::SkipEmptyParts);
        const QRegularExpression entry("^\\[Info\\]line ([0-9]+) ([0-9]+)$");
        QMap<int, int> next;
        int count = 0;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = entry.match(line);
            if (!m.hasMatch())
                continue;
            ++count;
            const int thread = m.captured(1).toInt();
            EXPECT_EQ(m.captured(2).toInt(), next.value(thread, 0)) << line.toStdString();
            next[thread] = m.captured(2).toInt() + 1;
        }
        EXPECT_EQ(count, kThreads * kLines);
        // And their echoes on the console, all of them.
        EXPECT_EQ(run.output.count("#####@[Info]line "), kThreads * kLines);
    }
}

// A crash report comes after what was logged before the crash is in the log.
TEST_F(ProgramEnd, LinesLoggedJustBeforeACrashReportAreThere)
{
    const struct
    {
        const char *how;
        bool slow;
    } cases[] = {{"abort", false}, {"segv", false}, {"abort", true}, {"segv", true}};
    const int kLines = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.slow ? ", slow log disk" : ""));
        QDir(LogDir()).removeRecursively();
        const ChildRun run = Run({"crash", QString::number(kLines), c.how}, c.slow ? SlowLog() : SlowDisk());
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::CrashExit);
        EXPECT_EQ(QDir(LogDir()).entryList({"*.dmp"}, QDir::Files).size(), 1);
        const QString log = Log();
        for (int i = 0; i < kLines; ++i)
            EXPECT_TRUE(log.contains(QString("[Info]before the crash %1\r\n").arg(i))) << i << "\n" << log.toStdString();
    }
}

// SIGTERM, SIGHUP and SIGINT end the program with status 0 through its own
// end: its aboutToQuit handlers run, and what it logged there is in the log.
TEST_F(ProgramEnd, EndSignalsEndTheProgramThroughItsEnd)
{
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QFile::remove(LogDir() + "/test_log.pk");
        const ChildRun run = RunSignalledWhenReady({"signals"}, {signalNumber}, SlowDisk(), [signalNumber](qint64 pid) {
            EXPECT_TRUE(SignalInMask(pid, "SigCgt", signalNumber));
        });
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("result end=ran")) << run.output.toStdString();
        const QString name = signalNumber == SIGTERM ? "SIGTERM" : signalNumber == SIGHUP ? "SIGHUP" : "SIGINT";
        const QString log = Log();
        EXPECT_TRUE(log.contains("[Info]ProgramEnd: " + name + QString::fromUtf8(": the program ends as on 退出\r\n")))
            << log.toStdString();
        EXPECT_TRUE(log.contains("[Info]ProgramEndChild: aboutToQuit ran\r\n")) << log.toStdString();
    }
}

// A signal that comes while start-up runs a local loop (a box, a synchronous
// request) does not end that loop alone, after which the program would run on
// for good: the program ends once its main loop runs.
TEST_F(ProgramEnd, ASignalDuringStartUpEndsTheProgramOnceItsLoopRuns)
{
    const ChildRun run = Run({"early-signal"});
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.values.value("start-up loop"), "ended");
    EXPECT_EQ(run.values.value("end"), "ran");
    const QString log = Log();
    EXPECT_TRUE(log.contains("[Info]ProgramEnd: SIGTERM during start-up: its questions get their safe answers, and the "
                             "program ends at start-up's next step or once its event loop runs"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("[Info]ProgramEnd: SIGTERM: the program ends as on 退出")))
        << log.toStdString();
}

// Started with SIGINT ignored (a job in the background of a shell), the
// program leaves it ignored: a SIGINT changes nothing, and the SIGTERM after
// it is the one that ends the program.
TEST_F(ProgramEnd, ASignalIgnoredAtTheStartStaysIgnored)
{
    QProcess child;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
    Start(child, {"signals"});
    const bool started = child.waitForStarted(30000);
    ::sigaction(SIGINT, &before, nullptr);
    ASSERT_TRUE(started);
    QByteArray read;
    ASSERT_TRUE(WaitForLine(child, "result ready=yes", &read)) << read.constData();
    EXPECT_TRUE(SignalInMask(child.processId(), "SigIgn", SIGINT));
    EXPECT_FALSE(SignalInMask(child.processId(), "SigCgt", SIGINT));
    EXPECT_TRUE(SignalInMask(child.processId(), "SigCgt", SIGTERM));
    EXPECT_TRUE(SignalInMask(child.processId(), "SigCgt", SIGHUP));
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGINT), 0);
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    ChildRun run = Finish(child);
    run.output.prepend(QString::fromUtf8(read));
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString log = Log();
    EXPECT_TRUE(log.contains(QString::fromUtf8("[Info]ProgramEnd: SIGTERM: the program ends as on 退出")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("ProgramEnd: SIGINT")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("[Info]ProgramEnd: the program ends as on 退出 on SIGTERM, SIGHUP; a "
                                               "signal ignored when it started stays ignored")))
        << log.toStdString();
}

// A setting set just before the end, on a disk whose syncs never return: the
// settings writer's thread is stuck in its first sync, the end does not wait
// for it past its share (the child would never end), writes every value set
// again at once without a sync, and leaves neither the writer's lock nor its
// temporary file. Where the disk does not even open the files, the end still
// ends, and the log says which values were not kept.
TEST_F(ProgramEnd, SettingsSetJustBeforeTheEndAreKeptOrSaidNotKept)
{
    // Ten minutes: the child's own bound ends it long before, as a failure.
    const int kNeverMs = 600000;
    const QString picked = home.path() + "/pictures";
    const QString installPath = home.path() + "/program/VOQVR";
    const auto value = [](const QString &file, const char *key) {
        return QSettings(file, QSettings::IniFormat).value(key).toString();
    };
    const auto leftovers = [](const QString &folder) {
        QStringList left;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (name.endsWith(".lock") || name.contains(QRegularExpression("\\.ini\\.[A-Za-z0-9]{6}$")))
                left << name;
        }
        return left;
    };

    // Every sync anywhere in HOME never returns.
    {
        const ChildRun run = RunOnSlowDisk({"settings"}, "sync", {home.path()}, kNeverMs);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(run.values.value("set"), "yes");
        EXPECT_EQ(value(DataDir() + "/settings.ini", "paths/dialog_default"), picked);
        EXPECT_TRUE(QDateTime::fromString(value(DataDir() + "/tmp.ini", "last_open_time"), "yyyy-MM-dd hh:mm:ss")
                        .isValid());
        EXPECT_EQ(QSettings(RegistryFile(), QSettings::IniFormat)
                      .value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path")
                      .toString(),
                  installPath);
        EXPECT_EQ(value(DocumentsIni(), "install_path"), installPath);
        for (const QString &folder : {DataDir(), QFileInfo(RegistryFile()).path(), QFileInfo(DocumentsIni()).path()})
            EXPECT_EQ(leftovers(folder), QStringList()) << folder.toStdString();
        const QString log = Log();
        EXPECT_TRUE(log.contains("written at once, without waiting for the disk")) << log.toStdString();
        EXPECT_FALSE(log.contains("not kept")) << log.toStdString();
    }

    // Nothing under the registry's and the Documents folder's ini files opens.
    QDir(home.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(home.path()));
    {
        const ChildRun run = RunOnSlowDisk({"settings"}, "open,sync",
                                           {QFileInfo(RegistryFile()).path(), QFileInfo(DocumentsIni()).path()},
                                           kNeverMs);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(value(DataDir() + "/settings.ini", "paths/dialog_default"), picked);
        const QString log = Log();
        EXPECT_TRUE(log.contains(QRegularExpression(
            "\\[Warn\\]SettingsWriteQueue: the program ends with 2 settings not kept in (registry.ini, VOQVR.ini|"
            "VOQVR.ini, registry.ini): the disk did not answer within [0-9]+ ms")))
            << log.toStdString();
    }
}

// A run killed while its settings writer waits for the disk with its
// temporary file made leaves that file and the lock that names it: the next
// start removes both (not a file of a like name the user keeps there), and
// its settings are written again.
TEST_F(ProgramEnd, ATemporaryAKilledRunLeftGoesAtTheNextStart)
{
    const QRegularExpression temporaryName("^(tmp|settings)\\.ini\\.[A-Za-z0-9]{6}$");
    const QString usersFile = DataDir() + "/settings.ini.Zz99Yy";
    const auto temporaries = [&] {
        QStringList found;
        for (const QString &name : QDir(DataDir()).entryList(QDir::Files | QDir::Hidden)) {
            if (temporaryName.match(name).hasMatch() && name != QFileInfo(usersFile).fileName())
                found << name;
        }
        return found;
    };
    ASSERT_TRUE(QDir().mkpath(DataDir()));
    {
        QFile users(usersFile);
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("mine\n");
    }
    // Every sync in the data folder never returns: the writer's first write
    // waits there, its temporary made.
    const SlowDisk never{"sync", 1000LL * 1000 * 1000, DataDir()};
    QStringList left;
    const ChildRun killed = RunSignalledWhenReady({"setting", "60000"}, {SIGKILL}, never, [&](qint64) {
        for (int i = 0; i < 3000 && left.isEmpty(); ++i) {
            left = temporaries();
            if (left.isEmpty())
                QThread::msleep(10);
        }
    });
    EXPECT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    ASSERT_EQ(left.size(), 1) << killed.output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(DataDir() + "/" + left.first().section('.', 0, 1) + ".lock"))
        << QDir(DataDir()).entryList(QDir::Files).join(" ").toStdString() << killed.output.toStdString();

    const ChildRun next = RunOnSlowDisk({"settings"}, QString(), {}, 0);
    ASSERT_TRUE(next.ended) << next.output.toStdString();
    EXPECT_EQ(next.exitCode, 0) << next.output.toStdString();
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_EQ(QDir(DataDir()).entryList({"*.lock"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(ReadBytes(usersFile), QByteArray("mine\n"));
    EXPECT_EQ(QSettings(DataDir() + "/settings.ini", QSettings::IniFormat).value("paths/dialog_default").toString(),
              home.path() + "/pictures");
}

// The end's bound is kept whatever holds it: a step that never ends (a sync
// that never returns, on the GUI thread, in an aboutToQuit handler or in
// exit's handlers) is cut at the bound by the end's own thread, armed by the
// first signal or by the program's own quit, and the process ends with 0.
// Shortly before, the line says where the end was: in the log while the
// program's objects are there, on standard error always. The child keeps a
// bound of its own (the program's is ProgramEndBudget::kWholeMs).
TEST_F(ProgramEnd, TheEndsOwnThreadEndsAHeldEndAtItsBound)
{
    const int kBoundMs = 1500;
    const struct
    {
        const char *label;
        const char *where;
        QList<int> sent;
        const char *stage;
        bool inLog;
    } cases[] = {
        {"the GUI thread held, SIGTERM", "gui", {SIGTERM}, "its event loop not yet left", true},
        {"the GUI thread held, SIGTERM and SIGTERM again", "gui", {SIGTERM, SIGTERM}, "its event loop not yet left",
         true},
        {"the GUI thread held, SIGHUP", "gui", {SIGHUP}, "its event loop not yet left", true},
        {"an aboutToQuit handler held, SIGTERM", "aboutToQuit", {SIGTERM}, "at aboutToQuit", true},
        {"the program's own quit, an aboutToQuit handler held", "quit", {}, "at aboutToQuit", true},
        {"exit's handlers held, SIGTERM", "exit", {SIGTERM}, "at exit", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(LogDir()).removeRecursively();
        const SlowDisk never{"sync", 1000LL * 1000 * 1000, home.path() + "/held"};
        const ChildRun run = RunSignalledWhenReady({"held", QString::number(kBoundMs), c.where}, c.sent, never);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // The held step never came back: the bound ended the process.
        EXPECT_FALSE(run.output.contains("result held=returned")) << run.output.toStdString();
        const QString said = QString("ms into the end, still %1").arg(c.stage);
        const QString bound = QString(": the process ends at %1 ms with status 0").arg(kBoundMs);
        const QRegularExpression line("\nProgramEnd: [0-9]+ " + QRegularExpression::escape(said) + ".*"
                                      + QRegularExpression::escape(bound));
        EXPECT_TRUE(line.match(run.output).hasMatch()) << run.output.toStdString();
        const QString log = Log();
        EXPECT_EQ(log.contains("[Warn]ProgramEnd: ") && log.contains(said) && log.contains(bound), c.inLog)
            << log.toStdString();
    }
}

// A job of the program's pool still running at the application's end: one
// that ends within the pool's share of the end is waited for; one that
// outlives it never sees the program's statics go (the process ends before
// they do, with main's status, and the log says why), and nothing of the
// end waits for it beyond that share.
TEST_F(ProgramEnd, AJobThatOutlivesThePoolsShareNeverSeesTheStaticsGo)
{
    const struct
    {
        const char *when;
        bool jobEnded;
        bool logged;
    } cases[] = {
        {"in-time", true, false},
        {"late", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        QDir(LogDir()).removeRecursively();
        const ChildRun run = Run({"pool-job", c.when});
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(run.values.value("ready"), "yes") << run.output.toStdString();
        EXPECT_EQ(run.values.value("main"), "returns") << run.output.toStdString();
        EXPECT_EQ(run.values.value("job"), c.jobEnded ? "ended" : "") << run.output.toStdString();
        EXPECT_FALSE(run.values.contains("static")) << "a job ran on while the statics went: "
                                                    << run.output.toStdString();
        const QString log = Log();
        EXPECT_EQ(log.contains("[Warn]OffThreadJob: a job still runs at exit"), c.logged) << log.toStdString();
    }
}

// A setting set before the end is in its file after the end, or the log says
// it was not kept; either way the end keeps its bound and its status 0, the
// settings files' writer on a disk whose syncs take their time or never return.
TEST_F(ProgramEnd, ASettingSetBeforeTheEndIsInItsFileOrTheLogSaysItIsNot)
{
    const struct
    {
        const char *label;
        qint64 syncMs;  // 0: an ordinary disk
        int boundMs;
        bool surelyKept;
    } cases[] = {
        {"an ordinary disk", 0, 13000, true},
        {"every sync 2 s", 2000, 3000, false},
        {"syncs that never return", 1000LL * 1000 * 1000, 3000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(home.path() + "/VOQVR_Data").removeRecursively();
        const SlowDisk slow =
            c.syncMs > 0 ? SlowDisk{"sync", c.syncMs, home.path() + "/VOQVR_Data"} : SlowDisk();
        const ChildRun run = RunSignalledWhenReady({"setting", QString::number(c.boundMs)}, {SIGTERM}, slow);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QString set = run.output.section("result set=", 1).section('\n', 0, 0);
        ASSERT_FALSE(set.isEmpty()) << run.output.toStdString();
        const QString settings = home.path() + "/VOQVR_Data/settings.ini";
        const bool kept = QSettings(settings, QSettings::IniFormat).value("paths/dialog_default").toString() == set;
        const QString log = Log();
        bool toldNotKept = false;
        for (const QString &line : log.split("\r\n")) {
            if (line.startsWith("[Warn]") && line.contains("settings.ini"))
                toldNotKept = true;
        }
        EXPECT_TRUE(kept || toldNotKept) << log.toStdString();
        if (c.surelyKept) {
            EXPECT_TRUE(kept);
        }
    }
}

// Qt's cache of OpenGL shader programs on disk is written and synced on the
// thread that links them, the GUI thread for the web engine's views: with the
// program's application attributes it is not written at all, in the child
// that sets them as main does and in the program itself (VOQVR_testbuild,
// which links one right after its application object is made). Qt's own
// defaults in the same run show the check would see it.
TEST_F(ProgramEnd, NoShaderProgramCacheOnDiskWithTheProgramsAttributes)
{
    XvfbDisplay display;
    if (!display.isInstalled())
        GTEST_SKIP() << display.whyNot().toStdString();
    ASSERT_TRUE(display.isRunning()) << display.whyNot().toStdString();
    SimServer server;
    const struct
    {
        const char *which;
        bool cached;
    } cases[] = {{"qt", true}, {"program", false}, {"VOQVR", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.which);
        const QString cache = home.path() + "/cache-" + c.which;
        if (QByteArray(c.which) == "VOQVR") {
            startuptest::ProgramRun run;
            ASSERT_TRUE(run.Prepare(server.origin()));
            const QString linked = run.dir.path() + "/linked";
            run.extraEnvironment.insert("VOQVR_TEST_SHADER_LINKED", linked);
            run.extraEnvironment.insert("XDG_CACHE_HOME", cache);
            run.extraEnvironment.insert("QT_QPA_PLATFORM", "xcb");
            run.extraEnvironment.insert("DISPLAY", QString::fromLatin1(display.name()));
            QProcess program;
            run.Start(program);
            ASSERT_TRUE(program.waitForStarted(30000));
            const bool told = startuptest::WaitForFile(linked, 90000);
            program.kill();
            program.waitForFinished(30000);
            ASSERT_TRUE(told);
            ASSERT_EQ(startuptest::ReadFile(linked), "yes");
        } else {
            QProcessEnvironment env = Environment(SlowDisk());
            env.insert("XDG_CACHE_HOME", cache);
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", QString::fromLatin1(display.name()));
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(VOQ_PROGRAM_END_CHILD, {"shader-cache", c.which});
            ASSERT_TRUE(child.waitForStarted(30000));
            const ChildRun run = Finish(child);
            ASSERT_TRUE(run.ended) << run.output.toStdString();
            ASSERT_EQ(run.values.value("linked"), "yes") << run.output.toStdString();
        }
        const QStringList made = QDir(cache).entryList({"qtshadercache*"}, QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(!made.isEmpty(), c.cached) << made.join(", ").toStdString();
    }
}

} // namespace
