#pragma once

#include "library/cards/VRSceneListViewBase_ViewTable.h"

class UserCenterMatGroups_RowItem;

// The group grid of "我的素材库": 8 cards a page, on page 1 the create card
// (key 0) and the groups at positions 1 to 7, on page p >= 2 the groups at
// positions 8p - 8 to 8p - 1 (keys are positions in the driver's group list).
// Every load fetches the user's whole group list again. The project groups of
// the user centre derive from it and replace the page load and the rows.
class UserCenterMatGroups_ViewTable : public VRSceneListViewBase_ViewTable
{
    Q_OBJECT

public:
    enum { CardsPerPage = 8 };

    explicit UserCenterMatGroups_ViewTable(QWidget *owner);
    ~UserCenterMatGroups_ViewTable() override;

    QList<UserCenterMatGroups_RowItem *> Cards() const;

protected:
    void LoadPageData() override;
    // The create card first on page 1, then the groups' cards; the filler
    // always ends the page.
    void BuildRows() override;
    QWidget *MakeCard(int position, const ListItemDataModel &item) override;
};
