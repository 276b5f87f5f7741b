// Scene package transfers through the hub: the demo scenes' packages from the
// stand-in's static host into the model download folder, on the catalogue
// driver's file downloader, with the transfer history following.
#include "data/records/TransferDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/SkpFileLoopDownloader2.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "platform-sim/RuntimeState.h"
#include "shell/SignedInHubTest.h"
#include "support/ScenePackageBuilder.h"

#include "data/transfers/TransferTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>

using transfertest::WaitUntil;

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

    UserSetting_DataDriver *settings = nullptr;
    SkpFileLoopDownloader2 *files = nullptr;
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
                     [&](int id, qint64, qint64) {
                         if (id == 1)
                             sizesSeen << StoredSizes(1);
                     });
    int newDownloads = 0;
    QObject::connect(hub, &UiDriverManager::Signal_NewDownloadingSceneNotice, &context, [&](int) { ++newDownloads; });

    hub->Slot_DownloadSceneFile(1, uri);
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
    // Progress reached the stored history as "loaded|total".
    const QString whole = QString("%1|%1").arg(package.size());
    EXPECT_TRUE(sizesSeen.contains(whole)) << sizesSeen.join(' ').toStdString();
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
    history->CancelDownloading(9);
    ASSERT_TRUE(WaitUntil([&] { return !hubEnds.isEmpty(); }));
    EXPECT_EQ(hubEnds, QStringList{"9:0"});
    EXPECT_FALSE(QFileInfo::exists(root + "scene_9_v1.voqvr"));
    EXPECT_FALSE(files->HasBusyWorker());

    // A queued one is taken off the queue and answered the same way.
    files->StopLoop();
    hub->Slot_DownloadSceneFile(3, SceneUri(3));
    EXPECT_EQ(files->QueuedIds(), QList<int>{3});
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
    transfertest::WriteAll(hub->GetUE4SceneFilePathFromUrlInEngineDir(uri), "installed");
    hub->Slot_DownloadSceneFile(4, uri);
    // At once, without a record and without a download.
    EXPECT_EQ(hubEnds, QStringList{"4:1"});
    EXPECT_EQ(RecordOf(4).Get_RecordId(), 0);
    EXPECT_TRUE(files->QueuedIds().isEmpty());

    // A resume asks for the rest of the package only.
    const QString partial = SceneUri(3);
    hub->Slot_DownloadSceneFile(3, partial, 1000, -1);
    ASSERT_TRUE(WaitUntil([&] { return hubEnds.size() == 2; }));
    const auto request = server->sim().requestsTo("/static/scenes/scene_3_v1.voqvr").back();
    EXPECT_EQ(request.header("Range"), "bytes=1000-");
}

} // namespace
