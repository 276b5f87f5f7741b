#include "legacy/collections/forms/Tags_GatherForm_ViewTable.h"

#include "legacy/collections/forms/Tags_GatherForm_RowItem.h"

Tags_GatherForm_ViewTable::Tags_GatherForm_ViewTable(QWidget *form)
    : MainPageCollections_GatherForm_ViewTable(form, QStringLiteral("新建标签"))
{
}

QList<Tags_GatherForm_RowItem *> Tags_GatherForm_ViewTable::Rows() const
{
    QList<Tags_GatherForm_RowItem *> rows;
    for (MainPageCollections_GatherForm_RowItem *row : MainPageCollections_GatherForm_ViewTable::Rows()) {
        if (auto *tag = qobject_cast<Tags_GatherForm_RowItem *>(row))
            rows << tag;
    }
    return rows;
}

MainPageCollections_GatherForm_RowItem *Tags_GatherForm_ViewTable::NewRow()
{
    return new Tags_GatherForm_RowItem(this);
}
