#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/projects/standard/MyProjectPageStandardListView.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>

MyProjectPageStandard_Frame::MyProjectPageStandard_Frame(QWidget *parent) : QWidget(parent), owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
    view_table = new MyProjectPageStandardListView(this, 0);
    label_no_result = new Ui_ShowNoResult(this);
    label_no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    layout->addWidget(view_table, 2, 1);
    layout->addWidget(label_no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);

    connect(view_table, &VRSceneListViewBase_ViewTable::signals_no_result, this,
            &MyProjectPageStandard_Frame::slot_no_result);
    connect(page_bar, &SelectPagesBar::currentPageChanged, view_table,
            &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    connect(page_bar, &SelectPagesBar::currentPageChanged, this, &MyProjectPageStandard_Frame::signal_page_changed);
    connect(view_table, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &MyProjectPageStandard_Frame::Slot_SelectBarNeedChange);
    connect(view_table, &MyProjectPageStandardListView::signal_item_choose_new, this,
            &MyProjectPageStandard_Frame::signal_item_choosed);
}

void MyProjectPageStandard_Frame::Reload(int)
{
    view_table->ReloadIfIdle();
}

void MyProjectPageStandard_Frame::SetProjectId(int id)
{
    view_table->SetProjectId(id);
}

int MyProjectPageStandard_Frame::ItemCount() const
{
    return view_table->ItemCount();
}

QStringList MyProjectPageStandard_Frame::ChosenIds()
{
    return view_table->ChosenIds();
}

void MyProjectPageStandard_Frame::slot_no_result(bool empty)
{
    label_no_result->setVisible(empty);
}

void MyProjectPageStandard_Frame::Slot_SelectBarNeedChange(int page, int count)
{
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
}

void MyProjectPageStandard_Frame::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageStandard_Frame::slot_choose_item_all(bool all)
{
    view_table->slot_solo_item_choosed(0, all);
}
