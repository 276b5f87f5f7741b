/*
 * Lays out the scene library page and turns the choices made on it into named parameters of the
 * shared scene driver, which the grid then loads by. A changed filter reaches a slot, which calls
 * BuildQueryParams and then Refresh, and Refresh ends in the grid's Reload. The sort order and the
 * search text are written by their own slots and not by BuildQueryParams, so they outlast a change
 * of filter. The industry choice takes another path: it reloads the brand lists and leaves the
 * grid alone.
 */
#include "library/scenes/MainPageVRSceneLib.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrand.h"
#include "library/filters/brands/FoldableTagsFilter_AllItemsList_Brand.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"
#include "library/filters/dropdown/DropDownFilter_Btn.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterSpace.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/filters/tags/FoldableTagsFilter_SceneType.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MainPageButton_HottestAndNewest.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace {

Voq_VR_DataDriver *Scenes()
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance();
}

const int kLineWidth = 880;

} // namespace

// The steps have to run in this order, since each later one uses widgets the earlier ones made.
// With a build they may still be pending when the constructor returns: until they have run the
// getters give null and Refresh must not be called, and the page has to outlive them because they
// capture it.
MainPageVRSceneLib::MainPageVRSceneLib(QWidget *parent, SlicedBuild *build) : QWidget(parent), m_owner(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    SlicedBuild::Do(build, [this] { BuildFilters(); });
    SlicedBuild::Do(build, [this] { BuildPanels(); });
    SlicedBuild::Do(build, [this] {
        BuildList();
        Connect();
        // Also clears an order left in the shared driver, so the buttons and the query start out
        // agreeing.
        Slot_SceneOrderBy(0);
        m_allStyles->hide();
        // Widgets made later lie above their siblings, so without the raise the list view built
        // just now would cover the popups when they open.
        m_allStyles->raise();
        m_allBrands->hide();
        m_allBrands->raise();
        m_industryMenu->hide();
        m_industryMenu->raise();
        m_industryButton->BindListMenu(m_industryMenu);
        // Comes last, so that the page is complete once the manager knows of it.
        MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiSceneLibPage);
    });
}

void MainPageVRSceneLib::BuildFilters()
{
    m_newest = new MainPageButton_HottestAndNewest(this);
    // The ids 0 and 1 are the order values Slot_SceneOrderBy accepts; a click passes the id
    // straight on to it.
    m_newest->setId(0);
    m_newest->setText(QStringLiteral("最新"));
    m_hottest = new MainPageButton_HottestAndNewest(this);
    m_hottest->setId(1);
    m_hottest->setText(QStringLiteral("最热"));
    m_searcher = new MainPageVRSceneLib_Searcher(this);
    m_industryButton = new DropDownFilter_Btn(this, QStringLiteral("行业"));
    m_industryMenu = new DropDownFilterListMenu(Voq_VR_DataDriver::FilterIndustryBrands, this);
    m_industryMenu->setFixedSize(72, 184);
    m_industryMenu->SetAllItemText(QStringLiteral("行业"));
    // Made before the filter lines, with which it later shares a grid cell, so it stays behind
    // them and does not take their clicks.
    m_filterFrame = new QLabel(this);
    m_filterFrame->setStyleSheet("border:1px solid rgb(187,187,187);");

    // The 189 here and the 187 below are also the prefixes BuildQueryParams puts before the chosen
    // style and space ids; each pair has to stay the same.
    m_styleFilter = new FoldableTagsFilterStyle(189, this, kLineWidth);
    m_styleFilter->SetTitle(QStringLiteral("风格:"));
    m_styleFilter->setFixedHeight(35);
    m_spaceFilter = new FoldableTagsFilterSpace(187, this);
    m_spaceFilter->SetTitle(QStringLiteral("空间:"));
    m_spaceFilter->setFixedHeight(35);
    m_brandFilter = new FoldableTagsFilterBrand(Voq_VR_DataDriver::FilterBrands, this, kLineWidth);
    m_brandFilter->SetTitle(QStringLiteral("品牌:"));
    m_brandFilter->setFixedHeight(60);
    m_typeChooser = new FoldableTagsFilter_SceneType(Voq_VR_DataDriver::FilterDecoration, this);
    m_typeChooser->SetNoLeftBorder();
    m_priceChooser = new FoldableTagsFilter_SceneType(Voq_VR_DataDriver::FilterPrice, this);
    m_priceChooser->setFixedWidth(152);
}

void MainPageVRSceneLib::BuildPanels()
{
    m_allStyles = new FoldableTagsFilter_AllItemsList_Style(this);
    // Placed by hand, outside the layout. Grid rows 0 to 2 take 15 + 32 + 13 = 60, so the panel
    // opens where the filter lines begin and lies over them.
    m_allStyles->setGeometry(28, 60, 1065, 133);
    m_allBrands = new FoldableTagsFilter_AllItemsList_BrandScene(this);
    m_allBrands->setGeometry(28, 60, 1065, 277);
    m_styleChip = new TagsFilterMenuTitle(this);
    m_spaceChip = new TagsFilterMenuTitle(this);
    m_brandChip = new TagsFilterMenuTitle(this);
    for (TagsFilterMenuTitle *chip : {m_styleChip, m_spaceChip, m_brandChip})
        chip->hide();
}

void MainPageVRSceneLib::BuildList()
{
    m_listView = new PageVRSceneLibListView(this);

    auto *choose = new QLabel(QStringLiteral("选择："), this);
    choose->setStyleSheet("color:rgb(68,68,68);font:bold 18px;");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnMinimumWidth(0, 48);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 48);
    // Pairs of row and height: the even rows are gaps between the odd rows that hold content.
    const int spacers[][2] = {{0, 15}, {2, 13}, {4, 15}, {6, 10}, {8, 25}};
    for (const auto &spacer : spacers)
        m_grid->setRowMinimumHeight(spacer[0], spacer[1]);
    m_grid->setRowMinimumHeight(1, 32);
    // The three filter lines need 35 + 35 + 60 = 130 of this, which leaves 10 to spare.
    m_grid->setRowMinimumHeight(3, 140);
    m_grid->setRowStretch(7, 1);

    auto *top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(choose);
    for (TagsFilterMenuTitle *chip : {m_styleChip, m_spaceChip, m_brandChip}) {
        top->addSpacing(8);
        top->addWidget(chip);
    }
    top->addStretch(1);
    top->addWidget(m_industryButton);
    top->addSpacing(6);
    top->addWidget(m_searcher);
    m_grid->addLayout(top, 1, 1);

    auto *lines = new QVBoxLayout();
    lines->setContentsMargins(10, 0, 10, 0);
    lines->setSpacing(0);
    lines->addWidget(m_styleFilter);
    lines->addWidget(m_spaceFilter);
    lines->addWidget(m_brandFilter);
    m_grid->addWidget(m_filterFrame, 3, 1);
    m_grid->addLayout(lines, 3, 1);

    auto *sorts = new QHBoxLayout();
    sorts->setContentsMargins(0, 0, 0, 0);
    sorts->setSpacing(0);
    sorts->addWidget(m_newest);
    sorts->addWidget(m_hottest);
    sorts->addWidget(m_priceChooser);
    sorts->addWidget(m_typeChooser);
    sorts->addStretch(1);
    m_grid->addLayout(sorts, 5, 1);
    // Spans columns 1 and 2, so the grid of scenes also takes the 48 wide right margin that the
    // rows above leave free.
    m_grid->addWidget(m_listView, 7, 1, 1, 2);
}

void MainPageVRSceneLib::Connect()
{
    connect(m_newest, &MyButtonAlphaBack::Iclicked, this, &MainPageVRSceneLib::Slot_Btn_Hottest_Clicked);
    connect(m_hottest, &MyButtonAlphaBack::Iclicked, this, &MainPageVRSceneLib::Slot_Btn_Hottest_Clicked);
    connect(m_styleFilter, &FoldableTagsFilter::signals_clicked_tag_changed, this,
            &MainPageVRSceneLib::Slot_SceneStyleFilterChanged);
    // Space, brand, type and price can share one slot because it ignores the id it gets and has
    // all the choosers read anew.
    for (FoldableTagsFilter *filter : {static_cast<FoldableTagsFilter *>(m_spaceFilter),
                                       static_cast<FoldableTagsFilter *>(m_brandFilter)})
        connect(filter, &FoldableTagsFilter::signals_clicked_tag_changed, this,
                &MainPageVRSceneLib::Slot_SceneSpaceFilterChanged);
    for (FoldableTagsFilter_SceneType *chooser : {m_typeChooser, m_priceChooser})
        connect(chooser, &FoldableTagsFilter_SceneType::signals_clicked_tag_changed, this,
                &MainPageVRSceneLib::Slot_SceneSpaceFilterChanged);
    connect(m_industryMenu, &DropDownFilterListMenu::signals_clicked_tag_changed, this,
            &MainPageVRSceneLib::Slot_SceneIndustryFilterChanged);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
            &MainPageVRSceneLib::Slot_Searcher_Clicked);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &MainPageVRSceneLib::Slot_SearcherKeyChanged);

    // Each filter holds the choice and the other two follow it: the chip shows its value, a pick
    // in the panel is passed on to the filter, and clearing the chip clears both filter and panel.
    // BuildQueryParams can therefore ask the filters alone. The space line has no panel, so its
    // wiring stops at the chip.
    const struct
    {
        FoldableTagsFilter *filter;
        TagsFilterMenuTitle *chip;
        IF_FoldableTagsFilter_AllItemsList *panel;
    } wiring[] = {{m_styleFilter, m_styleChip, m_allStyles},
                  {m_spaceFilter, m_spaceChip, nullptr},
                  {m_brandFilter, m_brandChip, m_allBrands}};
    for (const auto &w : wiring) {
        connect(w.filter, &FoldableTagsFilter::sinal_FilterMenuValueChanged, w.chip,
                &TagsFilterMenuTitle::Slot_UpdateTitleValue);
        connect(w.chip, &TagsFilterMenuTitle::signal_clear_choose, w.filter, &FoldableTagsFilter::slot_clear_choose);
        if (!w.panel)
            continue;
        connect(w.filter, &FoldableTagsFilter::sinal_btn_more_clicked, w.panel,
                &IF_FoldableTagsFilter_AllItemsList::Slot_ShowMe);
        connect(w.panel, &IF_FoldableTagsFilter_AllItemsList::signals_clicked_tag_changed, w.filter,
                &FoldableTagsFilter::slot_my_item_clicked);
        connect(w.chip, &TagsFilterMenuTitle::signal_clear_choose, w.panel,
                &IF_FoldableTagsFilter_AllItemsList::slot_clear_choose);
    }
}

// The lists are refreshed first, then choices are cleared if asked, and the parameters are written
// before Reload, which would otherwise load by the old ones. keepSort counts only together with
// resetFilters; without a reset the sort stays as it is.
void MainPageVRSceneLib::Refresh(bool resetFilters, bool keepSort)
{
    m_styleFilter->Refresh();
    m_spaceFilter->Refresh();
    m_brandFilter->Refresh();
    m_typeChooser->Refresh();
    m_priceChooser->Refresh();
    m_industryMenu->Refresh();
    if (resetFilters)
        ResetFilters(keepSort);
    BuildQueryParams();
    m_listView->Reload();
}

// Puts the controls and the parameters back but does not reload the grid; that is left to the
// caller, as Refresh does.
void MainPageVRSceneLib::ResetFilters(bool keepSort)
{
    if (!keepSort)
        Slot_SceneOrderBy(0);
    m_industryButton->ClearValue();
    m_industryMenu->ClearAndHide();
    m_styleFilter->ClearChoose();
    m_styleChip->hide();
    m_allStyles->hide();
    m_spaceFilter->ClearChoose();
    m_spaceChip->hide();
    m_brandFilter->ClearChoose();
    m_brandChip->hide();
    m_allBrands->hide();
    m_typeChooser->ClearChoose();
    m_priceChooser->ClearChoose();
    BuildQueryParams();
    m_searcher->ClearSearchKey();
}

void MainPageVRSceneLib::BuildQueryParams()
{
    const int style = m_styleFilter->GetChoosedId();
    const int space = m_spaceFilter->GetChoosedId();
    const int brand = m_brandFilter->GetChoosedId();
    const int type = m_typeChooser->GetChoosedId();
    const int price = m_priceChooser->GetChoosedId();
    // Empty or non-numeric text becomes 0, which the test below drops.
    const int city = Scenes()->GetText("ApiGetSceneQueryParams", "CurrentCityId").toInt();

    QStringList parts;
    // Choices above 0 become "attribute-value" and are joined by underscores: style 12 and space 5
    // without a city give "189-12_187-5". With nothing chosen the parameter is empty.
    const int attributes[][2] = {{189, style}, {187, space}, {672, city}};
    for (const auto &attribute : attributes) {
        if (attribute[1] > 0)
            parts << QString("%1-%2").arg(attribute[0]).arg(attribute[1]);
    }
    // A price choice of -1 gives "true", 0 gives an empty value that sets no condition, and any
    // other id gives "false".
    const QString free = price == -1 ? QStringLiteral("true") : (price != 0 ? QStringLiteral("false") : QString());
    Voq_VR_DataDriver *scenes = Scenes();
    // Parameters without a choice are written as empty strings instead of being skipped, because
    // the driver keeps its values between calls and an earlier choice would stay in force.
    scenes->SetSceneListParam("attributes", parts.join('_'));
    scenes->SetSceneListParam("ue4Type", type > 0 ? QString::number(type) : QString());
    scenes->SetSceneListParam("isFree", free);
    scenes->SetSceneListParam("contextBrandId", brand > 0 ? QString::number(brand) : QString());
}

// Sets the buttons and the parameter without loading anything. Any order but 0 or 1 is ignored and
// leaves both as they were; newest is expressed by an empty order.
void MainPageVRSceneLib::Slot_SceneOrderBy(int order)
{
    if (order != 0 && order != 1)
        return;
    m_newest->setSelected(order == 0);
    m_hottest->setSelected(order == 1);
    Scenes()->SetSceneListParam("order", order == 1 ? QStringLiteral("rq_desc") : QString());
}

void MainPageVRSceneLib::Slot_Btn_Hottest_Clicked(int id)
{
    Slot_SceneOrderBy(id);
    // Choosing a sort clears all the filters. keepSort has to be true, or ResetFilters would put
    // the order just chosen back to 0.
    Refresh(true, true);
}

// The id is not needed, as the filters are asked for their current choice. The other filters, the
// sort and the search text stay in force.
void MainPageVRSceneLib::Slot_SceneStyleFilterChanged(int)
{
    BuildQueryParams();
    Refresh(false, false);
}

void MainPageVRSceneLib::Slot_SceneSpaceFilterChanged(int)
{
    BuildQueryParams();
    Refresh(false, false);
}

void MainPageVRSceneLib::Slot_SceneIndustryFilterChanged(int id)
{
    // The industry has to be in the driver before the brand filter and its panel load again, or
    // they would be filled for the previous one.
    Scenes()->SetText("ApiGetSceneIndustryParams", "CurrentIndustryId", QString::number(id));
    m_brandFilter->SetUiVersion(-1);
    m_brandFilter->Refresh();
    m_allBrands->ResetLoaded();
    // A panel that is open is shown again at once so that it does not keep the old brands; a
    // closed one waits for its next opening.
    if (m_allBrands->isVisible())
        m_allBrands->Slot_ShowMe(0, QString());
}

void MainPageVRSceneLib::Slot_Searcher_Clicked()
{
    // The text is already in the driver, put there by Slot_SearcherKeyChanged, so a refresh is
    // enough.
    Refresh(false, false);
}

// Only stores the text, so typing does not reload the grid. The next refresh uses it whatever
// caused it, a filter change as well as the search button.
void MainPageVRSceneLib::Slot_SearcherKeyChanged(QString text)
{
    Scenes()->SetSceneListParam("name", text);
}

void MainPageVRSceneLib::focusInEvent(QFocusEvent *)
{
}

void MainPageVRSceneLib::focusOutEvent(QFocusEvent *)
{
}
