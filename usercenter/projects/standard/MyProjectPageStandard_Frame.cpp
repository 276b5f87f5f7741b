#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"

#include "usercenter/projects/standard/MyProjectPageStandardListView.h"

MyProjectPageStandard_Frame::MyProjectPageStandard_Frame(QWidget *parent) : MyProjectPagePlanFrame(parent)
{
    view_table = new MyProjectPageStandardListView(this, 0);
    PlacePlanList(view_table, false);
}
