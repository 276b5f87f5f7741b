// The catalogue driver's tables, filters, menus and downloaders, with the
// stand-in platform's catalogue and a real store.
#include "app/AppPaths.h"
#include "data/records/ItemQueryDataModel.h"
#include "data/records/MenuItemDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/loops/ModelPicLoopDownloader.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/loops/TexturePicLoopDownloader.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "platform-sim/CatalogueRoutes.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

namespace {

// Checks the catalogue driver's lookup tables, category walks, filter menus, local search and
// download queues, using a simulated platform and a real store. Tables come in by setter, from the
// server or from the store, and are read back through getters, menus and filters. The driver is a
// singleton whose maps outlast a test, so the fixture empties them before and after each one; some
// tests also do so midway, to prove that a value was read from the store. Sign-in is left to the
// tests that need the server.
QMap<int, CategoryDataModel> Categories(const std::vector<std::pair<int, int>> &idParent)
{
    QMap<int, CategoryDataModel> map;
    for (const auto &p : idParent) {
        CategoryDataModel c;
        c.Set_Id(p.first);
        c.Set_Name(QString("c%1").arg(p.first));
        c.Set_ParentId(p.second);
        map.insert(p.first, c);
    }
    return map;
}

// "level:id" of every node below the root, depth first.
QString Flatten(const MenuItemDataModel *node)
{
    // Example: a root holding 11, which holds 12 (with child 14) and 13, gives "1:11 2:12 3:14
    // 2:13". A node without children adds nothing, which avoids double spaces in the result.
    QStringList out;
    std::list<MenuItemDataModel *> children;
    node->GetChildren(children);
    for (const MenuItemDataModel *child : children) {
        out << QString("%1:%2").arg(child->Get_Level()).arg(child->GetId());
        const QString below = Flatten(child);
        if (!below.isEmpty())
            out << below;
    }
    return out.join(' ');
}

class Catalogue : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        store->Init();
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        driver = MMSCMibSingleton<SkItem_DataDriver>::instance();
        ResetDriver();
    }
    void TearDown() override
    {
        ResetDriver();
        l1->ClearSession();
        l2->ClearSession();
        DemoPlatformTest::TearDown();
    }

    // Puts the driver back to empty tables with no stop pending. The store is not touched, so a
    // load after this call can only get its values from there.
    void ResetDriver()
    {
        driver->ClearStopRequest();
        driver->SetBuiltInCategories({});
        driver->SetSpaces({});
        driver->SetColors({});
        driver->SetStyles({});
        driver->SetModelCategories({});
        driver->SetMyModelCategories({});
        driver->SetSkinCategories({});
        driver->SetCategoryLinks({});
    }

    // The marker -99 tells two empty-looking answers apart: {} means the top category is known but
    // has no links, while {-99} means the driver did not write to the set.
    QSet<int> Related(int top)
    {
        QSet<int> ids{-99};  // left as it was for a top category without a name
        driver->GetRelatedCategoryIds(top, ids);
        return ids;
    }

    LocalStoreDataDriver *store = nullptr;
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    SkItem_DataDriver *driver = nullptr;
};

TEST_F(Catalogue, DownloadersAreReadyAndTheFileLoopWaits)
{
    ASSERT_NE(driver->GetModelPicDownloader(), nullptr);
    ASSERT_NE(driver->GetTexturePicDownloader(), nullptr);
    ASSERT_NE(driver->GetPicAdministrator(), nullptr);
    EXPECT_TRUE(driver->GetModelPicDownloader()->IsLoopRunning());
    EXPECT_TRUE(driver->GetTexturePicDownloader()->IsLoopRunning());
    EXPECT_EQ(driver->GetModelPicDownloader()->FreeWorkerCount(), 5);
    EXPECT_EQ(driver->GetTexturePicDownloader()->FreeWorkerCount(), 2);
    SkpFileLoopDownloader2 *files = driver->GetSkpFileDownloader();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->FreeWorkerCount(), 1);
    // The driver is shared, so the file loop is stopped first to make sure that the queued
    // download below is what starts it.
    driver->SetSkpLoopRunning(false);
    EXPECT_TRUE(driver->HasSkpQueueRoom());

    // Queued twice: one place in the queue; the loop runs and is awake.
    files->Sleep();
    driver->EnqueueSkpDownload(7, "http://127.0.0.1:9/a.voqvr", false);
    driver->EnqueueSkpDownload(7, "http://127.0.0.1:9/b.voqvr", false);
    EXPECT_TRUE(files->IsLoopRunning());
    EXPECT_EQ(files->GetSleepCountdown(), 0);
    EXPECT_EQ(files->QueuedIds(), QList<int>{7});
    // Both calls carry id 7, so one url is pending, not two. That single entry already takes the
    // room in the queue.
    EXPECT_EQ(files->PendingUrlCount(), 1);
    EXPECT_FALSE(driver->HasSkpQueueRoom());
    // The entry is removed before the loop is stopped, so the shared queue does not carry id 7
    // into a later test.
    files->RemoveId(7);
    driver->SetSkpLoopRunning(false);
    EXPECT_FALSE(files->IsLoopRunning());

    ModelPicLoopDownloader *pictures = driver->GetModelPicDownloader();
    pictures->Sleep();
    // The first argument, 1, sends the picture to the model downloader. Queuing also ends that
    // downloader's sleep, as the countdown of 0 shows.
    EXPECT_TRUE(driver->EnqueueThumbDownload(1, 8, "/static/pics/8.jpg", true));
    EXPECT_EQ(pictures->QueuedIds(), QList<int>{8});
    EXPECT_EQ(pictures->GetSleepCountdown(), 0);
    pictures->RemoveId(8);
    driver->GetTexturePicDownloader()->Sleep();
    // Nothing was queued for textures, so it is this call alone that ends the sleep.
    driver->KickThumbDownloaders();
    EXPECT_EQ(driver->GetTexturePicDownloader()->GetSleepCountdown(), 0);
    EXPECT_TRUE(driver->HasThumbQueueRoom());
}

TEST_F(Catalogue, StopRequest)
{
    EXPECT_FALSE(driver->IsStopRequested());
    driver->RequestStop();
    EXPECT_TRUE(driver->IsStopRequested());
    driver->ClearStopRequest();
    EXPECT_FALSE(driver->IsStopRequested());
}

TEST_F(Catalogue, MyModelCategoriesComeFromTheLegacyHost)
{
    // Without a session the request is refused; the entry -1 is there all the same.
    EXPECT_FALSE(driver->RefreshMyModelClassify());
    // The map starts with a stray entry 5 to show that the getter replaces the caller's map
    // instead of adding to it.
    QMap<int, CategoryDataModel> categories{{5, CategoryDataModel()}};
    driver->GetMyModelCategories(categories);
    EXPECT_EQ(categories.keys(), QList<int>{-1});
    EXPECT_EQ(categories[-1].Get_Name(), QString::fromUtf8("我的所有模型"));
    EXPECT_EQ(categories[-1].Get_ParentId(), 0);

    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    EXPECT_TRUE(driver->LoadCategoryTables());  // the REST categories, then the user's own
    driver->GetMyModelCategories(categories);
    // The fixed entry -1 stands beside the fetched ones and comes first because QMap orders its
    // keys.
    EXPECT_EQ(categories.keys(), (QList<int>{-1, 11, 12}));
    EXPECT_EQ(categories[12].Get_ParentId(), 11);
    EXPECT_EQ(driver->GetMyModelCategoryName(11), QString::fromUtf8("我的沙发"));
    EXPECT_EQ(driver->GetMyModelCategoryName(99), "");
    // The last request is taken so that the refused call at the start of the test cannot be the
    // one examined. The legacy host gets the token of the Login2 session, not of the Login
    // session.
    const auto request = server->sim().requestsTo("/legacy/model/getModelClassify").back();
    EXPECT_EQ(request.param("userId"), "1001");
    EXPECT_EQ(request.param("from"), "2");
    EXPECT_EQ(request.param("token"), l2->GetToken().toStdString());
}

TEST_F(Catalogue, TablesFromTheServerIntoMemoryAndTheStore)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    EXPECT_TRUE(driver->ApiGetRoomTypes());
    EXPECT_TRUE(driver->ApiGetColors());
    EXPECT_TRUE(driver->ApiGetStyles());
    EXPECT_TRUE(driver->ApiGetSkinCategories());
    EXPECT_TRUE(driver->ApiGetCategoryTables());
    EXPECT_EQ(server->sim().requestsTo("/rest/roomtype/api/list").back().target, "/rest/roomtype/api/list?format=json");
    EXPECT_EQ(driver->GetSpaceName(2), QString::fromUtf8("卧室"));
    EXPECT_EQ(driver->GetColorName(1), QString::fromUtf8("白色"));
    EXPECT_EQ(driver->GetStyleName(2), QString::fromUtf8("中式"));
    EXPECT_EQ(driver->GetSkinCategoryName(12), QString::fromUtf8("橡木"));
    QMap<int, CategoryDataModel> skins;
    driver->GetSkinCategories(skins);
    EXPECT_EQ(skins[12].Get_ParentId(), 11);
    // Links from the names of the children of 597 to their ids.
    EXPECT_EQ(Related(8), QSet<int>{601});
    EXPECT_EQ(Related(1), QSet<int>{602});
    EXPECT_EQ(Related(4), QSet<int>{});      // a top category the server has no child for
    EXPECT_EQ(Related(42), QSet<int>{-99});  // no such top category

    // An offline login reads them back from the store.
    ResetDriver();
    // The maps were just emptied, so the names below must come from the rows that the server calls
    // wrote to the store.
    driver->LoadFilterTables();
    QMap<int, IdNameRecord> spaces;
    driver->GetSpaces(spaces);
    EXPECT_EQ(spaces.keys(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(driver->GetColorName(2), QString::fromUtf8("木色"));
    EXPECT_EQ(driver->GetStyleName(1), QString::fromUtf8("现代"));
    EXPECT_EQ(driver->GetModelCategoryName(613), QString::fromUtf8("沙发组合"));
    // The store's links are the ones the server's relation list gave: none yet.
    EXPECT_EQ(Related(8), QSet<int>{});
    EXPECT_TRUE(driver->ApiGetCategoryRelations());
    ResetDriver();
    driver->LoadFilterTables();
    // The relation list gives {601, 602} where the names gave only {601}, so this result also
    // shows which source the stored links came from.
    EXPECT_EQ(Related(8), (QSet<int>{601, 602}));
    EXPECT_EQ(driver->GetSkinCategoryName(12), "");  // not a table of the offline load

    EXPECT_TRUE(driver->LoadBuiltInCategories());
    QMap<int, IdNameRecord> builtIn;
    driver->GetBuiltInCategories(builtIn);
    EXPECT_EQ(builtIn.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(builtIn[7].Get_Name(), QString::fromUtf8("陈设饰品"));
}

TEST_F(Catalogue, FailedTablesLeaveTheirMapsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    ASSERT_TRUE(driver->ApiGetRoomTypes());
    sim::Fault status500;
    server->sim().addFault("/rest/roomtype/api/list", status500);
    // The earlier good call had filled the spaces, so this shows that a failed call empties the
    // map in memory and does not keep the old values.
    EXPECT_FALSE(driver->ApiGetRoomTypes());
    // The stray entry 9 has to go too: the getter hands back an empty map instead of leaving the
    // caller's as it was.
    QMap<int, IdNameRecord> spaces{{9, IdNameRecord(9, "x")}};
    driver->GetSpaces(spaces);
    EXPECT_TRUE(spaces.isEmpty());
    // The store keeps its copy until the next good list.
    driver->LoadFilterTables();
    driver->GetSpaces(spaces);
    EXPECT_EQ(spaces.size(), 3);

    // The body is valid JSON, but its id is the text "1" and not a number, which is enough for the
    // list to be refused.
    server->sim().addFault("/rest/color/api/list", BodyFault(R"([{"id": "1", "name": "白"}])"));
    EXPECT_FALSE(driver->ApiGetColors());
    EXPECT_EQ(driver->GetColorName(1), "");
    server->sim().addFault("/rest/skin/api/list", NotJsonFault());
    EXPECT_FALSE(driver->ApiGetSkinCategories());

    // "12,,15": empty parts count as 0.
    server->sim().addFault("/rest/model/api/ctg/rel", BodyFault(u8R"({"室内空间": "12,,15", "商品模型": "603"})"));
    EXPECT_TRUE(driver->ApiGetCategoryRelations());
    EXPECT_EQ(Related(8), (QSet<int>{12, 0, 15}));
    EXPECT_EQ(Related(1), QSet<int>{603});
    // A number stands where a comma-separated text is expected. The list is refused, and the links
    // of the good list before it are dropped.
    server->sim().addFault("/rest/model/api/ctg/rel", BodyFault(u8R"({"室内空间": 12})"));
    EXPECT_FALSE(driver->ApiGetCategoryRelations());
    EXPECT_EQ(Related(8), QSet<int>{});

    // Without the REST categories the links are gone too.
    l1->ClearSession();
    // REST calls depend on the Login session, so clearing it makes this one fail. The entry 1 set
    // below shows that the caller's map is emptied as well.
    EXPECT_FALSE(driver->ApiGetCategoryTables());
    QMap<int, CategoryDataModel> categories{{1, CategoryDataModel()}};
    driver->GetModelCategories(categories);
    EXPECT_TRUE(categories.isEmpty());
}

TEST_F(Catalogue, CategoryWalksNeverLoop)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> tree;
        int type;              // 13 the user's own categories, 8 a top category linked to {5}
        QString menu;          // "level:id" depth first
        int category;          // the category whose descendants a filter collects
        QList<int> descendants;
        bool cycle;            // a warning names the cycle
    };
    // A menu hangs categories below their parent, in order of id. In the cycle, 6 lies under 5 and
    // 5 under 6; the next 6 would be its own ancestor, so the walk stops at "1:6 2:5". With 5 as
    // its own parent, the root's children are 5 and 7; below that 5 only 7 is added, which gives
    // "1:5 2:7 1:7".
    const std::vector<Case> cases = {
        {"a tree", {{11, 0}, {12, 11}, {14, 12}, {13, 11}}, 13, "1:11 2:12 3:14 2:13", 11, {12, 14, 13}, false},
        {"several roots", {{5, 0}, {3, 0}, {4, 3}}, 13, "1:3 2:4 1:5", 3, {4}, false},
        {"an unknown parent", {{7, 99}, {8, 0}}, 13, "1:8", 99, {7}, false},
        {"my models with the entry -1", {{-1, 0}, {4, -1}, {2, 0}}, 13, "1:-1 2:4 1:2", 2, {}, false},
        {"a top category's tree", {{6, 5}, {9, 6}, {3, 1}}, 8, "1:6 2:9", 5, {6, 9}, false},
        {"a cycle", {{6, 5}, {5, 6}}, 8, "1:6 2:5", 5, {6}, true},
        {"a self-parent", {{5, 5}, {7, 5}}, 8, "1:5 2:7 1:7", 5, {7}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<int, CategoryDataModel> categories = Categories(c.tree);
        // The log grows over the cases, so only the change in the count tells whether this case
        // gave a warning.
        const int warningsBefore = LogText().count("is its own ancestor");
        // The same tree goes into three maps because each reader has its own: menu 13 uses the
        // user's categories, menu 8 the model categories, and a filter of kind 2 the texture
        // categories.
        driver->SetMyModelCategories(categories);
        driver->SetModelCategories(categories);
        driver->SetSkinCategories(categories);
        driver->SetCategoryLinks({{QString::fromUtf8("室内空间"), QSet<int>{5}}});
        // The builder returns a plain pointer to a new tree, and the caller has to delete the
        // root.
        std::unique_ptr<MenuItemDataModel> menu(driver->BuildCategoryMenu(c.type));
        EXPECT_EQ(menu->GetType(), -1);
        EXPECT_EQ(menu->GetId(), c.type == 13 ? -1 : 5);
        EXPECT_EQ(Flatten(menu.get()), c.menu);
        for (int kind : {0, 2}) {
            ItemQueryDataModel query;
            query.Set_Kind(kind);
            query.Set_CategoryId(c.category);
            driver->FillFilterCtgSonList(query);
            // Descendants are found by parent id alone, so 7 is found under 99 although no
            // category 99 exists, while the menu cannot reach it. In a cycle the starting category
            // is left out: from 5 the walk gives 6 but not 5 again.
            EXPECT_EQ(query.Get_DescendantCategoryIds(), c.descendants) << "kind " << kind;
        }
        EXPECT_EQ(LogText().count("is its own ancestor") > warningsBefore, c.cycle);
    }
}

TEST_F(Catalogue, MenusAsTheExamplesGiveThem)
{
    // The descendants of 1 in {3->1, 2->1, 4->2, 6->3}: 2, 4, 3, 6.
    driver->SetModelCategories(Categories({{3, 1}, {2, 1}, {4, 2}, {6, 3}}));
    ItemQueryDataModel query;
    query.Set_CategoryId(1);
    driver->FillFilterCtgSonList(query);
    EXPECT_EQ(query.Get_DescendantCategoryIds(), (QList<int>{2, 4, 3, 6}));
    // The joined text begins with the chosen category itself, then gives its descendants in walk
    // order: each child is followed by its own children before the next child.
    EXPECT_EQ(query.JoinCategoryIds(), "1,2,4,3,6");

    // Two spaces, 5 and 2: a root for all spaces with 2 first.
    driver->SetSpaces({{5, IdNameRecord(5, "five")}, {2, IdNameRecord(2, "two")}});
    std::unique_ptr<MenuItemDataModel> spaces(driver->BuildSpaceMenu());
    EXPECT_EQ(spaces->GetType(), 1);
    EXPECT_EQ(spaces->GetId(), -1);
    EXPECT_EQ(spaces->Get_Level(), 0);
    EXPECT_EQ(spaces->GetName(), QString::fromUtf8("所有空间"));
    EXPECT_EQ(spaces->Get_Parent(), nullptr);
    std::list<MenuItemDataModel *> children;
    spaces->GetChildren(children);
    // This has to be an ASSERT: front() on an empty list is undefined, so the test must end here
    // if the children are missing.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.front()->GetId(), 2);
    EXPECT_EQ(children.front()->GetName(), "two");
    for (const MenuItemDataModel *child : children) {
        EXPECT_EQ(child->GetType(), 1);
        EXPECT_EQ(child->Get_Level(), 1);
        EXPECT_EQ(child->Get_Parent(), spaces.get());
    }

    // Each builder called through a plain function of the driver: the
    // undefined-behaviour checker misreads a member-pointer call on a member
    // of the fixture as an access through a null fixture.
    struct Flat
    {
        std::function<MenuItemDataModel *(SkItem_DataDriver *)> build;
        int type;
        const char *name;
        int children;
    };
    driver->LoadBuiltInCategories();
    driver->SetColors({{1, IdNameRecord(1, "c")}});
    // The styles were emptied by the fixture, so this menu is a root with no children rather than
    // null. The colors have the one entry set above, and the built-in list has seven.
    const Flat flats[] = {{[](SkItem_DataDriver *d) { return d->BuildStyleMenu(); }, 3, "所有风格", 0},
                          {[](SkItem_DataDriver *d) { return d->BuildColorMenu(); }, 2, "所有颜色", 1},
                          {[](SkItem_DataDriver *d) { return d->BuildSubCategoryMenu(); }, 100, "所有小类", 7}};
    for (const Flat &f : flats) {
        std::unique_ptr<MenuItemDataModel> menu(f.build(driver));
        EXPECT_EQ(menu->GetType(), f.type);
        EXPECT_EQ(menu->GetName(), QString::fromUtf8(f.name));
        EXPECT_EQ(menu->GetChildCount(), f.children);
    }

    // A top category linked to several ids takes one of them as the root's id.
    driver->SetCategoryLinks({{QString::fromUtf8("室内空间"), QSet<int>{601, 602}}});
    driver->SetModelCategories(Categories({{611, 601}, {621, 602}, {700, 0}}));
    std::unique_ptr<MenuItemDataModel> rooms(driver->BuildCategoryMenu(8));
    // A QSet has no fixed order, so either linked id may become the root's. The children do not
    // depend on that: 611 under 601 and 621 under 602 both land on level 1, and 700 belongs to
    // neither.
    EXPECT_TRUE(rooms->GetId() == 601 || rooms->GetId() == 602);
    EXPECT_EQ(Flatten(rooms.get()), "1:611 1:621");
    // A top category without a name keeps the root's id -1.
    std::unique_ptr<MenuItemDataModel> none(driver->BuildCategoryMenu(42));
    EXPECT_EQ(none->GetId(), -1);
    EXPECT_EQ(none->GetChildCount(), 0);
}

TEST_F(Catalogue, LocalSearchAndItsFilters)
{
    Json::Value textures(Json::arrayValue);
    for (int id : {31, 32}) {
        Json::Value t = sim::catalogueTexture(id, "wood " + std::to_string(id), "/t.jpg");
        t["skin_category"] = id == 31 ? 12 : 13;
        textures.append(t);
    }
    int largest = 0;
    ASSERT_TRUE(store->SaveTextures(textures, largest, false));

    // Kind 2 without a category: the descendants stay, the textures are searched.
    ItemQueryDataModel query;
    query.Set_Kind(2);
    query.Set_DescendantCategoryIds({77});
    // The stray row 9 must be gone afterwards: the search replaces the rows, leaving textures 31
    // and 32.
    QMap<int, ShowItemDataModel> rows{{9, ShowItemDataModel()}};
    EXPECT_TRUE(driver->SearchLocalCatalogue(query, rows));
    // The 77 stays in the query but does not narrow the search, since no category is chosen;
    // otherwise neither texture would match.
    EXPECT_EQ(query.Get_DescendantCategoryIds(), QList<int>{77});
    EXPECT_EQ(rows.size(), 2);

    // With a category the texture categories give its descendants.
    driver->SetSkinCategories(Categories({{12, 11}, {13, 99}}));
    // Category 12 has parent 11 and category 13 has parent 99, so only 12 counts as a descendant.
    // Texture 31 is in 12 and is found; texture 32 is in 13 and is not.
    query.Set_CategoryId(11);
    EXPECT_TRUE(driver->SearchLocalCatalogue(query, rows));
    EXPECT_EQ(query.Get_DescendantCategoryIds(), QList<int>{12});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().Get_Id(), 31);

    // Other kinds search the downloaded models; none are stored here.
    query.Set_Kind(0);
    // True means that the search ran, not that it found something, so a caller has to look at the
    // rows. The texture found before is cleared from them.
    EXPECT_TRUE(driver->SearchLocalCatalogue(query, rows));
    EXPECT_TRUE(rows.isEmpty());

    // The second filter takes the model categories' ids from the store: those
    // whose id list names the category (whole ids: 11 is not 111).
    Json::Value rows4(Json::arrayValue);
    const std::vector<std::pair<int, const char *>> stored = {{40, "3,11"}, {41, "11"}, {42, "111,5"}};
    for (const auto &row : stored) {
        Json::Value element;
        element["id"] = row.first;
        element["name"] = "c";
        // Each row has parent 0, so a walk by parent from 11 would find nothing; 40 and 41 can
        // only come from their id lists.
        element["parent"] = 0;
        element["category_ids"] = row.second;
        rows4.append(element);
    }
    ASSERT_TRUE(store->SaveCategoryList(rows4, 4));
    ItemQueryDataModel second;
    second.Set_Kind(0);
    second.Set_CategoryId(11);
    driver->FillFilterCtgSonList_2(second);
    EXPECT_EQ(second.Get_DescendantCategoryIds(), (QList<int>{40, 41}));
    // Textures still walk the texture categories.
    second.Set_Kind(2);
    driver->FillFilterCtgSonList_2(second);
    // The three rows saved above play no part here: the answer comes from the texture categories
    // in memory, where 12 has parent 11.
    EXPECT_EQ(second.Get_DescendantCategoryIds(), QList<int>{12});
    ItemQueryDataModel untouched;
    // With no category chosen the second filter returns without clearing, so descendants set
    // earlier by the caller stay in the query.
    untouched.Set_DescendantCategoryIds({5});
    driver->FillFilterCtgSonList_2(untouched);
    EXPECT_EQ(untouched.Get_DescendantCategoryIds(), QList<int>{5});
}

} // namespace
