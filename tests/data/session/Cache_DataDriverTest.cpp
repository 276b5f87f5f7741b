// The item and scene-state cache: the scene states set at sign-in against the
// stand-in's room API, the package files a changed scene loses, the counters
// and the in-memory maps.
#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform-sim/RuntimeState.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/OwnScenePackage.h"
#include "support/SimFaults.h"

#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "tests/data/session/StoreWriterHold.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <json/json.h>

namespace {

const int kDemoId = 1001;

class Cache_DataDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        {
            // The demo accounts, but only the scenes each test sets.
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            server->sim().area<sim::RuntimeState>().scenes.clear();
        }
        session = MMSCMibSingleton<Login2_DataDriver>::instance();
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", kDemoId));
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(home.path() + "/Downloads");
        downloadDir = hub->GetModelDownloadDir();
        sceneDir = hub->GetUE4SceneDirInEngineDir();
        ASSERT_TRUE(QDir().mkpath(sceneDir));
    }

    void TearDown() override
    {
        session->ClearSession();
        DemoPlatformTest::TearDown();
    }

    static std::string Uri(int id, int version) { return "/static/scenes/scene_" + std::to_string(id) + "_v" + std::to_string(version) + ".voqvr"; }

    // A downloaded scene as the store keeps it, with the package address it
    // was downloaded from.
    void Downloaded(int id, int status, const std::string &uri)
    {
        Json::Value json;
        json["id"] = id;
        json["name"] = "scene " + std::to_string(id);
        json["ue4Uri"] = uri;
        json["styles"] = Json::Value(Json::arrayValue);
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_Name(QString("scene %1").arg(id));
        scene.Set_Status(status);
        scene.Set_ExpandJson(Json::StyledWriter().write(json));
        ASSERT_TRUE(store->AddLoadedScene(scene));
    }

    void ServerScene(int id, const std::string &uri, int status = 0, int isDeleted = 0)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::SimScene scene;
        scene.id = id;
        scene.name = "scene " + std::to_string(id);
        scene.ue4Uri = uri;
        scene.status = status;
        scene.isDeleted = isDeleted;
        server->sim().area<sim::RuntimeState>().scenes[id] = scene;
    }

    // The two files a downloaded package leaves: the unpacked package in the
    // player's scene folder and the downloaded archive.
    QStringList PackageFiles(const std::string &uri)
    {
        return {ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), QString::fromStdString(uri)),
                hub->GetUE4SceneFilePathFromUrlInDowmloadDir(QString::fromStdString(uri))};
    }

    void Touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("package");
    }

    int StoredStatus(int id)
    {
        QMap<int, ItemDataModel> scenes;
        store->GetLoadedScenes(kDemoId, scenes);
        return scenes.contains(id) ? scenes[id].Get_Status() : -1;
    }

    // The user's downloaded rows of a scene as they are in the file now, read
    // by a connection of the test's (which waits for no writer).
    int RowsInFile(int id)
    {
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows-in-file");
            db.setDatabaseName(UserDataDir + "u");
            QSqlQuery query(db);
            if (db.open() && query.exec(QString("select count(*) from loaded_scenes where scene_id = %1").arg(id))
                && query.next())
                rows = query.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("rows-in-file");
        return rows;
    }

    // The end of every read handed to the store's writer before: done in
    // order on the GUI thread after theirs.
    void AfterTheStoresAnswers()
    {
        bool answered = false;
        store->PostRead(
            hub, [](LocalStoreDataDriver *) { return true; }, [&answered](bool) { answered = true; });
        ASSERT_TRUE(WaitUntil([&answered] { return answered; }));
    }

    Login2_DataDriver *session = nullptr;
    LocalStoreDataDriver *store = nullptr;
    Cache_DataDriver *cache = nullptr;
    UiDriverManager *hub = nullptr;
    QString downloadDir;
    QString sceneDir;
};

TEST_F(Cache_DataDriverTest, SceneStateTable)
{
    using S = Cache_DataDriver::ServerSceneState;
    const struct
    {
        const char *label;
        int current;
        S server;
        bool changes;
        int next;
        bool deletes;
    } cases[] = {
        {"current stays current", 0, S{0, 0, false}, false, 0, false},
        {"off sale", 0, S{1, 0, false}, true, 2, false},
        {"deleted", 0, S{0, 1, false}, true, 3, false},
        {"off sale and deleted reads off sale", 0, S{1, 1, true}, true, 2, false},
        {"deleted wins over a changed package", 1, S{0, 1, true}, true, 3, false},
        {"changed package", 0, S{0, 0, true}, true, 1, true},
        {"changed again", 1, S{0, 0, true}, true, 1, true},
        {"back on sale", 2, S{0, 0, false}, true, 0, false},
        {"undeleted", 3, S{0, 0, false}, true, 0, false},
        {"server status 2 is on sale here", 0, S{2, 0, false}, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        int next = -1;
        bool deletes = true;
        EXPECT_EQ(Cache_DataDriver::NextSceneState(c.current, c.server, &next, &deletes), c.changes);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(deletes, c.deletes);
    }
}

TEST_F(Cache_DataDriverTest, SignInSetsEveryDownloadedScenesState)
{
    Downloaded(1, 2, Uri(1, 1));  // back on sale, same package
    Downloaded(2, 0, Uri(2, 1));  // the server has a new package
    Downloaded(3, 0, Uri(3, 1));  // off sale
    Downloaded(4, 0, Uri(4, 1));  // deleted
    Downloaded(5, 2, Uri(5, 1));  // unknown to the server: keeps its state
    ServerScene(1, Uri(1, 1));
    ServerScene(2, Uri(2, 2));
    ServerScene(3, Uri(3, 1), 1);
    ServerScene(4, Uri(4, 9), 0, 1);
    for (int id = 1; id <= 5; ++id) {
        for (const QString &path : PackageFiles(Uri(id, 1)))
            Touch(path);
    }
    // Scene 2's downloaded package was left by its own download (its record
    // names it); the others' files of that name are the user's.
    RecordOwnScenePackage(2, QFileInfo(PackageFiles(Uri(2, 1)).last()).fileName());

    cache->LoadLocalScenes(kDemoId);

    OffThreadJob::WaitForAll();  // the files go on a pool thread

    const QMap<int, ItemDataModel> loaded = cache->GetLoadedScenes();
    ASSERT_EQ(loaded.keys(), (QList<int>{1, 2, 3, 4, 5}));
    const int expected[] = {0, 0, 1, 2, 3, 2};
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(loaded[id].Get_Status(), expected[id]);
        EXPECT_EQ(StoredStatus(id), expected[id]);
        EXPECT_TRUE(cache->IsSceneLoaded(id));
        // Only the changed package loses its files.
        for (const QString &path : PackageFiles(Uri(id, 1)))
            EXPECT_EQ(QFile::exists(path), id != 2) << path.toStdString();
    }
    // One request, with the ids asked about.
    const auto requests = server->sim().requestsTo("/room/api/room/sceneList");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().param("idList"), "1,2,3,4,5");
    // The server's records went into the item cache; the stored scenes were
    // put over them.
    EXPECT_EQ(cache->GetItem(2).Get_Id(), 2);
    std::string json;
    ASSERT_TRUE(cache->GetItemJsonText(2, &json));
    EXPECT_NE(json.find(Uri(2, 1)), std::string::npos);
}

TEST_F(Cache_DataDriverTest, AChangedPackageNamedInCapitalsLosesItsInstalledFile)
{
    const std::string old = "/static/scenes/Scene7.VOQVR";
    Downloaded(6, 0, old);
    ServerScene(6, Uri(6, 2));
    Touch(sceneDir + "Scene7.pak");
    Touch(downloadDir + "Scene7.VOQVR");
    RecordOwnScenePackage(6, "Scene7.VOQVR");
    // A changed scene whose downloaded package no record names: the file of
    // that name is the user's and stays.
    Downloaded(8, 0, "/static/scenes/Scene8.voqvr");
    ServerScene(8, Uri(8, 2));
    Touch(sceneDir + "Scene8.pak");
    Touch(downloadDir + "Scene8.voqvr");
    cache->LoadLocalScenes(kDemoId);
    OffThreadJob::WaitForAll();  // the files go on a pool thread
    EXPECT_EQ(cache->GetLoadedScenes().value(6).Get_Status(), 1);
    EXPECT_FALSE(QFile::exists(sceneDir + "Scene7.pak"));
    EXPECT_FALSE(QFile::exists(downloadDir + "Scene7.VOQVR"));
    EXPECT_EQ(cache->GetLoadedScenes().value(8).Get_Status(), 1);
    EXPECT_FALSE(QFile::exists(sceneDir + "Scene8.pak"));
    EXPECT_TRUE(QFile::exists(downloadDir + "Scene8.voqvr"));
}

// The sign-in's scene states return before the disk is asked: a pool thread,
// held here, removes the changed package's files.
TEST_F(Cache_DataDriverTest, AChangedPackagesFilesGoOnAPoolThread)
{
    Downloaded(2, 0, Uri(2, 1));
    ServerScene(2, Uri(2, 2));
    for (const QString &path : PackageFiles(Uri(2, 1)))
        Touch(path);
    RecordOwnScenePackage(2, QFileInfo(PackageFiles(Uri(2, 1)).last()).fileName());
    {
        transfertest::PoolHold hold;
        cache->LoadLocalScenes(kDemoId);
        EXPECT_EQ(cache->GetLoadedScenes().value(2).Get_Status(), 1);
        transfertest::Spin(30);
        for (const QString &path : PackageFiles(Uri(2, 1)))
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    for (const QString &path : PackageFiles(Uri(2, 1)))
        EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(path); })) << path.toStdString();
}

TEST_F(Cache_DataDriverTest, FailedStateRequestKeepsTheStoredStates)
{
    Downloaded(1, 2, Uri(1, 1));
    Downloaded(2, 3, Uri(2, 1));
    ServerScene(1, Uri(1, 1));
    ServerScene(2, Uri(2, 5));
    for (const QString &path : PackageFiles(Uri(2, 1)))
        Touch(path);
    const std::pair<sim::Fault::Kind, std::string> replies[] = {
        {sim::Fault::Kind::Status, "{}"},
        {sim::Fault::Kind::NotJson, ""},
        {sim::Fault::Kind::Body, "{\"success\": false, \"result\": []}"},
        {sim::Fault::Kind::Body, "{\"success\": \"yes\", \"result\": []}"},
        {sim::Fault::Kind::Body, "{\"success\": true, \"result\": {\"id\": 2}}"},
    };
    for (const auto &reply : replies) {
        sim::Fault fault;
        fault.kind = reply.first;
        fault.status = reply.first == sim::Fault::Kind::Status ? 500 : 200;
        fault.body = reply.second;
        SCOPED_TRACE(fault.body);
        server->sim().addFault("/room/api/room/sceneList", fault);
        cache->LoadLocalScenes(kDemoId);
        OffThreadJob::WaitForAll();  // the files go on a pool thread
        EXPECT_EQ(cache->GetLoadedScenes().value(1).Get_Status(), 2);
        EXPECT_EQ(cache->GetLoadedScenes().value(2).Get_Status(), 3);
        EXPECT_EQ(StoredStatus(2), 3);
        for (const QString &path : PackageFiles(Uri(2, 1)))
            EXPECT_TRUE(QFile::exists(path));
    }
}

TEST_F(Cache_DataDriverTest, StatesAreTakenOnlyForTheScenesAskedAbout)
{
    Downloaded(1, 0, Uri(1, 1));
    // The reply also carries a scene that was not asked for, and malformed
    // elements; none of them becomes a downloaded scene.
    const std::string body = "{\"success\": true, \"result\": ["
                             "{\"id\": 1, \"ue4Uri\": \"" + Uri(1, 1) + "\", \"status\": 1, \"isDeleted\": 0},"
                             "{\"id\": 77, \"ue4Uri\": \"/x.voqvr\", \"status\": 1, \"isDeleted\": 0},"
                             "{\"id\": \"1\", \"ue4Uri\": \"/y.voqvr\", \"status\": 0, \"isDeleted\": 1},"
                             "{\"id\": 1, \"ue4Uri\": 5, \"status\": 0, \"isDeleted\": 1},"
                             "7, null]}";
    server->sim().addFault("/room/api/room/sceneList", BodyFault(body));
    cache->LoadLocalScenes(kDemoId);
    const QMap<int, ItemDataModel> loaded = cache->GetLoadedScenes();
    EXPECT_EQ(loaded.keys(), QList<int>{1});
    EXPECT_EQ(loaded[1].Get_Status(), 2);
    EXPECT_FALSE(cache->IsSceneLoaded(77));
    QMap<int, ItemDataModel> stored;
    store->GetLoadedScenes(kDemoId, stored);
    EXPECT_EQ(stored.keys(), QList<int>{1});
}

TEST_F(Cache_DataDriverTest, ARecordWithoutPackageAddressKeepsTheFiles)
{
    // States 2 (off sale earlier) and 0, packages on disk; the server's records
    // name no package (missing, null, empty), on sale and not deleted.
    Downloaded(1, 2, Uri(1, 1));
    Downloaded(2, 0, Uri(2, 1));
    Downloaded(3, 0, Uri(3, 1));
    for (int id = 1; id <= 3; ++id) {
        for (const QString &path : PackageFiles(Uri(id, 1)))
            Touch(path);
    }
    const std::string body = "{\"success\": true, \"result\": ["
                             "{\"id\": 1, \"status\": 0, \"isDeleted\": 0},"
                             "{\"id\": 2, \"ue4Uri\": null, \"status\": 0, \"isDeleted\": 0},"
                             "{\"id\": 3, \"ue4Uri\": \"\", \"status\": 0, \"isDeleted\": 0}]}";
    server->sim().addFault("/room/api/room/sceneList", BodyFault(body));
    cache->LoadLocalScenes(kDemoId);
    OffThreadJob::WaitForAll();  // the files go on a pool thread
    const int expected[] = {0, 2, 0, 0};
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(StoredStatus(id), expected[id]);
        for (const QString &path : PackageFiles(Uri(id, 1)))
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

TEST_F(Cache_DataDriverTest, ChangedPackageDeletesOnlyInsideItsOwnFolders)
{
    // Files the package names must never reach.
    const QString outside = home.path() + "/victim.pak";
    Touch(outside);
    Touch(home.path() + "/victim.voqvr");
    const struct
    {
        int id;
        std::string storedUri;
    } cases[] = {
        {1, "http://x/scenes/.."},
        {2, "http://x/scenes/..%2F..%2Fvictim.voqvr"},
        {3, ""},
        {4, "http://x/scenes/"},
        {5, "http://x/a..b.voqvr"},
    };
    for (const auto &c : cases) {
        Downloaded(c.id, 0, c.storedUri);
        ServerScene(c.id, Uri(c.id, 2));
    }
    Touch(sceneDir + "a..b.pak");
    Touch(downloadDir + "a..b.voqvr");
    cache->LoadLocalScenes(kDemoId);
    OffThreadJob::WaitForAll();  // the files go on a pool thread
    for (const auto &c : cases)
        EXPECT_EQ(cache->GetLoadedScenes().value(c.id).Get_Status(), 1) << c.storedUri;
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(home.path() + "/victim.voqvr"));
    EXPECT_TRUE(QDir(sceneDir).exists());
    EXPECT_TRUE(QDir(downloadDir).exists());
    // A name holding ".." is left alone even inside the folder.
    EXPECT_TRUE(QFile::exists(sceneDir + "a..b.pak"));
    EXPECT_TRUE(QFile::exists(downloadDir + "a..b.voqvr"));
}

TEST_F(Cache_DataDriverTest, PackagePathsOfAnAddress)
{
    const auto installed = [this](const QString &url) {
        return ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    };
    EXPECT_EQ(hub->GetUE4SceneDirInEngineDir(), downloadDir + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/");
    EXPECT_EQ(installed("http://h/static/s/room_3.voqvr"), sceneDir + "room_3.pak");
    EXPECT_EQ(hub->GetUE4SceneFilePathFromUrlInDowmloadDir("http://h/static/s/room_3.voqvr"), downloadDir + "room_3.voqvr");
    EXPECT_EQ(installed("http://h/s/room.voqvr?v=2/x"), sceneDir + "room.pak");
    // The package's name in any case maps to the same installed file.
    for (const char *url : {"http://h/s/Scene7.VOQVR", "http://h/s/Scene7.VoqVr", "http://h/s/Scene7.voqvr"})
        EXPECT_EQ(installed(url), sceneDir + "Scene7.pak") << url;
    EXPECT_EQ(hub->GetUE4SceneFilePathFromUrlInDowmloadDir("http://h/s/Scene7.VOQVR"), downloadDir + "Scene7.VOQVR");
}

TEST_F(Cache_DataDriverTest, SceneCountsReachTheUserCentre)
{
    QStringList texts;
    const auto connection = QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName,
                                             [&texts](QString key, QString text) {
                                                 if (key == "UserCenterPageSceneLib/LoadNum")
                                                     texts << text;
                                             });
    for (int id = 1; id <= 3; ++id)
        Downloaded(id, 0, Uri(id, 1));
    TransferDataModel running;
    running.Set_RecordId(1);
    running.Set_Id(9);
    running.Set_TransferType(1);
    running.Set_ResultType(1);
    ASSERT_TRUE(store->SaveTransferHistoryData(running));
    cache->UpdateSceneCounts();
    // Counted off the GUI thread; told on it.
    EXPECT_TRUE(texts.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(texts, QStringList{"3,1"});

    cache->LoadLocalScenes(kDemoId);
    cache->RemoveLoadedScene(2);
    EXPECT_FALSE(cache->IsSceneLoaded(2));
    ASSERT_TRUE(WaitUntil([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts, (QStringList{"3,1", "2,1"}));
    QObject::disconnect(connection);
}

// A downloaded scene deleted (from the user centre) is gone from memory at
// once, and the call comes back while the store's writer is held: the store
// forgets it afterwards, on that thread, and then the caller is told.
TEST_F(Cache_DataDriverTest, ADeletedSceneAnswersBeforeTheStoreForgetsIt)
{
    for (int id = 1; id <= 3; ++id)
        Downloaded(id, 0, Uri(id, 1));
    cache->LoadLocalScenes(kDemoId);
    bool told = false;
    {
        StoreWriterHold hold(store);
        ASSERT_TRUE(hold.Held());
        cache->RemoveLoadedScene(2);
        cache->RemoveLoadedScene(3, hub, [&told] { told = true; });
        EXPECT_TRUE(hold.StillHeld()) << "the deletes came back only once the store's writer was let go";
        EXPECT_FALSE(cache->IsSceneLoaded(2));
        EXPECT_FALSE(cache->IsSceneLoaded(3));
        EXPECT_TRUE(cache->IsSceneLoaded(1));
        EXPECT_EQ(RowsInFile(2), 1);
        EXPECT_EQ(RowsInFile(3), 1);
        EXPECT_FALSE(told);
    }
    ASSERT_TRUE(WaitUntil([&told] { return told; }));
    EXPECT_EQ(RowsInFile(3), 0);
    QMap<int, ItemDataModel> stored;
    ASSERT_TRUE(store->GetLoadedScenes(kDemoId, stored));
    EXPECT_EQ(stored.keys(), QList<int>{1});
    // Each delete counts one operation of the user, the counter starting at
    // the scenes left at the first.
    int operations = 0;
    ASSERT_TRUE(store->GetOperationSum(kDemoId, operations));
    EXPECT_EQ(operations, 4);
}

// The sign-in's load comes back at once while the store's writer is held;
// the store's scenes, the server's states and the downloads to take up again
// follow on the GUI thread, the states written on the writer thread.
TEST_F(Cache_DataDriverTest, TheSignInsLoadAnswersFirstAndHandsTheWaitingDownloadsOverAfterTheScenes)
{
    Downloaded(1, 2, Uri(1, 1));  // back on sale
    Downloaded(2, 0, Uri(2, 1));  // a new package
    ServerScene(1, Uri(1, 1));
    ServerScene(2, Uri(2, 2));
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    history->AddSceneDownloadRecord(79);  // queued, never started
    ASSERT_TRUE(history->LoadTransferHistory());

    QList<int> resumed{-1};
    QMap<int, ItemDataModel> loadedWhenResumed;
    {
        StoreWriterHold hold(store);
        ASSERT_TRUE(hold.Held());
        cache->LoadLocalScenes(kDemoId, hub, [&](const QList<int> &resume) {
            resumed = resume;
            loadedWhenResumed = cache->GetLoadedScenes();
        });
        EXPECT_TRUE(hold.StillHeld()) << "the load came back only once the store's writer was let go";
        EXPECT_TRUE(cache->GetLoadedScenes().isEmpty());
        EXPECT_TRUE(server->sim().requestsTo("/room/api/room/sceneList").empty());
        EXPECT_EQ(resumed, QList<int>{-1});
    }
    ASSERT_TRUE(WaitUntil([&resumed] { return resumed != QList<int>{-1}; }));
    EXPECT_EQ(resumed, QList<int>{79});
    ASSERT_EQ(loadedWhenResumed.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(loadedWhenResumed[1].Get_Status(), 0);
    EXPECT_EQ(loadedWhenResumed[2].Get_Status(), 1);
    EXPECT_EQ(server->sim().requestsTo("/room/api/room/sceneList").size(), 1u);
    EXPECT_EQ(StoredStatus(1), 0);
    EXPECT_EQ(StoredStatus(2), 1);
}

// Only the newest sign-in's load is applied, and only while its user is the
// session's.
TEST_F(Cache_DataDriverTest, ASignInsLoadOvertakenOrOfAnotherSessionIsNotApplied)
{
    Downloaded(1, 0, Uri(1, 1));
    ServerScene(1, Uri(1, 1));
    QStringList told;
    {
        StoreWriterHold hold(store);
        cache->LoadLocalScenes(kDemoId, hub, [&told](const QList<int> &) { told << "first"; });
        cache->LoadLocalScenes(kDemoId, hub, [&told](const QList<int> &) { told << "second"; });
    }
    ASSERT_TRUE(WaitUntil([&told] { return !told.isEmpty(); }));
    AfterTheStoresAnswers();
    EXPECT_EQ(told, QStringList{"second"});

    told.clear();
    {
        StoreWriterHold hold(store);
        cache->LoadLocalScenes(kDemoId, hub, [&told](const QList<int> &) { told << "ended session"; });
        session->ClearSession();
    }
    AfterTheStoresAnswers();
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(Cache_DataDriverTest, ItemCacheLookups)
{
    const ItemDataModel missing = cache->GetItem(404);
    EXPECT_EQ(missing.Get_Id(), 0);
    EXPECT_EQ(missing.Get_Kind(), 0);
    StringMap prop{{"kept", "1"}};
    EXPECT_FALSE(cache->GetItemFileDownloadProp(404, &prop));
    EXPECT_EQ(prop, (StringMap{{"kept", "1"}}));
    std::string json = "kept";
    EXPECT_FALSE(cache->GetItemJsonText(404, &json));
    EXPECT_EQ(json, "kept");

    ItemDataModel item;
    item.Set_Kind(1);
    item.Set_Id(12);
    item.Set_Name("chair");
    item.Set_SkpModel("http://h/chair.skp");
    item.Set_Thumb("http://h/chair.jpg");
    item.Set_Goods({{3, "http://shop/3"}});
    item.Set_ExpandJson("{\"id\": 12}");
    cache->CacheItem(item);
    ASSERT_TRUE(cache->GetItemFileDownloadProp(12, &prop));
    EXPECT_EQ(prop.value("name"), "chair");
    EXPECT_EQ(prop.value("url"), "http://h/chair.skp");
    EXPECT_EQ(prop.value("pic"), "http://h/chair.jpg");
    QMap<int, QString> goods;
    cache->GetItemGoods(12, &goods);
    EXPECT_EQ(goods.value(3), "http://shop/3");

    // Adding an id that is not cached marks nothing and stores nothing.
    cache->AddLoadedScene(404);
    EXPECT_FALSE(cache->IsSceneLoaded(404));
    QMap<int, ItemDataModel> stored;
    store->GetLoadedScenes(kDemoId, stored);
    EXPECT_TRUE(stored.isEmpty());

    // A cached scene added as downloaded is stored for the session user and
    // shows its downloaded flags in its row.
    item.Set_Ue4Loaded(true);
    cache->CacheItem(item);
    cache->AddLoadedScene(12);
    EXPECT_TRUE(cache->IsSceneLoaded(12));
    store->GetLoadedScenes(kDemoId, stored);
    EXPECT_EQ(stored.keys(), QList<int>{12});
    EXPECT_EQ(cache->GetShowItem(12).Get_Ue4Loaded(), 1);
    EXPECT_EQ(cache->GetShowItem(12).Get_SkpLoaded(), 0);
}

TEST_F(Cache_DataDriverTest, TransferStatesAndSignals)
{
    QList<int> projects;
    QList<int> components;
    const auto c1 = QObject::connect(cache, &Cache_DataDriver::signal_DeleteDownloadingProjectId,
                                     [&projects](int id) { projects << id; });
    const auto c2 = QObject::connect(cache, &Cache_DataDriver::signal_DeleteUploadingComponentId,
                                     [&components](int id) { components << id; });
    cache->AddDownloadingProjectId(5);
    EXPECT_TRUE(cache->IsProjectDownloading(5));
    cache->RemoveDownloadingProjectId(5);
    cache->RemoveDownloadingProjectId(6);  // never added: still signalled
    EXPECT_FALSE(cache->IsProjectDownloading(5));
    EXPECT_EQ(projects, (QList<int>{5, 6}));
    cache->AddUploadingComponentId(8);
    EXPECT_TRUE(cache->IsComponentUploading(8));
    cache->RemoveUploadingComponentId(8);
    EXPECT_FALSE(cache->IsComponentUploading(8));
    EXPECT_EQ(components, QList<int>{8});
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    cache->AddLoadingModelFile(3);
    EXPECT_TRUE(cache->IsModelFileLoading(3));
    cache->RemoveLoadingModelFile(3);
    EXPECT_FALSE(cache->IsModelFileLoading(3));

    cache->SetCollectedItemIds({{qMakePair(11, 1), 1}, {qMakePair(11, 2), 2}});
    cache->AddCollectedItemId(11, 3);
    cache->RemoveCollectedItemId(11, 1);
    EXPECT_FALSE(cache->IsItemCollected(11, 1));
    EXPECT_TRUE(cache->IsItemCollected(11, 2));
    EXPECT_TRUE(cache->IsItemCollected(11, 3));
    EXPECT_FALSE(cache->IsItemCollected(12, 3));

    QMap<int, AttributeDataModel> attributes;
    EXPECT_FALSE(cache->GetCategoryAttributes(4, &attributes));
    AttributeDataModel colour;
    colour.Set_Id(2);
    colour.Set_Name("colour");
    cache->SetCategoryAttributes(4, {{2, colour}});
    ASSERT_TRUE(cache->GetCategoryAttributes(4, &attributes));
    EXPECT_EQ(attributes.value(2).Get_Name(), "colour");

    EXPECT_EQ(cache->GetIntValue(1), 0);
    cache->SetIntValue(1, 9);
    EXPECT_EQ(cache->GetIntValue(1), 9);
}

TEST_F(Cache_DataDriverTest, ModelTypeIsKeptInTheStore)
{
    EXPECT_EQ(cache->GetModelType(), -1);
    int type = 0;
    EXPECT_EQ(cache->LoadModelType(&type), -1);
    EXPECT_EQ(type, -1);
    cache->SetModelType(3);
    EXPECT_EQ(cache->GetModelType(), 3);
    EXPECT_EQ(cache->LoadModelType(&type), 3);
}

TEST_F(Cache_DataDriverTest, PagedListsUseTheSessionUserAndTheFilter)
{
    for (int id = 1; id <= 10; ++id)
        Downloaded(id, 0, Uri(id, 1));
    QMap<int, ListItemDataModel> page;
    int pages = -1;
    ASSERT_TRUE(cache->QueryLoadedScenes(&page, &pages, 2, 8));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(page.keys(), (QList<int>{8, 9}));
    cache->SetLoadedSceneFilter("name", "scene 1");
    ASSERT_TRUE(cache->QueryLoadedScenes(&page, &pages, 1, 8));
    EXPECT_EQ(page.size(), 2);  // "scene 1" and "scene 10"
    cache->SetDownloadingSceneFilter("name", "");
    ASSERT_TRUE(cache->QueryLoadedScenes(&page, &pages, 1, 8));
    EXPECT_EQ(page.size(), 8);
}

} // namespace
