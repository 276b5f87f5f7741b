#include "app/SettingsFileLock.h"

#include "platform/FileDescriptorWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kStaleSeconds = SettingsFileLock::kStaleMs / 1000;
const int kStepMs = 20;
// QLockFile's own lines: process, program, host, machine id, boot id.
const int kLockFileLines = 5;
// A lock read whole is far smaller: its lines and a few names.
const int kLongestLock = 8192;
const int kTemporarySuffix = 6;
// A lock taken over or gone between two looks is tried again at once, a few times.
const int kAgainAtOnce = 8;

QByteArray ProgramName()
{
    return QFile::encodeName(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName());
}

// What QLockFile writes into its lock file.
QByteArray Contents()
{
    static const QByteArray ids = QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    return QByteArray::number(qint64(::getpid())) + '\n' + ProgramName() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + ids;
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

qint64 ModifiedNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool ProcessRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool IsTemporarySuffix(const QString &suffix)
{
    if (suffix.size() != kTemporarySuffix)
        return false;
    for (const QChar c : suffix) {
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// The record's lines that name a temporary of the lock's own file, as paths
// beside it. Any other line (QLockFile's, or text it does not know) names
// nothing.
QStringList RecordedTemporaries(const QString &lockPath, const QList<QByteArray> &lines)
{
    const QFileInfo lock(lockPath);
    const QString file = lock.fileName().chopped(int(qstrlen(".lock")));
    QStringList temporaries;
    for (int i = kLockFileLines; i < lines.size(); ++i) {
        const QString name = QFile::decodeName(lines.at(i));
        if (name.startsWith(file + '.') && IsTemporarySuffix(name.mid(file.size() + 1)))
            temporaries << lock.path() + '/' + name;
    }
    return temporaries;
}

// A lock whose holder has ended on this host, or older than QLockFile waits
// for; one that cannot be read by its age alone.
bool IsStale(const SettingsFileLock::Look &look, const QByteArray &host, time_t modified)
{
    if (look.readable) {
        const bool here = host.isEmpty() || host == QSysInfo::machineHostName().toUtf8();
        if (here && !ProcessRuns(look.pid))
            return true;
    }
    const time_t age = ::time(nullptr) - modified;
    return age > kStaleSeconds || age < -kStaleSeconds;
}

void SleepStep()
{
    const timespec step{0, kStepMs * 1000 * 1000};
    ::nanosleep(&step, nullptr);
}

const char kAsideSuffix[] = ".aside";

// A name of this process's own beside the lock, for a lock moved aside.
QString AsideName(const QString &lockPath)
{
    static std::atomic<unsigned> count{0};
    return lockPath + QStringLiteral(".%1-%2").arg(::getpid()).arg(++count) + QLatin1String(kAsideSuffix);
}

bool AllDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The process that moved the lock aside, from an aside's name beside it as
// AsideName makes it; 0 when the name is not one.
qint64 MoverOf(const QString &lockName, const QString &name)
{
    const QString prefix = lockName + '.';
    if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(kAsideSuffix)))
        return 0;
    const QStringList parts =
        name.mid(prefix.size(), name.size() - prefix.size() - int(qstrlen(kAsideSuffix))).split('-');
    if (parts.size() != 2 || !AllDigits(parts.at(0)) || !AllDigits(parts.at(1)))
        return 0;
    const qint64 pid = parts.at(0).toLongLong();
    return pid > 0 && pid == qint64(pid_t(pid)) ? pid : 0;
}

// Removes the temporaries a lock's record names: regular files only.
void RemoveTemporaries(const QStringList &temporaries)
{
    for (const QString &temporary : temporaries) {
        const QByteArray name = QFile::encodeName(temporary);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(name.constData());
    }
}

} // namespace

bool SettingsFileLock::Look::SameLock(const Look &other) const
{
    return present && other.present && device == other.device && inode == other.inode
           && modifiedNs == other.modifiedNs && contents == other.contents;
}

namespace {

// A look at the lock of lockPath, read at readPath (where it was moved aside).
SettingsFileLock::Look LookAtFile(const QString &readPath, const QString &lockPath)
{
    SettingsFileLock::Look look;
    const QByteArray path = Native(readPath);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return look;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        // The file read is the one judged (the path may name another by now).
        if (::fstat(fd, &st) == 0) {
            QByteArray contents(kLongestLock, Qt::Uninitialized);
            const ssize_t n = ::read(fd, contents.data(), std::size_t(contents.size()));
            look.contents = contents.left(n > 0 ? int(n) : 0);
        }
        ::close(fd);
    }
    look.present = true;
    look.device = quint64(st.st_dev);
    look.inode = quint64(st.st_ino);
    look.modifiedNs = ModifiedNs(st);
    // Whole lines only: a lock cut short in its last line is not read.
    QList<QByteArray> lines = look.contents.split('\n');
    lines.removeLast();
    QByteArray host;
    if (lines.size() >= 3) {
        bool ok = false;
        look.pid = lines.at(0).toLongLong(&ok);
        look.readable = ok && look.pid > 0 && look.pid == qint64(pid_t(look.pid));
        host = lines.at(2);
    }
    look.stale = IsStale(look, host, st.st_mtim.tv_sec);
    look.temporaries = RecordedTemporaries(lockPath, lines);
    return look;
}

} // namespace

SettingsFileLock::Look SettingsFileLock::LookAt(const QString &lockPath)
{
    return LookAtFile(lockPath, lockPath);
}

bool SettingsFileLock::RemoveStale(const QString &lockPath, const Look &judged)
{
    if (!judged.present || !judged.stale)
        return false;
    const QByteArray path = Native(lockPath);
    const QString asideName = AsideName(lockPath);
    const QByteArray aside = Native(asideName);
    // Whatever lies at the path now moves, at once, as a whole.
    if (::rename(path.constData(), aside.constData()) != 0)
        return false;
    const Look moved = LookAtFile(asideName, lockPath);
    if (!moved.SameLock(judged)) {
        // Another's lock, made since the look: put back, unless a third
        // holder made one meanwhile.
        ::link(aside.constData(), path.constData());
        ::unlink(aside.constData());
        return false;
    }
    // Its temporaries go first: the record goes last (a mover cut short
    // here leaves the aside to the next start, FinishCutTakeovers).
    RemoveTemporaries(moved.temporaries);
    ::unlink(aside.constData());
    return true;
}

int SettingsFileLock::FinishCutTakeovers(const QString &file)
{
    const QFileInfo lock(LockPathOf(file));
    const QString lockName = lock.fileName();
    const QStringList names = QDir(lock.path()).entryList(
        {lockName + QStringLiteral(".*") + QLatin1String(kAsideSuffix)}, QDir::Files | QDir::Hidden | QDir::System);
    int finished = 0;
    for (const QString &name : names) {
        const qint64 mover = MoverOf(lockName, name);
        // A takeover of this process's own is under way on another thread;
        // one whose mover still runs may be too.
        if (mover == 0 || mover == qint64(::getpid()) || ProcessRuns(mover))
            continue;
        const QString asidePath = lock.path() + '/' + name;
        const QByteArray path = Native(asidePath);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A live holder's lock the mover had to put back stays where it is:
        // its holder lets go of it no more, and it goes once left behind.
        const Look look = LookAtFile(asidePath, lock.filePath());
        if (!look.present || !look.stale)
            continue;
        RemoveTemporaries(look.temporaries);
        if (::unlink(path.constData()) == 0)
            ++finished;
    }
    return finished;
}

QString SettingsFileLock::TemporaryNameOf(const QString &file)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < kTemporarySuffix; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return file + '.' + suffix;
}

QString SettingsFileLock::LockPathOf(const QString &file)
{
    return file + QStringLiteral(".lock");
}

SettingsFileLock::SettingsFileLock(const QString &file) : m_lockPath(LockPathOf(file)) {}

SettingsFileLock::~SettingsFileLock()
{
    Release();
}

SettingsFileLock::Attempt SettingsFileLock::TryOnce()
{
    const QByteArray path = Native(m_lockPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        const QByteArray contents = Contents();
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !WriteAllToDescriptor(fd, contents.constData(), std::size_t(contents.size()))) {
            struct stat at {};
            if (::lstat(path.constData(), &at) == 0 && at.st_dev == st.st_dev && at.st_ino == st.st_ino)
                ::unlink(path.constData());
            ::close(fd);
            return Attempt::Failed;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_fd = fd;
        m_device = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
        m_held = true;
        return Attempt::Held;
    }
    if (errno != EEXIST)
        return Attempt::Failed;
    const Look look = LookAt(m_lockPath);
    if (!look.present) {
        // Gone since (let go of), or not a file at all (not a lock to take over).
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 ? Attempt::Busy : Attempt::Again;
    }
    if (!look.stale)
        return Attempt::Busy;
    return RemoveStale(m_lockPath, look) ? Attempt::Again : Attempt::Busy;
}

bool SettingsFileLock::Take(const std::function<bool()> &giveUp)
{
    int again = 0;
    for (;;) {
        const Attempt attempt = TryOnce();
        if (attempt == Attempt::Held)
            return true;
        if (attempt == Attempt::Failed)
            return false;
        if (attempt == Attempt::Again && ++again <= kAgainAtOnce)
            continue;
        again = 0;
        if (giveUp())
            return false;
        SleepStep();
    }
}

bool SettingsFileLock::RecordTemporary(const QString &temporary)
{
    const QByteArray line = Native(QFileInfo(temporary).fileName()) + '\n';
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held && WriteAllToDescriptor(m_fd, line.constData(), std::size_t(line.size()));
}

void SettingsFileLock::LetGo(bool remove)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_held)
        return;
    m_held = false;
    if (remove) {
        // Only the lock made here: while its descriptor is open, no other
        // file has its number.
        const QByteArray path = Native(m_lockPath);
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode)
            ::unlink(path.constData());
    }
    ::close(m_fd);
    m_fd = -1;
}

void SettingsFileLock::Release()
{
    LetGo(true);
}

void SettingsFileLock::Abandon()
{
    LetGo(false);
}

bool SettingsFileLock::IsHeld() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}
