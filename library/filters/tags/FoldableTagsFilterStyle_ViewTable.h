#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"

// The one-line text tags of a filter list (styles 189 and 200, a brand
// account's spaces 204): as many as fit the line width, then "更多".
class FoldableTagsFilterStyle_ViewTable : public IF_FoldableTagsFilter_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterStyle_ViewTable(QWidget *owner, int listKey);

    // The tags of a list text that fit lineWidth (a tag whose estimate makes
    // the sum reach the width and every later one are left out); *folded tells
    // whether any was left out. False when the text is no JSON array.
    static bool FitTextTags(const QByteArray &json, int lineWidth, QList<TagItemDataModel> *tags, bool *folded);
    // Every ("id", "name") of a list text; false when it is no JSON array.
    static bool AllTextTags(const QByteArray &json, QList<TagItemDataModel> *tags);

protected:
    void LoadTags() override;
    IF_FoldableTagsFilter_RowItem *CreateRow() override;
    // The one-line load of list key at the given width.
    void LoadFittingTags(int key, int lineWidth);
};

// All of the scene styles (189), for the all-styles popup.
class FoldableTagsFilterStyle_ViewTable_All : public FoldableTagsFilterStyle_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterStyle_ViewTable_All(QWidget *owner, int listKey);

protected:
    void LoadTags() override;
};

// All of the material styles (200), for the material all-styles popup.
class FoldableTagsFilterStyleMat_ViewTable_All : public FoldableTagsFilterStyle_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterStyleMat_ViewTable_All(QWidget *owner, int listKey);

protected:
    void LoadTags() override;
};
