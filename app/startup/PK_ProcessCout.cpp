#include "app/startup/PK_ProcessCout.h"

#include "app/helpers/ThisStringCommon.h"
#include "platform/ProcessTable.h"

#include <QFile>

#include <cstring>

namespace {

// The executable matches the name as given or its Windows form with ".exe".
template <typename Text>
bool SameName(const Text &exe, const Text &name)
{
    return exe == name || exe == ProcessTable::NativeExecutableName(name);
}

// An executable's file name is bytes in the system's file-name encoding; the
// counted name is GBK, as every 8-bit text of the program. Compared as GBK.
QByteArray ExeNameAsGbk(const QByteArray &fileName)
{
    return QByteArray::fromStdString(QStringToGbk(QFile::decodeName(fileName)));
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
        if (SameName(ExeNameAsGbk(p.exeName), name))
            ++m_count;
    }
}

bool KillProcessByName(const QString &exeName)
{
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes) || processes.isEmpty())
        return false;
    const QString lower = exeName.toLower();
    for (const ProcessEntry &p : processes) {
        if (!SameName(QFile::decodeName(p.exeName).toLower(), lower))
            continue;
        if (p.pid == table->CurrentPid())
            return false;
        return table->Terminate(p.pid);
    }
    return false;
}
