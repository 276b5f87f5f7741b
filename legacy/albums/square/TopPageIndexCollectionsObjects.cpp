/*
 * Builds the whole models page and then hides two widgets, which still exist, so the inherited
 * LoadAlbum() can go on using the creator link.
 */
#include "legacy/albums/square/TopPageIndexCollectionsObjects.h"

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QLabel>

TopPageIndexCollectionsObjects::TopPageIndexCollectionsObjects(QWidget *parent)
    : MainPageIndexCollectionsObjects(parent)
{
    CreatorButton()->hide();
    SlashLabel()->hide();
}
