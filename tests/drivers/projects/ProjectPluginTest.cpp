// Projects handed over by the SketchUp plug-in: the notice file, task code
// 900 and the upload of the project folder.
#include "drivers/projects/ProjectsTestSupport.h"

#include "app/helpers/ThisFileCommon.h"
#include "support/WaitUntil.h"

#include <QFile>

namespace {

// Follows a project from the notice file to the server: the last line of the file names the main
// model, the driver posts it as task 900, and running that task uploads the folder. The first test
// goes the whole way, waiting for the file watch; the others call the slot, InitCheckRun or
// CreateMyProjectFromSkPlugin directly, so they need not wait for it. The outcome is read from the
// tray, the server's state, the transfer records and the my_tasks table, where an upload's row
// disappears on success and stays marked on failure. The title holds an & to show that it survives
// the sending.
const QString kPluginTitle = QString::fromUtf8("湖畔 & 别墅");

class ProjectPluginTest : public ProjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProjectsTest::SetUp());
        SetBizUser(true);
        // The extra dot tells two rules apart: the folder is named after everything before the
        // last dot, house.final, while the component's title ends at the first dot, house.
        mainSkp = home.path() + "/p/house.final.skp";
        folder = home.path() + "/p/house.final/";
    }

    // The plug-in's project: the main model and its picture beside the
    // folder, the text file and the other components in it.
    void MakeProject(const QByteArray &text = (kPluginTitle + "\n简介\n").toUtf8())
    {
        // The files cover the naming cases: an extension in capitals that counts as a model, a
        // name with two dots, a name with & and = that would break an unencoded form, and a
        // document that is no component. The first line of the text file is the title and the
        // second the brief.
        WriteBytes(mainSkp, "main model");
        WriteBytes(home.path() + "/p/house.final.jpeg", "main picture");
        WriteBytes(folder + "house.final.txt", text);
        WriteBytes(folder + "Door.SKP", "door model");
        WriteBytes(folder + "Door.jpeg", "door picture");
        WriteBytes(folder + "wall.final.skp", "wall model");
        WriteBytes(folder + "wall.final.jpeg", "wall picture");
        WriteBytes(folder + "a&prj=9.skp", "odd model");
        WriteBytes(folder + "a&prj=9.jpeg", "odd picture");
        WriteBytes(folder + "notes.doc", "not a model");
    }

    QString NoticePath() const { return UserDataDir + "t"; }

    // The columns are project id, title, path of the main model and failure mark, in the order the
    // expected rows below are written in. Type 0 rows are uploads.
    std::vector<QVariantList> UploadTasks() { return Rows("select pid, title, local_path, is_fail from my_tasks where type = 0"); }

    QString mainSkp;
    QString folder;
};

TEST_F(ProjectPluginTest, ANoticePostsTheTaskWhichUploadsTheWholeProject)
{
    MakeProject();
    driver->WatchSkPluginNoticeFile();
    // The call leaves an empty notice file, so there is something to watch before the plug-in
    // writes.
    ASSERT_TRUE(QFileInfo(NoticePath()).isFile());
    EXPECT_EQ(QFileInfo(NoticePath()).size(), 0);

    // The plug-in writes the main model's path as the last line.
    WriteBytes(NoticePath(), ("an older line\n" + QString(mainSkp).replace('/', '\\') + "\n").toUtf8());
    ASSERT_TRUE(WaitUntil([&] { return queue->QueuedCodes().contains(900); }));
    QString posted;
    queue->TaskArg(900, "main_skp_path", &posted, true);
    // The path is posted just as written, with backslashes. The uploads further down carry forward
    // slashes, so it is converted when the task runs.
    EXPECT_EQ(posted, QString(mainSkp).replace('/', '\\'));
    EXPECT_EQ(ReadBytes(NoticePath()), QByteArray());  // emptied once posted
    EXPECT_TRUE(tray.contains("开始上传新项目..."));
    // The emptied notice runs one more cycle, which posts nothing.
    transfertest::Spin(200);
    EXPECT_EQ(queue->QueuedCodes(), QList<int>{900});

    // The task queue's tick runs the upload.
    QList<int> answered;
    // The context object bounds the connection's life, as the lambda refers to a local list.
    QObject::connect(queue, &AllDataDriverManager::signal_data_refreshed_answer_to_ui, context.get(),
                     [&](int code) { answered << code; });
    queue->RunNextTask();
    EXPECT_EQ(answered, QList<int>{900});

    int projectId = 0;
    With([&](sim::ProjectState &s) {
        // An ASSERT in here leaves just the lambda, not the test; its failure is still recorded.
        ASSERT_EQ(s.projects.size(), 1u);
        const sim::SimProject &p = s.projects.begin()->second;
        projectId = p.id;
        EXPECT_EQ(p.title, "湖畔 & 别墅");
        EXPECT_EQ(p.brief, "简介");
        std::map<std::string, int> components;
        for (const auto &kv : s.components)
            components[kv.second.title] = kv.second.isMain;
        // Titles end at the first dot, so wall.final.skp gives "wall"; notes.doc gives none.
        EXPECT_EQ(components, (std::map<std::string, int>{{"Door", 0}, {"a&prj=9", 0}, {"house", 1}, {"wall", 0}}));
        ASSERT_EQ(s.versions.size(), 4u);
        for (const auto &kv : s.versions)
            EXPECT_EQ(kv.second.isDefault, 1);
    });
    // Each component's files in one form, in the components' path order.
    const auto uploads = Requests("/rest/prj/api/skp/");
    ASSERT_EQ(uploads.size(), 4u);
    // ("house.final.skp" sorts before "house.final/...")
    const QStringList order = {mainSkp, folder + "Door.SKP", folder + "a&prj=9.skp", folder + "wall.final.skp"};
    const QStringList pictures = {home.path() + "/p/house.final.jpeg", folder + "Door.jpeg", folder + "a&prj=9.jpeg",
                                  folder + "wall.final.jpeg"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The form's file name is the full local path, and the MD5 sent along is that of the same
        // file.
        EXPECT_EQ(uploads[i].part("skp_file")->filename, order[i].toStdString());
        EXPECT_EQ(uploads[i].part("skp_pic")->filename, pictures[i].toStdString());
        EXPECT_EQ(uploads[i].part("md5")->content, ThisFileCommon::GetFileMd5Hex(order[i]).toStdString());
    }
    // One folder upload record with an entry per component.
    const QMap<int, TransferDataModel> records = Records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().Get_Name(), "项目:湖畔 & 别墅");
    EXPECT_EQ(records.first().Get_FileType(), 1);
    EXPECT_EQ(records.first().Get_TransferType(), 3);
    EXPECT_EQ(records.first().Get_FileSizes().size(), 4);
    // The key is kept because the result arrives after the call has returned: each poll reads the
    // records anew and looks this one up.
    const int recordId = records.firstKey();
    ASSERT_TRUE(WaitUntil([&] { return Records().value(recordId).Get_ResultType() == 2; }));
    // The upload task is gone; the download folder is kept.
    EXPECT_TRUE(UploadTasks().empty());
    QString local;
    ASSERT_TRUE(driver->GetProjectDownLoadLocalPathById(projectId, local));
    // The stored folder is the one that holds the main model, one level above the project's
    // folder.
    EXPECT_EQ(local, home.path() + "/p/");
    EXPECT_FALSE(tray.join("|").contains("失败"));
    // The plug-in's file is untouched.
    EXPECT_EQ(ReadBytes(mainSkp), "main model");
}

TEST_F(ProjectPluginTest, OnlyAnEnterpriseAccountMayUploadAProject)
{
    SetBizUser(false);
    WriteBytes(NoticePath(), mainSkp.toUtf8());
    // Calling the slot directly tests the refusal without waiting for a change to be noticed.
    driver->slot_noticefileChanged(NoticePath());
    EXPECT_EQ(tray, (QStringList{"开始上传新项目...", "上传新项目失败,因为不是企业用户。"}));
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());
    // A refused notice keeps its content; it is emptied once a task has been posted, as the first
    // test shows.
    EXPECT_EQ(ReadBytes(NoticePath()), mainSkp.toUtf8());

    // A failed question counts as no.
    SetBizUser(true);
    tray.clear();
    Sim().addFault("/rest//user/isBizUser/", NotJsonFault());
    driver->slot_noticefileChanged(NoticePath());
    EXPECT_EQ(tray.last(), "上传新项目失败,因为不是企业用户。");
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());
}

TEST_F(ProjectPluginTest, NoticeFilesPostTheirLastLineOrNothing)
{
    // One line break at the end closes the last line, so "x\nD:/p/house.skp\n" gives the path. A
    // second break makes the last line empty, and nothing is posted. An empty file is passed over
    // in silence, while a missing one is reported as error 0.
    const struct
    {
        const char *name;
        const char *content;  // nullptr: no file
        QString posted;       // empty: nothing posted
        bool errorZero;
    } cases[] = {
        {"two lines", "x\nD:/p/house.skp\n", "D:/p/house.skp", false},
        {"no final line break", "D:\\p\\house.skp", "D:\\p\\house.skp", false},
        {"last line empty", "D:/p/house.skp\n\n", "", false},
        {"empty", "", "", false},
        {"missing", nullptr, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tray.clear();
        // Removes the file of the case before; the "missing" case depends on it.
        QFile::remove(NoticePath());
        if (c.content)
            WriteBytes(NoticePath(), c.content);
        driver->slot_noticefileChanged(NoticePath());
        QString posted;
        queue->TaskArg(900, "main_skp_path", &posted, true);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(queue->QueuedCodes().contains(900), !c.posted.isEmpty());
        EXPECT_EQ(tray.contains("上传新项目失败:error 0"), c.errorZero);
        StringMap args;
        // The arguments are taken off and the queue is run dry, so that nothing posted in one case
        // is left for the next, which may expect an empty path.
        queue->TakeTaskArgs(900, &args);
        while (!queue->QueuedCodes().isEmpty())
            queue->RunNextTask();
    }
    // A path of fewer than three characters is not a change worth reading.
    tray.clear();
    driver->slot_noticefileChanged("t");
    EXPECT_TRUE(tray.isEmpty());
}

TEST_F(ProjectPluginTest, TheStartCheckActsOnMoreThanTenBytes)
{
    // Ten bytes are still too few and eleven are enough; the two contents differ by one character
    // to mark the border.
    WriteBytes(NoticePath(), "0123456789");
    EXPECT_FALSE(driver->InitCheckRun());
    EXPECT_TRUE(tray.isEmpty());
    EXPECT_TRUE(queue->QueuedCodes().isEmpty());

    WriteBytes(NoticePath(), "0123456789a");
    EXPECT_TRUE(driver->InitCheckRun());
    QString posted;
    queue->TaskArg(900, "main_skp_path", &posted, true);
    EXPECT_EQ(posted, "0123456789a");
    EXPECT_TRUE(LogText().contains("_recent_txt=0123456789a"));
}

TEST_F(ProjectPluginTest, AFolderThatCannotBeAProjectIsRefusedBeforeAnythingIsSent)
{
    // Each case starts from an intact project, and prepare damages one thing in it. The tray
    // message and the logged warning together show which check refused it.
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QString failure;
        QString warning;
    };
    const std::vector<Case> cases = {
        {"no text file", [&] { QFile::remove(folder + "house.final.txt"); }, "上传新项目失败:error 2",
         "CreateMyProjectFromSkPlugin:open file error -0"},
        {"no folder", [&] { QDir(folder).removeRecursively(); }, "上传新项目失败:error 2",
         "CreateMyProjectFromSkPlugin:open file error -0"},
        {"only a title", [&] { WriteBytes(folder + "house.final.txt", kPluginTitle.toUtf8()); },
         "上传新项目失败:error 6,无效的标题(或简介)", "CreateMyProjectFromSkPlugin:read file error -5"},
        {"an empty brief", [&] { WriteBytes(folder + "house.final.txt", (kPluginTitle + "\n\n").toUtf8()); },
         "上传新项目失败:error 6,无效的标题(或简介)", "CreateMyProjectFromSkPlugin:read file error -5"},
        {"nothing but a link in the folder",
         [&] {
             // The text is read through the link, so title and brief pass, but the link does not
             // count as a component. The refusal is therefore error 5 and not 2 or 6, although the
             // main model still lies beside the folder.
             WriteBytes(home.path() + "/elsewhere.txt", (kPluginTitle + "\nb\n").toUtf8());
             QDir(folder).removeRecursively();
             QDir().mkpath(folder);
             QFile::link(home.path() + "/elsewhere.txt", folder + "house.final.txt");
         },
         "上传新项目失败:error 5,无效的组件", "CreateMyProjectFromSkPlugin:read file error -4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the damage of the case before, including files that MakeProject would not
        // overwrite.
        QDir(home.path() + "/p").removeRecursively();
        MakeProject();
        c.prepare();
        tray.clear();
        Sim().clearRequests();
        EXPECT_FALSE(driver->CreateMyProjectFromSkPlugin(mainSkp));
        // The list holds this one message, so the refusal comes without a start message or a
        // second error.
        EXPECT_EQ(tray, QStringList{c.failure});
        EXPECT_TRUE(LogText().contains(c.warning));
        // No request and no task row: the folder is checked in full before the server or the
        // database hears of the project.
        EXPECT_TRUE(Requests().empty());
        EXPECT_TRUE(UploadTasks().empty());
    }
    EXPECT_TRUE(Records().isEmpty());
}

TEST_F(ProjectPluginTest, AComponentWithoutThumbnailFailsTheUploadWithErrorEight)
{
    MakeProject();
    // Path order is house, Door, a&prj=9, wall, so two uploads come before the gap and one after
    // it.
    QFile::remove(folder + "a&prj=9.jpeg");  // the third component in path order
    EXPECT_FALSE(driver->CreateMyProjectFromSkPlugin(mainSkp));
    EXPECT_EQ(tray.last(), "上传新项目失败:error 8");
    // The project and every component were made, the first two uploads went
    // out, the third was refused and the last never started.
    With([](sim::ProjectState &s) {
        EXPECT_EQ(s.projects.size(), 1u);
        EXPECT_EQ(s.components.size(), 4u);
        // The server makes a version for each upload that arrives, so two versions match the two
        // requests. The third is refused on this side, before it is sent.
        EXPECT_EQ(s.versions.size(), 2u);
    });
    EXPECT_EQ(Requests("/rest/prj/api/skp/").size(), 2u);
    EXPECT_EQ(Records().size(), 1);
    // The record names four components although two were sent, so it is laid out before the first
    // upload.
    EXPECT_EQ(Records().first().Get_FileSizes().size(), 4);
    // The upload task stays, marked failed, with the project's id; no
    // download folder is kept.
    int projectId = 0;
    With([&](sim::ProjectState &s) { projectId = s.projects.begin()->first; });
    // The project was created before the failure, so the row holds its real id; the last 1 is the
    // failure mark.
    EXPECT_EQ(UploadTasks(), (std::vector<QVariantList>{{projectId, kPluginTitle, mainSkp, 1}}));
    EXPECT_TRUE(Rows("select * from my_tasks where type = 1").empty());
}

TEST_F(ProjectPluginTest, AFailedCreationOfTheProjectMarksTheUploadFailed)
{
    MakeProject();
    // The very first step on the server fails here, so neither a component nor a transfer record
    // follows.
    Sim().addFault("/rest/prj/api/", NotJsonFault());
    EXPECT_FALSE(driver->CreateMyProjectFromSkPlugin(mainSkp));
    // The failed call reports itself first and the upload as a whole second, with the same error 8
    // as for a missing thumbnail.
    EXPECT_EQ(tray, (QStringList{"操作失败:ApiCreateProject.", "上传新项目失败:error 8"}));
    // The project id is 0 because the server gave none out; title and path are kept in the failed
    // row all the same.
    EXPECT_EQ(UploadTasks(), (std::vector<QVariantList>{{0, kPluginTitle, mainSkp, 1}}));
    EXPECT_TRUE(Records().isEmpty());
}

} // namespace
