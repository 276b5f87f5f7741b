#pragma once

#include "app/MMSCMibSingleton.h"
#include "engine/PlayerChannel.h"
#include "engine/PlayerReadiness.h"
#include "engine/SceneOpenRequest.h"
#include "engine/ScenePlanFiles.h"
#include "platform/WindowFinder.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <json/value.h>

class InstallFailure;
class LocalEngineCopy;

#include <functional>
#include <memory>

class QHostAddress;
class UtilityLoopDownloader;

// The one bridge to the scene player, the separate program in the engine
// folder that shows the downloaded scenes. It starts the player and waits for
// its process and window, hands finished scene downloads to the package
// installation, and talks to the player in JSON messages over loopback UDP.
//
// Player message: one datagram holding the styled JSON text of
// {"CMD": n, "body": {...}, "type": 0} in GBK, strings included (the player
// reads GBK). The bridge listens on 127.0.0.1 at the player port setting
// (30003); the player tells its own port in its hello (CMD 0), which is kept in
// tmp.ini under "uePort" for later runs. From the player: 0 hello, 2 a plan was
// saved. To the player: 0 login, 1 load a scene, 2 unload, 3 logout, 4 reload
// the user's materials, 5 load a plan, 6 delete a plan, 7 load a sibling-tool
// scene or project.
//
// Scenes made in the sibling tool ("source" 2) and standard scenes with plan
// files ("source" 3) fetch their plan configuration when their package has
// arrived; the plan files and the scene material list follow, and one
// downloader per scene fetches the material and mesh files (see
// BuildSceneMatList). Opening a scene checks its package, the player and,
// for a standard scene, its files, starts the player and loads the scene.
// Plan deletes that find no ready player wait in the outbox (the local
// store) and go out, one a second, after the next opening.
//
// One instance, created at start-up by the task queue's Init, so the port is
// bound from then on; GUI thread only. No call waits: the player's start and
// an opening go on from the answers of their looks and the ends of their
// pauses, so the hello, a log-out, a quit or another opening is handled by
// the event loop meanwhile, never inside an opening. An opening goes on only
// while it is the one asked last: another opening, a log-out or the
// program's end drops it.
class UE4_Caller : public QObject, public MMSCMibSingleton<UE4_Caller>
{
    Q_OBJECT

public:
    // The player's window: this class with the first title, else the second.
    static const char *const kWindowClass;
    static const char *const kWindowTitleSM5;
    static const char *const kWindowTitleSM4;
    // The outbox sends one message per tick of this many milliseconds.
    static constexpr int kOutboxTickMs = 1000;
    // The blackboard group of the scene material lists (the VR data driver's).
    static const char *const kSceneMatGroup;

    UE4_Caller();
    ~UE4_Caller() override;

    // ----- Channel (PlayerChannel) -----

    // (Re)binds the receiving socket to 127.0.0.1 at the player port setting
    // (ServerConfig::PlayerListenPort; 0 takes a free port). A failed bind is
    // logged; nothing will arrive then.
    void BindListenPort();
    // The port the player is told with "-voqport=" (the bound one).
    int GetListenPort() const { return channel->ListenPort(); }
    // The player's port as its hello or tmp.ini gave it; 0 before.
    int GetUePort() const { return channel->PlayerPort(); }
    void SetUePort(int port) { channel->SetPlayerPort(port); }

    // One received datagram: believed only from the player (see
    // PlayerDatagramTrust, a worker's judgment), then parsed and acted on;
    // returns at once, the judgment and what follows come later, in order.
    void DealRcevedMsg(const QString &text, const QHostAddress &sender, quint16 senderPort);
    // Datagrams received whose judgment has not come back yet.
    int DatagramsUnjudged() const { return channel->Unjudged(); }
    // A saved plan whose name and time may name a file and a store row:
    // absent or plain names (TransferPaths::IsPlainFileName). Else logged.
    static bool IsStorablePlan(const Json::Value &plan, const char *channel);
    // Who may talk on the channel; tests set its clock.
    PlayerDatagramTrust &DatagramTrust() { return channel->Trust(); }
    // Sends one message, as it stands (GBK where Local and ParseLocal made
    // its strings), to 127.0.0.1 at the player's port; nothing (logged)
    // while that port is not known.
    void SendMsgToUE4Client(const QByteArray &datagram);
    // An integer member as the players' messages are read (null is 0, numbers
    // and booleans convert); false for the kinds that cannot be read so.
    static bool ReadInt(const Json::Value &value, int &out);
    // A client text as a JSON string (GBK bytes, as the player reads them),
    // and a JSON argument text read the same way (null when it does not parse).
    static Json::Value Local(const QString &text);
    static Json::Value ParseLocal(const QString &text);

    // ----- The player program -----

    // Starts the player unless it runs already and polls, a 300 ms pause
    // apart, until its process and window are there, for 60 s on the
    // bridge's clock (PlayerReadiness::PollUntilUp); each poll's look is a
    // worker's. Returns at once; answer(true) once they are there,
    // answer(false) (after the warning "启动场景失败:Error 10000") when they
    // never are. No answer when an opening or a log-out came meanwhile. A
    // player found running counts as listening only with the port it told
    // in an earlier run (tmp.ini); else its hello is waited for.
    void StartUE4Client(const QString &program, bool toFront, std::function<void(bool up)> answer);
    // One readiness check: the player's process runs and its window exists;
    // then it is brought to the front when asked and IsUE4ClientRunningNow() holds.
    bool CheckUE4ClientReady(bool toFront);
    // Process and window are there; no flag changes. These two read /proc
    // and ask the X server where they are called: the program's own looks
    // are a worker's (StartUE4Client, the deletes and the outbox).
    bool IsUE4ClientRunning();
    // Starts the program detached with "-voqport=<listen port>".
    void RunUE4ClientByShell(const QString &program);
    // The same through the program starter's other way; nothing calls it.
    void RunUE4Client(const QString &program);
    void ResetState();
    WindowFinder::Handle FindUE4ClientWindow();
    // The development name of mode_config.ini, else "Nimbrel-Win32-Shipping.exe".
    QString GetUE4ProcessName() const;
    // This program's own player: that name, run from the engine folders
    // below the download folder and the program folder, with this home.
    PlayerProcesses OwnPlayerProcesses() const;
    // Ends every own player process whose name contains the player's process
    // name (never this program, never another copy's player). The number
    // ended. Reads /proc where it is called.
    int KillUE4Client();
    // The same by a worker of the player pool; returns at once, and the
    // program's end waits for it within its bound (PlayerEnding).
    void KillUE4ClientOffThread();

    // ----- Openings (UE4_Caller_Open.cpp) -----

    // Opens a downloaded scene (openType 1) or a plan of it (2): refuses
    // while another opening runs, while the package installs, without
    // package or engine and, for a standard scene, while a material or mesh
    // file is missing; else starts the player when needed, waits for its
    // hello, logs in when needed and loads the scene ("source" 2 as a
    // sibling-tool scene, 3 with its plan files). A standard scene's files
    // are checked against its material list when that is on hand, else
    // against its plan files. A worker looks at the disk (the package, the
    // player, the files) and the opening goes on (the same checks and steps)
    // with its answer, unless another opening was asked or the user logged
    // out meanwhile. False when refused or when the opening waits (for the
    // worker's look or the engine copy); true when it goes on
    // (the player's start, its hello, the login and the load follow after
    // the call; IsOpening() until they are done, failed or dropped).
    bool OpenScene(const SceneOpenRequest &request);
    // The same from the records' JSON texts (the plan's for openType 2).
    bool OpenScene(int sceneId, QString fileUrl, QString sceneInfo, int openType, QString userProjectName);
    // A project of the sibling tool ("proId"), as the tool's server listed it.
    bool OpenFRScene(Json::Value project);
    // A plan the player saved from a sibling-tool project (its JSON text).
    bool OpenMyProjectScene(int unused, QString planJson);

    // ----- Outbox (UE4_Caller_Outbox.cpp) -----

    // Loads the account's stored plan deletes and starts sending them, one a
    // tick; nothing while it runs already.
    void StartLoopHandleMsg();
    void StopLoopHandleMsg();
    // A plan delete (CMD 6) filed under account, the one signed in when it
    // was asked for: sent when a worker's look finds the player running and
    // ready, else stored in the outbox under that account. Returns at once.
    void RequestDeleteProject(const QString &sceneInfo, const QString &planName, const QString &account);
    // Deletes asked for whose look has not answered yet.
    int DeletesUndecided() const { return channel->Undecided(); }
    // One tick: stops when nothing is left or the player's port is not
    // known; else a worker looks at the player, and the oldest message is
    // sent (its row deleted) when it runs and is ready, or the ticks stop.
    void HandleOneQueuedMsg();
    // A tick's look has not answered yet.
    bool IsOutboxLooking() const { return channel->IsOutboxLooking(); }
    bool IsOutboxRunning() const { return channel->IsOutboxRunning(); }
    // The outbox's stored messages are still being read.
    bool IsOutboxLoading() const { return channel->IsOutboxLoading(); }
    int OutboxCount() const { return channel->Outbox().Count(); }
    // The tick (tests shorten it); applies to the next start.
    void SetOutboxTickMs(int ms) { outboxTickMs = ms; }

    // ----- Plan configurations (UE4_Caller_PlanConfig.cpp) -----

    // Builds the scene material list of the configuration (named as its plan
    // files) from the texts of its plan files (read by a worker) and keeps it
    // on the VR data driver's blackboard ("SceneMatDownload", "NB_MAT_<name>"):
    // the sibling tool's materials and light textures (their addresses asked
    // of its server), then the standard materials and meshes, each with the
    // "targetfile" it goes to. Always true.
    bool BuildSceneMatList(const QString &name, const QString &toolPlan, const QString &standardPlan);
    // The scene material list of the configuration (named as its plan
    // files) when the blackboard holds one.
    bool SceneMatListOnHand(const QString &configName, Json::Value &list);
    // How many files of a scene's material list are on disk, of how many, and
    // the first missing entry (null when all are there).
    struct SceneMaterialCount
    {
        int present = 0;
        int total = 0;
        Json::Value firstMissing;
    };
    // Counts the files of the list of the configuration whose file name is
    // that of configRef, on a worker; the list is built first (from plan files
    // a worker reads) when there is none. answer runs on context's thread,
    // queued, and not at all when context is gone by then. An empty list
    // counts 0 of 0.
    void CountSceneMaterials(QObject *context, const QString &configRef,
                             std::function<void(const SceneMaterialCount &)> answer);
    // The count of a list; looks at the disk: a worker's.
    static SceneMaterialCount CountPresent(const Json::Value &list);

    bool IsSceneInstalling(int sceneId) const { return installingScenes.contains(sceneId); }
    // The copy of the player into the download folder after each sign-in
    // (UpdateEngineToLocal). While it runs, an opening waits for its end
    // (only the one asked last, told with a notice once the copy is known
    // to run), and so does an install: the scene counts as installing.
    LocalEngineCopy *EngineCopy() const { return m_engineCopy; }
    // The sign-in's clean-up of unused packages (DeleteUnusedScenePackages)
    // tells its start and its end: an install asked in between waits for the
    // end (the scene counts as installing), so that the clean-up, which
    // leaves the package of an installing scene alone, never takes one an
    // install is about to read.
    void BeginPackageCleanUp() { ++m_packageCleanUps; }
    void EndPackageCleanUp();
    // Installs the scene's downloaded package (its address from the cached
    // scene) and nothing else: no configuration download, no request at all;
    // the end arrives at Slot_SceneFinishedInstall. False when the scene has
    // no package address. replacesInstalled: the install of a finished
    // download that never got installed (UE4FileHandler::SetReplacesInstalled).
    // knownUrl: the address when the caller has it (a sign-in's clean-up,
    // which may come before the scene is cached), else the cached one's.
    bool InstallDownloadedPackage(int sceneId, bool replacesInstalled = false, const QString &knownUrl = QString());
    // A removal of an installed player package (its path in the scene folder)
    // tells its start and the moment the file is off its name: an install
    // that would put a package there waits for that (the scene counts as
    // installing), so the removal never takes the package an install put
    // there. Counted: removals of one path may overlap.
    void BeginPakRemoval(const QString &pak);
    void EndPakRemoval(const QString &pak);
    bool IsPakBeingRemoved(const QString &pak) const { return m_removingPaks.contains(pak); }
    // How many removals have begun so far: a look at the disk that began
    // before another one may have seen a package that is gone by now.
    quint64 PakRemovalsBegun() const { return m_pakRemovalsBegun; }
    // The one road of a removal of a scene's files, whatever asked for it (a
    // delete, a package the server replaced, with or without the windows): a
    // worker moves the player package (pak, in the scene folder) and the
    // scene's own downloaded package off their names, an install of the pak's
    // name waiting meanwhile (BeginPakRemoval); the record forgets the package
    // once it is off its name; another worker then removes what was moved,
    // and only that. Either path may be "". Paths made as text (the window's
    // delete) come with the download folder they were built in: the worker
    // then judges them on the disk first (TransferPaths::StaysInsideOnDisk;
    // the pak in the player's scene folder), and leaves one that leads out
    // of it.
    void RemoveSceneFilesAside(int sceneId, const QString &pak, const QString &package,
                               const QString &downloadFolder = QString());
    // The same for the scene's player package of url and the downloaded
    // package its record names as the program's own; nothing for an address
    // whose file name is refused. Any program: the data layer's hub calls it.
    static void RemoveScenePackageFiles(int sceneId, const QString &url);
    bool IsScenePackageInstalled(const QString &packageUrl) const;

    bool IsCallingUE4Now() const { return channel->isCallingUE4Now; }
    // An opening's steps go on: from the player's start to the load's last
    // pause, until they failed or the opening was dropped (the busy flag
    // above is cleared by a fresh start of the player already).
    bool IsOpening() const { return m_openingRuns; }
    // Drops the opening under way (its looks and pauses go on no further; a
    // log-out and the program's end do it) and frees the bridge for the next.
    void DropOpening();
    bool IsUE4ClientRunningNow() const { return channel->isUE4ClientRunningNow; }
    bool IsUE4ReadyToCommunicate() const { return channel->isUE4ReadyToCommunicate; }
    bool IsLoginNeeded() const { return channel->isLoginNeeded; }
    QString GetCurrentScenePath() const { return channel->currentScenePath; }

    // Every pause of the bridge (the 300 ms between polls, the steps of an
    // opening) goes through this; it must run then() later, from the event
    // loop. Empty: a timer of the bridge's.
    void SetPauseFunction(PlayerReadiness::Pause pause) { m_pause = std::move(pause); }
    // The clock of the bounds of the player's start and of its hello (see
    // PlayerReadiness::Clock). Empty: the system's steady clock.
    void SetClock(PlayerReadiness::Clock clock) { m_clock = std::move(clock); }

signals:
    // Declared; nothing emits it.
    void signalMessageAvailable(QString);
    // The installation of a downloaded scene package has ended.
    void signalSceneFinishedInstall(int _id, bool _is_result_ok);
    // The plan files and the material list of a scene are ready.
    void signalSceneConfigFinishedInstall(QString path);

public slots:
    void slotReceiveMessage();
    // Commands; each is sent at once, whatever the state of the player.
    void Slot_RequestUE4ToLogin();
    void Slot_RequestUE4ToLogout();
    void Slot_RequestUE4ToLoadScene(QString scene_info, QString pak_local_path);
    void Slot_RequestUE4ToLoadProject(QString scene_info, QString user_project_name);
    void Slot_RequestUE4ToLoadSceneOfFR(QString scene_info, QString pak_local_path);
    void Slot_RequestUE4ToLoadSceneOfNBProject(QString scene_info, QString pak_local_path);
    void Slot_RequestUE4ToLoadFRProject(Json::Value plan_info);
    // The delete command (CMD 6) for the signed-in account, as
    // RequestDeleteProject.
    void Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name);
    void Slot_RequestUE4ToUnLoadScene();
    void Slot_RequestUE4ToReLoadUserMat(int group_id);
    // A finished download of a scene package goes to its installation.
    void Slot_SceneFinishedDownloadToInstall(int _id, bool _is_result_ok);
    // The end of an installation: the package file goes (or stays for
    // another install, UE4FileHandler::AfterInstall); through the event loop,
    // once the outcome is recorded, the scene becomes a loaded one or the
    // notice tells the failure with its cause, the downloaded-scene list
    // reloads and signalSceneFinishedInstall follows.
    void Slot_SceneFinishedInstall(int _id, bool _is_result_ok);
    // A fetched configuration (its path in the picture folder): of a
    // sibling-tool scene, copied to FR/planConfig/; of a standard scene, its
    // "NB" and "FR" parts written as the plan files. Then the material list
    // and its downloader.
    void Slot_plan_config_loaded(QString _path);
    void Slot_standard_plan_config_loaded(QString _path);

private:
    // A configuration's plan files written (their texts as they now stand):
    // its material list built, its missing files asked for, and the
    // configuration's end told.
    void PlanFilesWritten(const QString &configPath, const QString &name, const QString &toolPlan,
                          const QString &standardPlan);
    void HandlePlayerMessage(const QString &text);
    void OnHello(const Json::Value &body);
    void OnPlanSaved(Json::Value body);
    void Send(int cmd, const Json::Value &body);
    // Whether the player runs and said it listens: a worker's look.
    PlayerReadiness::ReadyCheck PlayerTakesMessages();
    // then() after ms, unless another opening, a log-out or the program's
    // end came meanwhile.
    void Pause(int ms, std::function<void()> then);

    // The commands' bodies from parsed records (the slots parse their texts
    // and come here; an opening hands its request's records).
    void LoadScene(const Json::Value &scene, const QString &pakPath);
    void LoadProject(const Json::Value &scene, const Json::Value &plan);
    void LoadSceneOfFR(const Json::Value &scene, const QString &pakPath);
    // toolPlanThere: whether the sibling-tool plan file is there (a worker
    // looked), which names it to the player.
    void LoadSceneOfNBProject(const Json::Value &scene, const QString &pakPath, bool toolPlanThere);

    // Openings: clears the busy flag and shows the text (tray: shown unless
    // silent; notice: with the error icon unless stateOk).
    void RefuseWithTray(const QString &text, bool silent);
    void RefuseWithNotice(const QString &text, bool stateOk);
    // What a standard scene's opening waits for: the files of its material
    // list by kind, named on this thread (the sibling tool's materials asked
    // of its server), looked at on a worker (LookForMissing).
    struct OpeningFiles
    {
        QStringList materials;
        QStringList meshes;
        QString toolPlan;  // the sibling-tool plan file, named to the player when it is there
    };
    enum class FilesMissing
    {
        None,
        Materials,
        Meshes
    };
    // From the plan files' texts or from the material list (each entry's
    // "targetfile"); an entry no downloader can queue is left out (logged
    // where its address is not valid).
    static OpeningFiles FilesOfPlans(const ScenePlanFiles::Texts &plans);
    static OpeningFiles FilesOfList(const Json::Value &list);
    struct OpeningLook
    {
        FilesMissing missing = FilesMissing::None;
        bool toolPlanThere = false;
        QString package;  // the installed package, "" when its address names none
        bool packageThere = false;
        QString program;  // the scene player
        bool programThere = false;
    };
    // Where an opening's package and player lie, named on this thread.
    struct OpeningPlaces
    {
        QString folder;  // the download folder
        QString packageUrl;
        QString programDir;
        QString engineVersion;
    };
    // The package's and the player's paths and whether they are there, and
    // (with files) what LookForMissing finds. Looks at the disk: a worker's.
    static OpeningLook LookAtOpening(const OpeningPlaces &places, const OpeningFiles *files);
    // The kind of load an opening asks of the player (the request's, or 3
    // and 4 for a sibling-tool and a standard scene).
    static int OpenTypeOf(const SceneOpenRequest &request);
    // Materials when a material file is missing, else Meshes when a mesh
    // file is; and whether the sibling-tool plan file is there. Looks at the
    // disk: a worker's.
    static OpeningLook LookForMissing(const OpeningFiles &files);
    // OpenScene past the busy check and the engine copy, with what a worker
    // found of the package, the player and a standard scene's files (null
    // before: the look is asked for and the call returns false).
    bool OpenCheckedScene(const SceneOpenRequest &request, const OpeningLook *look);
    // A worker looks for the package, the player and a standard scene's
    // files (the plan files read first when no material list is built);
    // OpenCheckedScene goes on with its answer if this is still the opening
    // asked last.
    void OpenAfterFilesLooked(const SceneOpenRequest &request);
    // The steps of an opening once its checks passed: the player started
    // when needed, the hello, the login when needed, load() 300 ms later,
    // the 3000 ms after it, then the outbox; the notice "启动场景失败:Error
    // 10001" when the hello never came, "启动场景失败:Error 10000" when the
    // player never came up. The opening ends after.
    void RunOpening(const QString &program, std::function<void()> load, const char *trace);
    // then() once the player said hello and was seen; checked a 300 ms pause
    // apart until PlayerReadiness::kReadyWaitMs have passed on the bridge's
    // clock since `since`, then the Error 10001 notice and the opening's end.
    void WaitUntilReady(qint64 since, std::function<void()> then);
    // The end of an opening, whatever way: the bridge is free.
    void EndOpening();
    // The package and the engine of a sibling-tool project, looked for by a
    // worker, then the player and the load (CMD 7); a missing one is said on
    // screen. True: the opening goes on to the look.
    bool OpenToolProject(Json::Value &project, qint64 projectId, const QString &projectName, const char *trace);
    // The saved plan as the sibling-tool project object; false when its
    // "frdlPath" has no project and plan parts.
    static bool ProjectOfSavedPlan(const Json::Value &plan, Json::Value &project);

    // Plan configurations: the download of a scene's configuration, the
    // configuration downloaders' ends, the start of a scene's file downloads.
    void StartPlanConfigDownload(int sceneId, const Json::Value &scene);
    // A handler of its own installs the package of the address, once the
    // engine copy and the package clean-up have ended.
    void StartInstall(int sceneId, const QString &url, bool replacesInstalled = false);
    // Whether an install of the address must wait: the engine copy or a
    // clean-up runs, or the player package it puts in place is being removed.
    bool InstallWaits(const QString &url) const;
    void StartInstallNow(int sceneId, const QString &url);
    // Starts the installs that waited, unless the engine copy or a clean-up
    // still runs (then once it has ended).
    void StartWaitingInstalls();
    // While the engine copy runs: keeps open (replacing an opening that
    // waits) for the copy's end and returns true; false when none runs.
    bool OpenAfterEngineCopy(std::function<void()> open);
    void TellOpeningWaits();
    void FinishInstall(int sceneId, bool ok, const InstallFailure &failure);
    UtilityLoopDownloader *ConfigDownloader(UtilityLoopDownloader *&member, bool standard);
    void OnConfigDownloadEnded(UtilityLoopDownloader *downloader, int sceneId, bool ok);
    void StartSceneMatDownload(const QString &configName);

    // The sockets, the ports, the player's state, the outbox (CMD 6) and the trust.
    std::unique_ptr<PlayerChannel> channel;
    QMap<int, QString> installingScenes;
    LocalEngineCopy *m_engineCopy = nullptr;
    std::function<void()> m_openAfterEngineCopy;
    // Counts the openings asked, the log-outs and the program's end: a
    // plan-file read, a look or a pause whose count has moved on belongs to
    // an opening nobody wants now.
    quint64 m_openings = 0;
    bool m_openingRuns = false;
    // The installs waiting for the engine copy or the package clean-up, in
    // the order asked.
    QList<int> m_waitingInstalls;
    bool m_installsWaitForEngineCopy = false;
    int m_packageCleanUps = 0;
    // The installs of finished downloads that never got installed.
    QSet<int> m_installsReplacingInstalled;
    // Player packages being removed, with the number of removals of each.
    QMap<QString, int> m_removingPaks;
    quint64 m_pakRemovalsBegun = 0;  // PakRemovalsBegun
    UtilityLoopDownloader *frConfigDownloader = nullptr;
    UtilityLoopDownloader *nbConfigDownloader = nullptr;
    int outboxTickMs = kOutboxTickMs;
    PlayerReadiness::Pause m_pause;
    PlayerReadiness::Clock m_clock;
};
