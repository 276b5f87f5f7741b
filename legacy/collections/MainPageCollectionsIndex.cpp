/*
 * Puts the user's album grid on the common album list page, with a title strip, a hint, an
 * all-albums button and a page bar. Reloading resets the grid, and the button hands over to the UI
 * manager, which returns to the album top list.
 */
#include "legacy/collections/MainPageCollectionsIndex.h"

#include "legacy/collections/PageCollectionsIndex_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

MainPageCollectionsIndex::MainPageCollectionsIndex(QWidget *host)
    : AlbumListPage(host)
{
    BuildStrip(QStringLiteral("我的相册"), 0, true);
    m_grid = new PageCollectionsIndex_ViewTable(this);
    LayOut(m_grid, QStringLiteral("提示：您可以把模型收藏到相册内"), 60);
    AddAllAlbumsButton(this);
    AddPageBar();
    connect(m_allAlbums, &My_button::clicked, this, &MainPageCollectionsIndex::Slot_mbtn_goto_toplist_clicked);
}

void MainPageCollectionsIndex::Reload()
{
    m_grid->Reset();
}

void MainPageCollectionsIndex::Slot_mbtn_goto_toplist_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_return_album_toplist();
}
