/*
 * Turns the city list's JSON into tags and supplies the row widgets that show them. LoadTags
 * fetches the text for the list key, RegionTags parses it and ReplaceTags takes the result. A
 * choice is passed on to the rows, which decide by id how to look.
 */
#include "library/filters/dropdown/FoldableFilterRegion_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "library/filters/dropdown/FoldableFilterRegion_RowItem.h"

FoldableFilterRegion_ViewTable::FoldableFilterRegion_ViewTable(QWidget *owner)
    : IF_FoldableTagsFilter_ViewTable(owner, 672)
{
}

bool FoldableFilterRegion_ViewTable::RegionTags(const QByteArray &json, QList<TagItemDataModel> *tags)
{
    Json::Value list;
    if (!ThisJsonCommon::Parse(json.toStdString(), &list) || !list.isArray())
        return false;
    // Cleared only after a successful parse, so a failure leaves the caller's list untouched. An
    // empty array still succeeds and gives "全国" alone.
    tags->clear();
    tags->append(TagItemDataModel(0, QStringLiteral("全国")));
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        tags->append(TagItemDataModel(ThisJsonCommon::GetInt(list[i], "id"), ThisJsonCommon::GetString(list[i], "name")));
    return true;
}

void FoldableFilterRegion_ViewTable::LoadTags()
{
    QList<TagItemDataModel> tags;
    if (RegionTags(FetchFilterJson(m_listKey), &tags)) {
        ReplaceTags(tags);
        return;
    }
    // An unreadable list keeps the regions shown; a first one still offers
    // the whole country.
    if (Tags().isEmpty())
        ReplaceTags({TagItemDataModel(0, QStringLiteral("全国"))});
}

IF_FoldableTagsFilter_RowItem *FoldableFilterRegion_ViewTable::CreateRow()
{
    return new FoldableFilterRegion_RowItem(this);
}

void FoldableFilterRegion_ViewTable::slot_view_table_item_clicked(int id)
{
    // Every row, and those still to come.
    apply_to_rows([id](QWidget *widget) {
        // The row's answer is dropped and the lambda returns false, so no row ends the walk early.
        if (auto *row = qobject_cast<IF_FoldableTagsFilter_RowItem *>(widget))
            row->ChooseIfId(id);
        return false;
    });
}
