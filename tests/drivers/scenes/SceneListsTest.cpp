// The scene lists of the room API as the stand-in receives them: the list
// forms, the library, the user's custom scenes (paged here) and standard
// scenes, shares, scenes by id, the detail and the download report.
#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/ScenesTestSupport.h"
#include "shell/UiDriverManager.h"

#include <gtest/gtest.h>

namespace {

using SceneLists = VrDriverTest;
using Rows = QMap<int, ListItemDataModel>;

// A QMap is walked in ascending key order, so the ids come out in the order the page shows them,
// whatever their own values are. Tests compare the keys separately where the numbering matters.
QList<int> IdsOf(const Rows &rows)
{
    QList<int> ids;
    for (const ListItemDataModel &row : rows)
        ids << row.Get_Id();
    return ids;
}

// The builder is static and needs no server, so this is a plain test without the fixture. Keys are
// sorted by character code, which puts "B" before "a". Only the value of "name" is
// percent-encoded, and only when asked: "x y" under another key keeps its space.
TEST(SceneListForm, KeysInOrderEmptyValuesLeftOutOnlyTheNameEncoded)
{
    const struct
    {
        StringMap params;
        bool encodeName;
        QString body;
    } cases[] = {
        {{{"name", "a&b c"}}, true, "name=a%26b%20c"},
        {{{"name", "a+b"}, {"order", "rq_desc"}}, true, "name=a%2Bb&order=rq_desc"},
        {{{"name", "客厅"}}, true, "name=%E5%AE%A2%E5%8E%85"},
        {{{"name", "a&b c"}}, false, "name=a&b c"},
        {{{"attributes", "189-3_187-2"}, {"isFree", ""}, {"ue4Type", "1"}}, true, "attributes=189-3_187-2&ue4Type=1"},
        {{{"b", "1"}, {"B", "2"}, {"a", "x y"}}, true, "B=2&a=x y&b=1"},
        {{{"name", ""}, {"order", ""}}, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(Voq_VR_DataDriver::BuildSceneListForm(c.params, c.encodeName), c.body);
    }
}

TEST_F(SceneLists, LibraryPagesTheScenesOnSaleWithTheChosenFilters)
{
    Rows rows;
    // A leftover row under a key the page does not use; a successful load has to replace the map,
    // not add to it.
    rows.insert(99, ListItemDataModel());
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 4));
    // Signed out: "loginId" 0. On sale: 1, 2, 3, 4, 11, 21, 31 and the
    // library's 41 to 58.
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body, "currentPage=1&loginId=0&pageSize=4");
    EXPECT_EQ(rows.keys(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(IdsOf(rows), (QList<int>{1, 2, 3, 4}));
    // Seven scenes plus the eighteen from 41 to 58 make 25; at 4 on a page that is six full pages
    // and one with a single scene.
    EXPECT_EQ(pages, 7);
    EXPECT_EQ(rows[3].Get_Name(), "新中式茶室");
    EXPECT_EQ(ParseJson(rows[3].GetJson())["ue4Uri"].asString(), server->origin() + "/static/scenes/scene_3_v1.voqvr");
    // Loading a list also fills the shared item cache, so other code can look up a scene by id
    // without asking again.
    const ItemDataModel cached = MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(3);
    EXPECT_EQ(cached.Get_Kind(), 1);
    EXPECT_EQ(cached.GetPrice(), 500.0);

    // The library page's choices travel with every list; page 0 sends no page.
    SignInDemo();
    // These choices stay in the driver and go with each later library request until they are
    // replaced; setting one to an empty text takes it out of the form.
    driver->SetSceneListParam("attributes", "189-3_187-1");
    driver->SetSceneListParam("isFree", "true");
    driver->SetSceneListParam("order", "rq_desc");
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 0, 10));
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body,
              "attributes=189-3_187-1&isFree=true&loginId=1001&order=rq_desc&pageSize=10");
    EXPECT_EQ(IdsOf(rows), (QList<int>{1, 11, 21, 31}));
    EXPECT_EQ(pages, 1);

    driver->SetSceneListParam("attributes", "");
    driver->SetSceneListParam("isFree", "false");
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
    // The attribute filter is gone, but the order chosen above still applies. The ids are not
    // ascending, which shows that the rows are keyed by their place in the reply and not by scene
    // id.
    EXPECT_EQ(IdsOf(rows), (QList<int>{44, 48, 43, 3, 51, 46, 54, 2, 57}));

    driver->SetSceneListParam("isFree", "");
    driver->SetSceneListParam("name", "样板间·客");
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
    EXPECT_EQ(IdsOf(rows), QList<int>{11});
}

// Lists that belong to a user need a signed-in user. Without one they fail before any request and
// leave the caller's rows and page count as they were; the row under key 1 and the -1 are there to
// prove it.
TEST_F(SceneLists, SignedOutTheUserListsSendNothing)
{
    Rows rows;
    rows.insert(1, ListItemDataModel());
    int pages = -1;
    Json::Value all;
    EXPECT_FALSE(driver->ApiGetMySceneList(rows, &pages, 1, 8));
    EXPECT_FALSE(driver->ApiGetMyStandardSceneList(rows, &pages, 1, 8));
    EXPECT_FALSE(driver->ApiGetShareMeSceneList(rows, &pages, 1, 8));
    EXPECT_FALSE(driver->ApiGetMyScenesForPlans(all));
    EXPECT_TRUE(Sim().requests().empty());
    EXPECT_EQ(rows.keys(), QList<int>{1});
    EXPECT_EQ(pages, -1);
}

TEST_F(SceneLists, SaleStateOfTheBlackboardIsSentAsTheServersStatus)
{
    SignInDemo();
    // The chosen sale state and the server's status use different numbers: 3 is sent as 0, while 1
    // and 2 keep their values. An empty choice leaves the field out, which brings all three
    // scenes.
    const struct
    {
        const char *chosen;
        const char *sent;  // null: no "status" field
        QList<int> ids;
    } cases[] = {{"3", "0", {11}}, {"1", "1", {13}}, {"2", "2", {12}}, {"", nullptr, {11, 12, 13}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        driver->SetText("ApiGetMySceneList", "on_sale_status", c.chosen);
        Rows rows;
        int pages = -1;
        ASSERT_TRUE(driver->ApiGetMySceneList(rows, &pages, 1, 8));
        const sim::RecordedRequest request = Requests(Room("room/sceneList")).back();
        // The presence of the field is checked apart from its value, so an empty "status" would
        // not pass for a missing one.
        EXPECT_EQ(request.hasParam("status"), c.sent != nullptr);
        if (c.sent) {
            EXPECT_EQ(request.param("status"), c.sent);
        }
        EXPECT_EQ(IdsOf(rows), c.ids);
        EXPECT_EQ(pages, 1);
    }
    // The custom list asks for all of the user's custom scenes at once.
    const sim::RecordedRequest request = Requests(Room("room/sceneList")).back();
    // The driver fetches up to 1000 scenes in one request and cuts the pages itself, so the page
    // of 8 asked for above appears nowhere in the form.
    EXPECT_EQ(request.body, "createdId=1001&pageSize=1000&source=2");
    EXPECT_FALSE(request.hasParam("currentPage"));

    // The standard list: its own group, its style replacing the library's attributes.
    driver->SetSceneListParam("attributes", "187-4");
    // Each list reads its own group on the blackboard, so the sale state left empty for the custom
    // list does not matter here.
    driver->SetText("ApiGetMyStandardSceneList", "on_sale_status", "3");
    driver->SetText("ApiGetMyStandardSceneList", "style_id", "3");
    Rows rows;
    int pages = -1;
    // Style 3 is sent as 189-3 and takes the place of 187-4, the library's choice. This list is
    // paged by the server, so the page number is in the form.
    ASSERT_TRUE(driver->ApiGetMyStandardSceneList(rows, &pages, 2, 8));
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body,
              "attributes=189-3&createdId=1001&currentPage=2&pageSize=8&source=3&status=0");
    // Loading page 2 succeeds without writing the page count; a caller needs to have it from
    // before.
    EXPECT_EQ(pages, -1);
    ASSERT_TRUE(driver->ApiGetMyStandardSceneList(rows, &pages, 1, 8));
    // Rows paged by the server are numbered from 1, while the custom list, paged in the driver,
    // numbers them from 0.
    EXPECT_EQ(rows.keys(), QList<int>{1});
    EXPECT_EQ(IdsOf(rows), QList<int>{21});
}

// Replaces the user's custom scenes on the stand-in with n scenes made from
// the plans 7001.. (on sale).
void CustomScenes(sim::PlatformSim &sim, int n)
{
    // The lock is held over both the removal and the refill, so nobody else who takes it can see
    // the scenes half replaced.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &scenes = sim.area<sim::RuntimeState>().scenes;
    // The step is in the loop body because erase invalidates the iterator; it returns the next
    // one, and kept scenes move on with std::next.
    for (auto it = scenes.begin(); it != scenes.end();)
        it = it->second.source == 2 ? scenes.erase(it) : std::next(it);
    for (int i = 0; i < n; ++i) {
        sim::SimScene scene;
        scene.id = 7001 + i;
        scene.name = "custom " + std::to_string(i);
        scene.createdId = 1001;
        scene.source = 2;
        // The scene is tied to the plan with the same number as its own id.
        scene.frandleRelId = 7001 + i;
        scenes[scene.id] = scene;
    }
}

// Replaces the plans of project 501 with n unpublished plans 8001..
void UnpublishedPlans(sim::PlatformSim &sim, int n)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    for (sim::SimToolProject &project : sim.area<sim::FrandleState>().projects) {
        // Other projects keep their plans. With n = 0 the project itself stays, with an empty plan
        // list.
        if (project.id != 501)
            continue;
        project.plans.clear();
        for (int i = 0; i < n; ++i)
            project.plans.push_back({8001 + i, "plan " + std::to_string(i), "", "", ""});
    }
}

// Both lists are paged in the driver by the same rule, so one loop tests them. The sizes 0, 8, 9
// and 17 sit on and just past the page limits, and the pages run to 4 so that each size also has a
// page beyond its end.
TEST_F(SceneLists, LocalPagingOfCustomScenesAndUnpublishedPlans)
{
    SignInDemo();
    const struct
    {
        const char *list;
        int firstId;
    } lists[] = {{"custom scenes", 7001}, {"unpublished plans", 8001}};
    for (const auto &list : lists) {
        for (int n : {0, 8, 9, 17}) {
            const bool scenes = list.firstId == 7001;
            // One list gets n entries and the other none, so rows from the wrong source would show
            // up in the counts.
            CustomScenes(Sim(), scenes ? n : 0);
            UnpublishedPlans(Sim(), scenes ? 0 : n);
            Rows projects;
            // Loaded again after each change of the simulator and before rows are read. A null
            // page count is accepted here.
            ASSERT_TRUE(driver->ApiGetMyCustomProjectList(projects, nullptr, 1, 8));
            for (int page = 1; page <= 4; ++page) {
                SCOPED_TRACE(std::string(list.list) + " n=" + std::to_string(n) + " page=" + std::to_string(page));
                Rows rows;
                // No page uses a negative key, so this row must be gone afterwards, even when the
                // page asked for is empty.
                rows.insert(-5, ListItemDataModel());
                int pages = -1;
                if (scenes) {
                    EXPECT_TRUE(driver->ApiGetMySceneList(rows, &pages, page, 8));
                } else {
                    driver->GetCustomProjectPlanRows(501, rows, &pages, page);
                }
                // Rounded up: 17 entries give 2 full pages and 1 more, 8 give exactly 1, and 0
                // give no page. The count is the same for each page asked for, including those
                // past the end.
                EXPECT_EQ(pages, n / 8 + (n % 8 ? 1 : 0));
                QList<int> keys;
                QList<int> ids;
                // Keys are positions in the whole list, counted from 0. For n = 9, page 2 holds
                // the single position 8 with id 7009 or 8009, and page 3 starts at 16, past the
                // end, so nothing is expected.
                for (int position = (page - 1) * 8; position < n && position < page * 8; ++position) {
                    keys << position;
                    ids << list.firstId + position;
                }
                EXPECT_EQ(rows.keys(), keys);
                EXPECT_EQ(IdsOf(rows), ids);
            }
        }
    }
}

TEST_F(SceneLists, CustomScenesOfOneProject)
{
    SignInDemo();
    Rows projects;
    // Scenes carry a plan id and no project id, so the projects with their plans are loaded before
    // scenes are picked by project.
    ASSERT_TRUE(driver->ApiGetMyCustomProjectList(projects, nullptr, 1, 8));
    const struct
    {
        const char *project;
        // "0" and an empty text both mean no choice of project. An id that matches no project
        // gives an empty list and not the full one.
        QList<int> ids;
    } cases[] = {{"501", {11, 12}}, {"502", {13}}, {"0", {11, 12, 13}}, {"", {11, 12, 13}}, {"777", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        driver->SetText("ApiGetMySceneList", "current_pro_id", c.project);
        Rows rows;
        int pages = -1;
        ASSERT_TRUE(driver->ApiGetMySceneList(rows, &pages, 1, 8));
        EXPECT_EQ(IdsOf(rows), c.ids);
    }

    // A failed reply pages what the map held; a wrong-typed plan id fails the list.
    driver->SetText("ApiGetMySceneList", "current_pro_id", "0");
    Rows rows;
    // Ten rows under keys 100 to 109, far from the positions the driver gives out, so that
    // renumbering can be seen.
    for (int i = 0; i < 10; ++i) {
        ListItemDataModel row;
        row.Set_Id(500 + i);
        rows.insert(100 + i, row);
    }
    int pages = -1;
    Sim().addFault(Room("room/sceneList"), BodyFault(R"({"success": true, "result": [{"id": 11, "frandleRelId": "601"}]})"));
    // The call reports the failure but still pages the old rows: ten make two pages, and page 2
    // keeps the last two, now under keys 8 and 9. Other lists leave the map alone when a reply
    // fails.
    EXPECT_FALSE(driver->ApiGetMySceneList(rows, &pages, 2, 8));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(rows.keys(), (QList<int>{8, 9}));
    EXPECT_EQ(IdsOf(rows), (QList<int>{508, 509}));
}

TEST_F(SceneLists, SharedWithMeLeavesShareIdsOnTheBlackboard)
{
    SignInDemo();
    Rows rows;
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetShareMeSceneList(rows, &pages, 1, 8));
    EXPECT_EQ(Requests(Room("roomShare/shareList")).back().body, "currentPage=1&pageSize=8&userId=1001");
    EXPECT_EQ(IdsOf(rows), QList<int>{31});
    EXPECT_EQ(pages, 1);
    // The share id is filed under the scene's id, in a group named after the list: scene 31 came
    // through share 1.
    EXPECT_EQ(driver->GetText("ApiGetShareMeSceneList_shareId", "31"), "1");
    EXPECT_EQ(driver->GetText("ApiGetShareMeSceneList_shareCreatedIName", "31"), "品牌演示");
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(31).Get_Name(), "品牌展厅");

    // Entries of earlier pages stay; a wrong-typed share id fails the list.
    Sim().addFault(Room("roomShare/shareList"),
                   BodyFault(R"({"success": true, "result": [{"id": 40, "name": "n", "shareId": 9, "shareCreatedIName": "x"}]})"));
    ASSERT_TRUE(driver->ApiGetShareMeSceneList(rows, &pages, 2, 8));
    EXPECT_EQ(pages, 0);  // no pagination
    // Scene 31 is no longer among the rows, but its entry is still there; blackboard entries are
    // added and not cleared with each page.
    EXPECT_EQ(driver->GetText("ApiGetShareMeSceneList_shareId", "31"), "1");
    EXPECT_EQ(driver->GetText("ApiGetShareMeSceneList_shareId", "40"), "9");
    Sim().addFault(Room("roomShare/shareList"),
                   BodyFault(R"({"success": true, "result": [{"id": 41, "name": "n", "shareId": "10"}]})"));
    EXPECT_FALSE(driver->ApiGetShareMeSceneList(rows, &pages, 1, 8));
    // The failed reply leaves the rows of the load before it, and the next check shows that
    // nothing was filed for scene 41.
    EXPECT_EQ(IdsOf(rows), QList<int>{40});
    EXPECT_EQ(driver->GetText("ApiGetShareMeSceneList_shareId", "41"), "");
}

// An empty reply is asked for again, up to three posts in all, and the log names the second and
// third try. A reply that arrives but cannot be used fails the list. In both cases the caller's
// rows and page count must survive, so they may be written only after the whole reply has been
// accepted.
TEST_F(SceneLists, RetriesAndMalformedReplies)
{
    // Posts 1 and 2 empty, then the scenes.
    EmptyReplies(Room("room/sceneList"), 2);
    Rows rows;
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
    EXPECT_EQ(Sim().hits(Room("room/sceneList")), 3);
    EXPECT_EQ(rows.size(), 10);
    EXPECT_TRUE(LogText().contains("Voq_VR_DataDriver::ApiGetSceneAllList()$$$runtime_2"));
    EXPECT_TRUE(LogText().contains("Voq_VR_DataDriver::ApiGetSceneAllList()$$$runtime_3"));

    // All three empty: the rows and the page count stay.
    Sim().clearRequests();
    // Exactly as many empty replies as there are tries, so none is left to disturb the next part
    // of the test.
    EmptyReplies(Room("room/sceneList"), 3);
    EXPECT_FALSE(driver->ApiGetSceneAllList(rows, &pages, 2, 10));
    EXPECT_EQ(Sim().hits(Room("room/sceneList")), 3);
    EXPECT_EQ(rows.size(), 10);
    // The count from the successful load: 25 scenes at 10 a page.
    EXPECT_EQ(pages, 3);

    // Replies whose members have other types fail the list and leave the map.
    const char *const malformed[] = {
        R"({"success": true, "result": [{"id": "1", "name": "a"}]})",
        R"({"success": true, "result": [{"id": 1, "name": 5}]})",
        R"({"success": true, "result": [{"id": 1, "price": "9"}]})",
        R"({"success": true, "result": [7]})",
        R"({"success": true, "result": {"id": 1}})",
        R"({"success": true, "result": [], "pagination": {"totalPage": "2"}})",
        R"({"success": true, "result": [], "pagination": 2})",
        R"({"success": false, "result": []})",
    };
    for (const char *body : malformed) {
        SCOPED_TRACE(body);
        // Each fault replaces one reply, so it is queued anew for each body. Rows and pages are
        // compared with the first load every time, which also shows that one failure does not
        // spoil the next.
        Sim().addFault(Room("room/sceneList"), BodyFault(body));
        EXPECT_FALSE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
        EXPECT_EQ(rows.size(), 10);
        EXPECT_EQ(pages, 3);
    }
    // Success without "result" or "pagination": no rows, no pages.
    Sim().addFault(Room("room/sceneList"), BodyFault(R"({"success": 1})"));
    // The number 1 passes as success, and missing members count as empty. This clears the ten
    // rows, unlike the failures above.
    EXPECT_TRUE(driver->ApiGetSceneAllList(rows, &pages, 1, 10));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(pages, 0);
}

TEST_F(SceneLists, ScenesByIdDetailAndDownloadReport)
{
    std::string reply;
    // An empty id list fails without a request.
    EXPECT_FALSE(driver->ApiGetScenesByIds({}, &reply));
    EXPECT_TRUE(Sim().requests().empty());
    ASSERT_TRUE(driver->ApiGetScenesByIds({"4", "12"}, &reply));
    EXPECT_EQ(Requests(Room("room/sceneList")).back().body, "idList=4,12");
    EXPECT_EQ(ParseJson(reply)["result"].size(), 2u);
    // Scenes fetched by id go into the shared cache too, though the caller gets only the reply
    // text.
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(12).Get_Name(), "样板间·卧室");
    Sim().addFault(Room("room/sceneList"), BodyFault(R"({"success": true, "result": [{"id": 5, "classifyId": "3"}]})"));
    EXPECT_FALSE(driver->ApiGetScenesByIds({"5"}, &reply));
    // The wrong type in "classifyId" stops the scene from being cached; an id the cache does not
    // hold gives an item with id 0.
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(5).Get_Id(), 0);

    // The detail asks for the loading mask around its request.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // The hub outlives this test, and the lambdas write to a local list. Tying the connections to
    // the local context object ends them when the test returns.
    QObject context;
    QStringList mask;
    QObject::connect(hub, &UiDriverManager::signal_api_start_loading, &context, [&] { mask << "start"; });
    QObject::connect(hub, &UiDriverManager::signal_api_close_loading, &context, [&] { mask << "close"; });
    Json::Value detail;
    ASSERT_TRUE(driver->ApiGetSceneDetail(3, detail));
    EXPECT_EQ(Requests(Room("room/sceneDetail")).back().body, "id=3");
    EXPECT_EQ(detail["name"].asString(), "新中式茶室");
    // One start and one close, in that order, for the one request made so far.
    EXPECT_EQ(mask, (QStringList{"start", "close"}));
    Json::Value kept = detail;
    EXPECT_FALSE(driver->ApiGetSceneDetail(404, detail));
    Sim().addFault(Room("room/sceneDetail"), BodyFault(R"({"success": true, "data": [1]})"));
    EXPECT_FALSE(driver->ApiGetSceneDetail(3, detail));
    // Neither the scene that does not exist nor the reply whose "data" is an array may change the
    // detail the caller already has.
    EXPECT_EQ(detail, kept);

    SignInDemo();
    EXPECT_TRUE(driver->ApiSceneDownload("2", "1"));
    // The form carries the scene and the signed-in user; the second argument, "1", does not appear
    // in it.
    EXPECT_EQ(Requests(Room("room/sceneDownload")).back().body, "id=2&userId=1001");
    EXPECT_FALSE(driver->ApiSceneDownload("404", "1"));
}

} // namespace
