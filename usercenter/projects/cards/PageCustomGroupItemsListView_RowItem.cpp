#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"

#include "app/FileLogger.h"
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
    const QString folder = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetProjectSubDir(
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
    const QString configUrl = GetString(plan_value, "planConfigAddr");
    if (!config_path.isEmpty() && !QFileInfo(config_path).isFile() && !configUrl.isEmpty())
        DownloadPlanConfig(configUrl);

    ShowPictureAt(GetString(plan_value, "coverPhotoAddr"));

    CheckPlanConfig();
    progress_bar->hide();
    CountMaterials();

    if (next_material.value("id").toInt() > 0) {
        task_key = QString("FR_MAT_PLAN_%1").arg(GetInt(plan_value, "id"));
        if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(task_key)) {
            // A download of this plan's materials still runs from an earlier card.
            is_downloading = true;
            SetDownloadingLook(true);
            DownloadNextMaterial();
        }
    }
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
    if (!config_path.isEmpty() && !QFileInfo::exists(config_path) && !QFile::copy(path, config_path))
        LogWarn(QStringLiteral("PageCustomGroupItemsListView_RowItem: the plan file of plan %1 could not be put in place")
                    .arg(item_id));
    CheckPlanConfig();
    PictureCacheFile::Release(config_loader);
}

bool PageCustomGroupItemsListView_RowItem::CheckPlanConfig()
{
    const bool present = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetProjectJsonPath(
        GetInt(plan_value, "proId"), GetString(plan_value, "planName"));
    btn_operation_FR_item->setVisible(present);
    btn_operation_open_in_NB->setVisible(present);
    return present;
}

void PageCustomGroupItemsListView_RowItem::CountMaterials()
{
    const QString materials = GetString(plan_value, "materials");
    if (materials.isEmpty()) {
        next_material.clear();
        btn_down_mat->hide();
        progress_bar->hide();
        return;
    }
    int done = 0;
    int total = 0;
    MMSCMibSingleton<VRFrandle_Caller>::instance()->BuildProjectMatDownloadList(materials, done, total, next_material);
    if (total < 1) {
        btn_down_mat->hide();
        progress_bar->hide();
        return;
    }
    btn_down_mat->setText(QString("已下载素材(%1/%2)").arg(done).arg(total));
    btn_down_mat->show();
    btn_down_mat->raise();
    if (done == total) {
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
        if (next_material.value("id").toUInt() == 0) {
            is_downloading = false;
            SetDownloadingLook(false);
            progress_bar->hide();
            return;
        }
        const QString folder = next_material.value("target_dir");
        QDir().mkpath(folder);
        task_key = QString("FR_MAT_PLAN_%1").arg(GetInt(plan_value, "id"));
        AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
        const bool running = registry->Contains(task_key);
        mat_loader = registry->GetOrCreate(task_key, folder, folder);
        connect(mat_loader.data(), &AloneDownloaderWithProgress::Signal_one_file_download_finished, this,
                &PageCustomGroupItemsListView_RowItem::slot_FileFinishedloading,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        // A download taken over from an earlier card is already on its way.
        if (!running)
            mat_loader->StartDownload(next_material.value("id").toInt(), next_material.value("file_url"));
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
        // Counted again here too, so the next step never asks for the file
        // that just arrived, whoever relays the signal.
        CountMaterials();
    } else {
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

bool PageCustomGroupItemsListView_RowItem::ReadyToOpen()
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
            return false;
        }
    }
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    const int projectId = GetInt(plan_value, "proId");
    if (!tool->GetProjectPakPath(projectId)) {
        Tell(QStringLiteral("Frandle场景文件未下载，请返回【自制方案-首页】下载"));
        return false;
    }
    if (!tool->GetProjectJsonPath(projectId, GetString(plan_value, "planName"))) {
        Tell(QStringLiteral("Frandle场景配置文件正在下载中，请稍后再试"));
        return false;
    }
    return true;
}

void PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_NB_clicked()
{
    if (ReadyToOpen())
        MMSCMibSingleton<UE4_Caller>::instance()->OpenFRScene(plan_value);
}

void PageCustomGroupItemsListView_RowItem::Slot_btn_operation_open_in_FR_clicked()
{
    if (ReadyToOpen())
        MMSCMibSingleton<VRFrandle_Caller>::instance()->OpenScene(item_id, plan_value);
}
