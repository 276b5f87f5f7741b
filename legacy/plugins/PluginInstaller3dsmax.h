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
    // holds a current copy (copied now or already up to date). Only a file
    // the installer wrote itself (its record says so, and it is unchanged) is
    // ever replaced; a start-up file of another maker, or one the user
    // changed, stays as it is and counts as not current.
    bool Install(const QString &pluginPath);
    // True when there was at least one start-up folder and none of them
    // holds a start-up file the installer wrote. Files it did not write (or
    // that were changed since) stay and make the result false.
    bool Uninstall();
    QString ReadPluginVersion(const QString &path);

    QString ErrorText() const { return m_errorText; }

private:
    // Copies source over target only once the copy is whole, through a
    // temporary file of a name nobody else uses.
    static bool ReplaceWithCopy(const QString &source, const QString &target);
    // Whether target is a file this installer wrote and nobody changed since.
    static bool IsOurs(const QString &target);
    // Keeps (or, with an empty digest, drops) the digest of what was written.
    static void Remember(const QString &target, const QByteArray &digest);

    QObject *m_parent = nullptr;
    QString m_errorText;
};
