/*
 * Checks the simulated platform's album, tag, model and static file routes by sending real HTTP
 * requests and comparing the answers with the demo data. The fixture signs demo in first, so a
 * test passes Auth() for a signed-in request and empty headers for a signed-out one. Where an
 * answer cannot show what the server stored, the tests read or change CollectionState directly
 * under the sim's lock. Those locked scopes end before the next request is sent, so a handler that
 * takes the same lock is not kept waiting by the test's own thread.
 */
#include "platform-sim/CollectionState.h"
#include "platform-sim/PlatformSim.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>
#include <zip.h>

#include <algorithm>
#include <map>
#include <string>

// The stand-in's albums, tags and model uploads, checked with a plain HTTP
// client: they refuse what a real server refuses and change nothing then.
namespace {

class CollectionRoutes : public SimRoutesTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion returns just from the function it stands in. The wrapper makes SetUp
        // itself stop, so sign-in is not tried on a base that did not start, and a failed SetUp
        // skips the test body.
        ASSERT_NO_FATAL_FAILURE(SimRoutesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInRest("demo", "demo123"));
    }
};

TEST_F(CollectionRoutes, RefusalsChangeNothing)
{
    // The sizes are taken at run time, so the comparison at the end holds whatever number of demo
    // albums and entries there is.
    size_t albumsBefore = 0, entriesBefore = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        albumsBefore = sim.area<sim::CollectionState>().albums.size();
        entriesBefore = sim.area<sim::CollectionState>().entries.size();
    }
    // The number of slashes is part of a row. The album list is expected under "/rest//", while
    // "/rest/album/api/pic" with one slash expects 400 for a wrong contentType, not the 404 of an
    // unknown path.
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
        // httplib's result is false when no response arrived at all. The status may be read only
        // after this check.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    const sim::CollectionState &state = sim.area<sim::CollectionState>();
    EXPECT_EQ(state.albums.size(), albumsBefore);
    EXPECT_EQ(state.entries.size(), entriesBefore);
    // Equal sizes would not reveal an edit in place. Album 1 is the target of the refused tag
    // request, which names album 1 in the path but albumId=2 in the form, so its tags must not
    // have become "a".
    EXPECT_EQ(state.albums.at(1).tags, (std::vector<std::string>{"现代", "客厅"}));
    // The target of the refused DELETE is still there.
    EXPECT_TRUE(state.models.count(8001));
}

TEST_F(CollectionRoutes, AlbumsCarryTheirCoversCountsTagsAndCreator)
{
    httplib::Result res = Send("GET", "/rest//album/api/list/1001?page=1&page_size=100", "", Auth());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json::Value body = Body(res);
    // Accepts a bare array as well as an object with "results". The array case is tested first
    // because JsonCpp does not allow a lookup by name on an array.
    const Json::Value &albums = body.isArray() ? body : body["results"];
    ASSERT_TRUE(albums.isArray());
    // The demo user's five albums hold 1, 0, 2, 4 and 5 cover parts.
    const struct
    {
        int id;
        int covers;
        int models;
        // The tag names joined by commas in their stored order; an album without tags gives an
        // empty string.
        const char *tags;
    } cases[] = {{1, 1, 1, "现代,客厅"}, {2, 0, 0, "卧室"}, {3, 2, 0, "餐厅,灯具"}, {4, 4, 0, ""}, {5, 5, 0, "样板"}};
    ASSERT_EQ(albums.size(), 5u);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Relies on the list coming in id order from 1, so album 3 sits at index 2. The size check
        // before the loop keeps the index in range.
        const Json::Value &album = albums[c.id - 1];
        EXPECT_EQ(album["id"].asInt(), c.id);
        const std::string cover = album["cover"].asString();
        // The cover is one string of comma-separated parts, so the parts are the commas plus one.
        // Album 4 has three commas and gives 4; album 2 has an empty cover, which must count as 0
        // and not 1.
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

// The files of a zip archive's bytes by name ("" for a folder); empty when
// the bytes are no zip archive.
std::map<std::string, std::string> ZipFiles(const std::string &bytes)
{
    std::map<std::string, std::string> files;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads from bytes without copying or freeing
    // it, so bytes must outlive the open archive. It does, as the archive is closed before the
    // return.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
        // A successful open hands the source over to the archive, but after a failed one it still
        // belongs to this function and must be freed here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return files;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0)
            continue;
        // Sized from the entry's uncompressed length, so one read can take the whole file. A
        // folder has length 0 and ends up as "".
        std::string content(size_t(st.size), '\0');
        if (zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0)) {
            zip_fread(f, content.data(), st.size);
            zip_fclose(f);
        }
        // st.name points into memory of the open archive; the map key is a copy, so it stays valid
        // after zip_close.
        files[st.name] = content;
    }
    zip_close(zip);
    zip_error_fini(&error);
    return files;
}

TEST_F(CollectionRoutes, TheDownloadTilesItemsAndTheirFiles)
{
    httplib::Result res = Send("GET", "/rest//model/api/list/8101,8102,8103", "", Auth());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json::Value items = Body(res);
    ASSERT_TRUE(items.isArray());
    ASSERT_EQ(items.size(), 3u);
    const std::string media = sim.origin() + "/static/files/demo/";
    // Keyed by id so that the checks below do not depend on the order in which the items come
    // back.
    std::map<int, Json::Value> byId;
    for (const Json::Value &item : items) {
        EXPECT_EQ(item["media_url"].asString(), media);
        byId[item["id"].asInt()] = item;
    }
    // 8103: a SketchUp file for 20 points, and a 3ds Max file the download
    // check refuses to every account.
    EXPECT_EQ(byId[8103]["is_free"].asInt(), 1);
    // An is_free of 1 goes together with a price here, while both packages below expect 0. Do not
    // read the flag by its name.
    EXPECT_EQ(byId[8103]["price"].asDouble(), 20.0);
    for (const char *key : {"skp_model", "max_model"}) {
        SCOPED_TRACE(key);
        ASSERT_FALSE(byId[8103][key].asString().empty());
        // The item holds a file name relative to its media_url, which is why the folder is put in
        // front of it.
        res = Send("GET", "/static/files/demo/" + byId[8103][key].asString(), "", httplib::Headers());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // The same route without cloudIdentityTag is one of the 400 rows in RefusalsChangeNothing, so
    // the parameter has to stay in the address.
    res = Send("GET", "/rest/model/api/dcheck/8103?format=json&cloudIdentityTag=1", "", Auth());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // The 3ds Max file was fetched successfully just above, so this refusal comes from the check
    // and not from a missing file.
    EXPECT_FALSE(Body(res)["max"].asBool());
    EXPECT_TRUE(Body(res)["skp"].asBool());
    // 8101: a UE4 mesh package of type 2 with every asset its description
    // names; 8102: a description whose "material" is a text.
    const struct
    {
        int id;
        // A piece of desc.txt searched for as plain text, so key order and spacing in the
        // generated description matter, not just its JSON meaning.
        const char *desc;
        std::vector<std::string> assets;
    } packages[] = {
        {8101, R"("type":2,"class_flag":0,"mesh":{"file":"/Game/Chair/ChairMesh.ChairMesh")",
         {"ChairMesh", "ChairIcon", "M_Oak_Icon", "M_Oak", "T_Oak_D"}},
        {8102, R"("material":"wood")", {"BadMesh"}},
    };
    for (const auto &p : packages) {
        SCOPED_TRACE(p.id);
        EXPECT_EQ(byId[p.id]["is_free"].asInt(), 0);
        res = Send("GET", "/static/files/demo/" + byId[p.id]["ue4_model"].asString(), "", httplib::Headers());
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const auto files = ZipFiles(res->body);
        // Everything in a package lies in a folder named after the model, for example
        // 8101/desc.txt and 8101/ChairMesh.uasset.
        const std::string folder = std::to_string(p.id) + "/";
        ASSERT_TRUE(files.count(folder + "desc.txt"));
        EXPECT_NE(files.at(folder + "desc.txt").find(p.desc), std::string::npos) << files.at(folder + "desc.txt");
        for (const std::string &asset : p.assets)
            EXPECT_TRUE(files.count(folder + asset + ".uasset")) << asset;
    }
}

TEST_F(CollectionRoutes, AnUploadNeedsItsFieldsAndAnswersByTheSwitch)
{
    auto upload = [&](const httplib::MultipartFormDataItems &items) {
        return client->Post("/rest//model/api/album/1", Auth(), items);
    };
    // The order counts: the incomplete form below is built by index, from the three text fields at
    // 0 to 2 and the thumb at 4, which leaves out the model file at 3.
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

    // Counted after the refused upload, so the final comparison covers the two complete uploads
    // alone.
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
        // The next request repeats the form that was just accepted, so its 403 can come from
        // nothing but this setting.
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
    // The tag ids and the album total are looked up rather than written down, so the query rows
    // follow the demo data if its numbering changes.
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
    // count is the number of matches over all pages and onPage what this page holds: 12 matches
    // give 10, then 2. Tag 0 means no tag filter, and a keyword and a tag together must both
    // match. The last keyword decodes to "a&tag=3" and must stay one text that finds nothing, not
    // split into a second parameter.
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
    // A tag that is no number is refused, unlike 0, which is a valid way to ask for all albums.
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
    // An empty name would make the request below ask for the folder itself.
    ASSERT_FALSE(qr.empty());
    res = Send("GET", "/static/files/demo/" + qr, "", httplib::Headers());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

} // namespace
