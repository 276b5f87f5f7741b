#pragma once

#include "data/records/InstallFailure.h"

#include <QObject>
#include <QString>

#include <functional>

// Installs one downloaded scene package into the scene player's scene folder
// (the model download folder + "nbEngine/WindowsNoEditor/Nimbrel/Content/
// download/vray_scene/"). A package whose address ends in ".pak" is a ready
// player package and is moved there; any other (".voqvr") is a 7z archive
// served with its first six bytes overwritten: the signature is written back
// and the archive unpacked there with the scene-package pass phrase.
//
// The downloaded package is the one the scene's download record names as the
// program's own (ScenePackageFiles), "name (1).voqvr" when a file of the
// user's held the address's name: a file the program did not write is never
// written into (the signature), installed from or removed.
//
// A bridge creates one handler per finished download, as its Qt child. The
// install is recorded under way in the store (RecordInstallBegins) before it
// makes its first file, and AfterInstall forgets that record once the end is
// recorded; nothing of it looks at the disk on the handler's thread. The
// handler reports exactly once with Signal_FinishSceneInstall: at once for
// an address that names no package of the program's own, once a pool worker
// has found the player package there or moved it for a ".pak", once the
// 7-Zip program has ended for an archive. A failed unpacking leaves no ".pak"
// of the scene behind, so the scene does not count as installed, and
// GetFailure says why.
class UE4FileHandler : public QObject
{
    Q_OBJECT

public:
    // Connects the report to the owner's slot Slot_SceneFinishedInstall(int,bool).
    UE4FileHandler(QObject *owner, int sceneId);

    void InstallScenePackage(const QString &url);
    // Why the install failed, once it has reported failure (None before, and
    // after a success).
    InstallFailure GetFailure() const { return m_failure; }
    // Writes the 7z signature over the first six bytes; false when there is no
    // such file (none is created) or it cannot be opened for writing. Any
    // thread: InstallScenePackage has it done on a pool thread.
    bool RestoreArchiveSignature(const QString &filePath);

    int GetSceneId() const { return m_sceneId; }
    // The user the install was recorded for: the session's when it started.
    int GetUserId() const { return m_userId; }

    // What the player bridges do around an installation: the package address
    // of a cached scene ("ue4Uri"; "" when there is none), and after the end
    // the silent tray text ("场景文件安装失败：" with the cause), the record of
    // the outcome and the removal of the downloaded package (traced with the
    // caller's name). An installed package goes; so does a broken or missing
    // one (InstallFailure::KeepsPackage), while one that failed for room,
    // rights or the program stays for another install. The records follow
    // through the event loop, after the transfer's own end has been recorded:
    // the outcome, the downloaded scene, the end of the install's record under
    // way, each after the one before on the store's writer; the package goes
    // in that last one's answer (UE4_Caller::RemoveSceneFilesAside).
    static QString CachedPackageUrl(int sceneId);
    // userId: the user the install was recorded for (GetUserId);
    // recordsLoaded: a success makes the scene a downloaded one.
    static void AfterInstall(int sceneId, const QString &url, bool ok, const InstallFailure &failure,
                             const QString &trace, int userId, bool recordsLoaded);

    // ----- Removal by setting aside (a worker's; never the GUI thread's) -----
    //
    // A file is removed in two steps: first moved off its name into a folder
    // made new beside it (".voqvr-removing-XXXXXXXXXXXX"), recorded in the
    // store with a random token that the folder's mark (".voq-removing")
    // holds too, then removed there with the mark and the folder. The name is
    // free from the move on, and a file put under it later is never taken:
    // the removal takes only what it moved. A removal that does not get
    // through is finished at a later sign-in from the store's record; a
    // folder the store does not name, whatever its name and mark say, is left.

    // What a removal did with the file: none there (or not the program's: a
    // link or folder under its name), moved off its name, or left there.
    enum class Removal { None, Gone, Failed };
    // One file set aside: where, with which token, under which name.
    struct SetAside
    {
        Removal outcome = Removal::None;
        QString folder;
        QString token;
        QString fileName;
    };
    // Sets aside and removes the package when it is a regular file. Gone
    // once it is off its name, also when what was set aside is left for a
    // later sign-in.
    static Removal RemovePackage(const QString &package);
    // The first step alone: the file moved off its name (outcome Gone).
    static SetAside SetAsidePackage(const QString &package);
    // The second: removes the file set aside, the mark and the folder, and
    // the record once nothing of it is left to remove. False when the file
    // could not be removed (the record stays for a later sign-in).
    static bool RemoveSetAside(const SetAside &aside);
    // A folder made new in folder for fileName, recorded, with its mark; an
    // empty folder when it could not be made.
    static SetAside MakeSetAsideFolder(const QString &folder, const QString &fileName);
    // At sign-in: finishes every removal the store records (what an earlier
    // run set aside and did not get to remove), and logs the entries of
    // folder named like a set-aside folder that the store does not record
    // (they stay as they are).
    static void RemoveSetAsidePackages(const QString &folder);
    static void RemoveSetAsidePackagesOffThread(const QString &folder);

    // An install asked again for a package whose download finished but whose
    // install never did (the program ended meanwhile): the package is
    // unpacked (or moved) even when a player package of its name is in the
    // scene folder already, as that one may be cut short.
    void SetReplacesInstalled(bool replaces) { m_replacesInstalled = replaces; }

signals:
    void Signal_FinishSceneInstall(int id, bool ret);

public slots:
    // The 7-Zip program's output as it arrives; traced only. The outcome
    // comes from the end of the run, judged on the whole output.
    void slot_CalledProcessLog(QString _outLog);

private slots:
    void slot_ExtractFinished(bool success, QString output);

private:
    // MakeSetAsideFolder; removedNow: a removal of this run goes on with it
    // (RemoveSetAside ends that), and a sign-in's clean-up meanwhile leaves it.
    static SetAside MakeSetAsideFolderFor(const QString &folder, const QString &fileName, bool removedNow);
    // The scene's own downloaded package (ScenePackageFiles::OwnPath), or ""
    // when the program wrote none.
    // The install is recorded under way: a pool worker looks at the disk and
    // makes the install's files (the signature and the scene folder, or the
    // player package moved into place), then the unpacking starts.
    void Prepare();
    // Starts unpacking the archive into the scene folder with program (a
    // worker found it).
    void ExtractScenePackage(const QString &filePath, const QString &program);
    void Report(bool ok);
    void Fail(const InstallFailure &failure);

    QObject *m_owner = nullptr;
    int m_sceneId = 0;
    QString m_url;                // the package address being installed
    QString m_downloadFolder;     // taken when the install starts
    QString m_sceneFolder;
    QString m_packageName;        // the scene's own downloaded package (ScenePackageFiles::OwnName)
    int m_userId = 0;
    QString m_pakOfRunningUnpack; // removed again when the unpacking fails
    InstallFailure m_failure;
    bool m_reported = false;
    bool m_replacesInstalled = false;
};

// Whether the scene folder holds the player package of the address
// (ScenePackagePaths::InstalledPath) as a regular file.
bool IsScenePackageInstalled(const QString &url);

// After each login: UpdateEngineToLocal, DeleteUnusedScenePackages, then
// UE4FileHandler::RemoveSetAsidePackages on a pool thread. Each returns at
// once; workers do the disk's part.
void CheckAndUpdateUE4Engine();
// Starts the bridge's engine copy (LocalEngineCopy): the program folder's
// engine goes into the download folder when the installed player executable
// is missing or its modification time differs from the shipped one's; the
// executable then gets the shipped time, so the next login finds it current.
// A failed copy is logged and told quietly in the tray. Openings and installs
// wait for its end.
void UpdateEngineToLocal();
// Deletes the downloaded ".voqvr" packages that a finished or removed download
// record (of any user) names as the program's own and that no unfinished scene
// download (running, failed or paused) still writes and no install of the
// bridge reads (installs asked meanwhile wait for the end); a file no record
// names is the user's and stays, and so does a link. A finished download's
// package whose scene its user has not got installed (the program ended
// before the install did) stays too, and one of the signed-in user's is
// installed again (SetReplacesInstalled) once the clean-up has ended. Nothing when the records
// cannot be read. Returns at once: workers list the folder, read the records and remove
// the files; the records forget each removed file once it is gone (on the GUI
// thread), and ended runs there after that, unless the bridge is gone.
void DeleteUnusedScenePackages(std::function<void()> ended = nullptr);
// On a first run: the engine's runtime library and prerequisites; the
// installers are started by a pool worker.
void CheckAndFixUE4EngineerDependency();
// Starts the prerequisite and runtime installers ("/q") of the engine's
// folder in the program folder without waiting.
void InstallUE4Prerequisites(const QString &folder);
