// The sibling tool's own scene player: its loopback channel (UTF-8 out, GBK
// in), its start and readiness, the opening of a project plan, the command
// writers, the outbox of plan deletes and the package installation twins.
#include "engine/VRFrandle_Caller.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/DataDriver.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/SessionSecrets.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/PlayerEnvelope.h"
#include "engine/PlayerReadiness.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "platform/ProcessStarter.h"
#include "platform/ProcessTable.h"
#include "platform/Registry.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>

using namespace ThisJsonCommon;

const char *const VRFrandle_Caller::kPlayerSubPath = "fdEngine/WindowsNoEditor/Frandle.exe";
const char *const VRFrandle_Caller::kPlayerProcess = "Frandle.exe";
const char *const VRFrandle_Caller::kWindowTitleSM5 = "Frandle (32-bit, PCD3D_SM5)";
const char *const VRFrandle_Caller::kWindowTitleSM4 = "Frandle (32-bit, PCD3D_SM4)";

namespace {

const int kPollWaitMs = PlayerReadiness::kPollWaitMs;
// An opening's refusals that the scene player's opening has no twin of.
const QString kProjectUnknown = QStringLiteral("场景文件数据错误，反馈码:20000");
const QString kToolMissing = QStringLiteral("Frandle未安装，请先下载安装Frandle");

const int kHelloWaitMs = 500;
const int kPlayerStepWaitMs = 800;

} // namespace

// ----- Channel -----------------------------------------------------------------

void VRFrandle_Caller::BindListenPort()
{
    channel->Bind(ServerConfig::FrandleListenPort());
}

void VRFrandle_Caller::slotReceiveMessage()
{
    channel->ReadPending([this](const QString &text, const QHostAddress &sender, quint16 senderPort) {
        channel->Deal(text, sender, senderPort, [this](const QString &message) {
            LogWarn(QStringLiteral("$$$recv=%1").arg(SessionSecrets::Masked(message)));
            HandlePlayerMessage(message);
        });
    });
}

void VRFrandle_Caller::DealRcevedMsg(const QString &text, const QHostAddress &sender, quint16 senderPort)
{
    channel->Deal(text, sender, senderPort, [this](const QString &message) { HandlePlayerMessage(message); });
}

void VRFrandle_Caller::HandlePlayerMessage(const QString &text)
{
    PlayerEnvelope::Received message;
    const PlayerEnvelope::Reading reading = PlayerEnvelope::Read(text, message);
    if (reading == PlayerEnvelope::Reading::NotJson) {
        LogWarn(QStringLiteral("%1:bad ret=%2")
                    .arg("VRFrandle_Caller::DealRcevedMsg", SessionSecrets::Masked(text)));
        return;
    }
    if (reading != PlayerEnvelope::Reading::Message) {
        qDebug() << "VRFrandle_Caller::DealRcevedMsg: not a player message, dropped";
        return;
    }
    const Json::Value &body = message.body;
    const int cmd = message.cmd;
    if (cmd == 101) {
        qDebug().noquote() << "RcevedMsgCmdType_TestRet=" + SessionSecrets::Masked(text);
        channel->isUE4ReadyToCommunicate = true;
    } else if (cmd == 102) {
        OnHello(body);
    } else if (cmd == 104) {
        const Json::Value plan = body.isNull() ? Json::Value(Json::objectValue) : body;
        if (UE4_Caller::IsStorablePlan(plan, "VRFrandle_Caller"))
            UiHub::Instance()->SaveProjectSceneFromPlayer(plan);
    }
}

void VRFrandle_Caller::OnHello(const Json::Value &body)
{
    const Json::Value &info = Member(body, "info");
    if (!info.isString() || info.asString() != "ok")
        return;
    // The login after the pause, unless the session or the program ended
    // meanwhile (an opening asked meanwhile needs it all the same).
    const quint64 ends = m_sessionEnds;
    Later(kHelloWaitMs, [this, ends] {
        if (ends != m_sessionEnds)
            return;
        Slot_RequestUE4ToLogin();
        channel->isUE4ReadyToCommunicate = true;
    });
}

void VRFrandle_Caller::Send(int cmd, const Json::Value &body)
{
    SendMsgToUE4Client(PlayerChannel::BuildMessage(cmd, body));
}

void VRFrandle_Caller::SendMsgToUE4Client(const QByteArray &datagram)
{
    channel->Send(datagram);
}

// ----- Commands ----------------------------------------------------------------

void VRFrandle_Caller::Slot_RequestUE4ToTest()
{
    Json::Value body(Json::objectValue);
    body["return_msg"] = "frandle_return ";
    Send(100, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToLogin()
{
    const Login_DataDriver *login = MMSCMibSingleton<Login_DataDriver>::instance();
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    Json::Value body(Json::objectValue);
    body["id"] = account->GetUserId();
    body["account"] = account->GetAccount().toStdString();
    body["name"] = login->GetUserName().toStdString();
    body["password"] = login->GetPassword().toStdString();
    body["token"] = login->GetToken().toStdString();
    Send(103, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToLoadScene(Json::Value plan_info)
{
    Json::Value body(Json::objectValue);
    body["localFilePath"] = Member(plan_info, "localFilePath");
    body["id"] = ToText(Member(plan_info, "proId")).toStdString();
    body["planId"] = GetInt(plan_info, "id");
    channel->currentScenePath = GetString(plan_info, "localFilePath");
    Send(104, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToUnLoadScene()
{
    Json::Value body(Json::objectValue);
    body["localFilePath"] = channel->currentScenePath.toStdString();
    Send(105, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToLogout()
{
    Json::Value body(Json::objectValue);
    body["account"] = MMSCMibSingleton<Login_DataDriver>::instance()->GetUserName().toStdString();
    Send(106, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToReLoadUserMat(int group_id)
{
    Json::Value body(Json::objectValue);
    body["groupId"] = group_id;
    Send(107, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToLoadProject(QString scene_info, QString user_project_name)
{
    Q_UNUSED(scene_info);
    Json::Value body(Json::objectValue);
    body["planName"] = user_project_name.toStdString();
    Send(108, body);
}

void VRFrandle_Caller::Slot_RequestUE4ToDeleteProject(QString scene_info, QString user_project_name)
{
    RequestDeleteProject(scene_info, user_project_name, Login2_DataDriver::instance()->GetAccount());
}

void VRFrandle_Caller::RequestDeleteProject(const QString &scene_info, const QString &user_project_name,
                                            const QString &account)
{
    Json::Value body(Json::objectValue);
    body["planName"] = user_project_name.toStdString();
    Json::Value attributes;
    ThisJsonCommon::Parse(scene_info, &attributes);
    body["attrbuteList"] = attributes;
    channel->SendOrKeep(PlayerChannel::BuildMessage(109, body), PlayerOutbox::PlanId(scene_info, user_project_name),
                        account, PlayerTakesMessages());
}

PlayerReadiness::ReadyCheck VRFrandle_Caller::PlayerTakesMessages()
{
    // The process list and the X server are a worker's to look at; whether
    // the player said it listens is read when its answer comes.
    return PlayerReadiness::TakesMessagesOffThread(channel.get(), OwnPlayerProcesses(), kWindowTitleSM5,
                                                   kWindowTitleSM4,
                                                   [this] { return channel->isUE4ReadyToCommunicate; });
}

// ----- The player program ------------------------------------------------------

QString VRFrandle_Caller::PlayerProgram(const QString &installFolder)
{
    const QString sub = QString::fromLatin1(kPlayerSubPath);
    const int slash = sub.lastIndexOf(QLatin1Char('/')) + 1;
    return installFolder + sub.left(slash) + ProcessTable::NativeExecutableName(sub.mid(slash));
}

QString VRFrandle_Caller::GetUE4ProcessName() const
{
    return QString::fromLatin1(kPlayerProcess);
}

PlayerProcesses VRFrandle_Caller::OwnPlayerProcesses() const
{
    const QString install = Registry::Current()->GetValue(kMachineKey, kInstallPathValue).toString();
    if (install.isEmpty())
        return PlayerProcesses(GetUE4ProcessName(), {});
    const QString sub = QString::fromLatin1(kPlayerSubPath);
    return PlayerProcesses(GetUE4ProcessName(),
                           {QString(install).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/')
                            + sub.left(sub.indexOf(QLatin1Char('/')) + 1)});
}

WindowFinder::Handle VRFrandle_Caller::FindUE4ClientWindow()
{
    return PlayerReadiness::FindWindow(kWindowTitleSM5, kWindowTitleSM4);
}

bool VRFrandle_Caller::CheckUE4ClientReady(bool toFront)
{
    const WindowFinder::Handle window = FindUE4ClientWindow();
    UiHub::Instance()->ShowAppTrayMessage(window ? QStringLiteral("已经找到窗口...") : QStringLiteral("还未找到窗口..."), false);
    if (!PlayerReadiness::Check(OwnPlayerProcesses(), window, toFront))
        return false;
    channel->isUE4ClientRunningNow = true;
    return true;
}

bool VRFrandle_Caller::IsUE4ClientRunning()
{
    return PlayerReadiness::IsRunning(OwnPlayerProcesses(), FindUE4ClientWindow());
}

void VRFrandle_Caller::RunUE4ClientByShell(const QString &program)
{
    const QStringList arguments{QStringLiteral("-VRClient=%1").arg(GetListenPort()),
                                QStringLiteral("-VRFrandleUE4=%1").arg(GetPlayerPort())};
    PlayerReadiness::StartOffThread(program, arguments, QStringLiteral("VRFrandle_Caller::RunUE4ClientByShell"));
}

void VRFrandle_Caller::RunUE4Client(const QString &program)
{
    PlayerReadiness::RunTraced(program, {QStringLiteral("-voqport=%1").arg(GetListenPort())});
}

void VRFrandle_Caller::StartUE4Client(const QString &program, bool toFront, std::function<void(bool up)> answer)
{
    // Each poll's look (the process list, the X server) is a worker's; its
    // answer goes on with the polls unless the opening was dropped meanwhile.
    const quint64 opening = m_openings;
    const PlayerReadiness::ReadyCheck ready = PlayerReadiness::CheckOffThread(
        this, OwnPlayerProcesses(), kWindowTitleSM5, kWindowTitleSM4, toFront,
        [this, opening] { return opening == m_openings; },
        [](const PlayerReadiness::Look &look) {
            UiHub::Instance()->ShowAppTrayMessage(
                look.window ? QStringLiteral("已经找到窗口...") : QStringLiteral("还未找到窗口..."), false);
        },
        [this] { channel->isUE4ClientRunningNow = true; });
    channel->StartPlayer(
        ready, [this, program] { RunUE4ClientByShell(program); },
        [this](int ms, std::function<void()> then) { Pause(ms, std::move(then)); }, {}, std::move(answer), m_clock);
}

void VRFrandle_Caller::Later(int ms, std::function<void()> then)
{
    if (m_pause)
        m_pause(ms, std::move(then));
    else
        QTimer::singleShot(ms, this, std::move(then));
}

void VRFrandle_Caller::Pause(int ms, std::function<void()> then)
{
    const quint64 opening = m_openings;
    Later(ms, [this, opening, then = std::move(then)] {
        if (opening == m_openings)
            then();
    });
}

void VRFrandle_Caller::DropOpening()
{
    ++m_openings;
    ++m_sessionEnds;
    m_openingRuns = false;
    channel->isCallingUE4Now = false;
}

// ----- Opening -----------------------------------------------------------------

bool VRFrandle_Caller::Refuse(const QString &text, bool result)
{
    channel->isCallingUE4Now = false;
    m_openingRuns = false;
    // On screen, as the scene player's opening says its own: a tray may not
    // be there, and the person who asked waits for an answer.
    if (!text.isEmpty())
        UiHub::Instance()->Slot_show_msg_notice(text, false);
    return result;
}

bool VRFrandle_Caller::OpenScene(int id, Json::Value sceneInfo)
{
    if (channel->isCallingUE4Now) {
        qDebug() << "VRFrandle_Caller::OpenScene=isCallingUE4Now=true";
        return false;
    }
    // The opening asked last is the one that goes on.
    ++m_openings;
    channel->isCallingUE4Now = true;
    const int projectId = GetInt(sceneInfo, "proId");
    Json::Value record;
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetCustomProjectJson(projectId, record))
        return Refuse(kProjectUnknown, false);
    if (!sceneInfo.isObject())
        sceneInfo = Json::Value(Json::objectValue);
    if (IsSceneInstalling(id))
        return Refuse(QStringLiteral("场景文件正在安装中，请稍等几十秒后打开"), true);
    const QString folder = InstallFolder();
    const QString program = PlayerProgram(folder);
    // The tool, its player and the package may lie on a slow disk: a worker
    // looks for them (named here from memory), and the opening goes on with
    // its answer unless another opening, a log-out or the program's end came
    // meanwhile.
    const PathLook package = ProjectPackagePathLook(projectId, GetString(record, "proName"));
    m_openingRuns = true;
    const quint64 opening = m_openings;
    OffThreadJob::RunFirst(
        this,
        [folder, program, package] {
            OpeningLook look;
            look.installed = ToolIsFile(folder);
            look.package = package();
            look.packageThere = !look.package.isEmpty() && QFileInfo(look.package).isFile();
            look.programThere = QFileInfo::exists(program);
            return look;
        },
        [this, opening, folder, program, sceneInfo](const OpeningLook &look) mutable {
            if (InstallFolder() == folder)
                KeepInstalledVerdict(folder, look.installed);
            if (opening != m_openings)
                return;
            sceneInfo["localFilePath"] = look.package.toStdString();
            OpenLooked(look, program, sceneInfo);
        });
    return true;
}

void VRFrandle_Caller::OpenLooked(const OpeningLook &look, const QString &program, const Json::Value &sceneInfo)
{
    if (!look.installed) {
        Refuse(kToolMissing, false);
        return;
    }
    if (!look.packageThere) {
        Refuse(QStringLiteral("场景文件已不存在，请重新下载"), true);
        return;
    }
    if (!look.programThere) {
        Refuse(QStringLiteral("Nimbrel引擎文件位置错误，请重启客户端来尝试修复"), true);
        return;
    }
    StartUE4Client(program, true, [this, sceneInfo](bool up) {
        // The start logged its give-up and told the tray silently; the
        // person who asked for the opening is told on screen.
        if (!up) {
            Refuse(QStringLiteral("启动场景失败:Error 10000"), true);
            return;
        }
        LoadWhenSeen(sceneInfo, PlayerReadiness::Now(m_clock));
    });
}

void VRFrandle_Caller::LoadWhenSeen(const Json::Value &sceneInfo, qint64 since)
{
    if (!channel->isUE4ClientRunningNow) {
        Pause(kPollWaitMs, [this, sceneInfo, since] {
            if (PlayerReadiness::Now(m_clock) - since < PlayerReadiness::kReadyWaitMs) {
                LoadWhenSeen(sceneInfo, since);
                return;
            }
            LogWarn(QStringLiteral("启动场景失败:Error 10001,isUE4ReadyToCommunicate=%1,isUE4ClientRunningNow_=%2")
                        .arg(channel->isUE4ReadyToCommunicate ? 1 : 0)
                        .arg(channel->isUE4ClientRunningNow ? 1 : 0));
            // The tray too, as the scene player's give-up.
            UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("启动场景失败:Error 10001"), true);
            Refuse(QStringLiteral("启动场景失败:Error 10001"), true);
        });
        return;
    }
    if (channel->isLoginNeeded) {
        Slot_RequestUE4ToLogin();
        channel->isLoginNeeded = false;
    }
    Pause(kPlayerStepWaitMs, [this, sceneInfo] {
        Slot_RequestUE4ToTest();
        Pause(kPlayerStepWaitMs, [this, sceneInfo] {
            Slot_RequestUE4ToLoadScene(sceneInfo);
            qDebug() << "go=VRFrandle_Caller::OpenScene";
            Refuse(QString(), true);
        });
    });
}

// ----- Outbox ------------------------------------------------------------------

void VRFrandle_Caller::StartLoopHandleMsg()
{
    channel->StartOutbox(Login2_DataDriver::instance()->GetAccount(), kOutboxTickMs);
}

void VRFrandle_Caller::StopLoopHandleMsg()
{
    channel->StopOutbox();
}

void VRFrandle_Caller::HandleOneQueuedMsg()
{
    channel->SendQueued(PlayerTakesMessages());
}

// ----- Package installation ------------------------------------------------------

void VRFrandle_Caller::Slot_SceneFinishedDownloadToInstall(int _id, bool _is_result_ok)
{
    if (!_is_result_ok)
        return;
    const QString url = UE4FileHandler::CachedPackageUrl(_id);
    if (url.isEmpty()) {
        qDebug() << "FAIL=VRFrandle_Caller::Slot_SceneFinishedDownloadToInstall";
        return;
    }
    installingScenes[_id] = url;
    auto *handler = new UE4FileHandler(this, _id);
    handler->InstallScenePackage(url);
}

void VRFrandle_Caller::Slot_SceneFinishedInstall(int _id, bool _is_result_ok)
{
    InstallFailure failure;
    int userId = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    if (auto *handler = qobject_cast<UE4FileHandler *>(sender())) {
        failure = handler->GetFailure();
        userId = handler->GetUserId();
        handler->deleteLater();
    }
    UE4FileHandler::AfterInstall(_id, installingScenes.take(_id), _is_result_ok, failure,
                                 QStringLiteral("VRFrandle_Caller::Slot_SceneFinishedInstall"), userId, false);
}
