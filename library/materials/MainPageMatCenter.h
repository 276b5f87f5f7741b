#pragma once

#include "library/materials/I_MainPageMatCenter.h"

class FoldableTagsFilterBrandMat;
class FoldableTagsFilter_AllItemsList_BrandMat;
class MatCtgFilter;
class PageMatCenterListView;

// The material centre page (UI id 320) of an ordinary account: the category
// panel on the left; the choice line, the style and brand lines and the
// material grid on the right. A category change starts again from newest,
// without style, brand or keyword (the category panel's pick reaches
// Slot_SceneSpaceFilterChanged); a style or brand keeps the rest.
class MainPageMatCenter : public I_MainPageMatCenter
{
    Q_OBJECT

public:
    // build: its parts and its grid go there as steps (null: made at once).
    explicit MainPageMatCenter(SlicedBuild *build = nullptr);

    void BuildQueryParams() override;

    MatCtgFilter *CategoryFilter() const { return m_ctgFilter; }
    FoldableTagsFilterBrandMat *BrandFilter() const { return m_brandFilter; }
    FoldableTagsFilter_AllItemsList_BrandMat *BrandPopup() const { return m_brandPopup; }
    TagsFilterMenuTitle *BrandChip() const { return m_brandChip; }
    PageMatCenterListView *ListView() const { return m_list; }

protected:
    void MakeGrid() override;
    void WriteParam(const QString &key, const QString &value) override;
    // The category tree (once) and the styles.
    void RefreshFilterLines() override;
    void ResetCategory() override;
    // The brands are the category's: the brand line loads them again.
    void SecondLineFollowsCategory() override;

private:
    MatCtgFilter *m_ctgFilter = nullptr;
    FoldableTagsFilterBrandMat *m_brandFilter = nullptr;
    FoldableTagsFilter_AllItemsList_BrandMat *m_brandPopup = nullptr;
    TagsFilterMenuTitle *m_brandChip = nullptr;
    PageMatCenterListView *m_list = nullptr;
};
