// Opening scenes, plans and sibling-tool projects in the scene player: the
// checks at once, then steps that go on from the answers of the player's
// looks and the ends of their pauses, so the event loop handles the hello,
// and a person's log-out, quit or next opening, meanwhile (another opening or
// a log-out drops the one under way). A standard scene's plan files are read
// by a worker first when its material list is not on hand.
#include "engine/UE4_Caller.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/FR_SceneMatDownloader.h"
#include "engine/LocalEngineCopy.h"
#include "engine/ScenePlanFiles.h"
#include "engine/StandardSceneMatDownloader.h"
#include "engine/VRFrandle_Caller.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <climits>

using namespace ThisJsonCommon;

namespace {

const int kOpenStepWaitMs = 300;
const int kAfterLoadWaitMs = 3000;

const QString kPackageMissing = QStringLiteral("场景文件已不存在，请在客户端的[用户中心-我的场景库]中删除后重新下载");
const QString kToolEngineMissing = QStringLiteral("Nimbrel引擎文件位置错误，请重启客户端来尝试修复");
const QString kMaterialsLoading = QStringLiteral("因为正在下载场景内素材，场景暂不可用，请稍候打开");
const QString kMeshesLoading = QStringLiteral("正在下载场景内素材，场景暂不可用，请稍候打开");

const QString kEngineBeingInstalled = QStringLiteral("播放引擎正在安装，安装完成后将打开场景");

} // namespace

bool UE4_Caller::OpenAfterEngineCopy(std::function<void()> open)
{
    if (!m_engineCopy->IsRunning())
        return false;
    // One opening waits: the one asked last.
    const bool waitingAlready = static_cast<bool>(m_openAfterEngineCopy);
    m_openAfterEngineCopy = std::move(open);
    if (m_engineCopy->IsCopying())
        TellOpeningWaits();
    if (!waitingAlready) {
        m_engineCopy->WhenReady(this, [this] {
            const std::function<void()> opening = std::move(m_openAfterEngineCopy);
            m_openAfterEngineCopy = nullptr;
            if (opening)
                opening();
        });
    }
    return true;
}

void UE4_Caller::TellOpeningWaits()
{
    UiHub::Instance()->Slot_show_msg_notice(kEngineBeingInstalled, true);
}

void UE4_Caller::RefuseWithTray(const QString &text, bool silent)
{
    EndOpening();
    UiHub::Instance()->ShowAppTrayMessage(text, silent);
}

void UE4_Caller::RefuseWithNotice(const QString &text, bool stateOk)
{
    EndOpening();
    UiHub::Instance()->Slot_show_msg_notice(text, stateOk);
}

UE4_Caller::OpeningFiles UE4_Caller::FilesOfPlans(const ScenePlanFiles::Texts &plans)
{
    OpeningFiles files;
    Json::Value list;
    if (ScenePlanFiles::ReadToolPlan(plans.tool, list) && !list.empty()) {
        FR_SceneMatDownloader::FetchMaterials(list);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value entry = FR_SceneMatDownloader::MaterialEntry(list[i]);
            if (GetInt(entry, "id") <= 0 || !QUrl(GetString(entry, "downloadUrl")).isValid()) {
                LogWarn(FR_SceneMatDownloader::InvalidLine(entry));
                continue;
            }
            files.materials << FR_SceneMatDownloader::TargetPath(entry);
        }
    }
    Json::Value materials;
    Json::Value meshes;
    if (!ScenePlanFiles::ReadStandardPlan(plans.standard, materials, meshes))
        return files;
    const QString root = ModelDownloadFolder::Current();
    const auto add = [&root](QStringList &to, const Json::Value &entries, const QString &kind, const QString &prefix,
                             const QString &tag) {
        for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
            const qint64 id = GetInt64(entries[i], "id");
            const QString url = GetString(entries[i], "downloadUrl");
            // The queue takes ids from 1 to INT_MAX.
            if (id <= 0 || id > INT_MAX || !QUrl(url).isValid()) {
                LogWarn(QStringLiteral("InValid_%1_%2_%3").arg(tag).arg(id).arg(url));
                continue;
            }
            to << StandardSceneMatDownloader::PlayerFilePath(root, kind, prefix, quint64(id), url);
        }
    };
    add(files.materials, materials, QStringLiteral("matPath/"), QStringLiteral("Mat_"), QStringLiteral("NbMat"));
    add(files.meshes, meshes, QStringLiteral("meshPath/"), QStringLiteral("Mesh_"), QStringLiteral("NbMesh"));
    return files;
}

UE4_Caller::OpeningFiles UE4_Caller::FilesOfList(const Json::Value &list)
{
    const QString meshFolder =
        StandardSceneMatDownloader::PlayerFolder(UiHub::Instance()->GetModelDownloadDir(), QStringLiteral("meshPath/"));
    OpeningFiles files;
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const qint64 id = GetInt64(list[i], "id");
        const QString target = GetString(list[i], "targetfile");
        // What no downloader can queue is not waited for (as the plan files' checks skip it).
        if (id <= 0 || id > INT_MAX || target.isEmpty())
            continue;
        (target.startsWith(meshFolder) ? files.meshes : files.materials) << target;
    }
    return files;
}

UE4_Caller::OpeningLook UE4_Caller::LookForMissing(const OpeningFiles &files)
{
    const auto anyMissing = [](const QStringList &paths) {
        for (const QString &path : paths) {
            if (!QFileInfo::exists(path))
                return true;
        }
        return false;
    };
    OpeningLook look;
    if (anyMissing(files.materials))
        look.missing = FilesMissing::Materials;
    else if (anyMissing(files.meshes))
        look.missing = FilesMissing::Meshes;
    look.toolPlanThere = !files.toolPlan.isEmpty() && QFileInfo(files.toolPlan).isFile();
    return look;
}

UE4_Caller::OpeningLook UE4_Caller::LookAtOpening(const OpeningPlaces &places, const OpeningFiles *files)
{
    OpeningLook look = files ? LookForMissing(*files) : OpeningLook();
    look.package = ScenePlayerPaths::InstalledPackage(places.folder, places.packageUrl);
    look.packageThere = !look.package.isEmpty() && QFileInfo::exists(look.package);
    look.program = ScenePlayerPaths::Program(places.folder, places.programDir, places.engineVersion);
    look.programThere = QFileInfo::exists(look.program);
    return look;
}

int UE4_Caller::OpenTypeOf(const SceneOpenRequest &request)
{
    const int source = request.Source();
    if (source == 2)
        return 3;
    if (source == 3)
        return 4;
    return request.openType;
}

void UE4_Caller::OpenAfterFilesLooked(const SceneOpenRequest &request)
{
    const quint64 opening = m_openings;
    // Another opening or a log-out since: this one is no longer wanted.
    const auto wanted = [this, opening] { return opening == m_openings && !channel->isCallingUE4Now; };
    const auto looked = [this, wanted, request](const OpeningLook &look) {
        if (!wanted())
            return;
        if (OpenAfterEngineCopy([this, request] { OpenScene(request); }))
            return;
        OpenCheckedScene(request, &look);
    };
    const OpeningPlaces places{UiHub::Instance()->GetModelDownloadDir(), request.packageUrl, ProgramDir(),
                               request.EngineVersion()};
    // Only a standard scene waits for its material and mesh files.
    if (OpenTypeOf(request) != 4) {
        OffThreadJob::Run(this, [places] { return LookAtOpening(places, nullptr); }, looked);
        return;
    }
    const QString name = ScenePlanFiles::ConfigFileName(request.scene);
    const QString toolPlan = ScenePlanFiles::PlanFilePath(FR_PLAN_CONFIG_DIR, name);
    const auto withPlan = [toolPlan](OpeningFiles files) {
        files.toolPlan = toolPlan;
        return files;
    };
    Json::Value onHand;
    if (SceneMatListOnHand(name, onHand)) {
        OffThreadJob::Run(
            this, [places, files = withPlan(FilesOfList(onHand))] { return LookAtOpening(places, &files); }, looked);
        return;
    }
    // The plan files may lie on a slow disk: a worker reads them.
    OffThreadJob::Run(
        this, [paths = ScenePlanFiles::PathsOf(name)] { return ScenePlanFiles::ReadTexts(paths); },
        [this, wanted, looked, withPlan, places](const ScenePlanFiles::Texts &plans) {
            if (!wanted())
                return;
            OffThreadJob::Run(
                this, [places, files = withPlan(FilesOfPlans(plans))] { return LookAtOpening(places, &files); },
                looked);
        });
}

void UE4_Caller::EndOpening()
{
    channel->isCallingUE4Now = false;
    m_openingRuns = false;
}

void UE4_Caller::RunOpening(const QString &program, std::function<void()> load, const char *trace)
{
    m_openingRuns = true;
    StartUE4Client(program, true, [this, load, trace](bool up) {
        // The start logged it and told the tray silently; the person who
        // asked for the opening is told on screen that it gave up.
        if (!up) {
            RefuseWithNotice(QStringLiteral("启动场景失败:Error 10000"), false);
            return;
        }
        WaitUntilReady(PlayerReadiness::Now(m_clock), [this, load, trace] {
            if (channel->isLoginNeeded) {
                Slot_RequestUE4ToLogin();
                channel->isLoginNeeded = false;
            }
            Pause(kOpenStepWaitMs, [this, load, trace] {
                load();
                qDebug() << trace;
                Pause(kAfterLoadWaitMs, [this] {
                    StartLoopHandleMsg();
                    EndOpening();
                });
            });
        });
    });
}

void UE4_Caller::WaitUntilReady(qint64 since, std::function<void()> then)
{
    if (channel->isUE4ReadyToCommunicate && channel->isUE4ClientRunningNow) {
        then();
        return;
    }
    Pause(kOpenStepWaitMs, [this, since, then] {
        if (PlayerReadiness::Now(m_clock) - since < PlayerReadiness::kReadyWaitMs) {
            WaitUntilReady(since, then);
            return;
        }
        LogWarn(QStringLiteral("启动场景失败:Error 10001,isUE4ReadyToCommunicate=%1,isUE4ClientRunningNow_=%2")
                    .arg(channel->isUE4ReadyToCommunicate ? 1 : 0)
                    .arg(channel->isUE4ClientRunningNow ? 1 : 0));
        // On screen, as the start's failure is: a tray may not be there.
        UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("启动场景失败:Error 10001"), true);
        RefuseWithNotice(QStringLiteral("启动场景失败:Error 10001"), false);
    });
}

bool UE4_Caller::OpenScene(int sceneId, QString fileUrl, QString sceneInfo, int openType, QString userProjectName)
{
    return OpenScene(SceneOpenRequest::Read(sceneId, fileUrl, sceneInfo, openType, userProjectName));
}

bool UE4_Caller::OpenScene(const SceneOpenRequest &request)
{
    if (channel->isCallingUE4Now) {
        qDebug() << "UE4_Caller::OpenScene=isCallingUE4Now=true";
        return false;
    }
    // The opening asked last is the one that goes on.
    DropOpening();
    // The player and the scene folder are the engine copy's until it ends.
    if (OpenAfterEngineCopy([this, request] { OpenScene(request); }))
        return false;
    return OpenCheckedScene(request, nullptr);
}

bool UE4_Caller::OpenCheckedScene(const SceneOpenRequest &request, const OpeningLook *look)
{
    channel->isCallingUE4Now = true;
    if (IsSceneInstalling(request.sceneId)) {
        RefuseWithTray(QStringLiteral("场景文件正在安装中，请稍等几十秒后打开"), false);
        return false;
    }
    if (!look) {
        // The package, the player and a standard scene's files may lie on a
        // slow disk: a worker looks for them and the opening goes on with
        // its answer.
        channel->isCallingUE4Now = false;
        OpenAfterFilesLooked(request);
        return false;
    }
    const QString program = look->program;
    const QString package = look->package;
    if (!look->packageThere) {
        RefuseWithTray(kPackageMissing, false);
        return false;
    }
    if (!look->programThere) {
        RefuseWithNotice(QStringLiteral("Nimbrel引擎位置错误:10008"), false);
        return false;
    }
    const int openType = OpenTypeOf(request);
    if (openType == 4) {
        if (look->missing == FilesMissing::Materials) {
            RefuseWithNotice(kMaterialsLoading, false);
            return false;
        }
        if (look->missing == FilesMissing::Meshes) {
            RefuseWithNotice(kMeshesLoading, false);
            return false;
        }
    }

    const bool toolPlanThere = look->toolPlanThere;
    RunOpening(
        program,
        [this, request, package, openType, toolPlanThere] {
            switch (openType) {
            case 1: LoadScene(request.scene, package); break;
            case 2: LoadProject(request.scene, request.plan); break;
            case 3: LoadSceneOfFR(request.scene, package); break;
            case 4: LoadSceneOfNBProject(request.scene, package, toolPlanThere); break;
            default: break;
            }
        },
        "go=UE4_Caller::OpenScene");
    return true;
}

bool UE4_Caller::OpenFRScene(Json::Value project)
{
    if (channel->isCallingUE4Now) {
        qDebug() << "UE4_Caller::OpenScene=isCallingUE4Now=true";
        return false;
    }
    // The opening asked last is the one that goes on.
    DropOpening();
    if (OpenAfterEngineCopy([this, project] { OpenFRScene(project); }))
        return false;
    channel->isCallingUE4Now = true;
    const int projectId = GetInt(project, "proId");
    Json::Value record;
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetCustomProjectJson(projectId, record)) {
        RefuseWithNotice(QStringLiteral("场景文件数据错误，反馈码:20000"), true);
        return false;
    }
    if (!project.isObject())
        project = Json::Value(Json::objectValue);
    const QString projectName = GetString(record, "proName");
    const QString address = GetString(record, "downloadAddress");
    project["proName"] = projectName.toStdString();
    project["downloadAddress"] = address.toStdString();
    project["downloadFileSize"] = Json::UInt64(qMax<qint64>(GetInt64(record, "downloadFileSize"), 0));
    if (address.isEmpty()) {
        RefuseWithNotice(QStringLiteral("场景文件数据错误，反馈码:20001"), true);
        return false;
    }
    OpenToolProject(project, projectId, projectName, "go=UE4_Caller::OpenFRScene");
    return true;
}

bool UE4_Caller::ProjectOfSavedPlan(const Json::Value &plan, Json::Value &project)
{
    // The player's texts are GBK bytes.
    const Json::Value &frdl = Member(plan, "frdlPath");
    QString path = frdl.isString() ? GbkToQString(frdl.asString()) : QString();
    path.remove(MMSCMibSingleton<VRFrandle_Caller>::instance()->GetCachePath());
    // account id / project id "_" project name / plan name / plan name ".json"
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 3 || !parts.at(1).contains(QLatin1Char('_'))) {
        LogWarn(QStringLiteral("UE4_Caller::OpenMyProjectScene: the plan's path names no project: %1").arg(path));
        return false;
    }
    bool ok = false;
    const qulonglong projectId = GetString(plan, "sceneName").toULongLong(&ok);
    project = Json::Value(Json::objectValue);
    project["planNameMine"] = Member(plan, "planName");
    project["proId"] = Json::UInt64(ok ? projectId : 0);
    project["proName"] = parts.at(1).section(QLatin1Char('_'), 1, 1).toStdString();
    project["planName"] = parts.at(2).toStdString();
    return true;
}

bool UE4_Caller::OpenMyProjectScene(int unused, QString planJson)
{
    if (channel->isCallingUE4Now) {
        qDebug() << "UE4_Caller::OpenScene=isCallingUE4Now=true";
        return false;
    }
    // The opening asked last is the one that goes on.
    DropOpening();
    if (OpenAfterEngineCopy([this, unused, planJson] { OpenMyProjectScene(unused, planJson); }))
        return false;
    channel->isCallingUE4Now = true;
    const Json::Value plan = ParseLocal(planJson);
    Json::Value project;
    if (!plan.isObject() || !ProjectOfSavedPlan(plan, project)) {
        channel->isCallingUE4Now = false;
        return false;
    }
    return OpenToolProject(project, GetInt64(project, "proId"), GetString(project, "proName"),
                           "go=UE4_Caller::OpenMyProjectScene");
}

bool UE4_Caller::OpenToolProject(Json::Value &project, qint64 projectId, const QString &projectName,
                                 const char *trace)
{
    const QString program =
        ScenePlayerPaths::Program(UiHub::Instance()->GetModelDownloadDir(), ProgramDir(), QStringLiteral("4.8"));
    const VRFrandle_Caller::PathLook package =
        MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectPackagePathLook(projectId, projectName);
    // The package and the player may lie on a slow disk: a worker looks for
    // them (the user's own work, ahead of the background's jobs), and the
    // opening goes on with its answer unless another opening or a log-out
    // came meanwhile.
    m_openingRuns = true;
    const quint64 opening = m_openings;
    OffThreadJob::RunFirst(
        this,
        [package, program] {
            OpeningLook look;
            look.package = package();
            look.packageThere = !look.package.isEmpty() && QFileInfo::exists(look.package);
            look.program = program;
            look.programThere = QFileInfo::exists(program);
            return look;
        },
        [this, opening, project, trace](const OpeningLook &look) mutable {
            if (opening != m_openings || !channel->isCallingUE4Now)
                return;
            project["localFilePath"] = Local(look.package);
            // Said on screen, as the other openings' refusals: the person
            // who asked waits for an answer, and a tray may not be there.
            if (!look.packageThere) {
                qDebug().noquote() << kPackageMissing << look.package;
                RefuseWithNotice(kPackageMissing, false);
                return;
            }
            if (!look.programThere) {
                RefuseWithNotice(kToolEngineMissing, false);
                return;
            }
            RunOpening(look.program, [this, project] { Slot_RequestUE4ToLoadFRProject(project); }, trace);
        });
    return true;
}
