#include "legacy/collections/PageCollectionsNoAlbum_RowItem.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

PageCollectionsNoAlbum_RowItem::PageCollectionsNoAlbum_RowItem(BrowseModeSmall_ViewTable *table, int pageType,
                                                               bool picturesRequested)
    : BrowseModeSmall_RowItem(table, 31603, picturesRequested)
{
    Q_UNUSED(pageType);
    m_deleteServer = new My_button(2, this);
    m_deleteServer->setImage(":/images/voq/main/btn_delete_skp.png");
    m_deleteServer->setHintText(QStringLiteral("删除上传的模型文件"));
    m_deleteServer->move(142, 5);
    m_deleteServer->raise();
    m_deleteServer->hide();
    connect(m_deleteServer, &My_button::clicked, this, &PageCollectionsNoAlbum_RowItem::slot_btn_delete_server_file_clicked);
}

void PageCollectionsNoAlbum_RowItem::slot_btn_delete_server_file_clicked()
{
    UiDriverManager::ApiStartLoading();
    const bool deleted =
        MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiDeleteModelOnRemoteServer(m_item.Get_Id());
    UiDriverManager::ApiCloseLoading();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (!deleted) {
        hub->ShowCollectionTrayMessage(QStringLiteral("模型删除失败"));
        return;
    }
    hub->ShowCollectionTrayMessage(QStringLiteral("模型删除成功"));
    hide();
}

void PageCollectionsNoAlbum_RowItem::Slot_collected_succ(int)
{
    // Whatever the notice names: this card's collect button was used.
    emit signal_collected_succ(this);
}

void PageCollectionsNoAlbum_RowItem::slot_item_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        QStringLiteral("请先点击'红心'收藏到具体某一个相册再下载"));
}

void PageCollectionsNoAlbum_RowItem::enterEvent(QEvent *event)
{
    BrowseModeSmall_RowItem::enterEvent(event);
    if (m_item.Get_Id() < 0)
        return;
    m_deleteServer->show();
    m_collect->show();
}

void PageCollectionsNoAlbum_RowItem::leaveEvent(QEvent *event)
{
    BrowseModeSmall_RowItem::leaveEvent(event);
    if (is_selected())
        return;
    m_deleteServer->hide();
    m_collect->hide();
}
