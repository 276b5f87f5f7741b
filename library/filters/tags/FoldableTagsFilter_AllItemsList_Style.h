#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_AllItemsList.h"

// The all-styles popup of the scene page: every scene style (list 189).
class FoldableTagsFilter_AllItemsList_Style : public IF_FoldableTagsFilter_AllItemsList
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_AllItemsList_Style(QWidget *page);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};

// The all-styles popup of the material centre: every material style (list 200).
class FoldableTagsFilter_AllItemsList_StyleMat : public IF_FoldableTagsFilter_AllItemsList
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_AllItemsList_StyleMat(QWidget *page);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
