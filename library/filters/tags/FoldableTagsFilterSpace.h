#pragma once

#include "library/filters/foldable/FoldableTagsFilter.h"

// The one-line space filter of the scene page (list 187, 880 pixels).
class FoldableTagsFilterSpace : public FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilterSpace(int listKey, QWidget *page);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
