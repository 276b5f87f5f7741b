#include "engine/ProcessCheckHelper.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "platform/ConsoleProcess.h"
#include "platform/ProcessTable.h"

#include <QDebug>
#include <QFile>

#include <unistd.h>

ProcessCheckHelper::ProcessCheckHelper(const PlayerProcesses &own, QObject *receiver)
    : QObject(receiver), logReceiver(receiver), player(own)
{
    SetExeName(own.ExeName());
}

ProcessCheckHelper::~ProcessCheckHelper()
{
    if (listProcess)
        listProcess->deleteLater();
}

void ProcessCheckHelper::SetExeName(const QString &name)
{
    exeName = name.simplified();
    player.SetExeName(exeName);
}

namespace {

// Ends the first own process of the player whose name equals exeName without
// regard to case (never the calling process). True when one was ended.
bool EndFirstOwnCopy(const QString &exeName, const PlayerProcesses &own)
{
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (!table->Snapshot(processes))
        return false;
    const QString lower = exeName.toLower();
    const QString nativeLower = ProcessTable::NativeExecutableName(exeName).toLower();
    for (const ProcessEntry &p : qAsConst(processes)) {
        const QString name = QFile::decodeName(p.exeName).toLower();
        if ((name != lower && name != nativeLower) || p.pid == table->CurrentPid() || !own.IsOwn(*table, p))
            continue;
        LogInfo(QStringLiteral("ProcessCheckHelper: a third copy of the player runs, process %1 ended").arg(p.pid));
        return table->Terminate(p.pid);
    }
    return false;
}

} // namespace

bool ProcessCheckHelper::IsRunning()
{
    QList<ProcessEntry> copies;
    const int count = player.List(&copies) ? copies.size() : 0;
    if (count > 0)
        isProcessRunning = true;
    if (count > 2) {
        EndFirstOwnCopy(exeName, player);
        isProcessRunning = false;
    }
    return isProcessRunning;
}

void ProcessCheckHelper::CheckByTaskList()
{
    if (!listProcess) {
        listProcess = new ConsoleProcess();
        if (logReceiver)
            connect(this, SIGNAL(Signal_OutLogText(QString)), logReceiver, SLOT(slot_CalledProcessLog(QString)));
        connect(listProcess, &ConsoleProcess::readyRead, this, &ProcessCheckHelper::slot_OutProcessLog,
                Qt::QueuedConnection);
    }
    // The current user's processes with their command lines, as the task
    // list shows the processes of the session.
    listProcess->start(QStringLiteral("ps"), {QStringLiteral("-U"), QString::number(::getuid()), QStringLiteral("-o"),
                                               QStringLiteral("args=")});
}

void ProcessCheckHelper::slot_OutProcessLog()
{
    if (!listProcess)
        return;
    const QString output = QString::fromLocal8Bit(listProcess->readAll());
    qDebug().noquote() << "output:" << output;
    if (output.contains(ProcessTable::NativeExecutableName(exeName))) {
        isProcessRunning = true;
        qDebug() << "ProcessCheckHelper=running";
    } else {
        qDebug() << "ProcessCheckHelper=NOT running";
    }
}

int KillProcessesContainingName(const QString &namePart, const PlayerProcesses &own)
{
    const QByteArray part = ProcessTable::NativeExecutableName(QByteArray(QStringToGbk(namePart).c_str()));
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (part.isEmpty() || !table->Snapshot(processes))
        return 0;
    int ended = 0;
    for (const ProcessEntry &p : processes) {
        if (p.pid == table->CurrentPid() || !p.exeName.contains(part) || !own.IsOwn(*table, p))
            continue;
        if (table->Terminate(p.pid))
            ++ended;
    }
    LogInfo(QStringLiteral("KillProcessesContainingName:%1 ended %2").arg(namePart).arg(ended));
    return ended;
}

#include "moc_ProcessCheckHelper.cpp"
