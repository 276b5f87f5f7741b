#include "usercenter/scenes/SceneLoadedListView.h"

#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"

SceneLoadedListView::SceneLoadedListView(QWidget *parent) : VRSceneListViewBase(parent)
{
    m_view = new SceneLoadedListView_ViewTable(this);
    SetView(m_view);

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &SceneLoadedListView::Slot_ReloadUI, Qt::QueuedConnection);
    connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneConfigFinishedInstall, m_view,
            &SceneLoadedListView_ViewTable::Slot_change_SceneConfigFinishedInstall, Qt::QueuedConnection);
}

void SceneLoadedListView::Slot_ReloadUI(QString key, QString)
{
    if (key == m_className)
        Reload();
}
