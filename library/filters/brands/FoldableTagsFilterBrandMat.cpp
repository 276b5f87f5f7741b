/*
 * Ties the material brand filter to its one-line table, which is made on request and reloaded by a
 * slot.
 */
#include "library/filters/brands/FoldableTagsFilterBrandMat.h"

#include "app/FileLogger.h"
#include "library/filters/brands/FoldableTagsFilterBrandMat_ViewTable.h"

FoldableTagsFilterBrandMat::FoldableTagsFilterBrandMat(int listKey, QWidget *page, int lineWidth)
    : FoldableTagsFilter(listKey, page, lineWidth)
{
    // Called here, not in a base constructor, where virtual calls would not reach this class's
    // CreateViewTable.
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilterBrandMat::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterBrandMat_ViewTable(this, m_listKey);
    m_viewTable->SetLineWidth(m_lineWidth);
    return m_viewTable;
}

void FoldableTagsFilterBrandMat::Slot_RefreshAlways()
{
    m_viewTable->start_load(m_listKey);
    m_choosedId = 0;
    LogInfo("FoldableTagsFilterBrandMat::Slot_RefreshAlways()");
}
