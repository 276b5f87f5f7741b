#include "legacy/collections/MainPageCollectionsIndex.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/PageCollectionsIndex_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/My_Label_Tabs.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

MainPageCollectionsIndex::MainPageCollectionsIndex(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_titleStrip = new QWidget(this);
    m_tabs = new My_Label_Tabs(m_titleStrip);
    m_tabs->setFixedHeight(60);
    m_tabs->setText(QStringLiteral("我的相册"));
    m_stripGrid = new QGridLayout(m_titleStrip);
    ThisWidgetCommon::ZeroGridLayout(m_stripGrid);
    m_stripGrid->setColumnMinimumWidth(0, 5);
    m_stripGrid->setColumnStretch(1, 1);
    m_stripGrid->addWidget(m_tabs, 0, 1, Qt::AlignBottom);

    m_grid = new PageCollectionsIndex_ViewTable(this);
    m_hint = new QLabel(QStringLiteral("提示：您可以把模型收藏到相册内"), this);
    m_hint->setStyleSheet("color:rgb(68,68,68);font:16px;");
    m_hint->hide();

    m_mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    m_mainGrid->setRowMinimumHeight(0, 60);
    m_mainGrid->setRowMinimumHeight(1, 20);
    m_mainGrid->setRowStretch(2, 1);
    m_mainGrid->addWidget(m_titleStrip, 0, 0);
    m_mainGrid->addWidget(m_grid, 2, 0);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_mainGrid->setRowMinimumHeight(3, 30);
    m_mainGrid->addWidget(m_hint, 2, 0, Qt::AlignCenter);

    m_allAlbums = new My_button(2, this);
    m_allAlbums->setImage(":images/voq/collections/btn_all_albums.png");
    m_allAlbums->move(750, 25);
    m_allAlbums->raise();

    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setGeometry(12, 613, 765, 30);
    m_pageBar->setPageCount(1);
    m_pageBar->raise();

    connect(m_grid, &PageCollectionsIndex_ViewTable::signals_no_result, this, &MainPageCollectionsIndex::slot_no_result);
    connect(m_allAlbums, &My_button::clicked, this, &MainPageCollectionsIndex::Slot_mbtn_goto_toplist_clicked);
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_grid,
            &PageCollectionsIndex_ViewTable::Slot_SelectPageChanged);
    connect(m_grid, &PageCollectionsIndex_ViewTable::signals_SelectBarNeedChanged, this,
            &MainPageCollectionsIndex::Slot_SelectBarNeedChange);
    if (host && host->metaObject()->indexOfSlot("Slot_LoadListPage(QString)") >= 0)
        connect(this, SIGNAL(signal_LoadListPage(QString)), host, SLOT(Slot_LoadListPage(QString)));
}

void MainPageCollectionsIndex::Reload()
{
    m_grid->Reset();
}

void MainPageCollectionsIndex::slot_my_item_clicked(int id, QString albumJson)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0) {
        emit signal_LoadListPage(albumJson);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
}

void MainPageCollectionsIndex::slot_no_result(bool is_no_result)
{
    m_hint->setVisible(is_no_result);
}

void MainPageCollectionsIndex::slot_album_delete(int _id)
{
    if (_id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool deleted = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiDeleteAlbum(_id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        deleted ? QStringLiteral("相册删除成功") : QStringLiteral("相册删除失败"));
    m_grid->start_load(0);
}

void MainPageCollectionsIndex::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void MainPageCollectionsIndex::Slot_mbtn_goto_toplist_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_return_album_toplist();
}

void MainPageCollectionsIndex::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - m_pageBar->height(), width() - 50, 30);
    m_allAlbums->move(width() - m_allAlbums->width(), 25);
}
