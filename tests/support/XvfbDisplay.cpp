#include "support/XvfbDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

// The first display number tried, as xvfb-run's: well above the numbers a
// desktop's own servers take.
const int kFirstNumber = 99;
const int kNumbersTried = 200;

bool Exists(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

QByteArray LockPath(int number)
{
    return "/tmp/.X" + QByteArray::number(number) + "-lock";
}

QByteArray SocketPath(int number)
{
    return "/tmp/.X11-unix/X" + QByteArray::number(number);
}

// Whether the server of this number is the one started here (its lock file
// names it) and takes connections.
bool IsOurs(int number, pid_t pid)
{
    QFile lock(QString::fromLatin1(LockPath(number)));
    if (!lock.open(QIODevice::ReadOnly) || lock.readAll().trimmed().toLongLong() != pid)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = SocketPath(number);
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

XvfbDisplay::XvfbDisplay(const char *screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_why = QStringLiteral("Xvfb is not installed (tools/setup.sh installs it)");
        return;
    }
    m_installed = true;
    const QByteArray program = xvfb.toLocal8Bit();
    // A number no server holds now (no lock file, no socket), as xvfb-run
    // picks one; a server that took it meanwhile makes ours end, and the
    // next number is tried. Xvfb's own choice (-displayfd) starts at 0 and
    // can take a display whose server keeps its lock file elsewhere.
    for (int number = kFirstNumber; number < kFirstNumber + kNumbersTried; ++number) {
        if (Exists(LockPath(number)) || Exists(SocketPath(number)))
            continue;
        const QByteArray name = ":" + QByteArray::number(number);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 0);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            ::execl(program.constData(), "Xvfb", name.constData(), "-nolisten", "tcp", "-screen", "0", screen,
                    "-noreset", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) {
            m_why = QStringLiteral("cannot start Xvfb");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        while (clock.elapsed() < 30000) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            if (IsOurs(number, pid)) {
                m_pid = pid;
                m_name = name;
                m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
                m_oldDisplay = qgetenv("DISPLAY");
                qputenv("DISPLAY", m_name);
                return;
            }
            QThread::msleep(10);
        }
        if (!ended) {
            ::kill(pid, SIGTERM);
            Reap(pid);
            m_why = QStringLiteral("Xvfb did not come up on %1").arg(QString::fromLatin1(name));
            return;
        }
    }
    m_why = QStringLiteral("no free display number from :%1 on").arg(kFirstNumber);
}

XvfbDisplay::~XvfbDisplay()
{
    if (!m_name.isEmpty()) {
        if (m_hadDisplay)
            qputenv("DISPLAY", m_oldDisplay);
        else
            qunsetenv("DISPLAY");
    }
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        Reap(pid_t(m_pid));
    }
}
