#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"
#include "engine/PlayerChannel.h"
#include "engine/PlayerReadiness.h"
#include "platform/WindowFinder.h"

#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>

#include <json/value.h>

#include <functional>
#include <memory>

class QHostAddress;
class QProgressBar;

// The bridge to the sibling scene-conversion tool Frandle, installed next to
// the client: the tool's registry values and the folders both programs use,
// the tool's installation on demand (its set-up program is downloaded once
// and run silently) and its start with the signed-in account.
//
// Installation state is looked at again on every request, by a worker (the
// tool's folders may lie on a slow disk): not installed (no tool under
// "InstallPath"), set-up downloading (the download registry holds
// "DOWNLOADING_FR_SETUP"), set-up running, installed. The set-up program is
// run only when its SHA-256 is the one published with its address
// (ServerConfig::FrandleSetupSha256).
//
// The tool brings its own scene player ("fdEngine/WindowsNoEditor/Frandle.exe"
// in its folder), which opens the user's project plans. The bridge talks to
// it as to the scene player, in the same JSON envelope, but on fixed
// loopback ports (the bridge's 10088, the player's 10085, both settings)
// and in UTF-8. To the player: 100 test, 103 login, 104 load a plan, 105
// unload, 106 logout, 107 reload materials, 108 load a project, 109 delete
// a plan (kept in the outbox while the player is away). From it: 101 the
// test's answer (ready), 102 hello ("info" "ok": the login follows), 104 a
// plan it saved. Every text sent and received is logged, passwords and
// tokens masked.
//
// The tool keeps the user's projects below its cache folder:
// <cache><account id>/<project id>_<project name>/<project id>.pak and, per
// plan, .../<plan name>/<plan name>.json. Names come from the tool's server;
// one that would lead out of the cache folder names no file.
//
// One instance, created on first use; GUI thread only. The player's start, its
// hello and an opening wait in no call: they go on from the answers of their
// looks and the ends of their pauses, and another opening, a log-out or the
// program's end drops the one under way. Nothing of it looks at the disk or
// /proc on the GUI thread: the looks are workers'.
class VRFrandle_Caller : public QObject, public MMSCMibSingleton<VRFrandle_Caller>
{
    Q_OBJECT

public:
    // The tool's registry keys and values.
    static const char *const kMachineKey;          // HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\VRFrandle
    static const char *const kServerAddressValue;  // "ServerAddress"
    static const char *const kInstallPathValue;    // "InstallPath"
    static const char *const kUserKey;             // HKEY_CURRENT_USER\Software\VRFrandle
    static const char *const kCachePathValue;      // "CachePath"
    // The download registry's key of the set-up download and its task id.
    static const char *const kSetupTaskKey;
    static constexpr int kSetupTaskId = 100000001;
    // How long the client lets the set-up run before it reports the tool installed.
    static constexpr int kSetupWaitMs = 8000;
    // The tool's player: its program below the installation folder, its
    // process and its window (this class with the first title, else the second).
    static const char *const kPlayerSubPath;     // "fdEngine/WindowsNoEditor/Frandle.exe"
    static const char *const kPlayerProcess;     // "Frandle.exe"
    static const char *const kWindowTitleSM5;
    static const char *const kWindowTitleSM4;
    static constexpr int kOutboxTickMs = 1000;

    VRFrandle_Caller();
    ~VRFrandle_Caller() override;

    // installFolder := "InstallPath" with "\" turned into "/", plus "/" ("/"
    // when the value is missing), from the registry's memory; true when the
    // newest worker's look found the tool's program a file in that folder.
    // Looks at no disk: each call asks a worker to look again, for the next.
    bool IsInstalled(QString &installFolder);
    // The look itself, by a worker: answer(installed, folder) comes on
    // context's thread, queued (not at all once context is gone), after the
    // verdict IsInstalled keeps is the answer's. Returns at once.
    void LookIfInstalled(QObject *context, std::function<void(bool installed, const QString &folder)> answer);
    // "ServerAddress" of the tool's key when the key holds it (the tool's
    // set-up writes it), else the built-in default of the tool's server
    // (HOST_FRANDLE_DEFAULT). Read again on every call.
    QString GetServerAddress() const;
    // "CachePath" with "\" turned into "/", plus "/"; when the value is missing
    // the model download folder + "/cache/", which is then written.
    QString GetCachePath() const;
    // The model download folder + "FR/cache/".
    QString GetFRCacheDir() const;
    // GetFRCacheDir() + "common/resourceLib/ue4exe/" + the type's name
    // (1 "model", 2 "material", 3 "light", else "") + "/".
    QString GetResourceDirByType(int type) const;
    // The same below GetCachePath(); nothing calls it.
    QString GetResourceDirByTypeInCache(int type) const;
    // The program folder + "plugins/VRFrandle_Setup.exe".
    static QString SetupProgramPath();

    // Starts the installed tool for the signed-in account; nothing when it is
    // not installed.
    void Call_VRFrandleExe();
    // The introduction popup's "download now".
    void DownloadAndInstall();
    // Downloads the set-up program when it is missing, else checks and runs
    // it; a worker looks for it (and reads it for its hash) first, and what
    // follows comes with its answer. Returns at once; nothing while the
    // set-up is looked for, checked or run already.
    void DownloadSetupAndInstall();
    // The set-up is being looked for, checked or run.
    bool IsSetupUnderWay() const { return m_setupUnderWay; }
    // Asks for the introduction popup when the tool is installed; nothing calls it.
    void ShowIntroduceFormIfInstalled();
    void ResetState();

    // The wait after starting the set-up goes through this (it must process
    // events). Empty: ThisWidgetCommon::WaitMs.
    using WaitFunction = std::function<void(int ms)>;
    void SetWaitFunction(WaitFunction wait) { m_wait = std::move(wait); }
    // Every pause of the player's start, its hello and an opening goes
    // through this; it must run then() later, from the event loop. Empty: a
    // timer of the bridge's.
    void SetPauseFunction(PlayerReadiness::Pause pause) { m_pause = std::move(pause); }
    // The clock of the bounds of the player's start and of its window (see
    // PlayerReadiness::Clock). Empty: the system's steady clock.
    void SetClock(PlayerReadiness::Clock clock) { m_clock = std::move(clock); }

    // ----- The tool's player (VRFrandle_Caller_Player.cpp) -----

    // (Re)binds the receiving socket to 127.0.0.1 at the setting
    // ServerConfig::FrandleListenPort (0: a free port). A failed bind is logged.
    void BindListenPort();
    int GetListenPort() const { return channel->ListenPort(); }
    int GetPlayerPort() const { return channel->PlayerPort(); }
    // One received datagram: believed only from the tool's player (see
    // PlayerDatagramTrust, a worker's judgment), then parsed and acted on;
    // returns at once, the judgment and what follows come later, in order.
    void DealRcevedMsg(const QString &text, const QHostAddress &sender, quint16 senderPort);
    // Datagrams received whose judgment has not come back yet.
    int DatagramsUnjudged() const { return channel->Unjudged(); }
    // Who may talk on the channel; tests set its clock.
    PlayerDatagramTrust &DatagramTrust() { return channel->Trust(); }
    // Sends one message, as it stands (UTF-8), to 127.0.0.1 at the player's port.
    void SendMsgToUE4Client(const QByteArray &datagram);

    // Opens a plan ("proId" its project, "id" the plan) in the tool's player:
    // false when another opening runs (nothing said) or the project is not
    // known; true while the package installs (said); else (true) a worker
    // looks for the tool, the package and the player program, and with its
    // answer the opening goes on: starts the player, waits for its window,
    // logs in when needed, tests the channel and loads the plan, all after
    // the call has returned (IsOpening() meanwhile). Every refusal and
    // give-up is said on screen (the notice, as the scene player's opening
    // says its own) and frees the bridge for the next opening.
    bool OpenScene(int id, Json::Value sceneInfo);
    // As the scene player's start (UE4_Caller::StartUE4Client): returns at
    // once, answer(up) when the polls are done, none once dropped.
    void StartUE4Client(const QString &program, bool toFront, std::function<void(bool up)> answer);
    bool CheckUE4ClientReady(bool toFront);
    bool IsUE4ClientRunning();
    // Starts the player with "-VRClient=<listen port> -VRFrandleUE4=<player port>".
    void RunUE4ClientByShell(const QString &program);
    // Starts it with "-voqport=<listen port>"; nothing calls it.
    void RunUE4Client(const QString &program);
    WindowFinder::Handle FindUE4ClientWindow();
    QString GetUE4ProcessName() const;
    // This program's own tool player: that name, run from the engine folder
    // of the tool's installation ("InstallPath"), with this home.
    PlayerProcesses OwnPlayerProcesses() const;
    // The player program of an installation folder.
    static QString PlayerProgram(const QString &installFolder);

    bool IsSceneInstalling(int id) const { return installingScenes.contains(id); }
    bool IsCallingUE4Now() const { return channel->isCallingUE4Now; }
    bool IsOpening() const { return m_openingRuns; }
    // Drops the opening under way, and a hello's login still to come (a
    // log-out and the program's end do it); frees the bridge for the next.
    void DropOpening();
    bool IsUE4ClientRunningNow() const { return channel->isUE4ClientRunningNow; }
    bool IsUE4ReadyToCommunicate() const { return channel->isUE4ReadyToCommunicate; }
    bool IsLoginNeeded() const { return channel->isLoginNeeded; }

    // The outbox of the plan deletes (CMD 109); nothing starts it.
    void StartLoopHandleMsg();
    void StopLoopHandleMsg();
    void HandleOneQueuedMsg();
    bool IsOutboxRunning() const { return channel->IsOutboxRunning(); }
    bool IsOutboxLooking() const { return channel->IsOutboxLooking(); }
    // A plan delete (CMD 109) filed under account, the one signed in when
    // it was asked for: sent when a worker's look finds the player running
    // and ready, else stored in the outbox under that account. Returns at
    // once.
    void RequestDeleteProject(const QString &scene_info, const QString &user_project_name, const QString &account);
    // Deletes asked for whose look has not answered yet.
    int DeletesUndecided() const { return channel->Undecided(); }
    // The outbox's stored messages are still being read.
    bool IsOutboxLoading() const { return channel->IsOutboxLoading(); }

    // ----- Project files (VRFrandle_Caller_Projects.cpp) -----

    // A look at the disk, or a folder to make, named from what memory holds
    // (the project's record, the session, the tool's settings) when it is
    // asked for, and made by whoever calls it: a worker.
    using DiskLook = std::function<bool()>;
    using FolderMaking = std::function<QString()>;

    // Whether the project's package, or a plan's file, is a file; false also
    // when the project is not known. They look at the disk where they are
    // called; the GUI thread asks for the looks below instead.
    bool GetProjectPakPath(int projectId);
    bool GetProjectJsonPath(int projectId, QString planName);
    // The same looks, named now and made when called.
    DiskLook ProjectPakLook(int projectId);
    DiskLook ProjectJsonLook(int projectId, const QString &planName);
    // The package look made by a worker for the signed-in account:
    // answer(there) comes on context's thread, queued, and not at all once
    // context is gone. Returns at once.
    void LookForProjectPak(QObject *context, int projectId, std::function<void(bool there)> answer);
    // Both looks an opening of a plan needs, made by a worker ahead of the
    // background's jobs: answer(package there, plan file there) as above.
    void LookForProjectFiles(QObject *context, int projectId, const QString &planName,
                             std::function<void(bool packageThere, bool planThere)> answer);
    // The project's (or plan's) folder, made first; "" (nothing made) when
    // the names would lead out of the cache folder. They make it where they
    // are called; the making named now is for a worker to call.
    QString GetProjectDir(int projectId, QString projectName);
    QString GetProjectSubDir(int projectId, QString projectName, QString planName);
    FolderMaking ProjectDirMaking(int projectId, const QString &projectName);
    FolderMaking ProjectSubDirMaking(int projectId, const QString &projectName, const QString &planName);
    // The plan's folder as the names give it, with a final "/"; "" when the
    // names alone lead out of the cache folder. Looks at no disk (its making
    // judges the folder there).
    QString ProjectSubDirText(int projectId, const QString &projectName, const QString &planName);
    // The package and plan file paths of a project; "" when the names would
    // lead out of the cache folder. They look at the disk.
    QString ProjectPackagePath(qint64 projectId, const QString &projectName) const;
    QString ProjectPlanPath(qint64 projectId, const QString &projectName, const QString &planName) const;
    // The package's path named now and judged on the disk when called.
    using PathLook = std::function<QString()>;
    PathLook ProjectPackagePathLook(qint64 projectId, const QString &projectName) const;
    // A plan's materials ("12,,0,15": ids, empty parts and 0 left out) as
    // memory describes them, in order, up to the first the server has not
    // described: each with its resource folder, its file's name there and
    // its address. total counts them all. Looks at no disk.
    struct PlanMaterial
    {
        QString id;
        QString folder;
        QString fileName;
        QString url;
    };
    struct PlanMaterials
    {
        QList<PlanMaterial> described;
        int total = 0;
    };
    PlanMaterials DescribeProjectMaterials(const QString &ids);
    // Which of them are files (a worker's call): how many, and the first
    // missing one's "id", "target_dir" and "file_url".
    struct MaterialCount
    {
        int present = 0;
        int total = 0;
        StringMap firstMissing;
    };
    static MaterialCount CountMaterialFiles(const PlanMaterials &materials);
    // Both at once where it is called: present grows by the files there,
    // total is set; the result is the first missing id (0: none), firstMissing
    // as above. Nothing changes for an empty text.
    unsigned int BuildProjectMatDownloadList(QString ids, int &present, int &total, StringMap &firstMissing);

signals:
    // Declared; nothing emits it.
    void signalMessageAvailable(QString);
    // The set-up has run (successful or not) or was refused.
    void signalInstalledFR();

public slots:
    // The set-up program has ended.
    void slot_InstallFR_Finished(int exitCode, QProcess::ExitStatus exitStatus);
    // The end of the set-up download.
    void slot_FRFileFinishedloading(int id, bool ok);

    void slotReceiveMessage();
    void Slot_RequestUE4ToTest();
    void Slot_RequestUE4ToLogin();
    void Slot_RequestUE4ToLoadScene(Json::Value plan_info);
    void Slot_RequestUE4ToUnLoadScene();
    void Slot_RequestUE4ToLogout();
    void Slot_RequestUE4ToReLoadUserMat(int group_id);
    void Slot_RequestUE4ToLoadProject(QString scene_info, QString user_project_name);
    // For the signed-in account, as RequestDeleteProject.
    void Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name);
    // Twins of the scene player bridge's; nothing connects them.
    void Slot_SceneFinishedDownloadToInstall(int _id, bool _is_result_ok);
    void Slot_SceneFinishedInstall(int _id, bool _is_result_ok);

private:
    // What a worker found for an opening: the package's path as it judged it.
    struct OpeningLook
    {
        bool installed = false;
        QString package;
        bool packageThere = false;
        bool programThere = false;
    };

    // "InstallPath" as a folder (see IsInstalled), from the registry's memory.
    QString InstallFolder() const;
    // Whether the tool's program is a file in the folder: looks at the disk.
    static bool ToolIsFile(const QString &installFolder);
    void KeepInstalledVerdict(const QString &installFolder, bool installed);
    // The set-up download, its program's folder made (by a worker).
    void StartSetupDownload();
    // The set-up program checked (its hash) and given its mode by a worker,
    // then run; a program that is not the published one is deleted there.
    void RunSetup(const QString &setupPath);
    // The set-up has run (or was refused): the verdict looked at again, then
    // signalInstalledFR.
    void AfterSetup();
    void Send(int cmd, const Json::Value &body);
    // Whether the player runs and said it listens: a worker's look.
    PlayerReadiness::ReadyCheck PlayerTakesMessages();
    void HandlePlayerMessage(const QString &text);
    void OnHello(const Json::Value &body);
    // Opening: clears the busy flag and says why on screen (the notice).
    bool Refuse(const QString &text, bool result);
    // The opening once the worker's look answered.
    void OpenLooked(const OpeningLook &look, const QString &program, const Json::Value &sceneInfo);
    // The opening's steps once the player was seen (checked a 300 ms pause
    // apart for PlayerReadiness::kReadyWaitMs on the clock since `since`):
    // the login when needed, the test 800 ms later, the load 800 ms after it.
    void LoadWhenSeen(const Json::Value &sceneInfo, qint64 since);
    // then() after ms (through the pause function when set).
    void Later(int ms, std::function<void()> then);
    // The same, unless another opening, a log-out or the program's end came
    // meanwhile.
    void Pause(int ms, std::function<void()> then);
    // Whether the file's SHA-256 is the published one (hex, lower case).
    // Reads the file: a worker's call.
    static bool IsPublishedSetup(const QString &setupPath, const QByteArray &published);
    void Wait(int ms);

    // The sockets, the ports, the player's state, the outbox (CMD 109) and the trust.
    std::unique_ptr<PlayerChannel> channel;
    QMap<int, QString> installingScenes;
    QProgressBar *setupProgressBar = nullptr;
    WaitFunction m_wait;
    PlayerReadiness::Pause m_pause;
    PlayerReadiness::Clock m_clock;
    // Counts the openings, the log-outs and the program's end (see Pause);
    // the log-outs and the program's end alone (the hello's login).
    quint64 m_openings = 0;
    quint64 m_sessionEnds = 0;
    bool m_openingRuns = false;
    // The verdict of the newest look for the tool (IsInstalled), and its folder.
    QString m_installFolderSeen;
    bool m_installedSeen = false;
    bool m_setupUnderWay = false;
};
