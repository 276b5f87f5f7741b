#pragma once

#include "library/filters/foldable/FoldableTagsFilter.h"

// The material centre's brand filter: the logos of the chosen category's
// brands, reloaded at once whenever the category changes.
class FoldableTagsFilterBrandMat : public FoldableTagsFilter
{
    Q_OBJECT

public:
    FoldableTagsFilterBrandMat(int listKey, QWidget *page, int lineWidth);

public slots:
    // Loads now, whatever the sign-in counter says, and forgets the choice
    // (nothing is emitted).
    void Slot_RefreshAlways();

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
