#include "engine/UE4_Caller.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "platform/ProcessTable.h"

UE4_Caller::UE4_Caller() = default;

int UE4_Caller::KillUE4Client()
{
    // A development set-up names its own player build (mode_config.ini).
    QString name = MMSCMibSingleton<AppPaths>::instance()->GetUe4ProcessName();
    if (name.isEmpty())
        name = QString::fromStdString(UE4_PROCESS_NAME);
    const QByteArray player = ProcessTable::NativeExecutableName(name).toUtf8().toLower();
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (player.isEmpty() || !table->Snapshot(processes))
        return 0;
    int ended = 0;
    for (const ProcessEntry &p : processes) {
        if (p.pid == table->CurrentPid() || !p.exeName.toLower().contains(player))
            continue;
        if (table->Terminate(p.pid))
            ++ended;
    }
    LogInfo(QString("UE4_Caller::KillUE4Client:%1").arg(ended));
    return ended;
}
