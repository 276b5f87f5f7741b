/*
 * Overrides both hover handlers with empty bodies, so the base card's own enter and leave handling
 * does not run.
 */
#include "legacy/albums/top/TopPageIndexCollectionsAlbum_RowItem.h"

TopPageIndexCollectionsAlbum_RowItem::TopPageIndexCollectionsAlbum_RowItem(QWidget *table)
    : PageCollectionsIndex_RowItem(table)
{
}

void TopPageIndexCollectionsAlbum_RowItem::enterEvent(QEvent *)
{
}

void TopPageIndexCollectionsAlbum_RowItem::leaveEvent(QEvent *)
{
}
