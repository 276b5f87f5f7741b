/*
 * Reads a file system's space figures through statvfs, unless a replacement function is set, which
 * then answers instead.
 */
#include "platform/DiskSpace.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <sys/statvfs.h>

namespace DiskSpace {

namespace {

QMutex &QueryMutex()
{
    static QMutex mutex;
    return mutex;
}

QueryFunction &Replacement()
{
    static QueryFunction function;
    return function;
}

bool QueryStatvfs(const QString &path, DiskSpaceFigures *figures)
{
    struct statvfs info;
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // Block counts are in f_frsize units, with f_bsize used when that is 0: 1000 blocks of 4096
    // give 4096000 bytes.
    const quint64 unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    figures->availableBytes = quint64(info.f_bavail) * unit;
    figures->totalBytes = quint64(info.f_blocks) * unit;
    figures->freeBytes = quint64(info.f_bfree) * unit;
    return true;
}

} // namespace

bool Query(const QString &path, DiskSpaceFigures *figures)
{
    if (!figures)
        return false;
    QueryFunction replacement;
    {
        // Copied under the lock but called after it, so a replacement may itself call
        // SetQueryForTests without a deadlock.
        QMutexLocker lock(&QueryMutex());
        replacement = Replacement();
    }
    return replacement ? replacement(path, figures) : QueryStatvfs(path, figures);
}

void SetQueryForTests(QueryFunction query)
{
    QMutexLocker lock(&QueryMutex());
    Replacement() = std::move(query);
}

} // namespace DiskSpace
