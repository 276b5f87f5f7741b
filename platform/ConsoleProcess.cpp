#include "platform/ConsoleProcess.h"

#include "platform/BrokenPipeGuard.h"

#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char **environ;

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

// Byte strings with a null-terminated pointer list over them, as exec takes.
struct CStringList
{
    std::vector<QByteArray> strings;
    std::vector<char *> pointers;

    char **Terminated()
    {
        pointers.clear();
        for (QByteArray &s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

// The program as QProcess runs it: a bare name is looked up on the PATH and,
// when it is not there, tried as given (and fails as a missing file).
QString ResolvedProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

// The child's start: input, output and errors on the pipes (or the null
// device), SIGPIPE back at its default (this program ignores it) and no
// signal blocked. Every other descriptor of ours is close-on-exec.
int Spawn(pid_t *pid, const QByteArray &program, char **argv, char **envp, int inputFd, int outputFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int result = posix_spawn(pid, program.constData(), &actions, &attributes, argv, envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace

ConsoleProcess::ConsoleProcess(QObject *parent) : QObject(parent) {}

ConsoleProcess::~ConsoleProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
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
    if (m_pid > 0)
        return;
    if (program.isEmpty()) {
        // As QProcess: told at once, from within the call.
        m_errorString = QStringLiteral("No program defined");
        emit errorOccurred(QProcess::FailedToStart);
        return;
    }
    m_buffer.clear();
    const QByteArray path = QFile::encodeName(ResolvedProgram(program));
    CStringList argv;
    argv.strings.push_back(path);
    for (const QString &argument : arguments)
        argv.strings.push_back(QFile::encodeName(argument));
    CStringList envp;
    if (m_ownEnvironment) {
        for (const QString &entry : m_environment.toStringList())
            envp.strings.push_back(entry.toLocal8Bit());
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
    pid_t pid = 0;
    const int result = Spawn(&pid, path, argv.Terminated(), m_ownEnvironment ? envp.Terminated() : environ,
                             inputEnds[0], outputEnds[1]);
    CloseFd(&outputEnds[1]);
    CloseFd(&inputEnds[0]);
    if (result != 0) {
        CloseFd(&outputEnds[0]);
        CloseFd(&inputEnds[1]);
        // QProcess's text for a program that cannot be run.
        FailToStart(QStringLiteral("execvp: ") + qt_error_string(result));
        return;
    }
    m_pid = pid;

    m_output = outputEnds[0];
    SetNonBlocking(m_output);
    // Room for the program to write ahead (the system's limit may refuse it;
    // the pipe then keeps its own size).
    ::fcntl(m_output, F_SETPIPE_SZ, kPipeBytes);
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, [this] { ReadOutput(kReadBytesPerTurn); });

    m_endFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (m_endFd >= 0) {
        m_endNotifier = new QSocketNotifier(m_endFd, QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, [this] { Reap(); });
    } else {
        m_endPoll = new QTimer(this);
        connect(m_endPoll, &QTimer::timeout, this, [this] { Reap(); });
        m_endPoll->start(kEndPollMs);
    }

    if (inputEnds[1] >= 0) {
        m_input = inputEnds[1];
        SetNonBlocking(m_input);
        m_pendingInput = input;
        WriteInput();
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
