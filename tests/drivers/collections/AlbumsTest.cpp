// The collections driver's albums and tags, and the exact requests of every
// album, tag and model operation, against the stand-in's REST host.
#include "drivers/collections/CollectionsTestSupport.h"

#include <functional>

namespace {

class AlbumsTest : public CollectionsTest
{
};

TEST_F(AlbumsTest, EveryOperationSendsItsMethodPathAndBody)
{
    AddAlbum(7, "灵感");
    const int model = AddModel(8101, "椅子", "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");
    int entry = 0;
    With([&](sim::CollectionState &s) { entry = s.addEntry(7, model); });
    int pages = 0;
    int newId = 0;
    QString reply;
    QMap<int, ListItemDataModel> albums;
    QMap<int, ShowItemDataModel> rows;
    QMap<QString, ShowItemDataModel> known;
    QMap<QString, bool> permissions;
    struct Case
    {
        const char *what;
        std::function<bool()> call;
        std::string method;
        std::string target;  // path and query as sent
        std::string body;
    };
    const std::string id = std::to_string(model);
    const std::vector<Case> cases = {
        {"my albums, page size -1", [&] { return driver->ApiGetMyAlbumList(0, pages, 1, -1, 0); }, "GET",
         "/rest//album/api/list/1001?page=1&page_size=100", ""},
        {"my albums with a tag", [&] { return driver->ApiGetMyAlbumList(0, pages, 1, -1, 3); }, "GET",
         "/rest//album/api/list/1001?page=1&page_size=100&tag=3", ""},
        {"another user's albums", [&] { return driver->ApiGetMyAlbumList(1002, pages, 2, 10, 0); }, "GET",
         "/rest//album/api/list/1002?page=2&page_size=10", ""},
        {"create", [&] { return driver->ApiCreateAlbum("新 相册&x=1", newId); }, "POST", "/rest//album/api",
         "title=%E6%96%B0%20%E7%9B%B8%E5%86%8C%26x%3D1"},
        {"modify", [&] { return driver->ApiModifyAlbum(7, {{"title", "t"}, {"brief", "b"}}, reply); }, "PATCH",
         "/rest//album/api/7", "brief=b&title=t"},
        {"top list", [&] { return driver->ApiGetTopAlbumList(albums, pages, 2); }, "GET",
         "/rest//album/api/topList?page=2&page_size=100", ""},
        {"search, empty keywords, page 2",
         [&] { return driver->ApiGetMoreAlbumList({{"keywords", ""}}, albums, pages, 2); }, "GET",
         "/rest//album/api/list/more?page=2", ""},
        {"search, empty keywords, page 0",
         [&] { return driver->ApiGetMoreAlbumList({{"keywords", ""}}, albums, pages, 0); }, "GET",
         "/rest//album/api/list/more?", ""},
        {"search with keywords", [&] { return driver->ApiGetMoreAlbumList({{"keywords", "灵"}}, albums, pages, 1); },
         "GET", "/rest//album/api/list/more?keywords=%E7%81%B5&page=1", ""},
        {"tags a and b", [&] { return driver->ApiSetAlbumTags(7, {"a", "b"}); }, "POST", "/rest//tag/api/album/7",
         "tags=a,b&albumId=7"},
        {"no tags", [&] { return driver->ApiSetAlbumTags(7, {}); }, "POST", "/rest//tag/api/album/7",
         "tags=&albumId=7"},
        {"my tags", [&] { return driver->ApiGetMyTags(); }, "GET", "/rest//tag/api/album/mine", ""},
        {"hot tags", [&] { return driver->ApiGetHotTags(); }, "GET", "/rest//tag/api/hot/list", ""},
        {"album entries", [&] { return driver->ApiGetAlbumModels(7, rows, pages, 1, false, -1); }, "GET",
         "/rest//model/api/list/" + id, ""},  // the last of its two requests: the details
        {"no-album models", [&] { return driver->ApiGetNoAlbumModels(rows, pages, 1, 20); }, "GET",
         "/rest//model/api/noalbum/list?page=1&page_size=20", ""},
        {"details", [&] {
             QMap<int, ShowItemDataModel> two;
             two[1].Set_Id(model);
             two[2].Set_Id(8001);
             return driver->ApiGetModelDetail(two);
         },
         "GET", "/rest//model/api/list/" + id + ",8001", ""},
        {"by MD5", [&] { return driver->ApiGetModelDetailListByMd5({"a", "b"}, known); }, "GET",
         "/rest//model/api/listbymd5/a,b", ""},
        {"collected", [&] { return driver->ApiGetAlbumUserList(); }, "GET",
         "/rest//album/api/pic/userList?format=json", ""},
        {"download check", [&] { return driver->ApiCheckModelDownload(model, 5, permissions); }, "GET",
         "/rest/model/api/dcheck/" + id + "?format=json&cloudIdentityTag=5", ""},
        {"take out of the album", [&] { return driver->ApiRemoveModelFromAlbum(entry); }, "DELETE",
         "/rest/album/api/pic/" + std::to_string(entry), ""},
        {"into the album", [&] { return driver->ApiAddModelToAlbum(7, model); }, "POST", "/rest/album/api/pic",
         "album=7&contentType=model&object_id=" + id},
        {"delete the model", [&] { return driver->ApiDeleteModelOnRemoteServer(model); }, "DELETE",
         "/rest//model/api/" + id, ""},
        {"delete the album", [&] { return driver->ApiDeleteAlbum(7); }, "DELETE", "/rest//album/api/7", ""},
    };
    const std::string token = "Token  " + l1->GetToken().toStdString();
    for (const Case &c : cases) {
        Sim().clearRequests();
        EXPECT_TRUE(c.call()) << c.what;
        const sim::RecordedRequest r = Last();
        EXPECT_EQ(r.method, c.method) << c.what;
        EXPECT_EQ(r.target, c.target) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
        EXPECT_EQ(r.header("Authorization"), token) << c.what;
    }
    // What the server stored from the forms is what the user typed.
    EXPECT_EQ(With([&](sim::CollectionState &s) { return s.albums.at(newId).title; }), "新 相册&x=1");
}

TEST_F(AlbumsTest, PageCountsFollowTheCount)
{
    struct Case
    {
        int count;
        int size;
        int pages;
    };
    for (const Case c : {Case{0, 10, 0}, Case{0, 100, 0}, Case{100, 10, 10}, Case{100, 100, 1}, Case{101, 10, 11},
                         Case{101, 100, 2}}) {
        With([&](sim::CollectionState &s) { s.albums.clear(); });
        for (int i = 1; i <= c.count; ++i)
            AddAlbum(100 + i, "album " + std::to_string(i));
        int pages = -1;
        ASSERT_TRUE(driver->ApiGetMyAlbumList(0, pages, 1, c.size, 0)) << c.count << "/" << c.size;
        EXPECT_EQ(pages, c.pages) << c.count << "/" << c.size;
        QMap<int, ListItemDataModel> kept;
        driver->GetAlbumMap(kept);
        ASSERT_EQ(kept.size(), std::min(c.count, c.size)) << c.count << "/" << c.size;
        if (c.count > 0) {
            EXPECT_EQ(kept.firstKey(), 1);
            EXPECT_EQ(kept.first().Get_Id(), 101);
            EXPECT_EQ(kept.first().Get_Name(), "album 1");
        }
    }
}

TEST_F(AlbumsTest, TheKeptAlbumListChangesOnlyOnSuccess)
{
    AddAlbum(3, "卧室");
    AddAlbum(4, "书房", {"中式"});
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetMyAlbumList(0, pages, 1, -1, 0));
    QList<TagItemDataModel> names;
    driver->GetMyAlbumNames(names);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].Get_Id(), 3);
    EXPECT_EQ(names[1].Get_Name(), "书房");
    QMap<int, ListItemDataModel> albums;
    driver->GetAlbumMap(albums);
    EXPECT_NE(albums[2].GetJson().find("\"id\" : 4"), std::string::npos);

    // A failed read, a reply that is not JSON and one of another shape leave
    // the list and the page count as they were.
    sim::Fault serverError;
    serverError.status = 500;
    serverError.body = "{}";
    for (const sim::Fault &fault : {serverError, NotJsonFault(), BodyFault("[1,2]")}) {
        Sim().addFault("/rest//album/api/list/", fault);
        pages = 77;
        EXPECT_FALSE(driver->ApiGetMyAlbumList(0, pages, 1, -1, 0));
        EXPECT_EQ(pages, 77);
        driver->GetMyAlbumNames(names);
        EXPECT_EQ(names.size(), 2);
    }

    // The tag filter and an empty answer.
    const int tag = With([](sim::CollectionState &s) { return s.tagId("中式"); });
    ASSERT_TRUE(driver->ApiGetMyAlbumList(0, pages, 1, -1, tag));
    driver->GetMyAlbumNames(names);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].Get_Id(), 4);
    With([](sim::CollectionState &s) { s.albums.clear(); });
    ASSERT_TRUE(driver->ApiGetMyAlbumList(0, pages, 1, -1, 0));
    EXPECT_EQ(pages, 0);
    driver->GetMyAlbumNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(AlbumsTest, AlbumsAreCreatedChangedAndDeleted)
{
    int id = 0;
    ASSERT_TRUE(driver->ApiCreateAlbum("客厅", id));
    ASSERT_GT(id, 0);
    QString reply;
    ASSERT_TRUE(driver->ApiModifyAlbum(id, {{"title", "客厅 & 餐厅"}, {"brief", "100%"}}, reply));
    EXPECT_TRUE(reply.contains("客厅 & 餐厅"));
    EXPECT_EQ(With([&](sim::CollectionState &s) { return s.albums.at(id).brief; }), "100%");
    ASSERT_TRUE(driver->ApiDeleteAlbum(id));
    EXPECT_FALSE(With([&](sim::CollectionState &s) { return s.albums.count(id) > 0; }));

    // Refusals: an unknown album, an empty title; a modify that fails hands
    // back nothing and logs nothing.
    reply = "unchanged";
    EXPECT_FALSE(driver->ApiModifyAlbum(id, {{"title", "x"}}, reply));
    EXPECT_EQ(reply, "unchanged");
    EXPECT_FALSE(driver->ApiDeleteAlbum(id));
    EXPECT_TRUE(LogText().contains("操作失败:ApiDeleteAlbum.{\"detail\":\"Not found.\"}"));
    EXPECT_FALSE(LogText().contains("ApiModifyAlbum"));
}

TEST_F(AlbumsTest, ACreateAnsweredWithoutJsonFailsAndIsLogged)
{
    Sim().addFault("/rest//album/api", NotJsonFault("<html>busy</html>"));
    int id = -5;
    EXPECT_FALSE(driver->ApiCreateAlbum("x", id));
    EXPECT_EQ(id, -5);
    EXPECT_TRUE(LogText().contains("操作失败:ApiCreateAlbum.<html>busy</html>")) << LogText().toStdString();
}

// Only a whole number above 0 names the new album: any other "id" is a
// failed create, logged, with the caller's number untouched.
TEST_F(AlbumsTest, ACreateSucceedsOnlyWithANumericId)
{
    auto create = [&](const std::string &reply, int &id) {
        Sim().clearFaults();
        Sim().addFault("/rest//album/api", BodyFault(reply));
        return driver->ApiCreateAlbum("x", id);
    };
    const std::vector<std::pair<std::string, int>> accepted = {{R"({"id":12,"title":"x"})", 12}, {R"({"id":13.0})", 13}};
    for (const auto &reply : accepted) {
        int id = -5;
        EXPECT_TRUE(create(reply.first, id)) << reply.first;
        EXPECT_EQ(id, reply.second) << reply.first;
    }
    const char *refused[] = {
        R"({"id":"12"})", R"({"id":0})",      R"({"id":-3})",          R"({"id":1.5})",
        R"({"id":true})", R"({"id":null})",   R"({"id":[12]})",        R"({"id":{"n":12}})",
        R"({"title":"x"})", R"([12])",        R"({"id":99999999999})",
    };
    for (const char *reply : refused) {
        int id = -5;
        EXPECT_FALSE(create(reply, id)) << reply;
        EXPECT_EQ(id, -5) << reply;
        EXPECT_TRUE(LogText().contains(QString("操作失败:ApiCreateAlbum.") + reply)) << reply;
    }
}

TEST_F(AlbumsTest, TagListsAreKeptUntilTheNextGoodRead)
{
    QList<TagItemDataModel> hot;
    driver->GetTagNameList(hot);
    EXPECT_TRUE(hot.isEmpty());  // before any read

    AddAlbum(7, "灵感");
    ASSERT_TRUE(driver->ApiSetAlbumTags(7, {"现代", "a,b"}));
    EXPECT_EQ(With([](sim::CollectionState &s) { return s.albums.at(7).tags; }),
              (std::vector<std::string>{"现代", "a", "b"}));
    ASSERT_TRUE(driver->ApiGetMyTags());
    QMap<int, QString> mine;
    driver->GetMyTagList(mine);
    ASSERT_EQ(mine.size(), 3);
    EXPECT_EQ(mine.value(With([](sim::CollectionState &s) { return s.tagId("现代"); })), "现代");

    ASSERT_TRUE(driver->ApiGetHotTags());
    driver->GetTagNameList(hot);
    // The demo's hot tags, in the server's order.
    const std::vector<std::pair<int, std::string>> demoHot =
        With([](sim::CollectionState &s) { return s.hotTags; });
    ASSERT_GE(demoHot.size(), 2u);
    ASSERT_EQ(hot.size(), int(demoHot.size()));
    EXPECT_EQ(hot[0].Get_Name(), "现代");
    EXPECT_EQ(hot[1].Get_Name(), "北欧");
    for (int i = 0; i < hot.size(); ++i) {
        EXPECT_EQ(hot[i].Get_Id(), demoHot[size_t(i)].first) << i;
        EXPECT_EQ(hot[i].Get_Name().toStdString(), demoHot[size_t(i)].second) << i;
    }

    // A failed read keeps the lists; an empty array empties my tags.
    Sim().addFault("/rest//tag/api/", NotJsonFault());
    EXPECT_FALSE(driver->ApiGetMyTags());
    driver->GetMyTagList(mine);
    EXPECT_EQ(mine.size(), 3);
    Sim().addFault("/rest//tag/api/album/mine", BodyFault("[]"));
    ASSERT_TRUE(driver->ApiGetMyTags());
    driver->GetMyTagList(mine);
    EXPECT_TRUE(mine.isEmpty());
    driver->GetTagNameList(hot);
    EXPECT_EQ(hot.size(), int(demoHot.size()));
}

} // namespace
