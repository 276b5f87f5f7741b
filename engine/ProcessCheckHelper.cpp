#include "engine/ProcessCheckHelper.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/PK_ProcessCout.h"
#include "platform/ConsoleProcess.h"
#include "platform/ProcessTable.h"

#include <QDebug>

#include <unistd.h>

ProcessCheckHelper::ProcessCheckHelper(const QString &name, QObject *receiver) : QObject(receiver), logReceiver(receiver)
{
    SetExeName(name);
}

ProcessCheckHelper::~ProcessCheckHelper()
{
    if (listProcess)
        listProcess->deleteLater();
}

void ProcessCheckHelper::SetExeName(const QString &name)
{
    exeName = name.simplified();
}

bool ProcessCheckHelper::IsRunning()
{
    const int count = PK_ProcessCout(QStringToGbk(exeName).c_str()).GetCount();
    if (count > 0)
        isProcessRunning = true;
    if (count > 2) {
        KillProcessByName(exeName);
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

int KillProcessesContainingName(const QString &namePart)
{
    const QByteArray part = ProcessTable::NativeExecutableName(QByteArray(QStringToGbk(namePart).c_str()));
    ProcessTable *table = ProcessTable::Current();
    QList<ProcessEntry> processes;
    if (part.isEmpty() || !table->Snapshot(processes))
        return 0;
    int ended = 0;
    for (const ProcessEntry &p : processes) {
        if (p.pid == table->CurrentPid() || !p.exeName.contains(part))
            continue;
        if (table->Terminate(p.pid))
            ++ended;
    }
    LogInfo(QStringLiteral("KillProcessesContainingName:%1 ended %2").arg(namePart).arg(ended));
    return ended;
}

#include "moc_ProcessCheckHelper.cpp"
