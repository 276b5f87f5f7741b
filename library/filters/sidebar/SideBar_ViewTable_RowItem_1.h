#pragma once

#include "library/filters/sidebar/SideBar_ViewTable_RowItem.h"

class SideBar_ViewTable_RowItem_2;

// A top row of the side-bar menu (30 high folded); its children are
// second-level rows, 25 high each.
class SideBar_ViewTable_RowItem_1 : public SideBar_ViewTable_RowItem
{
    Q_OBJECT

public:
    enum { FoldedHeight = 30, ChildHeight = 25 };

    SideBar_ViewTable_RowItem_1(int menuType, SideBar_ViewTable *table);

    // A second-level row below unfolded or folded by delta pixels: this row
    // and its least unfolded height follow.
    void GrowBy(int delta);

protected:
    void FoldOrUnfold() override;
    QWidget *MakeChildRow(int id, MenuItemDataModel *child) override;
};
