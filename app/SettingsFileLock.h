#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// The lock of a settings file, "<file>.lock", taken as QSettings' own lock
// file (QLockFile) is: made only when missing, private to the user (0600, as
// the files it guards), holding what QLockFile writes (process number,
// program name, host name, machine and boot ids), so that QSettings and
// QLockFile in any program take it for a live lock and wait. A lock is left
// behind, and taken over, when the process it names has ended on this host
// or when it is older than 30 s, as QLockFile judges; one that cannot be read
// (a crash cut its writing short: empty, or a few bytes) is judged by its age
// alone. Unlike QLockFile it is never synced: a sync of a lock file on a slow
// disk holds up the write it guards.
//
// The holder names each temporary file it is about to make beside the file
// in the lock, after QLockFile's lines (which QLockFile does not read): a
// holder that ends before it removed the temporary leaves its record with
// it, and whoever takes the lock over removes what the record names.
//
// A stale lock is taken over by moving it aside first, under a name of the
// mover's own ("<file>.lock.<pid>-<n>.aside"), then removing the temporaries
// it names and the aside. A mover cut short there (killed) leaves the aside:
// the next start finishes its work (FinishCutTakeovers).
//
// The object may be handed from one thread to another (the program's end
// takes the settings writer's lock over); its calls are serialised.
class SettingsFileLock
{
public:
    // QLockFile's age past which a lock counts as left behind.
    static constexpr int kStaleMs = 30000;

    explicit SettingsFileLock(const QString &file);
    // Lets go of the lock when it is held.
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock &) = delete;
    SettingsFileLock &operator=(const SettingsFileLock &) = delete;

    // Takes the lock, waiting in short steps while another holder has it,
    // until giveUp() says so. A lock left behind is taken over at once. True
    // when it is held; false at once when the lock file cannot be made (no
    // such folder, no right to write there).
    bool Take(const std::function<bool()> &giveUp);
    // Names a temporary file beside the file (a name of TemporaryNameOf) in
    // the lock before it is made. False when the lock is not held or the
    // record could not be written: the temporary is then not to be made.
    bool RecordTemporary(const QString &temporary);
    // Removes the lock file when it is held and is still the one this object
    // made (another may have taken it over meanwhile).
    void Release();
    // Leaves the lock file where it is, held no more by this object: the
    // process's end leaves it, with its record, to the next holder.
    void Abandon();

    bool IsHeld() const;
    QString LockPath() const { return m_lockPath; }

    // "<file>.lock".
    static QString LockPathOf(const QString &file);
    // A fresh name for a temporary file of file: "<file>.XXXXXX".
    static QString TemporaryNameOf(const QString &file);

    // What one look at a lock file found.
    struct Look
    {
        bool present = false;   // a regular file is at the path
        bool readable = false;  // with QLockFile's lines whole
        bool stale = false;     // left behind, by the rules above
        qint64 pid = 0;
        QByteArray contents;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modifiedNs = 0;
        // The temporary files its holder named (paths beside the file).
        QStringList temporaries;

        // Whether both looks saw the same lock: the same file, unchanged.
        bool SameLock(const Look &other) const;
    };
    static Look LookAt(const QString &lockPath);
    // Removes a lock judged stale (judged: the look that judged it) and the
    // temporaries its record names, unless another lock took its place since
    // that look: the lock at the path is moved aside first, and put back when
    // it is not the one judged. True when the judged lock was removed.
    static bool RemoveStale(const QString &lockPath, const Look &judged);
    // Finishes the takeovers of file's lock that were cut short: an aside
    // whose mover has ended, holding a lock judged left behind by the rules
    // above, goes after the temporaries its record names. An aside of a
    // mover still running, or holding a live holder's lock, stays. Only
    // what an aside's name and record say is removed. The number finished.
    static int FinishCutTakeovers(const QString &file);

private:
    enum class Attempt { Held, Busy, Again, Failed };
    Attempt TryOnce();
    void LetGo(bool remove);

    const QString m_lockPath;
    mutable std::mutex m_mutex;
    bool m_held = false;
    // The lock file made, open while held: no other file takes its number.
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
