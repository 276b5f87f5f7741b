#include "platform/ConsoleProcess.h"

#include "platform/BrokenPipeGuard.h"
#include "platform/JobChildLauncher.h"

#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// How often the end of a program is looked for where no pidfd tells it.
constexpr int kEndPollMs = 20;

void CloseFd(int *fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

// Stops a notifier now and deletes it later: it may be the one whose signal
// is being handled.
void DropNotifier(QSocketNotifier **notifier)
{
    if (!*notifier)
        return;
    (*notifier)->setEnabled(false);
    (*notifier)->deleteLater();
    *notifier = nullptr;
}

void SetNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The program as QProcess runs it: a bare name is looked up on the PATH and,
// when it is not there, tried as given (and fails as a missing file).
QString ResolvedProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

} // namespace

// A start handed to the launcher, shared with its thread: what it started is
// this object's once told here, or killed there when this object went first.
struct ConsoleProcess::Launch
{
    std::mutex lock;
    bool abandoned = false;
    pid_t pid = 0;  // started, and its news on the way here
};

ConsoleProcess::ConsoleProcess(QObject *parent) : QObject(parent) {}

ConsoleProcess::~ConsoleProcess()
{
    pid_t pid = m_pid;
    if (m_launch) {
        std::lock_guard<std::mutex> guard(m_launch->lock);
        m_launch->abandoned = true;
        if (pid <= 0)
            pid = m_launch->pid;
    }
    if (pid > 0) {
        // A killed program ends at once, unless a call of its own holds it
        // (a disk that does not answer): this thread waits a moment, never
        // for that, and the launcher's thread reaps it once it ends.
        ::kill(pid, SIGKILL);
        JobChildLauncher::WaitForEnd(pid, kEndWaitMs);
    }
    CloseInput();
    CloseOutput();
    StopWatchingEnd();
}

void ConsoleProcess::setProcessEnvironment(const QProcessEnvironment &environment)
{
    m_environment = environment;
    m_ownEnvironment = true;
}

void ConsoleProcess::start(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    if (isRunning())
        return;
    if (program.isEmpty()) {
        // As QProcess: told at once, from within the call.
        m_errorString = QStringLiteral("No program defined");
        emit errorOccurred(QProcess::FailedToStart);
        return;
    }
    m_buffer.clear();
    JobChildLauncher::Request request;
    request.program = QFile::encodeName(ResolvedProgram(program));
    request.arguments.push_back(request.program);
    for (const QString &argument : arguments)
        request.arguments.push_back(QFile::encodeName(argument));
    if (m_ownEnvironment) {
        for (const QString &entry : m_environment.toStringList())
            request.environment.push_back(entry.toLocal8Bit());
    } else {
        request.environment = JobChildLauncher::CurrentEnvironment();
    }

    int outputEnds[2] = {-1, -1};
    int inputEnds[2] = {-1, -1};
    if (::pipe2(outputEnds, O_CLOEXEC) != 0 || (!input.isEmpty() && ::pipe2(inputEnds, O_CLOEXEC) != 0)) {
        const int error = errno;
        for (int *fd : {&outputEnds[0], &outputEnds[1], &inputEnds[0], &inputEnds[1]})
            CloseFd(fd);
        FailToStart(QStringLiteral("Could not create pipe: ") + qt_error_string(error));
        return;
    }
    // The program's ends of the pipes are the launcher's from here.
    request.input = inputEnds[0];
    request.output = outputEnds[1];
    const std::shared_ptr<Launch> launch = std::make_shared<Launch>();
    m_launch = launch;
    JobChildLauncher::Start(std::move(request), [launch, this](pid_t pid, int error) {
        // On the launcher's thread.
        std::lock_guard<std::mutex> guard(launch->lock);
        if (launch->abandoned) {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                JobChildLauncher::ReapWhenEnded(pid);
            }
            return;
        }
        // Under the lock: this object cannot go meanwhile (its end takes the
        // lock first); a post it does not live to take is dropped with it,
        // and its end kills the program named here.
        launch->pid = pid;
        QMetaObject::invokeMethod(this, [this, pid, error] { Started(pid, error); }, Qt::QueuedConnection);
    });

    // Output and input go through the pipes from now on; the program's end
    // is watched once it runs.
    m_output = outputEnds[0];
    SetNonBlocking(m_output);
    // Room for the program to write ahead (the system's limit may refuse it;
    // the pipe then keeps its own size).
    ::fcntl(m_output, F_SETPIPE_SZ, kPipeBytes);
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, [this] { ReadOutput(kReadBytesPerTurn); });

    if (inputEnds[1] >= 0) {
        m_input = inputEnds[1];
        SetNonBlocking(m_input);
        m_pendingInput = input;
        WriteInput();
    }
}

void ConsoleProcess::Started(pid_t pid, int error)
{
    m_launch.reset();
    if (pid <= 0) {
        CloseInput();
        CloseOutput();
        // QProcess's text for a program that cannot be run, told from the
        // event loop after the start call returned, as QProcess tells it.
        m_errorString = QStringLiteral("execvp: ") + qt_error_string(error);
        emit errorOccurred(QProcess::FailedToStart);
        return;
    }
    m_pid = pid;
    m_endFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (m_endFd >= 0) {
        m_endNotifier = new QSocketNotifier(m_endFd, QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, [this] { Reap(); });
    } else {
        m_endPoll = new QTimer(this);
        connect(m_endPoll, &QTimer::timeout, this, [this] { Reap(); });
        m_endPoll->start(kEndPollMs);
    }
}

QByteArray ConsoleProcess::readAll()
{
    QByteArray bytes;
    bytes.swap(m_buffer);
    return bytes;
}

void ConsoleProcess::FailToStart(const QString &text)
{
    m_errorString = text;
    // As QProcess: a program that cannot be run is told from the event loop,
    // after the start call returned.
    QMetaObject::invokeMethod(
        this, [this] { emit errorOccurred(QProcess::FailedToStart); }, Qt::QueuedConnection);
}

qint64 ConsoleProcess::ReadOutput(qint64 limit)
{
    if (m_output < 0)
        return 0;
    bool got = false;
    char chunk[65536];
    qint64 taken = 0;
    // The rest of a turn's share waits in the pipe: the notifier comes again.
    while (limit < 0 || taken < limit) {
        const qint64 room = limit < 0 ? qint64(sizeof chunk) : std::min<qint64>(sizeof chunk, limit - taken);
        const ssize_t n = ::read(m_output, chunk, size_t(room));
        if (n > 0) {
            m_buffer.append(chunk, int(n));
            taken += n;
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            CloseOutput();  // end of output, or a pipe that can no longer be read
        break;
    }
    if (got)
        emit readyRead();
    return taken;
}

void ConsoleProcess::WriteInput()
{
    const BrokenPipeGuard guard;
    while (m_input >= 0 && m_inputSent < m_pendingInput.size()) {
        const char *from = m_pendingInput.constData() + m_inputSent;
        const ssize_t n = ::write(m_input, from, size_t(m_pendingInput.size() - m_inputSent));
        if (n > 0) {
            m_inputSent += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The pipe is full: the rest goes once the program has read some.
            if (!m_inputNotifier) {
                m_inputNotifier = new QSocketNotifier(m_input, QSocketNotifier::Write, this);
                connect(m_inputNotifier, &QSocketNotifier::activated, this, [this] { WriteInput(); });
            }
            return;
        }
        break;  // the program no longer reads its input
    }
    // The last byte is out (or cannot go): end-of-file follows.
    CloseInput();
}

void ConsoleProcess::Reap()
{
    int status = 0;
    pid_t ended;
    do {
        ended = ::waitpid(m_pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return;  // still running
    m_pid = 0;
    StopWatchingEnd();
    CloseInput();
    if (ended < 0 || !WIFEXITED(status)) {
        m_endCode = ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        m_endStatus = QProcess::CrashExit;
    } else {
        m_endCode = WEXITSTATUS(status);
        m_endStatus = QProcess::NormalExit;
    }
    // All it wrote is in the pipe by now: that much is read (a program it
    // started may hold the pipe open and write on), a share a turn.
    int waiting = 0;
    if (m_output >= 0 && ::ioctl(m_output, FIONREAD, &waiting) == 0 && waiting > 0) {
        m_drainLeft = waiting;
        if (m_outputNotifier)
            m_outputNotifier->setEnabled(false);
    } else {
        m_drainLeft = 0;
    }
    DrainAndEnd();
}

void ConsoleProcess::DrainAndEnd()
{
    if (m_drainLeft > 0 && m_output >= 0) {
        const qint64 taken = ReadOutput(std::min<qint64>(m_drainLeft, kReadBytesPerTurn));
        m_drainLeft = taken > 0 ? m_drainLeft - taken : 0;
        if (m_drainLeft > 0 && m_output >= 0) {
            QMetaObject::invokeMethod(this, [this] { DrainAndEnd(); }, Qt::QueuedConnection);
            return;
        }
    }
    CloseOutput();
    emit finished(m_endCode, m_endStatus);
}

void ConsoleProcess::CloseInput()
{
    DropNotifier(&m_inputNotifier);
    m_pendingInput.clear();
    m_inputSent = 0;
    CloseFd(&m_input);
}

void ConsoleProcess::CloseOutput()
{
    DropNotifier(&m_outputNotifier);
    CloseFd(&m_output);
}

void ConsoleProcess::StopWatchingEnd()
{
    DropNotifier(&m_endNotifier);
    if (m_endPoll) {
        m_endPoll->stop();
        m_endPoll->deleteLater();
        m_endPoll = nullptr;
    }
    CloseFd(&m_endFd);
}

#include "moc_ConsoleProcess.cpp"
