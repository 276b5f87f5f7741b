#include "support/XvfbDisplay.h"

#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Xvfb writes the display number it took, then a line break, to this descriptor.
QByteArray ReadDisplayNumber(int fd, int boundMs)
{
    QByteArray number;
    while (!number.endsWith('\n')) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, boundMs);
        if (ready <= 0)
            return QByteArray();
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return QByteArray();
        number.append(c);
    }
    return number.trimmed();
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
    int fds[2];
    if (::pipe(fds) != 0) {
        m_why = QStringLiteral("no pipe");
        return;
    }
    const QByteArray program = xvfb.toLocal8Bit();
    const QByteArray fd = QByteArray::number(fds[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execl(program.constData(), "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
                screen, "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        m_why = QStringLiteral("cannot start Xvfb");
        return;
    }
    m_pid = pid;
    const QByteArray number = ReadDisplayNumber(fds[0], 30000);
    ::close(fds[0]);
    if (number.isEmpty()) {
        m_why = QStringLiteral("Xvfb did not come up");
        return;
    }
    m_name = ":" + number;
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_name);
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
        int status = 0;
        while (::waitpid(pid_t(m_pid), &status, 0) < 0 && errno == EINTR) {
        }
    }
}
