#include "usercenter/panoramas/My360PanoPage.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/panoramas/My360PanoPage_Frame.h"
#include "usercenter/panoramas/My360PanoPage_ListView.h"
#include "usercenter/panoramas/My360PanoPage_OptBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kPanoPageGroup[] = "ApiGetMy360List";

} // namespace

My360PanoPage::My360PanoPage(QWidget *parent) : QWidget(parent), key_name("My360PanoPage")
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    const int heights[] = {25, 55, 5, 30, 58};
    for (int row = 0; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setRowMinimumHeight(7, 25);
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);

    layout_top = new QGridLayout();
    layout_top->setContentsMargins(0, 0, 0, 0);
    layout_top->setRowMinimumHeight(0, 32);
    layout_top->setRowMinimumHeight(1, 23);
    layout_top->setColumnMinimumWidth(1, 20);
    layout_top->setColumnStretch(3, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
    layout_top->addWidget(searcher, 0, 4);

    filter_type = new TagsSimpleFilter(194, this);
    filter_type->SetTitle(QString::fromUtf8("    空间数量:"), 100);
    filter_type->setFixedHeight(35);
    filter_type->SetCanCancelChoose(false);
    opt_bar = new My360PanoPage_OptBar(this);
    frame = new My360PanoPage_Frame(this);

    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    layout->addLayout(layout_top, 1, 1);
    layout->addWidget(border, 2, 1, 2, 1);
    layout->addWidget(filter_type, 3, 1);
    layout->addWidget(opt_bar, 4, 1);
    layout->addWidget(frame, 5, 1, 1, 2);
    border->lower();

    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &My360PanoPage::Slot_ReloadUI_2);
    connect(filter_type, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &My360PanoPage::Slot_SceneSaleTypeFilterChanged);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this, &My360PanoPage::Slot_Searcher_Clicked);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &My360PanoPage::Slot_SearcherKeyChanged);
    connect(frame, &My360PanoPage_Frame::signal_item_choosed, this, &My360PanoPage::slot_item_choosed);
    connect(frame, &My360PanoPage_Frame::signal_rows_rebuilt, this, &My360PanoPage::ForgetChoice);
    connect(opt_bar, &My360PanoPage_OptBar::signal_btn_choose_all_clicked, this, &My360PanoPage::slot_all_choosed);
    connect(opt_bar, &My360PanoPage_OptBar::signal_need_refresh, this, &My360PanoPage::Slot_SceneSaleTypeFilterChanged);
}

void My360PanoPage::Refresh()
{
    filter_type->LoadOnce();
    opt_bar->Reset();
    frame->RequestLoad();
}

void My360PanoPage::ForgetChoice()
{
    opt_bar->Reset();
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "current_ids", QString());
}

void My360PanoPage::Slot_ReloadUI(QString, QString)
{
}

void My360PanoPage::Slot_ReloadUI_2(QString key, QString)
{
    if (key == key_name)
        opt_bar->Reset();
}

void My360PanoPage::Slot_SceneStyleFilterChanged(int)
{
    Refresh();
}

void My360PanoPage::Slot_SceneSpaceFilterChanged(int)
{
    Refresh();
}

void My360PanoPage::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->Reset();
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "state", QString::number(id));
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "completeRefresh", "1");
    frame->RequestLoad();
}

void My360PanoPage::Slot_SceneAttrFilterChanged(int)
{
    Refresh();
}

void My360PanoPage::Slot_Searcher_Clicked()
{
    Refresh();
}

void My360PanoPage::Slot_SearcherKeyChanged(QString text)
{
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "keywords", text);
}

void My360PanoPage::slot_my_item_clicked(int, QString)
{
}

void My360PanoPage::slot_item_choosed(int id)
{
    opt_bar->SetSelection(id);
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "current_ids", QString::number(id));
}

void My360PanoPage::slot_all_choosed(bool chosen)
{
    frame->slot_choose_item_all(chosen);
    if (!chosen || frame->ListView()->ItemCount() == 0) {
        opt_bar->SetSelection(0);
        return;
    }
    opt_bar->SetSelection(-1);
    VOQvr_360Pano_DataDriver::instance()->SetText(kPanoPageGroup, "current_ids",
                                                  frame->ListView()->ChosenIds().join(','));
}
