#include "usercenter/projects/common/MyProjectPagePlanPage.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/common/MyProjectPagePlanFrame.h"
#include "usercenter/projects/common/MyProjectPageSaleOptBar.h"

#include <QGridLayout>
#include <QLabel>

MyProjectPagePlanPage::MyProjectPagePlanPage(QWidget *parent, const char *key, const char *group,
                                             bool reload_same_state)
    : QWidget(parent), owner(parent), key_name(key), group(group), reload_same_state(reload_same_state)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);

    layout_top = new QGridLayout();
    layout_top->setColumnMinimumWidth(1, 20);
    layout_top->setColumnStretch(3, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
    searcher->hide();
}

// A top layout kept aside sits in no layout, so nothing else deletes it.
MyProjectPagePlanPage::~MyProjectPagePlanPage()
{
    if (!layout_top->parent())
        delete layout_top;
}

void MyProjectPagePlanPage::AddSaleFilter()
{
    filter_sale = new TagsSimpleFilter(193, this);
    filter_sale->SetTitle(QString::fromUtf8("    上架情况:"), 90);
    filter_sale->setFixedHeight(35);
    filter_sale->SetCanCancelChoose(false);
}

void MyProjectPagePlanPage::PlaceParts(MyProjectPageSaleOptBar *bar, MyProjectPagePlanFrame *list_frame,
                                       int border_top, QWidget *top_filter)
{
    opt_bar = bar;
    frame = list_frame;
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);
    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    layout->addWidget(border, border_top, 1, 4 - border_top, 1);
    if (top_filter)
        layout->addWidget(top_filter, 1, 1);
    layout->addWidget(filter_sale, 3, 1);
    layout->addWidget(opt_bar, 4, 1);
    layout->addWidget(frame, 5, 1, 1, 2);
    border->lower();

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &MyProjectPagePlanPage::Slot_ReloadUI_2);
    connect(filter_sale, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &MyProjectPagePlanPage::Slot_SceneSaleTypeFilterChanged);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this, &MyProjectPagePlanPage::Slot_Searcher_Clicked);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &MyProjectPagePlanPage::Slot_SearcherKeyChanged);
    connect(frame, &MyProjectPagePlanFrame::signal_item_choosed, this, &MyProjectPagePlanPage::slot_item_choosed);
    // Another page shows other cards: nothing on it is chosen yet.
    connect(frame, &MyProjectPagePlanFrame::signal_page_changed, opt_bar, &MyProjectPageSaleOptBar::ResetButtons);
    connect(opt_bar, &MyProjectPageSaleOptBar::signal_btn_choose_all_clicked, this,
            &MyProjectPagePlanPage::slot_all_choosed);
    connect(opt_bar, &MyProjectPageSaleOptBar::signal_need_refresh, this,
            &MyProjectPagePlanPage::Slot_SceneSaleTypeFilterChanged);
}

void MyProjectPagePlanPage::LoadFiltersOnce()
{
    filter_sale->LoadOnce();
}

void MyProjectPagePlanPage::Refresh(bool clear_search)
{
    LoadFiltersOnce();
    opt_bar->ResetButtons();
    if (clear_search)
        ClearSearch();
    frame->Reload();
}

void MyProjectPagePlanPage::ClearSearch()
{
    searcher->ClearSearchKey();
}

void MyProjectPagePlanPage::Slot_ReloadUI(QString, QString)
{
}

void MyProjectPagePlanPage::Slot_ReloadUI_2(QString key, QString text)
{
    if (key != key_name)
        return;
    if (reload_same_state && Voq_VR_DataDriver::instance()->GetText(Group(), "on_sale_status") == text)
        frame->Reload();
    else
        filter_sale->slot_my_item_clicked(text.toInt());
    opt_bar->ResetButtons();
}

void MyProjectPagePlanPage::Slot_SceneStyleFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPagePlanPage::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    Voq_VR_DataDriver::instance()->SetText(Group(), "on_sale_status", QString::number(id));
    frame->Reload();
}

void MyProjectPagePlanPage::Slot_SceneSpaceFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPagePlanPage::Slot_SceneAttrFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPagePlanPage::Slot_Searcher_Clicked()
{
    Refresh(false);
}

void MyProjectPagePlanPage::Slot_SearcherKeyChanged(QString text)
{
    Voq_VR_DataDriver::instance()->SetUserMaterialParam("keywords", text);
}

void MyProjectPagePlanPage::slot_my_item_clicked(int, QString)
{
}

void MyProjectPagePlanPage::slot_item_choosed(int id)
{
    opt_bar->SetupForChoice(filter_sale->GetChoosedId(), project_id, id);
    Voq_VR_DataDriver::instance()->SetText(Group(), "current_ids", QString::number(id));
}

void MyProjectPagePlanPage::slot_all_choosed(bool all)
{
    frame->slot_choose_item_all(all);
    const int state = filter_sale->GetChoosedId();
    if (!all || frame->ItemCount() == 0) {
        opt_bar->SetupForChoice(state, project_id, 0);
        return;
    }
    opt_bar->SetupForChoice(state, project_id, -1);
    Voq_VR_DataDriver::instance()->SetText(Group(), "current_ids", frame->ChosenIds().join(','));
}
