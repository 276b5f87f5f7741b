#pragma once

#include "library/materials/I_MainPageMatCenter.h"

class PageMatCenterListViewForBrand;

// The material centre page (UI id 320) of a brand-only account (brand id
// above 0 and material tag 2): only the brand's own materials, narrowed by
// style and by the brand's spaces, in twelve-card pages.
class MainPageMatCenterForBrand : public I_MainPageMatCenter
{
    Q_OBJECT

public:
    // build: its parts and its grid go there as steps (null: made at once).
    explicit MainPageMatCenterForBrand(SlicedBuild *build = nullptr);

    void BuildQueryParams() override;

    FoldableTagsFilterStyle *SpaceFilter() const { return m_spaceFilter; }
    TagsFilterMenuTitle *SpaceChip() const { return m_spaceChip; }
    PageMatCenterListViewForBrand *ListView() const { return m_list; }

public slots:
    void Slot_S_SpaceFilterChanged(int id);

protected:
    void MakeGrid() override;
    void WriteParam(const QString &key, const QString &value) override;
    // The styles and the brand's spaces.
    void RefreshFilterLines() override;
    // A reset clears the space choice too.
    void ClearSecondChoice() override;

private:
    FoldableTagsFilterStyle *m_spaceFilter = nullptr;
    TagsFilterMenuTitle *m_spaceChip = nullptr;
    PageMatCenterListViewForBrand *m_list = nullptr;
};
