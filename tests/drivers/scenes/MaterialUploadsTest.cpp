// Material uploads into the user's groups, updates, renames and deletes, and
// the scene configuration file of publishing.
#include "drivers/scenes/MaterialTestSupport.h"
#include "app/helpers/ThisStringCommon.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Sends materials and scene configuration files to the simulated server and checks what follows. A
// test starts from Form, changes a few fields, passes it to the driver, and then compares the
// recorded request, the notices, the change signal and the reload keys with the expected ones.
// Replies are steered in two ways: ForceStatus changes the simulator's answer until it is switched
// off, while addFault replaces one reply. Announcements and requests pile up between calls, so
// they are cleared before a step that is judged by them.
class MaterialUploads : public MaterialDriverTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base ends this SetUp before the picture is written. The picture's
        // Chinese name lets a test see how file names are encoded in the upload.
        ASSERT_NO_FATAL_FAILURE(MaterialDriverTest::SetUp());
        picture = home.path() + "/pictures/瓷砖.png";
        WriteBytes(picture, "PNG bytes of the material");
    }

    // The upload form of a new material into the designer's group 302.
    StringMap Form(const QString &specType) const
    {
        // The form's keys differ from the part names that are sent: mat_number arrives as mat_id,
        // mat_band as brand and mat_url as click_url. The form's own mat_id is absent here; the
        // update test sets it to the id of the material to change.
        return StringMap{{"mat_group", "302"},   {"mat_name", "新瓷砖"},     {"mat_number", "T-1"},
                         {"mat_style", "1"},     {"mat_ctg", "5"},           {"mat_price", "66"},
                         {"mat_band", "好砖"},   {"mat_url", "http://x/y"},  {"mat_length", "800"},
                         {"mat_width", "400"},   {"spec_type", specType},    {"spec_area", "3"},
                         {"spec_length", "800"}, {"spec_width", "400"},      {"mat_path", picture}};
    }

    // The switch stays on for later uploads until a test clears forceUploadStatus. Passing
    // kNoStatus gives a reply without a status.
    void ForceStatus(int status, int errCode = 0)
    {
        With<sim::MaterialState>([&](sim::MaterialState &s) {
            s.forceUploadStatus = true;
            s.uploadStatus = status;
            s.uploadErrCode = errCode;
            return 0;
        });
    }

    // Keeps the order of the parts, so a comparison checks their order as well as their presence.
    static std::vector<std::string> PartNames(const sim::RecordedRequest &r)
    {
        std::vector<std::string> names;
        for (const auto &part : r.parts)
            names.push_back(part.name);
        return names;
    }

    int MaterialsIn(int group)
    {
        return With<sim::MaterialState>([&](sim::MaterialState &s) { return int(s.group(group)->items.size()); });
    }

    QString picture;
};

TEST_F(MaterialUploads, FieldsFollowTheSpecType)
{
    SignInDesigner();
    const std::vector<std::string> head = {"attribute", "brand", "click_url", "ctg", "length", "mat_id", "mat_name", "price"};
    // Type 1 sends the area, type 2 the length and width of the spec. An empty type drops
    // spec_type itself and still sends length and width. The field parts are in alphabetical order
    // and the picture comes last.
    const struct
    {
        const char *specType;
        std::vector<std::string> tail;
    } cases[] = {
        {"1", {"spec_area", "spec_type", "style", "width", "file_name"}},
        {"2", {"spec_length", "spec_type", "spec_width", "style", "width", "file_name"}},
        {"", {"spec_length", "spec_width", "style", "width", "file_name"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.specType);
        ASSERT_TRUE(driver->ApiUploadMatToGroup(Form(c.specType)));
        const auto sent = Last(Rest("material/api/add/302"));
        ASSERT_TRUE(sent.multipartOk);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(PartNames(sent), expected);
        EXPECT_EQ(sent.header("Authorization").rfind("Token  ", 0), 0u);
        EXPECT_EQ(sent.part("attribute")->content, "0");
        EXPECT_EQ(sent.part("mat_id")->content, "T-1");
        EXPECT_EQ(sent.part("brand")->content, "好砖");
        EXPECT_EQ(sent.part("click_url")->content, "http://x/y");
        EXPECT_EQ(sent.part("file_name")->content, "PNG bytes of the material");
        // The part headers are local 8-bit text.
        EXPECT_EQ(sent.part("file_name")->filename, QStringToGbk(picture));
    }
    // One material was in the group before, and the three cases added one each.
    EXPECT_EQ(MaterialsIn(302), 4);
}

TEST_F(MaterialUploads, WhatEachReplyMeans)
{
    // A status of 0, 200, 201 or none at all counts as success here, while 302 and 400 do not. Of
    // the two cases with 400, just the one with err_code 2 brings the picture notice.
    const struct
    {
        const char *label;
        bool brand;
        int status;  // forced "status"; 0 with `natural` set: the server's own answer
        int errCode;
        bool natural;
        bool ok;
        const char *notice;      // null: no text notice
        bool pictureNotice;
    } cases[] = {
        {"plain 200", false, 0, 0, true, true, "上传成功", false},
        {"201", false, 201, 0, false, true, "上传成功", false},
        {"0", false, 0, 0, false, true, "上传成功", false},
        {"missing with HTTP 200", false, sim::MaterialState::kNoStatus, 0, false, true, "上传成功", false},
        {"400 err_code 1", false, 400, 1, false, false, nullptr, false},
        {"400 err_code 2", false, 400, 2, false, false, nullptr, true},
        {"other", false, 302, 0, false, false, nullptr, false},
        {"brand with its quota", true, 0, 0, true, true, "上传成功，剩余上传次数：49", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.brand)
            SignInBrand();
        else
            SignInDesigner();
        const int group = c.brand ? 303 : 302;
        // A forced status would outlive its case, so it is cleared before the next case decides
        // whether to set one.
        With<sim::MaterialState>([](sim::MaterialState &s) { return s.forceUploadStatus = false; });
        if (!c.natural)
            ForceStatus(c.status, c.errCode);
        ForgetAnnouncements();
        StringMap form = Form("2");
        form["mat_group"] = QString::number(group);
        // Counted after the sign-in, so that the difference comes from this upload alone.
        const int checks = Sim().hits(Rest("material/api/check/upload"));

        EXPECT_EQ(driver->ApiUploadMatToGroup(form), c.ok);
        EXPECT_EQ(Sim().hits(Rest("material/api/add/" + std::to_string(group))), 1);
        EXPECT_EQ(notice->texts, c.notice ? QStringList({c.notice}) : QStringList());
        EXPECT_EQ(notice->limits, c.pictureNotice ? QStringList({""}) : QStringList());
        if (c.pictureNotice) {
            // ForgetAnnouncements does not clear limitOffsets, so the newest entry is the one to
            // check.
            EXPECT_EQ(notice->limitOffsets.last(), 220);
        }
        EXPECT_EQ(changes, c.ok ? QList<int>({group}) : QList<int>());
        EXPECT_EQ(Sim().hits(Rest("material/api/check/upload")), checks + (c.ok ? 1 : 0));
        // A success reloads the list of groups first and then the contents of the group that
        // received the material; the change signal carries the same group id.
        const QList<QPair<QString, QString>> expected = {{"UserCenterMatGroups", ""},
                                                         {"UserCenterMatCollectionsListView", QString::number(group)}};
        const QList<QPair<QString, QString>> none;
        EXPECT_EQ(reloads, c.ok ? expected : none);
        Sim().clearRequests();
    }
}

TEST_F(MaterialUploads, TheRemainingCountOfABrandAccount)
{
    SignInBrand();
    // A count of 0 is still shown, while -1 hides the count. kNoStatus reads as 0 left.
    const struct
    {
        int remain;
        const char *notice;
    } cases[] = {{0, "上传成功，剩余上传次数：0"}, {12, "上传成功，剩余上传次数：12"},
                 {-1, "上传成功"}, {sim::MaterialState::kNoStatus, "上传成功，剩余上传次数：0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remain);
        With<sim::MaterialState>([&](sim::MaterialState &s) {
            s.forceRemain = true;
            return s.remain = c.remain;
        });
        ForgetAnnouncements();
        StringMap form = Form("1");
        form["mat_group"] = "303";
        ASSERT_TRUE(driver->ApiUploadMatToGroup(form));
        EXPECT_EQ(notice->texts, QStringList({c.notice}));
    }
    // A "remain" of another type shows the plain text.
    ForgetAnnouncements();
    // The upload still succeeds with the count sent as text, since a bad count affects just the
    // notice.
    Sim().addFault(Rest("material/api/add/303"), BodyFault("{\"status\": 200, \"remain\": \"3\"}"));
    StringMap form = Form("1");
    form["mat_group"] = "303";
    ASSERT_TRUE(driver->ApiUploadMatToGroup(form));
    EXPECT_EQ(notice->texts, QStringList({"上传成功"}));
}

TEST_F(MaterialUploads, FailuresOfTheTransportAndTheReply)
{
    SignInDesigner();
    // Under HTTP 500 a missing status is a failure, though with HTTP 200 it counts as success. The
    // status must also be a number, so "200" as text is refused.
    const std::vector<std::pair<const char *, sim::Fault>> cases = {
        {"500 without status", StatusFault(500, "{\"detail\": \"Server Error\"}")},
        {"not JSON", NotJsonFault()},
        {"status as text", BodyFault("{\"status\": \"200\"}")},
        {"an array", BodyFault("[200]")},
        {"empty", BodyFault("")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        ForgetAnnouncements();
        Sim().addFault(Rest("material/api/add/302"), c.second);
        EXPECT_FALSE(driver->ApiUploadMatToGroup(Form("1")));
        EXPECT_TRUE(notice->texts.isEmpty());
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_TRUE(reloads.isEmpty());
    }
    EXPECT_TRUE(LogText().contains("操作失败:ApiUploadMatToGroup."));

    // Nothing to send: no picture, one that is not there, a folder, an empty
    // file; and a group that is no number.
    WriteBytes(home.path() + "/empty.png", "");
    // The earlier uploads are wiped from the record, so that the check at the end can show that
    // none of the following calls sent a request.
    Sim().clearRequests();
    for (const QString &path : {QString(), home.path() + "/missing.png", home.path(), home.path() + "/empty.png"}) {
        SCOPED_TRACE(path.toStdString());
        StringMap form = Form("1");
        form["mat_path"] = path;
        EXPECT_FALSE(driver->ApiUploadMatToGroup(form));
    }
    StringMap form = Form("1");
    // The group becomes part of the request address, where ../ would change the path, so the call
    // has to fail before anything is sent.
    form["mat_group"] = "../302";
    EXPECT_FALSE(driver->ApiUploadMatToGroup(form));
    EXPECT_TRUE(Sim().requests().empty());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(MaterialUploads, UpdatesRenamesAndDeletes)
{
    SignInDesigner();
    const int uploaded = 6001;  // the designer's material in group 302

    StringMap form = Form("2");
    form["mat_id"] = QString::number(uploaded);
    // An empty path is allowed in an update, whose PATCH then has no file_name part, but it makes
    // an upload fail.
    form["mat_path"].clear();
    form["mat_name"] = "改过的";
    ASSERT_TRUE(driver->ApiUpdateMaterial(form));
    auto sent = Last(Rest("material/api/302/6001"));
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.part("file_name"), nullptr);
    EXPECT_EQ(sent.part("mat_name")->content, "改过的");
    // An update reloads the group's contents but not the list of groups, and it shows no success
    // text, unlike an upload.
    EXPECT_EQ(reloads, (QList<QPair<QString, QString>>{{"UserCenterMatCollectionsListView", "302"}}));
    EXPECT_EQ(changes, QList<int>({302}));
    EXPECT_TRUE(notice->texts.isEmpty());

    // With a picture; refusals and an unreadable reply fail quietly.
    ForgetAnnouncements();
    form["mat_path"] = picture;
    ASSERT_TRUE(driver->ApiUpdateMaterial(form));
    EXPECT_EQ(Last(Rest("material/api/302/6001")).part("file_name")->content, "PNG bytes of the material");
    // For an upload, 400 with err_code 2 brings the picture notice; an update fails without it.
    ForceStatus(400, 2);
    EXPECT_FALSE(driver->ApiUpdateMaterial(form));
    EXPECT_TRUE(notice->limits.isEmpty());
    Sim().addFault(Rest("material/api/302/6001"), NotJsonFault());
    EXPECT_FALSE(driver->ApiUpdateMaterial(form));
    EXPECT_TRUE(LogText().contains("操作失败:ApiUpdateMaterial."));
    EXPECT_EQ(changes, QList<int>({302}));
    With<sim::MaterialState>([](sim::MaterialState &s) { return s.forceUploadStatus = false; });

    // A rename arrives whole whatever it holds.
    ForgetAnnouncements();
    ASSERT_TRUE(driver->ApiEditMaterial(302, uploaded, "A&B #1 100%+"));
    sent = Last(Rest("material/api/302/6001"));
    // The space becomes %20 and the + becomes %2B, so neither can be mistaken for the other when
    // the form body is decoded.
    EXPECT_EQ(sent.body, "mat_name=A%26B%20%231%20100%25%2B");
    EXPECT_EQ(sent.param("mat_name"), "A&B #1 100%+");
    QMap<QString, QString> detail;
    // The name is read back through a separate request, which shows that the server holds it
    // unescaped.
    ASSERT_TRUE(driver->ApiGetMaterialDetail(uploaded, &detail));
    EXPECT_EQ(detail["mat_name"], "A&B #1 100%+");
    EXPECT_EQ(reloads, (QList<QPair<QString, QString>>{{"UserCenterMatCollectionsListView", "302"}}));
    EXPECT_EQ(changes, QList<int>({302}));
    EXPECT_FALSE(driver->ApiEditMaterial(303, uploaded, "x"));

    // A delete: the allowance is asked again, the signal carries the group, no reload.
    ForgetAnnouncements();
    const int checks = Sim().hits(Rest("material/api/check/upload"));
    ASSERT_TRUE(driver->ApiDeleteMaterial(302, uploaded));
    EXPECT_EQ(Last(Rest("material/api/302/6001")).method, "DELETE");
    EXPECT_EQ(changes, QList<int>({302}));
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_EQ(Sim().hits(Rest("material/api/check/upload")), checks + 1);
    EXPECT_EQ(MaterialsIn(302), 0);
    EXPECT_FALSE(driver->ApiDeleteMaterial(302, uploaded));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(MaterialUploads, SceneConfigurationFiles)
{
    SignInDesigner();
    const QString file = home.path() + "/scene.cfg";
    WriteBytes(file, "{\"planName\": \"客厅\"}");
    QString address = "unchanged";
    ASSERT_TRUE(driver->ApiUploadSceneCFile(file, &address));
    const auto sent = Last(Rest("soft/api/scene/cfile"));
    ASSERT_EQ(PartNames(sent), std::vector<std::string>({"cfile"}));
    EXPECT_EQ(sent.part("cfile")->content, "{\"planName\": \"客厅\"}");
    EXPECT_EQ(address.toStdString(), server->origin() + "/static/files/cfile/1.json");

    // An HTTP 500 fails although its body has a url, and a status of 200 fails when the url is a
    // number.
    const std::vector<std::pair<const char *, sim::Fault>> cases = {
        {"refused", BodyFault("{\"status\": 400, \"err_code\": 1}", 400)},
        {"500 without status", StatusFault(500, "{\"url\": \"http://x/y\"}")},
        {"url of another type", BodyFault("{\"status\": 200, \"url\": 5}")},
        {"not JSON", NotJsonFault()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        Sim().addFault(Rest("soft/api/scene/cfile"), c.second);
        EXPECT_FALSE(driver->ApiUploadSceneCFile(file, &address));
    }
    // Missing status with HTTP 200 is a success.
    Sim().addFault(Rest("soft/api/scene/cfile"), BodyFault("{\"url\": \"http://x/y\"}"));
    ASSERT_TRUE(driver->ApiUploadSceneCFile(file, &address));
    EXPECT_EQ(address, "http://x/y");
    // A file that is not there fails without touching the address, which still has the url of the
    // last success.
    EXPECT_FALSE(driver->ApiUploadSceneCFile(home.path() + "/none.cfg", &address));
    EXPECT_EQ(address, "http://x/y");
}

} // namespace
