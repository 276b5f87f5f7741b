#include "usercenter/scenes/SceneTransferHistoryListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QResizeEvent>

SceneTransferHistoryListView::SceneTransferHistoryListView(QWidget *parent) : QWidget(parent), m_owner(parent)
{
    m_view = new SceneTransferHistory_ViewTable(this, 1, 0);
    m_pageBar = new SelectPagesBar(300, 3, this);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    m_grid->setRowMinimumHeight(3, 14);
    m_grid->setRowMinimumHeight(4, SelectPagesBar::BarHeight);
    m_grid->addWidget(m_view, 2, 0);

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signal_LogOut, this,
            &SceneTransferHistoryListView::signal_PauseAllDownloading);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_view,
            &SceneTransferHistory_ViewTable::Slot_SelectPageChanged);
    connect(m_view, &SceneTransferHistory_ViewTable::signals_SelectBarNeedChanged, this,
            &SceneTransferHistoryListView::Slot_SelectBarNeedChange);
    m_pageBar->setPageCount(1);
}

void SceneTransferHistoryListView::Reload()
{
    m_view->Reload();
}

void SceneTransferHistoryListView::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void SceneTransferHistoryListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->placeAlongBottom();
    m_pageBar->raise();
}
