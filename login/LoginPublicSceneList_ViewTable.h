#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

// The four public scene cards beside the login form: page 1 of the scene
// library, four scenes a page, loaded once when the panel is built. The cards
// only show; nothing is connected to a click.
class LoginPublicSceneList_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    enum { PageSize = 4 };

    explicit LoginPublicSceneList_ViewTable(QWidget *owner);
    ~LoginPublicSceneList_ViewTable() override;

protected:
    void LoadPageData() override;
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
};
