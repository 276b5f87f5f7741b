// The material centre's lists, a material's detail, collecting, the brands
// of a category and the custom numbers of the brand pages.
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/MaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using MaterialCentre = MaterialDriverTest;

// Each row sets its parameters through the setters of one page, asks for one list and compares the
// whole request target, so key order and percent-encoding are both pinned. One row names style,
// obrand, ctg, sort and keywords in that order, yet the target runs from city to style
// alphabetically.
TEST_F(MaterialCentre, QueriesCarryTheParametersInKeyOrder)
{
    // A city of "", "0" or "x" puts no city in the target, page 0 puts no page, and parameters
    // with empty values are dropped. With nothing left the address still ends in "?".
    const struct
    {
        const char *label;
        bool brandPage;
        StringMap params;
        const char *city;
        int page;
        std::string target;
    } cases[] = {
        {"nothing", false, {}, "", 0, "/rest/material/api/page?"},
        {"page 1", false, {}, "", 1, "/rest/material/api/page?page=1"},
        {"empty values", false, {{"style", ""}, {"sort", ""}}, "0", 1, "/rest/material/api/page?page=1"},
        {"every key and a city", false,
         {{"style", "1"}, {"obrand", "7"}, {"ctg", "3"}, {"sort", "newest"}, {"keywords", "A&B"}}, "2", 1,
         "/rest/material/api/page?city=2&ctg=3&keywords=A%26B&obrand=7&page=1&sort=newest&style=1"},
        {"typed text", false, {{"keywords", "木 #5%"}}, "x", 0,
         "/rest/material/api/page?keywords=%E6%9C%A8%20%235%25"},
        {"brand page", true, {{"space", "1"}, {"style", "2"}, {"keywords", "a+b"}, {"sort", "hotest"}}, "3", 1,
         "/rest/material/api/pageb?city=3&keywords=a%2Bb&page=1&sort=hotest&space=1&style=2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The brand page's list goes to pageb and is asked as the brand account, user 1002; the
        // other list is asked as the demo designer, user 1001.
        SignInAs(c.brandPage ? "brand" : "demo", c.brandPage ? "brand123" : "demo123", c.brandPage ? 1002 : 1001);
        // Set parameters stay in the driver, so each row needs a new one. Otherwise the keywords
        // of one row would turn up in the target of the next.
        driver = std::make_unique<Voq_VR_DataDriver>();
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it) {
            if (c.brandPage)
                driver->SetBrandMaterialParam(it.key(), it.value());
            else
                driver->SetMaterialCenterParam(it.key(), it.value());
        }
        // The city is no parameter of either setter. The list query picks it up from the text
        // stored under this pair of names, which is why the row's city is planted here.
        driver->SetText("ApiGetSceneQueryParams", "CurrentCityId", c.city);
        QMap<int, ListItemDataModel> rows;
        int pages = -1;
        const bool ok = c.brandPage ? driver->ApiGetS_MaterialCenterList(&rows, &pages, c.page)
                                    : driver->ApiGetMaterialCenterList(&rows, &pages, c.page);
        EXPECT_TRUE(ok);
        const auto sent = Sim().requests();
        // The checks below index sent[0], so the test has to stop here if nothing was sent. A
        // second request would mean that one list call asks twice.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, c.target);
        // rfind with position 0 tests only the start of the header, so the token itself stays
        // open. The two blanks after "Token" are part of the expected text.
        EXPECT_EQ(sent[0].header("Authorization").rfind("Token  ", 0), 0u);
        // The server reads every value as it was typed.
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it) {
            // Empty values never reach the target, so there is nothing to read back for them.
            if (!it.value().isEmpty()) {
                EXPECT_EQ(sent[0].param(it.key().toStdString()), it.value().toStdString());
            }
        }
    }
}

TEST_F(MaterialCentre, PagesRowsAndCollectedMarks)
{
    SignInDesigner();
    QMap<int, ListItemDataModel> rows;
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetMaterialCenterList(&rows, &pages, 1));
    EXPECT_EQ(pages, 4);  // 32 materials, 10 a page
    // Rows are keyed by their place on the page, starting at 1, and not by material id. Page 2
    // therefore has the keys 1 to 10 again, with other materials behind them.
    ASSERT_EQ(rows.keys(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(rows[1].Get_Id(), 5012);
    EXPECT_EQ(rows[1].Get_Name(), "木纹砖");
    // The mark is written into each row's JSON. On this page only material 5005 carries it as
    // true; the others must hold false.
    for (const ListItemDataModel &row : rows)
        EXPECT_EQ(ParseJson(row.GetJson())["isCollected"].asBool(), row.Get_Id() == 5005) << row.Get_Id();
    ASSERT_TRUE(driver->ApiGetMaterialCenterList(&rows, &pages, 2));
    ASSERT_EQ(rows.keys(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(rows[3].Get_Id(), 4020);  // the demo paints follow
    EXPECT_TRUE(ParseJson(rows[2].GetJson())["isCollected"].asBool());   // 5001
    EXPECT_FALSE(ParseJson(rows[1].GetJson())["isCollected"].asBool());  // 5002
    EXPECT_EQ(ParseJson(rows[1].GetJson())["mat_name"].asString(), "灰色艺术漆");

    // The page count on both pages.
    SignInBrand();
    // Both counts round up, but the page sizes differ: 10 rows on the centre's page and 12 on the
    // brand page. So 12 materials make 2 pages against 1, and 25 make 3 on both, as 25 / 12 leaves
    // one over.
    const struct
    {
        int count;
        int centrePages;
        int brandPages;
    } counts[] = {{0, 0, 0}, {10, 1, 1}, {12, 2, 1}, {25, 3, 3}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.count);
        const std::string body = "{\"count\": " + std::to_string(c.count) + ", \"results\": []}";
        Sim().addFault(Rest("material/api/page"), BodyFault(body));
        Sim().addFault(Rest("material/api/pageb"), BodyFault(body));
        // The planted row has a key that the empty result does not fill, so the map is empty
        // afterwards only if an accepted list clears the caller's old rows.
        rows.insert(9, ListItemDataModel());
        ASSERT_TRUE(driver->ApiGetMaterialCenterList(&rows, &pages, 1));
        EXPECT_EQ(pages, c.centrePages);
        EXPECT_TRUE(rows.isEmpty());
        ASSERT_TRUE(driver->ApiGetS_MaterialCenterList(&rows, &pages, 1));
        EXPECT_EQ(pages, c.brandPages);
    }
    // Without "colls" nothing is collected.
    Sim().addFault(Rest("material/api/page"),
                   BodyFault("{\"count\": 1, \"results\": [{\"id\": 5001, \"mat_name\": \"米白乳胶漆\"}]}"));
    ASSERT_TRUE(driver->ApiGetMaterialCenterList(&rows, &pages, 1));
    EXPECT_FALSE(ParseJson(rows[1].GetJson())["isCollected"].asBool());
    EXPECT_EQ(ParseJson(rows[1].GetJson())["id"].asInt(), 5001);
}

TEST_F(MaterialCentre, ARefusedListLeavesTheCallersPageAsItWas)
{
    SignInDesigner();
    // The first body would be accepted with a good status, so there the 500 alone refuses it. The
    // others each break one rule of the shape: count is a number not below 0, colls holds numbers,
    // an id is a number, results is an array and the reply itself is an object.
    const std::vector<std::pair<const char *, sim::Fault>> cases = {
        {"500 with JSON", StatusFault(500, "{\"count\": 3, \"results\": []}")},
        {"not JSON", NotJsonFault()},
        {"count as text", BodyFault("{\"count\": \"3\", \"results\": []}")},
        {"negative count", BodyFault("{\"count\": -3, \"results\": []}")},
        {"colls of text", BodyFault("{\"count\": 1, \"colls\": [\"5\"], \"results\": []}")},
        {"id as text", BodyFault("{\"count\": 1, \"results\": [{\"id\": \"5\", \"mat_name\": \"x\"}]}")},
        {"results an object", BodyFault("{\"count\": 1, \"results\": {}}")},
        {"an array", BodyFault("[]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        Sim().addFault(Rest("material/api/page"), c.second);
        // Key 4 and the page count 9 are values that none of the replies could produce. Finding
        // both unchanged shows that a reply is checked before anything is written to the caller's
        // variables.
        QMap<int, ListItemDataModel> rows;
        ListItemDataModel kept;
        kept.Set_Id(4);
        rows.insert(4, kept);
        int pages = 9;
        EXPECT_FALSE(driver->ApiGetMaterialCenterList(&rows, &pages, 1));
        EXPECT_EQ(pages, 9);
        ASSERT_EQ(rows.keys(), QList<int>({4}));
    }
}

TEST_F(MaterialCentre, DetailTexts)
{
    SignInDesigner();
    ASSERT_TRUE(driver->ApiGetSceneQueryParams());  // the official brands' names
    // The detail reply carries ids for style, finish and category, and the driver turns them into
    // names. The filter lists have to be loaded first, or there would be no loaded style and
    // category lists to look in.
    ASSERT_TRUE(driver->ApiGetMaterialFilters());
    // The size text depends on specType. Type 1 shows the area; types 2 and 3 show length, width
    // and height divided by 1000, so 1200, 600 and 10 become 1.2*0.6*0.01, and a height of 0 is
    // left out. Types 0 and 4 have no size. Ids without a name, such as style 99, read "unknown".
    const struct
    {
        int specType;
        double height;
        int style, attribute, ctg;
        // A brand id that the loaded filters do not know, here 99, ends like no brand at all: the
        // detail has no official_brand key, and not an "unknown" as for style or category.
        int officialBrand;  // -1: none
        const char *size;
        const char *styleName, *finishName, *categoryName;
        const char *brandName;  // null: no key
    } cases[] = {
        {0, 0, 1, 1, 3, -1, "暂无", "现代", "高亮", "涂料", nullptr},
        {1, 0, 2, 2, 4, 7, "5(㎡/桶)", "中式", "哑光", "壁纸", "品牌演示"},
        {2, 0, 1, 3, 5, 8, "1.2*0.6(m)", "现代", "普通", "瓷砖", "木作工坊"},
        {2, 10, 1, 1, 5, 99, "1.2*0.6*0.01(m)", "现代", "高亮", "瓷砖", nullptr},
        {3, 10, 99, 9, 99, -1, "1.2*0.6*0.01(m)", "unknown", "unknown", "unknown", nullptr},
        {4, 10, 1, 1, 3, -1, "暂无", "现代", "高亮", "涂料", nullptr},
    };
    int id = 7001;
    for (const auto &c : cases) {
        SCOPED_TRACE(id);
        sim::SimMaterial m;
        m.json = sim::materialJson(id, "样品", c.ctg, c.style, c.specType);
        m.json["spec_area"] = "5";
        m.json["spec_length"] = 1200;
        m.json["spec_width"] = 600;
        m.json["spec_height"] = c.height;
        m.json["attribute"] = c.attribute;
        m.json["price"] = "88";
        if (c.officialBrand >= 0)
            m.json["official_brand"] = c.officialBrand;
        sim::addMaterial(Sim(), m);
        // The stale entry shows that an accepted detail replaces the map and is not merged into
        // it.
        QMap<QString, QString> detail{{"stale", "x"}};
        ASSERT_TRUE(driver->ApiGetMaterialDetail(id, &detail));
        EXPECT_EQ(Last(Rest("material/api/detail/" + std::to_string(id))).target,
                  "/rest/material/api/detail/" + std::to_string(id));
        EXPECT_FALSE(detail.contains("stale"));
        EXPECT_EQ(detail["mat_size"], c.size);
        EXPECT_EQ(detail["style"], c.styleName);
        EXPECT_EQ(detail["attribute"], c.finishName);
        EXPECT_EQ(detail["ctg"], c.categoryName);
        EXPECT_EQ(detail["mat_name"], "样品");
        EXPECT_EQ(detail["mat_number"], QString("M%1").arg(id));
        EXPECT_EQ(detail["price"], "88");
        EXPECT_EQ(detail["length"], "600");
        EXPECT_EQ(detail["spec_type"], QString::number(c.specType));
        // The raw size keys are handed on only for the types that use them: spec_area for type 1,
        // spec_length for types 2 and 3. Code that reads them has to look at spec_type first.
        EXPECT_EQ(detail.contains("spec_area"), c.specType == 1);
        EXPECT_EQ(detail.contains("spec_length"), c.specType == 2 || c.specType == 3);
        if (c.specType == 2 || c.specType == 3) {
            EXPECT_EQ(detail["spec_length"], "1.2");
            // A height of 0 is missing from mat_size but is still present here, as "0".
            EXPECT_EQ(detail["spec_height"], c.height > 0 ? "0.01" : "0");
        }
        EXPECT_EQ(detail.contains("official_brand"), c.brandName != nullptr);
        if (c.brandName) {
            EXPECT_EQ(detail["official_brand"], c.brandName);
        }
        ++id;
    }

    // Unknown materials and replies of another shape leave the map alone.
    QMap<QString, QString> detail{{"kept", "1"}};
    EXPECT_FALSE(driver->ApiGetMaterialDetail(9999, &detail));
    // Each body has one member of the wrong type, or is no object. A length is text in the
    // caller's map but has to be a number in the reply, so "600" in quotes is refused.
    for (const char *body : {"{\"length\": \"600\"}", "{\"mat_name\": 3}", "{\"spec_length\": \"1\"}", "[]"}) {
        SCOPED_TRACE(body);
        Sim().addFault(Rest("material/api/detail/5001"), BodyFault(body));
        EXPECT_FALSE(driver->ApiGetMaterialDetail(5001, &detail));
    }
    EXPECT_EQ(detail.keys(), QStringList({"kept"}));
}

TEST_F(MaterialCentre, CollectingAndUncollecting)
{
    SignInDesigner();
    // The group comes first and the material second. The material goes into the address, the group
    // into the body as gid.
    ASSERT_TRUE(driver->ApiCollectMaterial(302, 5003));
    EXPECT_EQ(Last(Rest("material/api/coll/5003")).body, "gid=302");
    // One change is announced twice with the same card, once for each list view, so both pages can
    // update the material without loading their list again.
    ASSERT_EQ(reloads.size(), 2);
    EXPECT_EQ(reloads[0].first, "PageMatCenterListView");
    EXPECT_EQ(reloads[1].first, "PageMatCenterListViewForBrand");
    EXPECT_EQ(reloads[0].second, reloads[1].second);
    const Json::Value card = ParseJson(reloads[0].second.toStdString());
    EXPECT_EQ(card["id"].asInt(), 5003);  // the material, not the server's record
    EXPECT_TRUE(card["isCollected"].asBool());
    EXPECT_EQ(card["gid"].asInt(), 302);
    EXPECT_EQ(notice->texts, QStringList({"收藏成功"}));
    EXPECT_EQ(notice->icons, QStringList({":images/voqvr/notice/ic_notice.png"}));
    EXPECT_EQ(notice->offsets, QList<int>({220}));
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    // Asking for the page again shows that the server holds the mark too. Material 5003 is the
    // tenth row, the last one of page 1.
    ASSERT_TRUE(driver->ApiGetMaterialCenterList(&rows, &pages, 1));
    EXPECT_TRUE(ParseJson(rows[10].GetJson())["isCollected"].asBool());  // 5003

    // The earlier reloads and notices have to go first, or the counts below would include those of
    // collecting.
    ForgetAnnouncements();
    ASSERT_TRUE(driver->ApiUncollectMaterial(5003));
    EXPECT_EQ(Last(Rest("material/api/coll/5003")).method, "DELETE");
    ASSERT_EQ(reloads.size(), 2);
    EXPECT_FALSE(ParseJson(reloads[1].second.toStdString())["isCollected"].asBool());
    EXPECT_EQ(ParseJson(reloads[1].second.toStdString())["id"].asInt(), 5003);
    EXPECT_EQ(notice->texts, QStringList({"取消收藏成功"}));

    // Refusals say nothing: another user's group, a material not collected,
    // a reply that is no object.
    ForgetAnnouncements();
    EXPECT_FALSE(driver->ApiCollectMaterial(303, 5003));
    // Material 5003 was given back above, so this second attempt finds nothing to undo and is
    // refused.
    EXPECT_FALSE(driver->ApiUncollectMaterial(5003));
    Sim().addFault(Rest("material/api/coll/5004"), BodyFault("[1]"));
    EXPECT_FALSE(driver->ApiCollectMaterial(302, 5004));
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_TRUE(notice->texts.isEmpty());
}

TEST_F(MaterialCentre, BrandsOfACategoryAreAskedOnceASession)
{
    SignInDesigner();
    ASSERT_TRUE(driver->ApiGetSceneQueryParams());
    // Loading the scene parameters sends requests of its own. They are cleared so that the brand
    // requests can be looked at alone.
    Sim().clearRequests();
    QList<int> ids;
    ASSERT_TRUE(driver->ApiGetMaterialCategoryBrands(5, &ids));
    EXPECT_EQ(ids, QList<int>({7, 8}));
    EXPECT_EQ(Sim().requests().back().target, "/rest/material/api/ctg/5/brand?format=json");

    // No choice and a choice that is no number both ask for category 0. Category 6 expects brand 8
    // before 7, so the brands must not be sorted by id.
    const struct
    {
        const char *ctg;  // null: no choice made
        int asked;
        QList<int> brands;
    } cases[] = {{"3", 3, {7, 8, 60, 61}}, {nullptr, 0, {7, 8, 60, 61}}, {"x", 0, {7, 8, 60, 61}}, {"6", 6, {8, 7}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ctg ? c.ctg : "none");
        // Answers are kept per driver and category. Two rows ask for category 0, and with a shared
        // driver the second of them would send nothing.
        driver = std::make_unique<Voq_VR_DataDriver>();
        ASSERT_TRUE(driver->ApiGetSceneQueryParams());
        if (c.ctg)
            driver->SetMaterialCenterParam("ctg", c.ctg);
        Sim().clearRequests();
        QList<TagItemDataModel> tags;
        // The second round has to give the same brands without a request, and without appending to
        // the list that the first round filled.
        for (int round = 0; round < 2; ++round) {
            driver->GetMaterialCategoryBrands(&tags);
            QList<int> got;
            for (const TagItemDataModel &tag : tags)
                got << tag.Get_Id();
            EXPECT_EQ(got, c.brands);
        }
        const auto sent = Sim().requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "/rest/material/api/ctg/" + std::to_string(c.asked) + "/brand");
        // A tag's name holds the brand's JSON text and not the bare name, so it is parsed before
        // the comparison. Only category 6 starts with brand 8.
        EXPECT_EQ(ParseJson(tags.first().Get_Name().toStdString())["name"].asString(),
                  tags.first().Get_Id() == 7 ? "品牌演示" : "木作工坊");
    }

    // A brand the filters do not know has an empty text; a failed request
    // leaves the category empty until the next logout.
    driver = std::make_unique<Voq_VR_DataDriver>();
    // This driver has not loaded the scene parameters, so it gets the ids 7 and 8 from the server
    // but has no text for either.
    driver->SetMaterialCenterParam("ctg", "5");
    QList<TagItemDataModel> tags;
    driver->GetMaterialCategoryBrands(&tags);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].Get_Name(), "");
    driver->SetMaterialCenterParam("ctg", "4");
    Sim().addFault(Rest("material/api/ctg/4/brand"), NotJsonFault());
    // Only the call that sent the request returns false. The next one finds the category already
    // answered, with no brands, and returns true, so callers can't tell a failed load from an
    // empty category later on.
    EXPECT_FALSE(driver->GetMaterialCategoryBrands(&tags)) << "the failed request is reported";
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_TRUE(driver->GetMaterialCategoryBrands(&tags));
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_EQ(Sim().hits(Rest("material/api/ctg/4/brand")), 1);
    // The reset drops the kept answers but not the chosen category: the next call asks for
    // category 4 again. The fault answered only one request, so this time the brands arrive.
    driver->ResetUserData();
    driver->GetMaterialCategoryBrands(&tags);
    EXPECT_EQ(tags.size(), 2);
    EXPECT_EQ(Sim().hits(Rest("material/api/ctg/4/brand")), 2);
}

TEST_F(MaterialCentre, CustomNumbersAreFetchedOnceUnderTheLoadingMask)
{
    SignInBrand();
    Json::Value record;
    // The first call for a number sends the request and raises the loading mask; masks counts how
    // often that happened.
    ASSERT_TRUE(driver->GetBrandCustomNumber(9001, &record));
    EXPECT_EQ(record["code"].asString(), "BX-9001");
    EXPECT_EQ(record["shape"]["name"].asString(), "定制1号");
    EXPECT_EQ(masks, 1);
    EXPECT_EQ(Sim().hits(Rest("brand/api/custom/number/9001")), 1);

    Json::Value again;
    ASSERT_TRUE(driver->GetBrandCustomNumber(9001, &again));
    EXPECT_EQ(again, record);
    // A record that is already kept is returned without a request, so the mask must not appear
    // either.
    EXPECT_EQ(masks, 1);
    EXPECT_EQ(Sim().hits(Rest("brand/api/custom/number/9001")), 1);

    // Unknown: asked again each time.
    Json::Value none;
    EXPECT_FALSE(driver->GetBrandCustomNumber(9902, &none));
    EXPECT_FALSE(driver->GetBrandCustomNumber(9902, &none));
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(Sim().hits(Rest("brand/api/custom/number/9902")), 2);
    // One mask for the number found and one for each of the two failed calls make 3. A failure is
    // not kept, unlike the failed brand list of a category.
    EXPECT_EQ(masks, 3);

    // A logout forgets the records.
    driver->ResetUserData();
    ASSERT_TRUE(driver->GetBrandCustomNumber(9001, &again));
    EXPECT_EQ(Sim().hits(Rest("brand/api/custom/number/9001")), 2);
}

} // namespace
