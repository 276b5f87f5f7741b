#include "library/scenes/PageVRSceneLibListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QResizeEvent>

PageVRSceneLibListView::PageVRSceneLibListView(QWidget *parent) : QWidget(parent), m_owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnMinimumWidth(0, 5);
    m_innerGrid->setColumnStretch(1, 1);
    m_grid->addLayout(m_innerGrid, 0, 0);

    m_view = new PageVRSceneLibListView_ViewTable(this);
    m_noResult = new Ui_ShowNoResult(this);
    m_noResult->hide();
    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);

    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    m_grid->setRowMinimumHeight(3, 14);
    m_grid->setRowMinimumHeight(4, 30);
    m_grid->addWidget(m_view, 2, 0);
    m_grid->addWidget(m_noResult, 2, 0, Qt::AlignCenter);

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(m_view, &VRSceneListViewBase_ViewTable::signals_no_result, this, &PageVRSceneLibListView::slot_no_result);
    connect(m_view, &PageVRSceneLibListView_ViewTable::signal_send_data, this, &PageVRSceneLibListView::slot_recv_data,
            Qt::QueuedConnection);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_SelectPageChanged);
    connect(m_view, &PageVRSceneLibListView_ViewTable::signals_SelectBarNeedChanged, this,
            &PageVRSceneLibListView::Slot_SelectBarNeedChange);
    connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_ItemDownloadStart);
    connect(hub, &UiDriverManager::signals_ItemDownloadFinished, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_item_to_loaded_state);
    connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, m_view,
            &PageVRSceneLibListView_ViewTable::Slot_change_SceneFinishedInstall, Qt::QueuedConnection);
}

void PageVRSceneLibListView::Reload()
{
    m_view->ReloadFromFirstPage();
}

void PageVRSceneLibListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - 30, width() - 50, 30);
    m_pageBar->raise();
}

void PageVRSceneLibListView::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    if (empty)
        m_noResult->raise();
}

void PageVRSceneLibListView::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void PageVRSceneLibListView::slot_my_item_clicked(int id, QString json)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0)
        emit signal_LoadListPage(json);
    else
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

void PageVRSceneLibListView::Slot_mbtn_goto_toplist_clicked()
{
    if (m_albumMode) {
        m_albumMode = false;
        m_view->ReloadFromFirstPage();
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbum(1);
}

void PageVRSceneLibListView::slot_recv_data(QString json)
{
    if (!m_albumMode)
        return;
    Json::Value album;
    ThisJsonCommon::Parse(json.toStdString(), &album);
    ThisJsonCommon::GetString(ThisJsonCommon::Member(album, "creator"), "name");
}

void PageVRSceneLibListView::slot_search_keywords_changed(QString keywords)
{
    m_keywordsChanged = m_view->SetKeywords(keywords);
}

void PageVRSceneLibListView::slot_search_keywords_clicked()
{
    if (m_keywordsChanged)
        m_view->start_load(0);
}

void PageVRSceneLibListView::slot_choosed_tag_changed(int tag)
{
    if (m_view->SetTag(tag))
        m_view->start_load(0);
}
