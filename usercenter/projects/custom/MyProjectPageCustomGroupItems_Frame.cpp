#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"

#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"

MyProjectPageCustomGroupItems_Frame::MyProjectPageCustomGroupItems_Frame(QWidget *parent)
    : MyProjectPagePlanFrame(parent)
{
    view_table = new MyProjectPageCustomGroupItemsListView(this, 0);
    PlacePlanList(view_table, true);
    connect(view_table, &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded, this,
            &MyProjectPageCustomGroupItems_Frame::signal_OneMatLoaded);
}
