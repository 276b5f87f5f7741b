#pragma once

#include "library/filters/foldable/FoldableTagsFilter.h"

// The scene page's brand filter: one line of brand logos (list 191).
class FoldableTagsFilterBrand : public FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilterBrand(int listKey, QWidget *page, int lineWidth);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
