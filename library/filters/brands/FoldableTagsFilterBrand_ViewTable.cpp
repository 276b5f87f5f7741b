/*
 * Turns the scene brand list's JSON into logo tags for the one-line table and for the all-brands
 * popup. Each load reads the chosen industry, fetches the text and passes both to a static rule
 * function, which filters the brands and packs each one into a tag. The one-line rule also looks
 * at the account and the line's width, the popup rule at the chosen letter. Only text that parses
 * as an array reaches ReplaceTags.
 */
#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrand_RowItem.h"

namespace {

// Industry 0 lets every brand with rooms pass; industry 3 asks for "industryid" 3 as well.
bool HasRoomsIn(const Json::Value &brand, unsigned industry)
{
    if (!ThisJsonCommon::GetBool(brand, "hasRooms"))
        return false;
    return industry < 1 || ThisJsonCommon::GetInt(brand, "industryid") == int(industry);
}

} // namespace

FoldableTagsFilterBrand_ViewTable::FoldableTagsFilterBrand_ViewTable(QWidget *owner, int listKey)
    : IF_FoldableTagsFilter_ViewTable(owner, listKey)
{
}

TagItemDataModel FoldableTagsFilterBrand_ViewTable::BrandTag(const Json::Value &brand)
{
    return TagItemDataModel(ThisJsonCommon::GetInt(brand, "id"),
                            QString::fromStdString(ThisJsonCommon::Styled(brand)));
}

bool FoldableTagsFilterBrand_ViewTable::SceneBrandLine(const QByteArray &json, int bid, int roomTag, unsigned industry,
                                                       int lineWidth, QList<TagItemDataModel> *tags, bool *folded)
{
    *folded = false;
    Json::Value list;
    // Returns before tags is cleared, so on failure the caller's list is untouched.
    if (!ThisJsonCommon::ParseArray(json, &list))
        return false;
    // With bid 12 and room tag 0 only brand 12 can pass; with room tag 1, or bid 0, the account
    // narrows nothing.
    const bool ownBrandOnly = bid > 0 && roomTag == 0;
    tags->clear();
    int sum = 0;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &brand = list[i];
        // Skipped before the width is added, so hidden brands use no room and cannot set folded.
        if (!HasRoomsIn(brand, industry) || (ownBrandOnly && ThisJsonCommon::GetInt(brand, "id") != bid))
            continue;
        sum += kLogoTagWidth;
        // At 106 pixels a logo, a line of 320 takes three (318) and the fourth (424) folds. A sum
        // that just equals the width folds too.
        if (sum >= lineWidth) {
            *folded = true;
            break;
        }
        tags->append(BrandTag(brand));
    }
    return true;
}

int FoldableTagsFilterBrand_ViewTable::UserInfoInt(const QString &key)
{
    QString value;
    if (!MMSCMibSingleton<Login_DataDriver>::instance()->FindUserInfoValue(key, value))
        return 0;
    // Text that is no number also gives 0, the same as a missing key.
    return value.toInt();
}

unsigned FoldableTagsFilterBrand_ViewTable::ChosenIndustry()
{
    // An empty or non-numeric text converts to 0, which HasRoomsIn takes as every industry.
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetText("ApiGetSceneIndustryParams", "CurrentIndustryId").toUInt();
}

void FoldableTagsFilterBrand_ViewTable::LoadTags()
{
    const int bid = UserInfoInt("bid");
    const int roomTag = UserInfoInt("room_tag");
    const unsigned industry = ChosenIndustry();
    const QByteArray json = FetchFilterJson(Voq_VR_DataDriver::FilterBrands);
    QList<TagItemDataModel> tags;
    bool folded = false;
    if (!SceneBrandLine(json, bid, roomTag, industry, m_lineWidth, &tags, &folded))
        return;
    if (ReplaceTags(tags) && folded)
        emit signals_need_expand_display(true);
}

IF_FoldableTagsFilter_RowItem *FoldableTagsFilterBrand_ViewTable::CreateRow()
{
    return new FoldableTagsFilterBrand_RowItem(this);
}

FoldableTagsFilterBrand_ViewTable_All::FoldableTagsFilterBrand_ViewTable_All(QWidget *owner, int listKey)
    : FoldableTagsFilterBrand_ViewTable(owner, listKey)
{
}

bool FoldableTagsFilterBrand_ViewTable_All::SceneBrandAll(const QByteArray &json, unsigned industry,
                                                          const QString &letter, QList<TagItemDataModel> *tags)
{
    Json::Value list;
    if (!ThisJsonCommon::ParseArray(json, &list))
        return false;
    tags->clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &brand = list[i];
        // The popup has no width limit and no own-brand rule, so only rooms, industry and letter
        // decide.
        if (!HasRoomsIn(brand, industry))
            continue;
        if (letter.isEmpty() || letter == ThisJsonCommon::GetString(brand, "acronymy"))
            tags->append(BrandTag(brand));
    }
    return true;
}

QString FoldableTagsFilterBrand_ViewTable_All::Letter()
{
    // Hands out a copy made under the mutex, so a load never reads the letter while the slot is
    // writing it.
    QMutexLocker lock(&m_letterMutex);
    return m_letter;
}

void FoldableTagsFilterBrand_ViewTable_All::slot_acronymy_filter_changed(QString letter)
{
    {
        // The inner block frees the mutex before start_load. The load calls Letter(), which takes
        // the same non-recursive mutex.
        QMutexLocker lock(&m_letterMutex);
        m_letter = letter;
    }
    start_load(0);
}

void FoldableTagsFilterBrand_ViewTable_All::LoadTags()
{
    const QByteArray json = FetchFilterJson(Voq_VR_DataDriver::FilterBrands);
    QList<TagItemDataModel> tags;
    if (SceneBrandAll(json, ChosenIndustry(), Letter(), &tags))
        ReplaceTags(tags);
}
