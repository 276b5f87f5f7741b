/*
 * Sets up the space filter with the 880-pixel line width of its table class and supplies that
 * table through CreateViewTable.
 */
#include "library/filters/tags/FoldableTagsFilterSpace.h"

#include "library/filters/tags/FoldableTagsFilterSpace_ViewTable.h"

FoldableTagsFilterSpace::FoldableTagsFilterSpace(int listKey, QWidget *page)
    : FoldableTagsFilter(listKey, page, FoldableTagsFilterSpace_ViewTable::kLineWidth)
{
    // Called from this constructor, because during the base constructor a virtual call would not
    // reach the CreateViewTable below.
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilterSpace::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterSpace_ViewTable(this, m_listKey);
    return m_viewTable;
}
