#include "library/materials/MainPageMatCenter.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrandMat.h"
#include "library/filters/brands/FoldableTagsFilter_AllItemsList_Brand.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/materials/MatCtgFilter.h"
#include "library/materials/PageMatCenterListView.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"

#include <QGridLayout>

MainPageMatCenter::MainPageMatCenter() : I_MainPageMatCenter(nullptr)
{
    BuildSharedWidgets(670, QRect(248, 60, 851, 133));
    m_ctgFilter = new MatCtgFilter(this);
    m_brandFilter = new FoldableTagsFilterBrandMat(Voq_VR_DataDriver::FilterBrands, this, 680);
    m_brandFilter->SetTitle(QStringLiteral("品牌:"));
    m_brandFilter->setFixedHeight(60);
    m_brandPopup = new FoldableTagsFilter_AllItemsList_BrandMat(this);
    m_brandPopup->setGeometry(248, 60, 851, 277);
    m_brandChip = new TagsFilterMenuTitle(this);
    m_brandChip->hide();
    m_list = new PageMatCenterListView(this);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setColumnMinimumWidth(0, 220);
    m_pageGrid->addWidget(m_ctgFilter, 0, 0);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->addLayout(BuildRightColumn(m_brandChip, m_brandFilter, m_list), 0, 1);

    connect(m_brandFilter, &FoldableTagsFilter::signals_clicked_tag_changed, this,
            &MainPageMatCenter::Slot_SceneAttrFilterChanged);
    connect(m_ctgFilter, &MatCtgFilter::signals_clicked_tag_changed, this,
            &MainPageMatCenter::Slot_SceneSpaceFilterChanged);
    WireFilter(m_brandFilter, m_brandChip, m_brandPopup, true);
    m_stylePopup->raise();
    Slot_SceneOrderBy(0);
}

void MainPageMatCenter::WriteParam(const QString &key, const QString &value)
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetMaterialCenterParam(key, value);
}

void MainPageMatCenter::BuildQueryParams()
{
    WriteParam(QStringLiteral("style"), IdParam(m_styleFilter->GetChoosedId()));
    WriteParam(QStringLiteral("obrand"), IdParam(m_brandFilter->GetChoosedId()));
    WriteParam(QStringLiteral("ctg"), IdParam(m_ctgFilter->GetChoosedId()));
}

void MainPageMatCenter::Refresh(bool resetFilters, bool keepSortAndCategory)
{
    m_ctgFilter->LoadTreeOnce();
    m_styleFilter->Refresh();
    if (resetFilters)
        ResetFilters(keepSortAndCategory);
    // Every parameter is written before the load copies them.
    BuildQueryParams();
    m_list->Reload();
}

void MainPageMatCenter::ResetFilters(bool keepSortAndCategory)
{
    if (!keepSortAndCategory) {
        Slot_SceneOrderBy(0);
        m_ctgFilter->ResetToFirst();
        // "ctg" names the new category before the brands are fetched.
        BuildQueryParams();
        m_brandFilter->Slot_RefreshAlways();
    }
    ClearStyleChoice();
    m_brandPopup->hide();
    m_brandChip->hide();
    m_searcher->ClearSearchKey();
}

void MainPageMatCenter::Slot_SceneSpaceFilterChanged(int)
{
    Slot_SceneOrderBy(0);
    ClearStyleChoice();
    m_brandPopup->hide();
    m_brandChip->hide();
    m_searcher->ClearSearchKey();
    BuildQueryParams();
    m_brandPopup->hide();
    m_brandFilter->Slot_RefreshAlways();
    Refresh(false, false);
}
