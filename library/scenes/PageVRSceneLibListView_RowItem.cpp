#include "library/scenes/PageVRSceneLibListView_RowItem.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/AloneDownloaderManager.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/UtilitySceneMatDownloader.h"
#include "library/scenes/PageVRSceneLibListView_RowItem_RoundPBar.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextCodec>
#include <QUrl>

namespace {

const char kDownloadPicture[] = ":images/voqvr/item/btn_download.png";
const char kOpenPicture[] = ":images/voqvr/item/btn_open.png";
const char kDefaultPicture[] = ":images/voq/collections/bg_default_album.png";
const char kNoPicture[] = ":images/voqvr/other/bg_item_no_pic.png";
const char kRedDot[] = ":images/control_common/ic_dot_red.png";
const int kRingSize = 100;

} // namespace

PageVRSceneLibListView_RowItem::PageVRSceneLibListView_RowItem(QWidget *table)
    : Father_Table_Flow_FastReload_Row(table), m_table(table)
{
    setFixedSize(Width, Height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_picture = new Clickable_QLabel(this);
    m_picture->setFixedSize(PictureWidth, PictureHeight);
    ThisImageCommon::SetLabelPicture(m_picture, PictureWidth, PictureHeight, kNoPicture, false, false, false, false);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);  // a scene name from the server
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setStyleSheet("QLabel{color:rgb(137,150,163);font:14px;}");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setContentsMargins(2, 0, 0, 0);
    m_grid->addWidget(m_picture, 0, 0);
    m_grid->addWidget(m_name, 2, 0);
    m_grid->setRowMinimumHeight(1, 10);
    m_grid->setRowMinimumHeight(2, 20);
    m_grid->setRowMinimumHeight(3, 10);
    m_grid->setColumnMinimumWidth(1, 28);
    m_grid->setRowStretch(4, 1);

    m_operation = new My_button(2, m_picture);
    m_operation->setImage(kDownloadPicture);
    m_operation->setToolTip(QStringLiteral("下载"));
    m_operation->move(168 - m_operation->width(), 5);
    m_operation->hide();

    m_price = new Button_PriceOrFree(m_picture);
    m_price->hide();

    m_matButton = new MyButtonAlphaBack(m_picture, 1, false);
    m_matButton->setFixedSize(100, 20);
    m_matButton->setStyles(".MyButtonAlphaBack{background: rgb(20,150,185);border:1px solid rgb(20,150,185);"
                           "border-radius: 2px;}",
                           ".MyButtonAlphaBack{background: rgb(20,172,213 );border:1px solid rgb(20,172,213 );"
                           "border-radius: 2px;}");
    m_matButton->setTextStyle("color: rgb(253,253,253);font:12px;");
    m_matButton->setText(QStringLiteral("已下载素材(0/5)"));
    m_matButton->setHint(kRedDot, 14, 14, -5, -5);
    m_matButton->move(170 - m_matButton->width(), 120 - m_matButton->height());
    m_matButton->hide();

    m_matBar = new QProgressBar(this);
    m_matBar->setRange(0, 100);
    m_matBar->setFixedSize(PictureWidth, 15);
    m_matBar->move(2, 120);
    m_matBar->setStyleSheet("QProgressBar{border:0px solid rgb(20,172,213);border-radius:0px;"
                            "background:rgba(253,253,253,150);text-align:center;color:black;font:12px;}"
                            "QProgressBar::chunk {background-image:url(:images/voqvr/item/bg_progress_chunk.png);}");
    m_matBar->hide();

    connect(m_picture, &Clickable_QLabel::clicked, this, &PageVRSceneLibListView_RowItem::slot_this_clicked);
    connect(m_operation, &My_button::clicked, this, &PageVRSceneLibListView_RowItem::slot_btn_operation_clicked);
    connect(m_matButton, &MyButtonAlphaBack::clicked, this, &PageVRSceneLibListView_RowItem::slot_btn_down_mat_clicked);
}

PageVRSceneLibListView_RowItem::~PageVRSceneLibListView_RowItem()
{
    // The ring unbinds itself from the transfer history as it goes with the card.
    if (m_ring)
        m_ring->Unbind();
    if (m_picLoader)
        m_picLoader->deleteLater();
}

void PageVRSceneLibListView_RowItem::SetItemData(ListItemDataModel item)
{
    m_item = item;
    m_sceneId = item.Get_Id();
    m_name->setText(ThisStringCommon::ElideText(item.Get_Name(), 22));
    m_name->setToolTip(ThisWidgetCommon::PlainToolTip(item.Get_Name()));
    m_sceneJson = QString::fromStdString(item.GetJson());
    Json::Value scene;
    if (!ThisJsonCommon::Parse(item.GetJson(), &scene) || !scene.isObject())
        return;
    const QString pictures = ThisJsonCommon::GetString(scene, "pic");
    m_packageUrl = ThisJsonCommon::GetString(scene, "ue4Uri");
    const int tag = ThisJsonCommon::GetInt(scene, "tag");
    m_configUrl = ThisJsonCommon::GetString(scene, "configUrl");

    if (pictures.isEmpty())
        ThisImageCommon::SetLabelPicture(m_picture, PictureWidth, PictureHeight, kDefaultPicture, false, false, false,
                                         false);
    else
        LoadPicture(pictures, QString());

    m_downloaded = MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(m_sceneId);
    if (m_downloaded)
        SetOperationState(1);

    m_price->setPrice(int(ThisJsonCommon::GetDouble(scene, "price")), 2);
    m_price->move(0, 0);
    m_price->show();
    m_price->raise();

    if (tag > 0) {
        const Json::Value record =
            MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson("tag/api/list", QString::number(tag));
        const QString icon = Voq_VR_DataDriver::TagIconPath(ThisJsonCommon::GetString(record, "pic"));
        if (!icon.isEmpty() && QFileInfo(icon).isFile()) {
            m_tagPicture = new GN_QLabel(m_picture);
            ThisWidgetCommon::SetBackgroundImageStyle(m_tagPicture, icon, true);
            m_tagPicture->move(m_price->width() + 5, 0);
            m_tagPicture->show();
            m_tagPicture->raise();
        } else {
            LogWarn(QString("@@@no item tag pic=%1").arg(tag));
        }
    }

    m_matBar->hide();
    m_matButton->hide();
    if (!m_downloaded || m_configUrl.isEmpty() || !QUrl(m_configUrl).isValid())
        return;
    UpdateMaterialCounter();
    if (ThisJsonCommon::GetInt(m_firstMissingMat, "id") <= 0) {
        m_matButton->hide();
        return;
    }
    m_matTaskKey = MaterialTaskKey();
    if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(m_matTaskKey)) {
        // A download of the scene's materials runs: the card shows it again.
        m_matDownloading = true;
        StartMaterialDownload();
    }
}

void PageVRSceneLibListView_RowItem::LoadPicture(QString pictures, QString base)
{
    PictureCacheFile::ShowOrFetch(this, m_picLoader, base + pictures.split(',').value(0), m_picture, PictureWidth, PictureHeight,
                                  &PageVRSceneLibListView_RowItem::Slot_head_pic_loaded);
}

void PageVRSceneLibListView_RowItem::ShowPictureFile(const QString &path)
{
    // Decoded and scaled off the window's thread; shown when it comes.
    PictureCacheFile::ShowCovering(m_picture, PictureWidth, PictureHeight, path);
}

void PageVRSceneLibListView_RowItem::Slot_head_pic_loaded(QString path)
{
    ShowPictureFile(path);
    PictureCacheFile::Release(m_picLoader);
}

void PageVRSceneLibListView_RowItem::SetOperationState(int state)
{
    m_operation->setImage(state == 1 ? kOpenPicture : kDownloadPicture);
    m_operation->setToolTip(state == 1 ? QStringLiteral("打开") : QStringLiteral("下载"));
}

void PageVRSceneLibListView_RowItem::ShowDownloadProgress(const TransferDataModel &transfer)
{
    // A second start replaces the ring: one ring only follows the transfer.
    if (m_ring) {
        m_ring->Unbind();
        delete m_ring;
    }
    m_ring = new PageVRSceneLibListView_RowItem_RoundPBar(this, kRingSize, kRingSize);
    m_ring->Bind(m_sceneId);
    m_ring->move(m_picture->x() + (PictureWidth - kRingSize) / 2, m_picture->y() + (PictureHeight - kRingSize) / 2);
    m_ring->raise();
    const qint64 total = transfer.Get_TotalSize();
    const qint64 percent = total > 0 ? transfer.Get_LoadedSize() * 100 / total : 0;
    m_ring->SetProgressText(QString::number(percent));
    m_ring->show();
    m_operation->hide();
}

bool PageVRSceneLibListView_RowItem::StartDownloadIfId(int id)
{
    if (id != m_sceneId)
        return false;
    ShowDownloadProgress(TransferDataModel());
    return true;
}

bool PageVRSceneLibListView_RowItem::SetLoadedIfId(int id, bool ok)
{
    if (id != m_sceneId)
        return false;
    m_downloaded = ok;
    SetOperationState(ok ? 1 : 0);
    if (!ok || !m_ring)
        return true;
    m_ring->hide();
    m_ring->Unbind();
    delete m_ring;
    m_ring = nullptr;
    // The pointer may have rested on the card all through the download: no
    // enter event comes again, so "打开" shows now.
    if (m_hovered)
        m_operation->show();
    if (!m_installingMask) {
        m_installingMask = new QLabel(m_picture);
        m_installingMask->setFixedSize(100, 20);
        m_installingMask->move(36, 59);
        m_installingMask->setAlignment(Qt::AlignCenter);
        m_installingMask->setStyleSheet("background:rgba(20,172,213,200);border:0px;border-radius:3px;;"
                                        "color:rgb(253,253,253);font:12px;");
        m_installingMask->setText(QStringLiteral("正在安装场景中…"));
    }
    m_installingMask->show();
    m_installingMask->raise();
    return true;
}

bool PageVRSceneLibListView_RowItem::FinishInstallIfId(int id, bool ok)
{
    if (id != m_sceneId)
        return false;
    if (m_installingMask) {
        m_installingMask->hide();
        delete m_installingMask;
        m_installingMask = nullptr;
    }
    if (!ok) {
        m_downloaded = false;
        SetOperationState(0);
    }
    return false;
}

QString PageVRSceneLibListView_RowItem::MaterialTaskKey() const
{
    return QStringLiteral("NB_MAT_%1").arg(QFileInfo(QUrl(m_configUrl).path()).fileName());
}

bool PageVRSceneLibListView_RowItem::UpdateMaterialCounter()
{
    int present = 0;
    int total = 0;
    m_firstMissingMat = Json::Value();
    MMSCMibSingleton<UE4_Caller>::instance()->GetSceneMatDownloadProgress(m_configUrl, present, total,
                                                                          m_firstMissingMat);
    if (total < 1) {
        m_matButton->hide();
        m_matBar->hide();
        return false;
    }
    const QString text = QStringLiteral("已下载素材(%1/%2)").arg(present).arg(total);
    m_matButton->setText(text);
    m_matButton->setFixedSize(GbkCodec()->fromUnicode(text).size() * 12 / 2 + 6, 20);
    m_matButton->move(170 - m_matButton->width(), 120 - m_matButton->height());
    m_matButton->show();
    m_matButton->raise();
    if (present != total)
        return false;
    m_matButton->setHintHidden(true);
    m_matBar->hide();
    return true;
}

void PageVRSceneLibListView_RowItem::StartMaterialDownload()
{
    const QString folder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    m_matTaskKey = MaterialTaskKey();
    AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
    if (!registry->Contains(m_matTaskKey)) {
        auto *downloader = new UtilitySceneMatDownloader(folder, folder);
        downloader->SetTaskKey(m_matTaskKey);
        registry->Insert(m_matTaskKey, downloader);
        // Nothing missing: no downloader stays behind to block the next start.
        if (downloader->SetMatList(
                MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson(UE4_Caller::kSceneMatGroup, m_matTaskKey),
                false))
            registry->Remove(m_matTaskKey);
    }
    m_matLoader = registry->Contains(m_matTaskKey) ? registry->GetOrCreate(m_matTaskKey, folder, folder) : nullptr;
    if (m_matLoader) {
        connect(m_matLoader.data(), &SkpFileLoopDownloader::Signal_one_file_download_finished, this,
                &PageVRSceneLibListView_RowItem::slot_FileFinishedloading,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        m_matLoader->SetProgressWidget(m_matBar);
    }
    m_matButton->setHintHidden(true);
    m_matButton->show();
    m_matBar->show();
    m_matBar->raise();
    m_matDownloading = true;
}

bool PageVRSceneLibListView_RowItem::OnConfigInstalled(QString path)
{
    if (m_configUrl.isEmpty() || QFileInfo(path).fileName() != QFileInfo(QUrl(m_configUrl).path()).fileName()
        || m_matDownloading)
        return false;
    m_matTaskKey = MaterialTaskKey();
    if (MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(m_matTaskKey)) {
        m_matDownloading = true;
        StartMaterialDownload();
    }
    return false;
}

void PageVRSceneLibListView_RowItem::slot_this_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormSceneItemDetail"),
                                                                                     m_sceneJson);
}

void PageVRSceneLibListView_RowItem::slot_btn_operation_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (m_downloaded)
        hub->Slot_OpenScene(m_sceneId, m_packageUrl);
    else
        hub->Slot_DownloadScene(m_sceneId, m_packageUrl, m_name->text(), -1, -1);
}

void PageVRSceneLibListView_RowItem::slot_btn_down_mat_clicked()
{
    UpdateMaterialCounter();
    if (!m_matDownloading)
        StartMaterialDownload();
}

void PageVRSceneLibListView_RowItem::slot_FileFinishedloading(int, bool ok)
{
    if (ok)
        UpdateMaterialCounter();
}

void PageVRSceneLibListView_RowItem::slot_OtherPlanOneMatLoad()
{
    UpdateMaterialCounter();
}

void PageVRSceneLibListView_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    m_hovered = true;
    if (table() && table()->is_building())
        return;
    if (!m_ring)
        m_operation->show();
}

void PageVRSceneLibListView_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    m_hovered = false;
    m_operation->hide();
}
