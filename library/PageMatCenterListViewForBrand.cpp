/*
 * Supplies the brand material request to the paged table, which runs it and keeps the rows and
 * page count.
 */
#include "library/PageMatCenterListViewForBrand.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"

PageMatCenterListViewForBrand::PageMatCenterListViewForBrand(QWidget *owner) : VRSceneListViewBase_ViewTable(owner) {}

PageMatCenterListViewForBrand::~PageMatCenterListViewForBrand()
{
    // Done before the base destructor runs, from where LoadPageData would resolve to the base
    // version.
    close_loads();
}

void PageMatCenterListViewForBrand::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetS_MaterialCenterList(&rows, pageCount, page);
    });
}
