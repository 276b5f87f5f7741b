#pragma once

#include <QString>

#include <functional>

// Space of the file system that holds a path (a drive's mount point).
struct DiskSpaceFigures
{
    quint64 availableBytes = 0; // free bytes the calling user may use
    quint64 totalBytes = 0;     // size of the file system
    quint64 freeBytes = 0;      // free bytes in all, reserved blocks included
};

namespace DiskSpace {

// The figures of the file system holding path; false when they cannot be read.
bool Query(const QString &path, DiskSpaceFigures *figures);

// Tests replace the source of the figures; an empty function restores statvfs.
using QueryFunction = std::function<bool(const QString &, DiskSpaceFigures *)>;
void SetQueryForTests(QueryFunction query);

} // namespace DiskSpace
