#include "usercenter/scenes/SceneLoadedListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QResizeEvent>

SceneLoadedListView::SceneLoadedListView(QWidget *parent) : QWidget(parent), m_owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnMinimumWidth(0, 5);
    m_innerGrid->setColumnStretch(1, 1);
    m_grid->addLayout(m_innerGrid, 0, 0);

    m_view = new SceneLoadedListView_ViewTable(this);
    m_noResult = new Ui_ShowNoResult(this);
    m_noResult->hide();
    m_pageBar = new SelectPagesBar(300, 3, this);

    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    m_grid->setRowMinimumHeight(3, 14);
    m_grid->setRowMinimumHeight(4, 30);
    m_grid->addWidget(m_view, 2, 0);
    m_grid->addWidget(m_noResult, 2, 0, Qt::AlignCenter);

    connect(m_view, &VRSceneListViewBase_ViewTable::signals_no_result, this, &SceneLoadedListView::slot_no_result);
    connect(m_view, &SceneLoadedListView_ViewTable::signal_send_data, this, &SceneLoadedListView::slot_recv_data,
            Qt::QueuedConnection);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_view,
            &SceneLoadedListView_ViewTable::Slot_SelectPageChanged);
    connect(m_view, &SceneLoadedListView_ViewTable::signals_SelectBarNeedChanged, this,
            &SceneLoadedListView::Slot_SelectBarNeedChange);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &SceneLoadedListView::Slot_ReloadUI, Qt::QueuedConnection);
    connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneConfigFinishedInstall, m_view,
            &SceneLoadedListView_ViewTable::Slot_change_SceneConfigFinishedInstall, Qt::QueuedConnection);
    m_pageBar->setPageCount(1);
}

void SceneLoadedListView::Reload()
{
    m_view->ReloadFromFirstPage();
}

void SceneLoadedListView::Slot_ReloadUI(QString key, QString)
{
    if (key == m_className)
        Reload();
}

void SceneLoadedListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - 30, width() - 50, 30);
    m_pageBar->raise();
}

void SceneLoadedListView::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    if (empty)
        m_noResult->raise();
}

void SceneLoadedListView::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void SceneLoadedListView::slot_my_item_clicked(int id, QString json)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0)
        emit signal_LoadListPage(json);
}

void SceneLoadedListView::slot_album_delete(int)
{
    // Nothing here lists albums.
}

void SceneLoadedListView::Slot_mbtn_goto_toplist_clicked()
{
    if (m_albumMode) {
        m_albumMode = 0;
        m_view->ReloadFromFirstPage();
    }
}

void SceneLoadedListView::slot_recv_data(QString json)
{
    if (!m_albumMode)
        return;
    Json::Value album;
    ThisJsonCommon::Parse(json.toStdString(), &album);
}

void SceneLoadedListView::slot_search_keywords_changed(QString keywords)
{
    m_keywordsChanged = m_view->SetKeywords(keywords);
}

void SceneLoadedListView::slot_search_keywords_clicked()
{
    if (m_keywordsChanged)
        m_view->start_load(0);
}

void SceneLoadedListView::slot_choosed_tag_changed(int tag)
{
    if (m_view->SetTag(tag))
        m_view->start_load(0);
}
