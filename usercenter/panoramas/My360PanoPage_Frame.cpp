#include "usercenter/panoramas/My360PanoPage_Frame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/panoramas/My360PanoPage_ListView.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QGridLayout>

My360PanoPage_Frame::My360PanoPage_Frame(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
    view_table = new My360PanoPage_ListView(this);
    label_no_result = new Ui_ShowNoResult(this);
    label_no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    layout->addWidget(view_table, 2, 1);
    layout->addWidget(label_no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);

    connect(view_table, &VRSceneListViewBase_ViewTable::signals_no_result, this, &My360PanoPage_Frame::slot_no_result);
    connect(page_bar, &SelectPagesBar::currentPageChanged, view_table,
            &VRSceneListViewBase_ViewTable::Slot_SelectPageChanged);
    connect(view_table, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &My360PanoPage_Frame::Slot_SelectBarNeedChange);
    connect(view_table, &My360PanoPage_ListView::signal_item_choose_new, this, &My360PanoPage_Frame::signal_item_choosed);
    connect(view_table, &My360PanoPage_ListView::signal_rows_rebuilt, this, &My360PanoPage_Frame::signal_rows_rebuilt);
    page_bar->setPageCount(1);
    page_bar->setCurrentPage(1, false);
}

void My360PanoPage_Frame::RequestLoad()
{
    view_table->RequestLoad();
}

void My360PanoPage_Frame::slot_no_result(bool none)
{
    label_no_result->setVisible(none);
}

void My360PanoPage_Frame::Slot_SelectBarNeedChange(int page, int count)
{
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
}

void My360PanoPage_Frame::slot_my_item_clicked(int, QString)
{
}

void My360PanoPage_Frame::slot_choose_item_all(bool chosen)
{
    view_table->SetAllChosenExcept(0, chosen);
}
