#include "legacy/collections/album/PageCollectionsObjects_RowItem.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/browse/BrowseModeSmall_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

const char *const kUploadDoing = ":images/voq/collections/icon_upload_doing.png";
const char *const kUploadWaiting = ":images/voq/collections/icon_upload_waiting.png";

} // namespace

PageCollectionsObjects_RowItem::PageCollectionsObjects_RowItem(BrowseModeSmall_ViewTable *table, int pageType,
                                                               bool picturesRequested)
    : BrowseModeSmall_RowItem(table, pageType, picturesRequested)
{
    m_statusStrip = new QWidget(this);
    m_statusStrip->setFixedSize(178, 30);
    m_statusIcon = new QWidget(m_statusStrip);
    m_statusLabel = new QLabel(m_statusStrip);
    m_statusLabel->setTextFormat(Qt::PlainText);  // a model's name, from the server
    m_statusLabel->setStyleSheet("color:rgb(51,51,51);");
    m_statusGrid = new QGridLayout(m_statusStrip);
    ThisWidgetCommon::ZeroGridLayout(m_statusGrid);
    m_statusGrid->setColumnMinimumWidth(0, 58);
    m_statusGrid->setColumnMinimumWidth(2, 10);
    m_statusGrid->setColumnStretch(3, 1);
    m_statusGrid->addWidget(m_statusIcon, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_statusGrid->addWidget(m_statusLabel, 0, 3, Qt::AlignLeft | Qt::AlignVCenter);
    // In the name row, below the picture's frame (at y 180 it covered the
    // frame's bottom 3 pixels): a queued upload's status is its name.
    m_statusStrip->move(1, 183);
    m_statusStrip->raise();
    m_statusStrip->hide();
}

void PageCollectionsObjects_RowItem::SetData(int position, ShowItemDataModel item)
{
    m_position = position;
    if (position == 0)
        ShowUploadCard();
    else if (item.Get_Id() == -1)
        ShowQueuedUpload(item);
    else
        ShowAlbumModel(item);
}

void PageCollectionsObjects_RowItem::ShowUploadCard()
{
    m_key = 0;
    // The upload picture is this card's picture and the help button its name
    // row: the base's empty frame and name strip would show past their edges.
    m_picture->hide();
    m_nameStrip->hide();
    if (!m_uploadButton) {
        m_uploadButton = new My_button(1, this);
        m_uploadButton->setImage(QStringLiteral(":images/voq/collections/bg_file_upload.png"));
        m_uploadButton->move(2, 2);
        connect(m_uploadButton, &My_button::clicked, this, &PageCollectionsObjects_RowItem::slot_mbtn_file_upload_clicked,
                Qt::QueuedConnection);
    }
    m_uploadButton->raise();
    m_uploadButton->show();
    if (!m_thumbHelp) {
        m_thumbHelp = new MyButtonAlphaBack(this, 1, false, false);
        m_thumbHelp->setIcon(QStringLiteral(":images/voq/collections/icon_drop_down.png"));
        m_thumbHelp->setText(QStringLiteral("批量生成模型缩略图"));
        m_thumbHelp->setFixedSize(180, 30);
        m_thumbHelp->move(1, 181);
        if (m_table)
            connect(m_thumbHelp, SIGNAL(clicked()), m_table, SLOT(slot_show_how_make_thumb()), Qt::QueuedConnection);
    }
    m_thumbHelp->raise();
    m_thumbHelp->show();
}

void PageCollectionsObjects_RowItem::ShowQueuedUpload(const ShowItemDataModel &item)
{
    // The queued upload's thumbnail file, read and decoded on the job pool.
    LabelPictureLoader::Show(m_picture, 180, 180, item.Get_Thumbnail(), LabelPictureLoader::Square());
    SetItemData(m_position, item);
    m_link->hide();
    m_nameStrip->hide();
    m_statusLabel->setText(item.Get_Name());
    const bool doing = item.Get_Name() == QStringLiteral("正在上传");
    ThisWidgetCommon::SetBackgroundPixmap(m_statusIcon, QString::fromLatin1(doing ? kUploadDoing : kUploadWaiting), 0,
                                          true);
    m_statusStrip->show();
    m_statusStrip->raise();
    m_fileMd5 = item.Get_StyleIds();
    if (!m_noticesConnected) {
        connect(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance(),
                &Voq_UserCollections_DataDriver::signal_file_upload_done, this,
                &PageCollectionsObjects_RowItem::slot_file_upload_done, Qt::QueuedConnection);
        m_noticesConnected = true;
    }
}

void PageCollectionsObjects_RowItem::ShowAlbumModel(const ShowItemDataModel &item)
{
    // A finished upload becomes a model of the album: its name row is back.
    m_nameStrip->show();
    SetItemData(m_position, item);
    m_collect->setImage(QStringLiteral(":images/voq/collections/icon_collected_delete.png"));
    m_collect->setToolTip(QStringLiteral("取消收藏"));
    if (item.Get_ServerType() != 0)
        m_link->hide();
}

void PageCollectionsObjects_RowItem::slot_btn_add_to_collections_clicked()
{
    emit signal_remove_collection(m_item.Get_AlbumEntryId());
}

void PageCollectionsObjects_RowItem::slot_file_upload_done(bool is_done, QString _file_md5, QString ret_data)
{
    // Notices of other files, and any once this card is no longer a queued
    // upload, are not this card's.
    if (m_fileMd5.isEmpty() || _file_md5 != m_fileMd5)
        return;
    if (!is_done) {
        m_statusLabel->setText(QStringLiteral("正在上传"));
        ThisWidgetCommon::SetBackgroundPixmap(m_statusIcon, QString::fromLatin1(kUploadDoing), 0, true);
        m_busy = true;
        return;
    }
    Json::Value reply;
    const bool parsed = ThisJsonCommon::Parse(ret_data, &reply) && reply.isObject();
    const int status = parsed ? ThisJsonCommon::GetInt(reply, "status") : 0;
    if (status != 200 && status != 201) {
        m_statusLabel->setText(QStringLiteral("上传失败!"));
        m_busy = false;
        return;
    }
    m_statusStrip->hide();
    const ItemDataModel model = Voq_UserCollections_DataDriver::ParseRestModel(reply);
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(model);
    ShowItemDataModel item = ShowItemDataModel::FromItemDataModel(model);
    item.Set_AlbumEntryId(ThisJsonCommon::GetInt(reply, "albumPicId"));
    m_picturesRequested = false;
    m_fileMd5.clear();
    SetData(m_position, item);
    m_busy = false;
}

void PageCollectionsObjects_RowItem::slot_mbtn_file_upload_clicked()
{
    if (!m_uploadMenu) {
        m_uploadMenu = new QMenu(nullptr);
        m_uploadMenu->setAttribute(Qt::WA_DeleteOnClose, false);
        // The menu has no parent: it goes with the card.
        connect(this, &QObject::destroyed, m_uploadMenu, &QObject::deleteLater);
        auto add = [this](const QString &text, void (PageCollectionsObjects_RowItem::*slot)()) {
            auto *action = new QAction(text, this);
            connect(action, &QAction::triggered, this, slot);
            m_uploadMenu->addAction(action);
        };
        add(QStringLiteral("上传SKP模型"), &PageCollectionsObjects_RowItem::slot_upload_skp);
        m_uploadMenu->addSeparator();
        add(QStringLiteral("上传MAX模型"), &PageCollectionsObjects_RowItem::slot_upload_max);
        add(QStringLiteral("从MAX内部上传模型"), &PageCollectionsObjects_RowItem::slot_upload_inner_max);
        if (MMSCMibSingleton<AppPaths>::instance()->IsDevMode()) {
            m_uploadMenu->addSeparator();
            add(QStringLiteral("上传UE4模型"), &PageCollectionsObjects_RowItem::slot_upload_ue4);
            add(QStringLiteral("打开UE4模型上传工具"), &PageCollectionsObjects_RowItem::slot_open_tool_for_upload_ue4);
            add(QStringLiteral("打开UE4材质上传工具"), &PageCollectionsObjects_RowItem::slot_open_tool_for_upload_ue4_mat);
        }
    }
    m_uploadMenu->popup(QCursor::pos());
}

void PageCollectionsObjects_RowItem::ReloadGrid()
{
    if (m_table)
        m_table->start_load(0);
}

void PageCollectionsObjects_RowItem::slot_upload_skp()
{
    qDebug() << "slot_upload_skp()";
    if (MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->PickSkpFilesToUpload() > 0)
        ReloadGrid();
}

void PageCollectionsObjects_RowItem::slot_upload_max()
{
    qDebug() << "slot_upload_max()";
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_user_upload_model_show(QString());
}

void PageCollectionsObjects_RowItem::slot_upload_inner_max()
{
    qDebug() << "slot_upload_inner_max()";
}

void PageCollectionsObjects_RowItem::slot_upload_ue4()
{
    qDebug() << "slot_upload_ue4()";
    if (MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->PickZipFilesToUpload(QString(), QString()) > 0)
        ReloadGrid();
}

void PageCollectionsObjects_RowItem::slot_open_tool_for_upload_ue4()
{
    qDebug() << "slot_open_tool_for_upload_ue4()";
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ue4_upload_tool_show();
}

void PageCollectionsObjects_RowItem::slot_open_tool_for_upload_ue4_mat()
{
    qDebug() << "slot_open_tool_for_upload_ue4_mat()";
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ue4_upload_mat_tool_show();
}
