#include "library/filters/brands/FoldableTagsFilterBrand.h"

#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"

FoldableTagsFilterBrand::FoldableTagsFilterBrand(int listKey, QWidget *page, int lineWidth)
    : FoldableTagsFilter(listKey, page, lineWidth)
{
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilterBrand::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterBrand_ViewTable(this, m_listKey);
    m_viewTable->SetLineWidth(m_lineWidth);
    return m_viewTable;
}
