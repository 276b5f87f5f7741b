// The scene material and mesh downloaders against the stand-in's file server:
// where each listed file goes, whether a list is complete, downloads of the
// files that are missing, and the one-at-a-time downloader of a scene.
#include "engine/BridgeFixture.h"

#include "data/transfers/files/AloneDownloaderManager.h"
#include "engine/FR_SceneMatDownloader.h"
#include "engine/StandardSceneMeshDownloader.h"
#include "engine/UtilitySceneMatDownloader.h"
#include "engine/VRFrandle_Caller.h"
#include "platform-sim/FileRoutes.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"
#include "tests/engine/FolderMakesSeen.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

class SceneMatDownloaderTest : public BridgeTest
{
protected:
    void TearDown() override
    {
        MMSCMibSingleton<AloneDownloaderManager>::instance()->Clear();
        BridgeTest::TearDown();
    }

    QString Url(const QString &path) const { return QString::fromStdString(server->origin()) + path; }
    QString MatFolder() const { return root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/matPath/"; }
    QString MeshFolder() const { return root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/meshPath/"; }

    static Json::Value Entry(qint64 id, const QString &url, const QString &target = QString())
    {
        Json::Value e(Json::objectValue);
        e["id"] = Json::Int64(id);
        e["downloadUrl"] = url.toStdString();
        if (!target.isEmpty())
            e["targetfile"] = target.toStdString();
        return e;
    }

    static Json::Value List(std::initializer_list<Json::Value> entries)
    {
        Json::Value list(Json::arrayValue);
        for (const Json::Value &e : entries)
            list.append(e);
        return list;
    }

    static void Touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, "present");
    }
};

TEST_F(SceneMatDownloaderTest, FilesAreNamedByIdAndTheAddressSuffix)
{
    const struct
    {
        const char *name;
        const char *file;
    } rows[] = {{"a.PNG", "7.PNG"}, {"a", "7."}, {"a.png?x=1", "7.png?x=1"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Json::Value list = List({Entry(7, Url("/static/gen/100/") + row.name)});
        StandardSceneMatDownloader materials(1);
        StandardSceneMeshDownloader meshes(1);
        EXPECT_FALSE(materials.SetMatList(list, true));
        EXPECT_FALSE(meshes.SetMatList(list, true));
        EXPECT_FALSE(materials.IsLoopRunning());
        Touch(MatFolder() + "Mat_" + row.file);
        Touch(MeshFolder() + "Mesh_" + row.file);
        StandardSceneMatDownloader materialsAgain(1);
        StandardSceneMeshDownloader meshesAgain(1);
        EXPECT_TRUE(materialsAgain.SetMatList(list, true));
        EXPECT_TRUE(meshesAgain.SetMatList(list, true));
    }
}

TEST_F(SceneMatDownloaderTest, AListIsCompleteWhenNothingHadToBeQueued)
{
    Touch(MatFolder() + "Mat_3.png");
    Touch(MatFolder() + "Mat_4.jpg");
    const struct
    {
        const char *label;
        Json::Value list;
        bool complete;
    } rows[] = {
        {"empty", Json::Value(Json::arrayValue), true},
        {"null", Json::Value(), true},
        {"invalid addresses only", List({Entry(1, ""), Entry(2, "http://[bad")}), true},
        {"all present", List({Entry(3, Url("/static/gen/10/a.png")), Entry(4, Url("/static/gen/10/b.jpg"))}), true},
        {"one missing", List({Entry(3, Url("/static/gen/10/a.png")), Entry(5, Url("/static/gen/10/c.png"))}), false},
    };
    for (const auto &row : rows) {
        for (const bool checkOnly : {true, false}) {
            SCOPED_TRACE(std::string(row.label) + (checkOnly ? " check" : " download"));
            StandardSceneMatDownloader downloader(1);
            EXPECT_EQ(downloader.SetMatList(row.list, checkOnly), row.complete);
            // Only a download of something missing runs the loop.
            EXPECT_EQ(downloader.IsLoopRunning(), !checkOnly && !row.complete);
            EXPECT_EQ(downloader.PendingUrlCount(), row.complete ? 0 : 1);
        }
    }
    EXPECT_TRUE(LogText().contains("InValid_NbMat_2_http://[bad"));
}

TEST_F(SceneMatDownloaderTest, MissingFilesAreFetchedOnceEachAlsoWhenTwoIdsShareAnAddress)
{
    const QString shared = Url("/static/gen/5000/wood.png");
    StandardSceneMatDownloader downloader(1);
    downloader.Start(30);
    QList<QPair<int, bool>> ends;
    QObject::connect(&downloader, &SkpFileLoopDownloader::Signal_one_file_download_finished, &downloader,
                     [&](int id, bool ok) { ends << qMakePair(id, ok); });
    EXPECT_FALSE(downloader.SetMatList(List({Entry(9, shared), Entry(7, shared), Entry(8, Url("/static/gen/10/x"))}),
                                       false));
    ASSERT_TRUE(WaitUntil([&] { return ends.size() == 3; }));
    EXPECT_EQ(ends, (QList<QPair<int, bool>>{{9, true}, {7, true}, {8, true}}));
    EXPECT_EQ(QFileInfo(MatFolder() + "Mat_9.png").size(), 5000);
    EXPECT_EQ(QFileInfo(MatFolder() + "Mat_7.png").size(), 5000);
    EXPECT_EQ(QFileInfo(MatFolder() + "Mat_8.").size(), 10);
    EXPECT_FALSE(downloader.IsLoopRunning());
    // Complete now, in either mode.
    StandardSceneMatDownloader again(1);
    EXPECT_TRUE(again.SetMatList(List({Entry(9, shared), Entry(7, shared)}), false));
}

TEST_F(SceneMatDownloaderTest, SiblingToolMaterialsGoToTheResourceFolderOfTheirCategory)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    const QString byId = "/frandle/material/search/byId/";

    // Nothing listed: complete, and the server is not asked.
    FR_SceneMatDownloader empty(1);
    EXPECT_TRUE(empty.SetMatList(Json::Value(), true));
    EXPECT_TRUE(empty.SetMatList(Json::Value(Json::arrayValue), true));
    EXPECT_EQ(server->sim().hits(byId.toStdString()), 0);

    Json::Value list(Json::arrayValue);
    for (const int id : {12, 77, 15}) {
        Json::Value m;
        m["id"] = id;
        m["name"] = "m";
        list.append(m);
    }
    // 12 is a light (category 3), 77 the light texture, 15 of category 5,
    // whose type folder is empty.
    const QStringList targets{tool->GetResourceDirByType(3) + "12.zip", tool->GetResourceDirByType(3) + "77.ies",
                              tool->GetFRCacheDir() + "common/resourceLib/ue4exe//15.zip"};
    FR_SceneMatDownloader check(1);
    EXPECT_FALSE(check.SetMatList(list, true));
    EXPECT_EQ(server->sim().hits(byId.toStdString()), 1);
    EXPECT_EQ(check.PendingUrlCount(), 3);

    FR_SceneMatDownloader download(1);
    download.Start(30);
    QList<int> arrived;
    QObject::connect(&download, &SkpFileLoopDownloader::Signal_one_file_download_finished, &download,
                     [&](int id, bool ok) {
                         if (ok)
                             arrived << id;
                     });
    EXPECT_FALSE(download.SetMatList(list, false));
    ASSERT_TRUE(WaitUntil([&] { return arrived.size() == 3; }));
    for (const QString &target : targets)
        EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
    EXPECT_EQ(QFileInfo(targets.at(1)).size(), 2048 + 77);
    FR_SceneMatDownloader complete(1);
    EXPECT_TRUE(complete.SetMatList(list, true));
}

TEST_F(SceneMatDownloaderTest, TheSceneDownloaderFetchesOneFileAfterTheOtherAndLeaves)
{
    AloneDownloaderManager *manager = MMSCMibSingleton<AloneDownloaderManager>::instance();
    const QString key = "NB_MAT_order.json";
    const Json::Value list = List({Entry(1, Url("/static/gen/1500/first.png"), root + "a/one.png"),
                                   Entry(2, "", root + "a/invalid.png"),
                                   Entry(3, Url("/static/gen/1600/second.png"), root + "b/two.png"),
                                   Entry(4, Url("/static/gen/1700/third.fbx"), root + "c/three.fbx")});
    auto *downloader = new UtilitySceneMatDownloader(root, root);
    downloader->SetTaskKey(key);
    manager->Insert(key, downloader);
    // The files' folders are made where they are moved, never on this thread.
    FolderMakesSeen::Arm(root);
    downloader->SetMatList(list);
    const bool left = WaitUntil([&] { return !manager->Contains(key); });
    const FolderMakesSeen::Seen seen = FolderMakesSeen::Disarm();
    ASSERT_TRUE(left);
    EXPECT_TRUE(seen.onArmingThread.isEmpty()) << seen.onArmingThread.join(' ').toStdString();
    EXPECT_FALSE(seen.elsewhere.isEmpty()) << "the files' folders were made";
    EXPECT_EQ(QFileInfo(root + "a/one.png").size(), 1500);
    EXPECT_EQ(QFileInfo(root + "b/two.png").size(), 1600);
    EXPECT_EQ(QFileInfo(root + "c/three.fbx").size(), 1700);
    EXPECT_FALSE(QFileInfo::exists(root + "a/invalid.png"));
    // One at a time, in list order: each is named before it is fetched.
    const QString log = LogText();
    const int one = log.indexOf("SetOneData:targetfile:" + root + "a/one.png");
    const int two = log.indexOf("SetOneData:targetfile:" + root + "b/two.png");
    const int three = log.indexOf("SetOneData:targetfile:" + root + "c/three.fbx");
    EXPECT_TRUE(one >= 0 && one < two && two < three) << one << " " << two << " " << three;
    EXPECT_EQ(server->sim().hits("/static/gen/1500/first.png"), 1);
}

// Whether a file is missing is a worker's to find out: the downloader is
// still registered when the list is given, and leaves without a request once
// the worker found every file there.
TEST_F(SceneMatDownloaderTest, TheSceneDownloaderOfACompleteListLeavesWithoutARequest)
{
    AloneDownloaderManager *manager = MMSCMibSingleton<AloneDownloaderManager>::instance();
    Touch(root + "d/here.png");
    const QString key = "NB_MAT_complete.json";
    const Json::Value list = List({Entry(1, Url("/static/gen/100/here.png"), root + "d/here.png"),
                                   Entry(2, "", root + "d/invalid.png")});
    auto *downloader = new UtilitySceneMatDownloader(root, root);
    QPointer<UtilitySceneMatDownloader> watched(downloader);
    downloader->SetTaskKey(key);
    manager->Insert(key, downloader);
    server->sim().clearRequests();
    downloader->SetMatList(list);
    EXPECT_TRUE(manager->Contains(key));
    ASSERT_TRUE(WaitUntil([&] { return !manager->Contains(key) && !watched; }));
    EXPECT_EQ(server->sim().hits("/static/gen/100/here.png"), 0);
    EXPECT_TRUE(LogText().contains("InValid_UtilitySceneMat_2_"));
}

TEST_F(SceneMatDownloaderTest, AFileThatKeepsFailingIsGivenUpAfterItsAttempts)
{
    AloneDownloaderManager *manager = MMSCMibSingleton<AloneDownloaderManager>::instance();
    sim::Fault gone;
    gone.status = 404;
    gone.times = -1;
    server->sim().addFault("/static/gen/100/broken.png", gone);
    const QString key = "NB_MAT_broken.json";
    const Json::Value list = List({Entry(1, Url("/static/gen/100/broken.png"), root + "m/broken.png"),
                                   Entry(2, Url("/static/gen/200/fine.png"), root + "m/fine.png"),
                                   // A place outside the downloader's folder is never written.
                                   Entry(3, Url("/static/gen/300/out.png"), home.path() + "/outside.png")});
    auto *downloader = new UtilitySceneMatDownloader(root, root);
    downloader->SetTaskKey(key);
    manager->Insert(key, downloader);
    downloader->SetMatList(list);
    ASSERT_TRUE(WaitUntil([&] { return !manager->Contains(key); }, 60000));
    EXPECT_EQ(server->sim().hits("/static/gen/100/broken.png"), UtilitySceneMatDownloader::kMaxAttemptsPerFile);
    EXPECT_EQ(QFileInfo(root + "m/fine.png").size(), 200);
    EXPECT_FALSE(QFileInfo::exists(root + "m/broken.png"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/outside.png"));
    EXPECT_TRUE(LogText().contains(root + "m/broken.png given up after 3 attempts"));
}

} // namespace
