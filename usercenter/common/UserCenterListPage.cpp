/*
 * Lays out the parts that filtered list pages share and routes their signals to the page's slots.
 * A derived page makes the filter, bar and frame and hands them to PlaceFilterBarAndFrame, which
 * relies on the layout and searcher from the constructor. Style, space, attribute and search
 * button events end in RefreshPage; sale type, search text, choices and reload keys go to slots
 * that the derived page must implement.
 */
#include "usercenter/common/UserCenterListPage.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/common/UserCenterOptBar.h"
#include "usercenter/projects/common/MyProjectPageFrameBase.h"

#include <QGridLayout>
#include <QLabel>

UserCenterListPage::UserCenterListPage(QWidget *parent, const char *key)
    : QWidget(parent), owner(parent), key_name(key)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);

    // Made without a parent: once the page nests it in another layout, that layout owns it,
    // otherwise the destructor has to delete it.
    layout_top = new QGridLayout();
    layout_top->setColumnMinimumWidth(1, 20);
    layout_top->setColumnStretch(3, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
}

// A top layout kept aside sits in no layout, so nothing else deletes it.
UserCenterListPage::~UserCenterListPage()
{
    // This body runs before QWidget deletes its children, so a nested layout_top is still alive
    // when asked for its parent.
    if (!layout_top->parent())
        delete layout_top;
}

void UserCenterListPage::PlaceFilterBarAndFrame(TagsSimpleFilter *filter, UserCenterOptBar *bar,
                                                MyProjectPageFrameBase *frame, int border_top, QWidget *top_filter)
{
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 48);
    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    // The span always ends at row 3: border_top 1 covers three rows, border_top 3 just one, so the
    // value must stay below 4.
    layout->addWidget(border, border_top, 1, 4 - border_top, 1);
    if (top_filter)
        layout->addWidget(top_filter, 1, 1);
    layout->addWidget(filter, 3, 1);
    layout->addWidget(bar, 4, 1);
    // Two columns wide, so the frame also fills the 48 px right margin that the filter and bar
    // leave free.
    layout->addWidget(frame, 5, 1, 1, 2);
    // The border is the newest child and would otherwise lie over the filters it surrounds.
    border->lower();

    // Reload keys arrive at Slot_ReloadUI_2, not Slot_ReloadUI, and unfiltered, so the page must
    // compare the key itself. Call this method once per page, since a second call would connect
    // the hub and searcher twice.
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &UserCenterListPage::Slot_ReloadUI_2);
    connect(filter, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &UserCenterListPage::Slot_SceneSaleTypeFilterChanged);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this, &UserCenterListPage::Slot_Searcher_Clicked);
    connect(searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &UserCenterListPage::Slot_SearcherKeyChanged);
    connect(frame, &MyProjectPageFrameBase::signal_item_choosed, this, &UserCenterListPage::slot_item_choosed);
    connect(bar, &UserCenterOptBar::signal_btn_choose_all_clicked, this, &UserCenterListPage::slot_all_choosed);
    // A refresh asked for by the bar takes the same path as a click on a filter tag, with the sale
    // state as the id.
    connect(bar, &UserCenterOptBar::signal_need_refresh, this, &UserCenterListPage::Slot_SceneSaleTypeFilterChanged);
}

void UserCenterListPage::Slot_ReloadUI(QString, QString)
{
}

void UserCenterListPage::Slot_SceneStyleFilterChanged(int)
{
    // The id is not passed on, so RefreshPage has to find out the current choice by itself.
    RefreshPage();
}

void UserCenterListPage::Slot_SceneSpaceFilterChanged(int)
{
    RefreshPage();
}

void UserCenterListPage::Slot_SceneAttrFilterChanged(int)
{
    RefreshPage();
}

void UserCenterListPage::Slot_Searcher_Clicked()
{
    RefreshPage();
}

void UserCenterListPage::slot_my_item_clicked(int, QString)
{
}
