/*
 * Checks how an item query turns one chosen category into the id list of its whole subtree, and
 * what ClearFilters resets and leaves alone. For the subtree, a flat id and parent list becomes a
 * map, the query walks it, and the joined text shows both membership and order. For clearing,
 * filters are first set away from their cleared values, so one left untouched would show.
 */
#include "data/records/CategoryDataModel.h"
#include "data/records/ItemQueryDataModel.h"

#include <gtest/gtest.h>

namespace {

// Keyed by id, so siblings are met in ascending id order whatever the order of the pairs.
QMap<int, CategoryDataModel> Tree(const std::vector<std::pair<int, int>> &idParent)
{
    QMap<int, CategoryDataModel> map;
    for (const auto &p : idParent) {
        CategoryDataModel c;
        c.Set_Id(p.first);
        c.Set_ParentId(p.second);
        map.insert(p.first, c);
    }
    return map;
}

} // namespace

TEST(ItemQueryDataModel, DescendantsDepthFirstAndJoined)
{
    struct Case
    {
        const char *name;
        int category;
        std::vector<std::pair<int, int>> tree;
        QString joined;
    };
    // From 5 the walk takes 12, then its child 20, and only then 13; 30 hangs under 99 and stays
    // out.
    const std::vector<Case> cases = {
        {"children and grandchildren", 5, {{12, 5}, {13, 5}, {20, 12}, {30, 99}}, "5,12,20,13"},
        {"no children", 7, {{12, 5}}, "7"},
        {"a cycle back to the category ends", 5, {{12, 5}, {14, 12}, {5, 14}}, "5,12,14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemQueryDataModel q;
        q.Set_CategoryId(c.category);
        q.Set_DescendantCategoryIds({1, 2, 3});  // replaced
        q.FillDescendantCategoryIds(Tree(c.tree));
        EXPECT_EQ(q.JoinCategoryIds(), c.joined);
    }
}

TEST(ItemQueryDataModel, ClearFiltersKeepsTheKeywordOnlyForASearchByName)
{
    for (int kind : {0, 2, 11, 13}) {
        ItemQueryDataModel q;
        q.Set_Kind(kind);
        q.Set_CategoryId(4);
        q.Set_SpaceId(3);
        q.Set_GoodsFilter(1);
        q.Set_LoadedFilter(1);
        q.Set_ThirdCategoryId(9);
        q.Set_IsFree(1);
        q.Set_Keyword("oak");
        q.Set_Attributes("a");
        q.ClearFilters();
        EXPECT_EQ(q.Get_Kind(), kind);
        EXPECT_EQ(q.Get_CategoryId(), 0);
        EXPECT_EQ(q.Get_SpaceId(), 0);
        EXPECT_EQ(q.Get_GoodsFilter(), 0);
        EXPECT_EQ(q.Get_LoadedFilter(), 0);
        EXPECT_EQ(q.Get_ThirdCategoryId(), 0);
        // Cleared means -1 here, not 0, as in a fresh query.
        EXPECT_EQ(q.Get_IsFree(), -1);
        EXPECT_EQ(q.Get_CloudType(), -1);
        EXPECT_TRUE(q.Get_Attributes().isEmpty());
        EXPECT_EQ(q.Get_Keyword(), kind == 11 ? QString("oak") : QString());
    }
    ItemQueryDataModel fresh;
    EXPECT_EQ(fresh.Get_Kind(), 0);
    EXPECT_EQ(fresh.Get_IsFree(), -1);
    EXPECT_EQ(fresh.Get_CloudType(), -1);
}
