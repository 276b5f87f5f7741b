#include "support/ArgumentProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ArgumentProcessTable::ArgumentProcessTable(const QByteArray &argument, const QString &executablesBelow)
    : m_argument(argument)
{
    // The system names an executable with every link resolved.
    if (!executablesBelow.isEmpty()) {
        const QString resolved = QFileInfo(executablesBelow).canonicalFilePath();
        m_below = (resolved.isEmpty() ? QDir::cleanPath(executablesBelow) : resolved) + QLatin1Char('/');
    }
    QList<ProcessEntry> all;
    m_proc.Snapshot(all);
    for (const ProcessEntry &p : all) {
        if (Candidate(p) && Carries(p.pid))
            m_before << Identity(p.pid);
    }
}

bool ArgumentProcessTable::Candidate(const ProcessEntry &process) const
{
    return m_below.isEmpty() || QFile::decodeName(process.exePath).startsWith(m_below);
}

QByteArray ArgumentProcessTable::Identity(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    // Field 22, the start time, counted after the name's closing parenthesis.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return QByteArray::number(pid) + '@' + fields.value(19);
}

bool ArgumentProcessTable::Carries(qint64 pid) const
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    if (!cmdline.readAll().split('\0').contains(m_argument))
        return false;
    return m_before.isEmpty() || !m_before.contains(Identity(pid));
}

bool ArgumentProcessTable::Snapshot(QList<ProcessEntry> &out) const
{
    QList<ProcessEntry> all;
    out.clear();
    if (!m_proc.Snapshot(all))
        return false;
    for (const ProcessEntry &p : all) {
        if (Candidate(p) && Carries(p.pid))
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
