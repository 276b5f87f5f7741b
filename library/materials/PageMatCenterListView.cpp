#include "library/materials/PageMatCenterListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "library/materials/PageMatCenterListView_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QResizeEvent>

PageMatCenterListView::PageMatCenterListView(QWidget *parent)
    : PageMatCenterListView(parent, QStringLiteral("PageMatCenterListView"),
                            [](QWidget *owner) { return new PageMatCenterListView_ViewTable(owner); })
{
}

PageMatCenterListView::PageMatCenterListView(QWidget *parent, const QString &reloadKey,
                                             const ViewMaker &makeView)
    : QWidget(parent), m_host(parent), m_reloadKey(reloadKey)
{
    m_view = makeView(this);
    BuildUi();
}

void PageMatCenterListView::BuildUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_spareGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_spareGrid);
    m_grid->addLayout(m_spareGrid, 0, 0);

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

    connect(m_view, &VRSceneListViewBase_ViewTable::signals_no_result, this, &PageMatCenterListView::slot_no_result);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_view,
            &PageMatCenterListView_ViewTable::Slot_SelectPageChanged);
    connect(m_view, &PageMatCenterListView_ViewTable::signals_SelectBarNeedChanged, this,
            &PageMatCenterListView::Slot_SelectBarNeedChange);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &PageMatCenterListView::Slot_ReloadUI);
}

void PageMatCenterListView::Reload()
{
    m_view->ReloadFromFirstPage();
}

void PageMatCenterListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->placeAlongBottom();
    m_pageBar->raise();
}

void PageMatCenterListView::Slot_ReloadUI(QString key_name, QString str_json)
{
    if (key_name != m_reloadKey)
        return;
    Json::Value card;
    if (!ThisJsonCommon::Parse(str_json.toStdString(), &card) || !card.isObject())
        return;
    m_view->Slot_change_item_to_loaded_state(ThisJsonCommon::GetInt(card, "id"),
                                             ThisJsonCommon::GetBool(card, "isCollected"));
}

void PageMatCenterListView::slot_no_result(bool empty)
{
    m_noResult->setVisible(empty);
    if (empty)
        m_noResult->raise();
}

void PageMatCenterListView::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}
