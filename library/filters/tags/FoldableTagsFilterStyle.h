#pragma once

#include "library/filters/foldable/FoldableTagsFilter.h"

// The one-line style filter (scene styles 189, material styles 200, and a
// brand account's own spaces 204), its tags fitted to the line width.
class FoldableTagsFilterStyle : public FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilterStyle(int listKey, QWidget *page, int lineWidth);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
