#include "library/cards/VRSceneListViewBase.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>
#include <QResizeEvent>

VRSceneListViewBase::VRSceneListViewBase(QWidget *parent) : QWidget(parent), m_owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnMinimumWidth(0, 5);
    m_innerGrid->setColumnStretch(1, 1);
    m_grid->addLayout(m_innerGrid, 0, 0);
}

void VRSceneListViewBase::PlaceView(VRSceneListViewBase_ViewTable *view)
{
    m_view = view;
    m_noResult = new Ui_ShowNoResult(this);
    m_noResult->hide();
    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);

    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    m_grid->setRowMinimumHeight(3, 14);
    m_grid->setRowMinimumHeight(4, SelectPagesBar::BarHeight);
    m_grid->addWidget(m_view, 2, 0);
    m_grid->addWidget(m_noResult, 2, 0, Qt::AlignCenter);

    connect(m_view, &VRSceneListViewBase_ViewTable::signals_no_result, this, &VRSceneListViewBase::slot_no_result);
}

void VRSceneListViewBase::Reload()
{
    m_view->ReloadFromFirstPage();
}

void VRSceneListViewBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->placeAlongBottom();
    m_pageBar->raise();
}

void VRSceneListViewBase::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    if (empty)
        m_noResult->raise();
}

void VRSceneListViewBase::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void VRSceneListViewBase::slot_my_item_clicked(int id, QString json)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0)
        emit signal_LoadListPage(json);
    else
        NewAlbumClicked();
}

void VRSceneListViewBase::slot_album_delete(int)
{
    // Nothing here lists albums.
}

void VRSceneListViewBase::Slot_mbtn_goto_toplist_clicked()
{
    if (m_albumMode) {
        m_albumMode = false;
        m_view->ReloadFromFirstPage();
        return;
    }
    ShowTopList();
}

void VRSceneListViewBase::slot_recv_data(QString json)
{
    if (!m_albumMode)
        return;
    Json::Value album;
    ThisJsonCommon::Parse(json.toStdString(), &album);
}

void VRSceneListViewBase::slot_search_keywords_changed(QString keywords)
{
    m_keywordsChanged = m_setKeywords(keywords);
}

void VRSceneListViewBase::slot_search_keywords_clicked()
{
    if (m_keywordsChanged)
        m_view->start_load(0);
}

void VRSceneListViewBase::slot_choosed_tag_changed(int tag)
{
    if (m_setTag(tag))
        m_view->start_load(0);
}
