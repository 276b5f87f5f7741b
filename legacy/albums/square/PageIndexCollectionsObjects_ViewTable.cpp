/*
 * Adds no behaviour of its own: the shared model grid runs with 300 and false.
 */
#include "legacy/albums/square/PageIndexCollectionsObjects_ViewTable.h"

PageIndexCollectionsObjects_ViewTable::PageIndexCollectionsObjects_ViewTable(QWidget *page)
    : AlbumModels_ViewTable(page, 300, false)
{
}
