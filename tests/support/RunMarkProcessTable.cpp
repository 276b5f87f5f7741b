/*
 * Narrows the system's process table to one run's processes by looking for the mark in /proc.
 * Listing and ending both go through Carries(), so a process whose environment cannot be opened
 * counts as foreign.
 */
#include "support/RunMarkProcessTable.h"

#include <QFile>
#include <QRandomGenerator>

#include <unistd.h>

RunMarkProcessTable::RunMarkProcessTable(const QByteArray &mark) : m_entry(QByteArray(kVariable) + '=' + mark)
{
}

QByteArray RunMarkProcessTable::NewMark()
{
    return QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool RunMarkProcessTable::Carries(qint64 pid) const
{
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environment.open(QIODevice::ReadOnly))
        return false;
    // Entries are separated by zero bytes and compared whole, so mark "7-a" does not match "7-ab".
    return environment.readAll().split('\0').contains(m_entry);
}

bool RunMarkProcessTable::Snapshot(QList<ProcessEntry> &out) const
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

bool RunMarkProcessTable::Terminate(qint64 pid)
{
    return Carries(pid) && m_proc.Terminate(pid);
}
