/*
 * Loads one fixed list at one fixed width through the fitting code of its base class.
 */
#include "library/filters/tags/FoldableTagsFilterSpace_ViewTable.h"

FoldableTagsFilterSpace_ViewTable::FoldableTagsFilterSpace_ViewTable(QWidget *owner, int listKey)
    : FoldableTagsFilterStyle_ViewTable(owner, listKey)
{
}

void FoldableTagsFilterSpace_ViewTable::LoadTags()
{
    LoadFittingTags(187, kLineWidth);
}
