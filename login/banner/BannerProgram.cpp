#include "login/banner/BannerProgram.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSize>
#include <QSocketNotifier>
#include <QDeadlineTimer>
#include <QThread>
#include <QX11Info>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char **environ;

// The start on its worker: what it made, handed to the GUI thread, or ended
// there when nobody is left to take it.
struct BannerProgram::Launch
{
    std::mutex lock;
    bool abandoned = false;
    bool ready = false;
    pid_t pid = 0;
    int input = -1;
    int output = -1;
};

namespace {
namespace FILE_LOCAL {

std::atomic<int> g_endBoundMs{BannerProgram::kEndBoundMs};
// What one turn of the event loop reads of the channel at most.
constexpr int kReadBytesPerTurn = 64 * 1024;

void CloseFd(int *fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

// Closes the program's input and output, waits for its end (killing it when
// it has not ended within the end bound) and reaps it. On a worker: it waits.
void EndProgram(pid_t pid, int input, int output)
{
    CloseFd(&input);
    CloseFd(&output);
    if (pid <= 0)
        return;
    const QDeadlineTimer bound(g_endBoundMs.load());
    while (!bound.hasExpired()) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return;
        QThread::msleep(10);
    }
    LogWarn(QStringLiteral("BannerProgram: the banner program (%1) did not end when asked; killed").arg(pid));
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void EndOnAWorker(pid_t pid, int input, int output)
{
    OffThreadJob::Pool()->start(QRunnable::create([pid, input, output] { EndProgram(pid, input, output); }));
}

// Starts the program with its input and output on pipes (both ends of ours
// close-on-exec, so no other program this one starts holds them) and its
// errors where this process's go. 0, or the error.
int Spawn(const QByteArray &program, const std::vector<QByteArray> &arguments, pid_t *pid, int *input, int *output)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        const int error = errno;
        for (int *fd : {&in[0], &in[1], &out[0], &out[1]})
            CloseFd(fd);
        return error;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // This program ignores SIGPIPE; the banner's own handling starts afresh.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int result = posix_spawn(pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    CloseFd(&in[0]);
    CloseFd(&out[1]);
    if (result != 0) {
        CloseFd(&in[1]);
        CloseFd(&out[0]);
        return result;
    }
    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
    *input = in[1];
    *output = out[0];
    return 0;
}

// The process id the window names as its maker's (_NET_WM_PID, which Qt
// sets on each window it makes); 0 when it names none or is no window.
quint32 WindowMakerPid(quint32 window)
{
    if (!QX11Info::isPlatformX11())
        return 0;
    xcb_connection_t *connection = QX11Info::connection();
    static const char kName[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return 0;
    const xcb_atom_t pidAtom = atom->atom;
    std::free(atom);
    if (pidAtom == XCB_ATOM_NONE)
        return 0;
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), &error);
    std::free(error);
    quint32 pid = 0;
    if (property && property->format == 32 && xcb_get_property_value_length(property) == 4)
        std::memcpy(&pid, xcb_get_property_value(property), sizeof pid);
    std::free(property);
    return pid;
}

} // namespace FILE_LOCAL
} // namespace

BannerProgram::BannerProgram(QObject *parent) : QObject(parent)
{
    // Ended with the application, whatever else stays.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &BannerProgram::End);
}

BannerProgram::~BannerProgram()
{
    End();
}

QString BannerProgram::DefaultProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/VOQVR_Banner");
}

void BannerProgram::SetEndBound(int ms)
{
    FILE_LOCAL::g_endBoundMs = ms;
}

int BannerProgram::EndBound()
{
    return FILE_LOCAL::g_endBoundMs;
}

bool BannerProgram::CanEmbed()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QStringList BannerProgram::Arguments(const QUrl &url, QSize size, int pageX)
{
    return {QStringLiteral("--url"), QString::fromLatin1(url.toEncoded()), QStringLiteral("--size"),
            QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("--page-x"),
            QString::number(pageX)};
}

void BannerProgram::Start(const QString &program, const QStringList &arguments)
{
    if (m_launch || m_ended)
        return;
    m_launch = std::make_shared<Launch>();
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argv;
    for (const QString &argument : arguments)
        argv.push_back(QFile::encodeName(argument));
    const std::shared_ptr<Launch> launch = m_launch;
    OffThreadJob::Run(
        this,
        [launch, path, argv] {
            {
                std::lock_guard<std::mutex> guard(launch->lock);
                if (launch->abandoned)
                    return 0;
            }
            pid_t pid = 0;
            int input = -1;
            int output = -1;
            const int error = FILE_LOCAL::Spawn(path, argv, &pid, &input, &output);
            bool abandoned = false;
            {
                std::lock_guard<std::mutex> guard(launch->lock);
                abandoned = launch->abandoned;
                if (error == 0 && !abandoned) {
                    launch->pid = pid;
                    launch->input = input;
                    launch->output = output;
                    launch->ready = true;
                }
            }
            // Nobody is left to take it (outside the lock: the GUI thread
            // takes it too).
            if (error == 0 && abandoned)
                FILE_LOCAL::EndProgram(pid, input, output);
            return error;
        },
        [this, launch](int error) {
            pid_t pid = 0;
            int input = -1;
            int output = -1;
            {
                std::lock_guard<std::mutex> guard(launch->lock);
                if (launch->abandoned)
                    return;
                if (launch->ready) {
                    pid = launch->pid;
                    input = launch->input;
                    output = launch->output;
                    launch->ready = false;
                }
            }
            if (error != 0) {
                Fail(QStringLiteral("cannot start: %1").arg(QString::fromLocal8Bit(std::strerror(error))),
                     error == ENOENT);
                return;
            }
            Started(pid, input, output);
        });
}

void BannerProgram::Started(pid_t pid, int input, int output)
{
    m_pid = pid;
    m_input = input;
    m_output = output;
    LogInfo(QStringLiteral("BannerProgram: the banner program runs (process %1)").arg(pid));
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, &BannerProgram::ReadChannel);
}

void BannerProgram::ReadChannel()
{
    const QPointer<BannerProgram> alive(this);
    char bytes[4096];
    for (int taken = 0; m_output >= 0 && taken < FILE_LOCAL::kReadBytesPerTurn;) {
        const ssize_t n = ::read(m_output, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            Fail(QStringLiteral("it ended"));
            return;
        }
        taken += int(n);
        m_channel.Feed(QByteArray(bytes, int(n)));
        for (const BannerChannel::Message &message : m_channel.Take()) {
            Hear(message);
            if (!alive || m_ended)
                return;
        }
        if (m_channel.Broken()) {
            Fail(QStringLiteral("it broke its channel: %1").arg(m_channel.BrokenBecause()));
            return;
        }
    }
}

void BannerProgram::Hear(const BannerChannel::Message &message)
{
    switch (message.kind) {
    case BannerChannel::Kind::Window:
        // Another program's window taken in would show whatever that program
        // draws, where the user expects the banner.
        if (FILE_LOCAL::WindowMakerPid(message.window) != quint32(m_pid)) {
            Fail(QStringLiteral("the window it named (%1) is not its own").arg(message.window));
            return;
        }
        emit windowShown(message.window);
        return;
    case BannerChannel::Kind::LoadStarted:
        emit loadStarted();
        return;
    case BannerChannel::Kind::LoadFinished:
        emit loadFinished(message.ok);
        return;
    case BannerChannel::Kind::Link:
        emit linkClicked(message.url);
        return;
    case BannerChannel::Kind::Refused:
        Fail(QStringLiteral("the web engine cannot start there: %1").arg(message.text));
        return;
    }
}

void BannerProgram::Fail(const QString &why, bool missingProgram)
{
    if (m_ended)
        return;
    LogWarn(QStringLiteral("BannerProgram: the banner program failed: %1").arg(why));
    End();
    emit failed(why, missingProgram);
}

void BannerProgram::End()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_launch) {
        bool untaken = false;
        {
            std::lock_guard<std::mutex> guard(m_launch->lock);
            m_launch->abandoned = true;
            untaken = m_launch->ready;
            m_launch->ready = false;
        }
        // Started, and its answer not yet taken here: ended for it.
        if (untaken)
            FILE_LOCAL::EndOnAWorker(m_launch->pid, m_launch->input, m_launch->output);
    }
    if (m_outputNotifier) {
        m_outputNotifier->setEnabled(false);
        m_outputNotifier->deleteLater();
        m_outputNotifier = nullptr;
    }
    if (m_pid > 0)
        FILE_LOCAL::EndOnAWorker(m_pid, m_input, m_output);
    m_input = -1;
    m_output = -1;
}
