#include "usercenter/scenes/SceneTransferHistoryListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"

#include <QGridLayout>

SceneTransferHistoryListView::SceneTransferHistoryListView(QWidget *parent)
    : PagedListFrame(parent, BarAlongBottomRaised), m_owner(parent)
{
    m_view = new SceneTransferHistory_ViewTable(this, 1, 0);
    AddPageBar(true);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    PlaceListAboveBottomBar(m_grid, m_view);

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signal_LogOut, this,
            &SceneTransferHistoryListView::signal_PauseAllDownloading);
    ConnectPaging(m_view);
}

void SceneTransferHistoryListView::Reload()
{
    m_view->Reload();
}
