#pragma once

#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"

// The one-line material brands: the brands of the material category chosen
// on the material centre page, as many logos as fit the line.
class FoldableTagsFilterBrandMat_ViewTable : public FoldableTagsFilterBrand_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterBrandMat_ViewTable(QWidget *owner, int listKey);

    // The first brands that fit lineWidth; *folded when one was left out.
    static QList<TagItemDataModel> FitBrands(const QList<TagItemDataModel> &brands, int lineWidth, bool *folded);

protected:
    void LoadTags() override;
};

// Every brand of the chosen material category, for the material all-brands
// popup. A chosen letter narrows them by "acronymy" as in the scene popup; a
// brand whose JSON the scene brand list does not know has no letter and shows
// only under "所有品牌".
class FoldableTagsFilterBrandMat_ViewTable_All : public FoldableTagsFilterBrand_ViewTable_All
{
    Q_OBJECT

public:
    FoldableTagsFilterBrandMat_ViewTable_All(QWidget *owner, int listKey);

    static QList<TagItemDataModel> BrandsOfLetter(const QList<TagItemDataModel> &brands, const QString &letter);

protected:
    void LoadTags() override;
};
