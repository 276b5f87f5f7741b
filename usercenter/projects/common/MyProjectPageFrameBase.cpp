#include "usercenter/projects/common/MyProjectPageFrameBase.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

MyProjectPageFrameBase::MyProjectPageFrameBase(QWidget *parent) : QWidget(parent), owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    layout->setRowMinimumHeight(0, 8);
    layout->setRowStretch(2, 1);
    layout->setRowMinimumHeight(3, 35);
    layout->setColumnStretch(1, 1);
}

void MyProjectPageFrameBase::AddWidgets(QWidget *list, bool one_page)
{
    label_no_result = new Ui_ShowNoResult(this);
    label_no_result->hide();
    page_bar = new SelectPagesBar(300, 3, this);
    if (one_page)
        page_bar->setPageCount(1);
    layout->addWidget(list, 2, 1);
    layout->addWidget(label_no_result, 2, 1, Qt::AlignCenter);
    layout->addWidget(page_bar, 3, 1, Qt::AlignCenter);
}

void MyProjectPageFrameBase::slot_no_result(bool empty)
{
    label_no_result->setVisible(empty);
}

void MyProjectPageFrameBase::Slot_SelectBarNeedChange(int page, int count)
{
    page_bar->setPageCount(count);
    page_bar->setCurrentPage(page, false);
}

void MyProjectPageFrameBase::slot_my_item_clicked(int, QString)
{
}
