/*
 * Sends requests to a server running inside the test and checks the HTTP status and JSON of its
 * lists, download records, scenes, login banner and kick-out poll. The fixture signs in as demo
 * before a test body runs, so Auth() and token are ready to use. Where an answer alone proves too
 * little, a test opens the server's state itself; it then holds sim.lock() and lets it go before
 * the next request.
 */
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <memory>

// The stand-in's runtime endpoints, checked with a plain HTTP client: they
// refuse what a real server refuses and answer from their state.
namespace {

class RuntimeRoutes : public SimRoutesTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in a called function leaves just that function; the wrapper ends SetUp
        // too, so no sign-in follows a failed base set-up.
        ASSERT_NO_FATAL_FAILURE(SimRoutesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInRest("demo", "demo123"));
    }
};

TEST_F(RuntimeRoutes, RestListsNeedTheTokenAndTheirQuery)
{
    // The two faults are told apart: a missing token gives 401, a missing format=json gives 406.
    // The news list has no such query rule and answers 200 without it.
    const struct
    {
        const char *path;
        bool withToken;
        int status;
    } cases[] = {
        {"/rest/banner/api/client/nav?format=json", true, 200},
        {"/rest/banner/api/client/nav?format=json", false, 401},
        {"/rest/banner/api/client/nav", true, 406},
        {"/rest/news/api/list", true, 200},
        {"/rest/news/api/list", false, 401},
        {"/rest/adlink/api/list/client?format=json", true, 200},
        {"/rest/adlink/api/list/client", true, 406},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto res = c.withToken ? client->Get(c.path, Auth()) : client->Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) {
            EXPECT_GT(Body(res).size(), 0u);
        }
    }
    // The token is the valid one; the single blank after the word Token is what earns the 401.
    auto wrong = client->Get("/rest/news/api/list", httplib::Headers{{"Authorization", "Token " + token}});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
}

TEST_F(RuntimeRoutes, DownloadRecordsAreKeptPerKind)
{
    EXPECT_EQ(Body(Form("/rest/soft/api/maps/record", "maps=42&flag=1", Auth()))["status"].asInt(), 201);
    EXPECT_EQ(Body(Form("/rest/soft/api/model/record", "model=7&flag=0", Auth()))["status"].asInt(), 201);
    // The field must be named after the kind in the path, and flag is required. These refusals
    // stand in the JSON status, while a missing token shows in the HTTP status.
    EXPECT_EQ(Body(Form("/rest/soft/api/maps/record", "model=42&flag=1", Auth()))["status"].asInt(), 400);
    EXPECT_EQ(Body(Form("/rest/soft/api/maps/record", "maps=42", Auth()))["status"].asInt(), 400);
    auto anonymous = Form("/rest/soft/api/maps/record", "maps=42&flag=1");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const auto &records = sim.area<sim::RuntimeState>().downloadRecords;
    // Five requests, two records: the refused ones left nothing behind. The form names no account,
    // so 1001 comes from the token.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "maps");
    EXPECT_EQ(records[0].id, "42");
    EXPECT_EQ(records[0].accountId, 1001);
    EXPECT_EQ(records[1].kind, "model");
}

TEST_F(RuntimeRoutes, SceneRecordsById)
{
    {
        // The block frees the mutex before the request below. A recursive mutex helps just the
        // thread that holds it, and the answer is made on another.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        auto &scenes = sim.area<sim::RuntimeState>().scenes;
        scenes[3].status = 1;
        scenes[4].isDeleted = 1;
    }
    // Results follow the order of idList, so scene 4 comes first although it is marked deleted;
    // the unknown 99 is left out without an error.
    Json::Value body = Body(Form("/room/api/room/sceneList", "idList=4,3,99"));
    ASSERT_TRUE(body["success"].asBool());
    ASSERT_EQ(body["result"].size(), 2u);
    EXPECT_EQ(body["result"][0]["id"].asInt(), 4);
    EXPECT_EQ(body["result"][0]["isDeleted"].asInt(), 1);
    EXPECT_EQ(body["result"][1]["status"].asInt(), 1);
    // A full address of the static host, served by the stand-in itself.
    EXPECT_EQ(body["result"][1]["ue4Uri"].asString(), sim.origin() + "/static/scenes/scene_3_v1.voqvr");

    EXPECT_FALSE(Body(Form("/room/api/room/sceneList", "idList=1;2"))["success"].asBool());
    EXPECT_FALSE(Body(client->Post("/room/api/room/sceneList", "idList=1", "application/json"))["success"].asBool());

    // Without ids: one page of the scenes on sale (1, 2, the demo users' 11,
    // 21, 31 and the library's 41 to 58).
    body = Body(Form("/room/api/room/sceneList", "loginId=0&currentPage=1&pageSize=1"));
    ASSERT_TRUE(body["success"].asBool());
    EXPECT_EQ(body["result"].size(), 1u);
    // With one scene a page, totalPage equals the number of scenes: 2 + 3 + 18 = 23. Scenes 3 and
    // 4 are not counted because of the values set above.
    EXPECT_EQ(body["pagination"]["totalPage"].asInt(), 23);
}

TEST_F(RuntimeRoutes, ScenePicturesAreFullAddressesTheStaticHostServes)
{
    const std::string origin = sim.origin();
    Json::Value body = Body(Form("/room/api/room/sceneList", "loginId=0&pageSize=4&currentPage=1"));
    ASSERT_TRUE(body["success"].asBool());
    ASSERT_EQ(body["result"].size(), 4u);
    EXPECT_EQ(body["result"][3]["id"].asInt(), 4);
    EXPECT_EQ(body["result"][3]["pic"].asString(),
              origin + "/static/files/scenes/4_1.png," + origin + "/static/files/scenes/4_2.png");
    for (const char *path : {"/static/files/scenes/4_1.png", "/static/files/scenes/4_2.png"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // A PNG file opens with the byte 0x89, then these three letters.
        EXPECT_EQ(res->body.substr(1, 3), "PNG");
    }
    body = Body(Form("/room/api/room/sceneList", "idList=11"));
    // rfind with position 0 matches at the start or not at all, so 0 means the text begins with
    // this address.
    EXPECT_EQ(body["result"][0]["pic"].asString().rfind(origin + "/static/files/scenes/11_1.png,", 0), 0u);
}

TEST_F(RuntimeRoutes, LoginBannerIsAPageWithAPlaceholderAndAnOutsideLink)
{
    auto res = client->Get("/www/banner/for/login");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(res->body.find("href=\"http://#\""), std::string::npos);
    EXPECT_NE(res->body.find("href=\"https://www.example.com/voqvr/\""), std::string::npos);
}

TEST_F(RuntimeRoutes, SceneDownloadReport)
{
    EXPECT_TRUE(Body(Form("/room/api/room/sceneDownload", "id=2&userId=1001"))["success"].asBool());
    EXPECT_FALSE(Body(Form("/room/api/room/sceneDownload", "id=2&userId=5"))["success"].asBool());
    EXPECT_FALSE(Body(Form("/room/api/room/sceneDownload", "id=404&userId=1001"))["success"].asBool());
    EXPECT_FALSE(Body(Form("/room/api/room/sceneDownload", "id=2"))["success"].asBool());
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    EXPECT_EQ(sim.area<sim::RuntimeState>().sceneDownloads, (std::vector<std::pair<int, int>>{{2, 1001}}));
}

TEST_F(RuntimeRoutes, KickOutSwitch)
{
    auto check = [this] { return Body(Form("/rest/soft/api/rotate", "code=CPU_00:11", Auth()))["kickout"].asBool(); };
    EXPECT_FALSE(check());
    // Changes the state without a request; the same poll, with the same token and code, then turns
    // from false to true.
    sim::kickOutAccount(sim, 1001);
    EXPECT_TRUE(check());
}

} // namespace
