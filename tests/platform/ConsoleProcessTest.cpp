#include "platform/ConsoleProcess.h"
#include "platform/ProcessStarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a caller sees of one run, in the order it saw it.
struct Seen
{
    QByteArray output;
    QStringList events;  // "started", "failed: <text>", "finished <code> <normal|crash>"

    bool operator==(const Seen &other) const { return output == other.output && events == other.events; }
};

std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    return out << "output \"" << seen.output.toStdString() << "\", events " << seen.events.join(" | ").toStdString();
}

QString Ending(int code, QProcess::ExitStatus status)
{
    return QStringLiteral("finished %1 %2").arg(code).arg(status == QProcess::NormalExit ? "normal" : "crash");
}

// Runs until the program ended or could not start; the time limit only keeps
// a broken run from hanging the suite.
template <typename Process>
void WaitForEnd(Process &process, Seen *seen, QEventLoop &loop)
{
    QObject::connect(&process, &Process::readyRead, &loop, [&process, seen] { seen->output += process.readAll(); });
    const auto finished = QOverload<int, QProcess::ExitStatus>::of(&Process::finished);
    QObject::connect(&process, finished, &loop, [&process, seen, &loop](int code, QProcess::ExitStatus status) {
        seen->output += process.readAll();
        seen->events << Ending(code, status);
        loop.quit();
    });
    QObject::connect(&process, &Process::errorOccurred, &loop, [&process, seen, &loop](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        seen->events << "failed: " + process.errorString();
        loop.quit();
    });
}

struct Case
{
    const char *name;
    QString program;
    QStringList arguments;
    QByteArray input;
    bool setEnvironment;
};

QProcessEnvironment TestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("VOQ_CONSOLE_TEST", "a b 'c'");
    return environment;
}

// One run through either kind of process; start starts it as its callers do.
template <typename Process, typename Start>
Seen Run(const Case &c, Start start)
{
    Seen seen;
    QEventLoop loop;
    Process process;
    if (c.setEnvironment)
        process.setProcessEnvironment(TestEnvironment());
    WaitForEnd(process, &seen, loop);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start(process, c);
    const bool endedAlready = !seen.events.isEmpty();
    seen.events << "started";
    if (!endedAlready)
        loop.exec();
    return seen;
}

Seen RunWithQProcess(const Case &c)
{
    return Run<QProcess>(c, [](QProcess &process, const Case &c) {
        ProcessStarter::StartConsole(&process, c.program, c.arguments, c.input);
    });
}

Seen RunWithConsoleProcess(const Case &c)
{
    return Run<ConsoleProcess>(c, [](ConsoleProcess &process, const Case &c) {
        process.start(c.program, c.arguments, c.input);
    });
}

// The callers of the 7-Zip wrapper see exactly what they saw when QProcess
// ran the program: the same output, the same end, the same failure texts in
// the same order (one from within the start call, others after it).
TEST(ConsoleProcess, BehavesAsQProcessStartedForAConsole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = dir.path() + "/plain.txt";
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo never\n");
    file.close();

    const QByteArray bigInput(300 * 1024, 'x');
    const Case cases[] = {
        {"output, errors and exit code", "/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, {}, false},
        {"no input: end-of-file at once", "/bin/sh", {"-c", "read line; echo read=$?"}, {}, false},
        {"input, then end-of-file", "/bin/sh", {"-c", "read a; echo got=$a; read b; echo again=$?"}, "phrase\n", false},
        {"input larger than a pipe holds", "/bin/sh", {"-c", "wc -c"}, bigInput, false},
        {"input the program never reads", "/bin/sh", {"-c", "exec 0<&-; echo gone"}, bigInput, false},
        {"arguments reach it as given", "/bin/sh", {"-c", "printf '[%s]' \"$@\"", "sh", "a b", "$(x)", "", "'q'"}, {}, false},
        {"a bare name found on the PATH", "sh", {"-c", "echo found"}, {}, false},
        {"the environment given", "/bin/sh", {"-c", "echo \"$LC_ALL/$VOQ_CONSOLE_TEST\""}, {}, true},
        {"much output", "/bin/sh", {"-c", "i=0; while [ $i -lt 20000 ]; do echo line $i; i=$((i+1)); done"}, {}, false},
        {"killed by a signal", "/bin/sh", {"-c", "echo before; kill -9 $$"}, {}, false},
        {"missing program", "/nonexistent/program", {"x"}, "phrase\n", false},
        {"bare name not on the PATH", "voq-no-such-program", {}, {}, false},
        {"file that is no program", notExecutable, {}, {}, false},
        {"folder", dir.path(), {}, {}, false},
        {"no program at all", QString(), {"x"}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Seen expected = RunWithQProcess(c);
        const Seen seen = RunWithConsoleProcess(c);
        ASSERT_GE(expected.events.size(), 2) << expected;  // the reference itself ended
        EXPECT_EQ(seen, expected);
    }
}

// A program that prints much writes ahead without waiting for this thread
// (its pipe holds that much), and each turn of the event loop hands on a
// share of what piled up, not all of it: all of it arrives, in order.
TEST(ConsoleProcess, OutputThatPiledUpIsHandedOnAShareATurn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = dir.path() + "/written";
    const int bytes = 3 * ConsoleProcess::kReadBytesPerTurn + 1000;
    ASSERT_LT(bytes, ConsoleProcess::kPipeBytes);
    ConsoleProcess process;
    QList<int> pieces;
    QByteArray output;
    bool ended = false;
    QObject::connect(&process, &ConsoleProcess::readyRead, [&] {
        const QByteArray piece = process.readAll();
        pieces << piece.size();
        output += piece;
    });
    QObject::connect(&process, &ConsoleProcess::finished, [&](int, QProcess::ExitStatus) { ended = true; });
    // The marker is made once every byte is in the pipe.
    process.start("/bin/sh", {"-c", QStringLiteral("head -c %1 /dev/zero | tr '\\0' 'a'; : > '%2'").arg(bytes).arg(written)});
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(written) && clock.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(written)) << "the program could not write its output ahead of the reader";
    while (!ended && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(ended);
    EXPECT_EQ(output, QByteArray(bytes, 'a'));
    ASSERT_GE(pieces.size(), 4);
    for (int piece : pieces)
        EXPECT_LE(piece, ConsoleProcess::kReadBytesPerTurn);
}

// Deleting it while the program runs ends the program and reaps it, as
// QProcess does: nothing is left running on its own, and no zombie stays.
// (The program's output may come before the launcher's answer; an object
// deleted then leaves the program to the launcher, which ends and reaps it.)
TEST(ConsoleProcess, DeletingItEndsTheProgram)
{
    QEventLoop loop;
    auto *process = new ConsoleProcess;
    QByteArray said;
    QObject::connect(process, &ConsoleProcess::readyRead, &loop, [&] {
        said += process->readAll();
        if (said.endsWith('\n'))
            loop.quit();
    });
    process->start("/bin/sh", {"-c", "echo $$; exec sleep 600"});
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(process->isRunning());
    bool ok = false;
    const pid_t pid = pid_t(said.trimmed().toLongLong(&ok));
    ASSERT_TRUE(ok && pid > 0) << said.toStdString();
    ASSERT_EQ(::kill(pid, 0), 0);
    delete process;
    QElapsedTimer clock;
    clock.start();
    while (::kill(pid, 0) == 0 && clock.elapsed() < 30000)
        QThread::msleep(2);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// A program that stays unended after its kill, as one a disk holds in a
// call that no signal cuts short: a process of the test's own traces it, and
// a traced program's end goes to its tracer first; its parent (this process)
// cannot reap it until the tracer lets go. The tracer lets go when told, or
// by itself after its bound (so that a run of code that waits for the end
// without a bound ends at all); Release tells which.
class ProgramHeldAtItsEnd
{
public:
    explicit ProgramHeldAtItsEnd(pid_t program)
    {
        int toTracer[2] = {-1, -1};
        int fromTracer[2] = {-1, -1};
        if (::pipe(toTracer) != 0 || ::pipe(fromTracer) != 0)
            return;
        m_tracer = ::fork();
        if (m_tracer == 0) {
            // The copy: system calls only.
            ::close(toTracer[1]);
            ::close(fromTracer[0]);
            int answer = ::ptrace(PTRACE_SEIZE, program, nullptr, nullptr) == 0 ? 0 : errno;
            (void)!::write(fromTracer[1], &answer, sizeof answer);
            pollfd told{toTracer[0], POLLIN, 0};
            int polled;
            do {
                polled = ::poll(&told, 1, kBoundMs);
            } while (polled < 0 && errno == EINTR);
            ::_exit(polled > 0 ? 0 : 3);
        }
        ::close(toTracer[0]);
        ::close(fromTracer[1]);
        m_toTracer = toTracer[1];
        int answer = -1;
        if (m_tracer > 0 && ::read(fromTracer[0], &answer, sizeof answer) == sizeof answer)
            m_why = answer;
        ::close(fromTracer[0]);
    }
    ~ProgramHeldAtItsEnd() { Release(); }
    ProgramHeldAtItsEnd(const ProgramHeldAtItsEnd &) = delete;
    ProgramHeldAtItsEnd &operator=(const ProgramHeldAtItsEnd &) = delete;

    bool Holding() const { return m_tracer > 0 && m_why == 0; }
    // The tracer's errno when it could not trace the program.
    int WhyNot() const { return m_why; }
    // Lets the program's end go to this process; whether the tracer was
    // still holding it then (not let go by its bound before).
    bool Release()
    {
        if (m_tracer <= 0)
            return false;
        if (m_toTracer >= 0) {
            (void)!::write(m_toTracer, "go", 2);
            ::close(m_toTracer);
            m_toTracer = -1;
        }
        int status = 0;
        while (::waitpid(m_tracer, &status, 0) < 0 && errno == EINTR) {
        }
        m_tracer = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static constexpr int kBoundMs = 20000;
    pid_t m_tracer = -1;
    int m_toTracer = -1;
    int m_why = -1;
};

// Deleting it while the program cannot end yet returns all the same (the
// owner's thread never waits for a disk that holds the program), and the
// program is reaped once it ends: no zombie is left.
TEST(ConsoleProcess, DeletingItWhileTheProgramCannotEndReturnsAndTheProgramIsReapedLater)
{
    QEventLoop loop;
    auto *process = new ConsoleProcess;
    QByteArray said;
    QObject::connect(process, &ConsoleProcess::readyRead, &loop, [&] {
        said += process->readAll();
        if (said.endsWith('\n'))
            loop.quit();
    });
    process->start("/bin/sh", {"-c", "echo $$; exec sleep 600"});
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(process->isRunning());
    bool ok = false;
    const pid_t pid = pid_t(said.trimmed().toLongLong(&ok));
    ASSERT_TRUE(ok && pid > 0) << said.toStdString();
    // Running (no zombie): its state in /proc/<pid>/stat is not "Z".
    const auto state = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return '-';
        const QByteArray fields = stat.readAll();
        const int nameEnd = fields.lastIndexOf(')');
        return nameEnd > 0 && nameEnd + 2 < fields.size() ? fields.at(nameEnd + 2) : '?';
    };
    ProgramHeldAtItsEnd held(pid);
    if (!held.Holding() && (held.WhyNot() == EPERM || held.WhyNot() == ENOSYS))
        GTEST_SKIP() << "this system lets no process trace another: " << std::strerror(held.WhyNot());
    ASSERT_TRUE(held.Holding()) << std::strerror(held.WhyNot());

    delete process;
    // The delete returned while the program's end was held: the tracer had
    // not let go by its bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == 'Z'; }, 30000)) << "killed, and not reaped while held: "
                                                                         << state();
    EXPECT_TRUE(held.Release()) << "the delete waited for the program's end";
    // Once let go, the launcher's thread reaps it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == '-'; }, 30000)) << "left a zombie: " << state();
}

// Deleted before the launcher's answer is back (the start is handed over
// and the call returns at once): the program it started does not run on. The
// launcher starts one program after another, so once a later one has been
// answered, the first is started and ended.
TEST(ConsoleProcess, DeletingItWhileItStartsEndsTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.path() + "/held-program";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nwhile :; do sleep 0.05; done\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto *process = new ConsoleProcess;
    process->start(script, {});
    EXPECT_TRUE(process->isRunning());
    delete process;

    ConsoleProcess later;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&later, &ConsoleProcess::finished, &loop, [&](int, QProcess::ExitStatus) {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    later.start("/bin/true", {});
    loop.exec();
    ASSERT_TRUE(ended);
    // Any process still running the program (a zombie does not count).
    auto running = [&] {
        for (const QString &pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
            QFile stat("/proc/" + pid + "/stat");
            QFile commandLine("/proc/" + pid + "/cmdline");
            if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
                continue;
            const QByteArray fields = stat.readAll();
            const int nameEnd = fields.lastIndexOf(')');
            const bool dead = nameEnd > 0 && nameEnd + 2 < fields.size() && fields.at(nameEnd + 2) == 'Z';
            if (!dead && commandLine.readAll().contains(QFile::encodeName(script)))
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    while (running() && clock.elapsed() < 30000)
        QThread::msleep(5);
    EXPECT_FALSE(running());
}

} // namespace
