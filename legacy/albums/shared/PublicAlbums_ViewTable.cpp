/*
 * Fills in the base grid's hooks for public albums: pages are built as cards, key 0 is left out,
 * and the first item shown is sent on as JSON, from which the album list can take a creator's
 * name.
 */
#include "legacy/albums/shared/PublicAlbums_ViewTable.h"

#include "widgets/lists/FlowLayout.h"

PublicAlbums_ViewTable::PublicAlbums_ViewTable(QWidget *albumList)
    : PageCollectionsIndex_ViewTable(albumList)
{
}

void PublicAlbums_ViewTable::BuildRows()
{
    BuildCardPage();
}

bool PublicAlbums_ViewTable::ShowsItem(int key, const ListItemDataModel &) const
{
    // No new-album card among public albums.
    return key != 0;
}

void PublicAlbums_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}
