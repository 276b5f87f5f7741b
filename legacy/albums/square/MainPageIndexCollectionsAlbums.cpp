/*
 * Puts a keyword box and a strip of hot tags beside the title, over a paged album grid. Reload()
 * passes the creator to the grid and starts it again; for a single creator the title follows
 * later, from the first album's JSON that the grid sends back. Keyword and tag searches are handed
 * to the top page through UiDriverManager. Box and strip are placed by hand, so title changes and
 * resizes go through ShowTitle(), which places them anew.
 */
#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/TagItemDataModel.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/square/PageIndexCollectionsAlbums_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QLabel>

namespace {

// The keyword box at x 180 (300 wide) and the tag strip 20 pixels after it
// (200 wide), as long as the title ends 5 pixels before the box.
const int kSearcherLeft = 180;
const int kSearcherWidth = 300;
const int kTagsGap = 20;
const int kTagsWidth = 200;
const int kTitleGap = 5;

} // namespace

MainPageIndexCollectionsAlbums::MainPageIndexCollectionsAlbums(QWidget *parent)
    : AlbumListPage(parent)
{
    BuildStrip(QStringLiteral("TA的相册"), 60, false);

    m_grid = new PageIndexCollectionsAlbums_ViewTable(this);
    LayOut(m_grid, QStringLiteral("抱歉：没有找到符合条件的相册内容"), 0);

    AddTitle(this);

    m_searcher = new TopPageIndexCollections_Searcher(this);
    m_searcher->SetCompact();
    m_searcher->setFixedSize(kSearcherWidth, 34);
    m_searcher->move(kSearcherLeft, 22);
    // The box is positioned by move() and not by a layout, so it is raised above the siblings
    // created before it.
    m_searcher->raise();

    m_tags = new PageIndexCollectionsAlbum_SimpleTags(this);
    m_tags->setFixedSize(kTagsWidth, 34);
    // Starts at 180 + 300 + 20 = 500; PlaceTopRow() shifts it when the title is long.
    m_tags->move(kSearcherLeft + kSearcherWidth + kTagsGap, 22);
    m_tags->raise();

    AddAllAlbumsButton(this);
    AddPageBar();

    // Queued, so the title and the top row change from the event loop and not while the grid is
    // still inside the call that emits.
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
    // Only the list of all users has a fixed title. For one creator the earlier title stays until
    // slot_recv_data() finds a name.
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
    // Reached from each reload and each page bar change, so a strip that is already built is left
    // alone.
    if (m_tags->IsBuilt())
        return;
    QList<TagItemDataModel> hot;
    MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->GetTagNameList(hot);
    // With no tags yet BuildOnce() is not called, which leaves the strip open to be built by a
    // later call.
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
    // With a creator set, the button first returns to the albums of all users; the next click
    // finds 0 and opens the top page.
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
    // The signal arrives queued, so the creator may have been set back to 0 meanwhile; the test
    // keeps a late album from replacing the title for all users.
    if (m_creator != 0 && CreatorName(albumJson, &name))
        ShowTitle(name + QStringLiteral("的相册"));
}

void MainPageIndexCollectionsAlbums::ShowTitle(const QString &title)
{
    // The title reads whole as far as the keyword box can move right and
    // still end before the all-albums button; only a longer one shows cut.
    const int searcherRoom = m_allAlbums->x() - kTagsGap - kSearcherWidth - kTitleGap - m_title->x();
    // The room is never less than what lies before the box's usual place. With the title at x 20
    // and the button at x 900 it is 900 - 20 - 300 - 5 - 20 = 555, against 180 - 5 - 20 = 155.
    AlbumListPage::ShowTitle(title, qMax(searcherRoom, kSearcherLeft - kTitleGap - m_title->x()));
    // Comes after the base has set the title, because the placing reads the label's geometry.
    PlaceTopRow();
}

void MainPageIndexCollectionsAlbums::PlaceTopRow()
{
    // The keyword box after the title, the tag strip after the box with
    // what fits before the all-albums button.
    const int searcherLeft = qMax(kSearcherLeft, m_title->geometry().right() + 1 + kTitleGap);
    // QRect::right() is the last pixel inside the title, hence the + 1: a title ending at pixel
    // 249 puts the box at 255 and the strip at 255 + 300 + 20 = 575.
    m_searcher->move(searcherLeft, m_searcher->y());
    const int tagsLeft = searcherLeft + kSearcherWidth + kTagsGap;
    // With the strip at 575 and the button at 700, the width is 700 - 20 - 575 = 105. A negative
    // result becomes 0, which hides the strip below, and more than 200 stays 200.
    m_tags->setFixedWidth(qBound(0, m_allAlbums->x() - kTagsGap - tagsLeft, kTagsWidth));
    m_tags->move(tagsLeft, m_tags->y());
    m_tags->setVisible(m_tags->width() > 0);
}

void MainPageIndexCollectionsAlbums::resizeEvent(QResizeEvent *event)
{
    AlbumListPage::resizeEvent(event);
    // Starts from the whole title and not from the label's text, so a wider window can show again
    // what was cut.
    ShowTitle(m_titleText);
}

void MainPageIndexCollectionsAlbums::slot_search_keywords_clicked()
{
    // LastText() comes from the guard and not from the box, so it is the text just accepted.
    // Clearing the box leaves the guard as it is.
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbumToSearch(m_searcher->LastText(), 0);
    m_searcher->Clear();
}

void MainPageIndexCollectionsAlbums::slot_tag_item_clicked(int id)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTopAlbumToSearch(QString(), id);
}
