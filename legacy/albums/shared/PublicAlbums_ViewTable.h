#pragma once

#include "legacy/collections/PageCollectionsIndex_ViewTable.h"

// The album grid of the public album pages (the square's album list and the
// top page's search results): no "新建相册" card, and the first album's JSON
// goes to the list for its title.
class PublicAlbums_ViewTable : public PageCollectionsIndex_ViewTable
{
    Q_OBJECT

signals:
    void signal_send_data(QString albumJson);

protected:
    explicit PublicAlbums_ViewTable(QWidget *albumList);

    void BuildRows() override;
    bool ShowsItem(int key, const ListItemDataModel &item) const override;
    void FirstItemShown(const ListItemDataModel &item) override;
};
