/*
 * Exercises the project, component and version endpoints over HTTP while signed in as the brand
 * account. One test sends requests that must be refused and compares the simulator's state before
 * and after them. The other uploads a version, follows the paths in the returned record to the
 * stored files, and then sets the reply switches. State is read and changed directly under the
 * simulator's lock, which is released before requests are sent.
 */
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/ProjectState.h"
#include "platform-sim/SessionState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <string>

// The stand-in's projects, components and versions, checked with a plain
// HTTP client: they refuse what a real server refuses, store uploaded files
// where the records say, and answer through the switches.
namespace {

class ProjectRoutes : public SimRoutesTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function ends only that function. The macro makes it end
        // this one too, so no sign-in is tried after a failed base set-up.
        ASSERT_NO_FATAL_FAILURE(SimRoutesTest::SetUp());
        // The brand account owns the demo's project.
        ASSERT_NO_FATAL_FAILURE(SignInRest("brand", "brand123"));
    }
};

TEST_F(ProjectRoutes, RefusalsChangeNothing)
{
    // An unknown id in the path gives 404, but an unknown project named in a form field (prj=99)
    // gives 400, like other bad field values. Only the first row goes without a token, for the
    // 401.
    const struct
    {
        const char *method;
        const char *path;
        const char *form;
        bool withToken;
        int status;
    } cases[] = {
        {"GET", "/rest/prj/api/list?format=json", "", false, 401},
        {"POST", "/rest/prj/api/", "title=&brief=b&prj_status=0", true, 400},
        {"POST", "/rest/prj/api/", "title=t&brief=b&prj_status=x", true, 400},
        {"PATCH", "/rest/prj/api/99", "title=t", true, 404},
        {"PATCH", "/rest/prj/api/1", "title=", true, 400},
        {"DELETE", "/rest/prj/api/99", "", true, 404},
        {"POST", "/rest/prj/api/component/", "is_main=2&title=t&prj=1&user=1", true, 400},
        {"POST", "/rest/prj/api/component/", "is_main=0&title=t&prj=99&user=1", true, 400},
        {"POST", "/rest/prj/api/component/", "is_main=0&title=t&prj=1", true, 400},
        {"PATCH", "/rest/prj/api/component/1", "prj=2", true, 400},
        {"GET", "/rest/prj/api/component/list/99?format=json", "", true, 404},
        {"PATCH", "/rest/prj/api/skp/1", "is_default=yes", true, 400},
        {"DELETE", "/rest/prj/api/skp/99", "", true, 404},
        {"GET", "/rest/user/isBizUser/?format=json", "", true, 404},  // the path keeps its "//"
    };
    // Sizes are taken beforehand and compared at the end, so the test does not depend on how many
    // records the demo data holds.
    size_t projects = 0, components = 0, versions = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        const sim::ProjectState &state = sim.area<sim::ProjectState>();
        projects = state.projects.size();
        components = state.components.size();
        versions = state.versions.size();
    }
    for (const auto &c : cases) {
        // Names the row in a failure message, as the checks in the loop are the same for all rows.
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const httplib::Headers headers = c.withToken ? Auth() : httplib::Headers();
        httplib::Result res = Send(c.method, c.path, c.form, headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    // This lock may be held to the end of the test because no request follows.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const sim::ProjectState &state = sim.area<sim::ProjectState>();
    EXPECT_EQ(state.projects.size(), projects);
    // Counts would miss an edited record, so the fields that the refused PATCH requests aimed at
    // are checked too: the title here and the component's project below.
    EXPECT_EQ(state.projects.at(1).title, "湖畔别墅");
    EXPECT_EQ(state.components.size(), components);
    EXPECT_EQ(state.components.at(1).projectId, 1);
    EXPECT_EQ(state.versions.size(), versions);
}

TEST_F(ProjectRoutes, AnUploadedVersionIsStoredAsItsRecordSays)
{
    // Each item is name, content, filename and content type. The md5 must be that of the skp_file
    // content. The filenames carry a Windows path, Chinese characters and a blank on purpose, for
    // the check of the stored name below.
    const httplib::MultipartFormDataItems complete = {
        {"is_default", "1", "", ""},
        {"md5", sim::md5Hex("garden model"), "", ""},
        {"prj_component", "2", "", ""},
        {"skp_file", "garden model", "C:\\p\\庭院 new.skp", "application/octet-stream"},
        {"skp_pic", "garden picture", "C:\\p\\庭院 new.jpeg", "image/jpeg"},
    };
    httplib::MultipartFormDataItems wrongMd5 = complete;
    // Index 1 is the md5 item, so keep the order of the list above. Only the sum changes, which
    // leaves it as the one reason for the 400.
    wrongMd5[1].content = sim::md5Hex("other");
    httplib::Result res = client->Post("/rest/prj/api/skp/", Auth(), wrongMd5);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);

    res = client->Post("/rest/prj/api/skp/", Auth(), complete);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    const Json::Value version = Body(res);
    EXPECT_EQ(version["status"], 201);
    EXPECT_EQ(version["md5"].asString(), sim::md5Hex("garden model"));
    // "garden model" is 12 bytes long.
    EXPECT_EQ(version["skp_file_size"].asInt64(), 12);
    const std::string file = version["skp_file"].asString();
    // The stored path may hold only these characters, so it can go into a URL without escaping,
    // whatever the uploaded name contained.
    EXPECT_EQ(file.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-/"),
              std::string::npos);
    // The record's path is relative to /static/client/upload/, which the client has to put in
    // front.
    res = client->Get(("/static/client/upload/" + file).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "garden model");
    res = client->Get(("/static/client/upload/" + version["skp_pic"].asString()).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "garden picture");

    // The switches: another HTTP status, another or no "status" in the body.
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // The two switches are independent: the HTTP status becomes 500 while the "status" in the
        // body says 201.
        sim.area<sim::ProjectState>().httpStatus = 500;
        sim.area<sim::ProjectState>().replyStatus = 201;
    }
    res = client->Delete("/rest/prj/api/skp/1", Auth());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(Body(res)["status"], 201);
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // -1 leaves "status" out of the body. httpStatus is not reset, so the next reply still
        // comes with 500, but with the project's data in it.
        sim.area<sim::ProjectState>().replyStatus = -1;
    }
    res = client->Get("/rest/prj/api/1?format=json", Auth());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_FALSE(Body(res).isMember("status"));
    EXPECT_EQ(Body(res)["title"], "湖畔别墅");
    // The enterprise question is not a project reply.
    res = client->Get("/rest//user/isBizUser/?format=json", Auth());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // "status" is the answer to the question here, and neither switch touches it. The double slash
    // in the path is needed; the refusal table expects 404 for the single one.
    EXPECT_EQ(Body(res)["status"], 1);
}

} // namespace
