/*
 * Loads the brands of the chosen material category into two tables that share one fetch and differ
 * in how they narrow its result. The one-line table cuts the list at the line's width and the
 * popup table filters it by letter. Either hands what is left to ReplaceTags, and a failed fetch
 * returns before that call.
 */
#include "library/filters/brands/FoldableTagsFilterBrandMat_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "widgets/lists/ListLoadGate.h"

namespace {

// The category's brands; the driver may ask the server, so the call runs
// released from the table. False when the table went meanwhile or the
// request failed: the table then keeps the brands it shows.
bool FetchCategoryBrands(const std::shared_ptr<ListLoadGate> &gate, QList<TagItemDataModel> *brands)
{
    // Stays false when the gate never runs the call, so a table that went counts as a failure too.
    bool answered = false;
    const bool present = gate->RunReleased(
        [brands, &answered] { answered = MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMaterialCategoryBrands(brands); });
    return present && answered;
}

} // namespace

FoldableTagsFilterBrandMat_ViewTable::FoldableTagsFilterBrandMat_ViewTable(QWidget *owner, int listKey)
    : FoldableTagsFilterBrand_ViewTable(owner, listKey)
{
}

QList<TagItemDataModel> FoldableTagsFilterBrandMat_ViewTable::FitBrands(const QList<TagItemDataModel> &brands,
                                                                        int lineWidth, bool *folded)
{
    *folded = false;
    QList<TagItemDataModel> fitting;
    int sum = 0;
    for (const TagItemDataModel &brand : brands) {
        // At 106 pixels a logo, a line of 400 gives sums of 106, 212, 318 and 424, so three brands
        // stay and the fourth sets folded. A sum equal to the width is already too wide: a line of
        // 318 keeps two.
        sum += kLogoTagWidth;
        if (sum >= lineWidth) {
            *folded = true;
            break;
        }
        fitting.append(brand);
    }
    return fitting;
}

void FoldableTagsFilterBrandMat_ViewTable::LoadTags()
{
    QList<TagItemDataModel> brands;
    if (!FetchCategoryBrands(load_gate(), &brands))
        return;
    bool folded = false;
    // The expand signal needs both a replaced list and a brand left out for width.
    if (ReplaceTags(FitBrands(brands, m_lineWidth, &folded)) && folded)
        emit signals_need_expand_display(true);
}

FoldableTagsFilterBrandMat_ViewTable_All::FoldableTagsFilterBrandMat_ViewTable_All(QWidget *owner, int listKey)
    : FoldableTagsFilterBrand_ViewTable_All(owner, listKey)
{
}

QList<TagItemDataModel> FoldableTagsFilterBrandMat_ViewTable_All::BrandsOfLetter(const QList<TagItemDataModel> &brands,
                                                                                 const QString &letter)
{
    if (letter.isEmpty())
        return brands;
    QList<TagItemDataModel> kept;
    for (const TagItemDataModel &brand : brands) {
        Json::Value json;
        // The tag's text is parsed again to reach its letter. While a letter is chosen, a brand
        // whose text does not parse is dropped.
        if (ThisJsonCommon::ParseObject(brand.Get_Name(), &json) && ThisJsonCommon::GetString(json, "acronymy") == letter)
            kept.append(brand);
    }
    return kept;
}

void FoldableTagsFilterBrandMat_ViewTable_All::LoadTags()
{
    QList<TagItemDataModel> brands;
    if (!FetchCategoryBrands(load_gate(), &brands))
        return;
    ReplaceTags(BrandsOfLetter(brands, Letter()));
}
