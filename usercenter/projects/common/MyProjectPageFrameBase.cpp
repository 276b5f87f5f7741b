#include "usercenter/projects/common/MyProjectPageFrameBase.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

MyProjectPageFrameBase::MyProjectPageFrameBase(QWidget *parent) : PagedListFrame(parent, BarInGrid), owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
}

void MyProjectPageFrameBase::AddWidgets(QWidget *list, bool one_page)
{
    label_no_result = AddNoResult(false);
    AddPageBar(one_page);
    PlaceListAboveBar(layout, list);
}

void MyProjectPageFrameBase::slot_my_item_clicked(int, QString)
{
}
