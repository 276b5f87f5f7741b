#include "legacy/albums/top/TopPageIndexCollectionsAlbums.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbums_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/My_Label_Tabs.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

TopPageIndexCollectionsAlbums::TopPageIndexCollectionsAlbums(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_strip = new QWidget(this);
    m_strip->setFixedHeight(60);
    m_tabs = new My_Label_Tabs(m_strip);
    m_tabs->setFixedHeight(60);
    m_tabs->setText(QStringLiteral("TA的相册"));
    m_tabs->hide();
    m_stripGrid = new QGridLayout(m_strip);
    ThisWidgetCommon::ZeroGridLayout(m_stripGrid);
    m_stripGrid->setColumnMinimumWidth(0, 5);
    m_stripGrid->setColumnStretch(1, 1);
    m_stripGrid->addWidget(m_tabs, 0, 1, Qt::AlignBottom);
    m_title = new QLabel(m_strip);
    m_title->setStyleSheet("color:rgb(68,68,68);font:15px;");
    m_title->setGeometry(50, 25, 250, 28);
    m_allAlbums = new My_button(2, m_strip);
    m_allAlbums->setImage(":images/voq/collections/btn_all_albums.png");
    m_allAlbums->move(750, 25);

    m_grid = new TopPageIndexCollectionsAlbums_ViewTable(this);
    m_noResult = new QLabel(QStringLiteral("抱歉：没有找到符合条件的相册内容"), this);
    m_noResult->setStyleSheet("color:rgb(68,68,68);font:16px;");
    m_noResult->hide();

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->addWidget(m_strip, 0, 0);
    m_pageGrid->setRowMinimumHeight(1, 20);
    m_pageGrid->setRowStretch(2, 1);
    m_pageGrid->addWidget(m_grid, 2, 0);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_pageGrid->setRowMinimumHeight(3, 30);
    m_pageGrid->addWidget(m_noResult, 2, 0, Qt::AlignCenter);
    // The keyword box and the hot tags of the top page replace the strip.
    m_strip->hide();

    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);
    m_pageBar->setGeometry(12, 613, 765, 30);
    m_pageBar->raise();

    connect(m_grid, &TopPageIndexCollectionsAlbums_ViewTable::signals_no_result, this,
            &TopPageIndexCollectionsAlbums::slot_no_result);
    connect(m_grid, &TopPageIndexCollectionsAlbums_ViewTable::signal_send_data, this,
            &TopPageIndexCollectionsAlbums::slot_recv_data, Qt::QueuedConnection);
    if (parent && parent->metaObject()->indexOfSlot("Slot_LoadListPage(QString)") >= 0)
        connect(this, SIGNAL(signal_LoadListPage(QString)), parent, SLOT(Slot_LoadListPage(QString)));
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_grid,
            &TopPageIndexCollectionsAlbums_ViewTable::Slot_SelectPageChanged);
    connect(m_grid, &TopPageIndexCollectionsAlbums_ViewTable::signals_SelectBarNeedChanged, this,
            &TopPageIndexCollectionsAlbums::Slot_SelectBarNeedChange);
}

void TopPageIndexCollectionsAlbums::Reload()
{
    if (m_creator == 0)
        m_title->setText(QStringLiteral("网友相册推荐"));
    m_grid->Reset();
}

void TopPageIndexCollectionsAlbums::slot_my_item_clicked(int id, QString albumJson)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0) {
        emit signal_LoadListPage(albumJson);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
}

void TopPageIndexCollectionsAlbums::slot_no_result(bool is_no_result)
{
    m_noResult->setVisible(is_no_result);
}

void TopPageIndexCollectionsAlbums::slot_album_delete(int _id)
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

void TopPageIndexCollectionsAlbums::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
}

void TopPageIndexCollectionsAlbums::Slot_mbtn_goto_toplist_clicked()
{
    if (m_creator != 0) {
        m_creator = 0;
        Reload();
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbum(true);
}

void TopPageIndexCollectionsAlbums::slot_recv_data(QString albumJson)
{
    if (m_creator == 0)
        return;
    Json::Value album;
    if (!ThisJsonCommon::Parse(albumJson, &album) || !album.isObject())
        return;
    const Json::Value creator = album.isMember("creator") ? album["creator"] : Json::Value();
    m_title->setText(ThisStringCommon::MaskMobileNumber(ThisJsonCommon::GetString(creator, "name"))
                     + QStringLiteral("的相册"));
}

void TopPageIndexCollectionsAlbums::slot_search_keywords_changed(QString text)
{
    m_filterChanged = m_grid->SetKeyword(text);
}

void TopPageIndexCollectionsAlbums::slot_search_keywords_clicked()
{
    if (m_filterChanged)
        m_grid->start_load(0);
}

void TopPageIndexCollectionsAlbums::slot_choosed_tag_changed(int id)
{
    if (m_grid->SetTag(id))
        m_grid->start_load(0);
}

void TopPageIndexCollectionsAlbums::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - m_pageBar->height(), width() - 50, 30);
    m_allAlbums->move(width() - m_allAlbums->width(), 25);
}
