/*
 * Ties the card table of one group to its page bar, its empty-result picture and the application's
 * reload messages. The table does the loading, while the frame's base class supplies the paging
 * parts that the constructor puts together. The open group is not stored here but read from
 * Cache_DataDriver whenever it is needed, so a reload or a delete follows the group that is
 * current at that moment.
 */
#include "usercenter/materials/UserCenterMatCollectionsListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_ViewTable.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

UserCenterMatCollectionsListView::UserCenterMatCollectionsListView(QWidget *parent)
    : PagedListFrame(parent, BarAlongBottomRaised), m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_view = new UserCenterMatCollectionsListView_ViewTable(this);
    m_noResult = AddNoResult(true);
    AddPageBar(true);
    PlaceListAboveBottomBar(m_grid, m_view);

    // Called after the table and the page bar have been created, since it links the two.
    ConnectPaging(m_view);
    connect(m_view, &UserCenterMatCollectionsListView_ViewTable::signal_send_data, this,
            &UserCenterMatCollectionsListView::slot_recv_data, Qt::QueuedConnection);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, m_view,
            &UserCenterMatCollectionsListView_ViewTable::Slot_change_item_to_loaded_state);
    // The hub sends this signal for many receivers, so Slot_ReloadUI has to sort out the messages
    // meant for this list.
    connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &UserCenterMatCollectionsListView::Slot_ReloadUI);
}

void UserCenterMatCollectionsListView::ReloadFromFirstPage()
{
    m_view->ReloadFromFirstPage();
}

void UserCenterMatCollectionsListView::Slot_ReloadUI(QString key, QString args)
{
    const int group = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    // Both parts must match: with group 15 open, the right key with "15" reloads, while "16" is
    // ignored because that group is not on screen.
    if (key == m_className && args == QString::number(group))
        ReloadFromFirstPage();
}

void UserCenterMatCollectionsListView::slot_my_item_clicked(int, QString)
{
}

void UserCenterMatCollectionsListView::slot_item_delete(bool collected, int materialId)
{
    MyMsgBox box(400, 240, this);
    box.setText(QStringLiteral("删除素材"), QStringLiteral("确定要删除该素材吗?"));
    // exec() blocks until the box is answered. Any result other than 1 counts as no, and nothing
    // is sent.
    if (box.exec() != 1)
        return;
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    UiDriverManager::ApiStartLoading();
    // A collected material is released by its own id alone, while one of the user's own is deleted
    // from the open group and needs that group's id too. The loading display is closed before the
    // result is examined, so it also ends after a failure.
    const bool ok = collected ? driver->ApiUncollectMaterial(materialId)
                              : driver->ApiDeleteMaterial(
                                    MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId(), materialId);
    UiDriverManager::ApiCloseLoading();
    // After a failure the cards stay as they are, still matching what the server holds.
    if (ok)
        m_view->start_load(0);
}

void UserCenterMatCollectionsListView::Slot_mbtn_goto_toplist_clicked()
{
}

void UserCenterMatCollectionsListView::slot_recv_data(QString)
{
}

void UserCenterMatCollectionsListView::slot_search_keywords_changed(QString)
{
}

void UserCenterMatCollectionsListView::slot_search_keywords_clicked()
{
}

void UserCenterMatCollectionsListView::slot_choosed_tag_changed(int)
{
}
