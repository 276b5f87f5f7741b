// Plan configurations of scenes made in the sibling tool ("source" 2) and of
// standard scenes ("source" 3): fetched when the package has arrived, kept as
// plan files, turned into the scene material list, whose missing files one
// downloader per scene fetches.
#include "engine/UE4_Caller.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ToolConstants.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/UiHub.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/FR_SceneMatDownloader.h"
#include "engine/ScenePlanFiles.h"
#include "engine/UtilitySceneMatDownloader.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

using namespace ThisJsonCommon;

const char *const UE4_Caller::kSceneMatGroup = "SceneMatDownload";

namespace {

QString HubDownloadDir()
{
    return UiHub::Instance()->GetModelDownloadDir();
}

Voq_VR_DataDriver *Driver()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

// The blackboard key of a configuration's material list, also the task key
// of its downloader.
QString MatKey(const QString &configName)
{
    return QStringLiteral("NB_MAT_%1").arg(configName);
}

// The standard plan's files of one kind with the place each goes to; an
// invalid address is logged and left out.
void AppendStandardFiles(Json::Value &list, const Json::Value &files, const QString &kind, const QString &prefix,
                         const QString &tag)
{
    for (Json::ArrayIndex i = 0; i < files.size(); ++i) {
        const qint64 id = GetInt64(files[i], "id");
        const QString url = GetString(files[i], "downloadUrl");
        if (!QUrl(url).isValid()) {
            LogWarn(QStringLiteral("InValid_%1_%2_%3").arg(tag).arg(id).arg(url));
            continue;
        }
        Json::Value entry = files[i];
        entry["targetfile"] =
            StandardSceneMatDownloader::PlayerFilePath(HubDownloadDir(), kind, prefix, quint64(id), url).toStdString();
        list.append(entry);
    }
}

// Makes the folder of a plan file and judges its path on the disk (a
// worker); false (logged) when the name gave no usable path or the path
// leads out of its folder.
bool PlanFileWritable(const ScenePlanFiles::Paths &paths, const QString &path, const QString &name)
{
    if (path.isEmpty()) {
        LogWarn(QStringLiteral("UE4_Caller: no plan file can be named %1").arg(name));
        return false;
    }
    MakeFolderPath(QFileInfo(path).absolutePath());
    if (!ScenePlanFiles::StaysInside(paths, path)) {
        LogWarn(QStringLiteral("UE4_Caller: the plan file %1 leads out of its folder").arg(path));
        return false;
    }
    return true;
}

// Writes the text as a plan file at its path (a worker); false (logged) when
// the path is refused.
bool WritePlanFile(const ScenePlanFiles::Paths &paths, const QString &path, const QString &name, const QString &text)
{
    if (!PlanFileWritable(paths, path, name))
        return false;
    ThisFileCommon::WriteTextFile(path, text);
    return true;
}

} // namespace

void UE4_Caller::StartPlanConfigDownload(int sceneId, const Json::Value &scene)
{
    const bool standard = GetInt(scene, "source") == 3;
    const QString url = GetString(scene, "configUrl");
    const ScenePlanFiles::Paths paths = ScenePlanFiles::PathsOf(ScenePlanFiles::ConfigFileName(scene));
    if (sceneId <= 0 || url.isEmpty() || paths.tool.isEmpty() || paths.standard.isEmpty()) {
        LogWarn(QStringLiteral("UE4_Caller: scene %1 names no usable plan configuration: %2").arg(sceneId).arg(url));
        return;
    }
    // The new configuration replaces the old plan files: a worker removes
    // them, and the configuration is asked for once they are gone, so the
    // new files are never removed after they came.
    OffThreadJob::Run(
        this,
        [paths, standard] {
            // A path that leads out of its folder on the disk is never removed.
            if (ScenePlanFiles::StaysInside(paths, paths.tool))
                QFile::remove(paths.tool);
            if (standard && ScenePlanFiles::StaysInside(paths, paths.standard))
                QFile::remove(paths.standard);
            return true;
        },
        [this, sceneId, url, standard](bool) {
            UtilityLoopDownloader *downloader =
                ConfigDownloader(standard ? nbConfigDownloader : frConfigDownloader, standard);
            // Each scene under its own id: two scenes finishing close together
            // both get their configuration.
            if (downloader->AddUrl(sceneId, url, true))
                downloader->Wake();
        });
}

UtilityLoopDownloader *UE4_Caller::ConfigDownloader(UtilityLoopDownloader *&member, bool standard)
{
    if (member)
        return member;
    UserConfig config;
    auto *downloader = new UtilityLoopDownloader(config.tempImagesDir, config.imagesDir, false, 1, 130);
    downloader->setParent(this);
    if (standard)
        connect(downloader, &ModelPicLoopDownloader::Signal_one_pic_download_finished, this,
                &UE4_Caller::Slot_standard_plan_config_loaded);
    else
        connect(downloader, &ModelPicLoopDownloader::Signal_one_pic_download_finished, this,
                &UE4_Caller::Slot_plan_config_loaded);
    connect(downloader, &ModelPicLoopDownloader::Signal_one_thing_download_finished, this,
            [this, downloader](int id, bool ok) { OnConfigDownloadEnded(downloader, id, ok); });
    member = downloader;
    return downloader;
}

void UE4_Caller::OnConfigDownloadEnded(UtilityLoopDownloader *downloader, int sceneId, bool ok)
{
    if (!ok)
        LogWarn(QStringLiteral("UE4_Caller: the plan configuration of scene %1 could not be fetched").arg(sceneId));
    // Released only when no other scene's configuration waits in it.
    if (downloader->PendingUrlCount() > 0)
        return;
    if (downloader == frConfigDownloader)
        frConfigDownloader = nullptr;
    if (downloader == nbConfigDownloader)
        nbConfigDownloader = nullptr;
    downloader->deleteLater();
}

void UE4_Caller::Slot_plan_config_loaded(QString _path)
{
    const QString name = QFileInfo(_path).fileName();
    const ScenePlanFiles::Paths paths = ScenePlanFiles::PathsOf(name);
    // The fetched plan is kept as it is, by a worker; the list is built from
    // the plan files as the worker left them.
    OffThreadJob::Run(
        this,
        [_path, paths] {
            if (!paths.tool.isEmpty() && PlanFileWritable(paths, paths.tool, QFileInfo(_path).fileName())) {
                QFile::remove(paths.tool);
                if (!QFile::copy(_path, paths.tool))
                    LogWarn(QStringLiteral("UE4_Caller: the plan file %1 cannot be written").arg(paths.tool));
            }
            QFile::remove(_path);
            return ScenePlanFiles::ReadTexts(paths);
        },
        [this, _path, name](const ScenePlanFiles::Texts &texts) {
            PlanFilesWritten(_path, name, texts.tool, texts.standard);
        });
}

void UE4_Caller::Slot_standard_plan_config_loaded(QString _path)
{
    const QString name = QFileInfo(_path).fileName();
    const ScenePlanFiles::Paths paths = ScenePlanFiles::PathsOf(name);
    // The configuration is read and its plans written by a worker.
    OffThreadJob::Run(
        this,
        [_path, name, paths] {
            Json::Value config;
            QString standardText;
            QString toolText;
            // A part of another type counts as absent, as a file that does not parse.
            if (!ParseObject(ThisFileCommon::ReadTextFile(_path), &config))
                LogWarn(QStringLiteral("UE4_Caller: the plan configuration %1 is not JSON").arg(name));
            if (!OptString(config, "NB", standardText))
                standardText.clear();
            if (!OptString(config, "FR", toolText))
                toolText.clear();
            WritePlanFile(paths, paths.standard, name, standardText);
            if (!toolText.isEmpty()) {
                QString plan;
                if (ScenePlanFiles::DecodeBase64Text(toolText, plan))
                    WritePlanFile(paths, paths.tool, name, plan);
                else
                    LogWarn(QStringLiteral("UE4_Caller: the sibling-tool plan of %1 is not Base64").arg(name));
            }
            return ScenePlanFiles::ReadTexts(paths);
        },
        [this, _path, name](const ScenePlanFiles::Texts &texts) {
            PlanFilesWritten(_path, name, texts.tool, texts.standard);
        });
}

void UE4_Caller::PlanFilesWritten(const QString &configPath, const QString &name, const QString &toolPlan,
                                  const QString &standardPlan)
{
    BuildSceneMatList(name, toolPlan, standardPlan);
    StartSceneMatDownload(name);
    emit signalSceneConfigFinishedInstall(configPath);
}

void UE4_Caller::StartSceneMatDownload(const QString &configName)
{
    const QString key = MatKey(configName);
    AloneDownloaderManager *manager = MMSCMibSingleton<AloneDownloaderManager>::instance();
    if (manager->Contains(key))
        return;
    auto *downloader = new UtilitySceneMatDownloader(HubDownloadDir(), HubDownloadDir());
    downloader->SetTaskKey(key);
    manager->Insert(key, downloader);
    // Nothing missing: it leaves the registry, so it blocks no next start.
    downloader->SetMatList(Driver()->GetJson(kSceneMatGroup, key));
}

bool UE4_Caller::BuildSceneMatList(const QString &name, const QString &toolPlan, const QString &standardPlan)
{
    Json::Value list(Json::arrayValue);

    Json::Value toolMaterials;
    if (ScenePlanFiles::ReadToolPlan(toolPlan, toolMaterials)) {
        UiHub::ApiStartLoading();
        FR_SceneMatDownloader::FetchMaterials(toolMaterials);
        UiHub::ApiCloseLoading();
        for (Json::ArrayIndex i = 0; i < toolMaterials.size(); ++i) {
            Json::Value entry = FR_SceneMatDownloader::MaterialEntry(toolMaterials[i]);
            if (!QUrl(GetString(entry, "downloadUrl")).isValid()) {
                LogWarn(FR_SceneMatDownloader::InvalidLine(entry));
                continue;
            }
            entry["targetfile"] = FR_SceneMatDownloader::TargetPath(entry).toStdString();
            list.append(entry);
        }
    }

    Json::Value materials;
    Json::Value meshes;
    if (ScenePlanFiles::ReadStandardPlan(standardPlan, materials, meshes)) {
        AppendStandardFiles(list, materials, QStringLiteral("matPath/"), QStringLiteral("Mat_"), QStringLiteral("NbMat"));
        AppendStandardFiles(list, meshes, QStringLiteral("meshPath/"), QStringLiteral("Mesh_"),
                            QStringLiteral("NbMesh"));
    }
    Driver()->SetJson(kSceneMatGroup, MatKey(name), list);
    return true;
}

bool UE4_Caller::SceneMatListOnHand(const QString &configName, Json::Value &list)
{
    const QString key = MatKey(configName);
    if (!Driver()->HasJson(kSceneMatGroup, key))
        return false;
    list = Driver()->GetJson(kSceneMatGroup, key);
    return true;
}

void UE4_Caller::CountSceneMaterials(QObject *context, const QString &configRef,
                                     std::function<void(const SceneMaterialCount &)> answer)
{
    const QString name = ScenePlanFiles::ConfigNameOf(configRef);
    QPointer<QObject> asker(context);
    const auto count = [asker, answer](const Json::Value &list) {
        if (asker)
            OffThreadJob::Run(asker.data(), [list] { return CountPresent(list); }, answer);
    };
    Json::Value list;
    if (SceneMatListOnHand(name, list)) {
        count(list);
        return;
    }
    // No list yet: a worker reads the plan files it is built from.
    OffThreadJob::Run(
        this, [paths = ScenePlanFiles::PathsOf(name)] { return ScenePlanFiles::ReadTexts(paths); },
        [this, name, count](const ScenePlanFiles::Texts &texts) {
            Json::Value built;
            // Another count may have built it meanwhile.
            if (!SceneMatListOnHand(name, built)) {
                BuildSceneMatList(name, texts.tool, texts.standard);
                SceneMatListOnHand(name, built);
            }
            count(built);
        });
}

UE4_Caller::SceneMaterialCount UE4_Caller::CountPresent(const Json::Value &list)
{
    SceneMaterialCount count;
    if (!list.isArray() || list.empty())
        return count;
    count.total = int(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        if (QFileInfo(GetString(list[i], "targetfile")).isFile()) {
            ++count.present;
            continue;
        }
        if (count.firstMissing.isNull())
            count.firstMissing = list[i];
    }
    return count;
}
