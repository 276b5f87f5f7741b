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

PK_ProcessCout::PK_ProcessCout(const char *exeName) : m_count(CountProcessesByName(exeName))
{
}

bool ProcessesByName(const char *exeName, QList<ProcessEntry> *out)
{
    out->clear();
    char buffer[1025];
    SafeCopyString(buffer, exeName, int(sizeof buffer));
    const QByteArray name(buffer, int(std::strlen(buffer)));
    QList<ProcessEntry> processes;
    if (!ProcessTable::Current()->Snapshot(processes))
        return false;
    if (name.isEmpty())
        return true;
    for (const ProcessEntry &p : processes) {
        if (SameName(ExeNameAsGbk(p.exeName), name))
            out->append(p);
    }
    return true;
}

int CountProcessesByName(const char *exeName)
{
    QList<ProcessEntry> processes;
    return ProcessesByName(exeName, &processes) ? processes.size() : 0;
}

int KillProcessByExactName(const std::wstring &exeName)
{
    const QString name = QString::fromStdWString(exeName);
    if (name.isEmpty())
        return 0;
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes))
        return 0;
    for (const ProcessEntry &p : processes) {
        if (!SameName(QFile::decodeName(p.exeName), name))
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
