#pragma once

#include "library/materials/PageMatCenterListView.h"

// The material grid of the brand page: the brand list, twelve-card pages,
// the dark detail popup, reloads under "PageMatCenterListViewForBrand".
class PageMatCenterListViewForBrand : public PageMatCenterListView
{
    Q_OBJECT

public:
    explicit PageMatCenterListViewForBrand(QWidget *parent);
};
