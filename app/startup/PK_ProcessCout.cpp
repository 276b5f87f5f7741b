#include "app/startup/PK_ProcessCout.h"

#include "app/helpers/ThisStringCommon.h"
#include "platform/ProcessTable.h"

#include <cstring>

namespace {

// The executable matches the name as given or its Windows form with ".exe".
bool SameName(const QByteArray &exe, const QByteArray &name)
{
    return exe == name || exe == ProcessTable::NativeExecutableName(name);
}

} // namespace

PK_ProcessCout::PK_ProcessCout(const char *exeName)
{
    char buffer[1025];
    SafeCopyString(buffer, exeName, int(sizeof buffer));
    const QByteArray name(buffer, int(std::strlen(buffer)));
    if (name.isEmpty())
        return;
    QList<ProcessEntry> processes;
    if (!ProcessTable::Current()->Snapshot(processes))
        return;
    for (const ProcessEntry &p : processes) {
        if (SameName(p.exeName, name))
            ++m_count;
    }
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
