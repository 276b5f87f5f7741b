/*
 * Turns the JSON text of a filter list into text tags and puts them in the table. The one-line
 * path adds up estimated widths and stops at the end of the line; the two _All classes take every
 * tag. Both paths fill a local list first and call ReplaceTags only after a successful parse, so a
 * text that is no array does not replace the current tags.
 */
#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/foldable/FoldableTagsFilter_RowItem.h"

namespace {

TagItemDataModel TextTag(const Json::Value &element)
{
    return TagItemDataModel(ThisJsonCommon::GetInt(element, "id"), ThisJsonCommon::GetString(element, "name"));
}

} // namespace

FoldableTagsFilterStyle_ViewTable::FoldableTagsFilterStyle_ViewTable(QWidget *owner, int listKey)
    : IF_FoldableTagsFilter_ViewTable(owner, listKey)
{
}

bool FoldableTagsFilterStyle_ViewTable::FitTextTags(const QByteArray &json, int lineWidth,
                                                    QList<TagItemDataModel> *tags, bool *folded)
{
    Json::Value list;
    *folded = false;
    // On failure *folded is already false, so the caller still gets a defined value, while *tags
    // is left untouched.
    if (!ThisJsonCommon::ParseArray(json, &list))
        return false;
    tags->clear();
    int sum = 0;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const TagItemDataModel tag = TextTag(list[i]);
        // The sum includes the current tag. With a lineWidth of 880, widths of 300, 300 and 280
        // reach 880, so the third tag is left out and *folded is set; at 279 it would fit. A first
        // tag that is too wide leaves the list empty.
        sum += TextTagWidth(tag.Get_Name());
        if (sum >= lineWidth) {
            *folded = true;
            break;
        }
        tags->append(tag);
    }
    return true;
}

bool FoldableTagsFilterStyle_ViewTable::AllTextTags(const QByteArray &json, QList<TagItemDataModel> *tags)
{
    Json::Value list;
    if (!ThisJsonCommon::ParseArray(json, &list))
        return false;
    tags->clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        tags->append(TextTag(list[i]));
    return true;
}

void FoldableTagsFilterStyle_ViewTable::LoadFittingTags(int key, int lineWidth)
{
    const QByteArray json = FetchFilterJson(key);
    QList<TagItemDataModel> tags;
    bool folded = false;
    if (!FitTextTags(json, lineWidth, &tags, &folded))
        return;
    // ReplaceTags stands first so that it runs even when every tag fitted; with folded in front,
    // && would skip it.
    if (ReplaceTags(tags) && folded)
        emit signals_need_expand_display(true);
}

void FoldableTagsFilterStyle_ViewTable::LoadTags()
{
    LoadFittingTags(m_listKey, m_lineWidth);
}

IF_FoldableTagsFilter_RowItem *FoldableTagsFilterStyle_ViewTable::CreateRow()
{
    return new FoldableTagsFilter_RowItem(this);
}

FoldableTagsFilterStyle_ViewTable_All::FoldableTagsFilterStyle_ViewTable_All(QWidget *owner, int listKey)
    : FoldableTagsFilterStyle_ViewTable(owner, listKey)
{
}

void FoldableTagsFilterStyle_ViewTable_All::LoadTags()
{
    // The key is fixed here, so the listKey given to the constructor plays no part in this load.
    const QByteArray json = FetchFilterJson(189);
    QList<TagItemDataModel> tags;
    if (AllTextTags(json, &tags))
        ReplaceTags(tags);
}

FoldableTagsFilterStyleMat_ViewTable_All::FoldableTagsFilterStyleMat_ViewTable_All(QWidget *owner, int listKey)
    : FoldableTagsFilterStyle_ViewTable(owner, listKey)
{
}

void FoldableTagsFilterStyleMat_ViewTable_All::LoadTags()
{
    const QByteArray json = FetchFilterJson(Voq_VR_DataDriver::FilterMaterialStyles);
    QList<TagItemDataModel> tags;
    if (AllTextTags(json, &tags))
        ReplaceTags(tags);
}
