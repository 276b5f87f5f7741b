#include "usercenter/projects/standard/MyProjectPageStandard.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"
#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kGroup[] = "ApiGetMyStandardSceneList";

Voq_VR_DataDriver *Driver()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

} // namespace

MyProjectPageStandard::MyProjectPageStandard(QWidget *parent)
    : QWidget(parent), owner(parent), key_name("MyProjectPageStandard")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    const int heights[] = {0, 70, 5, 30, 58};
    for (int row = 1; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);

    layout_top = new QGridLayout();
    layout_top->setColumnMinimumWidth(1, 20);
    layout_top->setColumnStretch(3, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
    searcher->hide();

    filter_style = new TagsStyleFilter(189, this);
    filter_style->SetTitle(QString::fromUtf8("    风格:"), 108);
    filter_style->setFixedHeight(70);
    filter_sale = new TagsSimpleFilter(193, this);
    filter_sale->SetTitle(QString::fromUtf8("    上架情况:"), 90);
    filter_sale->setFixedHeight(35);
    filter_sale->SetCanCancelChoose(false);
    opt_bar = new MyProjectPageStandard_OptBar(this);
    frame = new MyProjectPageStandard_Frame(this);

    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    layout->addWidget(border, 1, 1, 3, 1);
    layout->addWidget(filter_style, 1, 1);
    layout->addWidget(filter_sale, 3, 1);
    layout->addWidget(opt_bar, 4, 1);
    layout->addWidget(frame, 5, 1, 1, 2);
    border->lower();

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &MyProjectPageStandard::Slot_ReloadUI_2);
    connect(filter_style, &TagsStyleFilter::signals_clicked_tag_changed, this,
            &MyProjectPageStandard::Slot_SceneStyleFilterChanged);
    connect(filter_sale, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &MyProjectPageStandard::Slot_SceneSaleTypeFilterChanged);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this, &MyProjectPageStandard::Slot_Searcher_Clicked);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &MyProjectPageStandard::Slot_SearcherKeyChanged);
    connect(frame, &MyProjectPageStandard_Frame::signal_item_choosed, this, &MyProjectPageStandard::slot_item_choosed);
    // Another page shows other cards: nothing on it is chosen yet.
    connect(frame, &MyProjectPageStandard_Frame::signal_page_changed, opt_bar, &MyProjectPageStandard_OptBar::ResetButtons);
    connect(opt_bar, &MyProjectPageStandard_OptBar::signal_btn_choose_all_clicked, this,
            &MyProjectPageStandard::slot_all_choosed);
    connect(opt_bar, &MyProjectPageStandard_OptBar::signal_need_refresh, this,
            &MyProjectPageStandard::Slot_SceneSaleTypeFilterChanged);
}

// The layout kept aside sits in no layout, so nothing else deletes it.
MyProjectPageStandard::~MyProjectPageStandard()
{
    delete layout_top;
}

void MyProjectPageStandard::Refresh(bool clear_search)
{
    filter_style->LoadOnce();
    filter_sale->LoadOnce();
    opt_bar->ResetButtons();
    if (clear_search)
        ClearSearch();
    frame->Reload();
}

void MyProjectPageStandard::ClearSearch()
{
    searcher->ClearSearchKey();
}

void MyProjectPageStandard::Slot_ReloadUI(QString, QString)
{
}

void MyProjectPageStandard::Slot_ReloadUI_2(QString key, QString text)
{
    if (key != key_name)
        return;
    if (Driver()->GetText(kGroup, "on_sale_status") == text)
        frame->Reload();
    else
        filter_sale->slot_my_item_clicked(text.toInt());
    opt_bar->ResetButtons();
}

void MyProjectPageStandard::Slot_SceneStyleFilterChanged(int id)
{
    Driver()->SetText(kGroup, "style_id", id < 1 ? QString() : QString::number(id));
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetMyProjectStyleFilter(
        "style_id", id < 1 ? QString() : filter_style->GetChoosedText());
    Refresh(false);
}

void MyProjectPageStandard::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    Driver()->SetText(kGroup, "on_sale_status", QString::number(id));
    frame->Reload();
}

void MyProjectPageStandard::Slot_SceneSpaceFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageStandard::Slot_SceneAttrFilterChanged(int)
{
    Refresh(false);
}

void MyProjectPageStandard::Slot_Searcher_Clicked()
{
    Refresh(false);
}

void MyProjectPageStandard::Slot_SearcherKeyChanged(QString text)
{
    Driver()->SetUserMaterialParam("keywords", text);
}

void MyProjectPageStandard::slot_my_item_clicked(int, QString)
{
}

void MyProjectPageStandard::slot_item_choosed(int id)
{
    opt_bar->SetupForChoice(filter_sale->GetChoosedId(), project_id, id);
    Driver()->SetText(kGroup, "current_ids", QString::number(id));
}

void MyProjectPageStandard::slot_all_choosed(bool all)
{
    frame->slot_choose_item_all(all);
    const int state = filter_sale->GetChoosedId();
    if (!all || frame->ItemCount() == 0) {
        opt_bar->SetupForChoice(state, project_id, 0);
        return;
    }
    opt_bar->SetupForChoice(state, project_id, -1);
    Driver()->SetText(kGroup, "current_ids", frame->ChosenIds().join(','));
}
