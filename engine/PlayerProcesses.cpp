#include "engine/PlayerProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

PlayerProcesses::PlayerProcesses(const QString &exeName, const QStringList &folders, const QString &home)
    : m_exeName(exeName.simplified()), m_home(QDir::cleanPath(home))
{
    for (const QString &folder : folders) {
        if (QDir::isAbsolutePath(folder))
            m_folders << QDir::cleanPath(folder);
    }
}

namespace {

// The folders' real paths (every link resolved), one readlink chain each:
// resolved by the first look that needs one (a worker's) and kept, so a
// scan of the process list does not resolve them again for each process.
// A folder not there yet is resolved again next time.
QString ResolvedFolder(const QString &folder)
{
    static QMutex mutex;
    static QHash<QString, QString> resolved;
    {
        QMutexLocker lock(&mutex);
        const auto found = resolved.constFind(folder);
        if (found != resolved.constEnd())
            return found.value();
    }
    // Never under the lock: the disk may take its time.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty()) {
        QMutexLocker lock(&mutex);
        resolved.insert(folder, real);
    }
    return real;
}

} // namespace

QString PlayerProcesses::HomeOfThisProgram()
{
    return QDir::homePath();
}

bool PlayerProcesses::RunsFromAFolder(const QByteArray &exePath) const
{
    if (exePath.isEmpty())
        return false;
    const QString path = QFile::decodeName(exePath);
    const auto inside = [&path](const QString &folder) {
        return !folder.isEmpty() && path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
    };
    for (const QString &folder : m_folders) {
        // The system names the executable with every link resolved; the
        // folder may be named through one (a download folder on another drive).
        if (inside(folder) || inside(ResolvedFolder(folder)))
            return true;
    }
    return false;
}

bool PlayerProcesses::IsOwn(const ProcessTable &table, const ProcessEntry &process) const
{
    if (!RunsFromAFolder(process.exePath))
        return false;
    // One whose start cannot be read (another user's, ended meanwhile) is not ours.
    const QString home = table.HomeFolder(process.pid);
    return !home.isEmpty() && home == m_home;
}

bool PlayerProcesses::List(QList<ProcessEntry> *out) const
{
    out->clear();
    const ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes))
        return false;
    if (m_exeName.isEmpty())
        return true;
    const QString native = ProcessTable::NativeExecutableName(m_exeName);
    for (const ProcessEntry &p : qAsConst(processes)) {
        const QString name = QFile::decodeName(p.exeName);
        if ((name == native || name == m_exeName) && IsOwn(*table, p))
            out->append(p);
    }
    return true;
}
