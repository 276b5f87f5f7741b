#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

// The material grid of the material centre: the centre's material list a
// page at a time. This least view fetches the page (mask included) and builds
// no cards yet; the cards come with the material centre's own work.
class PageMatCenterListView : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    explicit PageMatCenterListView(QWidget *owner);
    ~PageMatCenterListView() override;

protected:
    void LoadPageData() override;
};
