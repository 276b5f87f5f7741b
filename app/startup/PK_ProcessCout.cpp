#include "app/startup/PK_ProcessCout.h"

#include "app/helpers/ThisStringCommon.h"
#include "platform/ProcessTable.h"

#include <QFile>

#include <cstring>

namespace {

// The executable matches the name as given or its Windows form with ".exe".
bool SameName(const QByteArray &exe, const QByteArray &name)
{
    return exe == name || exe == ProcessTable::NativeExecutableName(name);
}

} // namespace

PK_ProcessCout::PK_ProcessCout(const char *exeName) : m_count(CountProcessesByName(exeName))
{
}

int CountProcessesByName(const char *exeName)
{
    char buffer[1025];
    SafeCopyString(buffer, exeName, int(sizeof buffer));
    const QByteArray name(buffer, int(std::strlen(buffer)));
    if (name.isEmpty())
        return 0;
    QList<ProcessEntry> processes;
    if (!ProcessTable::Current()->Snapshot(processes))
        return 0;
    int count = 0;
    for (const ProcessEntry &p : processes) {
        if (SameName(p.exeName, name))
            ++count;
    }
    return count;
}

int KillProcessByExactName(const std::wstring &exeName)
{
    // Executable names are file names: their bytes are the file-system encoding's.
    const QByteArray name = QFile::encodeName(QString::fromStdWString(exeName));
    if (name.isEmpty())
        return 0;
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes))
        return 0;
    for (const ProcessEntry &p : processes) {
        if (!SameName(p.exeName, name))
            continue;
        // A failed end goes unnoticed here: callers count the processes again.
        table->Terminate(p.pid);
        return 1;
    }
    return 0;
}

bool KillProcessByName(const QString &exeName)
{
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes) || processes.isEmpty())
        return false;
    const QByteArray name = QStringToGbk(exeName).c_str();
    const QByteArray lower = name.toLower();
    for (const ProcessEntry &p : processes) {
        if (!SameName(p.exeName.toLower(), lower))
            continue;
        if (p.pid == table->CurrentPid())
            return false;
        return table->Terminate(p.pid);
    }
    return false;
}
