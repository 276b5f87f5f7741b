// The SketchUp catalogue mirror, its searches and the downloaded models in the
// real store file, checked through a connection of the test's own.
#include "data/records/CategoryDataModel.h"
#include "data/net/DataDriver.h"
#include "data/records/IdNameRecord.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "data/records/ShowItemDataModel.h"
#include "data/records/ItemQueryDataModel.h"
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/SessionState.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreInspector.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>

namespace {

Json::Value Model(int id, const std::string &name = "m", const std::string &spaces = "", const std::string &styles = "")
{
    Json::Value m = sim::catalogueModel(id, name, "/upload/t" + std::to_string(id) + ".png",
                                        "/upload/f" + std::to_string(id) + ".skp");
    m["roomtype_ids"] = spaces;
    m["style_ids"] = styles;
    return m;
}

Json::Value Array(std::initializer_list<Json::Value> items)
{
    Json::Value a(Json::arrayValue);
    for (const auto &i : items)
        a.append(i);
    return a;
}

QList<int> Ids(const QMap<int, ShowItemDataModel> &rows)
{
    QList<int> ids;
    for (const auto &row : rows)
        ids << row.Get_Id();
    return ids;
}

class CatalogueStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        ASSERT_TRUE(store->IsStoreOpen());
    }
    void TearDown() override { UserDataDir.clear(); }

    QMap<int, ShowItemDataModel> Search(const ItemQueryDataModel &q, bool *ok = nullptr)
    {
        QMap<int, ShowItemDataModel> rows;
        const bool result = store->SearchCatalog(q, rows);
        if (ok)
            *ok = result;
        return rows;
    }

    StoreInspector db;
    LocalStoreDataDriver *store = nullptr;
};

TEST_F(CatalogueStore, PagesRaiseTheLargestIdAndKeepKnownRows)
{
    int largest = 5;
    EXPECT_TRUE(store->SaveModels(Json::Value(Json::arrayValue), largest, false));
    EXPECT_EQ(largest, 5);

    EXPECT_TRUE(store->SaveModels(Array({Model(7, "seven"), Model(3, "three"), Model(9, "nine")}), largest, false));
    EXPECT_EQ(largest, 9);
    EXPECT_EQ(db.Value("select count(*) from models").toInt(), 3);

    // A known id in insert mode keeps the stored row.
    largest = 0;
    EXPECT_TRUE(store->SaveModels(Array({Model(7, "other name")}), largest, false));
    EXPECT_EQ(db.Value("select name from models where id=7").toString(), "seven");
    EXPECT_EQ(largest, 7);

    int maxId = -1, count = -1;
    EXPECT_TRUE(store->GetModelsMaxId(maxId));
    EXPECT_TRUE(store->GetModelsCount(count));
    EXPECT_EQ(maxId, 9);
    EXPECT_EQ(count, 3);
}

TEST_F(CatalogueStore, UpdatesSendOnlyChangedFilesBackToTheDownloaders)
{
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(Array({Model(1), Model(2)}), largest, false));
    ASSERT_TRUE(store->SetModelSkpLoaded(1));
    ASSERT_TRUE(store->SetModelSkpLoaded(2));
    ASSERT_TRUE(store->SetModelThumbLoaded(1));

    Json::Value same = Model(1, "renamed");
    Json::Value moved = Model(2);
    moved["skp_model"] = "/upload/new2.skp";
    EXPECT_TRUE(store->SaveModels(Array({same, moved, Model(3, "new")}), largest, true));
    EXPECT_EQ(db.Value("select name from models where id=1").toString(), "renamed");
    EXPECT_EQ(db.Value("select is_skp_model_loaded from models where id=1").toInt(), 1);
    EXPECT_EQ(db.Value("select is_thumb_loaded from models where id=1").toInt(), 1);
    EXPECT_EQ(db.Value("select is_skp_model_loaded from models where id=2").toInt(), 0);
    // Updating a model that is not stored inserts it.
    EXPECT_EQ(db.Value("select name from models where id=3").toString(), "new");
    EXPECT_EQ(largest, 3);
}

TEST_F(CatalogueStore, GoodsListAndWrongTypedMembers)
{
    Json::Value withGoods = Model(1);
    Json::Value good;
    good["id"] = 77;
    good["name"] = "shop";
    good["url"] = "http://shop/77";
    withGoods["goodsList"] = Array({good});
    Json::Value noGoods = Model(2);
    noGoods["goodsList"] = Json::Value(Json::arrayValue);

    // Members of the wrong type read as 0 or "", and the row is stored.
    Json::Value odd = Model(3);
    odd["name"] = Json::Value(Json::objectValue);
    odd["type"] = "not a number";
    odd["color"] = Array({1, 2});
    odd["thumb"] = 12;
    odd["goodsList"] = "none";
    odd["is_del"] = Json::Value();
    Json::Value oddGoods = Model(4);
    oddGoods["goodsList"] = Array({Json::Value("text")});
    // Not an object, or no usable id: refused without stopping the page.
    Json::Value noId = Model(0);
    noId.removeMember("id");
    const Json::Value page = Array({withGoods, noGoods, odd, oddGoods, Json::Value("junk"), noId, Json::Value(5)});
    int largest = 0;
    EXPECT_NO_THROW(EXPECT_TRUE(store->SaveModels(page, largest, false)));
    EXPECT_EQ(largest, 4);
    EXPECT_EQ(db.Rows("select good_id,good_name,good_url from models where id=1").front(),
              (QVariantList{77, "shop", "http://shop/77"}));
    EXPECT_EQ(db.Rows("select good_id,good_name,good_url from models where id=2").front(),
              (QVariantList{0, " ", " "}));
    EXPECT_EQ(db.Rows("select name,type,color_id,thumb,is_del,good_id from models where id=3").front(),
              (QVariantList{"", 0, 0, "12", 0, 0}));
    EXPECT_EQ(db.Value("select good_id from models where id=4").toInt(), 0);
    EXPECT_EQ(db.Value("select count(*) from models").toInt(), 4);
    // A reply that is no list stores nothing.
    EXPECT_FALSE(store->SaveModels(Json::Value(Json::objectValue), largest, false));
}

TEST_F(CatalogueStore, AnElementThatFailsIsFetchedAgain)
{
    // The database refuses id 8 (as a full disk or a broken row would).
    ASSERT_TRUE(db.Exec("create trigger refuse8 before insert on models when NEW.id = 8 "
                        "begin select raise(abort, 'refused'); end"));
    int largest = 5;
    EXPECT_FALSE(store->SaveModels(Array({Model(6), Model(7), Model(8), Model(9), Model(10)}), largest, false));
    // The next page starts at 7, so 8 comes again; 9 and 10 are kept.
    EXPECT_EQ(largest, 7);
    EXPECT_EQ(db.Value("select count(*) from models").toInt(), 4);

    ASSERT_TRUE(db.Exec("drop trigger refuse8"));
    EXPECT_TRUE(store->SaveModels(Array({Model(8), Model(9), Model(10)}), largest, false));
    EXPECT_EQ(largest, 10);
    EXPECT_EQ(db.Value("select count(*) from models").toInt(), 5);
}

TEST_F(CatalogueStore, TexturesAndTheirThumbnails)
{
    Json::Value t1 = sim::catalogueTexture(1, "oak", "http://x/1.jpg");
    Json::Value t2 = sim::catalogueTexture(2, "pine", "http://x/2.jpg");
    Json::Value gone = sim::catalogueTexture(3, "gone", "http://x/3.jpg");
    gone["is_del"] = 1;
    int largest = 0;
    ASSERT_TRUE(store->SaveTextures(Array({t1, t2, gone}), largest, false));
    EXPECT_EQ(largest, 3);
    QString thumb;
    EXPECT_TRUE(store->GetTextureThumb(2, thumb));
    EXPECT_EQ(thumb, "http://x/2.jpg");
    thumb = "kept";
    EXPECT_TRUE(store->GetTextureThumb(99, thumb));
    EXPECT_EQ(thumb, "kept");
    ASSERT_TRUE(store->SetTextureThumbLoaded(1));
    std::list<int> missing;
    EXPECT_TRUE(store->GetTextureIdsWithoutThumb(missing, 5));
    EXPECT_EQ(missing, (std::list<int>{2}));
    // A changed picture address needs a new download.
    t1["thumb"] = "http://x/1b.jpg";
    ASSERT_TRUE(store->SaveTextures(Array({t1}), largest, true));
    missing.clear();
    store->GetTextureIdsWithoutThumb(missing, 5);
    EXPECT_EQ(missing, (std::list<int>{2, 1}));
}

TEST_F(CatalogueStore, MissingThumbnailsLargestFirstWithinTheLimit)
{
    Json::Value page(Json::arrayValue);
    for (int id = 1; id <= 12; ++id) {
        Json::Value m = Model(id);
        m["is_del"] = id == 11 ? 1 : 0;
        page.append(m);
    }
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));
    store->SetModelThumbLoaded(12);
    std::list<int> ids;
    EXPECT_TRUE(store->GetModelIdsWithoutThumb(ids, 5));
    EXPECT_EQ(ids, (std::list<int>{10, 9, 8, 7, 6}));
    QString path, url = "kept";
    EXPECT_TRUE(store->GetModelSkpPath(4, path));
    EXPECT_EQ(path, "/upload/f4.skp");
    EXPECT_TRUE(store->SetModelSkpLoadedFlag(4, true));
    EXPECT_EQ(db.Value("select is_skp_model_loaded from models where id=4").toInt(), 1);
    EXPECT_TRUE(store->SetModelSkpLoadedFlag(4, false));
    EXPECT_EQ(db.Value("select is_skp_model_loaded from models where id=4").toInt(), 0);
    EXPECT_TRUE(store->GetModelGoodUrl(404, url));
    EXPECT_EQ(url, "kept");
}

TEST_F(CatalogueStore, CategoryListsAreReplacedWhole)
{
    auto element = [](int id, const char *name, int parent = 0, const char *ids = "") {
        Json::Value v;
        v["id"] = id;
        v["name"] = name;
        v["parent"] = parent;
        v["category_ids"] = ids;
        return v;
    };
    ASSERT_TRUE(store->SaveCategoryList(Array({element(1, "a"), element(2, "b"), element(3, "c")}), 3));
    EXPECT_TRUE(store->SaveCategoryList(Array({element(5, "modern"), element(6, "classic")}), 3));
    QMap<int, IdNameRecord> styles;
    EXPECT_TRUE(store->GetStyles(styles));
    EXPECT_EQ(styles.keys(), (QList<int>{5, 6}));
    EXPECT_EQ(styles[6].Get_Name(), "classic");
    // No list of kind 7: nothing happens.
    EXPECT_TRUE(store->SaveCategoryList(Array({element(9, "x")}), 7));
    // A malformed reply keeps the stored list.
    EXPECT_FALSE(store->SaveCategoryList(Json::Value("oops"), 3));
    EXPECT_EQ(db.Value("select count(*) from style").toInt(), 2);
    EXPECT_FALSE(store->ClearCategoryTable(7));

    ASSERT_TRUE(store->SaveCategoryList(Array({element(1, "room"), element(2, "kitchen")}), 1));
    ASSERT_TRUE(store->SaveCategoryList(Array({element(4, "white")}), 2));
    QMap<int, IdNameRecord> spaces, colors;
    store->GetSpaces(spaces);
    store->GetColors(colors);
    EXPECT_EQ(spaces.size(), 2);
    EXPECT_EQ(colors[4].Get_Name(), "white");

    ASSERT_TRUE(store->SaveCategoryList(Array({element(11, "wood"), element(12, "oak", 11)}), 5));
    QMap<int, CategoryDataModel> skins;
    store->GetTextureCategories(skins);
    EXPECT_EQ(skins[12].Get_ParentId(), 11);

    QMap<int, CategoryDataModel> tree;
    CategoryDataModel c;
    c.Set_Id(40);
    c.Set_Name("chairs");
    c.Set_ParentId(4);
    tree.insert(40, c);
    EXPECT_TRUE(store->SaveModelCategories(tree));
    QMap<int, CategoryDataModel> read;
    EXPECT_TRUE(store->GetModelCategories(read));
    EXPECT_EQ(read.keys(), (QList<int>{40}));
    EXPECT_EQ(db.Value("select category_ids from model_category where id=40").toString(), " ");
}

TEST_F(CatalogueStore, ChildCategoriesMatchWholeIds)
{
    auto element = [](int id, const char *ids) {
        Json::Value v;
        v["id"] = id;
        v["name"] = "c";
        v["parent"] = 0;
        v["category_ids"] = ids;
        return v;
    };
    ASSERT_TRUE(store->SaveCategoryList(
        Array({element(1, "5"), element(2, "15"), element(3, "51,52"), element(4, "3,5,7"), element(5, "4, 5")}), 4));
    std::list<int> ids;
    EXPECT_TRUE(store->GetChildCategoryIds(5, ids));
    ids.sort();
    EXPECT_EQ(ids, (std::list<int>{1, 4, 5}));
}

TEST_F(CatalogueStore, RelationsAndTopCategories)
{
    Json::Value rel(Json::objectValue);
    rel[u8"室内空间"] = "12,13";
    rel["b"] = "1,2,";
    EXPECT_TRUE(store->SaveModelCategoryRel(rel));
    QMap<QString, QSet<int>> rels;
    EXPECT_TRUE(store->GetModelCategoryRels(rels));
    EXPECT_EQ(rels["b"], (QSet<int>{0, 1, 2}));
    EXPECT_FALSE(store->SaveModelCategoryRel(Json::Value(Json::objectValue)));
    EXPECT_FALSE(store->SaveModelCategoryRel(Json::Value("no object")));

    EXPECT_TRUE(store->SaveModelCategoryRel(rel));
    QMap<int, CategoryDataModel> tree;
    for (auto [id, parent] : std::vector<std::pair<int, int>>{{101, 12}, {102, 12}, {103, 99}}) {
        CategoryDataModel c;
        c.Set_Id(id);
        c.Set_Name("x");
        c.Set_ParentId(parent);
        tree.insert(id, c);
    }
    ASSERT_TRUE(store->SaveModelCategories(tree));
    EXPECT_EQ(store->GetTopCategoryName(8), QString::fromUtf8("室内空间"));
    EXPECT_EQ(store->GetTopCategoryName(42), "");
    EXPECT_EQ(store->GetTopCategoryIdList(8), "101,102,12,13");
    EXPECT_EQ(store->GetTopCategoryIdList(3), "");
}

TEST_F(CatalogueStore, UpdateTimesShareOneRow)
{
    QString time = "unchanged";
    store->LastCatalogUpdateTime(1, time, true);
    EXPECT_EQ(time, "unchanged");
    QString model = "2020-01-02 03:04:05";
    store->LastCatalogUpdateTime(1, model, false);
    QString texture = "2021-06-07 08:09:10";
    store->LastCatalogUpdateTime(2, texture, false);
    QString readModel, readTexture;
    store->LastCatalogUpdateTime(1, readModel, true);
    store->LastCatalogUpdateTime(2, readTexture, true);
    EXPECT_EQ(readModel, model);
    EXPECT_EQ(readTexture, texture);
}

TEST_F(CatalogueStore, SearchesFilterAsAsked)
{
    Json::Value page(Json::arrayValue);
    auto add = [&](int id, const std::string &name, const std::string &spaces, const std::string &styles, int type,
                   int category, int isDel = 0, int goods = 0) {
        Json::Value m = Model(id, name, spaces, styles);
        m["type"] = type;
        m["category"] = category;
        m["is_del"] = isDel;
        if (goods) {
            Json::Value g;
            g["id"] = goods;
            g["name"] = "g";
            g["url"] = "u";
            m["goodsList"] = Array({g});
        }
        page.append(m);
    };
    add(1, "sofa", "5", "2", 0, 5);
    add(2, "big sofa", "15", "5,25", 1, 12);
    add(3, "chair", "51,3", "5", 0, 13);
    add(4, "table", "3,5,7", "", 1, 20, 0, 9);
    add(5, "sofa gone", "5", "", 0, 5, 1);
    add(6, "lamp", "25", "", 0, 5);
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));

    ItemQueryDataModel q;
    q.Set_Kind(1);
    EXPECT_EQ(Ids(Search(q)), (QList<int>{6, 4, 3, 2, 1}));  // withdrawn 5 left out, largest first

    struct Case
    {
        const char *name;
        std::function<void(ItemQueryDataModel &)> set;
        QList<int> ids;
    };
    const std::vector<Case> cases = {
        {"space 5 is a whole id", [](ItemQueryDataModel &x) { x.Set_SpaceId(5); }, {4, 1}},
        {"style 5 is a whole id", [](ItemQueryDataModel &x) { x.Set_StyleId(5); }, {3, 2}},
        {"type filter 1 is type 0", [](ItemQueryDataModel &x) { x.Set_TypeFilter(1); }, {6, 3, 1}},
        {"type filter 2 is type 1", [](ItemQueryDataModel &x) { x.Set_TypeFilter(2); }, {4, 2}},
        {"goods only", [](ItemQueryDataModel &x) { x.Set_GoodsFilter(1); }, {4}},
        {"keyword", [](ItemQueryDataModel &x) { x.Set_Keyword("sofa"); }, {2, 1}},
        {"category with descendants",
         [](ItemQueryDataModel &x) {
             x.Set_CategoryId(5);
             x.Set_DescendantCategoryIds({12, 13});
         },
         {6, 3, 2, 1}},
        {"category and space",
         [](ItemQueryDataModel &x) {
             x.Set_CategoryId(5);
             x.Set_SpaceId(25);
         },
         {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemQueryDataModel query;
        query.Set_Kind(1);
        c.set(query);
        bool ok = false;
        const auto rows = Search(query, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Ids(rows), c.ids);
        EXPECT_EQ(rows.keys(), [&] {
            QList<int> keys;
            for (int i = 0; i < c.ids.size(); ++i)
                keys << i;
            return keys;
        }());
    }

    // The row's fields come from the right columns.
    ItemQueryDataModel one;
    one.Set_Kind(1);
    one.Set_GoodsFilter(1);
    const ShowItemDataModel row = Search(one).value(0);
    EXPECT_EQ(row.Get_Kind(), 1);
    EXPECT_EQ(row.Get_Name(), "table");
    EXPECT_EQ(row.Get_Type(), 1);
    EXPECT_EQ(row.Get_CategoryId(), 20);
    EXPECT_EQ(row.Get_SpaceIds(), "3,5,7");
    EXPECT_EQ(row.Get_Thumb(), "/upload/t4.png");
    EXPECT_EQ(row.Get_SkpFile(), "/upload/f4.skp");
    EXPECT_EQ(row.Get_Goods(), 9);
    EXPECT_EQ(row.Get_ColorId(), db.Value("select color_id from models where id=4").toInt());
    EXPECT_EQ(row.Get_StyleIds(), db.Value("select style_ids from models where id=4").toString());
    EXPECT_EQ(row.Get_SkpLoaded(), 0);
    ASSERT_TRUE(store->SetModelSkpLoaded(4));
    EXPECT_EQ(Search(one).value(0).Get_SkpLoaded(), 1);
}

TEST_F(CatalogueStore, HostileKeywordsAreMatchedLiterally)
{
    Json::Value page(Json::arrayValue);
    const std::vector<std::string> names = {"it's oak", "100% wool", "a_b", "ab", "back\\slash", "plain",
                                            u8"现代沙发"};
    for (size_t i = 0; i < names.size(); ++i)
        page.append(Model(int(i) + 1, names[i]));
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));

    struct Case
    {
        std::string keyword;
        QList<int> ids;
    };
    const std::vector<Case> cases = {
        {"'", {1}},
        {"it's", {1}},
        {"%", {2}},
        {"_", {3}},
        {"a_b", {3}},
        {"\\", {5}},
        {"'; drop table models; --", {}},
        {"%1", {}},
        {"' or '1'='1", {}},
        {u8"沙发", {7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        for (int kind : {1, 2}) {
            ItemQueryDataModel q;
            q.Set_Kind(kind);
            q.Set_Keyword(QString::fromStdString(c.keyword));
            bool ok = false;
            const auto rows = Search(q, &ok);
            EXPECT_TRUE(ok);
            if (kind == 1) {
                EXPECT_EQ(Ids(rows), c.ids);
            }
        }
    }
    EXPECT_EQ(db.Value("select count(*) from models").toInt(), int(names.size()));
}

TEST_F(CatalogueStore, TheUsersModelsAndTextureQueries)
{
    Json::Value page(Json::arrayValue);
    for (int id : {5, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 9999, 10000, 12000}) {
        Json::Value m = Model(id);
        page.append(m);
    }
    int largest = 0;
    ASSERT_TRUE(store->SaveModels(page, largest, false));
    store->SetModelSkpLoaded(20);
    ItemQueryDataModel mine;
    mine.Set_Kind(13);
    const auto rows = Search(mine);
    EXPECT_EQ(rows.size(), 10);
    for (const auto &r : rows)
        EXPECT_LT(r.Get_Id(), 10000);
    EXPECT_EQ(rows.value(0).Get_Id(), 9999);
    mine.Set_LoadedFilter(1);
    EXPECT_EQ(Ids(Search(mine)), (QList<int>{20}));

    Json::Value textures(Json::arrayValue);
    for (int id = 1; id <= 3; ++id) {
        Json::Value t = sim::catalogueTexture(id, "t" + std::to_string(id), "http://x/t.jpg");
        t["skin_category"] = id == 1 ? 5 : id == 2 ? 12 : 7;
        t["roomtype_ids"] = id == 3 ? "15" : "5";
        textures.append(t);
    }
    ASSERT_TRUE(store->SaveTextures(textures, largest, false));
    ItemQueryDataModel tq;
    tq.Set_Kind(2);
    EXPECT_EQ(Ids(Search(tq)), (QList<int>{3, 2, 1}));
    tq.Set_CategoryId(5);
    tq.Set_DescendantCategoryIds({12, 13});
    const auto found = Search(tq);
    EXPECT_EQ(Ids(found), (QList<int>{2, 1}));
    EXPECT_EQ(found.value(0).Get_Kind(), 2);
    EXPECT_EQ(found.value(0).Get_CategoryId(), 12);
    tq.Set_SpaceId(15);
    EXPECT_TRUE(Search(tq).isEmpty());
}

TEST(CatalogueStoreClosed, SavesReportFailureWithoutAStore)
{
    TempHome home;
    UserDataDir = "/proc/no-such-folder/";
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    ASSERT_FALSE(store->IsStoreOpen());
    int largest = 3;
    EXPECT_FALSE(store->SaveModels(Array({Model(4)}), largest, false));
    EXPECT_FALSE(store->SaveTextures(Array({sim::catalogueTexture(4, "t", "x")}), largest, true));
    EXPECT_EQ(largest, 3);
    EXPECT_FALSE(store->SaveCategoryList(Array({Json::Value(Json::objectValue)}), 1));
    EXPECT_FALSE(store->SaveModelCategories(QMap<int, CategoryDataModel>()));
    EXPECT_FALSE(store->SaveModelCategoryRel(Json::Value(Json::objectValue)));
    ItemQueryDataModel q;
    QMap<int, ShowItemDataModel> rows;
    EXPECT_FALSE(store->SearchCatalog(q, rows));
    UserDataDir.clear();
}

class LoadedModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<SimServer>(SimServer::Demo);
        ASSERT_TRUE(server->isRunning());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
        ASSERT_TRUE(session->DoLogin("demo", "demo123"));
        account = session->GetAccount();
        userId = session->GetUserId();
    }
    void TearDown() override
    {
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        server.reset();
        UserDataDir.clear();
    }

    ItemDataModel Item(int id, const QString &name, int userId, const QString &userName, int sortIndex)
    {
        ItemDataModel item;
        item.Set_Id(id);
        item.Set_Name(name);
        item.Set_CategoryId(3);
        item.Set_Thumb200("small.png");
        item.Set_Thumb("big.png");
        item.Set_SkpModel("m.skp");
        item.Set_UserId(userId);
        item.Set_UserName(userName);
        item.Set_SortIndex(sortIndex);
        item.Set_Price(12.3456789);
        item.Set_SkpLoaded(true);
        return item;
    }

    StoreInspector db;
    std::unique_ptr<SimServer> server;
    LocalStoreDataDriver *store = nullptr;
    QString account;
    int userId = 0;
};

TEST_F(LoadedModels, SavedReadAndSearched)
{
    ASSERT_TRUE(store->SaveLoadedModel(Item(1, "mine", userId, account, 5)));
    ASSERT_TRUE(store->SaveLoadedModel(Item(2, "shared", 7, "someone", 9)));
    ASSERT_TRUE(store->SaveLoadedModel(Item(3, "nobody's", 0, "other", 1)));
    EXPECT_DOUBLE_EQ(db.Value("select price from loaded_models where id=1").toDouble(), 12.3457);

    ItemQueryDataModel mine;
    mine.Set_Kind(13);
    QMap<int, ShowItemDataModel> rows;
    EXPECT_TRUE(store->SearchLoadedModels(mine, rows));
    EXPECT_EQ(Ids(rows), (QList<int>{1}));
    EXPECT_EQ(rows.value(0).Get_BigThumb(), "big.png");
    EXPECT_EQ(rows.value(0).Get_SkpLoaded(), 1);

    ItemQueryDataModel all;
    all.Set_Kind(1);
    rows.clear();
    EXPECT_TRUE(store->SearchLoadedModels(all, rows));
    // Rows of any user with an id (the session's user among them), best sort index first.
    EXPECT_EQ(Ids(rows), (QList<int>{2, 1}));
    all.Set_Keyword("'");
    rows.clear();
    EXPECT_TRUE(store->SearchLoadedModels(all, rows));
    EXPECT_TRUE(rows.isEmpty());

    ItemQueryDataModel textures;
    textures.Set_Kind(2);
    EXPECT_FALSE(store->SearchLoadedModels(textures, rows));

    // A broken stored JSON text gives no big picture, still loaded.
    ASSERT_TRUE(db.Exec("update loaded_models set expand_json='{broken' where id=2"));
    rows.clear();
    all.Set_Keyword("shared");
    EXPECT_TRUE(store->SearchLoadedModels(all, rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0).Get_BigThumb(), "");
    EXPECT_EQ(rows.value(0).Get_SkpLoaded(), 1);

    QMap<int, ItemDataModel> items;
    EXPECT_TRUE(store->GetLoadedModels(items));
    EXPECT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1].Get_SkpLoaded());
    EXPECT_EQ(items[1].Get_Thumb(), "big.png");
    EXPECT_EQ(items[1].Get_Thumb200(), "small.png");

    // None of the three files loaded: the model leaves the table.
    ItemDataModel none = Item(1, "mine", userId, account, 5);
    none.Set_SkpLoaded(false);
    EXPECT_TRUE(store->SaveLoadedModel(none));
    EXPECT_EQ(db.Value("select count(*) from loaded_models where id=1").toInt(), 0);
}

TEST(CatalogueMirror, PagesFromThePlatformLandInTheStore)
{
    StoreInspector db;
    SimServer server(SimServer::Demo);
    ASSERT_TRUE(server.isRunning());
    {
        std::lock_guard<std::recursive_mutex> guard(server->lock());
        server->area<sim::SessionState>().restTokens["mirror-token"] = sim::SimRestSession{1001, "m", false};
        server->area<sim::CatalogueState>().pageSize = 4;
    }
    for (int id = 300; id < 311; ++id)
        sim::addCatalogueModel(server.sim(), Model(id, "m" + std::to_string(id)));
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    DataDriver transport;

    // What the catalogue's list loop does: from the largest stored id on,
    // page by page, until a page is short.
    int pages = 0;
    for (;;) {
        int high = 0;
        store->GetModelsMaxId(high);
        int status = 0;
        const QString reply =
            transport.Get("model/api/list", QString("&mid=%1").arg(high), "mirror-token", &status, true);
        ASSERT_EQ(status, 200) << reply.toStdString();
        Json::Value page;
        ASSERT_TRUE(Json::Reader().parse(reply.toStdString(), page));
        int largest = high;
        ASSERT_TRUE(store->SaveModels(page, largest, false));
        ++pages;
        if (page.size() < 4)
            break;
        ASSERT_LT(pages, 10);
    }
    int count = 0;
    store->GetModelsCount(count);
    EXPECT_EQ(count, 6 + 11);  // the demo's six and the eleven added
    EXPECT_EQ(pages, 5);
    const auto asked = server->requestsTo("/rest/model/api/list");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().param("format"), "json");
    EXPECT_EQ(asked.back().param("mid"), "309");

    // Without the session token the platform refuses.
    int status = 0;
    transport.Get("model/api/list", "&mid=0", "", &status, true);
    EXPECT_EQ(status, 401);
    UserDataDir.clear();
}

} // namespace
