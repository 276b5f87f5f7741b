// Projects fetched into a local folder: the default versions of the
// components below the project's folder, files already there left alone,
// names from the server kept inside the folder; and one version saved.
#include "drivers/projects/ProjectsTestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>

namespace {

// Fetches a project of two components from the simulated server and compares the local tree, the
// file contents, the tray messages and the logged requests with what is expected. The folder
// dialog is replaced by a function that notes its questions in asked and answers with chosen, so a
// test steers it by setting chosen beforehand. Transfers go on after the driver's call returns;
// tests therefore wait for the end message in the tray before they look at files. A test with
// several downloads clears the tray in between.
class ProjectDownloadTest : public ProjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProjectsTest::SetUp());
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        AddProject(1, "别墅");
        // The last argument marks the main component: 1 for the villa, 0 for the door.
        AddComponent(1, 1, "别墅", 1);
        AddComponent(2, 1, "门", 0);
        // The last argument marks a default version. The villa has an older version that is not
        // the default, so a download that took the wrong one would show as "old villa".
        AddVersion(1, "villa-old", "old villa", 0);
        AddVersion(1, "villa", "villa model", 1);
        AddVersion(2, "door", "door model", 1);
        chosen = home.path() + "/dl";
        // Caption and start folder are noted as two entries per question. An empty chosen plays a
        // cancelled dialog.
        Voq_UserProject_DataDriver::SetFolderPicker([this](const QString &caption, const QString &start) {
            asked << caption << start;
            return chosen;
        });
        Sim().clearRequests();
    }

    void TearDown() override
    {
        // The cache is a singleton, so a mark left by a test that stopped early would still be
        // there for the next one.
        cache->RemoveDownloadingProjectId(1);
        ProjectsTest::TearDown();
    }

    // Waits until the tray has told the end of the download titled title.
    bool WaitForEnd(const QString &title)
    {
        // Matches a whole tray entry, such as "项目:别墅完成". An entry left from an earlier download
        // would end the wait at once, hence the clearing of the tray between downloads.
        return WaitUntil([&] { return tray.contains(title + "完成"); });
    }

    QString StoredFolder(int projectId)
    {
        QString folder;
        EXPECT_TRUE(driver->GetProjectDownLoadLocalPathById(projectId, folder));
        return folder;
    }

    static QStringList Sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    Cache_DataDriver *cache = nullptr;
    QString chosen;
    QStringList asked;
};

TEST_F(ProjectDownloadTest, TheDefaultVersionsLandBelowTheChosenFolder)
{
    // Sets the mark beforehand, so that the check further down shows the finished download taking
    // it off.
    cache->AddDownloadingProjectId(1);
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    EXPECT_EQ(asked, (QStringList{"选择下载目录:", home.path()}));
    EXPECT_EQ(StoredFolder(1), chosen + "/");
    ASSERT_TRUE(WaitForEnd("项目:别墅"));
    // The main component lies directly in the folder, and the others in a subfolder with its
    // title. Local names come from the component titles, not from the server's file names villa
    // and door. The tree lists the subfolder itself too.
    EXPECT_EQ(Sorted(TreeOf(chosen)), (QStringList{"别墅", "别墅.jpeg", "别墅.skp", "别墅/门.jpeg", "别墅/门.skp"}));
    EXPECT_EQ(ReadBytes(chosen + "/别墅.skp"), "villa model");
    EXPECT_EQ(ReadBytes(chosen + "/别墅.jpeg"), "picture of villa");
    EXPECT_EQ(ReadBytes(chosen + "/别墅/门.skp"), "door model");
    EXPECT_EQ(tray, (QStringList{"别墅 项目开始同步", "项目:别墅完成"}));
    EXPECT_FALSE(cache->IsProjectDownloading(1));
    // One folder download record of the four files.
    const QMap<int, TransferDataModel> records = Records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().Get_Name(), "项目:别墅");
    EXPECT_EQ(records.first().Get_LocalPath(), chosen + "/");
    // Two components with a model and a picture each.
    EXPECT_EQ(records.first().Get_FileSizes().size(), 4);
    // Temporary files went to the picture folder's "tmp/".
    EXPECT_TRUE(QFileInfo(UserDataDir + "Images/tmp").isDir());
}

TEST_F(ProjectDownloadTest, FilesAlreadyThereAreLeftAlone)
{
    ASSERT_TRUE(driver->SaveDownloadingProject(1, "别墅", chosen + "/"));
    // Just the models are written, no pictures: an identical model is enough for both files of a
    // component to be skipped. Writing them also makes the stored folder exist, without which the
    // driver would ask for one.
    WriteBytes(chosen + "/别墅.skp", "villa model");
    WriteBytes(chosen + "/别墅/门.skp", "door model");

    // All identical: nothing is fetched, and the end follows the start at once.
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    EXPECT_TRUE(asked.isEmpty());  // the stored folder is used
    // With nothing to transfer the end message has another wording than the one WaitForEnd looks
    // for, and no record is made.
    EXPECT_EQ(tray, (QStringList{"别墅 项目开始同步", "别墅 项目完成同步"}));
    EXPECT_TRUE(Fetched().isEmpty());
    EXPECT_TRUE(Records().isEmpty());
    EXPECT_EQ(StoredFolder(1), chosen + "/");

    // One differs: only its model and picture come.
    tray.clear();
    WriteBytes(chosen + "/别墅/门.skp", "door model, changed here");
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    ASSERT_TRUE(WaitForEnd("项目:别墅"));
    EXPECT_EQ(Fetched(), (QStringList{"prj/2/door.skp", "prj/2/door.jpeg"}));
    // The local change is overwritten by the server's version.
    EXPECT_EQ(ReadBytes(chosen + "/别墅/门.skp"), "door model");
}

TEST_F(ProjectDownloadTest, OfTwoDefaultVersionsOnlyTheFirstThatDiffersComes)
{
    // Both default versions belong to the door and so share one local path, 别墅/门.skp. The first
    // run finds no file there and takes "door"; the second finds "door" identical and takes
    // "door2" in its place.
    AddVersion(2, "door2", "second door", 1);
    ASSERT_TRUE(driver->SaveDownloadingProject(1, "别墅", chosen + "/"));
    WriteBytes(chosen + "/别墅.skp", "villa model");

    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    ASSERT_TRUE(WaitForEnd("项目:别墅"));
    EXPECT_EQ(Fetched(), (QStringList{"prj/2/door.skp", "prj/2/door.jpeg"}));

    // With the first one in place, the second is the first that differs.
    tray.clear();
    // Without this, Fetched would still list the first run's files.
    Sim().clearRequests();
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    ASSERT_TRUE(WaitForEnd("项目:别墅"));
    EXPECT_EQ(Fetched(), (QStringList{"prj/2/door2.skp", "prj/2/door2.jpeg"}));
    EXPECT_EQ(ReadBytes(chosen + "/别墅/门.skp"), "second door");
}

TEST_F(ProjectDownloadTest, TitlesMakeSubFoldersButNothingLandsOutsideTheFolder)
{
    // A slash in a title makes a subfolder. "../../逃逸" is placed below dl/别墅, so it climbs to the
    // folder above dl and is skipped. An absolute main title takes the other component out with
    // it, since that one's path starts with the main title.
    const struct
    {
        const char *main;
        const char *other;
        QStringList tree;  // below the folder, files only
        bool skipped;
    } cases[] = {
        {"别墅", "庭院/花园", {"别墅.jpeg", "别墅.skp", "别墅/庭院/花园.jpeg", "别墅/庭院/花园.skp"}, false},
        {"别墅", "../../逃逸", {"别墅.jpeg", "别墅.skp"}, true},
        {"/tmp/别墅", "门", {}, true},
        {"..", "门", {"...jpeg", "...skp"}, true},  // ".." + ".skp" is a plain name; "../门" is not
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.other);
        With([&](sim::ProjectState &s) {
            s.components.at(1).title = c.main;
            s.components.at(2).title = c.other;
        });
        tray.clear();
        Sim().clearRequests();
        // Each round has its own folder with dl one level down, so a file that climbed one level
        // out of dl would still be found when the round's folder is walked.
        chosen = home.path() + QString("/round%1/dl").arg(++round);
        ASSERT_TRUE(QDir().mkpath(chosen));
        ASSERT_TRUE(driver->SaveDownloadingProject(1, "别墅", chosen + "/"));
        ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
        // An empty tree means that nothing is transferred, so there is no transfer end to wait for
        // and both messages are there already.
        if (!c.tree.isEmpty())
            ASSERT_TRUE(WaitForEnd("项目:别墅"));
        else
            EXPECT_EQ(tray, (QStringList{"别墅 项目开始同步", "别墅 项目完成同步"}));
        QStringList files;
        for (const QString &path : TreeOf(home.path() + QString("/round%1").arg(round))) {
            if (QFileInfo(home.path() + QString("/round%1/").arg(round) + path).isFile())
                files << path;
        }
        QStringList expected;
        for (const QString &name : c.tree)
            expected << "dl/" + name;
        EXPECT_EQ(Sorted(files), expected);
        // The log runs on over the rounds, so the row without a skip has to come first.
        EXPECT_EQ(LogText().contains("leaves the folder"), c.skipped);  // every later row skips
    }
    // The place where the absolute title of the third row would have landed.
    EXPECT_FALSE(QFileInfo::exists("/tmp/别墅.skp"));
}

TEST_F(ProjectDownloadTest, AStoredFolderThatIsGoneIsAskedForAgain)
{
    ASSERT_TRUE(driver->SaveDownloadingProject(1, "别墅", home.path() + "/gone/"));
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    EXPECT_EQ(asked.value(0), "选择下载目录:");
    // The new choice replaces the stored folder that is gone.
    EXPECT_EQ(StoredFolder(1), chosen + "/");
    ASSERT_TRUE(WaitForEnd("项目:别墅"));
    EXPECT_TRUE(QFileInfo(chosen + "/别墅.skp").isFile());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/gone"));

    // Cancelled: nothing is fetched or stored.
    chosen.clear();
    // Removes the folder that is now stored, so that the driver has to ask again, this time with a
    // cancelled dialog. The stored path stays as it was.
    ASSERT_TRUE(QDir(home.path() + "/dl").removeRecursively());
    Sim().clearRequests();
    EXPECT_FALSE(driver->DownloadingProjectToLocal(1));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(StoredFolder(1), home.path() + "/dl/");
}

TEST_F(ProjectDownloadTest, AProjectThatWasNeverReadStoresItsFolderAndFetchesNothing)
{
    Sim().addFault("/rest/prj/api/1", NotJsonFault());
    ASSERT_TRUE(driver->DownloadingProjectToLocal(1));
    // The project could not be read, so its title is empty and the messages begin with the blank
    // that follows it.
    EXPECT_EQ(tray, (QStringList{" 项目开始同步", " 项目完成同步"}));
    EXPECT_TRUE(Fetched().isEmpty());
    EXPECT_EQ(StoredFolder(1), chosen + "/");
}

TEST_F(ProjectDownloadTest, OneVersionIsSavedWhereTheUserSays)
{
    // The project is read first, so that the driver knows its components and versions; clearing
    // the log afterwards leaves just the download's own requests to count.
    ASSERT_TRUE(driver->ApiGetProject(1));
    Sim().clearRequests();
    chosen = home.path() + "/save";
    ASSERT_TRUE(driver->DownloadComponentFiles(1, 1, 1));  // the older version of the main component
    EXPECT_EQ(asked, (QStringList{"选择另存的目录:", home.path()}));
    ASSERT_TRUE(WaitForEnd("组件:别墅,下载"));
    EXPECT_EQ(tray.first(), "组件:别墅,开始下载");
    // A single version goes straight into the chosen folder, again under the component's title and
    // not the server's name villa-old.
    EXPECT_EQ(TreeOf(chosen), (QStringList{"别墅.jpeg", "别墅.skp"}));
    EXPECT_EQ(ReadBytes(chosen + "/别墅.skp"), "old villa");
    // No MD5 comparison, no task.
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_TRUE(Rows("select * from my_tasks").empty());

    asked.clear();
    chosen.clear();
    EXPECT_FALSE(driver->DownloadComponentFiles(1, 1, 1));
    // Two entries are one question, caption and start folder: the user was asked, and the
    // cancelled dialog made the call return false.
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
