#include "support/ArgumentProcessTable.h"

#include <QFile>

ArgumentProcessTable::ArgumentProcessTable(const QByteArray &argument) : m_argument(argument)
{
}

bool ArgumentProcessTable::Carries(qint64 pid) const
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    return cmdline.readAll().split('\0').contains(m_argument);
}

bool ArgumentProcessTable::Snapshot(QList<ProcessEntry> &out) const
{
    QList<ProcessEntry> all;
    out.clear();
    if (!m_proc.Snapshot(all))
        return false;
    for (const ProcessEntry &p : all) {
        if (Carries(p.pid))
            out.append(p);
    }
    return true;
}

bool ArgumentProcessTable::Terminate(qint64 pid)
{
    return Carries(pid) && m_proc.Terminate(pid);
}

int ArgumentProcessTable::TerminateAll()
{
    QList<ProcessEntry> mine;
    Snapshot(mine);
    int ended = 0;
    for (const ProcessEntry &p : mine) {
        if (p.pid != CurrentPid() && Terminate(p.pid))
            ++ended;
    }
    return ended;
}

QList<qint64> ArgumentProcessTable::PidsNamed(const QByteArray &exeName) const
{
    QList<ProcessEntry> mine;
    Snapshot(mine);
    QList<qint64> pids;
    for (const ProcessEntry &p : mine) {
        if (p.exeName == exeName)
            pids << p.pid;
    }
    return pids;
}
