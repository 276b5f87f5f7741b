/*
 * Gives the album card a tag's placeholder text, nothing more.
 */
#include "legacy/collections/forms/Tags_GatherForm_RowItem.h"

Tags_GatherForm_RowItem::Tags_GatherForm_RowItem(QWidget *table)
    : MainPageCollections_GatherForm_RowItem(table, QStringLiteral("某个标签"))
{
}
