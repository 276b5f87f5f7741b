#pragma once

#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"

// The card of the standard plans page: a plan the scene player saved on this
// computer (sale state 1: its picture and the open-in-player button) or a
// standard scene published from one (any other state: its picture only).
// A tick box chooses it; the list keeps at most one card ticked by hand. The
// tick box and the border are taken away only while the pointer is not on
// the card.
class MyProjectPageStandard_RowItem : public MyProjectListView_ChoosableRowItem
{
    Q_OBJECT

public:
    MyProjectPageStandard_RowItem(QWidget *table, int unused = 0);

    void SetSaleState(int state) { sale_state = state; }
    int SaleState() const { return sale_state; }

    void SetItemData(int position, ListItemDataModel item) override;

private:
    int sale_state = 0;
};
