#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which running processes are this program's own player: those whose
// executable lies in one of this program's engine folders and that were
// started with this home (the data folder lies in it). Another copy of the
// program under another home runs players of the same name, from its own
// folders or from a folder both copies share: those are never counted, ended
// or believed. A bridge names the folders; the looks read /proc and the disk,
// so they are a worker's.
class PlayerProcesses
{
public:
    PlayerProcesses() = default;
    // exeName: the player's Windows name ("Nimbrel-Win32-Shipping.exe");
    // folders: where this program's builds of the player lie (only absolute
    // ones count); home: the home its players are started with.
    PlayerProcesses(const QString &exeName, const QStringList &folders, const QString &home = HomeOfThisProgram());

    QString ExeName() const { return m_exeName; }
    void SetExeName(const QString &exeName) { m_exeName = exeName.simplified(); }
    QStringList Folders() const { return m_folders; }

    // Whether the process runs from one of the folders (the folder as named
    // or as the disk resolves it) with this home; its name is not judged.
    bool IsOwn(const ProcessTable &table, const ProcessEntry &process) const;
    // The own processes whose executable is named exactly as the player (its
    // native name or the Windows one, with case). False when the list cannot
    // be read.
    bool List(QList<ProcessEntry> *out) const;

    static QString HomeOfThisProgram();

private:
    bool RunsFromAFolder(const QByteArray &exePath) const;

    QString m_exeName;
    QStringList m_folders;
    QString m_home;
};
