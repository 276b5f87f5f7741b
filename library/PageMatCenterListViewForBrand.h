#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

// The material grid of a brand-only account's material centre: the brand's
// own material list a page at a time. Least view: fetches, builds no cards.
class PageMatCenterListViewForBrand : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    explicit PageMatCenterListViewForBrand(QWidget *owner);
    ~PageMatCenterListViewForBrand() override;

protected:
    void LoadPageData() override;
};
