#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Puts the client's MAXScript start-up file into the start-up script folder
// of every 3ds Max installation of the user (found from the installation
// variables of the environment, else from the users' 3dsmax.ini files),
// refreshes it when the client's copy is newer, removes it, and reads a
// start-up file's version line.
class PluginInstaller3dsmax : public QObject
{
    Q_OBJECT

public:
    explicit PluginInstaller3dsmax(QObject *parent);

    QStringList GetStartupFolders();
    void FindStartupFoldersFromEnvironment(QStringList &folders);
    void FindStartupFoldersFromIni(QStringList &folders);
    // True when there was at least one start-up folder and each of them now
    // holds a current copy (copied now or already up to date).
    bool Install(const QString &pluginPath);
    // True when there was at least one start-up folder and none of them
    // holds the start-up file any more.
    bool Uninstall();
    QString ReadPluginVersion(const QString &path);

    QString ErrorText() const { return m_errorText; }

private:
    // Copies source over target only once the copy is whole.
    static bool ReplaceWithCopy(const QString &source, const QString &target);

    QObject *m_parent = nullptr;
    QString m_errorText;
};
