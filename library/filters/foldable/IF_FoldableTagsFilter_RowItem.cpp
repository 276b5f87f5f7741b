/*
 * Passes the table on to the base row; the subclasses supply everything else.
 */
#include "library/filters/foldable/IF_FoldableTagsFilter_RowItem.h"

IF_FoldableTagsFilter_RowItem::IF_FoldableTagsFilter_RowItem(QWidget *table) : Father_Table_Flow_FastReload_Row(table)
{
}
