#include "platform/ProcessTable.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

std::atomic<ProcessTable *> ProcessTable::s_current{nullptr};

ProcessTable *ProcessTable::Current()
{
    ProcessTable *table = s_current.load();
    if (table)
        return table;
    static ProcFsProcessTable procTable;
    return &procTable;
}

void ProcessTable::SetCurrent(ProcessTable *table)
{
    s_current.store(table);
}

QByteArray ProcessTable::NativeExecutableName(const QByteArray &windowsName)
{
    static const QByteArray suffix(".exe");
    if (windowsName.size() > suffix.size() && windowsName.endsWith(suffix))
        return windowsName.left(windowsName.size() - suffix.size());
    return windowsName;
}

QString ProcessTable::NativeExecutableName(const QString &windowsName)
{
    static const QString suffix(QStringLiteral(".exe"));
    if (windowsName.size() > suffix.size() && windowsName.endsWith(suffix))
        return windowsName.left(windowsName.size() - suffix.size());
    return windowsName;
}

ProcFsProcessTable::ProcFsProcessTable(const QString &procRoot, qint64 uid) : m_procRoot(procRoot), m_uid(uid)
{
}

namespace {

bool IsPidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// The file that /proc/<pid>/exe points at, or empty when the link cannot be
// read (kernel threads, zombies, processes that just ended).
QByteArray ExePath(const QByteArray &procPidDir)
{
    char target[PATH_MAX + 1];
    const QByteArray link = procPidDir + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, PATH_MAX);
    if (n <= 0)
        return QByteArray();
    QByteArray path(target, int(n));
    // A program whose file was replaced while it runs still counts under its name.
    static const QByteArray deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QByteArray BaseName(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash >= 0 ? path.mid(slash + 1) : path;
}

} // namespace

bool ProcFsProcessTable::Snapshot(QList<ProcessEntry> &out) const
{
    out.clear();
    QDir root(m_procRoot);
    if (!root.exists())
        return false;
    const uid_t me = m_uid >= 0 ? uid_t(m_uid) : ::getuid();
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return false;
    for (const QString &name : names) {
        if (!IsPidName(name))
            continue;
        const QByteArray dir = QFile::encodeName(m_procRoot + "/" + name);
        struct stat st;
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me)
            continue;
        const QByteArray path = ExePath(dir);
        const QByteArray exe = BaseName(path);
        if (exe.isEmpty())
            continue;
        out.append({name.toLongLong(), exe, path});
    }
    return true;
}

bool ProcFsProcessTable::Terminate(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), SIGKILL) == 0;
}

qint64 ProcFsProcessTable::CurrentPid() const
{
    return qint64(::getpid());
}

QByteArray ProcFsProcessTable::OwnExeName() const
{
    return BaseName(ExePath(QFile::encodeName(m_procRoot + "/" + QString::number(CurrentPid()))));
}

qint64 ProcFsProcessTable::StartTicks(qint64 pid) const
{
    QFile stat(m_procRoot + "/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks and parentheses of its own:
    // the fields start after the last ")", with field 3.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    return ok ? ticks : -1;
}

QString ProcFsProcessTable::HomeFolder(qint64 pid) const
{
    QFile file(m_procRoot + "/" + QString::number(pid) + "/environ");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // NUL-separated "NAME=value" entries; the first HOME is the one getenv sees.
    QString home;
    for (const QByteArray &entry : file.readAll().split('\0')) {
        if (entry.startsWith("HOME=")) {
            home = QFile::decodeName(entry.mid(5));
            break;
        }
    }
    return QDir::cleanPath(home.isEmpty() ? QDir::rootPath() : home);
}

QByteArray ProcessTable::OwnExeName() const
{
    QList<ProcessEntry> processes;
    if (!Snapshot(processes))
        return QByteArray();
    const qint64 self = CurrentPid();
    for (const ProcessEntry &p : processes) {
        if (p.pid == self)
            return p.exeName;
    }
    return QByteArray();
}

bool FakeProcessTable::Snapshot(QList<ProcessEntry> &out) const
{
    out.clear();
    if (!m_readable)
        return false;
    out = m_entries;
    return true;
}

qint64 FakeProcessTable::StartTicks(qint64 pid) const
{
    for (const ProcessEntry &p : m_entries) {
        if (p.pid == pid)
            return m_starts.value(pid, 0);
    }
    return -1;
}

QString FakeProcessTable::HomeFolder(qint64 pid) const
{
    return m_homes.value(pid, QDir::homePath());
}

bool FakeProcessTable::Terminate(qint64 pid)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).pid == pid) {
            m_entries.removeAt(i);
            m_terminated.append(pid);
            return true;
        }
    }
    return false;
}
