#pragma once

#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QList>

// The current user's processes whose environment carries one run's mark
// (kVariable=<mark>): a test's build of a program that counts or ends the
// running processes of a name sees only those its own test started, while
// other runs on the machine (another checkout's tests, a CI job beside a
// person's) run processes of the same names at the same time. The mark goes
// from a process to the processes it starts with the environment.
class RunMarkProcessTable : public ProcessTable
{
public:
    static constexpr const char *kVariable = "VOQ_TEST_RUN_MARK";

    explicit RunMarkProcessTable(const QByteArray &mark);

    // A mark no other run has: this process's id and a random part.
    static QByteArray NewMark();

    bool Snapshot(QList<ProcessEntry> &out) const override;
    // Only a process of this run.
    bool Terminate(qint64 pid) override;
    qint64 CurrentPid() const override { return m_proc.CurrentPid(); }
    QByteArray OwnExeName() const override { return m_proc.OwnExeName(); }

private:
    bool Carries(qint64 pid) const;

    QByteArray m_entry;  // "VOQ_TEST_RUN_MARK=<mark>"
    ProcFsProcessTable m_proc;
};
