/*
 * Sets up two all-styles popups with the same texts; they differ in the table they create, and so
 * in the list that is loaded.
 */
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"

#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"

FoldableTagsFilter_AllItemsList_Style::FoldableTagsFilter_AllItemsList_Style(QWidget *page)
    : IF_FoldableTagsFilter_AllItemsList(page)
{
    // Both texts are set before BuildUi, so that they are in place when it runs.
    m_titleText = QStringLiteral("风格：");
    m_selectAllText = QStringLiteral("所有风格");
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilter_AllItemsList_Style::CreateViewTable()
{
    // The key 0 does not choose the list: this table's LoadTags names list 189 itself.
    m_viewTable = new FoldableTagsFilterStyle_ViewTable_All(this, 0);
    return m_viewTable;
}

FoldableTagsFilter_AllItemsList_StyleMat::FoldableTagsFilter_AllItemsList_StyleMat(QWidget *page)
    : IF_FoldableTagsFilter_AllItemsList(page)
{
    m_titleText = QStringLiteral("风格：");
    m_selectAllText = QStringLiteral("所有风格");
    BuildUi();
}

IF_FoldableTagsFilter_ViewTable *FoldableTagsFilter_AllItemsList_StyleMat::CreateViewTable()
{
    m_viewTable = new FoldableTagsFilterStyleMat_ViewTable_All(this, 0);
    return m_viewTable;
}
