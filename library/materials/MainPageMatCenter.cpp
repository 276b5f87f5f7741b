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

#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>

MainPageMatCenter::MainPageMatCenter(SlicedBuild *build) : I_MainPageMatCenter(nullptr, build)
{
    BuildSharedWidgets(670, QRect(248, 60, 851, 133));
    SlicedBuild::Do(build, [this] { m_ctgFilter = new MatCtgFilter(this); });
    SlicedBuild::Do(build, [this] {
        m_brandFilter = new FoldableTagsFilterBrandMat(Voq_VR_DataDriver::FilterBrands, this, 680);
        m_brandFilter->SetTitle(QStringLiteral("品牌:"));
        m_brandFilter->setFixedHeight(60);
    });
    SlicedBuild::Do(build, [this] {
        m_brandPopup = new FoldableTagsFilter_AllItemsList_BrandMat(this);
        m_brandPopup->setGeometry(248, 60, 851, 277);
        m_brandChip = new TagsFilterMenuTitle(this);
        m_brandChip->hide();
    });
    SlicedBuild::Do(build, [this] {
        if (!m_grid)
            MakeGrid();
    });
}

void MainPageMatCenter::MakeGrid()
{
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
    WireSecondLine(m_brandFilter, m_brandChip, m_brandPopup);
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

void MainPageMatCenter::RefreshFilterLines()
{
    m_ctgFilter->LoadTreeOnce();
    m_styleFilter->Refresh();
}

void MainPageMatCenter::ResetCategory()
{
    m_ctgFilter->ResetToFirst();
}

void MainPageMatCenter::SecondLineFollowsCategory()
{
    m_brandPopup->hide();
    m_brandFilter->Slot_RefreshAlways();
}
