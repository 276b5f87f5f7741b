/*
 * Adds a row of initial letters to the all-brands popup and connects it to the table of logos. A
 * letter click goes straight to the table's filter slot, which stores the letter and reloads. The
 * select-all link clears the letter row and sends an empty letter to the same slot. The two
 * subclasses differ only in the table they create.
 */
#include "library/filters/brands/FoldableTagsFilter_AllItemsList_Brand.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "library/filters/brands/FoldableTagsFilterBrandMat_ViewTable.h"
#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"
#include "library/filters/brands/PhonicsFilter.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>

FoldableTagsFilter_AllItemsList_Brand::FoldableTagsFilter_AllItemsList_Brand(QWidget *page)
    : IF_FoldableTagsFilter_AllItemsList(page)
{
    // Set in this constructor so that both texts are in place when a subclass goes on to call
    // BuildBrandUi.
    m_titleText = QStringLiteral("品牌：");
    m_selectAllText = QStringLiteral("所有品牌");
}

void FoldableTagsFilter_AllItemsList_Brand::BuildBrandUi()
{
    // Must come first, since the panel, its grid, the table and the select-all link are all used
    // below.
    BuildUi();
    // Row 3 holds the letters, whose buttons are 24 pixels high.
    m_panelGrid->setRowMinimumHeight(3, 24);
    m_panelGrid->setRowMinimumHeight(4, 13);
    auto *bar = new QWidget(m_panel);
    bar->setFixedSize(6, 114);
    ThisWidgetCommon::SetBackgroundColor(bar, 247, 245, 245, 0);
    m_panelGrid->addWidget(bar, 5, 1, Qt::AlignRight | Qt::AlignTop);
    m_letters = new PhonicsFilter(m_panel);
    m_panelGrid->addWidget(m_letters, 3, 3);
    // The select-all link was connected to the base slot first: all brands
    // are chosen before every letter shows again.
    auto *table = static_cast<FoldableTagsFilterBrand_ViewTable_All *>(m_viewTable);
    // The cast above is unchecked: each subclass's CreateViewTable has to make a
    // FoldableTagsFilterBrand_ViewTable_All or a class derived from it.
    connect(m_letters, &PhonicsFilter::signal_now_select, table,
            &FoldableTagsFilterBrand_ViewTable_All::slot_acronymy_filter_changed);
    connect(m_selectAll, &Clickable_QLabel::clicked, this,
            &FoldableTagsFilter_AllItemsList_Brand::slot_clicked_select_all_brand);
    connect(this, &FoldableTagsFilter_AllItemsList_Brand::signal_clicked_select_all, table,
            &FoldableTagsFilterBrand_ViewTable_All::slot_acronymy_filter_changed);
}

void FoldableTagsFilter_AllItemsList_Brand::slot_clicked_select_all_brand()
{
    // Clearing the row emits nothing, so the empty letter is sent separately; without it the table
    // would stay narrowed to the old letter.
    m_letters->Slot_ClearSelected();
    emit signal_clicked_select_all(QString());
}

FoldableTagsFilter_AllItemsList_BrandScene::FoldableTagsFilter_AllItemsList_BrandScene(QWidget *page)
    : FoldableTagsFilter_AllItemsList_Brand(page)
{
    // Called from the most derived constructor, because only from here do virtual calls reach this
    // class's CreateViewTable.
    BuildBrandUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilter_AllItemsList_BrandScene::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterBrand_ViewTable_All(this, 0);
    return m_viewTable;
}

FoldableTagsFilter_AllItemsList_BrandMat::FoldableTagsFilter_AllItemsList_BrandMat(QWidget *page)
    : FoldableTagsFilter_AllItemsList_Brand(page)
{
    BuildBrandUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilter_AllItemsList_BrandMat::CreateViewTable()
{
    // Derives from the scene popup's table, as the cast in BuildBrandUi requires.
    m_viewTable = new FoldableTagsFilterBrandMat_ViewTable_All(this, 0);
    return m_viewTable;
}
