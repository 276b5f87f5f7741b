// The .skp versions of components: the upload request, the checks of an
// interactive upload, and the reading of version lists.
#include "drivers/projects/ProjectsTestSupport.h"

#include "app/helpers/ThisFileCommon.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// Checks how .skp versions are uploaded, listed, changed and deleted, looking at the driver's
// results, the multipart forms the simulated server recorded, the tray messages and the transfer
// records. Project 1 with a main component and a second one is seeded, and the requests recorded
// so far are forgotten. Interactive uploads get their file from a replaced picker, set through
// Answer, instead of a dialog. File times are set explicitly, since the thumbnail check compares
// them.
class ProjectVersionsTest : public ProjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProjectsTest::SetUp());
        AddProject(1, "客厅");
        AddComponent(1, 1, "主体", 1);
        AddComponent(2, 1, "门", 0);
        Sim().clearRequests();
    }

    std::vector<sim::RecordedRequest> Uploads() { return Requests("/rest/prj/api/skp/"); }

    static std::vector<std::string> PartNames(const sim::RecordedRequest &r)
    {
        std::vector<std::string> names;
        // Keeps the order in which the parts were recorded, so a test can compare the order as
        // well as the names.
        for (const sim::MultipartPart &part : r.parts)
            names.push_back(part.name);
        return names;
    }

    static void SetModified(const QString &path, const QDateTime &when)
    {
        QFile file(path);
        // setFileTime works on an open file only. ReadWrite keeps the content, where WriteOnly
        // would empty it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // The picker answers with path and remembers what it was asked.
    void Answer(const QString &path)
    {
        Voq_UserProject_DataDriver::SetFilePicker(
            [this, path](const QString &caption, const QString &start, const QString &filter) {
                // Adds three entries for each call, so the start folder is the entry with index 1.
                asked << caption << start << filter;
                return path;
            });
    }

    QStringList asked;
};

TEST_F(ProjectVersionsTest, AVersionTravelsAsOneMultipartFormAndIsRecorded)
{
    const QString skp = MakeFile("models/door.skp", "door model bytes");
    const QString jpeg = MakeFile("models/door.jpeg", "door picture");
    int skpId = 0;
    // No uploader is passed, yet a transfer record must still appear, as the end of this test
    // checks.
    ASSERT_TRUE(driver->ApiCreateSkp(2, "门", 1, skp, jpeg, skpId, nullptr));

    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const sim::RecordedRequest &r = uploads[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.multipartOk);
    EXPECT_EQ(r.header("Authorization").rfind("Token  ", 0), 0u);
    EXPECT_EQ(PartNames(r), (std::vector<std::string>{"is_default", "md5", "prj_component", "skp_file", "skp_pic"}));
    EXPECT_EQ(r.part("is_default")->content, "1");
    // The checksum is that of the model, not of the picture.
    EXPECT_EQ(r.part("md5")->content, ThisFileCommon::GetFileMd5Hex(skp).toStdString());
    EXPECT_EQ(r.part("prj_component")->content, "2");
    // The form carries the full local path as the file name, not just its last part.
    EXPECT_EQ(r.part("skp_file")->filename, skp.toStdString());
    EXPECT_EQ(r.part("skp_file")->content, "door model bytes");
    EXPECT_EQ(r.part("skp_pic")->filename, jpeg.toStdString());
    EXPECT_EQ(r.part("skp_pic")->content, "door picture");
    for (const sim::MultipartPart &part : r.parts)
        EXPECT_EQ(part.headers.find("Content-Transfer-Encoding")->second, "8bit") << part.name;

    // The answer's id, and the version on the server.
    With([&](sim::ProjectState &s) {
        ASSERT_EQ(s.versions.size(), 1u);
        // The id handed back is the one the server gave the version.
        EXPECT_EQ(s.versions.begin()->first, skpId);
        // The text door model bytes is 16 bytes long, so the size is the model's alone.
        EXPECT_EQ(s.versions.begin()->second.size, 16);
    });
    // One single-file upload record, finished by the upload's end.
    const QMap<int, TransferDataModel> records = Records();
    ASSERT_EQ(records.size(), 1);
    const int recordId = records.firstKey();
    EXPECT_EQ(records.first().Get_Name(), "组件:门,上传");
    EXPECT_EQ(records.first().Get_LocalPath(), skp);
    // The upload call has returned by now, but the record is finished through the event loop, so
    // this has to wait.
    ASSERT_TRUE(WaitUntil([&] { return Records().value(recordId).Get_TransferType() == 4; }));
}

TEST_F(ProjectVersionsTest, AnInteractiveUploadChecksTheFileAndItsThumbnail)
{
    // One fixed time serves as the base for both files, so the moment they are really written does
    // not affect the comparison.
    const QDateTime saved = QDateTime::currentDateTime().addSecs(-3600);
    struct Case
    {
        const char *name;
        QString skp;          // relative to home; written unless empty bytes are asked for
        QByteArray bytes;
        QString jpeg;         // empty: no thumbnail
        // Subtracted from the model's time: 5 makes the thumbnail five seconds older, -60 makes it
        // a minute newer.
        int thumbOlderBySeconds;
        bool ok;
        QString failure;      // the tray's error, empty when none
    };
    // An age of 5 seconds is still accepted and 6 is refused. The suffix check is case-sensitive.
    // The thumbnail's path comes from replacing each .skp in the path, so c7/x.skp/m.skp looks for
    // c7/x.jpeg/m.jpeg, folder included.
    const std::vector<Case> cases = {
        {"suffix in capitals", "c1/A.SKP", "model", "c1/A.jpeg", 0, false, "错误：选择的不是skp文件"},
        {"no thumbnail", "c2/m.skp", "model", "", 0, false, "错误：该目录下没有同名jpeg缩略图文件"},
        {"thumbnail of another name", "c3/m.skp", "model", "c3/n.jpeg", 0, false, "错误：该目录下没有同名jpeg缩略图文件"},
        {"thumbnail 5 s older", "c4/m.skp", "model", "c4/m.jpeg", 5, true, ""},
        {"thumbnail 6 s older", "c5/m.skp", "model", "c5/m.jpeg", 6, false,
         "错误：上传前请先用Quorvan插件为您的skp生成一张缩略图"},
        {"thumbnail newer", "c6/m.skp", "model", "c6/m.jpeg", -60, true, ""},
        {"every .skp of the path", "c7/x.skp/m.skp", "model", "c7/x.jpeg/m.jpeg", 0, true, ""},
        {"empty model", "c8/m.skp", "", "c8/m.jpeg", 0, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tray.clear();
        Sim().clearRequests();
        const QString skp = MakeFile(c.skp, c.bytes);
        SetModified(skp, saved);
        if (!c.jpeg.isEmpty()) {
            const QString jpeg = MakeFile(c.jpeg, "thumbnail");
            SetModified(jpeg, saved.addSecs(-c.thumbOlderBySeconds));
        }
        // toNativeSeparators changes nothing where the slash is native, so the replacement forces
        // backslashes on each platform. The driver must turn them back, as the file name checked
        // below has slashes.
        Answer(QDir::toNativeSeparators(skp).replace('/', '\\'));  // the dialog's separators
        EXPECT_EQ(driver->UploadComponentSkp(1, 2, {{"component_name", "门"}}), c.ok);
        QStringList expected{"开始上传组件文件"};
        if (!c.failure.isEmpty())
            expected << c.failure;
        const bool reachedUpload = c.failure.isEmpty();
        // This message appears even for the empty model, whose upload returns false; it tells that
        // the upload step was reached, not that it succeeded.
        if (reachedUpload)
            expected << "上传组件文件完成";
        // The whole list is compared, so a missing, extra or misplaced message fails the case.
        EXPECT_EQ(tray, expected);
        // An empty file is refused before anything is sent.
        EXPECT_EQ(Uploads().size(), c.ok ? 1u : 0u);
        if (c.ok) {
            EXPECT_EQ(Uploads()[0].part("skp_pic")->filename, (home.path() + "/" + c.jpeg).toStdString());
        }
    }
    // The refused empty file's record shows the failure.
    ASSERT_TRUE(WaitUntil([&] { return Records().last().Get_ResultType() == 3; }));
}

TEST_F(ProjectVersionsTest, TheDialogStartsWhereTheProjectWasDownloadedAndMayBeCancelled)
{
    // An empty path is what the picker returns when the user cancels.
    Answer(QString());
    EXPECT_FALSE(driver->UploadComponentSkp(1, 2, {{"main_component_name", "主体"}, {"component_name", "门"}}));
    EXPECT_EQ(asked, (QStringList{"选择要上传的SKP文件(缩略图要在同一目录下):", "", "skp (*.skp)"}));
    // The starting message is shown only after a file has been picked, so cancelling is silent.
    EXPECT_TRUE(tray.isEmpty());
    EXPECT_TRUE(Requests().empty());

    asked.clear();
    ASSERT_TRUE(driver->SaveDownloadingProject(1, "客厅", home.path() + "/dl/"));
    EXPECT_FALSE(driver->UploadComponentSkp(1, 2, {{"main_component_name", "主体"}, {"component_name", "门"}}));
    // The start folder is the saved download folder plus the main component's name, not the name
    // of the component being uploaded.
    EXPECT_EQ(asked.value(1), home.path() + "/dl/主体");
}

TEST_F(ProjectVersionsTest, VersionListsKeepTheirSizesWhole)
{
    const struct
    {
        int64_t size;
        // 3221225472 is above 2147483647, the largest signed 32-bit value, so a size read into an
        // int would not come back as this text.
        QString text;
    } cases[] = {{1048576, "1048576"}, {3221225472LL, "3221225472"}, {0, "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        With([&](sim::ProjectState &s) {
            // The sizes are tried one after another on the same version id, so the list always
            // holds that single version.
            s.versions.clear();
            sim::SimSkpVersion v;
            v.id = 5;
            v.componentId = 2;
            v.skpFile = "prj/2/门.skp";
            v.skpPic = "prj/2/门.jpeg";
            v.md5 = "0123456789abcdef0123456789abcdef";
            v.size = c.size;
            v.isDefault = 1;
            s.versions[5] = v;
        });
        ProjectDataModel component;
        ASSERT_TRUE(driver->ApiGetSkpList(2, component));
        ASSERT_EQ(component.GetChildren().keys(), QList<int>{5});
        const ProjectDataModel version = component.GetChildren().value(5);
        EXPECT_EQ(version.Get_Name(), "prj/2/门.jpeg");
        // The whole map is compared: a version has these five fields, with the size and the
        // default flag kept as text.
        EXPECT_EQ(version.GetFields(), (StringMap{{"skp_pic", "prj/2/门.jpeg"},
                                                  {"skp_file", "prj/2/门.skp"},
                                                  {"md5", "0123456789abcdef0123456789abcdef"},
                                                  {"size", c.text},
                                                  {"is_default", "1"}}));
    }

    // A failed read leaves the versions as they were.
    ProjectDataModel component;
    // Fills the model first, so that the failed read below has something it could wrongly clear.
    ASSERT_TRUE(driver->ApiGetSkpList(2, component));
    Sim().addFault("/rest/prj/api/skp/list/", NotJsonFault());
    EXPECT_FALSE(driver->ApiGetSkpList(2, component));
    EXPECT_EQ(component.GetChildren().size(), 1);
}

TEST_F(ProjectVersionsTest, ChangingAndDeletingAVersionTellsOfFailures)
{
    // The first version on this server, so it gets id 1; it starts as not default, and the change
    // below has to set that.
    AddVersion(2, "v1", "bytes", 0);
    EXPECT_TRUE(driver->ApiModifySkp(1, {{"is_default", "1"}, {"prj_component", "2"}}));
    With([](sim::ProjectState &s) { EXPECT_EQ(s.versions.at(1).isDefault, 1); });
    // There is no version 99, so the server refuses both this change and the deletion after it.
    EXPECT_FALSE(driver->ApiModifySkp(99, {{"is_default", "1"}}));
    EXPECT_FALSE(driver->ApiDeleteSkp(99));
    EXPECT_TRUE(driver->ApiDeleteSkp(1));
    // Two messages for four calls: the change and the deletion that succeed say nothing.
    EXPECT_EQ(tray, (QStringList{"操作失败:ApiModifySkp", "操作失败:ApiDeleteSkp"}));
    EXPECT_TRUE(LogText().contains("操作失败:ApiModifySkp"));
}

} // namespace
