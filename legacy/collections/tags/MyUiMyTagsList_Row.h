#pragma once

#include "library/filters/sidebar/SideBar_ViewTable_RowItem_Son.h"

// One of the user's album tags in the mini window's side menu. Its id is its
// position in the list; a click reports (position, tag id, item).
class MyUiMyTagsList_Row : public SideBar_ViewTable_RowItem_Son
{
    Q_OBJECT

public:
    explicit MyUiMyTagsList_Row(QWidget *list);

public slots:
    void slot_this_clicked() override;
};
