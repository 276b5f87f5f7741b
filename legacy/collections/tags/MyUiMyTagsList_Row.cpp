/*
 * Reports a clicked tag row by its position, tag id and item, with id 0 and a null item when the
 * row holds none.
 */
#include "legacy/collections/tags/MyUiMyTagsList_Row.h"

#include "data/records/MenuItemDataModel.h"

MyUiMyTagsList_Row::MyUiMyTagsList_Row(QWidget *list)
    : SideBar_ViewTable_RowItem_Son(list)
{
}

void MyUiMyTagsList_Row::slot_this_clicked()
{
    MenuItemDataModel *item = GetItem();
    emit signal_this_clicked(GetId(), item ? item->GetId() : 0, item);
}
