#include "library/scenes/PageVRSceneLibListView_RowItem.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/UtilitySceneMatDownloader.h"
#include "library/scenes/PageVRSceneLibListView_RowItem_RoundPBar.h"
#include "library/scenes/SceneMaterialCounter.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>

namespace {

namespace FILE_LOCAL {
const char kDownloadPicture[] = ":images/voqvr/item/btn_download.png";
const char kOpenPicture[] = ":images/voqvr/item/btn_open.png";
const char kInstallPicture[] = ":images/voqvr/item/btn_install.png";
} // namespace FILE_LOCAL

const char kNoPicture[] = ":images/voqvr/other/bg_item_no_pic.png";
const int kRingSize = 100;
const int kPriceCorner = 2;  // the price badge's corner radius
const int kTransferPaused = 5;  // a transfer record's result: paused by the user or the logout

} // namespace

PageVRSceneLibListView_RowItem::PageVRSceneLibListView_RowItem(QWidget *table, QWidget *parent)
    : VRSceneRowItemBase(table, "QLabel{color:rgb(137,150,163);font:14px;}", parent)
{
    // Hidden on purpose: a layout it joins leaves its showing to the grid.
    if (parent)
        hide();
    ThisImageCommon::SetLabelPicture(m_picture, PictureWidth, PictureHeight, kNoPicture, false, false, false, false);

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
    m_operation->setImage(FILE_LOCAL::kDownloadPicture);
    m_operation->setToolTip(QStringLiteral("下载"));
    m_operation->move(168 - m_operation->width(), 5);
    m_operation->hide();

    m_price = new Button_PriceOrFree(m_picture);
    m_price->hide();
    // Styled while the card is made (spares are made while the window is
    // idle): a free scene's card is not styled again when it is filled in.
    m_price->setPrice(0, kPriceCorner);

    MakeMaterialCounter();
    connect(m_operation, &My_button::clicked, this, &PageVRSceneLibListView_RowItem::slot_btn_operation_clicked);
}

PageVRSceneLibListView_RowItem::~PageVRSceneLibListView_RowItem()
{
    // The ring unbinds itself from the transfer history as it goes with the card.
    if (m_ring)
        m_ring->Unbind();
}

void PageVRSceneLibListView_RowItem::SetItemData(ListItemDataModel item)
{
    m_item = item;
    Json::Value scene;
    if (!ReadScene(item, ThisStringCommon::ElideText(item.Get_Name(), 22), &scene))
        return;
    const int tag = ThisJsonCommon::GetInt(scene, "tag");

    m_downloaded = MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(m_sceneId);
    if (m_downloaded)
        SetOperationState(StateOpen);
    else
        ShowNotDownloadedState();

    m_price->setPrice(int(ThisJsonCommon::GetDouble(scene, "price")), kPriceCorner);
    m_price->move(0, 0);
    m_price->show();
    m_price->raise();

    if (tag > 0)
        ShowTagPicture(tag);

    m_materials->Attach(m_downloaded);
}

void PageVRSceneLibListView_RowItem::ShowTagPicture(int tag)
{
    const Json::Value record =
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetJson("tag/api/list", QString::number(tag));
    const QString icon = Voq_VR_DataDriver::TagIconPath(ThisJsonCommon::GetString(record, "pic"));
    // Looked for on disk by the worker that reads it: a missing one comes
    // back as no picture.
    if (icon.isEmpty()) {
        LogWarn(QString("@@@no item tag pic=%1").arg(tag));
        return;
    }
    // The icon as the label's picture at its own size (a style sheet would
    // style the label for it), read off the GUI thread: the label shows from
    // its arrival on.
    if (!m_tagPicture) {
        m_tagPicture = new GN_QLabel(m_picture);
        m_tagPicture->hide();
    }
    GN_QLabel *label = m_tagPicture;
    LabelPictureLoader::LoadAsIs(label, icon, [this, label, tag](const QImage &picture) {
        if (picture.isNull()) {
            LogWarn(QString("@@@no item tag pic=%1").arg(tag));
            return;
        }
        label->setPixmap(QPixmap::fromImage(picture));
        label->setFixedSize(picture.size());
        label->move(m_price->width() + 5, 0);
        label->show();
        label->raise();
    });
}

void PageVRSceneLibListView_RowItem::SetOperationState(int state)
{
    // A state set now is newer than any look at a kept package still under way.
    ++m_keptLook;
    m_state = state;
    switch (state) {
    case StateOpen:
        m_operation->setImage(FILE_LOCAL::kOpenPicture);
        m_operation->setToolTip(QStringLiteral("打开"));
        break;
    case StateInstall:
        m_operation->setImage(FILE_LOCAL::kInstallPicture);
        m_operation->setToolTip(QStringLiteral("安装"));
        break;
    default:
        m_state = StateDownload;
        m_operation->setImage(FILE_LOCAL::kDownloadPicture);
        m_operation->setToolTip(QStringLiteral("下载"));
        break;
    }
}

void PageVRSceneLibListView_RowItem::ShowNotDownloadedState()
{
    SetOperationState(StateDownload);
    // Only a scene whose install failed has a record that can say its package
    // was kept: a worker looks at that file, and "安装" shows when it answers
    // (a press of "下载" meanwhile finds the kept package all the same).
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(m_sceneId, &record)
        || record.Get_InstallFailure() == 0)
        return;
    const quint64 look = m_keptLook;
    const int sceneId = m_sceneId;
    ScenePackageFiles::FindKeptPackage(this, record, m_packageUrl, [this, look, sceneId](const QString &kept) {
        // Only the answer to the card's newest state, for the scene it still shows.
        if (look != m_keptLook || sceneId != m_sceneId || m_downloaded || kept.isEmpty())
            return;
        SetOperationState(StateInstall);
    });
}

void PageVRSceneLibListView_RowItem::ShowDownloadProgress(const TransferDataModel &transfer)
{
    // A second start replaces the ring: one ring only follows the transfer.
    if (m_ring) {
        m_ring->Unbind();
        delete m_ring;
    }
    m_ring = new PageVRSceneLibListView_RowItem_RoundPBar(this, kRingSize, kRingSize);
    m_ring->move(m_picture->x() + (PictureWidth - kRingSize) / 2, m_picture->y() + (PictureHeight - kRingSize) / 2);
    m_ring->raise();
    const qint64 total = transfer.Get_TotalSize();
    const qint64 percent = total > 0 ? transfer.Get_LoadedSize() * 100 / total : 0;
    m_ring->SetProgressText(QString::number(percent));
    // Bound last: a download already reporting sets its own, newer figure.
    m_ring->Bind(m_sceneId);
    m_ring->show();
    m_operation->hide();
}

bool PageVRSceneLibListView_RowItem::StartDownloadIfId(int id)
{
    if (id != m_sceneId)
        return false;
    // A ring that follows the scene's download already goes on (a start
    // told at the press, then again once its record is stored).
    if (m_ring && m_ring->IsBound())
        return true;
    ShowDownloadProgress(TransferDataModel());
    return true;
}

void PageVRSceneLibListView_RowItem::RemoveRing()
{
    if (!m_ring)
        return;
    m_ring->hide();
    m_ring->Unbind();
    delete m_ring;
    m_ring = nullptr;
    // The pointer may have rested on the card all through the download: no
    // enter event comes again, so the button shows now.
    if (m_hovered)
        m_operation->show();
}

bool PageVRSceneLibListView_RowItem::SetLoadedIfId(int id, bool ok)
{
    if (id != m_sceneId)
        return false;
    m_downloaded = ok;
    SetOperationState(ok ? StateOpen : StateDownload);
    if (!m_ring)
        return true;
    if (!ok) {
        // A paused download keeps its ring, as the grid shows it when built;
        // one that failed or was deleted offers "下载" again, which takes it
        // up from what arrived.
        TransferDataModel record;
        if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(m_sceneId, &record)
            || record.Get_ResultType() != kTransferPaused)
            RemoveRing();
        return true;
    }
    RemoveRing();
    ShowInstallingMask();
    return true;
}

void PageVRSceneLibListView_RowItem::ShowInstallingMask()
{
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
    // Installed again from a kept package, no download end came before.
    m_downloaded = ok;
    if (ok)
        SetOperationState(StateOpen);
    else
        ShowNotDownloadedState();
    return false;
}

bool PageVRSceneLibListView_RowItem::ShowTransferIfId(const TransferDataModel &transfer)
{
    if (transfer.Get_Id() != m_sceneId)
        return false;
    // A ring that follows the scene's download has a newer figure already.
    if (!(m_ring && m_ring->IsBound()))
        ShowDownloadProgress(transfer);
    return true;
}

void PageVRSceneLibListView_RowItem::RefreshDownloadedState()
{
    if (m_sceneId <= 0 || m_ring || (m_installingMask && m_installingMask->isVisible()))
        return;
    const bool downloaded = MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(m_sceneId);
    if (downloaded == m_downloaded)
        return;
    m_downloaded = downloaded;
    if (downloaded)
        SetOperationState(StateOpen);
    else
        ShowNotDownloadedState();
    m_materials->Attach(m_downloaded);
}

void PageVRSceneLibListView_RowItem::LeavePage()
{
    if (m_ring)
        m_ring->Unbind();
}

bool PageVRSceneLibListView_RowItem::OnConfigInstalled(QString path)
{
    return m_materials->OnConfigInstalled(path, false);
}

void PageVRSceneLibListView_RowItem::slot_btn_operation_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (m_downloaded) {
        hub->Slot_OpenScene(m_sceneId, m_packageUrl);
        return;
    }
    // The record's name, whole: the label shows it cut.
    const int sceneId = m_sceneId;
    const QString url = m_packageUrl;
    const QString name = m_item.Get_Name();
    if (m_state != StateInstall) {
        hub->Slot_DownloadScene(sceneId, url, name, -1, -1);
        return;
    }
    // The kept package installs again, as a worker finds it on the disk;
    // gone meanwhile, the scene downloads. The card may have left its page
    // by the answer: the download does not depend on it.
    const QPointer<PageVRSceneLibListView_RowItem> card(this);
    hub->InstallKeptScenePackage(sceneId, url, [card, hub, sceneId, url, name](bool current, bool installing) {
        if (!current)
            return;
        if (!installing) {
            hub->Slot_DownloadScene(sceneId, url, name, -1, -1);
            return;
        }
        if (card && card->m_sceneId == sceneId && !card->m_downloaded) {
            card->m_operation->hide();
            card->ShowInstallingMask();
        }
    });
}

void PageVRSceneLibListView_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    m_hovered = true;
    if (table() && table()->is_building()) {
        // A card shown under a resting pointer is entered while its page is
        // still being built, and no other enter comes while the pointer
        // stays: its button shows once the build has let go.
        QTimer::singleShot(0, this, [this] {
            if (m_hovered && !m_ring && !(table() && table()->is_building()))
                m_operation->show();
        });
        return;
    }
    if (!m_ring)
        m_operation->show();
}

void PageVRSceneLibListView_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::leaveEvent(event);
    m_hovered = false;
    m_operation->hide();
}

