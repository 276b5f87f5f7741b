#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/TagItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/square/PageIndexCollectionsAlbums_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFontMetrics>
#include <QLabel>

MainPageIndexCollectionsAlbums::MainPageIndexCollectionsAlbums(QWidget *parent)
    : AlbumListPage(parent)
{
    // The title, keyword box, tag strip and all-albums button lie over it.
    BuildStrip(QStringLiteral("TA的相册"), 60, false);
    m_strip->setObjectName(QStringLiteral("albumsTopStrip"));

    m_grid = new PageIndexCollectionsAlbums_ViewTable(this);
    LayOut(m_grid, QStringLiteral("抱歉：没有找到符合条件的相册内容"), 0);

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

    AddAllAlbumsButton(this);
    AddPageBar();

    connect(m_grid, &PageIndexCollectionsAlbums_ViewTable::signal_send_data, this,
            &MainPageIndexCollectionsAlbums::slot_recv_data, Qt::QueuedConnection);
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

void MainPageIndexCollectionsAlbums::Slot_SelectBarNeedChange(int page, int pageCount)
{
    AlbumListPage::Slot_SelectBarNeedChange(page, pageCount);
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
    QString name;
    if (m_creator != 0 && CreatorName(albumJson, &name))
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
