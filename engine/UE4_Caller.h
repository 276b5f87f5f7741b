#pragma once

#include "app/MMSCMibSingleton.h"
#include "platform/WindowFinder.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <json/value.h>

#include <functional>

class ProcessCheckHelper;
class QHostAddress;
class QUdpSocket;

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
// One instance, created at start-up by the task queue's Init, so the port is
// bound from then on; GUI thread only. Every wait processes events, so the
// hello is handled while an operation waits for it.
class UE4_Caller : public QObject, public MMSCMibSingleton<UE4_Caller>
{
    Q_OBJECT

public:
    // The player's window: this class with the first title, else the second.
    static const char *const kWindowClass;
    static const char *const kWindowTitleSM5;
    static const char *const kWindowTitleSM4;
    // StartUE4Client polls this many times, each a 300 ms wait apart.
    static constexpr int kStartPolls = 201;

    UE4_Caller();
    ~UE4_Caller() override;

    // ----- Channel -----

    // (Re)binds the receiving socket to 127.0.0.1 at the player port setting
    // (ServerConfig::PlayerListenPort; 0 takes a free port). A failed bind is
    // logged; nothing will arrive then.
    void BindListenPort();
    // The port the player is told with "-voqport=" (the bound one).
    int GetListenPort() const { return listenPort; }
    // The player's port as its hello or tmp.ini gave it; 0 before.
    int GetUePort() const { return uePort; }
    void SetUePort(int port) { uePort = port; }

    // Parses one received message and acts on it. The sender is where the
    // datagram came from: a hello counts only from 127.0.0.1.
    void DealRcevedMsg(const QString &text, const QHostAddress &sender);
    // Sends one message text (GBK) to 127.0.0.1 at uePort.
    void SendMsgToUE4Client(const QString &text);
    // The text of a player message: the styled JSON of the envelope.
    static QString BuildMessage(int cmd, const Json::Value &body);

    // ----- The player program -----

    // Starts the player unless it runs already and polls up to 201 times, a
    // 300 ms wait apart, until its process and window are there. False (with
    // the warning "启动场景失败:Error 10000") when they never are.
    bool StartUE4Client(const QString &program, bool toFront);
    // One readiness check: the player's process runs and its window exists;
    // then it is brought to the front when asked and isUE4ClientRunningNow_ is set.
    bool CheckUE4ClientReady(bool toFront);
    // Process and window are there; no flag changes.
    bool IsUE4ClientRunning();
    // Starts the program detached with "-voqport=<listen port>".
    void RunUE4ClientByShell(const QString &program);
    // The same through the program starter's other way; nothing calls it.
    void RunUE4Client(const QString &program);
    void ResetState();
    WindowFinder::Handle FindUE4ClientWindow();
    // The development name of mode_config.ini, else "Nimbrel-Win32-Shipping.exe".
    QString GetUE4ProcessName() const;
    // Ends every process of this user whose name contains the player's
    // process name (never this program). The number ended.
    int KillUE4Client();

    bool IsSceneInstalling(int sceneId) const { return installingScenes.contains(sceneId); }
    bool IsScenePackageInstalled(const QString &packageUrl) const;

    bool IsCallingUE4Now() const { return isCallingUE4Now; }
    bool IsUE4ClientRunningNow() const { return isUE4ClientRunningNow_; }
    bool IsUE4ReadyToCommunicate() const { return isUE4ReadyToCommunicate; }
    bool IsLoginNeeded() const { return isLoginNeeded; }
    QString GetCurrentScenePath() const { return currentScenePath; }

    // Every wait of the bridge (the 300 ms polls) goes through this; it must
    // process events. Empty: ThisWidgetCommon::WaitMs.
    using WaitFunction = std::function<void(int ms)>;
    void SetWaitFunction(WaitFunction wait) { m_wait = std::move(wait); }

signals:
    // Declared; nothing emits it.
    void signalMessageAvailable(QString);
    // The installation of a downloaded scene package has ended.
    void signalSceneFinishedInstall(int _id, bool _is_result_ok);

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
    // The delete command (CMD 6) and its outbox come with the scene openings.
    void Slot_RequestUE4ToUnLoadScene();
    void Slot_RequestUE4ToReLoadUserMat(int group_id);
    // A finished download of a scene package goes to its installation.
    void Slot_SceneFinishedDownloadToInstall(int _id, bool _is_result_ok);
    // The end of an installation: the package file goes, the downloaded-scene
    // list reloads and signalSceneFinishedInstall follows.
    void Slot_SceneFinishedInstall(int _id, bool _is_result_ok);

private:
    void OnHello(const Json::Value &body, const QHostAddress &sender);
    void OnPlanSaved(Json::Value body);
    void Send(int cmd, const Json::Value &body);
    void Wait(int ms);
    // Whether a process of the player runs (without the check's ending of copies).
    bool IsPlayerProcessRunning() const;
    // The password and token of the session: masked in every trace.
    static QStringList SessionSecrets();

    int listenPort = 0;
    int uePort = 0;
    bool isCallingUE4Now = false;
    bool isUE4ClientRunningNow_ = false;
    bool isUE4ReadyToCommunicate = false;
    QUdpSocket *listenSocket = nullptr;
    QUdpSocket *sendSocket = nullptr;
    ProcessCheckHelper *processChecker = nullptr;
    QString currentScenePath;
    bool isLoginNeeded = true;
    QMap<int, QString> installingScenes;
    WaitFunction m_wait;
};
