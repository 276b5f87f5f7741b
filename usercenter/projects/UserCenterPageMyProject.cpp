#include "usercenter/projects/UserCenterPageMyProject.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_Frame.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroupItems_OptBar.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups.h"
#include "usercenter/projects/shared/MyProjectPageShareMe.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>
#include <QLabel>

namespace {

StringMap ProjectTabStyles()
{
    StringMap styles;
    styles.insert("enter_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                 "rgb(20,172,213);border-radius: 4px;}");
    styles.insert("leave_style", ".MainPageVRSceneLiButtonHottest{background: rgb(255,255,255);border:1px solid "
                                 "rgb(137,151,164);border-radius: 4px;}");
    styles.insert("enter_txt_style", "color: rgb(253,253,253);font:14px;");
    styles.insert("leave_txt_style", "color: rgb(137,151,164);font:14px;");
    return styles;
}

MainPageVRSceneLiButtonHottest *MakeTabButton(QWidget *parent, int id, const char *text)
{
    auto *button = new MainPageVRSceneLiButtonHottest(ProjectTabStyles(), parent);
    button->setId(id);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(95, 32);
    button->setCursor(Qt::PointingHandCursor);
    // The chosen tab refreshes itself when clicked again.
    button->setClickableWhenSelected(true);
    return button;
}

} // namespace

UserCenterPageMyProject::UserCenterPageMyProject(QWidget *parent, SlicedBuild *build)
    : QWidget(parent), owner(parent), key_name("UserCenterPageMyProject")
{
    setupUi(build);
}

// The layout kept aside sits in no layout, so nothing else deletes it.
UserCenterPageMyProject::~UserCenterPageMyProject()
{
    delete layout_spare;
}

void UserCenterPageMyProject::setupUi(SlicedBuild *build)
{
    SlicedBuild::Do(build, [this] { BuildTabsAndFilters(); });
    SlicedBuild::Do(build, [this] { BuildCustomPanel(); });
    SlicedBuild::Do(build, [this] { page_standard = new MyProjectPageStandard(this); });
    SlicedBuild::Do(build, [this] {
        page_share = new MyProjectPageShareMe(this);
        layout->addWidget(page_standard, 3, 0, 3, 3);
        layout->addWidget(page_share, 3, 0, 3, 3);
    });
    SlicedBuild::Do(build, [this] {
        // The plans of one project cover the whole page.
        page_group_items = new MyProjectPageCustomGroupItems(this);
        page_group_items->setGeometry(0, 0, 900, 690);
        page_group_items->raise();
        Connect();
    });
    // Its first show styles what the standard tab shows.
    SlicedBuild::Do(build, [this] {
        Slot_SceneOrderBy(TabStandard);
        frame_plans->hide();
        page_group_items->hide();
    });
}

void UserCenterPageMyProject::BuildTabsAndFilters()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    const int heights[] = {25, 40, 20, 100, 15};
    for (int row = 0; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setRowMinimumHeight(6, 25);
    layout->setColumnMinimumWidth(0, 38);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 38);

    // The tabs and the (hidden) search boxes.
    layout_tabs = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(layout_tabs);
    btn_tab_custom = MakeTabButton(this, TabCustom, "自制方案");
    btn_tab_standard = MakeTabButton(this, TabStandard, "标准方案");
    btn_tab_share = MakeTabButton(this, TabShare, "我收到的分享");
    layout_tabs->addWidget(btn_tab_custom, 0, 0);
    layout_tabs->setColumnMinimumWidth(1, 20);
    layout_tabs->addWidget(btn_tab_standard, 0, 2);
    layout_tabs->setColumnMinimumWidth(3, 20);
    layout_tabs->addWidget(btn_tab_share, 0, 4);
    layout_tabs->setColumnStretch(5, 1);
    searcher = new MainPageVRSceneLib_Searcher(this);
    searcher->hide();
    searcher_2 = new MainPageVRSceneLib_Searcher(this);
    searcher_2->hide();
    layout_tabs->addWidget(searcher, 0, 6);
    layout_tabs->addWidget(searcher_2, 0, 6);
    layout->addLayout(layout_tabs, 1, 1);

    // The standard tab's filters.
    label_filter_box = new QLabel(this);
    label_filter_box->setStyleSheet("border:1px solid rgb(187,187,187);");
    layout_filters = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(layout_filters);
    layout_filters->setRowMinimumHeight(0, 70);
    layout_filters->setColumnMinimumWidth(0, 10);
    layout_filters->setColumnStretch(1, 1);
    layout_filters->setColumnMinimumWidth(2, 10);
    filter_style = new TagsStyleFilter(189, this);
    filter_style->SetTitle(QString::fromUtf8("风格:"), 0);
    filter_style->setFixedHeight(70);
    filter_space = new TagsStyleFilter(187, this);
    filter_space->SetTitle(QString::fromUtf8("空间:"), 0);
    filter_space->setFixedHeight(35);
    filter_space->hide();
    filter_type = new TagsStyleFilter(190, this);
    filter_type->SetTitle(QString::fromUtf8("类型:"), 0);
    filter_type->setFixedHeight(30);
    filter_type->hide();
    layout_filters->addWidget(filter_style, 0, 1);
    layout_filters->addWidget(filter_space, 1, 1);
    layout_filters->addWidget(filter_type, 2, 1);
    layout->addWidget(label_filter_box, 3, 1);
    layout->addLayout(layout_filters, 3, 1);
    // The tabs' pages lie over the box and its filters, as the page stacks
    // them (the standard page shows filters of its own there).
    for (QWidget *under : std::initializer_list<QWidget *>{label_filter_box, filter_style, filter_space, filter_type})
        under->setObjectName(QStringLiteral("filtersUnderTabPages"));
    layout_spare = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(layout_spare);
}

void UserCenterPageMyProject::BuildCustomPanel()
{
    // The custom tab's panel: sale states, option bar, projects or published plans.
    panel_custom = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(panel_custom, 255, 255, 255, 0);
    layout_custom = new QGridLayout(panel_custom);
    ThisWidgetCommon::ZeroGridLayout(layout_custom);
    layout_custom->setRowMinimumHeight(0, 5);
    layout_custom->setRowMinimumHeight(2, 50);
    layout_custom->setRowStretch(3, 1);
    layout_custom->setColumnStretch(0, 1);
    layout_custom->setColumnMinimumWidth(1, 38);
    auto *sale_box = new QLabel(panel_custom);
    sale_box->setStyleSheet("border:1px solid rgb(187,187,187);");
    filter_sale = new TagsSimpleFilter(193, panel_custom);
    filter_sale->SetTitle(QString::fromUtf8("    上架情况:"), 90);
    filter_sale->setFixedHeight(35);
    filter_sale->SetCanCancelChoose(false);
    opt_bar = new MyProjectPageCustomGroupItems_OptBar(panel_custom);
    page_groups = new MyProjectPageCustomGroups(panel_custom);
    frame_plans = new MyProjectPageCustomGroupItems_Frame(panel_custom);
    layout_custom->addWidget(sale_box, 0, 0, 2, 1);
    layout_custom->addWidget(filter_sale, 1, 0);
    layout_custom->addWidget(opt_bar, 2, 0);
    layout_custom->addWidget(page_groups, 3, 0, 1, 2);
    layout_custom->addWidget(frame_plans, 3, 0, 1, 2);
    sale_box->lower();
    layout->addWidget(panel_custom, 3, 1, 3, 2);
}

void UserCenterPageMyProject::Connect()
{
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &UserCenterPageMyProject::Slot_ReloadUI);
    for (MainPageVRSceneLiButtonHottest *button : {btn_tab_custom, btn_tab_standard, btn_tab_share})
        connect(button, &MyButtonAlphaBack::Iclicked, this, &UserCenterPageMyProject::Slot_Btn_Hottest_Clicked);
    connect(filter_sale, &TagsSimpleFilter::signals_clicked_tag_changed, this,
            &UserCenterPageMyProject::Slot_SceneSaleTypeFilterChanged);
    for (MainPageVRSceneLib_Searcher *box : {searcher, searcher_2}) {
        connect(box, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
                &UserCenterPageMyProject::Slot_Searcher_Clicked);
        connect(box, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
                &UserCenterPageMyProject::Slot_SearcherKeyChanged);
    }
    for (TagsStyleFilter *filter : {filter_style, filter_space, filter_type})
        connect(filter, &TagsStyleFilter::signals_clicked_tag_changed, this,
                &UserCenterPageMyProject::Slot_SceneStyleFilterChanged);
    connect(page_groups, &MyProjectPageCustomGroups::signal_LoadListPage, this,
            &UserCenterPageMyProject::Slot_LoadListPage);
    connect(frame_plans, &MyProjectPageCustomGroupItems_Frame::signal_item_choosed, this,
            &UserCenterPageMyProject::slot_item_choosed);
    // Another page of published plans: nothing on it is ticked yet.
    connect(frame_plans, &MyProjectPageCustomGroupItems_Frame::signal_page_changed, opt_bar,
            &MyProjectPageCustomGroupItems_OptBar::ResetButtons);
    connect(opt_bar, &MyProjectPageCustomGroupItems_OptBar::signal_btn_choose_all_clicked, this,
            &UserCenterPageMyProject::slot_all_choosed);
    connect(opt_bar, &MyProjectPageCustomGroupItems_OptBar::signal_need_refresh, this,
            &UserCenterPageMyProject::Slot_SceneSaleTypeFilterChanged);
}

MainPageVRSceneLiButtonHottest *UserCenterPageMyProject::TabButton(int id) const
{
    switch (id) {
    case TabCustom:
        return btn_tab_custom;
    case TabStandard:
        return btn_tab_standard;
    case TabShare:
        return btn_tab_share;
    default:
        return nullptr;
    }
}

void UserCenterPageMyProject::Refresh(bool reset)
{
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "current_pro_id", "0");
    if (tab == TabCustom) {
        filter_sale->LoadOnce();
        if (reset) {
            filter_sale->ClearChoose();
            searcher->ClearSearchKey();
            // The first state chosen again, so the buttons, the list shown
            // and "on_sale_status" agree (the projects, nothing reloaded).
            filter_sale->slot_my_item_clicked(1);
        }
        page_groups->Reload();
    } else if (tab == TabStandard) {
        for (TagsStyleFilter *filter : {filter_style, filter_space, filter_type})
            filter->LoadOnce();
        if (reset) {
            for (TagsStyleFilter *filter : {filter_style, filter_space, filter_type})
                filter->ClearChoose();
            searcher->ClearSearchKey();
        }
        page_standard->Refresh(false);
    } else if (tab == TabShare) {
        page_share->Refresh(false);
    }
}

void UserCenterPageMyProject::Slot_SceneOrderBy(int id)
{
    tab = id;
    if (id < TabCustom || id > TabShare)
        return;
    btn_tab_custom->setSelected(id == TabCustom);
    btn_tab_standard->setSelected(id == TabStandard);
    btn_tab_share->setSelected(id == TabShare);
    panel_custom->setVisible(id == TabCustom);
    filter_sale->setVisible(id == TabCustom);
    page_groups->setVisible(id == TabCustom);
    filter_style->setVisible(id == TabStandard);
    page_standard->setVisible(id == TabStandard);
    page_share->setVisible(id == TabShare);
}

void UserCenterPageMyProject::Slot_Btn_Hottest_Clicked(int id)
{
    Slot_SceneOrderBy(id);
    Refresh(true);
}

void UserCenterPageMyProject::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->ResetButtons();
    if (id == 1) {
        page_groups->show();
        frame_plans->hide();
        opt_bar->hide();
        layout_custom->setRowMinimumHeight(2, 0);
        Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "on_sale_status", "1");
        return;
    }
    page_groups->hide();
    frame_plans->show();
    opt_bar->show();
    layout_custom->setRowMinimumHeight(2, 50);
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "on_sale_status", QString::number(id));
    frame_plans->Reload();
}

void UserCenterPageMyProject::SetFilter(const QString &key, const QString &value)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (tab == TabCustom)
        cache->SetMyProjectFilter(key, value);
    else
        cache->SetMyProjectStyleFilter(key, value);
}

void UserCenterPageMyProject::ApplyFilters()
{
    QString style;
    QString space;
    if (tab != TabCustom) {
        if (filter_style->GetChoosedId() > 0)
            style = filter_style->GetChoosedText();
        if (filter_space->GetChoosedId() > 0)
            space = QString::number(filter_space->GetChoosedId());
    }
    SetFilter("style_id", style);
    SetFilter("ctg_id", space);
}

void UserCenterPageMyProject::Slot_SceneStyleFilterChanged(int)
{
    ApplyFilters();
    Refresh(false);
}

void UserCenterPageMyProject::Slot_SceneSpaceFilterChanged(int)
{
    ApplyFilters();
    Refresh(false);
}

void UserCenterPageMyProject::Slot_Searcher_Clicked()
{
    Refresh(false);
}

void UserCenterPageMyProject::Slot_SearcherKeyChanged(QString text)
{
    SetFilter("name", text);
}

void UserCenterPageMyProject::ShowCustomView(int code)
{
    if (code == ViewGroups) {
        page_groups->Reload();
        page_group_items->hide();
    } else if (code == ViewPlans) {
        // The plan page and the published plans share "on_sale_status": the
        // plans are listed in the state their own filter shows.
        page_group_items->SaleFilter()->LoadOnce();
        if (page_group_items->SaleFilter()->GetChoosedId() > 0)
            Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "on_sale_status",
                                                   QString::number(page_group_items->SaleFilter()->GetChoosedId()));
        page_group_items->Refresh(true);
        page_group_items->setGeometry(rect());
        page_group_items->show();
        page_group_items->raise();
    }
}

void UserCenterPageMyProject::Slot_LoadIndexPage()
{
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "current_pro_id", "0");
    ShowCustomView(ViewGroups);
}

void UserCenterPageMyProject::Slot_LoadListPage(QString _txt)
{
    page_group_items->Slot_ReloadUI(QString(), _txt);
    ShowCustomView(ViewPlans);
}

void UserCenterPageMyProject::Slot_ReloadUI(QString key, QString text)
{
    if (!key.contains(key_name) || !key.contains(QLatin1String("/CustomGroups")))
        return;
    pending_project = text;
    disconnect(pending_connection);
    pending_connection = connect(page_groups, &MyProjectPageCustomGroups::signal_list_data_changed, this,
                                 &UserCenterPageMyProject::slot_list_data_changed);
    Slot_SceneOrderBy(TabCustom);
    // The sale states, when the tab was never shown before ("未上架" chosen).
    filter_sale->LoadOnce();
    Slot_LoadIndexPage();
}

void UserCenterPageMyProject::slot_list_data_changed()
{
    // Only the first load after the reload opens the project.
    disconnect(pending_connection);
    // "0" (or anything but a project id) names no project: the projects stay.
    if (!pending_project.isEmpty() && pending_project.toInt() > 0)
        Slot_LoadListPage(pending_project);
}

void UserCenterPageMyProject::slot_item_choosed(int id)
{
    opt_bar->SetupForChoice(filter_sale->GetChoosedId(), project_id, id);
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "current_ids", QString::number(id));
}

void UserCenterPageMyProject::slot_all_choosed(bool all)
{
    frame_plans->slot_choose_item_all(all);
    const int state = filter_sale->GetChoosedId();
    if (!all || frame_plans->ItemCount() == 0) {
        opt_bar->SetupForChoice(state, project_id, 0);
        return;
    }
    opt_bar->SetupForChoice(state, project_id, -1);
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "current_ids",
                                           frame_plans->ChosenIds().join(','));
}

void UserCenterPageMyProject::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The plans of one project keep covering the whole page.
    if (page_group_items)
        page_group_items->setGeometry(rect());
}
