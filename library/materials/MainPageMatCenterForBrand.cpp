#include "library/materials/MainPageMatCenterForBrand.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/materials/PageMatCenterListViewForBrand.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"

#include "widgets/kit/windows/SlicedBuild.h"

#include <QGridLayout>

MainPageMatCenterForBrand::MainPageMatCenterForBrand(SlicedBuild *build) : I_MainPageMatCenter(nullptr, build)
{
    BuildSharedWidgets(880, QRect(28, 60, 1065, 133));
    SlicedBuild::Do(build, [this] {
        m_spaceFilter = new FoldableTagsFilterStyle(Voq_VR_DataDriver::FilterOwnBrandSpaces, this, 880);
        m_spaceFilter->SetTitle(QStringLiteral("空间:"));
        m_spaceFilter->setFixedHeight(35);
        m_spaceChip = new TagsFilterMenuTitle(this);
        m_spaceChip->hide();
    });
    SlicedBuild::Do(build, [this] {
        if (!m_grid)
            MakeGrid();
    });
}

void MainPageMatCenterForBrand::MakeGrid()
{
    m_list = new PageMatCenterListViewForBrand(this);

    m_pageGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_pageGrid);
    m_pageGrid->setColumnStretch(1, 1);
    m_pageGrid->addLayout(BuildRightColumn(m_spaceChip, m_spaceFilter, m_list), 0, 1);

    connect(m_spaceFilter, &FoldableTagsFilter::signals_clicked_tag_changed, this,
            &MainPageMatCenterForBrand::Slot_S_SpaceFilterChanged);
    WireSecondLine(m_spaceFilter, m_spaceChip, nullptr);
    m_stylePopup->raise();
    Slot_SceneOrderBy(0);
}

void MainPageMatCenterForBrand::WriteParam(const QString &key, const QString &value)
{
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->SetBrandMaterialParam(key, value);
}

void MainPageMatCenterForBrand::BuildQueryParams()
{
    WriteParam(QStringLiteral("style"), IdParam(m_styleFilter->GetChoosedId()));
    WriteParam(QStringLiteral("space"), IdParam(m_spaceFilter->GetChoosedId()));
}

void MainPageMatCenterForBrand::RefreshFilterLines()
{
    m_styleFilter->Refresh();
    m_spaceFilter->Refresh();
}

void MainPageMatCenterForBrand::ClearSecondChoice()
{
    m_spaceFilter->ClearChoose();
    HideSecondChoice();
}

void MainPageMatCenterForBrand::Slot_S_SpaceFilterChanged(int)
{
    BuildQueryParams();
    Refresh(false, false);
}
