#pragma once

#include "legacy/collections/forms/MainPageCollections_GatherForm_ViewTable.h"

class Tags_GatherForm_RowItem;

// The tag popup's chooser: the album chooser's list (the signed-in user's
// albums, the first 1000), "新建标签" (id 0) first, its cards reporting the
// chosen id.
class Tags_GatherForm_ViewTable : public MainPageCollections_GatherForm_ViewTable
{
    Q_OBJECT

public:
    explicit Tags_GatherForm_ViewTable(QWidget *form);

    QList<Tags_GatherForm_RowItem *> Rows() const;

protected:
    MainPageCollections_GatherForm_RowItem *NewRow() override;
};
