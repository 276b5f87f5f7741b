// The filters' list rules, without widgets: how many tags a line holds, which
// brands a line and the all-brands popup list, and the drop-down's entries.
#include "library/filters/brands/FoldableTagsFilterBrandMat_ViewTable.h"
#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable.h"
#include "library/filters/tags/FoldableTagsFilterStyle_ViewTable.h"

#include <gtest/gtest.h>

#include <json/json.h>

namespace {

// Feeds the static rule functions of the tag, brand and drop-down tables with JSON text built in
// memory and compares the tags that come back. NamesJson and BrandsJson write the lists those
// functions parse, and RuleTagIds reduces a result to its ids. The functions that parse a tag or
// scene brand list return whether it parsed and hand tags and fold flag back through pointers. The
// tests often fill those targets beforehand, so that a value left alone can be told from one
// written.
QByteArray NamesJson(const QStringList &names)
{
    // Starting as an array matters for no names at all: the text is then an empty list, where a
    // default Json::Value would be written as null.
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < names.size(); ++i) {
        Json::Value v;
        // Ids count from 1, since 0 is what an element without an id gets.
        v["id"] = i + 1;
        v["name"] = names[i].toStdString();
        list.append(v);
    }
    return QByteArray::fromStdString(Json::FastWriter().write(list));
}

// One row of a scene brand list. Rooms and industry decide whether a brand is listed, and the
// letter in acronymy is matched by the popups with its case.
struct Brand
{
    int id;
    bool hasRooms;
    int industry;
    const char *acronymy;
};

// Name and logo are derived from the id, so brand 7 becomes "brand7" and a test can tell from the
// name which object a tag carries.
QByteArray BrandsJson(const std::vector<Brand> &brands)
{
    Json::Value list(Json::arrayValue);
    for (const Brand &b : brands) {
        Json::Value v;
        v["id"] = b.id;
        v["name"] = "brand" + std::to_string(b.id);
        v["logo"] = "http://127.0.0.1/static/files/brands/" + std::to_string(b.id) + ".png";
        v["hasRooms"] = b.hasRooms;
        v["industryid"] = b.industry;
        v["acronymy"] = b.acronymy;
        list.append(v);
    }
    return QByteArray::fromStdString(Json::FastWriter().write(list));
}

// Keeps the order of the tags, so comparing the ids also checks the order in which a rule lists
// them.
QList<int> RuleTagIds(const QList<TagItemDataModel> &tags)
{
    QList<int> ids;
    for (const TagItemDataModel &tag : tags)
        ids << tag.Get_Id();
    return ids;
}

// Each name has two characters and so makes a tag 63 wide, which lets the fold cases be computed
// as multiples of 63.
const QStringList kSpaces = {"客厅", "卧室", "餐厅", "书房", "茶室", "厨房", "玄关",
                             "阳台", "儿童", "衣帽", "卫浴", "办公", "展厅", "露台"};

} // namespace

// A third Chinese character adds 14 to the 63 of two, while four Latin letters take no more than
// two Chinese characters. A tag is shown only while the sum stays below the line width, and the
// list counts as folded once one is left out.
TEST(FilterFold, TextTagsStopWhereTheLineIsFull)
{
    EXPECT_EQ(IF_FoldableTagsFilter_ViewTable::TextTagWidth("客厅"), 63);
    EXPECT_EQ(IF_FoldableTagsFilter_ViewTable::TextTagWidth("新中式"), 77);
    EXPECT_EQ(IF_FoldableTagsFilter_ViewTable::TextTagWidth("loft"), 63);
    const struct
    {
        int spaces;
        int lineWidth;
        int shown;
        bool folded;
    } cases[] = {
        {14, 880, 13, true},   // 13 make 819, the 14th would make 882
        {13, 880, 13, false},  // 819 < 880
        {14, 883, 14, false},  // 882 < 883
        {14, 882, 13, true},   // reaching the width is enough
        {14, 670, 10, true},   // 10 make 630, the 11th 693
        {10, 670, 10, false},
        {0, 880, 0, false},
    };
    for (const auto &c : cases) {
        QList<TagItemDataModel> tags;
        // Starts as true, so the cases that expect false prove that the call writes the flag even
        // when everything fits.
        bool folded = true;
        ASSERT_TRUE(FoldableTagsFilterStyle_ViewTable::FitTextTags(NamesJson(kSpaces.mid(0, c.spaces)), c.lineWidth,
                                                                   &tags, &folded));
        EXPECT_EQ(tags.size(), c.shown) << c.spaces << "@" << c.lineWidth;
        EXPECT_EQ(folded, c.folded) << c.spaces << "@" << c.lineWidth;
        // The case without names gives no tags, and last() must not be called on an empty list.
        if (!tags.isEmpty()) {
            // The last tag shown is the name at that place in the input, so folding cuts the end
            // of the list and not its middle.
            EXPECT_EQ(tags.last().Get_Name(), kSpaces.at(c.shown - 1));
        }
    }
}

// Text that is no JSON, an object in place of the array and an array that breaks off are all
// refused. The caller's tags stay as they were, so a bad reply cannot empty a line.
TEST(FilterFold, ListsThatDoNotParseKeepTheOldTags)
{
    // One old tag is enough to notice both a cleared list and one that was added to.
    QList<TagItemDataModel> tags{TagItemDataModel(5, "old")};
    bool folded = true;
    for (const char *text : {"", "<html>", "{\"id\":1}", "[1,2"}) {
        EXPECT_FALSE(FoldableTagsFilterStyle_ViewTable::FitTextTags(text, 880, &tags, &folded)) << text;
        EXPECT_FALSE(FoldableTagsFilterStyle_ViewTable::AllTextTags(text, &tags)) << text;
        ASSERT_EQ(tags.size(), 1) << text;
    }
    // An element without "name" or "id" gives an empty text and id 0.
    ASSERT_TRUE(FoldableTagsFilterStyle_ViewTable::AllTextTags(R"([{"id":4},{"name":"x"},7])", &tags));
    // Three tags and not four: a list that parses replaces the old tag. The bare number 7 is no
    // object, yet it still takes a place as a tag with id 0.
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].Get_Name(), "");
    EXPECT_EQ(tags[1].Get_Id(), 0);
    EXPECT_EQ(tags[2].Get_Id(), 0);
}

// Eight logos make 848 and nine make 954, so nine brands fold at 880 and at 954 but fit at 955. At
// 680 six make 636 and the seventh would reach 742.
TEST(FilterFold, LogosAt106PixelsEach)
{
    // All nine have rooms, and the calls below pass 0 for account, room tag and industry, so the
    // width alone decides how many are shown.
    std::vector<Brand> nine;
    for (int id = 1; id <= 9; ++id)
        nine.push_back({id, true, 1, "A"});
    const struct
    {
        int brands;
        int lineWidth;
        int shown;
        bool folded;
    } cases[] = {{9, 880, 8, true}, {8, 880, 8, false}, {9, 954, 8, true}, {9, 955, 9, false}, {7, 680, 6, true}};
    for (const auto &c : cases) {
        QList<TagItemDataModel> tags;
        bool folded = false;
        ASSERT_TRUE(FoldableTagsFilterBrand_ViewTable::SceneBrandLine(
            BrandsJson(std::vector<Brand>(nine.begin(), nine.begin() + c.brands)), 0, 0, 0, c.lineWidth, &tags, &folded));
        EXPECT_EQ(tags.size(), c.shown) << c.brands << "@" << c.lineWidth;
        EXPECT_EQ(folded, c.folded) << c.brands << "@" << c.lineWidth;
    }
    // The material line: the category's brands as they come.
    QList<TagItemDataModel> seven;
    // The names are left empty because this rule counts logos of one width and needs no text.
    for (int id = 1; id <= 7; ++id)
        seven << TagItemDataModel(id, "");
    bool folded = false;
    EXPECT_EQ(FoldableTagsFilterBrandMat_ViewTable::FitBrands(seven, 680, &folded).size(), 6);
    EXPECT_TRUE(folded);
    // The flag is still true from the call before, so this also shows that a list that fits sets
    // it back to false.
    EXPECT_EQ(FoldableTagsFilterBrandMat_ViewTable::FitBrands(seven.mid(0, 6), 680, &folded).size(), 6);
    EXPECT_FALSE(folded);
}

// The conditions add up: a brand needs rooms, must match the industry unless that is 0, and for a
// brand account must be its own. The room tag 1 lifts only the last of these, and an account id of
// 0 or -1 counts as no brand account.
TEST(BrandRules, TheSceneLineByAccountIndustryAndRooms)
{
    const QByteArray brands = BrandsJson({{7, true, 3, "P"},
                                          {8, true, 5, "M"},
                                          {9, false, 3, "B"},
                                          {10, true, 3, "B"},
                                          {11, true, 5, "b"}});
    const struct
    {
        int bid;
        int roomTag;
        unsigned industry;
        QList<int> ids;
    } cases[] = {
        {0, 0, 0, {7, 8, 10, 11}},  // no brand account: every brand with rooms
        {7, 0, 0, {7}},             // a brand account sees its own brand
        {7, 1, 0, {7, 8, 10, 11}},  // ... unless its room tag says otherwise
        {7, 0, 5, {}},              // its own brand is of another industry
        {9, 0, 0, {}},              // its own brand has no rooms
        {0, 0, 3, {7, 10}},         // one industry
        {0, 0, 5, {8, 11}},
        {-1, 0, 0, {7, 8, 10, 11}},
    };
    for (const auto &c : cases) {
        QList<TagItemDataModel> tags;
        // At most four logos are listed, 424 of 880, so each case must turn this flag to false.
        bool folded = true;
        ASSERT_TRUE(FoldableTagsFilterBrand_ViewTable::SceneBrandLine(brands, c.bid, c.roomTag, c.industry, 880, &tags,
                                                                      &folded));
        EXPECT_EQ(RuleTagIds(tags), c.ids) << c.bid << "/" << c.roomTag << "/" << c.industry;
        EXPECT_FALSE(folded);
    }
    // A brand tag carries the whole brand object.
    QList<TagItemDataModel> tags;
    bool folded = false;
    ASSERT_TRUE(FoldableTagsFilterBrand_ViewTable::SceneBrandLine(brands, 7, 0, 0, 880, &tags, &folded));
    Json::Value brand;
    // The tag's name is itself JSON text, so whoever shows the brand has to parse it before
    // reading its name or letter.
    ASSERT_TRUE(Json::Reader().parse(tags[0].Get_Name().toStdString(), brand));
    EXPECT_EQ(brand["name"].asString(), "brand7");
    EXPECT_EQ(brand["acronymy"].asString(), "P");
}

// Industry and letter narrow the list together, 0 and the empty letter each meaning no limit. The
// letter is compared with its case: "B" finds 8 and 10, "b" only 11. Brand 9 has no rooms and is
// missing under every choice.
TEST(BrandRules, ThePopupByIndustryAndLetter)
{
    const QByteArray brands = BrandsJson({{7, true, 3, "P"},
                                          {8, true, 5, "B"},
                                          {9, false, 3, "B"},
                                          {10, true, 3, "B"},
                                          {11, true, 5, "b"}});
    const struct
    {
        unsigned industry;
        const char *letter;
        QList<int> ids;
    } cases[] = {
        {0, "", {7, 8, 10, 11}}, {0, "B", {8, 10}}, {0, "b", {11}}, {3, "B", {10}}, {3, "", {7, 10}}, {0, "Z", {}},
    };
    for (const auto &c : cases) {
        QList<TagItemDataModel> tags;
        ASSERT_TRUE(FoldableTagsFilterBrand_ViewTable_All::SceneBrandAll(brands, c.industry, c.letter, &tags));
        EXPECT_EQ(RuleTagIds(tags), c.ids) << c.industry << "/" << c.letter;
    }
    // A text that does not parse is refused here as well, and the tag already in the list stays.
    QList<TagItemDataModel> kept{TagItemDataModel(1, "x")};
    EXPECT_FALSE(FoldableTagsFilterBrand_ViewTable_All::SceneBrandAll("nope", 0, "", &kept));
    EXPECT_EQ(kept.size(), 1);

    // The material popup applies the letter too; a brand the scene list does
    // not know shows only under every letter.
    const QList<TagItemDataModel> material{TagItemDataModel(8, R"({"id":8,"acronymy":"B"})"),
                                           TagItemDataModel(12, ""),
                                           TagItemDataModel(11, R"({"id":11,"acronymy":"b"})")};
    EXPECT_EQ(RuleTagIds(FoldableTagsFilterBrandMat_ViewTable_All::BrandsOfLetter(material, "B")), QList<int>({8}));
    EXPECT_EQ(RuleTagIds(FoldableTagsFilterBrandMat_ViewTable_All::BrandsOfLetter(material, "")), QList<int>({8, 12, 11}));
}

// The first entry has id 0 and the text given by the caller, so two industries make three entries.
// Text that is not an array, even a valid object, still leaves that entry to choose.
TEST(DropDownEntries, TheAllEntryLeadsAndAFailedListLeavesItAlone)
{
    const auto entries = DropDownFilterListMenu_ViewTable::EntriesOf(R"([{"id":31,"name":"地产"},{"id":32,"name":"家居"}])",
                                                                     "行业");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Get_Id(), 0);
    EXPECT_EQ(entries[0].Get_Name(), "行业");
    EXPECT_EQ(entries[2].Get_Name(), "家居");
    for (const char *text : {"", "{}", "<html>"}) {
        const auto alone = DropDownFilterListMenu_ViewTable::EntriesOf(text, "全国");
        ASSERT_EQ(alone.size(), 1) << text;
        EXPECT_EQ(alone[0].Get_Name(), "全国");
    }
}
