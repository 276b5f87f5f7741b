#pragma once

#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QList>

// The current user's processes that carry one exact command-line argument
// (for example "-voqport=<the test's port>"): tests that start real players
// see and end only their own, while other tests run players at the same time.
// A process that already carried the argument when the table was made (a
// player left by another run whose port this test got again) is not the
// test's and is left out.
//
// Given a folder, only processes whose executable lies below it are looked
// at: a process's command line is read from its memory (/proc/<pid>/cmdline
// waits for the lock of its memory map), and reading those of every process
// of the machine waits on any one busy changing its own (a program
// mapping a large file, one exiting with a large heap) for as long as it
// takes, which on a busy machine outlasts a test's bounds.
class ArgumentProcessTable : public ProcessTable
{
public:
    explicit ArgumentProcessTable(const QByteArray &argument, const QString &executablesBelow = QString());

    bool Snapshot(QList<ProcessEntry> &out) const override;
    // Only a process of this table.
    bool Terminate(qint64 pid) override;
    qint64 CurrentPid() const override { return m_proc.CurrentPid(); }
    QString HomeFolder(qint64 pid) const override { return m_proc.HomeFolder(pid); }

    // Ends every process of the table; the number ended.
    int TerminateAll();
    // The pids of the processes named exeName.
    QList<qint64> PidsNamed(const QByteArray &exeName) const;

private:
    bool Carries(qint64 pid) const;
    // Whether the process's executable lies below the folder (when given).
    bool Candidate(const ProcessEntry &process) const;
    // The pid with its start time, so a reused pid is told apart.
    static QByteArray Identity(qint64 pid);

    QByteArray m_argument;
    QString m_below;  // resolved, with a final "/"; "" for every process
    QList<QByteArray> m_before;
    ProcFsProcessTable m_proc;
};
