#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

LockFileNamedMutex::LockFileNamedMutex(const QString &folder) : m_folder(folder)
{
    if (!m_folder.isEmpty())
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    m_folder = (!runtime.isEmpty() && QFileInfo(runtime).isDir()) ? runtime : QDir::tempPath();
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
    // The temp folder is shared between users: the user id keeps names apart.
    return m_folder + "/" + safe + "." + QString::number(::getuid()) + ".lock";
}

namespace {

int OpenLockFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    return ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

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
    const int fd = OpenLockFile(LockFilePath(name));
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
    const int fd = OpenLockFile(LockFilePath(name));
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
    const int fd = OpenLockFile(LockFilePath(name));
    if (fd < 0)
        return false;
    // An exclusive lock succeeds only when nobody holds one (this object's
    // own open lock files count as another holder here).
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}
