#include "usercenter/projects/common/MyProjectPagePlanFrame.h"

#include "usercenter/projects/common/MyProjectPagePlanListView.h"

MyProjectPagePlanFrame::MyProjectPagePlanFrame(QWidget *parent) : MyProjectPageFrameBase(parent)
{
}

void MyProjectPagePlanFrame::PlacePlanList(MyProjectPagePlanListView *list, bool one_page)
{
    plan_list = list;
    PlaceList(list, one_page);
    connect(list, &MyProjectPagePlanListView::signal_item_choose_new, this, &MyProjectPagePlanFrame::signal_item_choosed);
}

void MyProjectPagePlanFrame::Reload(int)
{
    plan_list->ReloadIfIdle();
}

void MyProjectPagePlanFrame::SetProjectId(int id)
{
    plan_list->SetProjectId(id);
}

int MyProjectPagePlanFrame::ItemCount() const
{
    return plan_list->ItemCount();
}

QStringList MyProjectPagePlanFrame::ChosenIds()
{
    return plan_list->ChosenIds();
}

void MyProjectPagePlanFrame::slot_choose_item_all(bool all)
{
    plan_list->slot_solo_item_choosed(0, all);
}
