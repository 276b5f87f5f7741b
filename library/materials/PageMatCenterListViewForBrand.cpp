#include "library/materials/PageMatCenterListViewForBrand.h"

#include "library/materials/PageMatCenterListView_ViewTable.h"

PageMatCenterListViewForBrand::PageMatCenterListViewForBrand(QWidget *parent)
    : PageMatCenterListView(parent, QStringLiteral("PageMatCenterListViewForBrand"),
                            [](QWidget *owner) { return new PageMatCenterListViewForBrand_ViewTable(owner); })
{
}
