/*
 * Supplies the material centre's request to the paged table, which runs it and keeps the rows.
 */
#include "library/PageMatCenterListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"

PageMatCenterListView::PageMatCenterListView(QWidget *owner) : VRSceneListViewBase_ViewTable(owner) {}

PageMatCenterListView::~PageMatCenterListView()
{
    // Done here too, while LoadPageData still resolves to this class; in the base destructor it no
    // longer would.
    close_loads();
}

void PageMatCenterListView::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialCenterList(&rows, pageCount, page);
    });
}
