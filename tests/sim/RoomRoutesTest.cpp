/*
 * Tests the room endpoints, the paid-scene list, the picture upload and the signed /frandle/
 * endpoints by sending forms and reading the JSON replies. Refusals are recognised by the body,
 * through "success" or "isSuccess", and not by HTTP status. Expected values come from the
 * simulator's demo data, so changing that data means changing the numbers here. Where a request
 * should store something or leave state alone, the state is read afterwards under the lock.
 */
#include "platform-sim/FrandleState.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RoomState.h"
#include "platform-sim/RuntimeState.h"
#include "support/SimRoutesTest.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <string>

// The stand-in's room API, paid-scene list, room picture upload and the
// sibling tool's server, checked with a plain HTTP client: they refuse what a
// real server refuses and answer from their state.
namespace {

using RoomRoutes = SimRoutesTest;

TEST_F(RoomRoutes, RefusalsCarryAnErrMsg)
{
    // Rows differ in why they fail: a missing field, a malformed value, an unknown id or a user
    // without the right. The second roomSave row does send a thumb, but its imageContentJson
    // decodes to a bare {} and is refused as well.
    const struct
    {
        const char *path;
        const char *form;
    } cases[] = {
        {"/room/api/room/sceneList", "pageSize=10"},                     // nobody named
        {"/room/api/room/sceneList", "loginId=0&attributes=189"},        // attribute without value
        {"/room/api/room/sceneList", "loginId=0&isFree=yes"},
        {"/room/api/room/sceneList", "createdId=5"},                     // unknown user
        {"/room/api/room/sceneDetail", "id=404"},
        {"/room/api/room/roomSave", "createUserId=1001&name=x"},         // no cover
        {"/room/api/room/roomSave", "createUserId=1001&name=x&thumb=/t&imageContentJson=%7B%7D"},
        {"/room/api/room/soldOut", "userId=1001&roomId=31"},             // not the owner
        {"/room/api/roomShare/add", "loginId=1001&roomIds=11&userName=demo"},  // to oneself
        {"/room/api/roomShare/add", "loginId=1001&roomIds=31&userName=brand"},  // not the owner
        {"/room/api/roomShare/delete", "shareIds=1,99"},
        {"/room/api/roomShare/shareList", "pageSize=8"},
        {"/legacy/pay/listNeedPay", "userId=1001&roomIds=1;2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.form);
        const Json::Value body = Body(Form(c.path, c.form));
        EXPECT_EQ(body["success"], false);
        EXPECT_FALSE(body["errMsg"].asString().empty());
    }
    // Nothing changed.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    // Covers the add and delete rows together. shareIds=1,99 names one existing share and one
    // unknown, and the whole request is refused, so share 1 must still be there.
    EXPECT_EQ(sim.area<sim::RoomState>().shares.size(), 1u);
    // Scene 31 was named in the soldOut row by a user who does not own it.
    EXPECT_EQ(sim.area<sim::RuntimeState>().scenes[31].status, 0);
}

TEST_F(RoomRoutes, ListsFilterAndPage)
{
    // The filter is a list of attribute-value pairs, with "-" inside a pair and "_" between them.
    // Two scenes match, so a page size of 1 gives two pages, and page 2 holds the second match,
    // scene 3.
    Json::Value body = Body(Form("/room/api/room/sceneList", "loginId=0&attributes=187-1_672-1&pageSize=1&currentPage=2"));
    ASSERT_EQ(body["success"], true);
    EXPECT_EQ(body["pagination"]["totalPage"], 2);  // scenes 1 and 3
    ASSERT_EQ(body["result"].size(), 1u);
    EXPECT_EQ(body["result"][0]["id"], 3);

    // The large page size puts all matches on one page, so the single result comes from the
    // filters and not from paging.
    body = Body(Form("/room/api/room/sceneList", "createdId=1001&source=2&status=2&pageSize=1000"));
    ASSERT_EQ(body["result"].size(), 1u);
    EXPECT_EQ(body["result"][0]["frandleRelId"], 602);
    // The URL is built from the related plan: frandleRelId 602 leads to /static/plans/602.json.
    EXPECT_EQ(body["result"][0]["configUrl"].asString(), sim.origin() + "/static/plans/602.json");

    body = Body(Form("/room/api/roomShare/shareList", "userId=1001&pageSize=8"));
    ASSERT_EQ(body["result"].size(), 1u);
    EXPECT_EQ(body["result"][0]["shareId"], 1);
    EXPECT_EQ(body["result"][0]["shareCreatedIName"].asString(), "品牌演示");

    body = Body(Form("/room/api/room/sceneParams", ""));
    // The key is spelled "attrbuteList" in the reply, so the lookup has to use that spelling.
    EXPECT_EQ(body["result"]["attrbuteList"].size(), 3u);
    EXPECT_EQ(body["result"]["brandList"][1]["name"].asString(), "木作工坊");
    EXPECT_EQ(Body(Form("/room/api/room/industryBrand", ""))["result"].size(), 2u);

    // Unknown ids are left out without failing the request: three ids are asked for and two
    // answers come back, in the order asked. The refusal table shows that ids joined by ";" are
    // not accepted.
    body = Body(Form("/legacy/pay/listNeedPay", "userId=1001&roomIds=1,2,404"));
    ASSERT_EQ(body["result"].size(), 2u);
    EXPECT_EQ(body["result"][0]["needPay"], false);
    EXPECT_EQ(body["result"][1]["needPay"], true);
}

TEST_F(RoomRoutes, PictureUploadNeedsOneNamedAttachment)
{
    // "%s" is only a marker for the lambda below to replace; the text never goes through printf.
    const std::string head = "--AaB03x\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"c.jpg\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\npicture\r\n--AaB03x--\r\n";
    // Builds the multipart text by hand so that the name of the part can be varied along with the
    // query.
    auto upload = [&](const std::string &query, const std::string &name) {
        std::string body = head;
        body.replace(body.find("%s"), 2, name);
        return Body(client->Post(("/legacy/file/fileUpload?" + query).c_str(), body,
                                 "multipart/form-data; boundary=AaB03x"));
    };
    Json::Value reply = upload("cloudFolderId=2001&userId=1001&userName=", "attachment");
    ASSERT_EQ(reply["isSuccess"], true);
    EXPECT_EQ(reply["files"][0]["url"].asString(), "/static/rooms/5001.jpg");
    // The user name may be empty or match the user id; "other" for the same user is refused. An
    // unknown folder and a part not called "attachment" are refused too.
    EXPECT_EQ(upload("cloudFolderId=2001&userId=1001&userName=demo", "attachment")["isSuccess"], true);
    EXPECT_EQ(upload("cloudFolderId=2001&userId=1001&userName=other", "attachment")["isSuccess"], false);
    EXPECT_EQ(upload("cloudFolderId=7&userId=1001&userName=", "attachment")["isSuccess"], false);
    EXPECT_EQ(upload("cloudFolderId=2001&userId=1001&userName=", "file")["isSuccess"], false);
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    // Two of the five uploads were accepted, so two pictures must be stored. ASSERT guards the
    // access to element 0.
    ASSERT_EQ(sim.area<sim::RoomState>().pictures.size(), 2u);
    EXPECT_EQ(sim.area<sim::RoomState>().pictures[0].content, "picture");
}

TEST_F(RoomRoutes, ToolServerChecksTheSign)
{
    const std::string time = "2024-03-05 07:08:09";
    // The sign is computed from the time, uid and tag, not from the remaining fields. Rows can
    // therefore change those fields and still carry a valid sign.
    auto signedForm = [&](const std::string &uid, const std::string &tag, const std::string &fields) {
        return "timestamp=" + time + "&uid=" + uid + "&sign=" + sim::frandleSign(time, uid, tag) + "&" + fields;
    };
    // The tag is read from a newly made state object, not the simulator's own, so no lock is
    // needed. It holds as long as the simulator keeps the default tag.
    const std::string tag = sim::FrandleState().signTag;
    Json::Value body = Body(Form("/frandle/project/plan/select/", signedForm("1001", tag, "pageSize=1&currentPage=2")));
    ASSERT_EQ(body["success"], true);
    // "count" is the total over all pages, while "projects" holds just the requested page: 2 in
    // all, 1 on page 2.
    EXPECT_EQ(body["data"]["count"], 2);
    ASSERT_EQ(body["data"]["projects"].size(), 1u);
    EXPECT_EQ(body["data"]["projects"][0]["id"], 502);

    // "ids" is repeated once per material. Answers keep the order of the request, 16 before 12,
    // and the unknown 404 is skipped.
    body = Body(Form("/frandle/material/search/byId/", signedForm("1001", tag, "ids=16&ids=404&ids=12")));
    ASSERT_EQ(body["data"].size(), 2u);
    EXPECT_EQ(body["data"][0]["id"], 16);
    EXPECT_EQ(body["data"][1]["materialName"].asString(), "白橡木地板");

    // One fault per row: a sign made with another tag, a page size of 0, an unknown uid, and a
    // timestamp without a time of day. The last is signed over that same short timestamp, so its
    // format must be the reason for the refusal.
    const std::string refused[] = {
        signedForm("1001", "another-tag", "pageSize=1&currentPage=1"),
        signedForm("1001", tag, "pageSize=0&currentPage=1"),
        signedForm("9", tag, "pageSize=1&currentPage=1"),
        "timestamp=2024-03-05&uid=1001&sign=" + sim::frandleSign("2024-03-05", "1001", tag) + "&pageSize=1&currentPage=1",
    };
    for (const std::string &form : refused) {
        SCOPED_TRACE(form);
        body = Body(Form("/frandle/project/plan/select/", form));
        EXPECT_EQ(body["success"], false);
        EXPECT_FALSE(body["errMsg"].asString().empty());
    }
    // The refused delete has to come first. The same ids then succeed for user 1001, which shows
    // that the refusal was about the user and that the plan had not been removed.
    EXPECT_EQ(Body(Form("/frandle/project/plan/delete/", signedForm("1002", tag, "proId=501&delId=601")))["success"],
              false);
    EXPECT_EQ(Body(Form("/frandle/project/plan/delete/", signedForm("1001", tag, "proId=501&delId=601")))["success"],
              true);
}

} // namespace
