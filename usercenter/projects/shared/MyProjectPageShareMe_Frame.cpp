#include "usercenter/projects/shared/MyProjectPageShareMe_Frame.h"

#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/shared/MyProjectPageShareMeListView.h"

MyProjectPageShareMe_Frame::MyProjectPageShareMe_Frame(QWidget *parent) : MyProjectPageFrameBase(parent)
{
    list_view = new MyProjectPageShareMeListView(this, 0);
    PlaceList(list_view, true);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
    connect(list_view, &MyProjectPageShareMeListView::signal_item_choose_new, this,
            &MyProjectPageShareMe_Frame::signal_item_choosed);
    connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart);
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_item_to_loaded_state);
    connect(player, &UE4_Caller::signalSceneFinishedInstall, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneFinishedInstall, Qt::QueuedConnection);
    connect(player, &UE4_Caller::signalSceneConfigFinishedInstall, list_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneConfigFinishedInstall, Qt::QueuedConnection);
}

void MyProjectPageShareMe_Frame::Reload(int)
{
    list_view->Reload();
}

int MyProjectPageShareMe_Frame::GetRowCount() const
{
    return list_view->GetRowCount();
}

QStringList MyProjectPageShareMe_Frame::GetChosenIds()
{
    return list_view->GetChosenIds();
}

void MyProjectPageShareMe_Frame::slot_choose_item_all(bool all)
{
    list_view->slot_solo_item_choosed(0, all);
}
