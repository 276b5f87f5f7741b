// The list-page driver against a real store (the local catalogue of
// downloaded models) in the test's own data folder: page counts, the window of
// a later page, the attribute filter text, walking a category tree, and the
// hub's drivers. Paging while filter slots change the query runs on two
// threads (under ThreadSanitizer it shows a race if the query is unguarded).
#include "data/records/CategoryDataModel.h"
#include "data/records/ItemDataModel.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "shell/SignedInHubTest.h"

#include <QWidget>

#include <atomic>
#include <thread>

namespace {

// The drivers are built per test, but the models go into the singleton store, so several calls of
// StoreLoadedModels in one test add up and need id ranges that do not overlap.
class ListPageDriverTest : public SignedInHubTest
{
protected:
    // n downloaded models of the demo user, ids from firstId on.
    void StoreLoadedModels(int n, int firstId = 1000)
    {
        LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        for (int p = 0; p < n; ++p) {
            ItemDataModel item;
            item.Set_Id(firstId + p);
            item.Set_Name(QString("model %1").arg(p));
            // Sort index runs against the id: with n = 300 the first model gets 300 and the last
            // gets 1, so id order and sort order are opposite within a batch.
            item.Set_SortIndex(n - p);
            item.Set_UserId(1001);
            item.Set_SkpLoaded(true);
            // A failed ASSERT only returns from this helper, not from the test, which is why the
            // callers wrap it in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(store->SaveLoadedModel(item));
        }
    }
};

// A page of the hub's: records the reload the hub asks for.
class DriverReloadingPage : public QWidget
{
    Q_OBJECT
public:
    int reloads = 0;
public slots:
    // A Q_OBJECT class declared in a .cpp gets its slot table from the .moc included at the end;
    // without that include the test does not link.
    void ReloadPage() { ++reloads; }
};

TEST_F(ListPageDriverTest, PageCountsOfTheLocalCatalogue)
{
    // A page holds 140 items and a started page counts as whole: 140 items make 1 page, 141 make
    // 2, and an empty result has 0 pages, not 1.
    const struct
    {
        int items;
        int pages;
    } cases[] = {{0, 0}, {140, 1}, {141, 2}};
    int stored = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        // Only the difference is stored, as earlier rounds' models remain: the rounds add 0, 140
        // and 1 models, the last with id 1140.
        ASSERT_NO_FATAL_FAILURE(StoreLoadedModels(c.items - stored, 1000 + stored));
        stored = c.items;
        ListPageDriver driver(0);
        driver.SetStoreType(1);
        // LoadPageCount answers the number of items, not of pages; the number of pages is read
        // from GetPageCount once the load is done.
        EXPECT_EQ(driver.LoadPageCount(), c.items);
        EXPECT_EQ(driver.GetPageCount(), c.pages);
        // The current page is 1 even when there are 0 pages, so it cannot be used to tell whether
        // anything was found.
        EXPECT_EQ(driver.GetCurrentPage(), 1);
        QMap<int, ShowItemDataModel> page;
        // -7 is no possible position, so it shows whether GetPageItems wrote to the argument at
        // all.
        int first = -7;
        driver.GetPageItems(page, &first);
        EXPECT_EQ(page.size(), std::min(c.items, 140));
        // One page only: the whole result, the first position not written.
        if (c.items <= 140) {
            EXPECT_EQ(first, -7);
        }
    }
}

TEST_F(ListPageDriverTest, ALaterPageOfTheLocalCatalogueIsItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(StoreLoadedModels(300));
    ListPageDriver driver(0);
    driver.SetStoreType(1);
    ASSERT_EQ(driver.LoadPageCount(), 300);
    // 300 items split into 140 + 140 + 20.
    EXPECT_EQ(driver.GetPageCount(), 3);
    // Pages count from 1 while positions count from 0, so page 3 starts at (3 - 1) * 140 = 280.
    driver.SetCurrentPage(3);
    QMap<int, ShowItemDataModel> page;
    int first = 0;
    driver.GetPageItems(page, &first);
    EXPECT_EQ(first, 280);
    ASSERT_EQ(page.size(), 20);
    // The map's keys are positions in the whole result, not within the page; the 20 items run from
    // 280 to 299.
    EXPECT_EQ(page.firstKey(), 280);
    EXPECT_EQ(page.lastKey(), 299);
    ShowItemDataModel item;
    // GetItem takes the same whole-result positions as the map keys. The two refusals below are
    // the nearest positions outside 0 to 299.
    ASSERT_TRUE(driver.GetItem(285, &item));
    EXPECT_EQ(item.Get_Id(), page.value(285).Get_Id());
    EXPECT_FALSE(driver.GetItem(-1, &item));
    EXPECT_FALSE(driver.GetItem(300, &item));
}

TEST_F(ListPageDriverTest, FilterStringFromTheChosenValues)
{
    const struct
    {
        const char *name;
        // A choice names the value first, but the text puts the attribute first: value 3 of
        // attribute 9 becomes "9:3". Entries are ordered by attribute id, not by order of choice,
        // and value 0 removes its attribute's entry.
        std::vector<std::pair<int, int>> choices;  // (value id, attribute id)
        QString text;
    } cases[] = {
        {"two attributes in ascending id", {{3, 9}, {12, 5}}, "5:12;9:3"},
        {"one value", {{1, 7}}, "7:1"},
        {"none chosen", {}, ""},
        {"a value chosen and cleared", {{1, 7}, {0, 7}}, ""},
        {"attribute 0 changes nothing", {{1, 7}, {4, 0}}, "7:1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Choices accumulate in a driver, so each case needs a new one.
        ListPageDriver driver(1);
        for (const auto &choice : c.choices)
            driver.BuildFilterString(choice.first, choice.second);
        EXPECT_EQ(driver.GetQuery().Get_Attributes(), c.text);
    }
}

TEST_F(ListPageDriverTest, AThreeLevelTreeEnteredAndLeft)
{
    // 1 > 2 > 3 and 4 at the top of the user's own model categories.
    QMap<int, CategoryDataModel> categories;
    for (const auto &idParent : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}, {4, 0}}) {
        CategoryDataModel c;
        c.Set_Id(idParent.first);
        c.Set_ParentId(idParent.second);
        categories.insert(idParent.first, c);
    }
    // The categories must be in the singleton before LoadCategoryTree runs, because the driver of
    // type 13 builds its tree from them.
    MMSCMibSingleton<SkItem_DataDriver>::instance()->SetMyModelCategories(categories);
    ListPageDriver driver(13);
    driver.LoadCategoryTree();
    QMap<int, MenuItemDataModel *> subs;
    driver.GetSubCategories(subs);
    // Only the children of the current node are listed, keyed by position from 0: categories 1 and
    // 4 here, with 2 and 3 still below 1.
    ASSERT_EQ(subs.size(), 2);
    MenuItemDataModel *one = subs.value(0);
    ASSERT_EQ(one->GetId(), 1);

    QString title;
    bool hasParent = false;
    ASSERT_TRUE(driver.EnterCategory(0, one, &title, &hasParent));
    EXPECT_EQ(title, QString("分类"));
    EXPECT_TRUE(hasParent);
    EXPECT_EQ(driver.GetCurrentNode(), one);
    driver.GetSubCategories(subs);
    MenuItemDataModel *two = subs.value(0);
    // QMap::value gives a null pointer for a missing key, so the pointer is tested before its id
    // is read.
    ASSERT_TRUE(two && two->GetId() == 2);
    ASSERT_TRUE(driver.EnterCategory(0, two, &title, &hasParent));
    driver.GetSubCategories(subs);
    MenuItemDataModel *three = subs.value(0);
    ASSERT_TRUE(three && three->GetId() == 3);
    // A leaf is not entered, yet it is the category filter.
    EXPECT_FALSE(driver.EnterCategory(0, three, &title, &hasParent));
    // False from EnterCategory does not mean that nothing happened: the query already filters by
    // leaf 3 while the current node is still 2, so a caller has to reload the items all the same.
    EXPECT_EQ(driver.GetQuery().Get_CategoryId(), 3);
    EXPECT_EQ(driver.GetCurrentNode(), two);
    // An unmatched first argument and a null node are both refused, even though node 2 itself is
    // valid.
    EXPECT_FALSE(driver.EnterCategory(5, two, &title, &hasParent));
    EXPECT_FALSE(driver.EnterCategory(0, nullptr, &title, &hasParent));

    // A third-level node is the third-level filter; any other level clears it.
    driver.SetThirdLevelNode(nullptr, three);
    EXPECT_EQ(driver.GetQuery().Get_ThirdCategoryId(), 3);
    // Node 2 sits on the second level, so passing it resets the third-level filter from 3 to 0.
    driver.SetThirdLevelNode(nullptr, two);
    EXPECT_EQ(driver.GetQuery().Get_ThirdCategoryId(), 0);

    bool changed = false;
    // The returned node is the child that was chosen under the node being left, not that node
    // itself: leaving 2 gives 3, and leaving 1 gives 2.
    EXPECT_EQ(driver.LeaveCategory(&title, &hasParent, &changed), three);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(hasParent);
    EXPECT_EQ(driver.GetCurrentNode(), one);
    // The flag is reset before each call so that a true left over from the previous step cannot
    // pass for a new answer.
    changed = false;
    EXPECT_EQ(driver.LeaveCategory(&title, &hasParent, &changed), two);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(hasParent);
    EXPECT_EQ(driver.GetCurrentNode(), driver.GetRoot());
    changed = false;
    // At the root there is nothing to leave: the current node stays and the flag is not set.
    driver.LeaveCategory(&title, &hasParent, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(driver.GetCurrentNode(), driver.GetRoot());
}

TEST_F(ListPageDriverTest, FiltersClearedKeepTheKeywordOfANameSearchOnly)
{
    for (int type : {11, 1}) {
        SCOPED_TRACE(type);
        ListPageDriver driver(type);
        driver.SetKeyword("sofa");
        driver.SetIsFree(1);
        driver.SetHasLink(2);
        // The stored filter is one less than the slot's argument: 2 is kept as 1, and 1 as 0.
        EXPECT_EQ(driver.GetQuery().Get_GoodsFilter(), 1);
        driver.SetHasLink(1);
        EXPECT_EQ(driver.GetQuery().Get_GoodsFilter(), 0);
        // Choosing a store type also clears the other filters: the free filter goes back to -1,
        // and the keyword survives only on type 11.
        driver.SetStoreType(1);
        EXPECT_EQ(driver.GetQuery().Get_LoadedFilter(), 1);
        EXPECT_EQ(driver.GetQuery().Get_IsFree(), -1);
        EXPECT_EQ(driver.GetQuery().Get_Keyword(), type == 11 ? QString("sofa") : QString());
        driver.ResetFilters();
        // The store type stays through a filter reset.
        EXPECT_EQ(driver.GetQuery().Get_LoadedFilter(), 1);
    }
}

TEST_F(ListPageDriverTest, TheHubKeepsOneDriverPerCataloguePage)
{
    EXPECT_EQ(hub->GetPageDriver(301), nullptr);
    hub->CreatePageDrivers();
    const struct
    {
        int page;
        int type;  // -1: no driver
    } cases[] = {{301, 1}, {305, 5}, {310, 10}, {312, 11}, {314, 13}, {300, -1}, {311, -1}, {313, -1}, {316, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        ListPageDriver *driver = hub->GetPageDriver(c.page);
        if (c.type < 0) {
            EXPECT_EQ(driver, nullptr);
            // Pages without a driver still get harmless answers, a count of 0 and a null total, so
            // callers need no check of their own.
            EXPECT_EQ(hub->GetPageCount(c.page), 0);
            EXPECT_EQ(hub->GetPageTotal(c.page), nullptr);
            continue;
        }
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->GetType(), c.type);
        EXPECT_EQ(driver->GetQuery().Get_Kind(), c.type);
    }
    // Answer 800 (the SketchUp catalogue changed) rebuilds page 314's tree.
    EXPECT_EQ(hub->GetPageDriver(314)->GetRoot(), nullptr);
    hub->slot_ui_need_refresh_from_data_driver(800);
    EXPECT_NE(hub->GetPageDriver(314)->GetRoot(), nullptr);
    // The stale entry under key 9 shows that the hub replaces the list's content and does not
    // merely add to it.
    QMap<int, MenuItemDataModel *> list{{9, nullptr}};
    hub->SetPageResultList(314, list);
    EXPECT_FALSE(list.contains(9));
}

TEST_F(ListPageDriverTest, AThirdLevelChoiceReachesThePageDriver)
{
    hub->CreatePageDrivers();
    // The hub hands this very pointer back from GetPageTotal, so the node is declared outside the
    // loop and outlives all the rounds.
    MenuItemDataModel node;
    node.Set_Id(42);
    node.Set_Level(3);
    const struct
    {
        int page;
        MenuItemDataModel *node;
        int categoryId;
        QString keyword;
        int reloads;
    } cases[] = {
        {301, nullptr, 0, "oak", 0},  // no node: nothing happens
        {301, &node, 42, "", 1},
        {312, &node, 42, "oak", 1},  // the search results keep their keyword
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        ListPageDriver *driver = hub->GetPageDriver(c.page);
        // The first two rows share page 301's driver, so each round starts from cleared filters.
        // The keyword is set after the reset, which could otherwise drop it.
        driver->ResetFilters();
        driver->SetKeyword("oak");
        DriverReloadingPage page;
        hub->RegisterUi(&page, c.page);
        hub->Slot_ThirdCtgMenuClick(c.page, 42, c.node);
        EXPECT_EQ(driver->GetQuery().Get_CategoryId(), c.categoryId);
        EXPECT_EQ(driver->GetQuery().Get_Keyword(), c.keyword);
        EXPECT_EQ(page.reloads, c.reloads);
        if (c.node) {
            EXPECT_EQ(hub->GetPageTotal(c.page), c.node);
        }
    }
}

TEST_F(ListPageDriverTest, PagingWhileTheFiltersChange)
{
    // 150 models leave 150 - 140 = 10 on page 2, starting at position 140.
    ASSERT_NO_FATAL_FAILURE(StoreLoadedModels(150));
    ListPageDriver driver(0);
    driver.SetStoreType(1);
    std::atomic<bool> stop{false};
    std::thread filters([&] {
        int n = 0;
        while (!stop) {
            // Values 0 to 4 and attributes 1 to 3 pair up in all 15 ways every 15 passes, so
            // entries are added, replaced and removed while the other thread loads.
            driver.BuildFilterString(n % 5, 1 + n % 3);
            driver.SetKeyword(n % 2 ? QString() : QString("x"));
            driver.SetIsFree(n % 2 ? -1 : 1);
            driver.SetHasLink(0);
            ++n;
        }
    });
    // Only EXPECT is used while the thread runs: an ASSERT would leave the test with the thread
    // still joinable, and its destructor would end the whole process.
    for (int round = 0; round < 40; ++round) {
        driver.LoadPageCount();
        QMap<int, ShowItemDataModel> page;
        int first = 0;
        driver.SetCurrentPage(2);
        // The query may change between the count and this load, so an empty page is accepted even
        // after a count of 150.
        driver.GetPageItems(page, &first);
        // Every load works on one whole query: either all 150 or only those
        // named like "x" (none); a page is either full or empty, never torn.
        if (!page.isEmpty()) {
            EXPECT_EQ(first, 140);
            EXPECT_EQ(page.size(), 10);
        }
    }
    // Must come before join, as the filter loop ends only on this flag.
    stop = true;
    filters.join();
    EXPECT_EQ(driver.GetQuery().Get_LoadedFilter(), 1);
}

} // namespace

#include "ListPageDriverTest.moc"
