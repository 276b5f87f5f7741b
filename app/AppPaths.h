#pragma once

#include "app/SettingsWriteQueue.h"

#include <QString>
#include <QStringList>

#include <memory>


// The program folder and the user data folder, each ending in "/". Empty until
// start-up sets them (UserDataDir first, AppDir a few steps later).
extern QString AppDir;
extern QString UserDataDir;

// Home + "/VOQVR_Data/", the user data folder as start-up sets it.
QString DefaultUserDataDir();

// The program folder, ending in "/": AppDir once start-up has set it, else the
// running program's own folder.
QString ProgramDir();

// The running program's own folder, without a final "/"; without a Qt
// application object (tests of plain helpers) the working folder.
QString ApplicationFolder();

// The updater's own folder below a data folder (ending in "/"): the update
// packages are downloaded there, and the full package unpacked there, so that
// nothing of the user's beside them is ever replaced. The start-up update
// check, its re-check and the updater all name it through this.
QString UpdatePackageDir(const QString &dataDir = DefaultUserDataDir());

// Makes the data folder when it is missing and the updater's folder in it,
// both private. False when the updater's folder is not a folder of its own
// (a file, or a link that would lead the packages elsewhere).
bool MakeUpdatePackageDir(const QString &dataDir = DefaultUserDataDir());

// The data folder holds the session, the remembered login and the logs, so
// what the program keeps there is the user's alone: folders 0700, files 0600.
// A mode the user narrowed further is kept, and symbolic links are neither
// followed nor changed (a link may lead to a file that is not ours).

// Creates a folder (one level) as 0700, or takes the group and other bits off
// an existing one. Returns true when a folder exists at the path afterwards
// (a link to a folder counts, and is left as it is).
bool MakePrivateDir(const QString &path);

// Creates a folder with every missing parent, as QDir::mkpath does; the levels
// it makes inside the user data folder are made as MakePrivateDir makes them.
bool MakeFolderPath(const QString &path);
// The same with the user data folder as given (UserDataDir read on the GUI
// thread and handed to a worker, which makes the folder).
bool MakeFolderPath(const QString &path, const QString &dataFolder);

// Takes every bit but the owner's read and write off an existing file.
void MakePrivateFile(const QString &path);

// What start-up does to the data folder: it and every folder below it (links
// not followed) made private, and the files directly in it and in each of
// fileFolders as well. Other files below keep their modes: downloaded
// programs there must stay executable.
void MakeDataFolderPrivate(const QString &dataFolder, const QStringList &fileFolders);

// Where the program keeps its files and the few settings that belong to no
// page: settings.ini and tmp.ini in the user data folder, mode_config.ini beside
// the program. One instance, reached through MMSCMibSingleton<AppPaths>.
//
// Both settings files are read when the object is built (start-up, before the
// first window) and kept in memory; what is set goes to memory at once and is
// written by the settings writer's thread (SettingsWriteQueue), in the order it
// was set, so no caller waits for the disk. What is read comes from memory.
class AppPaths
{
public:

    AppPaths();
    // Reads mode_config.ini from appFolder instead of the program's folder.
    explicit AppPaths(const QString &appFolder);
    // Waits for the writes still queued, kDeleteWaitMs at most (tests; the
    // program never deletes it).
    ~AppPaths();
    static constexpr int kDeleteWaitMs = 2000;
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

    // The open time ("last_open_time" in tmp.ini) is set by the constructor,
    // unless the program's start-up asked to set it itself later (after its
    // first window's first paint).
    static void SetOpenTimeRecordedLater(bool later);
    // Sets the open time in tmp.ini.
    void RecordOpenTime();

    // Waits until every value set before the call is written to its file,
    // at most boundMs; logs when it is cut. True when they are.
    bool FinishWrites(int boundMs);
    // The program's end: the settings writer's end within the settings'
    // share of it (SettingsWriteQueue::EndOfProgram).
    static void FinishWritesAtProgramEnd();

    // The Documents folder's "VOQVR/VOQVR.ini", where the install path is
    // recorded too; empty when there is no Documents folder. Found when the
    // object is built: the desktop names the folder in a file of its own.
    QString GetDocumentsIniFile() const { return documentsIniFile; }

    bool IsFirstRun() const { return isFirstRun; }
    bool IsDevMode() const { return isDevMode; }
    QString GetUe4ProcessName() const { return ue4ProcessName; }

    // Kept for the old package upload tools: the flag is not stored.
    void SetToolFlag(bool) {}
    bool GetToolFlag() const { return false; }

private:
    // The process-wide settings writer.
    static SettingsWriteQueue *Files();

    bool isVistaOrLater = false;
    QString userDataDir;
    QString appDir;
    QString lastDialogDir;
    QString settingsFile;
    QString tmpFile;
    QString documentsIniFile;
    bool isFirstRun = false;
    bool isDevMode = false;
    QString ue4ProcessName;
};
