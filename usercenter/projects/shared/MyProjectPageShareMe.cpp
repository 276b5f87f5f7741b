#include "usercenter/projects/shared/MyProjectPageShareMe.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_Frame.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_OptBar.h"

#include <QGridLayout>

MyProjectPageShareMe::MyProjectPageShareMe(QWidget *parent)
    : QWidget(parent), owner(parent), page_key("MyProjectPageShareMe")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    for (int row = 0; row <= 4; ++row)
        layout->setRowStretch(row, 0);
    layout->setRowMinimumHeight(4, 58);
    layout->setRowStretch(5, 1);
    layout->setRowStretch(6, 0);
    layout->setRowStretch(7, 0);
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);
    opt_bar = new MyProjectPageShareMe_OptBar(this);
    frame = new MyProjectPageShareMe_Frame(this);
    layout->addWidget(opt_bar, 4, 1);
    layout->addWidget(frame, 5, 1, 1, 2);

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &MyProjectPageShareMe::Slot_ReloadUI_2);
    connect(frame, &MyProjectPageShareMe_Frame::signal_item_choosed, this, &MyProjectPageShareMe::slot_item_choosed);
    // Another page shows other cards: nothing on it is ticked yet, so "删除"
    // cannot reach the shares of a page no longer shown.
    connect(frame, &MyProjectPageShareMe_Frame::signal_page_changed, opt_bar,
            &MyProjectPageShareMe_OptBar::ResetButtons);
    connect(opt_bar, &MyProjectPageShareMe_OptBar::signal_btn_choose_all_clicked, this,
            &MyProjectPageShareMe::slot_all_choosed);
    connect(opt_bar, &MyProjectPageShareMe_OptBar::signal_need_refresh, this,
            &MyProjectPageShareMe::Slot_SceneSaleTypeFilterChanged);
}

void MyProjectPageShareMe::Refresh(bool clearFilters)
{
    opt_bar->ResetButtons();
    if (clearFilters)
        ClearFilters();
    frame->Reload();
}

void MyProjectPageShareMe::ClearFilters()
{
}

void MyProjectPageShareMe::Slot_ReloadUI(QString, QString)
{
}

void MyProjectPageShareMe::Slot_ReloadUI_2(QString key_name, QString)
{
    if (key_name != page_key)
        return;
    frame->Reload();
    opt_bar->ResetButtons();
}

void MyProjectPageShareMe::Slot_SceneStyleFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageShareMe::Slot_SceneSpaceFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageShareMe::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kShareMeGroup, "on_sale_status", QString::number(id));
    frame->Reload();
}

void MyProjectPageShareMe::Slot_SceneAttrFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageShareMe::Slot_Searcher_Clicked()
{
    Refresh(false);
}

void MyProjectPageShareMe::Slot_SearcherKeyChanged(QString text)
{
    Voq_VR_DataDriver::instance()->SetUserMaterialParam("keywords", text);
}

void MyProjectPageShareMe::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageShareMe::slot_item_choosed(int id)
{
    opt_bar->SetCurrentItem(project_id, id);
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kShareMeGroup, "current_ids", QString::number(id));
}

void MyProjectPageShareMe::slot_all_choosed(bool all)
{
    frame->slot_choose_item_all(all);
    if (!all || frame->GetRowCount() == 0) {
        opt_bar->SetCurrentItem(project_id, 0);
        return;
    }
    opt_bar->SetCurrentItem(project_id, -1);
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kShareMeGroup, "current_ids",
                                           frame->GetChosenIds().join(','));
}
