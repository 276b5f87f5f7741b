// Scene package transfers through the hub: the demo scenes' packages from the
// stand-in's static host into the model download folder, on the catalogue
// driver's file downloader, with the transfer history following.
#include "data/records/TransferDataModel.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/RuntimeState.h"
#include "data/records/InstallFailure.h"
#include "platform/archives/SevenZipProgram.h"
#include "shell/SignedInHubTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/FailingSevenZip.h"
#include "support/NoticeRecorder.h"
#include "support/OwnScenePackage.h"
#include "support/QStringPrinter.h"
#include "support/ScenePackageBuilder.h"
#include "support/SelfSignedCertificate.h"
#include "support/SevenZipRunner.h"
#include "support/AnsweringAsker.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "data/session/StoreWriterHold.h"

#include "data/transfers/TransferTestSupport.h"

#include <httplib.h>

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace {

class PackageTransfers : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
        hub->ChangeSkpDownloaderSavePath();
        files = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader();
        QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, &context,
                         [this](int id, bool ok) { hubEnds << QString("%1:%2").arg(id).arg(ok); });
        QObject::connect(history, &TransferHistory_DataDriver::signal_File_Finishedloading, &context,
                         [this](int id, bool ok) { historyEnds << QString("%1:%2").arg(id).arg(ok); });
    }
    void TearDown() override
    {
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetSkpLoopRunning(false);
        SignedInHubTest::TearDown();
    }

    QString SceneUri(int id)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return QString::fromStdString(server->sim().area<sim::RuntimeState>().scenes.at(id).ue4Uri);
    }

    // The stored "total_size" of the user's row of a scene, read as it is.
    static QString StoredSizes(int sceneId)
    {
        const QString name = "transfer-sizes";
        QString sizes;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(UserDataDir + "u");
            QSqlQuery query(db);
            if (db.open() && query.exec(QString("select total_size from my_transfer_history where id=%1").arg(sceneId))
                && query.next())
                sizes = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return sizes;
    }

    // A served package under the decoded path (as a server names it), built
    // once: its bytes, also served whole under that path.
    QByteArray ServePackage(const QString &servedPath)
    {
        const QString name = servedPath.section('/', -1);
        const QString file = home.path() + "/built/" + name;
        QDir().mkpath(home.path() + "/built");
        EXPECT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase())
                        .Build(file.toStdString()));
        const QByteArray bytes = transfertest::ReadAll(file);
        sim::putStaticFile(server->sim(), servedPath.toStdString(), bytes.toStdString());
        return bytes;
    }

    // A served package of the scene, cached with its address, whose first
    // answer comes 64 bytes every ms milliseconds; its bytes.
    QByteArray ServeTrickling(int sceneId, const QString &servedPath, int ms)
    {
        const QByteArray bytes = ServePackage(servedPath);
        CacheScene(sceneId, QString::fromStdString(server->origin()) + servedPath);
        sim::Fault trickle;
        trickle.kind = sim::Fault::Kind::Trickle;
        trickle.delayMs = ms;
        trickle.body = bytes.toStdString();
        trickle.contentType = "application/octet-stream";
        server->sim().addFault(servedPath.toStdString(), trickle);
        return bytes;
    }

    // The scene as the library caches it, with its package address.
    static void CacheScene(int id, const QString &url)
    {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_ExpandJson(QString(R"({"id":%1,"ue4Uri":"%2","source":1})").arg(id).arg(url).toStdString());
        MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    }

    // The player bridge installs what the hub reports downloaded.
    UE4_Caller *Installer()
    {
        UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
        caller->ResetState();
        QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context,
                         [this](int id, bool ok) { installs << QString("%1:%2").arg(id).arg(ok); });
        return caller;
    }

    // The records of a scene in the history.
    QList<TransferDataModel> RecordsOf(int sceneId)
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        QList<TransferDataModel> found;
        for (const TransferDataModel &record : records) {
            if (record.Get_Id() == sceneId)
                found << record;
        }
        return found;
    }

    // No file and no folder of a removal left in the download folder.
    bool PackagesGone() const
    {
        return QDir(root).entryList(QDir::Files | QDir::Hidden).isEmpty()
               && QDir(root).entryList({".voqvr-removing-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
    }

    // The user's stored loaded-scene ids.
    QList<int> StoredLoadedScenes()
    {
        QMap<int, ItemDataModel> scenes;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetLoadedScenes(l2->GetUserId(), scenes);
        return scenes.keys();
    }

    UserSetting_DataDriver *settings = nullptr;
    SkpFileLoopDownloader2 *files = nullptr;
    QStringList installs;
    QObject context;
    QStringList hubEnds;
    QStringList historyEnds;
};

TEST_F(PackageTransfers, ADemoScenesPackageLandsInTheDownloadFolder)
{
    const QString uri = SceneUri(1);
    ASSERT_TRUE(uri.startsWith(QString::fromStdString(server->origin()) + "/static/scenes/"));
    QStringList sizesSeen;
    QObject::connect(history, &TransferHistory_DataDriver::signal_DownloadProgressChanged, &context,
                     [&](int id, qint64 loaded, qint64 total) {
                         if (id == 1)
                             sizesSeen << QString("%1|%2").arg(loaded).arg(total);
                     });
    int newDownloads = 0;
    QObject::connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, &context, [&](int) { ++newDownloads; });

    hub->Slot_DownloadSceneFile(1, uri);
    TakeWorkerAnswers();
    EXPECT_TRUE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(1));
    EXPECT_EQ(RecordOf(1).Get_TransferType(), 1);
    EXPECT_EQ(newDownloads, 1);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"1:1"});
    EXPECT_EQ(historyEnds, QStringList{"1:1"});

    // A real package as the platform serves it: a 7z archive with its head overwritten.
    const QByteArray package = transfertest::ReadAll(root + "scene_1_v1.voqvr");
    ASSERT_GT(package.size(), 1000);
    EXPECT_EQ(package.left(6), QByteArray(ScenePackageBuilder::kServedHead, 6));
    EXPECT_EQ(server->sim().hits("/static/scenes/scene_1_v1.voqvr"), 1);
    // Progress reached the history's lists as "loaded|total", and the stored
    // row (written on the store's own thread) ends with the whole.
    const QString whole = QString("%1|%1").arg(package.size());
    EXPECT_TRUE(sizesSeen.contains(whole)) << sizesSeen.join(' ').toStdString();
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    EXPECT_EQ(StoredSizes(1), whole);
    EXPECT_EQ(RecordOf(1).Get_ResultType(), 2);
    EXPECT_EQ(RecordOf(1).Get_TransferType(), 2);
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(1));
    EXPECT_EQ(files->FreeWorkerCount(), 1);

    // A ready player package arrives the same way.
    hub->Slot_DownloadSceneFile(22, SceneUri(22));
    ASSERT_TRUE(WaitUntil([&] { return hubEnds.size() == 2; }));
    EXPECT_EQ(hubEnds.last(), "22:1");
    EXPECT_TRUE(QFileInfo(root + "scene_22_v1.pak").isFile());
}

TEST_F(PackageTransfers, TheEndReachesTheHubAndTheHistoryQueued)
{
    history->AddSceneDownloadRecord(77);
    emit files->Signal_one_file_download_finished(77, false);
    // Nothing yet: both connections are queued.
    EXPECT_TRUE(hubEnds.isEmpty());
    EXPECT_TRUE(historyEnds.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty() && !historyEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"77:0"});
    EXPECT_EQ(historyEnds, QStringList{"77:0"});
    EXPECT_EQ(RecordOf(77).Get_ResultType(), 3);
}

TEST_F(PackageTransfers, AMissingPackageFails)
{
    const QString uri = QString::fromStdString(server->origin()) + "/static/scenes/scene_404_v1.voqvr";
    hub->Slot_DownloadSceneFile(404, uri);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"404:0"});
    EXPECT_EQ(RecordOf(404).Get_ResultType(), 3);
    EXPECT_FALSE(QFileInfo::exists(root + "scene_404_v1.voqvr"));
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(404));
}

TEST_F(PackageTransfers, ACancelStopsTheRunningDownload)
{
    // A server that sends a little and then nothing more.
    const QString uri = QString::fromStdString(server->origin()) + "/static/stall/1000000/1000/scene_9_v1.voqvr";
    hub->Slot_DownloadSceneFile(9, uri);
    ASSERT_TRUE(WaitUntil([&] { return files->HasBusyWorker(); }));
    // What arrived is written as it comes.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(root + "scene_9_v1.voqvr").size() == 1000; }));
    history->CancelDownloading(9);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"9:0"});
    // What arrived stays for a resume by range.
    EXPECT_EQ(QFileInfo(root + "scene_9_v1.voqvr").size(), 1000);
    EXPECT_FALSE(files->HasBusyWorker());

    // A queued one is taken off the queue and answered the same way.
    files->StopLoop();
    hub->Slot_DownloadSceneFile(3, SceneUri(3));
    // Queued once its record is stored.
    EXPECT_TRUE(WaitUntil([&] { return files->QueuedIds() == QList<int>{3}; }));
    history->CancelDownloading(3);
    EXPECT_TRUE(files->QueuedIds().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return hubEnds.size() == 2; }));
    EXPECT_EQ(hubEnds.last(), "3:0");
}

TEST_F(PackageTransfers, AFolderChangedMeanwhileGetsThePackage)
{
    // The package is served late, so the folder changes while it is on its way.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 400;
    server->sim().addFault("/static/scenes/scene_2_v1.voqvr", slow);
    hub->Slot_DownloadSceneFile(2, SceneUri(2));
    ASSERT_TRUE(WaitUntil([&] { return server->sim().hits("/static/scenes/scene_2_v1.voqvr") == 1; }));
    const QString other = home.path() + "/other downloads/";
    settings->SetModelDownloadDir(other);
    hub->ChangeSkpDownloaderSavePath();
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"2:1"});
    const QByteArray package = transfertest::ReadAll(other + "scene_2_v1.voqvr");
    EXPECT_EQ(package.left(6), QByteArray(ScenePackageBuilder::kServedHead, 6));
    EXPECT_FALSE(QFileInfo::exists(root + "scene_2_v1.voqvr"));
    // Nothing of the transfer is left in the old folder.
    EXPECT_TRUE(QDir(root).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PackageTransfers, AnInstalledPackageFinishesAtOnce)
{
    const QString uri = SceneUri(4);
    transfertest::WriteAll(ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), uri), "installed");
    hub->Slot_DownloadSceneFile(4, uri);
    TakeWorkerAnswers();
    // Once the worker has seen the package, without a record and without a download.
    EXPECT_EQ(hubEnds, QStringList{"4:1"});
    EXPECT_EQ(RecordOf(4).Get_RecordId(), 0);
    EXPECT_TRUE(files->QueuedIds().isEmpty());

    // A resume of the scene's own partial file asks for the rest of the package only.
    const QString partial = SceneUri(3);
    transfertest::WriteAll(root + "scene_3_v1.voqvr", QByteArray(1000, 'x'));
    RecordOwnScenePackage(3, "scene_3_v1.voqvr", false);
    hub->Slot_DownloadSceneFile(3, partial, 1000, -1);
    ASSERT_TRUE(WaitUntil([&] { return hubEnds.size() == 2; }));
    const auto request = server->sim().requestsTo("/static/scenes/scene_3_v1.voqvr").back();
    EXPECT_EQ(request.header("Range"), "bytes=1000-");
}

TEST_F(PackageTransfers, APackageAddressNamesOneFileFromDownloadToDelete)
{
    UE4_Caller *caller = Installer();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const QString origin = QString::fromStdString(server->origin());
    // The static host may also serve over TLS, with a certificate this machine trusts.
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    ASSERT_TRUE(server->sim().startTls(certificate.certPath().toStdString(), certificate.keyPath().toStdString()));
    ScopedCertificateTrust trust(certificate.certPath());
    const QString tlsOrigin = QString::fromStdString(server->sim().tlsOrigin());
    const QString sceneDir = hub->GetUE4SceneDirInEngineDir();
    struct Row
    {
        int id;
        QString served;   // the path the server knows the file by
        QString address;  // path and query as the scene names it
        QString file;     // the package's file name on disk
        bool secure;      // served by the TLS side of the stand-in
    };
    const Row rows[] = {
        {71, "/static/scenes/plain_71.voqvr", "/static/scenes/plain_71.voqvr", "plain_71.voqvr", false},
        {72, "/static/scenes/My Scene.voqvr", "/static/scenes/My%20Scene.voqvr", "My Scene.voqvr", false},
        {73, "/static/scenes/客厅_73.voqvr", "/static/scenes/%E5%AE%A2%E5%8E%85_73.voqvr", "客厅_73.voqvr", false},
        {74, "/static/scenes/q_74.VOQVR", "/static/scenes/q_74.VOQVR?v=2#top", "q_74.VOQVR", false},
        {75, "/static/scenes/Secure 75.voqvr", "/static/scenes/Secure%2075.voqvr?v=3", "Secure 75.voqvr", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        ServePackage(row.served);
        const QString url = (row.secure ? tlsOrigin : origin) + row.address;
        CacheScene(row.id, url);
        const QString pak = sceneDir + QString(row.file).replace(".voqvr", ".pak", Qt::CaseInsensitive);
        // Every user of the address finds the same two files.
        EXPECT_EQ(hub->GetUE4SceneFilePathFromUrlInDowmloadDir(url), root + row.file);
        EXPECT_EQ(ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url), pak);
        // https names its files as http does.
        QString secure = url;
        if (!row.secure)
            secure.replace(0, 4, "https");
        EXPECT_EQ(hub->GetUE4SceneFilePathFromUrlInDowmloadDir(secure), root + row.file);
        EXPECT_EQ(ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), secure), pak);

        const int before = installs.size();
        hub->Slot_DownloadSceneFile(row.id, url);
        ASSERT_TRUE(WaitUntil([&] { return installs.size() > before; }));
        EXPECT_EQ(installs.last(), QString("%1:1").arg(row.id));
        EXPECT_EQ(server->sim().hits(row.served.toStdString()), 1);
        // Installed, loaded, opened from the installed package; the downloaded one is gone.
        EXPECT_TRUE(caller->IsScenePackageInstalled(url));
        EXPECT_TRUE(caller->IsScenePackageInstalled(secure));
        EXPECT_TRUE(QFileInfo(pak).isFile());
        EXPECT_TRUE(cache->IsSceneLoaded(row.id));
        EXPECT_TRUE(StoredLoadedScenes().contains(row.id));
        // The package goes on a pool thread once the install's end is
        // recorded, and with it the folder it was set aside in.
        EXPECT_TRUE(WaitUntil([&] { return PackagesGone(); })) << QDir(root).entryList().join(' ').toStdString();

        // Deleted once no loaded row names it: both files go (on a worker).
        cache->RemoveLoadedScene(row.id);
        hub->DeleteLoadedSceneFile(url);
        ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(pak); }));
        EXPECT_FALSE(caller->IsScenePackageInstalled(url));
    }
}

// Keeps every worker of the job pool busy while it lives (so what is handed
// to the pool waits), and lets them go when it goes.
class BusyJobPool
{
public:
    BusyJobPool() : m_workers(OffThreadJob::Pool()->maxThreadCount())
    {
        OffThreadJob::WaitForAll();
        for (int i = 0; i < m_workers; ++i)
            OffThreadJob::Pool()->start(QRunnable::create([this] {
                ++m_waiting;
                m_release.acquire();
            }));
        m_busy = WaitUntil([this] { return m_waiting == m_workers; });
    }
    ~BusyJobPool()
    {
        m_release.release(m_workers);
        OffThreadJob::WaitForAll();
    }
    BusyJobPool(const BusyJobPool &) = delete;
    BusyJobPool &operator=(const BusyJobPool &) = delete;
    bool isBusy() const { return m_busy; }

private:
    const int m_workers;
    QSemaphore m_release;
    std::atomic<int> m_waiting{0};
    bool m_busy = false;
};

// A delete asks and returns: the .pak and the downloaded package are removed
// by a pool worker, never on this thread, and the record forgets the package
// only once the worker has reported it gone. Meanwhile the scene does not
// count as installed for a download started again.
TEST_F(PackageTransfers, ADeleteReturnsAtOnceAndAWorkerRemovesTheFiles)
{
    const QString uri = SceneUri(4);
    const QString pak = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), uri);
    const QString package = root + "scene_4_v1 (1).voqvr";
    transfertest::WriteAll(pak, "pak");
    transfertest::WriteAll(package, "package");
    transfertest::WriteAll(root + "scene_4_v1.voqvr", "the user's package");
    RecordOwnScenePackage(4, "scene_4_v1 (1).voqvr");
    ASSERT_EQ(RecordOf(4).Get_PackageFile(), "scene_4_v1 (1).voqvr");
    {
        BusyJobPool busy;
        ASSERT_TRUE(busy.isBusy());
        hub->DeleteLoadedSceneFile(4, uri);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFileInfo::exists(pak));
        EXPECT_TRUE(QFileInfo::exists(package));
        EXPECT_EQ(RecordOf(4).Get_PackageFile(), "scene_4_v1 (1).voqvr");
    }
    ASSERT_TRUE(WaitUntil([&] { return RecordOf(4).Get_PackageFile().isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(pak));
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(transfertest::ReadAll(root + "scene_4_v1.voqvr"), "the user's package");

    // A download pressed while the .pak is still being removed downloads.
    transfertest::WriteAll(pak, "pak");
    files->StopLoop();
    {
        BusyJobPool busy;
        ASSERT_TRUE(busy.isBusy());
        hub->DeleteLoadedSceneFile(4, uri);
        hub->Slot_DownloadSceneFile(4, uri);
        EXPECT_TRUE(hubEnds.isEmpty());
    }
    // Judged once the pool is free again, the removal begun meanwhile: queued
    // once its record is stored.
    EXPECT_TRUE(WaitUntil([&] { return files->QueuedIds() == QList<int>{4}; }));
    history->CancelDownloading(4);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty() && !QFileInfo::exists(pak); }));
    EXPECT_EQ(hubEnds, QStringList{"4:0"});
}

// A delete whose removal comes late (the pool is busy here; a slow disk does
// the same) and the install of the same scene asked meanwhile, as the end of
// a 下载 pressed at once asks it: the install waits until the delete has
// moved the old player package off its name, then puts the new one there,
// and the delete removes only what it moved.
TEST_F(PackageTransfers, AnInstallAskedWhileADeleteRemovesTheScenesPlayerPackageKeepsTheNewOne)
{
    UE4_Caller *caller = Installer();
    const QString name = "again_84.voqvr";
    const QString url = QString::fromStdString(server->origin()) + "/static/scenes/" + name;
    CacheScene(84, url);
    const QString pak = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    transfertest::WriteAll(pak, "the old install");
    {
        BusyJobPool busy;
        ASSERT_TRUE(busy.isBusy());
        hub->DeleteLoadedSceneFile(84, url);
        // The new download's package has arrived.
        ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), "eighty-four")
                        .Build((root + name).toStdString()));
        RecordOwnScenePackage(84, name);
        emit hub->signals_ItemDownloadFinished(84, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(caller->IsSceneInstalling(84));
        EXPECT_TRUE(installs.isEmpty()) << installs.join(' ').toStdString();
        EXPECT_EQ(transfertest::ReadAll(pak), "the old install");
    }
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
    EXPECT_EQ(installs, QStringList{"84:1"});
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    OffThreadJob::WaitForAll();
    EXPECT_EQ(transfertest::ReadAll(pak), "eighty-four");
    EXPECT_TRUE(caller->IsScenePackageInstalled(url));
    EXPECT_TRUE(WaitUntil([&] { return PackagesGone(); }));
    EXPECT_TRUE(QDir(hub->GetUE4SceneDirInEngineDir()).entryList({".voqvr-removing-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// The old files of a scene whose package the server replaced (a sign-in's
// look at the downloaded scenes finds it) go the way a delete's go: moved off
// their names first, the record forgetting the package, the user's file of
// the package's first name untouched, and an install of the scene asked
// meanwhile waiting until the old player package is off its name.
TEST_F(PackageTransfers, ASignInsRemovalOfAReplacedPackageTakesOnlyWhatItSetAside)
{
    const QString uri = SceneUri(4);
    const QString pak = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), uri);
    const QString package = root + "scene_4_v1 (1).voqvr";
    transfertest::WriteAll(pak, "pak");
    transfertest::WriteAll(package, "package");
    transfertest::WriteAll(root + "scene_4_v1.voqvr", "the user's package");
    RecordOwnScenePackage(4, "scene_4_v1 (1).voqvr");
    hub->RemoveScenePackageFiles(4, uri);
    ASSERT_TRUE(WaitUntil([&] { return RecordOf(4).Get_PackageFile().isEmpty(); }));
    OffThreadJob::WaitForAll();
    EXPECT_FALSE(QFileInfo::exists(pak));
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(transfertest::ReadAll(root + "scene_4_v1.voqvr"), "the user's package");

    UE4_Caller *caller = Installer();
    const QString name = "again_85.voqvr";
    const QString url = QString::fromStdString(server->origin()) + "/static/scenes/" + name;
    CacheScene(85, url);
    const QString newPak = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    transfertest::WriteAll(newPak, "the old install");
    {
        BusyJobPool busy;
        ASSERT_TRUE(busy.isBusy());
        hub->RemoveScenePackageFiles(85, url);
        ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), "eighty-five")
                        .Build((root + name).toStdString()));
        RecordOwnScenePackage(85, name);
        emit hub->signals_ItemDownloadFinished(85, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(caller->IsSceneInstalling(85));
        EXPECT_TRUE(installs.isEmpty()) << installs.join(' ').toStdString();
    }
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
    EXPECT_EQ(installs, QStringList{"85:1"});
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    OffThreadJob::WaitForAll();
    EXPECT_EQ(transfertest::ReadAll(newPak), "eighty-five");
    EXPECT_TRUE(caller->IsScenePackageInstalled(url));
}

// A link of the user's that replaced the package kept from a failed install
// (leading out of the folder) is never followed: the card's 下载 downloads the
// scene anew under a name of its own, and the link and its file stay.
TEST_F(PackageTransfers, AKeptPackageReplacedByALinkIsDownloadedAgainBesideIt)
{
    Installer();
    const std::string sevenZip = SevenZipRunner::Program();
    ASSERT_FALSE(sevenZip.empty());
    const std::string served = "/static/scenes/kept_83.voqvr";
    ServePackage(QString::fromStdString(served));
    const QString url = QString::fromStdString(server->origin() + served);
    CacheScene(83, url);
    FailingSevenZip failing(home.path() + "/7zz-83", QString::fromStdString(sevenZip), FailingSevenZip::kNoSpace);
    SevenZipProgram::SetPath(failing.Path());
    hub->Slot_DownloadSceneFile(83, url);
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
    ASSERT_EQ(installs, QStringList{"83:0"});
    ASSERT_EQ(RecordOf(83).Get_PackageFile(), "kept_83.voqvr");
    SevenZipProgram::SetPath(QString());

    const QString notes = home.path() + "/outside/notes.txt";
    transfertest::WriteAll(notes, "the user's notes");
    ASSERT_TRUE(QFile::remove(root + "kept_83.voqvr"));
    ASSERT_TRUE(QFile::link(notes, root + "kept_83.voqvr"));
    const QStringList before = TreeSnapshot(home.path() + "/outside") << TreeSnapshot(root + "kept_83.voqvr");
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    AnsweringAsker asker(0);
    hub->Slot_DownloadScene(83, url, "kept", -1, -1);
    ASSERT_TRUE(WaitUntil([&] { return installs.size() == 2; }, 60000));
    EXPECT_EQ(installs.last(), "83:1");
    EXPECT_FALSE(notice.texts.join('|').contains("没有可用的文件名")) << notice.texts.join('|').toStdString();
    const auto requests = server->sim().requestsTo(served);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().header("Range"), "");
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(root + "kept_83 (1).voqvr"); }));
    EXPECT_EQ(TreeSnapshot(home.path() + "/outside") << TreeSnapshot(root + "kept_83.voqvr"), before);
    EXPECT_EQ(transfertest::ReadAll(notes), "the user's notes");
}

TEST_F(PackageTransfers, AFailedInstallLeavesTheSceneToBeDownloadedAgain)
{
    Installer();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const QString served = "/static/scenes/broken_75.voqvr";
    ServePackage(served);
    const QString url = QString::fromStdString(server->origin()) + served;
    CacheScene(75, url);
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    // The first answer carries bytes that are no package.
    sim::Fault broken;
    broken.kind = sim::Fault::Kind::Body;
    broken.status = 200;
    broken.body = std::string(4096, 'x');
    broken.contentType = "application/octet-stream";
    server->sim().addFault(served.toStdString(), broken);

    hub->Slot_DownloadSceneFile(75, url);
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
    EXPECT_EQ(installs, QStringList{"75:0"});
    EXPECT_EQ(hubEnds, QStringList{"75:1"});  // the transfer itself went well
    EXPECT_FALSE(cache->IsSceneLoaded(75));
    EXPECT_FALSE(StoredLoadedScenes().contains(75));
    EXPECT_TRUE(notice.texts.contains("场景文件安装失败：场景包已损坏")) << notice.texts.join('|').toStdString();
    // Failed, with its cause; a broken package is not kept, and the scene is
    // downloaded again.
    EXPECT_EQ(RecordOf(75).Get_TransferType(), 1);
    EXPECT_EQ(RecordOf(75).Get_ResultType(), 3);
    EXPECT_EQ(RecordOf(75).Get_InstallFailure(), int(InstallFailure::BrokenPackage));
    EXPECT_TRUE(RecordOf(75).Get_PackageFile().isEmpty());
    // No file is left, and none was made up by the installer (the package
    // goes on a pool thread once the install's end is recorded, with the
    // folder it was set aside in).
    EXPECT_TRUE(WaitUntil([&] { return PackagesGone(); })) << QDir(root).entryList().join(' ').toStdString();
    // Not downloading any more: the card's download starts it again.
    EXPECT_FALSE(history->GetDownloadingIds(false).contains(75));
    QList<int> downloading;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetDownloadingSceneIds(l2->GetUserId(), downloading, true, false);
    EXPECT_FALSE(downloading.contains(75));

    hub->Slot_DownloadSceneFile(75, url);
    ASSERT_TRUE(WaitUntil([&] { return installs.size() == 2; }));
    EXPECT_EQ(installs.last(), "75:1");
    EXPECT_TRUE(cache->IsSceneLoaded(75));
    EXPECT_TRUE(StoredLoadedScenes().contains(75));
}

// The stored row of the user's record of a scene: transfer and result type
// and its own fields (expand_json), read as they are.
QString StoredRow(int sceneId)
{
    const QString name = "transfer-row";
    QString row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(UserDataDir + "u");
        QSqlQuery query(db);
        if (db.open()
            && query.exec(QString("select transfer_type, result_type, expand_json from my_transfer_history where id=%1")
                              .arg(sceneId))
            && query.next())
            row = QString("%1,%2,%3").arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(query.value(2).toString());
    }
    QSqlDatabase::removeDatabase(name);
    return row;
}

TEST_F(PackageTransfers, AFailedInstallIsRecordedWithItsCauseAndInstallsAgainFromTheKeptPackage)
{
    Installer();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    NoticeRecorder notice;
    hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
    const std::string sevenZip = SevenZipRunner::Program();
    ASSERT_FALSE(sevenZip.empty());
    const struct
    {
        const char *what;
        int id;
        const char *error;  // what the 7-Zip program writes when it fails
        const char *key;    // the stored cause
        const char *notice;
    } rows[] = {
        {"no room on the disk", 81, FailingSevenZip::kNoSpace, "noRoom", "场景文件安装失败：磁盘空间不足"},
        {"no right to write", 82, FailingSevenZip::kNoRight, "noRight", "场景文件安装失败：没有写入场景目录的权限"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string served = QString("/static/scenes/kept_%1.voqvr").arg(row.id).toStdString();
        const QByteArray bytes = ServePackage(QString::fromStdString(served));
        const QString url = QString::fromStdString(server->origin() + served);
        CacheScene(row.id, url);
        // The first unpacking fails, as the real program does on a full disk.
        FailingSevenZip failing(home.path() + QString("/7zz-%1").arg(row.id), QString::fromStdString(sevenZip), row.error);
        SevenZipProgram::SetPath(failing.Path());
        installs.clear();
        notice.texts.clear();

        hub->Slot_DownloadSceneFile(row.id, url);
        ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }, 60000));
        EXPECT_EQ(installs, QStringList{QString("%1:0").arg(row.id)});
        EXPECT_EQ(failing.Failures(), 1);
        EXPECT_TRUE(notice.texts.contains(QString::fromUtf8(row.notice))) << notice.texts.join('|').toStdString();
        EXPECT_FALSE(cache->IsSceneLoaded(row.id));
        // Failed, not complete, with its cause; the package that arrived
        // whole is kept under the name the record gives it.
        const TransferDataModel record = RecordOf(row.id);
        EXPECT_EQ(record.Get_TransferType(), 1);
        EXPECT_EQ(record.Get_ResultType(), 3);
        EXPECT_EQ(InstallFailure::FromCode(record.Get_InstallFailure()).Key(), row.key);
        ASSERT_EQ(record.Get_PackageFile(), QString("kept_%1.voqvr").arg(row.id));
        EXPECT_EQ(transfertest::ReadAll(root + record.Get_PackageFile()).mid(6), bytes.mid(6));
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        EXPECT_EQ(StoredRow(row.id), QString(R"(1,3,{"installFailure":"%1","packageFile":"kept_%2.voqvr"})")
                                         .arg(row.key)
                                         .arg(row.id));
        EXPECT_EQ(server->sim().hits(served), 1);

        // "下载" on the card installs the kept package again, and nothing is
        // asked of the stand-in for it.
        const size_t asked = server->sim().requests().size();
        hub->Slot_DownloadScene(row.id, url, "kept", -1, -1);
        ASSERT_TRUE(WaitUntil([&] { return installs.size() == 2; }, 60000));
        EXPECT_EQ(installs.last(), QString("%1:1").arg(row.id));
        EXPECT_EQ(server->sim().requests().size(), asked);
        EXPECT_EQ(server->sim().hits(served), 1);
        EXPECT_TRUE(cache->IsSceneLoaded(row.id));
        EXPECT_TRUE(MMSCMibSingleton<UE4_Caller>::instance()->IsScenePackageInstalled(url));
        // Installed: complete, no cause, and the package is gone.
        const TransferDataModel after = RecordOf(row.id);
        EXPECT_EQ(after.Get_TransferType(), 2);
        EXPECT_EQ(after.Get_ResultType(), 2);
        EXPECT_EQ(after.Get_InstallFailure(), 0);
        // The record forgets the package once it is off its name.
        EXPECT_TRUE(WaitUntil([&] { return RecordOf(row.id).Get_PackageFile().isEmpty(); }));
        EXPECT_FALSE(QFileInfo::exists(root + record.Get_PackageFile()));
        SevenZipProgram::SetPath(QString());
    }
}

TEST_F(PackageTransfers, PauseResumeAndFinishLeaveOneRecord)
{
    Installer();
    const QString served = "/static/scenes/slow_76.voqvr";
    const QString url = QString::fromStdString(server->origin()) + served;
    const QByteArray bytes = ServeTrickling(76, served, 2);

    qint64 seen = 0;
    QObject::connect(history, &TransferHistory_DataDriver::signal_DownloadProgressChanged, &context,
                     [&](int id, qint64 loaded, qint64) {
                         if (id == 76)
                             seen = loaded;
                     });
    hub->Slot_DownloadSceneFile(76, url);
    ASSERT_TRUE(WaitUntil([&] { return seen > 2000; }));
    // Paused as the user centre (or a logout) does it.
    EXPECT_EQ(hub->PauseSceneDownloads(), QList<int>{76});
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(RecordOf(76).Get_ResultType(), 5);
    const qint64 kept = QFileInfo(root + "slow_76.voqvr").size();
    ASSERT_GT(kept, 1001);

    hub->Slot_ReDownloadSceneFile(76, url, kept);
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
    EXPECT_EQ(installs, QStringList{"76:1"});
    const auto requests = server->sim().requestsTo(served.toStdString());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().header("Range"), QString("bytes=%1-").arg(kept - 1000).toStdString());
    const QList<TransferDataModel> records = RecordsOf(76);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().Get_TransferType(), 2);
    EXPECT_EQ(records.first().Get_ResultType(), 2);
    EXPECT_EQ(records.first().Get_LoadedSize(), bytes.size());
}

TEST_F(PackageTransfers, ALogoutPausesTheAccountsDownloadsBeforeTheNextSignIn)
{
    Installer();
    const QString served = "/static/scenes/logout_77.voqvr";
    const QString url = QString::fromStdString(server->origin()) + served;
    ServeTrickling(77, served, 5);
    const int demo = l2->GetUserId();

    hub->Slot_DownloadSceneFile(77, url);
    ASSERT_TRUE(WaitUntil([&] { return files->HasBusyWorker(); }));
    hub->Logout(1);
    EXPECT_FALSE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(77));
    ASSERT_NO_FATAL_FAILURE(SignInBoth("brand", "brand123"));
    ASSERT_TRUE(history->LoadTransferHistory());
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"77:0"});
    EXPECT_FALSE(files->HasBusyWorker());
    // Nothing of demo's scene under brand.
    bool found = true;
    RecordOf(77, &found);
    EXPECT_FALSE(found);
    QList<int> brands;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetDownloadingSceneIds(l2->GetUserId(), brands, true);
    EXPECT_FALSE(brands.contains(77));
    EXPECT_FALSE(StoredLoadedScenes().contains(77));
    EXPECT_TRUE(installs.isEmpty());

    // Demo finds the download paused.
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    ASSERT_EQ(l2->GetUserId(), demo);
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(RecordOf(77, &found).Get_ResultType(), 5);
    EXPECT_TRUE(found);
    EXPECT_TRUE(history->TakeWaitingSceneIds().isEmpty());
}

TEST_F(PackageTransfers, ACutOffDownloadIsNotRunningAndItsCardResumesIt)
{
    Installer();
    const QString served = "/static/scenes/cut_78.voqvr";
    const QByteArray bytes = ServePackage(served);
    const QString url = QString::fromStdString(server->origin()) + served;
    CacheScene(78, url);
    // The program ended in the middle: the record still says running, and
    // part of the package is on disk.
    history->AddSceneDownloadRecord(78);
    history->slot_DownloadProgressChanged(78, 5000, bytes.size());
    transfertest::WriteAll(root + "cut_78.voqvr", bytes.left(5000));
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(RecordOf(78).Get_ResultType(), 3);
    EXPECT_TRUE(history->TakeWaitingSceneIds().isEmpty());

    // The checked download takes it up again from what is on disk.
    hub->Slot_DownloadScene(78, url, "cut", -1, -1);
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
    EXPECT_EQ(installs, QStringList{"78:1"});
    const auto requests = server->sim().requestsTo(served.toStdString());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().header("Range"), "bytes=4000-");
    EXPECT_EQ(RecordsOf(78).size(), 1);
    EXPECT_EQ(RecordOf(78).Get_TransferType(), 2);
}

TEST_F(PackageTransfers, DownloadsWaitingWhenTheProgramEndedAreQueuedAgainAtSignIn)
{
    Installer();
    const QString served = "/static/scenes/wait_79.voqvr";
    ServePackage(served);
    const QString url = QString::fromStdString(server->origin()) + served;
    CacheScene(79, url);
    history->AddSceneDownloadRecord(79);  // queued, never started
    ASSERT_TRUE(history->LoadTransferHistory());

    QList<int> resume;
    MMSCMibSingleton<Cache_DataDriver>::instance()->LoadLocalScenes(l2->GetUserId(), &resume);
    EXPECT_EQ(resume, QList<int>{79});
    hub->ResumeSceneDownloads(resume);
    EXPECT_TRUE(MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(79));
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
    EXPECT_EQ(installs, QStringList{"79:1"});
    EXPECT_EQ(RecordsOf(79).size(), 1);
}

// A package cut off and resumed after the platform put a new version under
// the same address: the resume names the version its kept part came from,
// the server answers with the whole new package, and that is what installs,
// byte for byte, with the record counting the new package from its first byte.
TEST_F(PackageTransfers, AResumeOfAPackageChangedMeanwhileInstallsTheNewOne)
{
    Installer();
    const QString served = "/static/scenes/changed_80.voqvr";
    const QString url = QString::fromStdString(server->origin()) + served;
    const QByteArray first = ServePackage(served);
    CacheScene(80, url);
    sim::Fault cut;
    cut.kind = sim::Fault::Kind::CutBody;
    cut.cutAfter = uint64_t(first.size() / 2);
    server->sim().addFault(served.toStdString(), cut);
    hub->Slot_DownloadSceneFile(80, url);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"80:0"});
    const qint64 kept = QFileInfo(root + "changed_80.voqvr").size();
    ASSERT_EQ(kept, first.size() / 2);

    const std::string pak = ScenePackageBuilder::GeneratedContent("changed_80, second version", 200000);
    const QString built = home.path() + "/built/second/changed_80.voqvr";
    QDir().mkpath(home.path() + "/built/second");
    ASSERT_TRUE(ScenePackageBuilder::Scene("changed_80.voqvr", ServerConfig::ScenePackagePassphrase(), pak)
                    .Build(built.toStdString()));
    const QByteArray second = transfertest::ReadAll(built);
    ASSERT_NE(second.left(int(kept)), first.left(int(kept)));
    sim::putStaticFile(server->sim(), served.toStdString(), second.toStdString());

    hub->Slot_ReDownloadSceneFile(80, url, kept);
    ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
    EXPECT_EQ(installs, QStringList{"80:1"});
    const QString installed = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    EXPECT_TRUE(transfertest::ReadAll(installed) == QByteArray::fromStdString(pak));
    const auto requests = server->sim().requestsTo(served.toStdString());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("Range"), QString("bytes=%1-").arg(kept - 1000).toStdString());
    EXPECT_FALSE(requests[1].header("If-Range").empty());
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    const QList<TransferDataModel> records = RecordsOf(80);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().Get_ResultType(), 2);
    EXPECT_EQ(records.first().Get_LoadedSize(), second.size());
    EXPECT_EQ(StoredSizes(80), QString("%1|%1").arg(second.size()));
}

// A package cut off, then the program restarted: the file downloader made
// anew and the history read back from the store, nothing of the first run
// left in memory but what its record kept. The resume names the version its
// kept part came from as "If-Range": the same package goes on from the kept
// bytes, a changed one comes whole from its first byte (one request, no
// second download after a failed install), and either installs as the
// server has it.
TEST_F(PackageTransfers, AResumeAfterARestartIsCheckedAgainstTheVersionItsKeptPartCameFrom)
{
    Installer();
    const struct
    {
        const char *what;
        int sceneId;
        bool changed;
    } cases[] = {{"unchanged", 81, false}, {"changed meanwhile", 82, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        installs.clear();
        hubEnds.clear();
        const QString name = QString("restart_%1.voqvr").arg(c.sceneId);
        const std::string served = "/static/scenes/" + name.toStdString();
        const QString url = QString::fromStdString(server->origin() + served);
        const auto build = [&](const std::string &version, const std::string &pak) {
            const QString file = home.path() + QString("/built/%1/").arg(QString::fromStdString(version)) + name;
            QDir().mkpath(QFileInfo(file).absolutePath());
            EXPECT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), pak)
                            .Build(file.toStdString()));
            return transfertest::ReadAll(file);
        };
        const std::string firstPak = ScenePackageBuilder::GeneratedContent(name.toStdString() + ", first", 200000);
        const QByteArray first = build("first", firstPak);
        sim::putStaticFile(server->sim(), served, first.toStdString());
        CacheScene(c.sceneId, url);
        httplib::Client client(server->origin());
        const auto head = client.Get(served.c_str());
        ASSERT_TRUE(head);
        const std::string tag = head->get_header_value("ETag");
        ASSERT_FALSE(tag.empty());
        sim::Fault cut;
        cut.kind = sim::Fault::Kind::CutBody;
        cut.cutAfter = uint64_t(first.size() / 2);
        server->sim().addFault(served, cut);
        hub->Slot_DownloadSceneFile(c.sceneId, url);
        ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
        EXPECT_EQ(hubEnds, QStringList{QString("%1:0").arg(c.sceneId)});
        const qint64 kept = QFileInfo(root + name).size();
        ASSERT_EQ(kept, first.size() / 2);

        // The program's restart: new objects over the same store.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
        MMSCMibSingleton<SkItem_DataDriver>::instance()->SetupFileDownloader();
        files = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader();
        hub->ChangeSkpDownloaderSavePath();
        ASSERT_TRUE(history->LoadTransferHistory());
        EXPECT_EQ(RecordOf(c.sceneId).Get_ResumeValidator().toStdString(), tag);

        std::string pak = firstPak;
        if (c.changed) {
            pak = ScenePackageBuilder::GeneratedContent(name.toStdString() + ", second", 200000);
            const QByteArray second = build("second", pak);
            sim::putStaticFile(server->sim(), served, second.toStdString());
        }
        const size_t before = server->sim().requestsTo(served).size();
        hub->Slot_ReDownloadSceneFile(c.sceneId, url, kept);
        ASSERT_TRUE(WaitUntil([&] { return !installs.isEmpty(); }));
        EXPECT_EQ(installs, QStringList{QString("%1:1").arg(c.sceneId)});
        const QString installed = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
        EXPECT_TRUE(transfertest::ReadAll(installed) == QByteArray::fromStdString(pak));
        const auto requests = server->sim().requestsTo(served);
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().header("Range"), QString("bytes=%1-").arg(kept - 1000).toStdString());
        EXPECT_EQ(requests.back().header("If-Range"), tag);
    }
}


// The record comes before the file: while the store's writer holds the
// download's record, nothing is asked of the server and no file is made in
// the download folder; once the record is stored the download runs, and its
// cards are told.
TEST_F(PackageTransfers, ADownloadsFileIsMadeOnlyOnceItsRecordIsStored)
{
    const QString uri = SceneUri(1);
    QList<int> running;
    QObject::connect(hub, &UiDriverManager::Signal_SceneDownloadRuns, &context, [&](int id) { running << id; });
    {
        StoreWriterHold hold(MMSCMibSingleton<LocalStoreDataDriver>::instance());
        ASSERT_TRUE(hold.Held());
        hub->Slot_DownloadSceneFile(1, uri);
        EXPECT_TRUE(WaitUntil([] { return MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(1); }));
        transfertest::Spin(200);
        EXPECT_TRUE(hold.StillHeld());
        EXPECT_EQ(server->sim().hits("/static/scenes/scene_1_v1.voqvr"), 0);
        EXPECT_FALSE(QFileInfo::exists(root + "scene_1_v1.voqvr"));
        EXPECT_TRUE(QDir(root).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(running.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"1:1"});
    EXPECT_EQ(running, QList<int>{1});
    EXPECT_EQ(server->sim().hits("/static/scenes/scene_1_v1.voqvr"), 1);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    EXPECT_EQ(StoredSizes(1), QString("%1|%1").arg(QFileInfo(root + "scene_1_v1.voqvr").size()));
}


// A package that arrives whole reads finished in the store from the
// download's own thread, before the window's thread hears of the end: a
// program's end in between (which takes no more events) finds the download
// finished, with its whole size, not cut.
TEST_F(PackageTransfers, AWholePackagesRecordReadsFinishedBeforeTheWindowHearsOfIt)
{
    // Its answer comes 64 bytes every 2 ms: the download is under way for a
    // while (some seconds) once it has begun.
    const QByteArray package = ServeTrickling(88, "/static/scenes/whole_88.voqvr", 2);
    const QString uri = QString::fromStdString(server->origin()) + "/static/scenes/whole_88.voqvr";
    hub->Slot_DownloadSceneFile(88, uri);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(root + "whole_88.voqvr").size() > 0; }));
    ASSERT_TRUE(hubEnds.isEmpty());
    // From here this thread takes no event: nothing of the end reaches it.
    QString stored;
    for (int i = 0; i < 1000 && !stored.startsWith("2,2,"); ++i) {
        QThread::msleep(20);
        stored = StoredRow(88);
    }
    EXPECT_TRUE(hubEnds.isEmpty());
    EXPECT_TRUE(stored.startsWith("2,2,")) << stored.toStdString();
    EXPECT_EQ(StoredSizes(88), QString("%1|%1").arg(package.size()));
    EXPECT_EQ(transfertest::ReadAll(root + "whole_88.voqvr"), package);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"88:1"});
}

} // namespace
