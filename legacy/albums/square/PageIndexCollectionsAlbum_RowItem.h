#pragma once

#include "legacy/collections/PageCollectionsIndex_RowItem.h"

// An album card of the album square: the base card without its hover, so
// its delete button never shows.
class PageIndexCollectionsAlbum_RowItem : public PageCollectionsIndex_RowItem
{
    Q_OBJECT

public:
    explicit PageIndexCollectionsAlbum_RowItem(QWidget *table);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
