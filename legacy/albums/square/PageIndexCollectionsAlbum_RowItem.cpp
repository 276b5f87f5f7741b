/*
 * Overrides the enter and leave handlers with empty ones, so the base card's hover handling does
 * not run for these cards.
 */
#include "legacy/albums/square/PageIndexCollectionsAlbum_RowItem.h"

PageIndexCollectionsAlbum_RowItem::PageIndexCollectionsAlbum_RowItem(QWidget *table)
    : PageCollectionsIndex_RowItem(table)
{
}

void PageIndexCollectionsAlbum_RowItem::enterEvent(QEvent *)
{
}

void PageIndexCollectionsAlbum_RowItem::leaveEvent(QEvent *)
{
}
