// The programs the client starts for a job of its own end with it, however it
// ends, whichever thread started them; those it starts to outlive it do.
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// Only keeps a broken run from hanging; no test asserts on time.
const int kBoundMs = 30000;

// The program the probe starts: it tells its pid, says it runs when asked
// ("go" -> "alive"), and says it outlived the probe when asked after the
// probe's end ("after" -> "outlived").
const char kProgram[] = "#!/bin/sh\n"
                        "d=\"$1\"\n"
                        "echo $$ > \"$d/pid.part\" && mv \"$d/pid.part\" \"$d/pid\"\n"
                        "while [ ! -e \"$d/go\" ]; do sleep 0.02; done\n"
                        ": > \"$d/alive\"\n"
                        "while [ ! -e \"$d/after\" ]; do sleep 0.02; done\n"
                        ": > \"$d/outlived\"\n";

bool FileAppears(const QString &path)
{
    const QDeadlineTimer bound(kBoundMs);
    while (!QFile::exists(path)) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Whether pid is a live process running the script (not a zombie, not a
// later process that got the same pid).
bool RunsScript(pid_t pid, const QString &script)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const int nameEnd = fields.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= fields.size())
        return false;
    const char state = fields.at(nameEnd + 2);
    if (state == 'Z' || state == 'X')
        return false;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(QFile::encodeName(script));
}

enum class End { Kill, Terminate, Return };

TEST(JobChildren, EndWithTheProgramWhateverStartedThemAndHoweverItEnds)
{
    const struct
    {
        const char *what;
        const char *mode;
        End end;
        bool outlives;
    } cases[] = {
        {"the 7-Zip program's way, started on a worker that ended; kill -9", "console-worker", End::Kill, false},
        {"the 7-Zip program's way, started on the main thread; kill -9", "console-main", End::Kill, false},
        {"the 7-Zip program's way, started on a worker that ended; SIGTERM", "console-worker", End::Terminate, false},
        {"the 7-Zip program's way, started on a worker that ended; main returns", "console-worker", End::Return, false},
        {"the 7-Zip program's way, started on the main thread; main returns", "console-main", End::Return, false},
        {"a helper waited for on a thread that gave up and ended; kill -9", "waited-worker", End::Kill, false},
        {"a helper waited for on a thread that gave up and ended; main returns", "waited-worker", End::Return, false},
        {"started detached (the player, the updater); kill -9", "detached", End::Kill, true},
        {"started detached (the player, the updater); main returns", "detached", End::Return, true},
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString script = home.path() + "/job-program";
    WriteBytes(script, kProgram);
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = home.path() + QStringLiteral("/run%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(dir));
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(VOQ_JOB_CHILDREN_PROBE, {c.mode, dir, script});
        ASSERT_TRUE(probe.waitForStarted(kBoundMs));
        ASSERT_TRUE(probe.waitForReadyRead(kBoundMs));
        ASSERT_EQ(probe.readLine().trimmed(), "ready");
        bool ok = false;
        const pid_t pid = pid_t(ReadBytes(dir + "/pid").trimmed().toInt(&ok));
        ASSERT_TRUE(ok && pid > 0);
        // It runs once the thread that started it has ended.
        WriteBytes(dir + "/go", "");
        EXPECT_TRUE(FileAppears(dir + "/alive")) << "it did not outlive the thread that started it";

        switch (c.end) {
        case End::Kill:
            ::kill(pid_t(probe.processId()), SIGKILL);
            break;
        case End::Terminate:
            probe.terminate();
            break;
        case End::Return:
            probe.closeWriteChannel();
            break;
        }
        ASSERT_TRUE(probe.waitForFinished(kBoundMs));
        if (c.end == End::Return) {
            EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(probe.exitCode(), 0);
        }
        if (c.outlives) {
            WriteBytes(dir + "/after", "");
            EXPECT_TRUE(FileAppears(dir + "/outlived")) << "it did not outlive the program";
            ::kill(pid, SIGKILL);
            continue;
        }
        const QDeadlineTimer bound(kBoundMs);
        while (RunsScript(pid, script) && !bound.hasExpired())
            QThread::msleep(5);
        EXPECT_FALSE(RunsScript(pid, script)) << "it runs on after the program's end";
        // Let one that lived on end its own way.
        WriteBytes(dir + "/after", "");
    }
}

} // namespace
