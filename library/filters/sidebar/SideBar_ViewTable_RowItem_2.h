#pragma once

#include "library/filters/sidebar/SideBar_ViewTable_RowItem.h"

class SideBar_ViewTable_RowItem_1;

// A second-level row of the side-bar menu (25 high folded); its children are
// leaves, 24 high each. Without children it cannot fold: its button shows
// the leaf icon and a click gives it the chosen look.
class SideBar_ViewTable_RowItem_2 : public SideBar_ViewTable_RowItem
{
    Q_OBJECT

public:
    enum { FoldedHeight = 25, ChildHeight = 24 };

    SideBar_ViewTable_RowItem_2(int menuType, SideBar_ViewTable *table, SideBar_ViewTable_RowItem_1 *parentRow);

    SideBar_ViewTable_RowItem_1 *ParentRow() const { return m_parentRow; }

protected:
    void NoChildren() override;
    void FoldOrUnfold() override;
    QWidget *MakeChildRow(int id, MenuItemDataModel *child) override;

private:
    SideBar_ViewTable_RowItem_1 *m_parentRow = nullptr;
};
