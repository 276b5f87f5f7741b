#pragma once

#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"

// The one-line scene spaces: always list 187, always 880 pixels, whatever
// the filter was built with.
class FoldableTagsFilterSpace_ViewTable : public FoldableTagsFilterStyle_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterSpace_ViewTable(QWidget *owner, int listKey);

    static const int kLineWidth = 880;

protected:
    void LoadTags() override;
};
