#include "app/SettingsFileLock.h"

#include "platform/FileDescriptorWrite.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QLockFile's age past which a lock counts as left behind.
const int kStaleSeconds = 30;
const int kStepMs = 20;

QByteArray ProgramName()
{
    return QFile::encodeName(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName());
}

// What QLockFile writes into its lock file: process, program, host.
QByteArray Contents()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + ProgramName() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n';
}

struct LockInfo
{
    qint64 pid = 0;
    QByteArray host;
    ino_t inode = 0;
    time_t modified = 0;
};

// The lock file's holder; false when it cannot be read (gone, or not yet written).
bool ReadLock(const QByteArray &path, LockInfo &info)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    char buffer[512];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0)
        n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return false;
    const QList<QByteArray> parts = QByteArray(buffer, int(n)).split('\n');
    if (parts.size() < 3)
        return false;
    bool ok = false;
    info.pid = parts.at(0).toLongLong(&ok);
    info.host = parts.at(2);
    info.inode = st.st_ino;
    info.modified = st.st_mtime;
    return ok && info.pid > 0;
}

bool ProcessRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A lock whose holder has ended on this host, or older than QLockFile waits for.
bool IsStale(const LockInfo &info)
{
    const bool here = info.host.isEmpty() || info.host == QSysInfo::machineHostName().toUtf8();
    if (here && !ProcessRuns(info.pid))
        return true;
    const time_t age = ::time(nullptr) - info.modified;
    return age > kStaleSeconds || age < -kStaleSeconds;
}

void SleepStep()
{
    const timespec step{0, kStepMs * 1000 * 1000};
    ::nanosleep(&step, nullptr);
}

} // namespace

SettingsFileLock::SettingsFileLock(const QString &file) : m_lockPath(file + QStringLiteral(".lock")) {}

SettingsFileLock::~SettingsFileLock()
{
    Release();
}

SettingsFileLock::Attempt SettingsFileLock::TryOnce()
{
    const QByteArray path = QFile::encodeName(m_lockPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
        const QByteArray contents = Contents();
        const bool written = WriteAllToDescriptor(fd, contents.constData(), std::size_t(contents.size()));
        ::close(fd);
        if (!written) {
            ::unlink(path.constData());
            return Attempt::Failed;
        }
        m_held = true;
        return Attempt::Held;
    }
    if (errno != EEXIST)
        return Attempt::Failed;
    LockInfo info;
    if (!ReadLock(path, info) || !IsStale(info))
        return Attempt::Busy;
    // Still the file judged stale, not one made meanwhile.
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && now.st_ino == info.inode)
        ::unlink(path.constData());
    return Attempt::Busy;
}

bool SettingsFileLock::Take(const std::function<bool()> &giveUp)
{
    while (!m_held) {
        const Attempt attempt = TryOnce();
        if (attempt == Attempt::Failed || (attempt == Attempt::Busy && giveUp()))
            return false;
        if (attempt == Attempt::Busy)
            SleepStep();
    }
    return true;
}

void SettingsFileLock::Release()
{
    if (!m_held)
        return;
    m_held = false;
    ::unlink(QFile::encodeName(m_lockPath).constData());
}

bool SettingsFileLock::NamesThisProcess(const QString &lockPath)
{
    LockInfo info;
    return ReadLock(QFile::encodeName(lockPath), info) && info.pid == qint64(::getpid());
}
