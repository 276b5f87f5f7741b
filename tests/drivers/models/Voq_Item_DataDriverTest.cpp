// The model library driver against the stand-in's legacy API host: query
// texts, strict reply reading, the address fix-up, categories, attributes and
// the check before a model download.
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/models/ModelQueryDataModel.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "data/records/ItemQueryDataModel.h"
#include "platform-sim/ModelLibraryState.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <set>

namespace {

using Models = QMap<int, ShowItemDataModel>;

// Runs the model library driver against simulated legacy and REST hosts. A typical test makes a
// call, then compares the request the simulator recorded, the rows and info the call filled in,
// and what was left in the item cache, the local store or the log. Sessions, cache and store are
// process-wide singletons, so SetUp opens the store and clears both sessions, and a test that
// needs an account signs in itself. The expected ids and totals mostly come from the simulator's
// demo data.
class ModelLibrary : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        l2->ClearSession();
        l1->ClearSession();
    }
    void TearDown() override
    {
        // The sessions outlive the fixture, so a sign-in made by one test would otherwise still be
        // there for whatever runs next in the process.
        l1->ClearSession();
        l2->ClearSession();
        DemoPlatformTest::TearDown();
    }

    // The path is given without a leading slash: "model/getMyModel" looks up
    // "/legacy/model/getMyModel". Callers use back() for the latest request, which needs at least
    // one to have been recorded.
    std::vector<sim::RecordedRequest> Legacy(const std::string &path) { return server->sim().requestsTo("/legacy/" + path); }

    // QMap iterates by ascending key, so the ids come out in key order. That equals reply order
    // only because the driver numbers the rows as it adds them.
    static QList<int> IdsOf(const Models &models)
    {
        QList<int> ids;
        for (const ShowItemDataModel &m : models)
            ids << m.Get_Id();
        return ids;
    }

    Voq_Item_DataDriver driver;  // a driver of the test's own: its id list starts empty
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
};

TEST(ModelQuery, FieldsThatAreSetBecomeTheQueryText)
{
    struct Case
    {
        const char *name;
        std::function<void(ModelQueryDataModel &)> set;
        QString query;
    };
    const std::vector<Case> cases = {
        {"a new record asks for the first page only", [](ModelQueryDataModel &) {}, "currentPage=1"},
        {"isFree 0 is sent", [](ModelQueryDataModel &q) { q.Set_IsFree(0); }, "isFree=0&currentPage=1"},
        {"cloudType 0 is sent", [](ModelQueryDataModel &q) { q.Set_CloudType(0); }, "cloudType=0&currentPage=1"},
        {"-1 is not sent", [](ModelQueryDataModel &q) { q.Set_IsFree(-1); q.Set_CloudType(-1); }, "currentPage=1"},
        {"a currentPage of 0 is left out", [](ModelQueryDataModel &q) { q.Set_CurrentPage(0); }, ""},
        {"zeros of the other numbers are left out",
         [](ModelQueryDataModel &q) {
             // For these four numbers 0 means "not set", unlike isFree and cloudType, where 0 is a
             // real value and -1 means "not set". Treating both groups alike would either drop a
             // wanted filter or send an unwanted one.
             q.Set_UserId(0);
             q.Set_CategoryId(0);
             q.Set_Type(0);
             q.Set_PageSize(0);
             q.Set_CurrentPage(2);
         },
         "currentPage=2"},
        {"every field in order",
         [](ModelQueryDataModel &q) {
             q.Set_Id(99);  // not sent
             q.Set_Name("sofa");
             q.Set_UserId(1001);
             q.Set_CategoryId(11);
             q.Set_CategoryType(2);
             // The separators must arrive encoded: ':' becomes %3A and ';' becomes %3B, so the
             // text is sent as 5%3A51%3B6%3A62.
             q.Set_Attributes("5:51;6:62");
             q.Set_SortKey("hot");
             q.Set_IsFree(1);
             q.Set_CloudType(0);
             q.Set_Type(3);
             q.Set_PageSize(140);
             q.Set_CurrentPage(4);
         },
         "name=sofa&userId=1001&categoryId=11&categorytype=2&attributes=5%3A51%3B6%3A62&sortKey=hot&isFree=1"
         "&cloudType=0&type=3&pageSize=140&currentPage=4"},
        {"a typed name cannot add fields", [](ModelQueryDataModel &q) { q.Set_Name(QString::fromUtf8("沙发&userId=7")); },
         "name=%E6%B2%99%E5%8F%91%26userId%3D7&currentPage=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so only its own setters count. The default currentPage of
        // 1 is why most of the expected texts end in currentPage=1.
        ModelQueryDataModel q;
        c.set(q);
        EXPECT_EQ(Voq_Item_DataDriver::BuildQuery(q), c.query);
    }
}

TEST_F(ModelLibrary, QueriesSendTheirFieldsAndFillTheRowsInReplyOrder)
{
    Models models;
    StringMap info;
    ModelQueryDataModel query;
    query.Set_CategoryId(1);
    query.Set_IsFree(1);
    query.Set_PageSize(140);
    ASSERT_TRUE(driver.ApiGetModelByQuery(query, models, info));
    EXPECT_EQ(Legacy("model/getModelByQuery").back().target,
              "/legacy/model/getModelByQuery?categoryId=1&isFree=1&pageSize=140&currentPage=1");
    // The keys are row positions counted from 0, not model ids: the second row has key 1 and id
    // 503.
    EXPECT_EQ(models.keys(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(IdsOf(models), (QList<int>{501, 503, 504, 508}));
    EXPECT_EQ(info.value("code"), "0");
    EXPECT_EQ(info.value("totalItem"), "4");
    EXPECT_FALSE(info.contains("errMsg"));
    // Every model went into the item cache.
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(503).Get_Name(), QString::fromUtf8("实木茶几"));

    // The driver adds to the map it is given, so without clearing it the rows of the previous
    // query would mix into the next comparison.
    models.clear();
    ASSERT_TRUE(driver.ApiGetModelByName(QString::fromUtf8("沙发"), models, info, 1));
    EXPECT_EQ(Legacy("model/getModelByName").back().param("name"), u8"沙发");
    EXPECT_EQ(Legacy("model/getModelByName").back().param("pageSize"), "140");
    EXPECT_EQ(IdsOf(models), (QList<int>{501, 502, 508}));
    // Encoded texts keep their "%" signs whatever follows them.
    models.clear();
    // "%1" and "%2" look like the place markers of QString::arg, and the encoded text "%252%251"
    // still contains such sequences. If the address were built by chained arg calls, a later
    // argument could land inside the name.
    ASSERT_TRUE(driver.ApiGetModelByName("%2%1&x=1", models, info, 7));
    EXPECT_EQ(Legacy("model/getModelByName").back().target,
              "/legacy/model/getModelByName?name=%252%251%26x%3D1&pageSize=140&currentPage=7");
    EXPECT_EQ(Legacy("model/getModelByName").back().param("name"), "%2%1&x=1");

    models.clear();
    ASSERT_TRUE(driver.ApiGetModelByCtgId(2, models, info, 1));
    EXPECT_EQ(IdsOf(models), (QList<int>{505, 506}));
    models.clear();
    ASSERT_TRUE(driver.ApiGetModelByAttrId(6, models, info, 1));
    EXPECT_EQ(IdsOf(models), (QList<int>{501, 502}));
    models.clear();
    // The pair "5:52" travels as one encoded ppath value beside the category. It narrows category
    // 1 to model 502, while asking for attribute 6 above matched both 501 and 502.
    ASSERT_TRUE(driver.ApiGetModelByAttrValue(1, "5:52", models, info, 1));
    EXPECT_EQ(Legacy("model/getModelByAttributeValue").back().target,
              "/legacy/model/getModelByAttributeValue?categoryId=1&ppath=5%3A52&pageSize=140&currentPage=1");
    EXPECT_EQ(IdsOf(models), (QList<int>{502}));
}

TEST_F(ModelLibrary, RepliesAreReadStrictly)
{
    // The one well-formed row, reused in several cases. In "goods that are no list" it stands
    // before a bad row and its id is still not expected, so one bad row must keep the whole reply
    // out of the map.
    const std::string model = R"({"id": 7, "name": "chair", "thumb": "/t.png", "price": 12.5})";
    struct Case
    {
        const char *name;
        std::string body;
        bool ok;
        // The exact content of info after the call, not a subset. An unreadable reply leaves code
        // -1 alone: the case with a text id carries a totalItem of 1, and that must not show up.
        StringMap info;
        QList<int> ids;
    };
    const std::vector<Case> cases = {
        {"success", R"({"success": true, "code": 0, "totalItem": 9, "data": [)" + model + "]}", true,
         {{"code", "0"}, {"totalItem", "9"}}, {7}},
        {"a refusal with its message", R"({"success": false, "code": 12, "errMsg": "没有权限"})", false,
         {{"code", "12"}, {"errMsg", QString::fromUtf8("没有权限")}}, {}},
        {"not JSON", "<html>502 Bad Gateway</html>", false, {{"code", "-1"}}, {}},
        {"an id that is text", R"({"success": true, "code": 0, "totalItem": 1, "data": [{"id": "7"}]})", false,
         {{"code", "-1"}}, {}},
        {"goods that are no list",
         R"({"success": true, "code": 0, "totalItem": 2, "data": [)" + model +
             R"(, {"id": 8, "isGoods": true, "goods": {"id": 1}}]})",
         false, {{"code", "-1"}}, {}},
        {"goods with a text id",
         R"({"success": true, "code": 0, "data": [{"id": 8, "isGoods": true, "goods": [{"id": "1", "url": "u"}]}]})",
         false, {{"code", "-1"}}, {}},
        {"a success that is text", R"({"success": "true", "code": 0, "data": []})", false, {{"code", "-1"}}, {}},
        {"data that is no list", R"({"success": true, "code": 0, "data": {}})", false, {{"code", "-1"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->sim().addFault("/legacy/model/getModelByName", BodyFault(c.body));
        Models models;
        models.insert(42, ShowItemDataModel());  // kept: the map is added to
        StringMap info;
        // The outer macro makes an exception a failure of its own: a malformed reply has to end in
        // a false result, not in a JSON error that reaches the caller.
        EXPECT_NO_THROW(EXPECT_EQ(driver.ApiGetModelByName("x", models, info, 1), c.ok));
        EXPECT_EQ(info, c.info);
        QList<int> ids = IdsOf(models);
        // The empty row inserted under key 42 has id 0 and is listed by IdsOf too. Taking it out
        // leaves only the ids that came from the reply.
        ids.removeOne(0);
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(models.contains(42));
    }
    // The log tells the two kinds of failure apart: a refusal is written with its code and
    // message, an unreadable reply with its raw body.
    EXPECT_TRUE(LogText().contains("[Warn]ApiGetModelByName:err code=12,msg=没有权限"));
    EXPECT_TRUE(LogText().contains("[Warn]ApiGetModelByName:bad ret=<html>502 Bad Gateway</html>"));
}

TEST_F(ModelLibrary, GoodsAndTheAddressFixUp)
{
    Models models;
    StringMap info;
    ModelQueryDataModel query;
    query.Set_Name(QString::fromUtf8("沙发"));
    ASSERT_TRUE(driver.ApiGetModelByQuery(query, models, info));
    const std::string origin = server->origin();
    const QString host = QString::fromStdString(origin) + "/static";
    // The prefix ends in a slash and the stored paths begin with one, so the expected addresses
    // contain a double slash, as in "/static/client/upload//models/503.png". The driver joins the
    // parts without tidying them.
    const QString upload = host + "/client/upload/";
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    // Reads what the query above put into the cache, so the query has to run first. The cached
    // record is checked because it carries the goods, price and file addresses.
    const ItemDataModel leather = cache->GetItem(502);
    EXPECT_EQ(leather.Get_HasGoods(), 1);
    // Goods are kept as id to page address: 9001 maps to its page, with the server's origin put
    // before the path.
    EXPECT_EQ(leather.Get_Goods(), (QMap<int, QString>{{9001, QString::fromStdString(origin) + "/www/goods/9001.html"}}));
    EXPECT_EQ(leather.GetPrice(), 10.0);
    EXPECT_EQ(leather.Get_SkpModel(), host + "/models/502.skp");

    models.clear();
    ASSERT_TRUE(driver.ApiGetModelByCtgId(1, models, info, 1));
    // A model with a UE4 package loses its SketchUp address; its pictures and
    // its package on the static host move under "/client/upload/".
    const ItemDataModel table = cache->GetItem(503);
    EXPECT_EQ(table.Get_SkpModel(), "");
    EXPECT_EQ(table.Get_Thumb(), upload + "/models/503.png");
    EXPECT_EQ(table.Get_Thumb200(), table.Get_Thumb());
    EXPECT_EQ(table.Get_Ue4Model(), upload + "/ue4/503.pak");
    // A file address that is the bare static host is no file.
    EXPECT_EQ(cache->GetItem(504).Get_SkpModel(), "");
    // The counterpart to 503 and 504: a model with a real SketchUp file keeps its address on the
    // static host, without the upload part.
    EXPECT_EQ(cache->GetItem(501).Get_SkpModel(), host + "/models/501.skp");
    for (const ShowItemDataModel &row : models) {
        // The fix-up has to reach the rows handed to the caller as well as the cached records, so
        // the same picture address is checked in both.
        if (row.Get_Id() == 503) {
            EXPECT_EQ(row.Get_Thumb(), upload + "/models/503.png");
        }
    }

    // The moved addresses are where the static host serves them.
    httplib::Client client("127.0.0.1", server->sim().port());
    // Cuts the origin off the front, because the client is already bound to host and port and
    // takes only the path that begins with "/static".
    const std::string path = table.Get_Thumb().mid(int(origin.size())).toStdString();
    auto res = client.Get(path.c_str());
    // The result is empty when no reply arrived at all, so it is asserted before it is
    // dereferenced below.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
}

TEST_F(ModelLibrary, MyModelsSendTheClassifyOnlyAboveZero)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    struct Case
    {
        int classifyId;
        const char *tail;
        QList<int> ids;
    };
    // 0 and -1 both leave the field out and bring all of the account's models, 507 and 508. With
    // 12 the text "&classifyId=12" is added at the end and only 508 remains.
    const Case cases[] = {{0, "", {507, 508}}, {-1, "", {507, 508}}, {12, "&classifyId=12", {508}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classifyId);
        Models models;
        StringMap info;
        ASSERT_TRUE(driver.ApiGetMyModel(c.classifyId, models, info, 1));
        // The fields, token included, are sent in the request body and not in the address. The
        // two-argument arg below fills both markers in one pass, so a '%' inside the token could
        // not be taken for a marker.
        EXPECT_EQ(QString::fromStdString(Legacy("model/getMyModel").back().body),
                  QString("userId=1001&from=2&token=%1&pageSize=140&currentPage=1%2").arg(l2->GetToken(), c.tail));
        EXPECT_EQ(IdsOf(models), c.ids);
    }
    // Signed out: the server refuses, and the log holds no token.
    const QString token = l2->GetToken();
    l2->ClearSession();
    Models models;
    StringMap info;
    EXPECT_FALSE(driver.ApiGetMyModel(0, models, info, 1));
    // A refusal still fills info, so a caller can tell a lost session from an unreadable reply,
    // which would give -1.
    EXPECT_EQ(info.value("code"), "401");
    EXPECT_FALSE(LogText().contains(token));
}

TEST_F(ModelLibrary, ListPagesOfTheLegacyPagesByKind)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    QStringList loading;
    // Receiver for the connections below. The driver is a fixture member and outlives this test
    // body, while the slots write to a local list. Declared after that list, the context is
    // destroyed first and takes the connections with it.
    QObject context;
    QObject::connect(&driver, &Voq_Item_DataDriver::signal_api_start_loading, &context, [&] { loading << "start"; });
    QObject::connect(&driver, &Voq_Item_DataDriver::signal_api_finish_loading, &context,
                     [&](StringMap info) { loading << "finish " + info.value("totalItem"); });
    struct Case
    {
        int kind;
        int category;
        QString keyword;
        std::string target;
    };
    // The kind picks the request and decides which fields are used. 13 goes to the account's own
    // models, 11 sends the keyword as the name and drops category and attributes, and 0 sends
    // category and attributes and drops the keyword, which is why "kept out" is missing from its
    // target.
    const Case cases[] = {
        {13, 11, "", "/legacy/model/getMyModel"},
        {11, 1, QString::fromUtf8("台灯"), "/legacy/model/getModelByQuery?name=%E5%8F%B0%E7%81%AF&isFree=1&pageSize=140&currentPage=3"},
        {0, 2, "kept out", "/legacy/model/getModelByQuery?categoryId=2&attributes=5%3A51&isFree=1&pageSize=140&currentPage=3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ItemQueryDataModel query;
        query.Set_Kind(c.kind);
        query.Set_CategoryId(c.category);
        query.Set_Keyword(c.keyword);
        query.Set_IsFree(1);
        query.Set_Attributes("5:51");
        // Emptied for each case, so that the size check below proves that one call makes exactly
        // one request.
        server->sim().clearRequests();
        Models models;
        StringMap info;
        // The result is not checked on purpose of the comparison below: the request that went out
        // and the loading signals are what count here.
        driver.ApiGetModels(query, models, info, 3);
        const auto requests = server->sim().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().target, c.target);
        // The target of this kind holds no query text, so its category and page are looked up as
        // parameters. The category 11 set above arrives as classifyId.
        if (c.kind == 13) {
            EXPECT_EQ(requests.front().param("classifyId"), "11");
            EXPECT_EQ(requests.front().param("currentPage"), "3");
        }
    }
    // Each call gives one start and one finish, in that order, and finish carries the info of that
    // same call. An empty page, with a total of 0, still finishes, so a loading display can be
    // closed.
    EXPECT_EQ(loading, (QStringList{"start", "finish 1", "start", "finish 1", "start", "finish 0"}));
}

TEST_F(ModelLibrary, CategoryTreeSecondLevelIdsAndTheStore)
{
    QMap<int, CategoryDataModel> categories;
    ASSERT_TRUE(driver.ApiGetAllCategory(categories, 0));
    EXPECT_EQ(Legacy("category/getAllCategory").back().param("id"), "0");
    // The map is keyed by category id and holds the roots 1, 2 and 3 together with the categories
    // below them.
    EXPECT_EQ(categories.keys(), (QList<int>{1, 2, 3, 11, 12, 13, 21, 22, 31}));
    EXPECT_EQ(categories[21].Get_ParentId(), 2);
    EXPECT_EQ(categories[21].Get_Name(), QString::fromUtf8("吊灯"));
    // Roots are left out, and the ids follow root by root: 11 to 13 under 1, 21 and 22 under 2, 31
    // under 3.
    EXPECT_EQ(driver.GetSecondLevelCategoryIds(), (QList<int>{11, 12, 13, 21, 22, 31}));
    QMap<int, CategoryDataModel> stored;
    // A successful fetch also writes the categories to the local store, so they can be read back
    // from there without another request.
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetModelCategories(stored));
    EXPECT_EQ(stored.keys(), categories.keys());

    // The list only grows.
    QMap<int, CategoryDataModel> lamps;
    ASSERT_TRUE(driver.ApiGetAllCategory(lamps, 2));
    EXPECT_EQ(lamps.keys(), (QList<int>{21, 22}));
    // Still six: the second fetch brought 21 and 22 again, and appending them a second time would
    // have made eight.
    EXPECT_EQ(driver.GetSecondLevelCategoryIds().size(), 6);

    struct Case
    {
        const char *name;
        std::string body;
        const char *line;
    };
    // The digit in the log line separates the outcomes: 1 is a reply that was read but reports no
    // success, 0 is one whose content was not accepted. An id of 0 belongs to the second group,
    // although it is a number.
    const std::vector<Case> cases = {
        {"refused", R"({"success": false, "errMsg": "no"})", "[Warn]ApiGetAllCategory error 1:"},
        {"not JSON", "<html/>", "[Warn]ApiGetAllCategory error 0:<html/>"},
        {"a parent id that is text", R"({"success": true, "data": [{"id": 4, "name": "x", "parentId": "0"}]})",
         "[Warn]ApiGetAllCategory error 0:"},
        {"an id of 0", R"({"success": true, "data": [{"id": 0, "name": "x", "parentId": 0}]})",
         "[Warn]ApiGetAllCategory error 0:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->sim().addFault("/legacy/category/getAllCategory", BodyFault(c.body));
        QMap<int, CategoryDataModel> none;
        // A refused list leaves the caller's map empty, so a caller never works with part of a
        // tree.
        EXPECT_FALSE(driver.ApiGetAllCategory(none, 0));
        EXPECT_TRUE(none.isEmpty());
        EXPECT_TRUE(LogText().contains(c.line));
    }
    // None of the failed replies touched the id list collected earlier.
    EXPECT_EQ(driver.GetSecondLevelCategoryIds().size(), 6);
}

TEST(ModelLibraryIds, RandomCategoryIdNeverTheLastNorBeyond268)
{
    // Builds a driver holding n second-level ids, 1000 to 1000 + n - 1, without any server. It is
    // returned by pointer because a QObject cannot be copied.
    const auto withIds = [](int n) {
        auto driver = std::make_unique<Voq_Item_DataDriver>();
        QMap<int, CategoryDataModel> categories;
        // The children count as second level only because their parent is a root present in the
        // same map, so this entry is needed even when n is 0 or 1.
        CategoryDataModel root;
        root.Set_Id(1);
        categories.insert(1, root);
        for (int i = 0; i < n; ++i) {
            CategoryDataModel child;
            child.Set_Id(1000 + i);
            child.Set_ParentId(1);
            categories.insert(child.Get_Id(), child);
        }
        driver->CollectSecondLevelCategoryIds(categories);
        return driver;
    };
    // Fewer than two ids leave nothing to draw from.
    EXPECT_EQ(withIds(0)->GetRandomCategoryId(), 0);
    EXPECT_EQ(withIds(1)->GetRandomCategoryId(), 0);
    // The last id is never drawn, so with 1000 and 1001 the answer is always 1000 and can be
    // compared exactly.
    EXPECT_EQ(withIds(2)->GetRandomCategoryId(), 1000);
    // 300 ids run up to 1299, but draws stop at the 268th, which is 1267. The list has to be
    // longer than 268 for that limit to show.
    auto many = withIds(300);
    std::set<int> drawn;
    // The draw is random, so the loop checks the range of many draws instead of exact values.
    for (int i = 0; i < 200; ++i) {
        const int id = many->GetRandomCategoryId();
        EXPECT_GE(id, 1000);
        EXPECT_LT(id, 1000 + 268);
        drawn.insert(id);
    }
}

TEST(ModelLibraryIds, SecondLevelIdsRootByRoot)
{
    QMap<int, CategoryDataModel> categories;
    // Pairs of id and parent id, with 0 marking a root. Besides the two roots and their children
    // there is a third-level entry, 40 below 30, and one whose parent 99 is not in the map.
    const std::vector<std::pair<int, int>> tree = {{9, 0}, {2, 0}, {30, 9}, {5, 9}, {7, 2}, {40, 30}, {8, 99}};
    for (const auto &p : tree) {
        CategoryDataModel c;
        c.Set_Id(p.first);
        c.Set_ParentId(p.second);
        categories.insert(p.first, c);
    }
    Voq_Item_DataDriver driver;
    driver.CollectSecondLevelCategoryIds(categories);
    // The map hands out the roots by ascending id, whatever the order of insertion: root 2 gives
    // 7, then root 9 gives 5 and 30. 40 is too deep and 8 has no root, so both are left out.
    EXPECT_EQ(driver.GetSecondLevelCategoryIds(), (QList<int>{7, 5, 30}));
}

TEST_F(ModelLibrary, AttributesAreFetchedOnceAndKept)
{
    // A category of this test's own: the cache lives as long as the process.
    static int next = 7000;
    // The counter moves on at every run, so repeating the test within one process still starts
    // with a category that is not cached.
    const int category = ++next;
    {
        // The inner block frees the lock before the driver sends its request. The new category
        // gets a copy of the attributes of category 11, so the ids expected below are those of the
        // demo data.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        auto &library = server->sim().area<sim::ModelLibraryState>();
        library.attributes[category] = library.attributes[11];
    }
    QMap<int, AttributeDataModel> attributes;
    ASSERT_TRUE(driver.ApiGetAllAttribute(attributes, category));
    EXPECT_EQ(attributes.keys(), (QList<int>{5, 6}));
    EXPECT_EQ(attributes[5].Get_Name(), QString::fromUtf8("材质"));
    EXPECT_EQ(attributes[5].Get_Values().keys(), (QList<int>{51, 52}));
    // Each value knows the attribute it belongs to, so value 62 points back to attribute 6.
    EXPECT_EQ(attributes[6].Get_Values()[62].Get_AttributeId(), 6);
    EXPECT_EQ(server->sim().hits("/legacy/category/getAllAttrbute"), 1);

    QMap<int, AttributeDataModel> again;
    // A fresh map is filled although the hit count below stays at 1, so the second answer came
    // from the cache.
    ASSERT_TRUE(driver.ApiGetAllAttribute(again, category));
    EXPECT_EQ(again.keys(), (QList<int>{5, 6}));
    EXPECT_EQ(server->sim().hits("/legacy/category/getAllAttrbute"), 1);

    // A malformed list is refused and nothing is kept.
    server->sim().addFault("/legacy/category/getAllAttrbute",
                           BodyFault(R"({"success": true, "data": [{"id": 1, "name": "n", "list": [{"id": "x"}]}]})"));
    QMap<int, AttributeDataModel> none;
    // This category must be one that is not cached yet. For the one above, the cache would answer
    // and the malformed reply would never be requested.
    EXPECT_FALSE(driver.ApiGetAllAttribute(none, category + 100000));
    EXPECT_TRUE(none.isEmpty());
    // Only the return value matters here: it says whether anything was kept for the category.
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->GetCategoryAttributes(category + 100000, nullptr));
}

TEST_F(ModelLibrary, UserLookupsAreAskedButNotRead)
{
    // False is the expected result of both lookups although their requests do go out, so the
    // recorded targets are what shows that they work.
    EXPECT_FALSE(driver.ApiGetUserById(1001));
    EXPECT_FALSE(driver.ApiGetSubUsers(1001));
    EXPECT_EQ(Legacy("user/getUserById").back().target, "/legacy/user/getUserById?id=1001");
    EXPECT_EQ(Legacy("user/jsonSubUsers").back().target, "/legacy/user/jsonSubUsers?userId=1001");
}

TEST_F(ModelLibrary, DownloadCheckCarriesATokenTheServerRecomputes)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    // The starting texts prove that both values are overwritten: a success clears the message to
    // "" and sets the amount to "10".
    QString errMsg = "before";
    QString amount = "before";
    ASSERT_TRUE(driver.ApiModelDownload(502, errMsg, amount));
    EXPECT_EQ(errMsg, "");
    EXPECT_EQ(amount, "10");
    const auto request = Legacy("model/modelDownload").back();
    EXPECT_EQ(request.param("modelId"), "502");
    EXPECT_EQ(request.param("userId"), "1001");
    EXPECT_EQ(request.param("from"), "2");
    EXPECT_EQ(request.param("time").size(), 17u);
    // The simulator computes the same token from the model id, the account id, the name held by l2
    // and the tag. A change to any of these on one side only makes the server refuse the download.
    EXPECT_EQ(request.param("token"),
              sim::modelDownloadToken(502, 1001, l2->GetName().toStdString(), ServerConfig::ModelDownloadTag()));
    // The tag is a shared secret: never in a log line.
    EXPECT_FALSE(LogText().contains(QString::fromStdString(ServerConfig::ModelDownloadTag())));

    // Another tag: the server refuses; its message comes back.
    const std::string tag = ServerConfig::ModelDownloadTag();
    ServerConfig::SetModelDownloadTag("not-the-tag");
    EXPECT_FALSE(driver.ApiModelDownload(502, errMsg, amount));
    ServerConfig::SetModelDownloadTag(tag);
    EXPECT_EQ(errMsg, QString::fromUtf8("下载验证失败"));
    // A refusal sets the message but leaves the amount of the earlier call in place, so a caller
    // must not read the amount after a false result.
    EXPECT_EQ(amount, "10");

    struct Case
    {
        const char *name;
        std::string body;
    };
    // Replies that must leave both values alone. The last one has a valid message and only its
    // amount is wrong, so the driver has to check both fields before it writes either.
    const Case untouched[] = {{"not JSON", "<html/>"},
                              {"a message that is no text", R"({"success": true, "errMsg": 5, "amount": 1})"},
                              {"an amount that is a list", R"({"success": true, "errMsg": "", "amount": [1]})"}};
    for (const Case &c : untouched) {
        SCOPED_TRACE(c.name);
        server->sim().addFault("/legacy/model/modelDownload", BodyFault(c.body));
        errMsg = "kept";
        amount = "kept";
        EXPECT_FALSE(driver.ApiModelDownload(502, errMsg, amount));
        EXPECT_EQ(errMsg, "kept");
        EXPECT_EQ(amount, "kept");
    }
    server->sim().addFault("/legacy/model/modelDownload", BodyFault(R"({"success": true, "errMsg": "ok"})"));
    // A missing amount is not an error: the call succeeds, writes the message and leaves the
    // amount as it was.
    EXPECT_TRUE(driver.ApiModelDownload(502, errMsg, amount));
    EXPECT_EQ(errMsg, "ok");
    EXPECT_EQ(amount, "kept");  // no "amount" in the reply
}

TEST_F(ModelLibrary, RestCategoryListNeedsTheSessionAndGoesToTheStore)
{
    QMap<int, CategoryDataModel> categories;
    EXPECT_FALSE(driver.ClientApiGetAllCategory(categories));  // no token: 401
    EXPECT_TRUE(LogText().contains("[Warn]ClientApiGetAllCategory error 0:"));
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    // The second request to this path. The one refused before the sign-in reached the server too,
    // which is why two hits are expected below.
    ASSERT_TRUE(driver.ClientApiGetAllCategory(categories));
    // After the base's own "/": nothing is normalised.
    EXPECT_EQ(server->sim().hits("/rest//model/api/categoryList"), 2);
    // The demo's categories, with those below the other sections of the model library.
    EXPECT_EQ(categories.keys(), (QList<int>{597, 601, 602, 603, 611, 612, 613, 621, 631, 632, 651, 652, 653, 654, 661,
                                             662, 671, 672, 681, 691, 701, 711, 721, 722}));
    // Deeper levels are part of the same flat map: 613 hangs below 611, which is a category of its
    // own in the list.
    EXPECT_EQ(categories[613].Get_ParentId(), 611);
    EXPECT_EQ(categories[601].Get_Name(), QString::fromUtf8("室内空间"));
    EXPECT_EQ(categories[601].Get_Type(), 0);
    // This list goes into the same store as the legacy one and is read back the same way.
    QMap<int, CategoryDataModel> stored;
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetModelCategories(stored));
    EXPECT_EQ(stored.keys(), categories.keys());

    // This host answers with a bare list, without the success and data wrapper of the legacy one,
    // and names the parent field "parent". The numeric name alone makes the whole list
    // unacceptable.
    server->sim().addFault("/rest//model/api/categoryList", BodyFault(R"([{"id": 1, "name": 2, "parent": 0}])"));
    QMap<int, CategoryDataModel> none;
    EXPECT_FALSE(driver.ClientApiGetAllCategory(none));
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
