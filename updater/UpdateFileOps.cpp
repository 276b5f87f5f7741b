#include "updater/UpdateFileOps.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool LinkStat(const QString &path, struct stat *st)
{
    return ::lstat(Native(path).constData(), st) == 0;
}

// Writes all of the bytes, going on after a short or interrupted write.
bool WriteAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool CopyRegularFile(const QByteArray &from, const QByteArray &to, mode_t mode)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    // O_EXCL: never replaces, never writes through a link that appeared there.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = WriteAll(out, buffer.data(), n);
    }
    ok = ok && ::fchmod(out, mode & 07777) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

} // namespace

UpdateFileOps *UpdateFileOps::System()
{
    static UpdateFileOps ops;
    return &ops;
}

UpdateFileOps::Kind UpdateFileOps::TypeOf(const QString &path) const
{
    struct stat st;
    if (!LinkStat(path, &st))
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Other;
}

bool UpdateFileOps::MakeFolder(const QString &path, const QString &like)
{
    struct stat st;
    const mode_t mode = LinkStat(like, &st) && S_ISDIR(st.st_mode) ? (st.st_mode & 07777) : 0755;
    const QByteArray native = Native(path);
    if (::mkdir(native.constData(), 0700) != 0)
        return false;
    // Set apart from mkdir, which the umask would cut.
    if (::chmod(native.constData(), mode) != 0) {
        ::rmdir(native.constData());
        return false;
    }
    return true;
}

bool UpdateFileOps::List(const QString &folder, QStringList *names)
{
    names->clear();
    DIR *dir = ::opendir(Native(folder).constData());
    if (!dir)
        return false;
    errno = 0;
    while (struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names->append(QFile::decodeName(name));
        errno = 0;
    }
    const bool ok = errno == 0;
    ::closedir(dir);
    std::sort(names->begin(), names->end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return ok;
}

bool UpdateFileOps::Copy(const QString &from, const QString &to)
{
    struct stat st;
    if (!LinkStat(from, &st))
        return false;
    const QByteArray target = Native(to);
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> text(size_t(st.st_size > 0 ? st.st_size : 4096) + 1);
        const ssize_t n = ::readlink(Native(from).constData(), text.data(), text.size());
        if (n <= 0 || size_t(n) >= text.size())
            return false;
        return ::symlink(std::string(text.data(), size_t(n)).c_str(), target.constData()) == 0;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    return CopyRegularFile(Native(from), target, st.st_mode);
}

bool UpdateFileOps::Remove(const QString &path)
{
    struct stat st;
    if (!LinkStat(path, &st))
        return false;
    const QByteArray native = Native(path);
    return S_ISDIR(st.st_mode) ? ::rmdir(native.constData()) == 0 : ::unlink(native.constData()) == 0;
}

bool UpdateFileOps::Rename(const QString &from, const QString &to)
{
    return ::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0;
}

bool UpdateFileOps::SetTime(const QString &path, const QString &like)
{
    struct stat st;
    if (!LinkStat(like, &st))
        return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, Native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

qint64 Nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct timespec Timespec(qint64 ns)
{
    struct timespec t;
    t.tv_sec = time_t(ns / 1000000000LL);
    t.tv_nsec = long(ns % 1000000000LL);
    if (t.tv_nsec < 0) {  // a time before 1970
        t.tv_nsec += 1000000000L;
        --t.tv_sec;
    }
    return t;
}

} // namespace

bool UpdateFileOps::ReadTimes(const QString &path, EntryTimes *times) const
{
    struct stat st;
    if (::stat(Native(path).constData(), &st) != 0)
        return false;
    times->accessNs = Nanoseconds(st.st_atim);
    times->modifyNs = Nanoseconds(st.st_mtim);
    return true;
}

bool UpdateFileOps::WriteTimes(const QString &path, const EntryTimes &times)
{
    const struct timespec both[2] = {Timespec(times.accessNs), Timespec(times.modifyNs)};
    return ::utimensat(AT_FDCWD, Native(path).constData(), both, 0) == 0;
}
