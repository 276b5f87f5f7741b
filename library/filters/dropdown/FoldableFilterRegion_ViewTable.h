#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"

// The regions of the region filter's panel: "全国" first, then every region
// of the city list 672, with no width limit.
class FoldableFilterRegion_ViewTable : public IF_FoldableTagsFilter_ViewTable
{
    Q_OBJECT

public:
    explicit FoldableFilterRegion_ViewTable(QWidget *owner);

    // The regions of a city list text, "全国" first; false when it does not parse.
    static bool RegionTags(const QByteArray &json, QList<TagItemDataModel> *tags);

public slots:
    // Also runs for id 0, so a choice of "全国" unchooses the other rows.
    void slot_view_table_item_clicked(int id) override;

protected:
    void LoadTags() override;
    IF_FoldableTagsFilter_RowItem *CreateRow() override;
};
