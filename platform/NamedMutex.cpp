#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<NamedMutex *> NamedMutex::s_current{nullptr};

NamedMutex *NamedMutex::Current()
{
    NamedMutex *mutex = s_current.load();
    if (mutex)
        return mutex;
    static LockFileNamedMutex lockFiles;
    return &lockFiles;
}

void NamedMutex::SetCurrent(NamedMutex *mutex)
{
    s_current.store(mutex);
}

namespace {

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why what `fd` leads to is not this user's own to lock: another user who
// may write it, or who owns it, may hold its lock for good. Empty when it is.
QString NotOurOwn(int fd, bool folder)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return "cannot be examined (" + ErrorText(errno) + ")";
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return folder ? QStringLiteral("is not a folder") : QStringLiteral("is not a plain file");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("belongs to user %1").arg(st.st_uid);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("may be written by others (mode %1)").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!folder && st.st_nlink != 1)
        return QStringLiteral("has other names (%1 links)").arg(st.st_nlink);
    return QString();
}

// Opens the lock file, never through a link, and keeps it only when it is
// this user's own; -1 with the reason otherwise.
int OpenOwnFile(const QString &path, QString *why)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        *why = path + " cannot be opened (" + ErrorText(errno) + ")";
        return -1;
    }
    const QString notOurs = NotOurOwn(fd, false);
    if (!notOurs.isEmpty()) {
        ::close(fd);
        *why = path + " " + notOurs;
        return -1;
    }
    return fd;
}

// True when the folder is this user's own and nobody else may write to it;
// with make, it is made (0700) first when missing, and the folder it lies in
// too (one level; the home folder is not made).
bool IsOwnFolder(const QString &folder, bool make, QString *why)
{
    const QByteArray native = QFile::encodeName(folder);
    if (make) {
        const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
        if (::mkdir(parent.constData(), 0700) != 0 && errno != EEXIST) {
            *why = QFile::decodeName(parent) + " cannot be made (" + ErrorText(errno) + ")";
            return false;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            *why = folder + " cannot be made (" + ErrorText(errno) + ")";
            return false;
        }
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW on a link, O_DIRECTORY on anything but a folder.
        if (error == ELOOP || error == ENOTDIR) {
            struct stat st {};
            const bool link = ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
            *why = folder + (link ? QStringLiteral(" is a link") : QStringLiteral(" is not a folder"));
        } else {
            *why = folder + " cannot be opened (" + ErrorText(error) + ")";
        }
        return false;
    }
    const QString notOurs = NotOurOwn(fd, true);
    ::close(fd);
    if (!notOurs.isEmpty()) {
        *why = folder + " " + notOurs;
        return false;
    }
    return true;
}

} // namespace

LockFileNamedMutex::LockFileNamedMutex(const QString &folder) : m_folder(folder)
{
    if (m_folder.isEmpty())
        m_folder = OwnFolder();
}

QString LockFileNamedMutex::OwnFolder()
{
    return QDir::homePath() + "/VOQVR_Data/lock";
}

QString LockFileNamedMutex::LockFilePath(const QString &name) const
{
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == '-' || c == '_' || c == '.';
        safe.append(ok ? c : QChar('_'));
    }
    if (safe.isEmpty() || safe.startsWith('.'))
        safe.prepend('_');
    return m_folder + "/" + safe + "." + QString::number(::getuid()) + ".lock";
}

int LockFileNamedMutex::OpenLockFile(const QString &name) const
{
    QString why;
    int fd = -1;
    if (IsOwnFolder(m_folder, true, &why))
        fd = OpenOwnFile(LockFilePath(name), &why);
    QMutexLocker notes(&m_notesMutex);
    m_refusals.insert(name, fd < 0 ? why : QString());
    return fd;
}

QString LockFileNamedMutex::Refusal(const QString &name) const
{
    QMutexLocker notes(&m_notesMutex);
    return m_refusals.value(name);
}

LockFileNamedMutex::~LockFileNamedMutex()
{
    for (int fd : qAsConst(m_descriptors))
        ::close(fd);
}

bool LockFileNamedMutex::Create(const QString &name)
{
    QMutexLocker guard(&m_mutex);
    if (m_descriptors.contains(name))
        return true;
    const int fd = OpenLockFile(name);
    if (fd < 0)
        return false;
    // A shared lock: every copy may mark itself; the descriptor is kept open on
    // purpose so the mark lasts as long as the process.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_descriptors.insert(name, fd);
    return true;
}

NamedMutex::Claim LockFileNamedMutex::Own(const QString &name)
{
    QMutexLocker guard(&m_mutex);
    if (m_owned.contains(name))
        return Claim::Owned;
    // A mark this process made itself would stand in its own way.
    const auto marked = m_descriptors.find(name);
    if (marked != m_descriptors.end()) {
        ::close(marked.value());
        m_descriptors.erase(marked);
    }
    const int fd = OpenLockFile(name);
    if (fd < 0)
        return Claim::Unavailable;
    // The kernel grants the exclusive lock to one open file at a time, so of
    // the processes that try at the same moment one wins and the others see
    // it held (and a shared mark of another process counts as held too).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Unavailable;
    }
    m_descriptors.insert(name, fd);
    m_owned.insert(name);
    return Claim::Owned;
}

bool LockFileNamedMutex::OwnedHere(const QString &name) const
{
    QMutexLocker guard(&m_mutex);
    return m_owned.contains(name);
}

bool LockFileNamedMutex::IsHeld(const QString &name) const
{
    const int fd = OpenLockFile(name);
    if (fd < 0)
        return false;
    // An exclusive lock succeeds only when nobody holds one (this object's
    // own open lock files count as another holder here).
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}
