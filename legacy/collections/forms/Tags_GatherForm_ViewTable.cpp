/*
 * Reuses the album list's loading and changes only the first card's name and the card type.
 */
#include "legacy/collections/forms/Tags_GatherForm_ViewTable.h"

#include "legacy/collections/forms/Tags_GatherForm_RowItem.h"

Tags_GatherForm_ViewTable::Tags_GatherForm_ViewTable(QWidget *form)
    : MainPageCollections_GatherForm_ViewTable(form, QStringLiteral("新建标签"))
{
}

QList<Tags_GatherForm_RowItem *> Tags_GatherForm_ViewTable::Rows() const
{
    return RowsOf<Tags_GatherForm_RowItem>();
}

// Rows casts to this type, so both must change together.
MainPageCollections_GatherForm_RowItem *Tags_GatherForm_ViewTable::NewRow()
{
    return new Tags_GatherForm_RowItem(this);
}
