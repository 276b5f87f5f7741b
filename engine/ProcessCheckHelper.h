#pragma once

#include "engine/PlayerProcesses.h"

#include <QObject>
#include <QString>

class ConsoleProcess;

// Whether a player program runs: counts this program's own processes of the
// player (PlayerProcesses: its name, from this program's engine folders,
// started with this home) and keeps the answer. A bridge makes one for each
// readiness check and releases it right after.
//
// More than two own copies are taken as stuck starts: one of them is ended and
// the answer is "not running", so the bridge starts a fresh copy. Players of
// another copy of the program are neither counted nor ended.
class ProcessCheckHelper : public QObject
{
    Q_OBJECT

public:
    // player: the executable name ("Nimbrel-Win32-Shipping.exe", kept
    // simplified) and the folders of this program's own copies;
    // logReceiver is also the Qt parent (the bridges pass null).
    explicit ProcessCheckHelper(const PlayerProcesses &player, QObject *logReceiver = nullptr);
    ~ProcessCheckHelper() override;

    void SetExeName(const QString &name);
    QString GetExeName() const { return exeName; }

    // Counts the own processes whose executable name equals the name exactly,
    // with case. One or more: running. Three or more: the first own process
    // whose name equals it without regard to case is ended and the answer is
    // false. No process leaves the earlier answer as it was.
    bool IsRunning();
    bool IsRunningResult() const { return isProcessRunning; }

    // The way through the system's process list ("ps"); nothing calls it.
    // Its output arrives at slot_OutProcessLog.
    void CheckByTaskList();

signals:
    // Declared for a log receiver; nothing emits it.
    void Signal_OutLogText(QString _ret);

public slots:
    void slot_OutProcessLog();

private:
    QObject *logReceiver = nullptr;
    PlayerProcesses player;
    QString exeName;
    ConsoleProcess *listProcess = nullptr;
    bool isProcessRunning = false;
};

// Ends every own process of the player (PlayerProcesses::IsOwn) whose
// executable name contains namePart (its executable form, without ".exe"),
// compared with case; never the calling process. The number ended.
int KillProcessesContainingName(const QString &namePart, const PlayerProcesses &own);
