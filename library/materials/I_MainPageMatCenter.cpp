#include "library/materials/I_MainPageMatCenter.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/materials/PageMatCenterListView.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>
#include <QLabel>

I_MainPageMatCenter::I_MainPageMatCenter(QWidget *parent, SlicedBuild *build)
    : QWidget(parent), m_host(parent), m_build(build)
{
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiMatCenterPage);
}

I_MainPageMatCenter::~I_MainPageMatCenter()
{
    delete m_spareGrid;
}

QString I_MainPageMatCenter::IdParam(int id)
{
    return id > 0 ? QString::number(id) : QString();
}

void I_MainPageMatCenter::BuildSharedWidgets(int styleLineWidth, const QRect &stylePopupGeometry)
{
    SlicedBuild::Do(m_build, [this, styleLineWidth] { BuildSearchAndStyleLine(styleLineWidth); });
    SlicedBuild::Do(m_build, [this, stylePopupGeometry] { BuildStylePopup(stylePopupGeometry); });
}

void I_MainPageMatCenter::BuildSearchAndStyleLine(int styleLineWidth)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFocusPolicy(Qt::StrongFocus);
    // The material centre always lists newest first: the sort buttons are
    // kept hidden and unconnected.
    m_newest = new MainPageVRSceneLiButtonHottest(this);
    m_newest->setText(QStringLiteral("最新"));
    m_newest->setId(0);
    m_newest->hide();
    m_hottest = new MainPageVRSceneLiButtonHottest(this);
    m_hottest->setText(QStringLiteral("最热"));
    m_hottest->setId(1);
    m_hottest->hide();
    m_searcher = new MainPageVRSceneLib_Searcher(this);
    m_styleFilter = new FoldableTagsFilterStyle(Voq_VR_DataDriver::FilterMaterialStyles, this, styleLineWidth);
    m_styleFilter->SetTitle(QStringLiteral("风格:"));
    m_styleFilter->setFixedHeight(35);
}

void I_MainPageMatCenter::BuildStylePopup(const QRect &stylePopupGeometry)
{
    m_stylePopup = new FoldableTagsFilter_AllItemsList_StyleMat(this);
    m_stylePopup->setGeometry(stylePopupGeometry);
    m_styleChip = new TagsFilterMenuTitle(this);
    m_styleChip->hide();

    connect(m_styleFilter, &FoldableTagsFilter::signals_clicked_tag_changed, this,
            &I_MainPageMatCenter::Slot_SceneStyleFilterChanged);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok, this,
            &I_MainPageMatCenter::Slot_Searcher_Clicked);
    connect(m_searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed, this,
            &I_MainPageMatCenter::Slot_SearcherKeyChanged);
    WireFilter(m_styleFilter, m_styleChip, m_stylePopup, false);
}

void I_MainPageMatCenter::WireFilter(FoldableTagsFilter *filter, TagsFilterMenuTitle *chip,
                                     IF_FoldableTagsFilter_AllItemsList *popup, bool refreshPopup)
{
    connect(filter, &FoldableTagsFilter::sinal_FilterMenuValueChanged, chip, &TagsFilterMenuTitle::Slot_UpdateTitleValue);
    connect(chip, &TagsFilterMenuTitle::signal_clear_choose, filter, &FoldableTagsFilter::slot_clear_choose);
    if (!popup)
        return;
    connect(chip, &TagsFilterMenuTitle::signal_clear_choose, popup, &IF_FoldableTagsFilter_AllItemsList::slot_clear_choose);
    if (refreshPopup)
        connect(filter, &FoldableTagsFilter::sinal_btn_more_clicked, popup,
                &IF_FoldableTagsFilter_AllItemsList::Slot_ShowMeAndRefresh);
    else
        connect(filter, &FoldableTagsFilter::sinal_btn_more_clicked, popup, &IF_FoldableTagsFilter_AllItemsList::Slot_ShowMe);
    connect(popup, &IF_FoldableTagsFilter_AllItemsList::signals_clicked_tag_changed, filter,
            &FoldableTagsFilter::slot_my_item_clicked);
    popup->raise();
    popup->hide();
}

void I_MainPageMatCenter::WireSecondLine(FoldableTagsFilter *line, TagsFilterMenuTitle *chip,
                                         IF_FoldableTagsFilter_AllItemsList *popup)
{
    m_secondPopup = popup;
    WireFilter(line, chip, popup, true);
}

QGridLayout *I_MainPageMatCenter::BuildRightColumn(TagsFilterMenuTitle *secondChip, QWidget *secondLine,
                                                   PageMatCenterListView *grid)
{
    m_secondChip = secondChip;
    m_grid = grid;
    m_rightGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_rightGrid);
    m_rightGrid->setColumnMinimumWidth(0, 40);
    m_rightGrid->setColumnStretch(1, 1);
    m_rightGrid->setColumnMinimumWidth(2, 40);
    const int rows[][2] = {{0, 15}, {1, 32}, {2, 13}, {3, 140}, {4, 15}, {6, 25}};
    for (const auto &row : rows)
        m_rightGrid->setRowMinimumHeight(row[0], row[1]);
    m_rightGrid->setRowStretch(5, 1);

    auto *choose = new QLabel(QStringLiteral("选择："), this);
    choose->setStyleSheet("color:rgb(68,68,68);font:bold 18px;");
    m_choiceGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_choiceGrid);
    m_choiceGrid->setColumnMinimumWidth(0, 52);
    m_choiceGrid->addWidget(choose, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_choiceGrid->setColumnMinimumWidth(1, 8);
    m_choiceGrid->addWidget(m_styleChip, 0, 2);
    m_choiceGrid->setColumnMinimumWidth(3, 8);
    m_choiceGrid->addWidget(secondChip, 0, 6);
    m_choiceGrid->setColumnStretch(9, 1);
    m_choiceGrid->addWidget(m_searcher, 0, 10);
    m_rightGrid->addLayout(m_choiceGrid, 1, 1);

    auto *frame = new QLabel(this);
    frame->setStyleSheet("border:1px solid rgb(187,187,187);");
    m_rightGrid->addWidget(frame, 3, 1);
    frame->lower();
    m_filterGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_filterGrid);
    m_filterGrid->setColumnMinimumWidth(0, 10);
    m_filterGrid->setColumnMinimumWidth(2, 10);
    m_filterGrid->setColumnStretch(1, 1);
    m_filterGrid->setRowMinimumHeight(0, 35);
    m_filterGrid->setRowMinimumHeight(1, 15);
    m_filterGrid->setRowMinimumHeight(2, 35);
    m_filterGrid->addWidget(m_styleFilter, 0, 1);
    m_filterGrid->addWidget(secondLine, 2, 1);
    m_rightGrid->addLayout(m_filterGrid, 3, 1, Qt::AlignVCenter);

    m_rightGrid->addWidget(grid, 5, 1, 1, 2);
    m_spareGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_spareGrid);
    return m_rightGrid;
}

void I_MainPageMatCenter::ClearStyleChoice()
{
    m_styleFilter->ClearChoose();
    m_stylePopup->hide();
    m_styleChip->hide();
}

void I_MainPageMatCenter::HideSecondChoice()
{
    MakeGridIfDue();  // the second line's chip is the grid's column's
    if (m_secondPopup)
        m_secondPopup->hide();
    m_secondChip->hide();
}

void I_MainPageMatCenter::ClearSecondChoice()
{
    HideSecondChoice();
}

void I_MainPageMatCenter::MakeGridIfDue()
{
    // The build's last step is the grid; one asked for from inside a step
    // (never, as the steps only make widgets) would find the parts half made.
    if (m_build && !m_build->IsDone())
        m_build->Finish();
    if (!m_grid && (!m_build || m_build->IsDone()))
        MakeGrid();
}

void I_MainPageMatCenter::Refresh(bool resetFilters, bool keepSortAndCategory)
{
    MakeGridIfDue();
    RefreshFilterLines();
    if (resetFilters)
        ResetFilters(keepSortAndCategory);
    // Every parameter is written before the load copies them.
    BuildQueryParams();
    m_grid->Reload();
}

void I_MainPageMatCenter::ResetFilters(bool keepSortAndCategory)
{
    MakeGridIfDue();
    if (!keepSortAndCategory) {
        Slot_SceneOrderBy(0);
        ResetCategory();
        // The parameters name the new category before the second line follows it.
        BuildQueryParams();
        SecondLineFollowsCategory();
    }
    ClearStyleChoice();
    ClearSecondChoice();
    m_searcher->ClearSearchKey();
}

void I_MainPageMatCenter::Slot_SceneSpaceFilterChanged(int)
{
    Slot_SceneOrderBy(0);
    ClearStyleChoice();
    HideSecondChoice();
    m_searcher->ClearSearchKey();
    BuildQueryParams();
    SecondLineFollowsCategory();
    Refresh(false, false);
}

void I_MainPageMatCenter::Slot_SceneOrderBy(int order)
{
    if (order != 0 && order != 1)
        return;
    MakeGridIfDue();
    m_newest->setSelected(order == 0);
    m_hottest->setSelected(order == 1);
    WriteParam(QStringLiteral("sort"), order == 1 ? QStringLiteral("hotest") : QStringLiteral("newest"));
}

void I_MainPageMatCenter::Slot_Btn_Hottest_Clicked(int order)
{
    Slot_SceneOrderBy(order);
    Refresh(true, true);
}

void I_MainPageMatCenter::Slot_SceneStyleFilterChanged(int)
{
    BuildQueryParams();
    Refresh(false, false);
}

void I_MainPageMatCenter::Slot_SceneAttrFilterChanged(int)
{
    BuildQueryParams();
    Refresh(false, false);
}

void I_MainPageMatCenter::Slot_Searcher_Clicked()
{
    Refresh(false, false);
}

void I_MainPageMatCenter::Slot_SearcherKeyChanged(QString text)
{
    WriteParam(QStringLiteral("keywords"), text);
}
