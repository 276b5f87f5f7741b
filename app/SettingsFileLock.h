#pragma once

#include <QString>

#include <functional>

// The lock of a settings file, "<file>.lock", taken as QSettings' own lock
// file (QLockFile) is: made only when missing, holding this process's number,
// program name and host name, so that QSettings and QLockFile in any program
// take it for a live lock and wait, and a lock left by a process that has
// ended (or one older than 30 s, as QLockFile judges) is taken over. Unlike
// QLockFile it is never synced: a sync of a lock file on a slow disk holds up
// the write it guards.
class SettingsFileLock
{
public:
    explicit SettingsFileLock(const QString &file);
    // Lets go of the lock when it is held.
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock &) = delete;
    SettingsFileLock &operator=(const SettingsFileLock &) = delete;

    // Takes the lock, waiting in short steps while another holder has it,
    // until giveUp() says so. True when it is held; false at once when the
    // lock file cannot be made (no such folder, no right to write there).
    bool Take(const std::function<bool()> &giveUp);
    // Removes the lock file when it is held.
    void Release();
    // Leaves the lock file where it is, held no more by this object (another
    // takes it over, or the process ends).
    void Abandon() { m_held = false; }

    bool IsHeld() const { return m_held; }
    QString LockPath() const { return m_lockPath; }

    // Whether the lock file at lockPath names this process.
    static bool NamesThisProcess(const QString &lockPath);

private:
    enum class Attempt { Held, Busy, Failed };
    Attempt TryOnce();

    QString m_lockPath;
    bool m_held = false;
};
