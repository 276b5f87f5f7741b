#include "usercenter/projects/custom/MyProjectPageCustom.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"

#include <QGridLayout>

MyProjectPageCustom::MyProjectPageCustom(QWidget *parent) : QWidget(parent), owner(parent)
{
    setupUi();
}

void MyProjectPageCustom::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    page_groups = new MyProjectPageCustomGroups(this);
    page_group_items = new MyProjectPageCustomGroupItems(this);
    layout->addWidget(page_groups, 0, 0);
    layout->addWidget(page_group_items, 0, 0);
    page_group_items->hide();
    connect(page_groups, &MyProjectPageCustomGroups::signal_LoadListPage, this,
            &MyProjectPageCustom::Slot_LoadListPage);
}

void MyProjectPageCustom::ShowView(int code)
{
    view_code = code;
    if (code == ViewGroups) {
        page_groups->Reload();
        page_groups->show();
        page_group_items->hide();
    } else if (code == ViewPlans) {
        page_group_items->Refresh(true);
        page_groups->hide();
        page_group_items->show();
    }
}

void MyProjectPageCustom::Refresh()
{
    ShowView(ViewGroups);
}

void MyProjectPageCustom::Slot_LoadIndexPage()
{
    ShowView(ViewGroups);
}

void MyProjectPageCustom::Slot_LoadListPage(QString _txt)
{
    page_group_items->Slot_ReloadUI(QString(), _txt);
    ShowView(ViewPlans);
}

void MyProjectPageCustom::slot_item_Finishedloading(int, bool)
{
}
