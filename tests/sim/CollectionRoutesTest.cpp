#include "platform-sim/CollectionState.h"
#include "platform-sim/PlatformSim.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <string>

// The stand-in's albums, tags and model uploads, checked with a plain HTTP
// client: they refuse what a real server refuses and change nothing then.
namespace {

class CollectionRoutes : public SimRoutesTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SimRoutesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInRest("demo", "demo123"));
    }
};

TEST_F(CollectionRoutes, RefusalsChangeNothing)
{
    size_t albumsBefore = 0, entriesBefore = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        albumsBefore = sim.area<sim::CollectionState>().albums.size();
        entriesBefore = sim.area<sim::CollectionState>().entries.size();
    }
    const struct
    {
        const char *method;
        const char *path;
        const char *form;
        bool withToken;
        int status;
    } cases[] = {
        {"GET", "/rest//album/api/list/1001?page=1&page_size=100", "", false, 401},
        {"GET", "/rest//album/api/list/1001?page=1", "", true, 400},
        {"GET", "/rest//album/api/list/1001?page=0&page_size=10", "", true, 400},
        {"GET", "/rest/album/api/list/1001?page=1&page_size=10", "", true, 404},  // one "/" is another path
        {"POST", "/rest//album/api", "title=", true, 400},
        {"POST", "/rest//album/api", "title=x", false, 401},
        {"PATCH", "/rest//album/api/999", "title=x", true, 404},
        {"POST", "/rest/album/api/pic", "album=1&contentType=texture&object_id=8001", true, 400},
        {"POST", "/rest/album/api/pic", "album=999&contentType=model&object_id=8001", true, 404},
        {"POST", "/rest//tag/api/album/1", "tags=a&albumId=2", true, 400},
        {"GET", "/rest//album/api/pic/userList", "", true, 406},
        {"GET", "/rest/model/api/dcheck/8001?format=json", "", true, 400},
        {"GET", "/rest//model/api/list/8001,x", "", true, 400},
        {"DELETE", "/rest//model/api/8001", "", true, 404},  // a library model is nobody's to delete
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const httplib::Headers headers = c.withToken ? Auth() : httplib::Headers();
        httplib::Result res = Send(c.method, c.path, c.form, headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const sim::CollectionState &state = sim.area<sim::CollectionState>();
    EXPECT_EQ(state.albums.size(), albumsBefore);
    EXPECT_EQ(state.entries.size(), entriesBefore);
    EXPECT_EQ(state.albums.at(1).tags, (std::vector<std::string>{"现代", "客厅"}));
    EXPECT_TRUE(state.models.count(8001));
}

TEST_F(CollectionRoutes, AlbumsCarryTheirCoversCountsTagsAndCreator)
{
    httplib::Result res = Send("GET", "/rest//album/api/list/1001?page=1&page_size=100", "", Auth());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json::Value body = Body(res);
    const Json::Value &albums = body.isArray() ? body : body["results"];
    ASSERT_TRUE(albums.isArray());
    // The demo user's five albums hold 1, 0, 2, 4 and 5 cover parts.
    const struct
    {
        int id;
        int covers;
        int models;
        const char *tags;
    } cases[] = {{1, 1, 1, "现代,客厅"}, {2, 0, 0, "卧室"}, {3, 2, 0, "餐厅,灯具"}, {4, 4, 0, ""}, {5, 5, 0, "样板"}};
    ASSERT_EQ(albums.size(), 5u);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const Json::Value &album = albums[c.id - 1];
        EXPECT_EQ(album["id"].asInt(), c.id);
        const std::string cover = album["cover"].asString();
        EXPECT_EQ(cover.empty() ? 0 : int(std::count(cover.begin(), cover.end(), ',')) + 1, c.covers);
        EXPECT_EQ(album["media_url"].asString(), sim.origin() + "/static/files/demo/");
        EXPECT_EQ(album["model_num"].asInt(), c.models);
        EXPECT_EQ(album["tags_name"].asString(), c.tags);
        EXPECT_EQ(album["creator"]["id"].asInt(), 1001);
        EXPECT_EQ(album["creator"]["name"].asString(), "demo");
    }
    // Every cover part is a picture the stand-in serves.
    res = Send("GET", "/static/files/demo/cover4.png", "", httplib::Headers());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(CollectionRoutes, AnUploadNeedsItsFieldsAndAnswersByTheSwitch)
{
    auto upload = [&](const httplib::MultipartFormDataItems &items) {
        return client->Post("/rest//model/api/album/1", Auth(), items);
    };
    const httplib::MultipartFormDataItems complete = {
        {"category", "597", "", ""},
        {"md5", "abc", "", ""},
        {"name", "chair", "", ""},
        {"skp_model", "model bytes", "/m/chair.skp", "application/octet-stream"},
        {"thumb", "picture", "/m/chair.png", "image/png"},
    };
    httplib::MultipartFormDataItems noFile(complete.begin(), complete.begin() + 3);
    noFile.push_back(complete[4]);
    httplib::Result res = upload(noFile);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(Body(res)["status"], 400);

    size_t entriesBefore = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        entriesBefore = sim.area<sim::CollectionState>().entries.size();
    }
    res = upload(complete);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    const Json::Value stored = Body(res);
    EXPECT_EQ(stored["status"], 201);
    EXPECT_EQ(stored["md5"], "abc");
    EXPECT_GT(stored["albumPicId"].asInt(), 0);
    EXPECT_FALSE(stored["skp_model"].asString().empty());

    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim.area<sim::CollectionState>().uploadStatus = 403;
    }
    res = upload(complete);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    EXPECT_EQ(Body(res)["status"], 403);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    EXPECT_EQ(sim.area<sim::CollectionState>().entries.size(), entriesBefore + 1);  // the first upload's
}

TEST_F(CollectionRoutes, TheAlbumSearchFiltersByKeywordAndTagTenAPage)
{
    int nordic = 0, modern = 0;
    size_t all = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim::CollectionState &state = sim.area<sim::CollectionState>();
        nordic = state.tagId("北欧");
        modern = state.tagId("现代");
        all = state.albums.size();
    }
    const std::string kw = "keywords=%E5%8C%97%E6%AC%A7";  // 北欧
    const struct
    {
        std::string query;
        int count;
        int onPage;
    } cases[] = {
        {kw + "&page=1", 12, 10},
        {kw + "&page=2", 12, 2},
        {"page=1&tag=" + std::to_string(nordic), 12, 10},
        {"page=1&tag=0", int(all), 10},
        {kw + "&page=1&tag=" + std::to_string(modern), 6, 6},
        {"keywords=a%26tag%3D3&page=1", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        httplib::Result res = Send("GET", "/rest//album/api/list/more?" + c.query, "", Auth());
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const Json::Value body = Body(res);
        EXPECT_EQ(body["count"].asInt(), c.count);
        EXPECT_EQ(int(body["results"].size()), c.onPage);
    }
    httplib::Result res = Send("GET", "/rest//album/api/list/more?page=1&tag=x", "", Auth());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);

    // Creators without an account carry their name; every album its QR picture.
    res = Send("GET", "/rest//album/api/list/1501?page=1&page_size=100", "", Auth());
    ASSERT_TRUE(res);
    const Json::Value page = Body(res);
    ASSERT_GT(page["results"].size(), 0u);
    EXPECT_EQ(page["results"][0]["creator"]["name"].asString(), "13812345678");
    const std::string qr = page["results"][0]["qrcode_pic"].asString();
    ASSERT_FALSE(qr.empty());
    res = Send("GET", "/static/files/demo/" + qr, "", httplib::Headers());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

} // namespace
