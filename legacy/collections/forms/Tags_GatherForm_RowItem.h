#pragma once

#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"

// One tag of the "更改标签：" chooser: the album chooser's card (a button 28
// high whose width follows the name; id 0 the "新建标签" card with its plus
// icon), reporting the tag's id.
class Tags_GatherForm_RowItem : public MainPageCollections_GatherForm_RowItem
{
    Q_OBJECT

public:
    explicit Tags_GatherForm_RowItem(QWidget *table);
};
