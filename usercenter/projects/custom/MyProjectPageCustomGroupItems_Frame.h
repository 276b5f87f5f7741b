#pragma once

#include "usercenter/projects/common/MyProjectPagePlanFrame.h"

class MyProjectPageCustomGroupItemsListView;

// The list frame of the custom plan page: the paged card list, the picture
// for an empty result and the page bar.
class MyProjectPageCustomGroupItems_Frame : public MyProjectPagePlanFrame
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroupItems_Frame(QWidget *parent);

    MyProjectPageCustomGroupItemsListView *ViewTable() const { return view_table; }

signals:
    void signal_OneMatLoaded();

private:
    MyProjectPageCustomGroupItemsListView *view_table = nullptr;
};
