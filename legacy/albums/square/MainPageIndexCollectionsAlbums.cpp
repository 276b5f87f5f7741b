#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/records/TagItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/square/PageIndexCollectionsAlbums_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/My_Label_Tabs.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

MainPageIndexCollectionsAlbums::MainPageIndexCollectionsAlbums(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    // The title, keyword box, tag strip and all-albums button lie over it.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("albumsTopStrip"));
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

    m_grid = new PageIndexCollectionsAlbums_ViewTable(this);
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

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet("color:rgb(68,68,68);font:15px;");
    // Up to the keyword box at x 180: a longer title shows cut (ShowTitle).
    m_title->setGeometry(50, 25, 125, 28);

    m_searcher = new TopPageIndexCollections_Searcher(this);
    m_searcher->SetCompact();
    m_searcher->setFixedSize(300, 34);
    m_searcher->move(180, 22);
    m_searcher->raise();

    m_tags = new PageIndexCollectionsAlbum_SimpleTags(this);
    m_tags->setFixedSize(200, 34);
    m_tags->move(500, 22);
    m_tags->raise();

    m_allAlbums = new My_button(2, this);
    m_allAlbums->setImage(":images/voq/collections/btn_all_albums.png");
    m_allAlbums->move(750, 25);
    m_allAlbums->raise();

    m_pageBar = new SelectPagesBar(300, 3, this);
    m_pageBar->setPageCount(1);
    m_pageBar->setGeometry(12, 613, 765, 30);
    m_pageBar->raise();

    connect(m_grid, &PageIndexCollectionsAlbums_ViewTable::signals_no_result, this,
            &MainPageIndexCollectionsAlbums::slot_no_result);
    connect(m_grid, &PageIndexCollectionsAlbums_ViewTable::signal_send_data, this,
            &MainPageIndexCollectionsAlbums::slot_recv_data, Qt::QueuedConnection);
    if (parent && parent->metaObject()->indexOfSlot("Slot_LoadListPage(QString)") >= 0)
        connect(this, SIGNAL(signal_LoadListPage(QString)), parent, SLOT(Slot_LoadListPage(QString)));
    connect(m_pageBar, &SelectPagesBar::currentPageChanged, m_grid,
            &PageIndexCollectionsAlbums_ViewTable::Slot_SelectPageChanged);
    connect(m_grid, &PageIndexCollectionsAlbums_ViewTable::signals_SelectBarNeedChanged, this,
            &MainPageIndexCollectionsAlbums::Slot_SelectBarNeedChange);
    connect(m_allAlbums, &My_button::clicked, this, &MainPageIndexCollectionsAlbums::Slot_mbtn_goto_toplist_clicked);
    connect(m_searcher, &TopPageIndexCollections_Searcher::signal_click_btn_ok, this,
            &MainPageIndexCollectionsAlbums::slot_search_keywords_clicked);
    connect(m_tags, &PageIndexCollectionsAlbum_SimpleTags::signal_tag_item_clicked, this,
            &MainPageIndexCollectionsAlbums::slot_tag_item_clicked);
}

void MainPageIndexCollectionsAlbums::Reload()
{
    if (m_creator == 0)
        ShowTitle(QStringLiteral("网友相册推荐"));
    m_grid->SetCreator(m_creator);
    m_grid->Reset();
    BuildTagStripWhenTagsKnown();
}

void MainPageIndexCollectionsAlbums::SetCreator(int userId)
{
    m_creator = userId;
    m_grid->SetCreator(userId);
}

void MainPageIndexCollectionsAlbums::BuildTagStripWhenTagsKnown()
{
    if (m_tags->IsBuilt())
        return;
    QList<TagItemDataModel> hot;
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->GetTagNameList(hot);
    if (!hot.isEmpty())
        m_tags->BuildOnce();
}

void MainPageIndexCollectionsAlbums::slot_my_item_clicked(int id, QString albumJson)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0) {
        emit signal_LoadListPage(albumJson);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
}

void MainPageIndexCollectionsAlbums::slot_no_result(bool is_no_result)
{
    m_noResult->setVisible(is_no_result);
}

void MainPageIndexCollectionsAlbums::slot_album_delete(int _id)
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

void MainPageIndexCollectionsAlbums::Slot_SelectBarNeedChange(int page, int pageCount)
{
    m_pageBar->setPageCount(pageCount);
    m_pageBar->setCurrentPage(page, false);
    // The first load asked for the hot tags when the driver had none.
    BuildTagStripWhenTagsKnown();
}

void MainPageIndexCollectionsAlbums::Slot_mbtn_goto_toplist_clicked()
{
    if (m_creator != 0) {
        SetCreator(0);
        Reload();
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbum(true);
}

void MainPageIndexCollectionsAlbums::slot_recv_data(QString albumJson)
{
    if (m_creator == 0)
        return;
    Json::Value album;
    if (!ThisJsonCommon::Parse(albumJson, &album) || !album.isObject())
        return;
    const Json::Value creator = album.isMember("creator") ? album["creator"] : Json::Value();
    const QString name = ThisStringCommon::MaskMobileNumber(ThisJsonCommon::GetString(creator, "name"));
    ShowTitle(name + QStringLiteral("的相册"));
}

void MainPageIndexCollectionsAlbums::ShowTitle(const QString &title)
{
    m_titleText = title;
    m_title->ensurePolished();
    const QString shown = QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, m_title->width());
    m_title->setText(shown);
    m_title->setToolTip(shown == title ? QString() : ThisWidgetCommon::PlainToolTip(title));
}

void MainPageIndexCollectionsAlbums::slot_search_keywords_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbumToSearch(m_searcher->LastText(), 0);
    m_searcher->Clear();
}

void MainPageIndexCollectionsAlbums::slot_tag_item_clicked(int id)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbumToSearch(QString(), id);
}

void MainPageIndexCollectionsAlbums::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageBar->setGeometry(12, height() - m_pageBar->height(), width() - 50, 30);
    m_allAlbums->move(width() - m_allAlbums->width(), 25);
}
