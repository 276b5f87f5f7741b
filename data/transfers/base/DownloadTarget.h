#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;
class QThread;

// Where a download's bytes go, chosen once when it starts from how it saves:
//   - a whole file, synced: in an unnamed file beside the target (or, where
//     the file system has none, under a temporary name), synced, then named
//     and renamed over the target; a process that dies on the way leaves
//     nothing, and the program's end that cannot wait for the sync names it
//     at once (KeepAtProgramEnd);
//   - a whole file, unsynced (the picture cache): under a temporary name,
//     renamed at once;
//   - a whole file kept partial: straight into the target, which keeps what
//     arrived whatever happens;
//   - a range: gathered beside the target and copied into its place only
//     once it is complete;
//   - a range kept partial: straight into its place in the target, which
//     holds the bytes kept from an earlier download; when the server gives
//     the whole file instead (or another file), the target takes it from its
//     first byte and the kept bytes go once that byte is at hand.
// The owner writes into Device(), then either commits or aborts, once. Both
// leave the device closed; errno tells why a commit failed. A target dropped
// before either aborts as one to which nothing arrived.
class DownloadTarget
{
public:
    virtual ~DownloadTarget() = default;
    DownloadTarget(const DownloadTarget &) = delete;
    DownloadTarget &operator=(const DownloadTarget &) = delete;

    // Opens the target of a download (a range from byte `from`); null with
    // the system's error in *error when it cannot be opened. Unbuffered where
    // the bytes go to the disk at once: a full disk fails that write, where a
    // buffered file could take a short write for success and fail later.
    static std::unique_ptr<DownloadTarget> Open(const QString &filePath, bool isRange, qint64 from,
                                                bool keepPartial, bool syncOnSave, int *error);

    // The file the body's bytes are written to.
    virtual QFileDevice *Device() = 0;
    // Puts the download (bodyBytes written) in place; false when that failed.
    virtual bool Commit(qint64 bodyBytes) = 0;
    // Drops what arrived, unless this way of saving keeps it.
    virtual void Abort(qint64 bodyBytes) = 0;
    // Whether Commit syncs to the disk, which can take long: the owner runs
    // it on a pool thread (the device is moved off its thread for that).
    virtual bool SyncsOnCommit() const { return false; }
    // Whether the bytes land in the target's place as they come, so that an
    // error page must not be written at all.
    virtual bool WritesWholeInPlace() const { return false; }
    // Hands the target's files to another thread (null: to whichever uses
    // them next); called on the thread that has them.
    virtual void MoveToThread(QThread *thread) = 0;
    // The size of the file a range kept partial found when it was opened
    // (the bytes kept from an earlier download); -1 for the other targets.
    virtual qint64 KeptSize() const { return -1; }
    // Whether the file holds `bytes` from byte `offset` on (a range kept partial).
    virtual bool HoldsAt(qint64 offset, const QByteArray &bytes)
    {
        Q_UNUSED(offset);
        Q_UNUSED(bytes);
        return false;
    }
    // Takes the whole file from its first byte instead of the range: the file
    // is cut to nothing and written from its start. Called when that first
    // byte is at hand, so the kept bytes stay until then. False when the file
    // cannot be cut, or this way of saving takes no whole file.
    virtual bool RestartFromFirstByte() { return false; }
    // What the download's error says when Commit failed.
    virtual QString CommitFailureText() const { return QStringLiteral("Error:Cannot save file."); }
    // The program's end can wait no longer for the Commit running on another
    // thread (a sync that takes as long as a slow disk needs): what arrived
    // is put where the commit puts it now, unsynced, and the commit, should
    // it still end, leaves it there. True with the path and size when the
    // bytes are there now because of this call; false when the commit is
    // over (or under way past that point), or when the target keeps its
    // bytes in place anyway (a file kept partial). Any thread.
    virtual bool KeepAtProgramEnd(QString *path, qint64 *bytes)
    {
        Q_UNUSED(path);
        Q_UNUSED(bytes);
        return false;
    }

protected:
    DownloadTarget() = default;
};
