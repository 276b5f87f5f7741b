#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_AllItemsList.h"

class PhonicsFilter;

// The all-brands popup: the popup of every brand with the row of initial
// letters above the logos. "所有品牌" chooses all brands and shows every
// letter again.
class FoldableTagsFilter_AllItemsList_Brand : public IF_FoldableTagsFilter_AllItemsList
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_AllItemsList_Brand(QWidget *page);

    PhonicsFilter *Letters() const { return m_letters; }

signals:
    void signal_clicked_select_all(QString letter);

public slots:
    void slot_clicked_select_all_brand();

protected:
    // The popup's widgets, the letter row and their connections; subclasses
    // call it once from their constructor.
    void BuildBrandUi();

    PhonicsFilter *m_letters = nullptr;
};

// The scene page's all-brands popup (every brand with rooms of the industry).
class FoldableTagsFilter_AllItemsList_BrandScene : public FoldableTagsFilter_AllItemsList_Brand
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_AllItemsList_BrandScene(QWidget *page);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};

// The material centre's all-brands popup (every brand of the category).
class FoldableTagsFilter_AllItemsList_BrandMat : public FoldableTagsFilter_AllItemsList_Brand
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_AllItemsList_BrandMat(QWidget *page);

protected:
    IF_FoldableTagsFilter_ViewTable *CreateViewTable() override;
};
