#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <string>

// Drive letters over the mount table. The program speaks of fixed drives by
// letter ("C:/PKDownloads", the drive-space list); here the root file system
// is drive C and every other mounted block device gets the next letter, in
// mount-point order, so the letters stay the same from run to run.

struct MountEntry
{
    QString device;      // e.g. /dev/sda1
    QString mountPoint;  // e.g. /home
    QString fsType;      // e.g. ext4
};

class MountTableSource
{
public:
    virtual ~MountTableSource() = default;
    // False when the table cannot be read.
    virtual bool Mounts(QList<MountEntry> &mounts) = 0;
};

// Reads /proc/self/mounts.
class SystemMountTableSource : public MountTableSource
{
public:
    bool Mounts(QList<MountEntry> &mounts) override;
};

class FakeMountTableSource : public MountTableSource
{
public:
    bool readable = true;
    QList<MountEntry> mounts;
    bool Mounts(QList<MountEntry> &out) override;
};

struct FixedDrive
{
    char letter = 0;
    QString mountPoint;
};

namespace Drives {

std::shared_ptr<MountTableSource> Source();
void SetSource(std::shared_ptr<MountTableSource> source);  // null restores the system source

// The fixed drives with their mount points, in letter order.
QList<FixedDrive> FixedDrives();

// Mount point of a drive letter (either case), or empty when there is no such drive.
QString MountPointOf(char letter);

// The letter of the drive that holds the path: the drive with the longest
// mount point the path lies in (an absolute path; "/" holds every path when C
// is the root). 0 when no drive holds it.
char LetterOf(const QString &path);

// "D:/a/b" or "D:\a\b" -> the mount point of D followed by "/a/b". Text that
// does not start with a known drive letter comes back unchanged.
QString ToLocalPath(const QString &path);

} // namespace Drives

// The letters of all fixed drives, one character each; empty when the mount
// table cannot be read.
std::string ListFixedDrives();
