#include "usercenter/projects/common/MyProjectPagePlanPage.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "usercenter/projects/common/MyProjectPagePlanFrame.h"
#include "usercenter/projects/common/MyProjectPageSaleOptBar.h"

MyProjectPagePlanPage::MyProjectPagePlanPage(QWidget *parent, const char *key, const char *group,
                                             bool reload_same_state)
    : UserCenterListPage(parent, key), group(group), reload_same_state(reload_same_state)
{
    setFocusPolicy(Qt::StrongFocus);
    searcher->hide();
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
    PlaceFilterBarAndFrame(filter_sale, opt_bar, frame, border_top, top_filter);
    // Another page shows other cards: nothing on it is chosen yet.
    connect(frame, &MyProjectPagePlanFrame::signal_page_changed, opt_bar, &MyProjectPageSaleOptBar::ResetButtons);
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

void MyProjectPagePlanPage::RefreshPage()
{
    Refresh(false);
}

void MyProjectPagePlanPage::ClearSearch()
{
    searcher->ClearSearchKey();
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

void MyProjectPagePlanPage::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    Voq_VR_DataDriver::instance()->SetText(Group(), "on_sale_status", QString::number(id));
    frame->Reload();
}

void MyProjectPagePlanPage::Slot_SearcherKeyChanged(QString text)
{
    Voq_VR_DataDriver::instance()->SetUserMaterialParam("keywords", text);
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
