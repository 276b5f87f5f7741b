/*
 * Lays out a model grid with its page bar and a no-result picture for two uses, told apart by the
 * mode. The host sets the mode first and then calls Reload, and both calls go straight to the
 * grid. Paging and the no-result switch are wired through the base class.
 */
#include "legacy/collections/MainPageCollectionsNoAlbum.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/collections/PageCollectionsNoAlbum_ViewTable.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

MainPageCollectionsNoAlbum::MainPageCollectionsNoAlbum(QWidget *host)
    : ModelGridPage(host, 31603)
    , m_host(host)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    m_mainGrid->setRowMinimumHeight(0, 48);
    m_mainGrid->setRowMinimumHeight(3, 8);
    m_mainGrid->setRowStretch(4, 1);
    m_mainGrid->setColumnMinimumWidth(0, 10);
    m_mainGrid->setColumnStretch(1, 1);
    m_topGrid = new QGridLayout;
    for (int column = 0; column < 4; ++column)
        m_topGrid->setColumnStretch(column, 0);
    m_topGrid->setColumnStretch(4, 1);
    m_mainGrid->addLayout(m_topGrid, 0, 1, Qt::AlignLeft);

    m_grid = new PageCollectionsNoAlbum_ViewTable(this);
    // The base class holds its own pointer to the grid, set here before the base's paging helpers
    // are called.
    m_modelGrid = m_grid;
    m_mainGrid->addWidget(m_grid, 4, 1);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_mainGrid->setRowMinimumHeight(5, SelectPagesBar::BarHeight);
    m_noResult = new QLabel(this);
    ThisImageCommon::SetLabelPicture(m_noResult, 411, 117, ":/images/voq/others/pic_no_search_result.png", false,
                                     false, true, false);
    // Shares cell (4, 1) with the grid, so the picture appears centred where the models would be.
    m_mainGrid->addWidget(m_noResult, 4, 1, Qt::AlignCenter);
    UseNoResult(m_noResult);

    // The bar is placed by fixed coordinates, not by the layout; row 5 only reserves its height.
    // Raising it keeps it above sibling widgets that overlap it.
    AddPageBar(true)->setGeometry(12, 613, 765, 30);
    PageBar()->raise();
    ConnectPaging(m_grid);
}

void MainPageCollectionsNoAlbum::SetMode(int mode)
{
    m_grid->SetMode(mode);
}

void MainPageCollectionsNoAlbum::Reload()
{
    m_grid->Reset();
}
