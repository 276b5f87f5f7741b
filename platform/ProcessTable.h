#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>

// One running process as the process table sees it.
struct ProcessEntry
{
    qint64 pid = 0;
    // Base name of the executable file, no folder (the raw bytes of the file name).
    QByteArray exeName;
    // The executable file's whole path as the system gives it (links
    // resolved); empty when the table does not know it.
    QByteArray exePath;
};

// The list of running processes of the current user and the right to end one
// of them. The program talks about processes by their Windows names
// ("VOQVR.exe"); those names stay as data and NativeExecutableName() maps them
// onto the executable names of this system.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // Fills `out` with the current user's processes. False when the list
    // cannot be read at all (out is then empty).
    virtual bool Snapshot(QList<ProcessEntry> &out) const = 0;
    // Ends the process at once. True when it was ended.
    virtual bool Terminate(qint64 pid) = 0;
    virtual qint64 CurrentPid() const = 0;
    // The executable name of this process (as Snapshot lists it), empty when
    // it cannot be read. Looked up in the whole list unless a table can ask
    // for its own entry alone.
    virtual QByteArray OwnExeName() const;
    // When the process started, in clock ticks since the system's boot (a
    // later start is a greater number); -1 when it cannot be read (the
    // process ended, or the table does not know).
    virtual qint64 StartTicks(qint64 pid) const
    {
        Q_UNUSED(pid);
        return -1;
    }
    // The home folder the process was started with, as QDir::homePath() takes
    // it there: $HOME of its environment, cleaned, "/" when unset or empty.
    // "" when its environment cannot be read (another user's, or the table
    // does not know).
    virtual QString HomeFolder(qint64 pid) const
    {
        Q_UNUSED(pid);
        return QString();
    }

    // The table in use: the /proc table unless a test installed another one.
    static ProcessTable *Current();
    // Installs `table` (not owned); nullptr goes back to the /proc table.
    static void SetCurrent(ProcessTable *table);

    // "VOQVR.exe" -> "VOQVR": the executable suffix of the Windows names is
    // dropped here; other names are kept as they are.
    static QString NativeExecutableName(const QString &windowsName);
    static QByteArray NativeExecutableName(const QByteArray &windowsName);

private:
    static std::atomic<ProcessTable *> s_current;
};

// The processes under /proc that belong to one user: the real user id of this
// process unless another one is given.
class ProcFsProcessTable : public ProcessTable
{
public:
    explicit ProcFsProcessTable(const QString &procRoot = QStringLiteral("/proc"), qint64 uid = -1);

    bool Snapshot(QList<ProcessEntry> &out) const override;
    bool Terminate(qint64 pid) override;
    qint64 CurrentPid() const override;
    // This process's own entry alone, not the whole of /proc.
    QByteArray OwnExeName() const override;
    // Field 22 of /proc/<pid>/stat.
    qint64 StartTicks(qint64 pid) const override;
    // HOME of /proc/<pid>/environ, which only the process's own user may read.
    QString HomeFolder(qint64 pid) const override;

private:
    QString m_procRoot;
    qint64 m_uid = -1;
};

// A table the test fills by hand. Terminate removes the entry and remembers it.
class FakeProcessTable : public ProcessTable
{
public:
    void Add(qint64 pid, const QByteArray &exeName) { m_entries.append({pid, exeName, QByteArray()}); }
    // A process of the executable at this path (its name the path's last part).
    void AddProgram(qint64 pid, const QByteArray &exePath)
    {
        m_entries.append({pid, exePath.mid(exePath.lastIndexOf('/') + 1), exePath});
    }
    // With the tick it started at (otherwise every entry started at tick 0).
    void Add(qint64 pid, const QByteArray &exeName, qint64 startTicks)
    {
        Add(pid, exeName);
        m_starts.insert(pid, startTicks);
    }
    // The home folder `pid` was started with ("" when unreadable); otherwise
    // every entry has this process's home.
    void SetHomeFolder(qint64 pid, const QString &home) { m_homes.insert(pid, home); }
    void SetReadable(bool readable) { m_readable = readable; }
    void SetCurrentPid(qint64 pid) { m_currentPid = pid; }
    const QList<qint64> &Terminated() const { return m_terminated; }

    bool Snapshot(QList<ProcessEntry> &out) const override;
    bool Terminate(qint64 pid) override;
    qint64 CurrentPid() const override { return m_currentPid; }
    qint64 StartTicks(qint64 pid) const override;
    QString HomeFolder(qint64 pid) const override;

private:
    QList<ProcessEntry> m_entries;
    QHash<qint64, qint64> m_starts;
    QHash<qint64, QString> m_homes;
    QList<qint64> m_terminated;
    bool m_readable = true;
    qint64 m_currentPid = 1;
};
