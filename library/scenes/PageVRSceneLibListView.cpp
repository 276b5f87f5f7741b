#include "library/scenes/PageVRSceneLibListView.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "shell/UiDriverManager.h"

PageVRSceneLibListView::PageVRSceneLibListView(QWidget *parent) : VRSceneListViewBase(parent)
{
    m_view = new PageVRSceneLibListView_ViewTable(this);
    SetView(m_view);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart);
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_item_to_loaded_state);
    connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneFinishedInstall, Qt::QueuedConnection);
}

void PageVRSceneLibListView::NewAlbumClicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
}

void PageVRSceneLibListView::slot_album_delete(int id)
{
    if (id == 0)
        return;
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    UiDriverManager::ApiStartLoading();
    const bool ok = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiDeleteAlbum(id);
    UiDriverManager::ApiCloseLoading();
    hub->ShowCollectionTrayMessage(ok ? QStringLiteral("相册删除成功") : QStringLiteral("相册删除失败"));
    m_view->start_load(0);
}

void PageVRSceneLibListView::ShowTopList()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbum(1);
}
