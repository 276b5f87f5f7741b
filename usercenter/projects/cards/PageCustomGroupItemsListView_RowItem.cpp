#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisImageCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/VRFrandle_Caller.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

using namespace ThisJsonCommon;

namespace {

const char kRedDot[] = ":images/control_common/ic_dot_red.png";
const char kMaterialKeyPart[] = "FR_MAT_PLAN_";

namespace FILE_LOCAL {
const char kProgressStyle[] =
    "QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;background:rgba(253,253,253,150);"
    "text-align:center;color:black;font:14px;}"
    "QProgressBar::chunk {background-image:url(:images/voqvr/item/bg_progress_chunk.png);}";
} // namespace FILE_LOCAL

const char kProgressPausedStyle[] =
    "QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
    "background-image:url(:images/voqvr/item/bg_progress.png);text-align:center;color:black;font:14px;}"
    "QProgressBar::chunk {background-image:url(:images/voqvr/item/bg_progress_chunk_pause.png);}";

// A tray message of the card, kept in the log too.
void Tell(const QString &text)
{
    LogInfo(QStringLiteral("PageCustomGroupItemsListView_RowItem: ") + text);
    UiDriverManager::instance()->ShowAppTrayMessage(text);
}

} // namespace

PageCustomGroupItemsListView_RowItem::PageCustomGroupItemsListView_RowItem(QWidget *table, int)
    : MyProjectListView_ChoosableRowItem(table, false)
{
    btn_operation_FR_item = new My_button(2, this);
    btn_operation_FR_item->setImage(QString(kFrandlePictureFolder) + "btn_delete.png");
    btn_operation_FR_item->setToolTip(QStringLiteral("删除"));
    btn_operation_FR_item->move(168 - btn_operation_FR_item->width(), 5);
    btn_operation_FR_item->raise();

    AddOpenInPlayerButton();

    btn_operation_open_in_FR = new My_button(1, this);
    btn_operation_open_in_FR->setImage(QString(kFrandlePictureFolder) + "btn_open_in_frandle.png");
    btn_operation_open_in_FR->setToolTip(QStringLiteral("在Frandle中打开"));
    btn_operation_open_in_FR->move(168 - btn_operation_open_in_FR->width(), 133 - btn_operation_open_in_FR->height());
    btn_operation_open_in_FR->raise();
    btn_operation_open_in_FR->hide();

    btn_down_mat = new MyButtonAlphaBack(this, 1, false);
    btn_down_mat->setText(QStringLiteral("已下载素材(0/5)"));
    btn_down_mat->setFixedSize(100, 20);
    btn_down_mat->move(170 - btn_down_mat->width(), 130 - btn_down_mat->height());
    btn_down_mat->setHint(kRedDot, 14, 14, -5, -5);
    SetDownloadingLook(false);
    btn_down_mat->raise();

    progress_bar = new QProgressBar(this);
    progress_bar->setMaximum(100);
    progress_bar->setFixedSize(173, 30);
    progress_bar->move(2, 103);
    progress_bar->raise();

    connect(btn_operation_FR_item, &My_button::clicked, this,
            &PageCustomGroupItemsListView_RowItem::Slot_btn_operation_FR_item_clicked);
    connect(btn_operation_open_in_FR, &My_button::clicked, this,
            &PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_FR_clicked);
    connect(btn_operation_open_in_NB, &My_button::clicked, this,
            &PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_NB_clicked);
    connect(btn_down_mat, &MyButtonAlphaBack::clicked, this,
            &PageCustomGroupItemsListView_RowItem::slot_btn_down_mat_clicked);
    SetProgressPaused(false);
}

PageCustomGroupItemsListView_RowItem::~PageCustomGroupItemsListView_RowItem()
{
    // The material download belongs to the registry and goes on; only the
    // card's own loaders go with it (the picture's with the base).
    PictureCacheFile::Release(config_loader);
}

void PageCustomGroupItemsListView_RowItem::SetDownloadingLook(bool downloading)
{
    if (downloading) {
        btn_down_mat->setStyles(".MyButtonAlphaBack{background: rgb(253,253,253);border:1px solid rgb(20,150,185);"
                                "border-radius: 2px;}",
                                ".MyButtonAlphaBack{background: rgb(253,253,253 );border:1px solid rgb(20,172,213 );"
                                "border-radius: 2px;}");
        btn_down_mat->setTextStyle("color: rgb(20,172,213);font:12px;");
        return;
    }
    btn_down_mat->setStyles(".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(20,150,185);"
                            "border-radius: 2px;}",
                            ".MyButtonAlphaBack{background: rgb(20,172,213 );border:1px solid rgb(20,172,213 );"
                            "border-radius: 2px;}");
    btn_down_mat->setTextStyle("color: rgb(253,253,253);font:12px;");
}

void PageCustomGroupItemsListView_RowItem::SetProgressPaused(bool paused)
{
    progress_bar->setStyleSheet(paused ? kProgressPausedStyle : FILE_LOCAL::kProgressStyle);
}

void PageCustomGroupItemsListView_RowItem::SetItemData(int, ListItemDataModel item)
{
    item_id = item.Get_Id();
    ShowName(item);
    plan_value = item.GetValue();
    item_text = item.GetJson();
    // An answer to a look at another entry's files is not this one's.
    ++m_planLooks;
    m_planLooksAnswered = m_planLooks;

    if (!item_text.empty()) {
        // A published scene: only its picture.
        btn_down_mat->hide();
        progress_bar->hide();
        btn_operation_FR_item->hide();
        btn_operation_open_in_NB->hide();
        Json::Value scene;
        if (!Parse(item_text, &scene))
            return;
        ShowPictureAt(GetString(scene, "pic"));
        return;
    }

    const int projectId = GetInt(plan_value, "proId");
    const QString planName = GetString(plan_value, "planName");
    const QString folder = MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectSubDirText(
        projectId, GetString(plan_value, "proName"), planName);
    if (folder.isEmpty()) {
        // The names would lead out of the tool's cache folder: the plan has no
        // configuration file here, and nothing is written for it.
        config_path.clear();
        LogWarn(QStringLiteral("PageCustomGroupItemsListView_RowItem: plan %1 names no folder inside the tool's cache")
                    .arg(item_id));
    } else {
        config_path = folder + planName + ".json";
    }

    ShowPictureAt(GetString(plan_value, "coverPhotoAddr"));

    // Open and delete wait for the worker's answer.
    ShowPlanFile(false);
    progress_bar->hide();
    task_key = QString(kMaterialKeyPart) + QString::number(GetInt(plan_value, "id"));
    if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(task_key)) {
        // A download of this plan's materials still runs from an earlier card.
        is_downloading = true;
        SetDownloadingLook(true);
        DownloadNextMaterial();
    }
    LookAtPlanFiles(GetString(plan_value, "planConfigAddr"));
    CountMaterials();
}

void PageCustomGroupItemsListView_RowItem::LookAtPlanFiles(const QString &configUrl)
{
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    const int projectId = GetInt(plan_value, "proId");
    const QString planName = GetString(plan_value, "planName");
    // Named here from what memory holds; the disk is the worker's.
    const VRFrandle_Caller::FolderMaking folder =
        config_path.isEmpty() ? VRFrandle_Caller::FolderMaking()
                              : tool->ProjectSubDirMaking(projectId, GetString(plan_value, "proName"), planName);
    const VRFrandle_Caller::DiskLook planFile = tool->ProjectJsonLook(projectId, planName);
    const QString config = config_path;
    const quint64 look = ++m_planLooks;
    OffThreadJob::Run(
        this,
        [folder, planFile, config] {
            PlanFilesLook found;
            if (folder) {
                found.folderMade = !folder().isEmpty();
                found.configThere = found.folderMade && QFileInfo(config).isFile();
            }
            found.planThere = planFile();
            return found;
        },
        [this, look, configUrl](const PlanFilesLook &found) {
            if (look != m_planLooks)
                return;
            m_planLooksAnswered = look;
            if (!config_path.isEmpty() && !found.folderMade) {
                // A link on the way leads out of the cache folder, or the
                // folder cannot be made: nothing is written for the plan.
                LogWarn(QStringLiteral("PageCustomGroupItemsListView_RowItem: the folder of plan %1 cannot be used")
                            .arg(item_id));
                config_path.clear();
            }
            if (!config_path.isEmpty() && !found.configThere && !configUrl.isEmpty())
                DownloadPlanConfig(configUrl);
            ShowPlanFile(found.planThere);
        });
}

void PageCustomGroupItemsListView_RowItem::DownloadPlanConfig(const QString &url)
{
    if (!config_loader) {
        const UserConfig config;
        config_loader = new UtilityLoopDownloader(config.tempImagesDir, config.imagesDir, true, 1, 130);
        config_loader->setParent(this);
        connect(config_loader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, this,
                &PageCustomGroupItemsListView_RowItem::Slot_plan_config_loaded);
    }
    PictureCacheFile::Fetch(config_loader, url);
}

void PageCustomGroupItemsListView_RowItem::Slot_plan_config_loaded(QString path)
{
    // The fetched file is put in place, and the plan's file looked for, by a worker.
    const QString config = config_path;
    const int plan = item_id;
    const VRFrandle_Caller::DiskLook planFile = MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectJsonLook(
        GetInt(plan_value, "proId"), GetString(plan_value, "planName"));
    const quint64 look = ++m_planLooks;
    OffThreadJob::Run(
        this,
        [path, config, plan, planFile] {
            if (!config.isEmpty() && !QFileInfo::exists(config) && !QFile::copy(path, config))
                LogWarn(QStringLiteral("PageCustomGroupItemsListView_RowItem: the plan file of plan %1 could not be "
                                       "put in place")
                            .arg(plan));
            return planFile();
        },
        [this, look](bool planThere) {
            PictureCacheFile::Release(config_loader);
            if (look != m_planLooks)
                return;
            m_planLooksAnswered = look;
            ShowPlanFile(planThere);
        });
}

void PageCustomGroupItemsListView_RowItem::ShowPlanFile(bool there)
{
    btn_operation_FR_item->setVisible(there);
    btn_operation_open_in_NB->setVisible(there);
}

void PageCustomGroupItemsListView_RowItem::CountMaterials(std::function<void()> then)
{
    if (then)
        m_afterCount.push_back(std::move(then));
    const quint64 count = ++m_counts;
    const auto answered = [this, count](bool listed, const VRFrandle_Caller::MaterialCount &found) {
        if (count != m_counts)
            return;
        m_countsAnswered = count;
        next_material = found.firstMissing;
        ShowMaterialCount(listed, found.present, found.total);
        std::vector<std::function<void()>> waiting;
        waiting.swap(m_afterCount);
        for (const auto &next : waiting)
            next();
    };
    const QString materials = GetString(plan_value, "materials");
    if (materials.isEmpty()) {
        answered(false, VRFrandle_Caller::MaterialCount());
        return;
    }
    // Described from memory here; which files are there is a worker's look.
    const VRFrandle_Caller::PlanMaterials described =
        MMSCMibSingleton<VRFrandle_Caller>::instance()->DescribeProjectMaterials(materials);
    OffThreadJob::Run(
        this, [described] { return VRFrandle_Caller::CountMaterialFiles(described); },
        [answered](const VRFrandle_Caller::MaterialCount &found) { answered(true, found); });
}

void PageCustomGroupItemsListView_RowItem::ShowMaterialCount(bool listed, int present, int total)
{
    if (!listed || total < 1) {
        btn_down_mat->hide();
        progress_bar->hide();
        return;
    }
    btn_down_mat->setText(QString("已下载素材(%1/%2)").arg(present).arg(total));
    btn_down_mat->show();
    btn_down_mat->raise();
    if (present == total) {
        btn_down_mat->setHintHidden(true);
        progress_bar->hide();
    }
}

void PageCustomGroupItemsListView_RowItem::slot_btn_down_mat_clicked()
{
    if (is_downloading) {
        Tell(QStringLiteral("该素材正在下载中..."));
        return;
    }
    if (MMSCMibSingleton<AloneDownloaderManager>::instance()->ContainsKeyPart(kMaterialKeyPart)) {
        Tell(QStringLiteral("其他方案的素材正在下载中，不支持同时下载多个方案素材，请稍后再试..."));
        return;
    }
    mat_failed_id.clear();
    mat_failures = 0;
    is_downloading = true;
    SetDownloadingLook(true);
    DownloadNextMaterial();
}

void PageCustomGroupItemsListView_RowItem::DownloadNextMaterial()
{
    if (!mat_loader) {
        task_key = QString(kMaterialKeyPart) + QString::number(GetInt(plan_value, "id"));
        AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
        // A download taken over from an earlier card is already on its way.
        const bool running = registry->Contains(task_key);
        if (!running && next_material.value("id").toUInt() == 0) {
            is_downloading = false;
            SetDownloadingLook(false);
            progress_bar->hide();
            return;
        }
        const QString folder = next_material.value("target_dir");
        mat_loader = registry->GetOrCreate(task_key, folder, folder);
        connect(mat_loader.data(), &AloneDownloaderWithProgress::Signal_one_file_download_finished, this,
                &PageCustomGroupItemsListView_RowItem::slot_FileFinishedloading,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        if (!running) {
            // The tool's resource folder may lie on a slow disk: a worker
            // makes it, then the download starts, whatever became of the card.
            AloneDownloaderWithProgress *loader = mat_loader;
            const int id = next_material.value("id").toInt();
            const QString url = next_material.value("file_url");
            OffThreadJob::RunFirst(
                loader, [folder] { return QDir().mkpath(folder); },
                [loader, id, url](bool) { loader->StartDownload(id, url); });
        }
    }
    progress_bar->show();
    progress_bar->raise();
    mat_loader->SetProgressWidget(progress_bar);
}

void PageCustomGroupItemsListView_RowItem::slot_FileFinishedloading(int id, bool ok)
{
    MMSCMibSingleton<AloneDownloaderManager>::instance()->Remove(task_key);
    mat_loader = nullptr;
    if (ok) {
        mat_failed_id.clear();
        mat_failures = 0;
        emit signal_OneMatLoaded();
        // Counted again here too, and the next step taken with the count, so
        // it never asks for the file that just arrived, whoever relays the signal.
        CountMaterials([this] { DownloadNextMaterial(); });
        return;
    }
    const QString failed = QString::number(id);
    mat_failures = failed == mat_failed_id ? mat_failures + 1 : 1;
    mat_failed_id = failed;
    LogWarn(QStringLiteral("PageCustomGroupItemsListView_RowItem: material %1 of plan %2 failed (%3 of %4)")
                .arg(failed)
                .arg(item_id)
                .arg(mat_failures)
                .arg(kMaterialTries));
    if (mat_failures >= kMaterialTries) {
        StopAfterFailures();
        return;
    }
    DownloadNextMaterial();
}

void PageCustomGroupItemsListView_RowItem::StopAfterFailures()
{
    // The same file failed every time: the card turns idle with its count, so
    // the user can try again later, and the other plans may download.
    is_downloading = false;
    SetDownloadingLook(false);
    progress_bar->hide();
    CountMaterials();
    Tell(QStringLiteral("素材下载失败，请稍后再试"));
}

void PageCustomGroupItemsListView_RowItem::slot_OtherPlanOneMatLoad()
{
    CountMaterials();
    if (is_downloading)
        progress_bar->show();
}

void PageCustomGroupItemsListView_RowItem::Slot_btn_operation_FR_item_clicked()
{
    if (is_downloading) {
        Tell(QStringLiteral("该方案的素材正在下载中，请等待素材下载完后再删除该方案。"));
        return;
    }
    if (MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiDeleteCustomProject(GetInt(plan_value, "proId"),
                                                                                GetInt(plan_value, "id")))
        hide();
}

void PageCustomGroupItemsListView_RowItem::ReadyToOpen(std::function<void(const Json::Value &plan)> open)
{
    if (next_material.value("id").toInt() > 0) {
        MessageQuestion question;
        question.icon = MessageQuestion::Question;
        question.title = QStringLiteral("提醒");
        question.text = QStringLiteral("该方案有未下载的素材，是否先下载素材?");
        question.buttons = QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
        question.escapeButton = 1;
        if (MessageAsker::Ask(question) == 0) {
            slot_btn_down_mat_clicked();
            return;
        }
    }
    // The package and the plan's file may lie on a slow disk: a worker looks,
    // and the plan pressed opens with its answer.
    const Json::Value plan = plan_value;
    MMSCMibSingleton<VRFrandle_Caller>::instance()->LookForProjectFiles(
        this, GetInt(plan, "proId"), GetString(plan, "planName"),
        [plan, open = std::move(open)](bool packageThere, bool planThere) {
            if (!packageThere) {
                Tell(QStringLiteral("Frandle场景文件未下载，请返回【自制方案-首页】下载"));
                return;
            }
            if (!planThere) {
                Tell(QStringLiteral("Frandle场景配置文件正在下载中，请稍后再试"));
                return;
            }
            open(plan);
        });
}

void PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_NB_clicked()
{
    ReadyToOpen([](const Json::Value &plan) { MMSCMibSingleton<UE4_Caller>::instance()->OpenFRScene(plan); });
}

void PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_FR_clicked()
{
    ReadyToOpen([id = item_id](const Json::Value &plan) {
        MMSCMibSingleton<VRFrandle_Caller>::instance()->OpenScene(id, plan);
    });
}
