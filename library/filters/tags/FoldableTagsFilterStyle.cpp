/*
 * Sets up the style filter and hands its line width on to the table it creates.
 */
#include "library/filters/tags/FoldableTagsFilterStyle.h"

#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"

FoldableTagsFilterStyle::FoldableTagsFilterStyle(int listKey, QWidget *page, int lineWidth)
    : FoldableTagsFilter(listKey, page, lineWidth)
{
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilterStyle::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterStyle_ViewTable(this, m_listKey);
    // The table's LoadTags reads this width, so it has to be set before the tags are loaded.
    m_viewTable->SetLineWidth(m_lineWidth);
    return m_viewTable;
}
