// The project driver's requests and how it reads their replies: projects,
// components, versions, sub-users and the enterprise question; the project
// cache.
#include "drivers/projects/ProjectsTestSupport.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"

#include <QTimer>

#include <functional>

namespace {

// Runs the project driver against a simulated server and compares three things: the requests it
// sends, the results it hands back, and the state left on the server and in the driver's cache.
// The fixture seeds two projects with components and versions, then forgets the requests recorded
// so far, so that a test sees its own traffic. Tests change the server's data through With and
// make replies fail or lag through Sim().addFault. Expected ids follow from the seeding, so adding
// a project, component or version there shifts the ids that later creations get.
const QString kRequestTitle = QString::fromUtf8("A&B=c 客厅");
// The ampersand and the equals sign would otherwise split the form body into other fields. Each
// Chinese character is three bytes in UTF-8 and so three escapes: 客 becomes %E5%AE%A2.
const std::string kTitleEncoded = "A%26B%3Dc%20%E5%AE%A2%E5%8E%85";

class ProjectRequestsTest : public ProjectsTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base set-up only returns from that function; the wrapper
        // also stops this one, so nothing is seeded into a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ProjectsTest::SetUp());
        // Project 1 has status 1 and project 2 status 0, which the tests by status rely on.
        AddProject(1, "客厅", 1);
        AddProject(2, "卧室", 0);
        // Arguments are the component's id, its project, its title and whether it is the main one.
        // Components 1 and 2 belong to project 1, component 3 to project 2.
        AddComponent(1, 1, "主体", 1);
        AddComponent(2, 1, "门", 0);
        AddComponent(3, 2, "床", 1);
        // Both versions belong to component 1 and are numbered 1 and 2 by the order of these
        // calls.
        AddVersion(1, "v1", "first version", 1);
        AddVersion(1, "v2", "second version", 0);
        Sim().clearRequests();
    }
};

// The cases run in table order on one server, and the checks after the loop read the sum of their
// effects, so reordering the table changes what those checks find.
TEST_F(ProjectRequestsTest, EachOperationSendsItsRequestWithEveryTextWhole)
{
    struct Case
    {
        const char *name;
        // The lambdas capture the locals below by reference, so they must run before this test
        // returns.
        std::function<bool()> run;
        // The list is compared whole and in order, so an extra nested request fails the case.
        // Reading project 1 asks for its components and then for the versions of components 1 and
        // 2; reading the project list asks for components alone.
        QStringList targets;  // every request of the operation, "METHOD path?query"
        // Compared byte for byte. Field maps are sent in key order, so a map written as title,
        // brief is expected as brief=...&title=....
        std::string body;     // of the first request
    };
    int newId = 0;
    QMap<int, QString> users;
    int biz = -1;
    ProjectDataModel project;
    // Reads come before the deletions of what they read. Component 2 is changed three times and
    // ends with title a&b and user 1004. A user id of 0 leaves the user field out of the body,
    // while 1003 adds &user=1003.
    const std::vector<Case> cases = {
        {"ApiGetProject", [&] { return driver->ApiGetProject(1); },
         {"GET /rest/prj/api/1?format=json", "GET /rest/prj/api/component/list/1?format=json",
          "GET /rest/prj/api/skp/list/1?format=json", "GET /rest/prj/api/skp/list/2?format=json"},
         ""},
        {"ApiGetProjectList", [&] { return driver->ApiGetProjectList(); },
         {"GET /rest/prj/api/list?format=json", "GET /rest/prj/api/component/list/1?format=json",
          "GET /rest/prj/api/component/list/2?format=json"},
         ""},
        {"ApiCreateProject", [&] { return driver->ApiCreateProject(kRequestTitle, "简介&说明", newId); },
         {"POST /rest/prj/api/"},
         "title=" + kTitleEncoded + "&brief=%E7%AE%80%E4%BB%8B%26%E8%AF%B4%E6%98%8E&prj_status=0"},
        {"ApiModifyProject", [&] { return driver->ApiModifyProject(1, kRequestTitle, "b&c", 2); },
         {"PATCH /rest/prj/api/1"},
         "title=" + kTitleEncoded + "&brief=b%26c&prj_status=2"},
        {"ApiModifyProjectField",
         [&] { return driver->ApiModifyProjectField(1, {{"title", kRequestTitle}, {"brief", "n&m=1"}}); },
         {"PATCH /rest/prj/api/1"},
         "brief=n%26m%3D1&title=" + kTitleEncoded},
        {"ApiCreateComponent", [&] { return driver->ApiCreateComponent(1, 0, kRequestTitle, newId); },
         {"POST /rest/prj/api/component/"},
         "is_main=0&title=" + kTitleEncoded + "&prj=1&user=1001"},
        {"ApiModifyComponent without user", [&] { return driver->ApiModifyComponent(2, 1, kRequestTitle, 1, 0); },
         {"PATCH /rest/prj/api/component/2"},
         "is_main=1&title=" + kTitleEncoded + "&prj=1"},
        {"ApiModifyComponent with user", [&] { return driver->ApiModifyComponent(2, 0, "门", 1, 1003); },
         {"PATCH /rest/prj/api/component/2"},
         "is_main=0&title=%E9%97%A8&prj=1&user=1003"},
        {"ApiModifyComponentField", [&] { return driver->ApiModifyComponentField(2, 1, {{"user", "1004"}, {"title", "a&b"}}); },
         {"PATCH /rest/prj/api/component/2"},
         "prj=1&title=a%26b&user=1004"},
        {"ApiGetComponent", [&] { return driver->ApiGetComponent(2); },
         {"GET /rest/prj/api/component/2?format=json"}, ""},
        {"ApiGetComponentList", [&] { return driver->ApiGetComponentList(1, project, false); },
         {"GET /rest/prj/api/component/list/1?format=json"}, ""},
        {"ApiGetSkpList", [&] { return driver->ApiGetSkpList(1, project); },
         {"GET /rest/prj/api/skp/list/1?format=json"}, ""},
        {"ApiModifySkp", [&] { return driver->ApiModifySkp(2, {{"prj_component", "1"}, {"is_default", "1"}}); },
         {"PATCH /rest/prj/api/skp/2"},
         "is_default=1&prj_component=1"},
        {"ApiGetSkp", [&] { return driver->ApiGetSkp(2); }, {"GET /rest/prj/api/skp/2?format=json"}, ""},
        {"ApiDeleteSkp", [&] { return driver->ApiDeleteSkp(2); }, {"DELETE /rest/prj/api/skp/2"}, ""},
        {"ApiDeleteComponent", [&] { return driver->ApiDeleteComponent(3); },
         {"DELETE /rest/prj/api/component/3"}, ""},
        {"ApiDeleteProject", [&] { return driver->ApiDeleteProject(2); }, {"DELETE /rest/prj/api/2"}, ""},
        {"ApiGetSubUsers", [&] { return driver->ApiGetSubUsers(users); },
         {"GET /rest/user/sub_users?format=json"}, ""},
        {"ApiIsBizUser", [&] { return driver->ApiIsBizUser(biz); },
         {"GET /rest//user/isBizUser/?format=json"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sim().clearRequests();
        EXPECT_TRUE(c.run());
        EXPECT_EQ(Targets(), c.targets);
        const auto all = Requests();
        // Stops here when nothing was sent, because front() on an empty vector is undefined.
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().body, c.body);
        // rfind with position 0 matches only at the start, so this is a prefix test. The two
        // spaces after Token are part of what is expected.
        EXPECT_EQ(all.front().header("Authorization").rfind("Token  ", 0), 0u);
    }

    // The server read every text whole.
    With([&](sim::ProjectState &s) {
        EXPECT_EQ(s.projects.at(1).title, "A&B=c 客厅");
        EXPECT_EQ(s.projects.at(1).brief, "n&m=1");
        // Project 3 and component 4 are the ones created by the cases, numbered after the seeded
        // ones.
        EXPECT_EQ(s.projects.at(3).title, "A&B=c 客厅");
        EXPECT_EQ(s.projects.at(3).brief, "简介&说明");
        EXPECT_EQ(s.components.at(2).title, "a&b");
        EXPECT_EQ(s.components.at(2).userId, 1004);
        EXPECT_EQ(s.components.at(4).title, "A&B=c 客厅");
        EXPECT_EQ(s.versions.count(2), 0u);
        EXPECT_EQ(s.projects.count(2), 0u);
        EXPECT_EQ(s.components.count(3), 0u);
    });
    // The variable started at -1, so 0 shows that an answer was really written.
    EXPECT_EQ(biz, 0);
    EXPECT_TRUE(users.isEmpty());
    // The request and reply of a component's creation are logged.
    EXPECT_TRUE(LogText().contains("@ApiCreateComponent,request=is_main=0&title=" + QString::fromStdString(kTitleEncoded)
                                   + "&prj=1&user=1001,ret={"));
}

// Puts four operations through the same replies, to pin which of them judge success by the HTTP
// status and which by the status inside the body.
TEST_F(ProjectRequestsTest, RepliesAreReadByTheirHttpStatusOrTheirOwnStatus)
{
    struct Case
    {
        int http;       // 0: the route's own
        int status;     // the body's "status": 0 the HTTP status, -1 none
        bool notJson;
        // True just when the HTTP status is 200 and the body is JSON. The body's own status is
        // ignored: 200 with none succeeds, 500 with a body status of 200 fails.
        bool byHttp;    // ApiCreateProject and ApiModifyProjectField
        // True when the JSON body carries 200 or 201, even under HTTP 500; a body without a status
        // fails even under HTTP 200.
        bool byStatus;  // ApiDeleteProject and ApiCreateSkp
    };
    const std::vector<Case> cases = {
        {200, 200, false, true, true},  {200, 201, false, true, true},  {200, -1, false, true, false},
        {500, 200, false, false, true}, {500, 201, false, false, true}, {500, -1, false, false, false},
        {200, 0, true, false, false},   {500, 0, true, false, false},
    };
    const QString skp = MakeFile("v/m.skp", "model bytes");
    const QString jpeg = MakeFile("v/m.jpeg", "picture bytes");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.http << " / " << c.status << (c.notJson ? " / not JSON" : ""));
        // Puts project 9 back on each pass, since an earlier pass may have deleted it.
        AddProject(9, "待删");
        With([&](sim::ProjectState &s) {
            s.httpStatus = c.http;
            s.replyStatus = c.status;
        });
        // Called ahead of each of the four operations; it does nothing for the cases whose reply
        // is JSON.
        auto notJson = [&] {
            if (!c.notJson)
                return;
            sim::Fault fault = NotJsonFault("<html>busy</html>");
            // The plain fault spoils just the body. A case such as 500 needs the status kind,
            // which sets the code and the content type as well.
            if (c.http != 200) {
                fault.kind = sim::Fault::Kind::Status;
                fault.status = c.http;
                fault.contentType = "text/html";
            }
            Sim().addFault("/rest/prj/api/", fault);
        };
        tray.clear();
        // -1 stands for an id that was not written; a failed creation must leave it so.
        int id = -1;
        notJson();
        EXPECT_EQ(driver->ApiCreateProject("p", "b", id), c.byHttp);
        EXPECT_EQ(id != -1, c.byHttp);
        EXPECT_EQ(tray.contains("操作失败:ApiCreateProject."), !c.byHttp);
        notJson();
        EXPECT_EQ(driver->ApiModifyProjectField(1, {{"brief", "x"}}), c.byHttp);
        notJson();
        EXPECT_EQ(driver->ApiDeleteProject(9), c.byStatus);
        notJson();
        int skpId = -1;
        Voq_UserProject_Uploader uploader;
        EXPECT_EQ(driver->ApiCreateSkp(1, "主体", 1, skp, jpeg, skpId, &uploader), c.byStatus);
        EXPECT_EQ(skpId != -1, c.byStatus);
        // Unlike ApiCreateProject, a version's upload that fails by its body status, as with 200 /
        // -1, returns false without this message; only an unreadable reply brings it.
        EXPECT_EQ(tray.contains("操作失败:ApiCreateSkp."), c.notJson);
        // Keeps a fault that was not used up from reaching the next case.
        Sim().clearFaults();
    }
    // The raw reply follows the message in the log, so the cause of an unreadable answer can be
    // found there.
    EXPECT_TRUE(LogText().contains("操作失败:ApiCreateProject.<html>busy</html>"));
}

TEST_F(ProjectRequestsTest, TheCacheHoldsWhatTheLastReadsReturned)
{
    // Component 1 is already a main component of project 1, so the project now has two and the one
    // with the higher id gives the title.
    AddComponent(4, 1, "后来的主体", 1);  // a later main component wins
    With([](sim::ProjectState &s) { s.projects.at(1).status = 1; });
    ASSERT_TRUE(driver->ApiGetProjectList());
    ProjectDataModel living;
    driver->GetProject(1, living);
    EXPECT_EQ(living.Get_Name(), "客厅");
    EXPECT_EQ(living.GetFields().value("prj_status"), "1");
    EXPECT_EQ(living.GetMainComponentTitle(), "后来的主体");
    EXPECT_EQ(living.GetChildren().keys(), (QList<int>{1, 2, 4}));
    // A component read through the project list carries these two fields and no others.
    EXPECT_EQ(living.GetChildren().value(2).GetFields(), (StringMap{{"title", "门"}, {"is_main", "0"}}));
    EXPECT_TRUE(living.GetChildren().value(1).GetChildren().isEmpty());  // the list reads no versions
    ProjectDataModel bedroom;
    driver->GetProject(2, bedroom);
    EXPECT_EQ(bedroom.GetMainComponentTitle(), "床");

    // The stale entry must be gone afterwards: the call replaces the map's content and does not
    // add to it.
    QMap<int, std::string> byStatus = {{77, "stale"}};
    driver->GetProjectsByStatus(byStatus, 0);
    ASSERT_EQ(byStatus.keys(), QList<int>{2});
    Json::Value bedroomJson;
    // The values are JSON texts, one for each project, and have to be parsed before a field can be
    // compared.
    ASSERT_TRUE(ThisJsonCommon::Parse(byStatus.value(2), &bedroomJson));
    EXPECT_EQ(bedroomJson["title"].asString(), "卧室");

    // One project read again brings its versions.
    ASSERT_TRUE(driver->ApiGetProject(1));
    driver->GetProject(1, living);
    const QMap<int, ProjectDataModel> versions = living.GetChildren().value(1).GetChildren();
    ASSERT_EQ(versions.keys(), (QList<int>{1, 2}));
    // A version is named by its picture's path, not by its model file.
    EXPECT_EQ(versions.value(1).Get_Name(), "prj/1/v1.jpeg");
    EXPECT_EQ(versions.value(1).GetFields().value("is_default"), "1");
    EXPECT_EQ(versions.value(2).GetFields().value("is_default"), "0");

    // A project without a main component has no main name.
    With([](sim::ProjectState &s) { s.components.at(3).isMain = 0; });
    ASSERT_TRUE(driver->ApiGetProject(2));
    driver->GetProject(2, bedroom);
    EXPECT_EQ(bedroom.GetMainComponentTitle(), "");

    // An empty list empties the cache.
    With([](sim::ProjectState &s) { s.projects.clear(); });
    ASSERT_TRUE(driver->ApiGetProjectList());
    driver->GetProject(1, living);
    // An id that is not cached resets the output model, which still held project 1 from the read
    // above.
    EXPECT_EQ(living.Get_Id(), 0);
    EXPECT_EQ(living.Get_Name(), "");
    EXPECT_TRUE(living.GetChildren().isEmpty());
    // The map still held project 2 from the earlier call, so its emptiness shows that it was
    // cleared.
    driver->GetProjectsByStatus(byStatus, 1);
    EXPECT_TRUE(byStatus.isEmpty());

    // A failed read changes nothing.
    AddProject(5, "新");
    ASSERT_TRUE(driver->ApiGetProjectList());
    // The next list reply cannot be parsed; project 5 must survive from the successful read just
    // before.
    Sim().addFault("/rest/prj/api/list", NotJsonFault());
    EXPECT_FALSE(driver->ApiGetProjectList());
    driver->GetProject(5, living);
    EXPECT_EQ(living.Get_Name(), "新");
}

TEST_F(ProjectRequestsTest, TheCacheCanBeReadWhileAReadWaitsForTheServer)
{
    // The nested requests wait in local event loops, where a page's timer may
    // ask for a project; the cache must not be locked across them.
    driver->ApiGetProjectList();
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    // The timer below fires after 50 ms, well inside this delay of 300 ms, so its reads happen
    // while the nested component request is pending.
    slow.delayMs = 300;
    slow.times = -1;
    Sim().addFault("/rest/prj/api/component/list/", slow);
    QStringList seen;
    // Tying the timer to the context object drops the callback if that object goes first.
    QTimer::singleShot(50, context.get(), [&] {
        ProjectDataModel p;
        driver->GetProject(1, p);
        seen << p.Get_Name();
        QMap<int, std::string> all;
        driver->GetProjectsByStatus(all, 1);
        seen << QString::number(all.size());
    });
    ASSERT_TRUE(driver->ApiGetProject(1));
    // Proves that the callback ran during the wait and saw the earlier cached data: project 1 by
    // name, and one project of status 1.
    EXPECT_EQ(seen, (QStringList{"客厅", "1"}));
    ASSERT_TRUE(driver->ApiGetProjectList());
}

TEST_F(ProjectRequestsTest, SubUsersAddUpAndTheEnterpriseQuestionIsAnswered)
{
    With([](sim::ProjectState &s) {
        s.bizUsers.insert(kDemoId);
        s.subUsers[kDemoId] = {{1003, "单机用户"}};
    });
    // Entry 7 is not in the reply and stays; entry 1003 is and takes the new name.
    QMap<int, QString> users = {{7, "kept"}, {1003, "old name"}};
    ASSERT_TRUE(driver->ApiGetSubUsers(users));
    EXPECT_EQ(users, (QMap<int, QString>{{7, "kept"}, {1003, "单机用户"}}));
    int status = -1;
    ASSERT_TRUE(driver->ApiIsBizUser(status));
    EXPECT_EQ(status, 1);

    // A failed question leaves the answer as it was.
    Sim().addFault("/rest//user/isBizUser/", NotJsonFault());
    // 5 is neither of the answers 0 and 1 seen in these tests, so an overwrite would show.
    status = 5;
    EXPECT_FALSE(driver->ApiIsBizUser(status));
    EXPECT_EQ(status, 5);
    l1->ClearSession();  // no token: the server refuses
    EXPECT_FALSE(driver->ApiGetSubUsers(users));
    EXPECT_EQ(users.size(), 2);
}

TEST_F(ProjectRequestsTest, TheTaskTableWrappersKeepTheUsersTasks)
{
    // Saved first with id 0, before the project has one. The second save finds the row by its
    // title, fills in 12 and keeps the first path, so a single row remains.
    ASSERT_TRUE(driver->SaveUploadingProject(0, "上传&中", "/p/a.skp"));
    ASSERT_TRUE(driver->SaveUploadingProject(12, "上传&中", "ignored"));
    ASSERT_TRUE(driver->UpdateUploadingProjectStatus("上传&中", 1));
    EXPECT_EQ(Rows("select pid, title, local_path, is_fail, type, uid from my_tasks"),
              (std::vector<QVariantList>{{12, "上传&中", "/p/a.skp", 1, 0, kDemoId}}));
    ASSERT_TRUE(driver->CancelUploadingProject("上传&中"));
    EXPECT_TRUE(Rows("select * from my_tasks").empty());

    QString folder = "unchanged";
    // Succeeds even with nothing stored, and then leaves the output untouched; callers cannot tell
    // a missing folder by the result.
    ASSERT_TRUE(driver->GetProjectDownLoadLocalPathById(12, folder));
    EXPECT_EQ(folder, "unchanged");
    ASSERT_TRUE(driver->SaveDownloadingProject(12, "项目", "/d/1/"));
    // A repeated save for the same project replaces the folder, so the latest download counts.
    ASSERT_TRUE(driver->SaveDownloadingProject(12, "项目", "/d/2/"));
    ASSERT_TRUE(driver->GetProjectDownLoadLocalPathById(12, folder));
    EXPECT_EQ(folder, "/d/2/");
}

} // namespace
