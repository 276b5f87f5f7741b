#pragma once

#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"

// The one-line scene brands (list 191) as logos: only brands with rooms, of
// the chosen industry (none chosen: every industry), and for a brand account
// without the room tag (bid > 0, "room_tag" 0) only its own brand; as many as
// fit the line at 106 pixels a logo, then "更多". A tag's text is the brand's
// whole JSON object.
class FoldableTagsFilterBrand_ViewTable : public IF_FoldableTagsFilter_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterBrand_ViewTable(QWidget *owner, int listKey);

    // The rules of the one-line load over a brand list text; false when it is
    // no JSON array. *folded tells whether a brand was left out for the width.
    static bool SceneBrandLine(const QByteArray &json, int bid, int roomTag, unsigned industry, int lineWidth,
                               QList<TagItemDataModel> *tags, bool *folded);
    // The signed-in user's "bid" and "room_tag" (0 when missing) and the
    // chosen industry of the scene page (0 when none).
    static int UserInfoInt(const QString &key);
    static unsigned ChosenIndustry();

protected:
    void LoadTags() override;
    IF_FoldableTagsFilter_RowItem *CreateRow() override;
    // A brand tag: its id and the element as indented JSON text.
    static TagItemDataModel BrandTag(const Json::Value &brand);
};

// Every scene brand with rooms of the chosen industry, for the all-brands
// popup, narrowed to one initial letter ("acronymy", exact and case-sensitive)
// while one is chosen. The letter survives reloads.
class FoldableTagsFilterBrand_ViewTable_All : public FoldableTagsFilterBrand_ViewTable
{
    Q_OBJECT

public:
    FoldableTagsFilterBrand_ViewTable_All(QWidget *owner, int listKey);

    QString Letter();
    static bool SceneBrandAll(const QByteArray &json, unsigned industry, const QString &letter,
                              QList<TagItemDataModel> *tags);

public slots:
    // Stores the letter ("" = every letter) and loads again.
    void slot_acronymy_filter_changed(QString letter);

protected:
    void LoadTags() override;

    QString m_letter;
    QMutex m_letterMutex;
};
