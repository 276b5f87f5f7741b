// Rooms: the picture upload byte for byte, publishing a room with its
// pictures, taking rooms off sale, sharing, and the paid-scene check.
#include "drivers/scenes/ScenesTestSupport.h"
#include "shell/UiDriverManager.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Drives the VR driver's room calls against a simulated server and checks both sides: the exact
// requests that arrive and the state the simulator keeps. The fixture signs in first, because the
// expected bodies carry user 1001. Tests write picture files into the temporary home, pass their
// paths to the driver, and then read recorded requests or locked simulator state. Faults queued
// for a path replace the server's normal replies, so refusals, broken JSON and timeouts can be
// played in a chosen order.
class Rooms : public VrDriverTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VrDriverTest::SetUp());
        SignInDemo();
    }

    // A picture file in the temporary home with the given name and bytes.
    QString Picture(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.path() + "/pics/" + name;
        WriteBytes(path, bytes);
        return path;
    }

    // Gives the form as a multimap, so a test can count how often a field arrived and a doubled
    // field would show up as 2.
    std::multimap<std::string, std::string> SavedForm(int sceneId)
    {
        return With<sim::RoomState>([sceneId](sim::RoomState &s) { return s.savedRooms[sceneId]; });
    }
};

TEST_F(Rooms, PictureUploadIsSentByteForByte)
{
    // The content type follows the file name, not the bytes, which are the same in all four cases.
    // Only the ending ".jpg", in either case, gives image/jpeg; ".jpeg" falls to the general type.
    const struct
    {
        const char *name;
        const char *contentType;
    } cases[] = {
        {"cover.jpg", "image/jpeg"},
        {"COVER.JPG", "image/jpeg"},
        {"cover.png", "application/octet-stream"},
        {"cover.jpeg", "application/octet-stream"},
    };
    // The explicit length is needed because the fourth byte is NUL. Without it the array would end
    // after three bytes, and a driver that cuts the content at NUL would go unnoticed.
    const QByteArray bytes("\xFF\xD8\xFF\x00\r\n\x01binary", 13);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Picture(c.name, bytes);
        const QString reply = driver->ApiUploadFileToVoq(path);
        EXPECT_TRUE(ParseJson(reply.toStdString())["isSuccess"].asBool()) << reply.toStdString();

        // Earlier cases leave their requests recorded, so the newest one is at the back.
        const sim::RecordedRequest request = Requests(Legacy("file/fileUpload")).back();
        EXPECT_EQ(request.target, "/legacy/file/fileUpload?cloudFolderId=2001&userId=1001&userName=");
        EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=AaB03x");
        // The file name in the part header is the whole local path. The CRLF before the closing
        // boundary belongs to the envelope, so the picture's own bytes must stand unchanged
        // between the blank line and that CRLF.
        const std::string expected = "--AaB03x\r\nContent-Disposition: form-data; name=\"attachment\"; filename=\""
                                     + path.toStdString() + "\"\r\nContent-Type: " + c.contentType + "\r\n\r\n"
                                     + bytes.toStdString() + "\r\n--AaB03x--\r\n";
        EXPECT_EQ(request.body, expected);
        // The length covers the boundaries and part headers as well as the picture.
        EXPECT_EQ(request.header("Content-Length"), std::to_string(expected.size()));
    }
    // A user name is encoded, so it cannot add to the query.
    session->SetUserName("a&cloudFolderId=1 客");
    driver->ApiUploadFileToVoq(Picture("x.jpg", bytes));
    const sim::RecordedRequest named = Requests(Legacy("file/fileUpload")).back();
    // "&" becomes %26, "=" becomes %3D, the space %20, and the last character its three UTF-8
    // bytes. Left raw, the name would bring in a second cloudFolderId.
    EXPECT_EQ(named.target, "/legacy/file/fileUpload?cloudFolderId=2001&userId=1001&userName=a%26cloudFolderId%3D1%20%E5%AE%A2");
    EXPECT_EQ(named.param("cloudFolderId"), "2001");

    // A file that cannot be read sends nothing.
    Sim().clearRequests();
    // An unreadable path gives an empty reply, the same as an empty path; callers have to treat ""
    // as a failed upload.
    EXPECT_EQ(driver->ApiUploadFileToVoq(home.path() + "/missing.jpg"), "");
    EXPECT_EQ(driver->ApiUploadFileToVoq(""), "");
    EXPECT_TRUE(Sim().requests().empty());
}

TEST_F(Rooms, SaveUploadsThePicturesAndSendsTheEncodedForm)
{
    const QString cover = Picture("cover.jpg", "cover bytes");
    const QString extra = Picture("extra.png", "extra bytes");
    // The empty "width" and the "0" price are a pair: an empty value is dropped from the form,
    // while a zero is a real value and has to be sent.
    StringMap form{{"name", "a&b=c 客厅"}, {"source", "2"}, {"frandleRelId", "603"}, {"width", ""}, {"price", "0"}};
    // The list is split at "|" and the first entry is the cover. Here the positions are 0 cover, 1
    // "del", 2 empty, 3 extra; the two in the middle upload nothing but still use up their
    // positions.
    StringMap args{{"addImgs", cover + "|del||" + extra}};
    ASSERT_TRUE(driver->ApiRoomSave(form, args));

    const auto uploads = Requests(Legacy("file/fileUpload"));
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[0].body.find("cover bytes"), std::string::npos);
    EXPECT_NE(uploads[1].body.find("extra bytes"), std::string::npos);
    const auto pictures = With<sim::RoomState>([](sim::RoomState &s) { return s.pictures; });
    // Stops the test here if a picture is missing, since both entries are indexed below.
    ASSERT_EQ(pictures.size(), 2u);

    const auto saves = Requests(Room("room/roomSave"));
    ASSERT_EQ(saves.size(), 1u);
    const sim::RecordedRequest &save = saves[0];
    // Ascending keys, empty values left out, every value percent-encoded.
    EXPECT_EQ(save.body.find("createUserId=1001&frandleRelId=603&imageContentJson="), 0u) << save.body;
    EXPECT_NE(save.body.find("&name=a%26b%3Dc%20%E5%AE%A2%E5%8E%85&picture="), std::string::npos);
    EXPECT_EQ(save.body.find("width"), std::string::npos);
    EXPECT_EQ(save.param("name"), "a&b=c 客厅");
    // The cover's address fills both "thumb" and "picture". The cover gets no entry in the picture
    // list, which holds the extra picture alone.
    EXPECT_EQ(save.param("thumb"), pictures[0].url);
    EXPECT_EQ(save.param("picture"), pictures[0].url);
    EXPECT_EQ(save.param("price"), "0");

    const Json::Value images = ParseJson(save.param("imageContentJson"));
    ASSERT_EQ(images.size(), 1u);
    const Json::Value &image = images[0];
    EXPECT_EQ(image["id"], 0);
    EXPECT_EQ(image["image"].asString(), pictures[1].url);
    EXPECT_EQ(image["cloudFileId"].asInt(), pictures[1].cloudFileId);
    EXPECT_EQ(image["thumb"].asString(), pictures[1].thumbnail);
    EXPECT_EQ(image["isDelete"], 0);
    EXPECT_EQ(image["isNewObj"], true);
    // The index is the position in "addImgs", not a count of uploads: the extra picture is second
    // to be uploaded but stands at position 3.
    EXPECT_EQ(image["sortIndex"], 3);
    EXPECT_EQ(image["content"].asString(), "");
    // Styled JSON text, members in name order.
    const std::string text = save.param("imageContentJson");
    EXPECT_LT(text.find("\"cloudFileId\""), text.find("\"content\""));
    EXPECT_LT(text.find("\"sortIndex\""), text.find("\"thumb\""));
    EXPECT_NE(text.find("\n"), std::string::npos);

    // The new room waits for review.
    const int sceneId = With<sim::RoomState>([](sim::RoomState &s) { return s.nextSceneId - 1; });
    // The id handed out last is nextSceneId - 1, which is the room just saved. Status 2 is the
    // state a room has before it goes on sale.
    EXPECT_EQ(With<sim::RuntimeState>([sceneId](sim::RuntimeState &s) { return s.scenes[sceneId].status; }), 2);
    EXPECT_EQ(SavedForm(sceneId).count("createUserId"), 1u);
}

TEST_F(Rooms, OnlyACoverMakesNoPictureList)
{
    StringMap args{{"addImgs", Picture("c.jpg", "c")}};
    ASSERT_TRUE(driver->ApiRoomSave({{"name", "room"}}, args));
    EXPECT_EQ(Sim().hits(Legacy("file/fileUpload")), 1);
    // Without extra pictures the field is missing altogether, not sent as an empty array.
    EXPECT_FALSE(Requests(Room("room/roomSave")).back().hasParam("imageContentJson"));
}

// A room is saved only with an uploaded cover. The first six cases reach the server once and fail
// on its reply, with no second try. The last three have nothing to upload in the cover's position,
// and the good picture behind it is neither sent nor moved up to be the cover.
TEST_F(Rooms, NoCoverNoSave)
{
    const QString good = Picture("good.jpg", "g");
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    // Longer than the 300 ms timeout set below, so the driver gives up before this reply would
    // come.
    silent.delayMs = 2000;
    const struct
    {
        const char *label;
        QString addImgs;
        bool fault;
        sim::Fault cover;
        int uploads;
    } cases[] = {
        {"not json", good, true, NotJsonFault(), 1},
        {"refused", good, true, BodyFault(R"({"isSuccess": false, "files": []})"), 1},
        {"success as text", good, true, BodyFault(R"({"isSuccess": "true", "files": [{"url": "/x"}]})"), 1},
        {"no files", good, true, BodyFault(R"({"isSuccess": true, "files": []})"), 1},
        {"wrong url", good, true, BodyFault(R"({"isSuccess": true, "files": [{"url": 5}]})"), 1},
        {"silent host", good, true, silent, 1},
        {"missing file", home.path() + "/none.jpg|" + good, false, {}, 0},
        {"del", "del|" + good, false, {}, 0},
        {"empty", "", false, {}, 0},
    };
    server->useShortTimeouts(300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Both resets are needed in each round: old requests would spoil the hit counts, and a
        // leftover fault would answer the next case.
        Sim().clearRequests();
        Sim().clearFaults();
        if (c.fault)
            Sim().addFault(Legacy("file/fileUpload"), c.cover);
        EXPECT_FALSE(driver->ApiRoomSave({{"name", "room"}}, {{"addImgs", c.addImgs}}));
        EXPECT_EQ(Sim().hits(Legacy("file/fileUpload")), c.uploads);
        EXPECT_EQ(Sim().hits(Room("room/roomSave")), 0);
    }
}

// Unlike the cover, an extra picture may fail without stopping the save. Faults queued for one
// path are used up in order: the first answers the cover, the silent one meets the second picture,
// and the third picture gets the simulator's normal reply.
TEST_F(Rooms, AFailedExtraPictureIsLeftOut)
{
    const QString cover = Picture("c.jpg", "c");
    const QString second = Picture("s.jpg", "s");
    const QString third = Picture("t.jpg", "t");
    server->useShortTimeouts(300);
    // The second upload (the first extra picture) gets no answer in time.
    Sim().addFault(Legacy("file/fileUpload"), BodyFault(R"({"isSuccess": true, "files": [{"url": "/c.jpg"}]})"));
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.delayMs = 2000;
    Sim().addFault(Legacy("file/fileUpload"), silent);
    ASSERT_TRUE(driver->ApiRoomSave({{"name", "room"}}, {{"addImgs", cover + "|" + second + "|" + third}}));
    EXPECT_EQ(Sim().hits(Legacy("file/fileUpload")), 3);
    const sim::RecordedRequest save = Requests(Room("room/roomSave")).back();
    EXPECT_EQ(save.param("thumb"), "/c.jpg");
    const Json::Value images = ParseJson(save.param("imageContentJson"));
    ASSERT_EQ(images.size(), 1u);
    // The third picture keeps position 2 although position 1 is missing; the driver does not close
    // the gap.
    EXPECT_EQ(images[0]["sortIndex"], 2);
}

// An empty list fails without a request. Repeated ids are posted once, in the order given, with
// one request for each room.
TEST_F(Rooms, TakingOffSaleEachRoomOnce)
{
    EXPECT_FALSE(driver->ApiSoldOutList({}));
    EXPECT_TRUE(Sim().requests().empty());
    EXPECT_TRUE(driver->ApiSoldOutList({"11", "11", "21"}));
    const auto posts = Requests(Room("room/soldOut"));
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, "userId=1001&roomId=11");
    EXPECT_EQ(posts[1].body, "userId=1001&roomId=21");
    EXPECT_EQ(With<sim::RuntimeState>([](sim::RuntimeState &s) { return s.scenes[21].status; }), 1);
    // The result is the last room's: 31 belongs to another user.
    EXPECT_FALSE(driver->ApiSoldOutList({"12", "31"}));
    // The same kind of list as above in the other order: the refusal of 31 is covered by the
    // success of 12, so true does not mean that every room was taken off sale.
    EXPECT_TRUE(driver->ApiSoldOutList({"31", "12"}));
    EXPECT_FALSE(driver->ApiSoldOutList({"12", "x"}));
}

TEST_F(Rooms, SharingShowsTheServersRefusal)
{
    SceneNoticeRecorder notice;
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // The hub is a singleton that outlives this local recorder, so the registration under 90003 is
    // cleared again at the end of the test; otherwise the hub would keep a pointer to a dead
    // object.
    hub->RegisterUi(&notice, 90003);

    EXPECT_TRUE(driver->ApiAddRoomShare("11,12", "品牌演示"));
    // The commas between the ids stay raw; the user name is percent-encoded.
    EXPECT_EQ(Requests(Room("roomShare/add")).back().body,
              "loginId=1001&roomIds=11,12&userName=%E5%93%81%E7%89%8C%E6%BC%94%E7%A4%BA");
    const auto shares = With<sim::RoomState>([](sim::RoomState &s) { return s.shares; });
    // One share is there beforehand, and each of the two rooms adds its own, so the new ones are
    // at indexes 1 and 2.
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[1].toId, 1002);
    EXPECT_TRUE(notice.texts.isEmpty());

    // A refusal shows "errMsg" with the normal icon, 220 pixels to the right.
    EXPECT_FALSE(driver->ApiAddRoomShare("11", "nobody"));
    EXPECT_EQ(notice.texts, QStringList{"用户不存在"});
    EXPECT_EQ(notice.icons, QStringList{":images/voqvr/notice/ic_notice.png"});
    EXPECT_EQ(notice.offsets, QList<int>{220});
    // An unreadable reply shows nothing.
    Sim().addFault(Room("roomShare/add"), NotJsonFault());
    EXPECT_FALSE(driver->ApiAddRoomShare("11", "brand"));
    // Still the one text from the refusal before, so the failed call added no notice.
    EXPECT_EQ(notice.texts.size(), 1);

    EXPECT_TRUE(driver->ApiDeleteRoomShare(QString("%1,%2").arg(shares[1].id).arg(shares[2].id)));
    EXPECT_EQ(Requests(Room("roomShare/delete")).back().body,
              QString("shareIds=%1,%2").arg(shares[1].id).arg(shares[2].id).toStdString());
    EXPECT_FALSE(driver->ApiDeleteRoomShare("999"));
    EXPECT_EQ(notice.texts.last(), "分享不存在");
    // Only the share from before the test is left: the two new ones are deleted, and the refused
    // id 999 removed nothing.
    EXPECT_EQ(With<sim::RoomState>([](sim::RoomState &s) { return s.shares.size(); }), 1u);
    hub->RegisterUi(nullptr, 90003);
}

// The return value and the output answer different questions: the output says whether the scene
// must be paid for, the return value whether the server gave a usable reply to a request made by
// this call. A caller must not read false as "free".
TEST_F(Rooms, NeedPayIsAskedOnEveryCall)
{
    EXPECT_FALSE(driver->ApiGetScenesNeedPay({}));
    EXPECT_TRUE(Sim().requests().empty());

    bool needPay = false;
    EXPECT_TRUE(driver->IsSceneNeedPay(2, &needPay));  // 20 points, not bought
    EXPECT_TRUE(needPay);
    EXPECT_EQ(Requests(Legacy("pay/listNeedPay")).back().body, "userId=1001&roomIds=2");
    EXPECT_TRUE(driver->IsSceneNeedPay(2, &needPay));
    // Asking again about the same scene sends a second request; the first answer is not reused.
    EXPECT_EQ(Sim().hits(Legacy("pay/listNeedPay")), 2);
    EXPECT_TRUE(driver->IsSceneNeedPay(1, &needPay));  // free
    EXPECT_FALSE(needPay);

    // No answer for the scene counts as "must pay".
    const struct
    {
        const char *label;
        sim::Fault fault;
    } failures[] = {
        {"not json", NotJsonFault()},
        {"refused", BodyFault(R"({"success": false})")},
        {"wrong id type", BodyFault(R"({"success": true, "result": [{"id": "1", "needPay": false}]})")},
        {"other scenes only", BodyFault(R"({"success": true, "result": [{"id": 9, "needPay": false}]})")},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.label);
        Sim().addFault(Legacy("pay/listNeedPay"), f.fault);
        // Scene 1 is free and the flag starts as false, so a true afterwards can only come from
        // the driver's fallback.
        needPay = false;
        const bool answered = driver->IsSceneNeedPay(1, &needPay);
        EXPECT_TRUE(needPay);
        // A valid reply about other scenes still returns true, yet the flag says "must pay"
        // because scene 1 is not in it.
        EXPECT_EQ(answered, std::string(f.label) == "other scenes only");
    }
    // Several scenes at once; "needPay" read leniently.
    Sim().addFault(Legacy("pay/listNeedPay"), BodyFault(R"({"success": true, "result": [{"id": 5, "needPay": 1}, {"id": 6, "needPay": 0}]})"));
    EXPECT_TRUE(driver->ApiGetScenesNeedPay({5, 6}));
    EXPECT_EQ(Requests(Legacy("pay/listNeedPay")).back().body, "userId=1001&roomIds=5,6");
    EXPECT_FALSE(driver->IsSceneNeedPay(5, &needPay));  // answered from the entry, without a request
    EXPECT_TRUE(needPay);
    EXPECT_FALSE(driver->IsSceneNeedPay(6, &needPay));
    EXPECT_FALSE(needPay);
    // The last recorded body is still the one for both scenes; a new request would have ended in a
    // single id.
    EXPECT_EQ(Requests(Legacy("pay/listNeedPay")).back().body, "userId=1001&roomIds=5,6");
}

} // namespace
