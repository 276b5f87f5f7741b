/*
 * Lays out a page of album cards and handles opening and deleting them. A subclass calls
 * BuildStrip before LayOut, which places the strip, and LayOut before AddPageBar, which connects
 * the grid. A clicked album's id goes into the cache and its JSON out through signal_LoadListPage
 * to the container; a deletion ends in a reload of the grid.
 */
#include "legacy/collections/shared/AlbumListPage.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/PageCollectionsIndex_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/My_Label_Tabs.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>
#include <QLabel>

AlbumListPage::AlbumListPage(QWidget *parent)
    : PagedListFrame(parent, BarAlongBottom)
    , m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
}

void AlbumListPage::BuildStrip(const QString &tabText, int stripHeight, bool tabShown)
{
    m_strip = new QWidget(this);
    // The title, keyword box, tags and all-albums button lie over it.
    m_strip->setObjectName(QStringLiteral("albumsTopStrip"));
    if (stripHeight > 0)
        m_strip->setFixedHeight(stripHeight);
    m_tabs = new My_Label_Tabs(m_strip);
    m_tabs->setFixedHeight(60);
    m_tabs->setText(tabText);
    if (!tabShown)
        m_tabs->hide();
    m_stripGrid = new QGridLayout(m_strip);
    ThisWidgetCommon::ZeroGridLayout(m_stripGrid);
    m_stripGrid->setColumnMinimumWidth(0, 5);
    m_stripGrid->setColumnStretch(1, 1);
    // Column 0 is a 5-pixel left margin; column 1 takes the remaining width.
    m_stripGrid->addWidget(m_tabs, 0, 1, Qt::AlignBottom);
}

void AlbumListPage::LayOut(PageCollectionsIndex_ViewTable *grid, const QString &noResultText, int firstRowHeight)
{
    m_listGrid = grid;
    m_noResult = new QLabel(noResultText, this);
    m_noResult->setStyleSheet("color:rgb(68,68,68);font:16px;");
    // Registered with the frame, and placed below in the grid's own cell, so the text appears
    // centred where the cards would be.
    UseNoResult(m_noResult);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    if (firstRowHeight > 0)
        m_pageGrid->setRowMinimumHeight(0, firstRowHeight);
    // Rows from the top: the strip, a 20-pixel gap, the cards, which take all spare height, and
    // room for the page bar. The bar itself is not in this layout.
    m_pageGrid->addWidget(m_strip, 0, 0);
    m_pageGrid->setRowMinimumHeight(1, 20);
    m_pageGrid->setRowStretch(2, 1);
    m_pageGrid->addWidget(m_listGrid, 2, 0);
    // The page bar sits along the bottom edge: the grid ends above it.
    m_pageGrid->setRowMinimumHeight(3, SelectPagesBar::BarHeight);
    m_pageGrid->addWidget(m_noResult, 2, 0, Qt::AlignCenter);
}

void AlbumListPage::AddAllAlbumsButton(QWidget *holder)
{
    m_allAlbums = new My_button(2, holder);
    m_allAlbums->setImage(":images/voq/collections/btn_all_albums.png");
    m_allAlbums->move(750, 25);
    // Over the page grid when it lies on the page itself.
    if (holder == this)
        m_allAlbums->raise();
}

void AlbumListPage::AddPageBar()
{
    PagedListFrame::AddPageBar(true)->setGeometry(12, 613, 765, 30);
    // The bar lies outside the layout, so it must be stacked above the widgets it overlaps.
    PageBar()->raise();

    ConnectPaging(m_listGrid);
    // Containers without the slot are left unconnected; the signal then goes out without reaching
    // them.
    if (m_parent && m_parent->metaObject()->indexOfSlot("Slot_LoadListPage(QString)") >= 0)
        connect(this, SIGNAL(signal_LoadListPage(QString)), m_parent, SLOT(Slot_LoadListPage(QString)));
}

bool AlbumListPage::CreatorName(const QString &albumJson, QString *name)
{
    Json::Value album;
    if (!ThisJsonCommon::Parse(albumJson, &album) || !album.isObject())
        return false;
    // An album without a creator still returns true: the name is then read from a null value.
    const Json::Value creator = album.isMember("creator") ? album["creator"] : Json::Value();
    *name = ThisStringCommon::MaskMobileNumber(ThisJsonCommon::GetString(creator, "name"));
    return true;
}

void AlbumListPage::AddTitle(QWidget *holder)
{
    m_title = new QLabel(holder);
    // Keeps markup in a title from being rendered: it shows as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet("color:rgb(68,68,68);font:15px;");
    // Width 0 keeps the label invisible until ShowTitle sizes it.
    m_title->setGeometry(50, 25, 0, 28);
}

void AlbumListPage::ShowTitle(const QString &title, int maxWidth)
{
    m_titleText = title;
    // SetTextWithin sets the text and returns the width to use; the height stays at 28.
    m_title->resize(ThisWidgetCommon::SetTextWithin(m_title, title, maxWidth), m_title->height());
}

void AlbumListPage::slot_my_item_clicked(int id, QString albumJson)
{
    // Stored before the signal, so whoever opens the album already finds its id in the cache. The
    // new-album card stores 0, leaving no earlier album as the current one.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(id);
    if (id != 0) {
        emit signal_LoadListPage(albumJson);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_ShowTheCollectionsPopForm(2);
}

void AlbumListPage::slot_album_delete(int _id)
{
    // Id 0 is the new-album card, which has no album behind it to delete.
    if (_id == 0)
        return;
    UiDriverManager::ApiStartLoading();
    const bool deleted = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiDeleteAlbum(_id);
    UiDriverManager::ApiCloseLoading();
    MMSCMibSingleton<UiDriverManager>::instance()->ShowCollectionTrayMessage(
        deleted ? QStringLiteral("相册删除成功") : QStringLiteral("相册删除失败"));
    // Reloads after a failure too, so the grid shows what the server has now.
    m_listGrid->start_load(0);
}

void AlbumListPage::resizeEvent(QResizeEvent *event)
{
    PagedListFrame::resizeEvent(event);
    // Replaces the starting x of 750 with the right edge: at width 800 a button 90 wide moves to
    // 710. The button must exist before the first resize, so AddAllAlbumsButton belongs in the
    // subclass's constructor.
    m_allAlbums->move(width() - m_allAlbums->width(), 25);
}
