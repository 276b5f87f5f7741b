#pragma once

#include "legacy/collections/PageCollectionsIndex_RowItem.h"

// An album card of the top page's results: the base card without its hover.
class TopPageIndexCollectionsAlbum_RowItem : public PageCollectionsIndex_RowItem
{
    Q_OBJECT

public:
    explicit TopPageIndexCollectionsAlbum_RowItem(QWidget *table);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
