/*
 * Checks the legacy model, category and user routes, the REST category list, the downloadable
 * scene packages and the switches that make the catalogue fail. The public legacy lists are asked
 * without signing in. getMyModel needs the session token from SignIn, whereas the REST host needs
 * SignInRest and the Auth() headers, so the two sign-ins do not replace each other. Values the
 * server makes itself, such as tokens, the download tag and scene addresses, are read from its
 * state under the lock, which is released before the next request. Expected ids are those of the
 * demo data.
 */
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/ModelLibraryState.h"
#include "platform-sim/RuntimeState.h"
#include "platform-sim/SessionState.h"
#include "platform-sim/SimSwitches.h"
#include "support/ScenePackageBuilder.h"
#include "support/SevenZipRunner.h"
#include "support/SimRoutesTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The stand-in's model library (legacy API host), the REST host's category
// list, the scenes' packages on the static host and the catalogue's faults,
// checked with a plain HTTP client.
namespace {

class ModelLibraryRoutes : public SimRoutesTest
{
protected:
    // Signs demo in on the login host and returns the session token the
    // legacy API's own lists ask for.
    std::string SignIn()
    {
        std::string loginToken;
        {
            // The login form must carry the token the server expects for this account, so it is
            // worked out from the server's own state. The block ends the lock before the form is
            // sent.
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            loginToken = sim::loginToken(sim.area<sim::SessionState>(), "demo");
        }
        EXPECT_TRUE(Body(Form("/login", "username=demo&password=demo123&from=10&token=" + loginToken))["success"].asBool());
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // Takes the log with the highest key as the login just made. This needs at least one
        // logged login, so the sign-in above has to have worked.
        return sim.area<sim::SessionState>().loginLogs.rbegin()->second.sessionToken;
    }

    // Keeps the order of the answer, so the tests compare the sorting as well as the set of ids. A
    // body without "data" gives an empty list.
    static std::vector<int> Ids(const Json::Value &body)
    {
        std::vector<int> ids;
        for (const Json::Value &m : body["data"])
            ids.push_back(m["id"].asInt());
        return ids;
    }
};

TEST_F(ModelLibraryRoutes, ModelPagesAndTheirEnvelope)
{
    struct Case
    {
        std::string target;
        std::vector<int> ids;
        // Matches over all pages, not on this one: the name search has 3, shown as 501 and 502 on
        // page 1 and 508 on page 2.
        int total;
    };
    // The percent codes hide the filter syntax: 5%3A51 is the pair 5:51, and 5%3A51%3B6%3A62 is
    // 5:51;6:62, two pairs parted by a semicolon. Rows without pageSize or currentPage show that
    // both may be left out.
    const Case cases[] = {
        {"/legacy/model/getModelByName?name=%E6%B2%99%E5%8F%91&pageSize=2&currentPage=1", {501, 502}, 3},
        {"/legacy/model/getModelByName?name=%E6%B2%99%E5%8F%91&pageSize=2&currentPage=2", {508}, 3},
        {"/legacy/model/getModelByCategoryId?categoryId=2&pageSize=140&currentPage=1", {505, 506}, 2},
        {"/legacy/model/getModelByAttributeId?attributeId=5&pageSize=140&currentPage=1", {501, 502, 508}, 3},
        {"/legacy/model/getModelByAttributeValue?categoryId=11&ppath=5%3A51&pageSize=140&currentPage=1", {501, 508}, 2},
        {"/legacy/model/getModelByQuery?categoryId=1&attributes=5%3A51%3B6%3A62&isFree=1", {501}, 1},
        {"/legacy/model/getModelByQuery?cloudType=1", {503, 506}, 2},
        {"/legacy/model/getModelByQuery?userId=1001&currentPage=1", {507, 508}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const Json::Value body = Body(client->Get(c.target.c_str()));
        ASSERT_TRUE(body["success"].asBool());
        EXPECT_EQ(body["code"].asInt(), 0);
        EXPECT_EQ(body["totalItem"].asInt(), c.total);
        EXPECT_EQ(Ids(body), c.ids);
    }
    const Json::Value model = Body(client->Get("/legacy/model/getModelByName?name=%E7%9A%AE%E9%9D%A9"))["data"][0];
    // File addresses come complete with the server's origin, not as paths.
    EXPECT_EQ(model["thumb"].asString(), sim.origin() + "/static/models/502.png");
    EXPECT_TRUE(model["isGoods"].asBool());
    EXPECT_EQ(model["goods"][0]["id"].asInt(), 9001);

    // One bad value per address: a category that is no number, a negative isFree, a ppath without
    // its ":value" half and a page size of zero.
    for (const char *bad : {"/legacy/model/getModelByCategoryId?categoryId=x", "/legacy/model/getModelByQuery?isFree=-1",
                            "/legacy/model/getModelByAttributeValue?categoryId=1&ppath=5", "/legacy/model/getModelByName?pageSize=0"}) {
        SCOPED_TRACE(bad);
        const Json::Value refused = Body(client->Get(bad));
        EXPECT_FALSE(refused["success"].asBool());
        // The legacy API reports a refusal inside its JSON envelope, so the code is read from the
        // body and not from the HTTP status.
        EXPECT_EQ(refused["code"].asInt(), 400);
        EXPECT_EQ(refused["errMsg"].asString(), "参数错误");
    }
}

TEST_F(ModelLibraryRoutes, TheChairsFileAddressesAreWhereTheFilesAre)
{
    // The client fetches a model's files at the addresses as they come.
    const Json::Value chair = Body(client->Get("/legacy/model/getModelByName?name=%E9%A4%90%E6%A4%85%2001"))["data"][0];
    ASSERT_EQ(chair["id"].asInt(), 701);
    for (const char *key : {"skpModel", "maxModel"}) {
        SCOPED_TRACE(key);
        const std::string address = chair[key].asString();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the address begins with the origin. The next line cuts that many characters off and
        // relies on it.
        ASSERT_EQ(address.rfind(sim.origin(), 0), 0u) << address;
        const auto file = client->Get(address.substr(sim.origin().size()).c_str());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->status, 200) << address;
        EXPECT_FALSE(file->body.empty());
    }
}

TEST_F(ModelLibraryRoutes, TheTextureSectionAndItsCategories)
{
    // The section's list is that of its two categories put together, 3 models from 721 and 2 from
    // 722. A model added to either must be added to the first row too.
    const struct
    {
        int category;
        std::vector<int> ids;
    } rows[] = {
        {720, {7211, 7212, 7213, 7221, 7222}},  // the section: its categories below it
        {721, {7211, 7212, 7213}},
        {722, {7221, 7222}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.category);
        // A page size of 140 is far above the five models expected, so paging cannot hide one.
        const Json::Value body = Body(client->Get(
            ("/legacy/model/getModelByQuery?categoryId=" + std::to_string(row.category) + "&pageSize=140&currentPage=1")
                .c_str()));
        ASSERT_TRUE(body["success"].asBool());
        EXPECT_EQ(Ids(body), row.ids);
    }
}

TEST_F(ModelLibraryRoutes, MyModelsAndTheDownloadCheckNeedTheSession)
{
    EXPECT_EQ(Body(Form("/legacy/model/getMyModel", "userId=1001&from=2&token=x&pageSize=10&currentPage=1"))["code"].asInt(),
              401);
    const std::string token = SignIn();
    // classifyId narrows the list: user 1001 owns 507 and 508 in the query test above, and
    // category 11 leaves 507.
    const Json::Value mine =
        Body(Form("/legacy/model/getMyModel", "userId=1001&from=2&token=" + token + "&pageSize=10&currentPage=1&classifyId=11"));
    ASSERT_TRUE(mine["success"].asBool());
    EXPECT_EQ(Ids(mine), std::vector<int>{507});

    std::string tag;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        tag = sim.area<sim::ModelLibraryState>().downloadTag;
    }
    // The download token is computed from the model, the user, the account name and the server's
    // current tag. It is a different token from the session token that getMyModel takes.
    const std::string good = sim::modelDownloadToken(502, 1001, "demo", tag);
    // The parameter named token hides the session token outside, so what is sent is the download
    // token given by the caller. The default time has 17 digits, down to the millisecond.
    const auto check = [&](int model, const std::string &token, const std::string &time = "20240101120000123") {
        return Body(client->Get(("/legacy/model/modelDownload?modelId=" + std::to_string(model) + "&userId=1001&token=" +
                                 token + "&from=2&time=" + time)
                                    .c_str()));
    };
    const Json::Value ok = check(502, good);
    EXPECT_TRUE(ok["success"].asBool());
    EXPECT_EQ(ok["amount"].asInt(), 10);
    EXPECT_EQ(ok["errMsg"].asString(), "");
    // Everything but the tag is right here, which shows that the tag really enters the token.
    EXPECT_EQ(check(502, sim::modelDownloadToken(502, 1001, "demo", "another tag"))["errMsg"].asString(), "下载验证失败");
    // The token is made for 999 itself, so the check gets past it and the missing model is what is
    // reported.
    EXPECT_EQ(check(999, sim::modelDownloadToken(999, 1001, "demo", tag))["errMsg"].asString(), "模型不存在");
    // Repeats the accepted request with a shortened time, so the time alone causes the 400.
    EXPECT_EQ(check(502, good, "2024")["code"].asInt(), 400);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    // Of the four checks made, the accepted one alone is recorded; a refused check must leave no
    // download behind.
    EXPECT_EQ(sim.area<sim::ModelLibraryState>().downloads, (std::vector<std::pair<int, int>>{{502, 1001}}));
}

TEST_F(ModelLibraryRoutes, CategoriesAttributesAndUsers)
{
    // Id 0 asks for the top level, with the subcategories nested inside. A category's own id, such
    // as 2 below, asks for the ones beneath it.
    const Json::Value all = Body(client->Get("/legacy/category/getAllCategory?id=0"));
    ASSERT_TRUE(all["success"].asBool());
    EXPECT_EQ(all["data"].size(), 3u);
    EXPECT_EQ(all["data"][0]["subCategoryList"][1]["name"].asString(), "桌几");
    EXPECT_EQ(Body(client->Get("/legacy/category/getAllCategory?id=2"))["data"].size(), 2u);
    EXPECT_EQ(Body(client->Get("/legacy/category/getAllAttrbute?id=11"))["data"][1]["list"][1]["attributeId"].asInt(), 6);
    // A category without attributes answers with an empty list.
    EXPECT_EQ(Body(client->Get("/legacy/category/getAllAttrbute?id=12"))["data"].size(), 0u);
    EXPECT_EQ(Body(client->Get("/legacy/user/getUserById?id=1001"))["data"]["id"].asInt(), 1001);
    EXPECT_FALSE(Body(client->Get("/legacy/user/getUserById?id=5"))["success"].asBool());
    EXPECT_TRUE(Body(client->Get("/legacy/user/jsonSubUsers?userId=1001"))["success"].asBool());

    // The REST host's list: after the base's own "/", with the token.
    EXPECT_EQ(client->Get("/rest//model/api/categoryList")->status, 401);
    ASSERT_NO_FATAL_FAILURE(SignInRest("demo", "demo123"));
    const auto list = client->Get("/rest//model/api/categoryList", Auth());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    // The REST list is a bare array, without the "data" envelope of the legacy routes.
    EXPECT_EQ(Body(list)[1]["parent"].asInt(), 597);
    EXPECT_EQ(client->Get("/rest/model/api/categoryList", Auth())->status,
              404);
}

TEST_F(ModelLibraryRoutes, ScenePackagesAreRealArchivesAtTheScenesAddresses)
{
    std::string uri;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        uri = sim.area<sim::RuntimeState>().scenes.at(2).ue4Uri;
        // Scene 22 is offered as a plain .pak, while scene 2 comes as a .voqvr archive. Both forms
        // are fetched below.
        EXPECT_EQ(sim.area<sim::RuntimeState>().scenes.at(22).ue4Uri, sim.origin() + "/static/scenes/scene_22_v1.pak");
    }
    ASSERT_EQ(uri, sim.origin() + "/static/scenes/scene_2_v1.voqvr");
    const auto res = client->Get("/static/scenes/scene_2_v1.voqvr");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const std::string bytes = res->body;
    // The six-byte comparison and the replacement further down need at least that many bytes.
    ASSERT_GT(bytes.size(), 6u);
    // The archive is served with its first six bytes changed, so a 7z tool does not recognise it
    // as it comes. The explicit length compares exactly six bytes, whatever their values.
    EXPECT_EQ(bytes.substr(0, 6), std::string(ScenePackageBuilder::kServedHead, 6));

    // With the 7z signature written back it tests whole with the scene pass
    // phrase and holds the player package.
    QTemporaryDir dir;
    const QString archive = dir.path() + "/p.7z";
    std::string fixed = bytes;
    // Just the signature is swapped, six bytes for six, so the offsets in the rest of the archive
    // stay right.
    fixed.replace(0, 6, std::string("7z\xBC\xAF\x27\x1C", 6));
    QFile out(archive);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fixed.data(), qint64(fixed.size()));
    // Closing writes out what is still buffered; the 7z run below opens the file by its path and
    // must find all of it.
    out.close();
    std::string listing;
    EXPECT_EQ(SevenZipRunner::Run({"t", "-pmox_ta@ta#mox", archive.toStdString()},
                                  std::string(), &listing),
              0);
    EXPECT_NE(listing.find("Everything is Ok"), std::string::npos) << listing;
    std::string wrong;
    // A wrong pass phrase has to fail, otherwise the successful test above would not prove that
    // the content is encrypted.
    EXPECT_NE(SevenZipRunner::Run({"t", "-pnot-the-phrase", archive.toStdString()}, std::string(), &wrong), 0);
    // Listing is done without a pass phrase, so the names inside the archive have to stay readable
    // while the content is encrypted.
    EXPECT_EQ(SevenZipRunner::Run({"l", archive.toStdString()}, std::string(), &listing), 0);
    EXPECT_NE(listing.find("scene_2_v1.pak"), std::string::npos) << listing;

    // The same bytes again, and byte ranges of them.
    const auto range = client->Get("/static/scenes/scene_2_v1.voqvr", httplib::Headers{{"Range", "bytes=10-19"}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    // Both ends of an HTTP byte range are included, so 10-19 means ten bytes starting at offset
    // 10.
    EXPECT_EQ(range->body, bytes.substr(10, 10));
    const auto pak = client->Get("/static/scenes/scene_22_v1.pak");
    ASSERT_TRUE(pak);
    EXPECT_EQ(pak->status, 200);
    // The content is generated from the name and the size, so the test can build the same 16384
    // bytes itself instead of keeping a copy.
    EXPECT_EQ(pak->body, ScenePackageBuilder::GeneratedContent("scene_22_v1.pak", 16 * 1024));
    EXPECT_EQ(client->Get("/static/scenes/scene_99_v1.voqvr")->status, 404);
}

TEST_F(ModelLibraryRoutes, ChosenRecordStatusAndTheCatalogueFaults)
{
    ASSERT_NO_FATAL_FAILURE(SignInRest("demo", "demo123"));
    const httplib::Headers auth = Auth();
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        // Sets the status the record route is to answer with; the check below finds it in the JSON
        // body.
        sim.area<sim::RuntimeState>().recordStatus = 200;
    }
    const auto record = client->Post("/rest/soft/api/maps/record", auth, "maps=42&flag=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(record);
    EXPECT_EQ(Body(record)["status"].asInt(), 200);

    std::string error;
    ASSERT_TRUE(sim::applySwitch(sim, "catalogue-fail-page", "2000", &error)) << error;
    EXPECT_EQ(client->Get("/rest/model/api/list?format=json&mid=2000", auth)->status, 500);
    // The fault applies to the one page chosen: mid=2000 fails while mid=0 is still answered.
    EXPECT_EQ(client->Get("/rest/model/api/list?format=json&mid=0", auth)->status, 200);
    ASSERT_TRUE(sim::applySwitch(sim, "http-500", "/legacy/model/", &error)) << error;
    EXPECT_EQ(client->Get("/legacy/model/getModelByQuery")->status, 500);
    // Takes the 500 fault away before the next one is set, so the tests of the two do not mix.
    sim.clearFaults();
    ASSERT_TRUE(sim::applySwitch(sim, "not-json", "/legacy/category/", &error)) << error;
    const auto notJson = client->Get("/legacy/category/getAllCategory?id=0");
    ASSERT_TRUE(notJson);
    // The request itself succeeds, but the body cannot be parsed, which Body reports as a null
    // value.
    EXPECT_TRUE(Body(notJson).isNull());
    for (const char *name : {"http-500", "not-json"}) {
        // The value has to be a path like those accepted above; without the leading "/" it is
        // refused, and the message names both the switch and the value.
        EXPECT_FALSE(sim::applySwitch(sim, name, "legacy", &error));
        EXPECT_EQ(error, std::string("bad value for --") + name + ": legacy");
    }
    // The page is chosen by a number, so a letter is refused.
    EXPECT_FALSE(sim::applySwitch(sim, "catalogue-fail-page", "x", &error));
    EXPECT_NE(sim::switchHelp().find("--catalogue-fail-page ID"), std::string::npos);
}

} // namespace
