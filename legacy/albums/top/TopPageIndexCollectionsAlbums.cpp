/*
 * Lists the albums found by a keyword or a tag, on top of the shared album list page. The filter
 * lives in the grid, whose setters report whether it changed. A keyword is stored as it is typed
 * and loaded when the OK slot runs, while a new tag loads at once; Reload resets the grid whether
 * or not the filter changed.
 */
#include "legacy/albums/top/TopPageIndexCollectionsAlbums.h"

#include "legacy/albums/top/TopPageIndexCollectionsAlbums_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "shell/UiDriverManager.h"

#include <QLabel>

TopPageIndexCollectionsAlbums::TopPageIndexCollectionsAlbums(QWidget *parent)
    : AlbumListPage(parent)
{
    BuildStrip(QStringLiteral("TA的相册"), 60, false);
    AddTitle(m_strip);
    AddAllAlbumsButton(m_strip);

    m_grid = new TopPageIndexCollectionsAlbums_ViewTable(this);
    LayOut(m_grid, QStringLiteral("抱歉：没有找到符合条件的相册内容"), 0);
    // The keyword box and the hot tags of the top page replace the strip.
    m_strip->hide();
    AddPageBar();

    // Queued, so the slot runs later from the event loop and not inside the code that emits the
    // signal.
    connect(m_grid, &TopPageIndexCollectionsAlbums_ViewTable::signal_send_data, this,
            &TopPageIndexCollectionsAlbums::slot_recv_data, Qt::QueuedConnection);
}

void TopPageIndexCollectionsAlbums::Reload()
{
    if (m_creator == 0)
        ShowWholeTitle(QStringLiteral("网友相册推荐"));
    m_grid->Reset();
}

// Gives the title the room up to 10 px before the button: with the title at x 20 and the button at
// 400 it gets 400 - 10 - 20 = 370.
void TopPageIndexCollectionsAlbums::ShowWholeTitle(const QString &title)
{
    // Nothing but the all-albums button shares the title's strip.
    ShowTitle(title, m_allAlbums->x() - 10 - m_title->x());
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
    QString name;
    if (m_creator != 0 && CreatorName(albumJson, &name))
        ShowWholeTitle(name + QStringLiteral("的相册"));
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
