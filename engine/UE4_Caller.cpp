#include "engine/UE4_Caller.h"
#include "engine/PlayerEnding.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/DataDriver.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/LocalEngineCopy.h"
#include "engine/PlayerEnvelope.h"
#include "engine/PlayerReadiness.h"
#include "engine/ProcessCheckHelper.h"
#include "engine/ScenePlanFiles.h"
#include "engine/UE4FileHandler.h"
#include "engine/VRFrandle_Caller.h"
#include "platform/ProcessStarter.h"
#include "data/records/InstallFailure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>

#include <climits>

const char *const UE4_Caller::kWindowClass = "UnrealWindow";
const char *const UE4_Caller::kWindowTitleSM5 = "Nimbrel (32-bit, PCD3D_SM5)";
const char *const UE4_Caller::kWindowTitleSM4 = "Nimbrel (32-bit, PCD3D_SM4)";

namespace {

// A scene record to add members to: anything but an object counts as empty.
Json::Value ObjectOf(const Json::Value &value)
{
    return value.isObject() ? value : Json::Value(Json::objectValue);
}

// A plan file of the scene: download folder + folder + the configuration's
// file name; "" when that name would leave the folder.
QString PlanFilePath(const std::string &folder, const Json::Value &scene)
{
    const QString path = ScenePlanFiles::PlanFilePath(folder, ScenePlanFiles::ConfigFileName(scene));
    if (path.isEmpty())
        LogWarn(QStringLiteral("UE4_Caller: the plan configuration of a scene has no usable file name"));
    return path;
}

// The body of a scene loaded from its package with its plan files: the scene
// record named after the package (its file name up to the first dot) and the
// package path, no plan name.
Json::Value ScenePackageBody(const Json::Value &scene, const QString &pakPath)
{
    Json::Value info = ObjectOf(scene);
    info["ue4Name"] = UE4_Caller::Local(QFileInfo(pakPath).fileName().section(QLatin1Char('.'), 0, 0));
    Json::Value attributes(Json::objectValue);
    attributes["localFilePath"] = UE4_Caller::Local(pakPath);
    attributes["sceneInfo"] = info;
    Json::Value body(Json::objectValue);
    body["attrbuteList"] = attributes;
    body["planName"] = "";
    return body;
}

} // namespace

UE4_Caller::UE4_Caller()
    : channel(std::make_unique<PlayerChannel>(
          QStringLiteral("UE4_Caller"), 6, PlayerChannel::Encoding::Gbk, [this] { return OwnPlayerProcesses(); }, this,
          [](const QString &text) { qDebug().noquote() << "UE4_Caller::SendMsgToUE4Client=" + text; }))
{
    connect(channel.get(), &PlayerChannel::datagramsPending, this, &UE4_Caller::slotReceiveMessage);
    connect(channel.get(), &PlayerChannel::outboxTick, this, &UE4_Caller::HandleOneQueuedMsg);
    ResetState();
    connect(UiHub::Instance(), &UiHub::signals_ItemDownloadFinished, this,
            &UE4_Caller::Slot_SceneFinishedDownloadToInstall);
    connect(MMSCMibSingleton<Voq_VR_DataDriver>::instance(), &Voq_VR_DataDriver::signal_user_mat_changed, this,
            &UE4_Caller::Slot_RequestUE4ToReLoadUserMat, Qt::QueuedConnection);
    BindListenPort();
    m_engineCopy = new LocalEngineCopy(this);
    connect(m_engineCopy, &LocalEngineCopy::Signal_CopyStarted, this, [this] {
        if (m_openAfterEngineCopy)
            TellOpeningWaits();
    });
    // An opening still under way at the program's end sends nothing more.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &UE4_Caller::DropOpening);
}

UE4_Caller::~UE4_Caller()
{
    StopLoopHandleMsg();
}

// ----- Channel -----------------------------------------------------------------

void UE4_Caller::BindListenPort()
{
    channel->Bind(ServerConfig::PlayerListenPort());
}

bool UE4_Caller::ReadInt(const Json::Value &value, int &out)
{
    return PlayerEnvelope::ReadInt(value, out);
}

void UE4_Caller::slotReceiveMessage()
{
    channel->ReadPending([this](const QString &text, const QHostAddress &sender, quint16 senderPort) {
        channel->Deal(text, sender, senderPort, [this](const QString &message) {
            qDebug().noquote() << "UE4_Caller::slotReceiveMessage()=" + SessionSecrets::Masked(message);
            HandlePlayerMessage(message);
        });
    });
}

void UE4_Caller::DealRcevedMsg(const QString &text, const QHostAddress &sender, quint16 senderPort)
{
    channel->Deal(text, sender, senderPort, [this](const QString &message) { HandlePlayerMessage(message); });
}

void UE4_Caller::HandlePlayerMessage(const QString &text)
{
    PlayerEnvelope::Received message;
    const PlayerEnvelope::Reading reading = PlayerEnvelope::Read(text, message);
    if (reading == PlayerEnvelope::Reading::NotJson) {
        LogWarn(QStringLiteral("%1:bad ret=%2").arg("UE4_Caller::DealRcevedMsg", SessionSecrets::Masked(text)));
        return;
    }
    if (reading == PlayerEnvelope::Reading::NotMessage) {
        LogWarn(QStringLiteral("UE4_Caller::DealRcevedMsg: not a player message, dropped=%1")
                    .arg(SessionSecrets::Masked(text)));
        return;
    }
    if (reading == PlayerEnvelope::Reading::BadCommand || !message.typeReadable) {
        qDebug() << "UE4_Caller::DealRcevedMsg: members of the wrong kind, dropped";
        return;
    }
    if (message.cmd == 0)
        OnHello(message.body);
    else if (message.cmd == 2)
        OnPlanSaved(message.body);
}

void UE4_Caller::OnHello(const Json::Value &body)
{
    const Json::Value &info = ThisJsonCommon::Member(body, "info");
    if (!info.isString() || info.asString() != "ok")
        return;
    int port = 0;
    if (!ReadInt(ThisJsonCommon::Member(body, "uePort"), port))
        return;
    // The port picks where the login (password and token) goes.
    if (port < 1 || port > 65535 || port == channel->ListenPort()) {
        LogWarn(QStringLiteral("UE4_Caller::DealRcevedMsg: hello refused, port %1").arg(port));
        return;
    }
    channel->SetPlayerPort(port);
    // For a later run; the settings' own thread writes it, the login below
    // does not wait for the disk.
    MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", QString::number(port));
    Slot_RequestUE4ToLogin();
    channel->isUE4ReadyToCommunicate = true;
}

void UE4_Caller::OnPlanSaved(Json::Value body)
{
    if (body.isNull())
        body = Json::Value(Json::objectValue);
    if (!IsStorablePlan(body, "UE4_Caller"))
        return;
    body["timeID"] = Json::UInt64(QDateTime::currentSecsSinceEpoch());
    UiHub::Instance()->SaveProjectSceneFromPlayer(body);
}

bool UE4_Caller::IsStorablePlan(const Json::Value &plan, const char *channel)
{
    // The plan's name names its file in the player's folders and its time is
    // its key in the store: both as the names of downloaded files are checked.
    for (const char *key : {"planName", "createTime"}) {
        const Json::Value &value = ThisJsonCommon::Member(plan, key);
        if (value.isNull())
            continue;
        const QString text = value.isString() ? GbkToQString(value.asString()) : QString();
        if (value.isString() && (text.isEmpty() || TransferPaths::IsPlainFileName(text)))
            continue;
        LogWarn(QStringLiteral("%1::DealRcevedMsg: a saved plan with an unusable \"%2\" dropped")
                    .arg(QLatin1String(channel), QLatin1String(key)));
        return false;
    }
    return true;
}

void UE4_Caller::Send(int cmd, const Json::Value &body)
{
    SendMsgToUE4Client(PlayerChannel::BuildMessage(cmd, body));
}

void UE4_Caller::SendMsgToUE4Client(const QByteArray &datagram)
{
    channel->Send(datagram);
}

Json::Value UE4_Caller::Local(const QString &text)
{
    return Json::Value(QStringToGbk(text));
}

namespace {

// The texts of a tree parsed from UTF-8, as GBK (keys are ASCII).
void RecodeToGbk(Json::Value &value)
{
    if (value.isString()) {
        value = Json::Value(QStringToGbk(QString::fromStdString(value.asString())));
        return;
    }
    if (value.isArray() || value.isObject()) {
        for (Json::Value &child : value)
            RecodeToGbk(child);
    }
}

} // namespace

Json::Value UE4_Caller::ParseLocal(const QString &text)
{
    // Parsed as UTF-8 first: the records' writer spells non-ASCII letters as
    // \u escapes, which the parser turns into UTF-8, never into GBK.
    Json::Value value;
    if (ThisJsonCommon::Parse(text.toStdString(), &value))
        RecodeToGbk(value);
    return value;
}

// ----- Commands ---------------------------------------------------------------

void UE4_Caller::Slot_RequestUE4ToLogin()
{
    const Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    Json::Value body(Json::objectValue);
    body["id"] = account->GetUserId();
    body["account"] = Local(account->GetAccount());
    body["name"] = Local(login->GetUserName());
    body["password"] = Local(login->GetPassword());
    body["token"] = Local(login->GetToken());
    body["bid"] = login->GetBid();
    body["FrCacheDir"] = Local(MMSCMibSingleton<VRFrandle_Caller>::instance()->GetFRCacheDir());
    Send(0, body);
}

void UE4_Caller::Slot_RequestUE4ToLogout()
{
    // An opening still waiting (for its plan files, the player or its hello)
    // is the session's.
    DropOpening();
    Json::Value body(Json::objectValue);
    body["account"] = Local(MMSCMibSingleton<Login_DataDriver>::instance()->GetUserName());
    Send(3, body);
}

void UE4_Caller::Slot_RequestUE4ToLoadScene(QString scene_info, QString pak_local_path)
{
    LoadScene(ParseLocal(scene_info), pak_local_path);
}

void UE4_Caller::LoadScene(const Json::Value &scene, const QString &pakPath)
{
    Json::Value body(Json::objectValue);
    body["sceneInfo"] = scene;
    body["localFilePath"] = Local(pakPath);
    channel->currentScenePath = pakPath;
    Send(1, body);
}

void UE4_Caller::Slot_RequestUE4ToLoadProject(QString scene_info, QString user_project_name)
{
    LoadProject(ParseLocal(scene_info), ParseLocal(user_project_name));
}

void UE4_Caller::LoadProject(const Json::Value &scene, const Json::Value &plan)
{
    Json::Value body(Json::objectValue);
    body["planName"] = ThisJsonCommon::Member(plan, "planName");
    body["planPath"] = ThisJsonCommon::Member(plan, "planPath");
    if (plan.isObject() && plan.isMember("frdlPath"))
        body["frdlPath"] = plan["frdlPath"];
    body["attrbuteList"] = scene;
    Send(5, body);
}

void UE4_Caller::Slot_RequestUE4ToLoadSceneOfFR(QString scene_info, QString pak_local_path)
{
    LoadSceneOfFR(ParseLocal(scene_info), pak_local_path);
}

void UE4_Caller::LoadSceneOfFR(const Json::Value &scene, const QString &pakPath)
{
    const bool fromTool = ThisJsonCommon::GetInt(scene, "source") == 2;
    Json::Value body = ScenePackageBody(scene, pakPath);
    body["frdlPath"] = Local(PlanFilePath(fromTool ? FR_PLAN_CONFIG_DIR : NB_PLAN_CONFIG_DIR, scene));
    Send(7, body);
}

void UE4_Caller::Slot_RequestUE4ToLoadSceneOfNBProject(QString scene_info, QString pak_local_path)
{
    const Json::Value scene = ParseLocal(scene_info);
    const QString toolPlan = PlanFilePath(FR_PLAN_CONFIG_DIR, scene);
    LoadSceneOfNBProject(scene, pak_local_path, !toolPlan.isEmpty() && QFileInfo(toolPlan).isFile());
}

void UE4_Caller::LoadSceneOfNBProject(const Json::Value &scene, const QString &pakPath, bool toolPlanThere)
{
    const QString toolPlan = PlanFilePath(FR_PLAN_CONFIG_DIR, scene);
    Json::Value body = ScenePackageBody(scene, pakPath);
    body["planPath"] = Local(PlanFilePath(NB_PLAN_CONFIG_DIR, scene));
    body["frdlPath"] = Local(toolPlanThere ? toolPlan : QString());
    Send(5, body);
}

void UE4_Caller::Slot_RequestUE4ToLoadFRProject(Json::Value plan_info)
{
    // Joined, not filled in: names from the server may hold "%".
    const QString planName = ThisJsonCommon::ToText(ThisJsonCommon::Member(plan_info, "planName"));
    const QString frdlPath = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetCachePath()
                             + QString::number(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId()) + "/"
                             + ThisJsonCommon::ToText(ThisJsonCommon::Member(plan_info, "proId")) + "_"
                             + ThisJsonCommon::ToText(ThisJsonCommon::Member(plan_info, "proName")) + "/" + planName
                             + "/" + planName + ".json";
    Json::Value sceneInfo(Json::objectValue);
    sceneInfo["ue4Name"] = QString::number(ThisJsonCommon::GetInt(plan_info, "proId")).toStdString();
    sceneInfo["ue4Uri"] = ThisJsonCommon::Member(plan_info, "downloadAddress");
    sceneInfo["ue4Length"] = Json::UInt64(qMax<qint64>(ThisJsonCommon::GetInt64(plan_info, "downloadFileSize"), 0));
    Json::Value attributes(Json::objectValue);
    attributes["localFilePath"] = ThisJsonCommon::Member(plan_info, "localFilePath");
    attributes["sceneInfo"] = sceneInfo;
    Json::Value body(Json::objectValue);
    body["planName"] = ThisJsonCommon::Member(plan_info, "planNameMine");
    body["frdlPath"] = Local(frdlPath);
    body["attrbuteList"] = attributes;
    Send(7, body);
}

void UE4_Caller::Slot_RequestUE4ToUnLoadScene()
{
    Json::Value body(Json::objectValue);
    body["localFilePath"] = Local(channel->currentScenePath);
    Send(2, body);
}

void UE4_Caller::Slot_RequestUE4ToReLoadUserMat(int group_id)
{
    Json::Value body(Json::objectValue);
    body["groupId"] = group_id;
    Send(4, body);
}

// ----- The player program -----------------------------------------------------

QString UE4_Caller::GetUE4ProcessName() const
{
    // A development set-up names its own player build (mode_config.ini).
    const QString name = MMSCMibSingleton<AppPaths>::instance()->GetUe4ProcessName();
    return name.isEmpty() ? QString::fromStdString(UE4_PROCESS_NAME) : name;
}

PlayerProcesses UE4_Caller::OwnPlayerProcesses() const
{
    return PlayerProcesses(GetUE4ProcessName(),
                           ScenePlayerPaths::EngineFolders(UiHub::Instance()->GetModelDownloadDir(), ProgramDir()));
}

WindowFinder::Handle UE4_Caller::FindUE4ClientWindow()
{
    return PlayerReadiness::FindWindow(kWindowTitleSM5, kWindowTitleSM4);
}

bool UE4_Caller::CheckUE4ClientReady(bool toFront)
{
    if (!PlayerReadiness::Check(OwnPlayerProcesses(), FindUE4ClientWindow(), toFront))
        return false;
    channel->isUE4ClientRunningNow = true;
    return true;
}

bool UE4_Caller::IsUE4ClientRunning()
{
    return PlayerReadiness::IsRunning(OwnPlayerProcesses(), FindUE4ClientWindow());
}

void UE4_Caller::RunUE4ClientByShell(const QString &program)
{
    const QStringList arguments{QStringLiteral("-voqport=%1").arg(GetListenPort())};
    PlayerReadiness::StartOffThread(program, arguments, QStringLiteral("UE4_Caller::RunUE4ClientByShell"));
}

void UE4_Caller::RunUE4Client(const QString &program)
{
    PlayerReadiness::RunTraced(program, {QStringLiteral("-voqport=%1").arg(GetListenPort())});
}

void UE4_Caller::ResetState()
{
    channel->ResetState();
}

void UE4_Caller::Pause(int ms, std::function<void()> then)
{
    const quint64 opening = m_openings;
    std::function<void()> goOn = [this, opening, then = std::move(then)] {
        if (opening == m_openings)
            then();
    };
    if (m_pause)
        m_pause(ms, std::move(goOn));
    else
        QTimer::singleShot(ms, this, std::move(goOn));
}

void UE4_Caller::DropOpening()
{
    ++m_openings;
    m_openingRuns = false;
    channel->isCallingUE4Now = false;
}

void UE4_Caller::StartUE4Client(const QString &program, bool toFront, std::function<void(bool up)> answer)
{
    // Running since an earlier run of the client: the port it announced then.
    const auto restorePort = [this] {
        if (channel->PlayerPort() != 0)
            return;
        QString stored;
        MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
        bool ok = false;
        const uint port = stored.toUInt(&ok);
        channel->SetPlayerPort(ok && port >= 1 && port <= 65535 ? int(port) : 0);
    };
    // Each poll's look (the process list, the X server) is a worker's; its
    // answer goes on with the polls unless the opening was dropped meanwhile.
    const quint64 opening = m_openings;
    const PlayerReadiness::ReadyCheck ready = PlayerReadiness::CheckOffThread(
        this, OwnPlayerProcesses(), kWindowTitleSM5, kWindowTitleSM4, toFront,
        [this, opening] { return opening == m_openings; }, {}, [this] { channel->isUE4ClientRunningNow = true; });
    channel->StartPlayer(
        ready, [this, program] { RunUE4ClientByShell(program); },
        [this](int ms, std::function<void()> then) { Pause(ms, std::move(then)); }, restorePort, std::move(answer),
        m_clock);
}

int UE4_Caller::KillUE4Client()
{
    return KillProcessesContainingName(GetUE4ProcessName(), OwnPlayerProcesses());
}

void UE4_Caller::KillUE4ClientOffThread()
{
    // Named here (the engine folders from memory); /proc is the worker's.
    PlayerEnding::Ask(GetUE4ProcessName(), OwnPlayerProcesses());
}

bool UE4_Caller::IsScenePackageInstalled(const QString &packageUrl) const
{
    return ::IsScenePackageInstalled(packageUrl);
}

// ----- Package installation ---------------------------------------------------

void UE4_Caller::Slot_SceneFinishedDownloadToInstall(int _id, bool _is_result_ok)
{
    if (!_is_result_ok)
        return;
    const QString url = UE4FileHandler::CachedPackageUrl(_id);
    if (url.isEmpty()) {
        LogWarn(QStringLiteral("FAIL=UE4_Caller::Slot_SceneFinishedDownloadToInstall-3003"));
        return;
    }
    std::string text;
    MMSCMibSingleton<Cache_DataDriver>::instance()->GetItemJsonText(_id, &text);
    Json::Value item;
    ThisJsonCommon::Parse(text, &item);
    const int source = ThisJsonCommon::GetInt(item, "source");
    if (source == 2 || source == 3)
        StartPlanConfigDownload(_id, item);
    StartInstall(_id, url);
}

bool UE4_Caller::InstallDownloadedPackage(int sceneId, bool replacesInstalled, const QString &knownUrl)
{
    const QString url = knownUrl.isEmpty() ? UE4FileHandler::CachedPackageUrl(sceneId) : knownUrl;
    if (url.isEmpty()) {
        LogWarn(QStringLiteral("UE4_Caller::InstallDownloadedPackage: scene %1 has no package address").arg(sceneId));
        return false;
    }
    StartInstall(sceneId, url, replacesInstalled);
    return true;
}

void UE4_Caller::StartInstall(int sceneId, const QString &url, bool replacesInstalled)
{
    installingScenes[sceneId] = url;
    if (replacesInstalled)
        m_installsReplacingInstalled.insert(sceneId);
    // The package goes into the engine's scene folder once the engine copy
    // there has ended and no removal still has the player package's name,
    // and is read once the clean-up of packages has ended; the scene counts
    // as installing meanwhile.
    if (InstallWaits(url)) {
        if (!m_waitingInstalls.contains(sceneId))
            m_waitingInstalls.append(sceneId);
        StartWaitingInstalls();
        return;
    }
    StartInstallNow(sceneId, url);
}

bool UE4_Caller::InstallWaits(const QString &url) const
{
    if (m_engineCopy->IsRunning() || m_packageCleanUps > 0)
        return true;
    if (m_removingPaks.isEmpty())
        return false;
    // As text: the removal names the player package by the same path.
    return IsPakBeingRemoved(TransferPaths::JoinInsideAsText(
        ScenePlayerPaths::SceneFolder(UiHub::Instance()->GetModelDownloadDir()), ScenePackagePaths::PakName(url)));
}

void UE4_Caller::StartWaitingInstalls()
{
    if (m_engineCopy->IsRunning()) {
        if (!m_installsWaitForEngineCopy) {
            m_installsWaitForEngineCopy = true;
            m_engineCopy->WhenReady(this, [this] {
                m_installsWaitForEngineCopy = false;
                StartWaitingInstalls();
            });
        }
        return;
    }
    if (m_packageCleanUps > 0)
        return;
    const QList<int> waiting = m_waitingInstalls;
    m_waitingInstalls.clear();
    for (int sceneId : waiting) {
        // One that ended meanwhile (a log-out) is no longer asked for.
        if (!installingScenes.contains(sceneId))
            continue;
        const QString url = installingScenes.value(sceneId);
        // One whose player package is still being removed waits on.
        if (InstallWaits(url))
            m_waitingInstalls.append(sceneId);
        else
            StartInstallNow(sceneId, url);
    }
}

void UE4_Caller::EndPackageCleanUp()
{
    if (m_packageCleanUps > 0)
        --m_packageCleanUps;
    StartWaitingInstalls();
}

void UE4_Caller::BeginPakRemoval(const QString &pak)
{
    if (!pak.isEmpty()) {
        ++m_removingPaks[pak];
        ++m_pakRemovalsBegun;
    }
}

void UE4_Caller::EndPakRemoval(const QString &pak)
{
    auto it = m_removingPaks.find(pak);
    if (it == m_removingPaks.end())
        return;
    if (--it.value() <= 0)
        m_removingPaks.erase(it);
    StartWaitingInstalls();
}

void UE4_Caller::StartInstallNow(int sceneId, const QString &url)
{
    auto *handler = new UE4FileHandler(this, sceneId);
    handler->SetReplacesInstalled(m_installsReplacingInstalled.remove(sceneId));
    handler->InstallScenePackage(url);
}

void UE4_Caller::Slot_SceneFinishedInstall(int _id, bool _is_result_ok)
{
    // The handler has reported once and for all.
    InstallFailure failure;
    int userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    if (auto *handler = qobject_cast<UE4FileHandler *>(sender())) {
        failure = handler->GetFailure();
        userId = handler->GetUserId();
        handler->deleteLater();
    }
    UE4FileHandler::AfterInstall(_id, installingScenes.take(_id), _is_result_ok, failure,
                                 QStringLiteral("UE4_Caller::Slot_SceneFinishedInstall"), userId, true);
    // After the outcome is recorded (AfterInstall posted it): the cards then
    // find a kept package to offer installing again.
    QMetaObject::invokeMethod(this, [this, _id, _is_result_ok, failure] { FinishInstall(_id, _is_result_ok, failure); },
                              Qt::QueuedConnection);
}

void UE4_Caller::FinishInstall(int sceneId, bool ok, const InstallFailure &failure)
{
    // A scene counts as loaded once its package is installed, and only then
    // (AfterInstall recorded it): a failed install leaves it to be installed
    // or downloaded again.
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (!ok)
        UiHub::Instance()->Slot_show_msg_notice(
            (failure.IsFailure() ? failure : InstallFailure(InstallFailure::Other)).NoticeText(), false);
    cache->UpdateSceneCounts();
    UiHub::Instance()->Slot_GenericReloadUIByKeyName(QStringLiteral("SceneLoadedListView"), QString());
    emit signalSceneFinishedInstall(sceneId, ok);
}

#include "moc_UE4_Caller.cpp"
