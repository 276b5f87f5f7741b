#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>

MyProjectPageCustomGroupItems_Frame::MyProjectPageCustomGroupItems_Frame(QWidget *parent)
    : QWidget(parent), owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
    view_table = new MyProjectPageCustomGroupItemsListView(this, 0);
    label_no_result = new Ui_ShowNoResult(this);
    label_no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    page_bar->setPageCount(1);
    layout->addWidget(view_table, 2, 1);
    layout->addWidget(label_no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);

    connect(view_table, &VRSceneListViewBase_ViewTable::signals_no_result, this,
            &MyProjectPageCustomGroupItems_Frame::slot_no_result);
    connect(page_bar, &SelectPagesBar::currentPageChanged, view_table,
            &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    connect(page_bar, &SelectPagesBar::currentPageChanged, this, &MyProjectPageCustomGroupItems_Frame::signal_page_changed);
    connect(view_table, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &MyProjectPageCustomGroupItems_Frame::Slot_SelectBarNeedChange);
    connect(view_table, &MyProjectPageCustomGroupItemsListView::signal_item_choose_new, this,
            &MyProjectPageCustomGroupItems_Frame::signal_item_choosed);
    connect(view_table, &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded, this,
            &MyProjectPageCustomGroupItems_Frame::signal_OneMatLoaded);
}

void MyProjectPageCustomGroupItems_Frame::Reload(int)
{
    view_table->ReloadIfIdle();
}

void MyProjectPageCustomGroupItems_Frame::SetProjectId(int id)
{
    view_table->SetProjectId(id);
}

int MyProjectPageCustomGroupItems_Frame::ItemCount() const
{
    return view_table->ItemCount();
}

QStringList MyProjectPageCustomGroupItems_Frame::ChosenIds()
{
    return view_table->ChosenIds();
}

void MyProjectPageCustomGroupItems_Frame::slot_no_result(bool empty)
{
    label_no_result->setVisible(empty);
}

void MyProjectPageCustomGroupItems_Frame::Slot_SelectBarNeedChange(int page, int count)
{
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
}

void MyProjectPageCustomGroupItems_Frame::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageCustomGroupItems_Frame::slot_choose_item_all(bool all)
{
    view_table->slot_solo_item_choosed(0, all);
}
