// The VR driver's reply envelope and the scene library's filter lists: what
// counts as "success", how "code" is read, the filter load with its retries
// and fixed lists, and the hub's session steps that load and reset them.
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/scenes/ScenesTestSupport.h"
#include "platform/MachineIdentity.h"
#include "shell/UiDriverManager.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

namespace {

const char kDecoration[] = "[{\"id\": 2, \"name\": \"精装场景\"}, {\"id\": 1, \"name\": \"硬装场景\"}, {\"id\": 3, \"name\": \"毛坯场景\"}]";
const char kPrice[] = "[{\"id\": -1, \"name\": \"免费\"}, {\"id\": 1, \"name\": \"付费\"}]";
const char kSaleState[] = "[{\"id\": 1, \"name\": \"未上架\"}, {\"id\": 2, \"name\": \"审核中\"}, {\"id\": 3, \"name\": \"已上架\"}]";
const char kSpaceCount[] = "[{\"id\": 1, \"name\": \"单空间\"}, {\"id\": 2, \"name\": \"多空间\"}]";

using SceneFilters = VrDriverTest;

TEST_F(SceneFilters, SuccessIsReadLeniently)
{
    SignInDemo();
    const struct
    {
        const char *member;  // the "success" member as JSON, or null for none
        bool success;
    } cases[] = {
        {"true", true}, {"1", true},   {"\"x\"", true}, {"\"false\"", true}, {"[1]", true},
        {"{}", false},  {"0", false},  {"\"\"", false}, {"null", false},     {nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member ? c.member : "missing");
        const std::string body = c.member ? std::string("{\"success\": ") + c.member + "}" : std::string("{}");
        Sim().addFault(Room("room/sceneDownload"), BodyFault(body));
        EXPECT_EQ(driver->ApiSceneDownload("2", "1"), c.success);
    }
    // A reply that is not a JSON object is a failure whatever it holds.
    Sim().addFault(Room("room/sceneDownload"), BodyFault("[{\"success\": true}]"));
    EXPECT_FALSE(driver->ApiSceneDownload("2", "1"));
    Sim().addFault(Room("room/sceneDownload"), NotJsonFault());
    EXPECT_FALSE(driver->ApiSceneDownload("2", "1"));
}

TEST_F(SceneFilters, CodeOfARefusalReachesTheLog)
{
    const struct
    {
        const char *member;
        const char *logged;
    } cases[] = {{"7", "code=7"}, {"\"7\"", "code=7"}, {"\"x\"", "code=0"}, {nullptr, "code=0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member ? c.member : "missing");
        FlushProgramLog();
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        std::string reply = "{\"success\": false, \"errMsg\": \"维护中\"";
        if (c.member)
            reply += std::string(", \"code\": ") + c.member;
        reply += "}";
        EXPECT_FALSE(driver->ParseSceneQueryParams(reply, "Probe"));
        EXPECT_TRUE(LogText().contains(QString("Probe:err %1,msg=维护中").arg(c.logged))) << LogText().toStdString();
    }
    EXPECT_FALSE(driver->ParseSceneQueryParams("<html>", "Probe"));
    EXPECT_TRUE(LogText().contains("Probe:bad ret=<html>"));
    // No list exists before a successful load.
    for (int key : {190, 191, 192, 193, 194, 195})
        EXPECT_EQ(FilterText(key), "") << key;
}

TEST_F(SceneFilters, LoadFillsTheServerListsAndTheFixedLists)
{
    EXPECT_TRUE(driver->ApiGetSceneQueryParams());

    const auto params = Requests(Room("room/sceneParams"));
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].body, "");
    EXPECT_EQ(params[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Sim().hits(Room("room/industryBrand")), 1);

    EXPECT_EQ(FilterText(190), kDecoration);
    EXPECT_EQ(FilterText(192), kPrice);
    EXPECT_EQ(FilterText(193), kSaleState);
    EXPECT_EQ(FilterText(194), kSpaceCount);
    const Json::Value styles = ParseJson(FilterText(189));
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[2]["name"].asString(), "新中式");
    EXPECT_EQ(ParseJson(FilterText(187)).size(), 14u);
    EXPECT_EQ(ParseJson(FilterText(672))[1]["name"].asString(), "上海");
    EXPECT_EQ(ParseJson(FilterText(191))[0]["id"].asInt(), 7);
    EXPECT_EQ(ParseJson(FilterText(195))[1]["name"].asString(), "家居");
    EXPECT_EQ(driver->GetFilterItemName(8), "木作工坊");
    EXPECT_EQ(driver->GetFilterItemName(99), "");
    EXPECT_EQ(FilterText(999), "");
}

TEST_F(SceneFilters, EmptyRepliesAreTriedThreeTimesAndTheBrandsFollowAnyway)
{
    const struct
    {
        int emptyPosts;
        int posts;
        bool loaded;
        QStringList logged;
        QStringList notLogged;
    } cases[] = {
        {0, 1, true, {}, {"runtime_2", "runtime_3"}},
        {1, 2, true, {"runtime_2"}, {"runtime_3"}},
        {2, 3, true, {"runtime_2", "runtime_3"}, {}},
        {3, 3, false, {"runtime_2", "runtime_3"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.emptyPosts);
        driver = std::make_unique<Voq_VR_DataDriver>();
        Sim().clearRequests();
        Sim().clearFaults();
        FlushProgramLog();
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        if (c.emptyPosts)
            EmptyReplies(Room("room/sceneParams"), c.emptyPosts);

        EXPECT_TRUE(driver->ApiGetSceneQueryParams());  // the industry brands' result
        EXPECT_EQ(Sim().hits(Room("room/sceneParams")), c.posts);
        EXPECT_EQ(Sim().hits(Room("room/industryBrand")), 1);
        EXPECT_EQ(FilterText(193), c.loaded ? kSaleState : "");
        EXPECT_NE(FilterText(195), "");
        const QString log = LogText();
        for (const QString &line : c.logged)
            EXPECT_TRUE(log.contains("Voq_VR_DataDriver::ApiGetSceneQueryParams()$$$" + line)) << line.toStdString();
        for (const QString &line : c.notLogged)
            EXPECT_FALSE(log.contains(line)) << line.toStdString();
    }
    // The industry brands are asked three times while nothing parses.
    Sim().clearRequests();
    sim::Fault broken = NotJsonFault();
    broken.times = 3;
    Sim().addFault(Room("room/industryBrand"), broken);
    EXPECT_FALSE(driver->ApiGetSceneIndustryParams());
    EXPECT_EQ(Sim().hits(Room("room/industryBrand")), 3);
    EXPECT_NE(FilterText(195), "");  // the earlier list stays
}

TEST_F(SceneFilters, ReplyShapes)
{
    // An attribute that uses a fixed key is replaced by the fixed list; empty
    // lists are stored as empty arrays.
    EXPECT_TRUE(driver->ParseSceneQueryParams(
        R"({"success": true, "result": {"attrbuteList": [{"id": 190, "itemList": [{"id": 9, "name": "x"}]}], "brandList": []}})",
        "ApiGetSceneQueryParams"));
    EXPECT_EQ(FilterText(190), kDecoration);
    EXPECT_EQ(ParseJson(FilterText(191)), Json::Value(Json::arrayValue));

    // A value of another type half-way: what came before stays, the rest is
    // not stored, and the load still counts as done.
    driver = std::make_unique<Voq_VR_DataDriver>();
    EXPECT_TRUE(driver->ParseSceneQueryParams(
        R"({"success": true, "result": {"attrbuteList": [{"id": 187, "itemList": [{"id": 1, "name": "客厅"}]},)"
        R"( {"id": "189", "itemList": []}], "brandList": [{"id": 7, "name": "b"}]}})",
        "ApiGetSceneQueryParams"));
    EXPECT_EQ(ParseJson(FilterText(187))[0]["name"].asString(), "客厅");
    EXPECT_EQ(FilterText(189), "");
    EXPECT_EQ(FilterText(191), "");
    EXPECT_EQ(FilterText(193), "");
    EXPECT_EQ(driver->GetFilterItemName(7), "");
    EXPECT_TRUE(LogText().contains("ApiGetSceneQueryParams:bad ret="));

    // The same through the server: a wrong-typed brand list.
    driver = std::make_unique<Voq_VR_DataDriver>();
    Sim().addFault(Room("room/sceneParams"),
                   BodyFault(R"({"success": true, "result": {"attrbuteList": [], "brandList": {"id": 7}}})"));
    EXPECT_TRUE(driver->ApiGetSceneQueryParams());
    EXPECT_EQ(Sim().hits(Room("room/sceneParams")), 1);
    EXPECT_EQ(FilterText(191), "");
    EXPECT_EQ(FilterText(190), "");
}

TEST_F(SceneFilters, ListParametersAreReplacedOneByOne)
{
    driver->SetSceneListParam("order", "rq_desc");
    driver->SetSceneListParam("name", "客厅");
    driver->SetSceneListParam("order", "");
    QMap<int, ListItemDataModel> rows;
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body,
              "currentPage=1&loginId=0&name=%E5%AE%A2%E5%8E%85&pageSize=10");
}

// The hub's session steps: the filter load after an online login, the reset
// of the session's brand data at logout.
class SceneFiltersInSession : public VrDriverTest
{
protected:
    void SetUp() override
    {
        machine = std::make_shared<FakeMachineIdentitySource>();
        MachineIdentity::SetSource(machine);
        ASSERT_NO_FATAL_FAILURE(VrDriverTest::SetUp());
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        l1->ClearSession();
    }

    void TearDown() override
    {
        // The logout stopped the drivers of the whole process.
        MMSCMibSingleton<AllDataDriverManager>::instance()->ResumeDrivers();
        l1->ClearSession();
        VrDriverTest::TearDown();
        MachineIdentity::SetSource(nullptr);
    }

    std::shared_ptr<FakeMachineIdentitySource> machine;
    UiDriverManager *hub = nullptr;
    Login_DataDriver *l1 = nullptr;
};

TEST_F(SceneFiltersInSession, OnlineLoginLoadsTheFiltersAndLogoutForgetsTheBrands)
{
    Voq_VR_DataDriver *vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();

    // No online login: nothing is loaded.
    hub->LoadDataAfterLogin();
    EXPECT_EQ(Sim().hits(Room("room/sceneParams")), 0);

    SignInDemo();
    ASSERT_TRUE(l1->DoLogin(session->GetName(), "demo123"));
    ASSERT_TRUE(l1->IsOnlineLogin());
    hub->LoadDataAfterLogin();
    EXPECT_EQ(Sim().hits(Room("room/sceneParams")), 1);
    EXPECT_EQ(Sim().hits(Room("room/industryBrand")), 1);
    std::string text;
    vr->GetSceneFilterJson(193, text);
    EXPECT_EQ(text, kSaleState);
    EXPECT_EQ(vr->GetFilterItemName(7), "品牌演示");

    hub->Logout(1);
    EXPECT_EQ(vr->GetFilterItemName(7), "");
    vr->GetSceneFilterJson(191, text);  // the lists stay for the next session
    EXPECT_EQ(ParseJson(text)[0]["id"].asInt(), 7);
}

} // namespace
