#pragma once

#include <QString>
#include <QStringList>

// The file operations the incremental update is made of, each reporting its
// own failure. Nothing here follows a symbolic link: a link, even a broken
// one, is an entry of its own that is copied, moved and removed as a link.
// Tests derive from it to fail one chosen call.
class UpdateFileOps
{
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    virtual ~UpdateFileOps() = default;

    // The type of the entry itself (a link is a link). Other: sockets,
    // devices and FIFOs, the system files of this platform.
    virtual Kind TypeOf(const QString &path) const;

    // Makes one folder with the mode bits of `like` (an existing folder).
    virtual bool MakeFolder(const QString &path, const QString &like);
    // Every entry of the folder but "." and "..", sorted by name with case
    // ignored. False when the folder cannot be read to its end (an unreadable
    // folder is not an empty one).
    virtual bool List(const QString &folder, QStringList *names);
    // Copies a regular file (bytes, checked write by write, and mode bits)
    // or a link (its target text) to a new entry `to`; never replaces one.
    virtual bool Copy(const QString &from, const QString &to);
    // Removes a file, a link or an empty folder.
    virtual bool Remove(const QString &path);
    // Renames an entry; never replaces one that exists at `to`.
    virtual bool Rename(const QString &from, const QString &to);
    // Gives `path` the access and modification times of `like`.
    virtual bool SetTime(const QString &path, const QString &like);

    // Access and modification times, to the nanosecond.
    struct EntryTimes
    {
        qint64 accessNs = 0;
        qint64 modifyNs = 0;
    };
    // The times of what the path leads to (these two follow a link: the
    // program folder itself may be reached through one).
    virtual bool ReadTimes(const QString &path, EntryTimes *times) const;
    virtual bool WriteTimes(const QString &path, const EntryTimes &times);

    // The operations on the real file system.
    static UpdateFileOps *System();
};
