#pragma once

#include <QString>

#include <memory>

class QSettings;

// The program folder and the user data folder, each ending in "/". Empty until
// start-up sets them (UserDataDir first, AppDir a few steps later).
extern QString AppDir;
extern QString UserDataDir;

// Home + "/VOQVR_Data/", the user data folder as start-up sets it.
QString DefaultUserDataDir();

// The program folder, ending in "/": AppDir once start-up has set it, else the
// running program's own folder.
QString ProgramDir();

// Creates a folder readable by the user alone (0700). Existing folders keep
// their mode. Returns true when the folder exists afterwards.
bool MakePrivateDir(const QString &path);

// Restricts an existing file to the user (0600); the data folder holds the
// session and the remembered login.
void MakePrivateFile(const QString &path);

// Where the program keeps its files and the few settings that belong to no
// page: settings.ini and tmp.ini in the user data folder, mode_config.ini beside
// the program. One instance, reached through MMSCMibSingleton<AppPaths>.
class AppPaths
{
public:
    AppPaths();
    // Reads mode_config.ini from appFolder instead of the program's folder.
    explicit AppPaths(const QString &appFolder);
    ~AppPaths();
    AppPaths(const AppPaths &) = delete;
    AppPaths &operator=(const AppPaths &) = delete;

    QString GetDataDir() const { return userDataDir; }
    QString GetAppDir() const { return appDir; }
    QString GetLastDialogDir() const { return lastDialogDir; }
    // Remembers the folder that holds filePath as the next dialog's start folder.
    void SetLastDialogDir(const QString &filePath);

    // Values of tmp.ini; nothing happens when tmp.ini could not be opened.
    void SetValue(const QString &key, const QString &value);
    void GetValue(const QString &key, QString &value) const;

    bool IsFirstRun() const { return isFirstRun; }
    bool IsDevMode() const { return isDevMode; }
    QString GetUe4ProcessName() const { return ue4ProcessName; }

    // Kept for the old package upload tools: the flag is not stored.
    void SetToolFlag(bool) {}
    bool GetToolFlag() const { return false; }

private:
    bool isVistaOrLater = false;
    QString userDataDir;
    QString appDir;
    QString lastDialogDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QSettings> tmpSettings;
    bool isFirstRun = false;
    bool isDevMode = false;
    QString ue4ProcessName;
};
