// The project loop downloader (files of the static host into one folder
// record) and the project uploader's binding to its transfer record.
#include "app/ServerConfig.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "drivers/projects/Voq_UserProject_LoopDownloader.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform-sim/FileRoutes.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// Drives the project loop downloader and the project uploader with the real transfer history and
// the download cache, fetching files from a simulated static host. Start builds a downloader the
// way the project driver does, and the fixture collects tray messages and the end of each file
// through signals. Files are taken from the last URL to the first, and the outcome of the last one
// fetched decides whether the downloader announces completion and releases itself. The history,
// cache and tray source are process-wide, so tear-down must undo what a test left in them.
class ProjectTransfersTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        history->Init();
        ASSERT_TRUE(history->LoadTransferHistory());
        cache = MMSCMibSingleton<Cache_DataDriver>::instance();
        // The connection is kept because its lambda captures this fixture while the sender is a
        // singleton that outlives it; TearDown has to cut it.
        trayConnection = QObject::connect(MMSCMibSingleton<UiDriverManager>::instance(),
                                          &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                          [this](int type, QString title, QString message, QString other) {
                                              tray << QString("%1|%2|%3|%4").arg(type).arg(title, message, other);
                                          });
        for (const char *name : {"a.skp", "b.skp", "c.skp"})
            sim::putStaticFile(server->sim(), std::string("/static/client/upload/p1/") + name,
                               std::string("bytes of ") + name);
    }

    void TearDown() override
    {
        QObject::disconnect(trayConnection);
        // A download that never finishes leaves project 42 marked, and the mark would carry over
        // into the next test.
        cache->RemoveDownloadingProjectId(42);
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        // The history is process-wide: the next test finds it empty, numbering
        // from 1 (nobody signed in, so no record is read back).
        history->LoadTransferHistory();
        history->Init();
        DemoPlatformTest::TearDown();
    }

    static QString Url(const QString &name) { return QString::fromStdString(URL_STATIC_UPLOAD) + "p1/" + name; }

    // A downloader for project 42 into <home>/project/, queued with the files
    // and woken, as the project driver does it.
    Voq_UserProject_LoopDownloader *Start(const QMap<QString, ProjectFileEntry> &files)
    {
        // No parent owns the loader: it deletes itself after a successful end, and otherwise the
        // test must. Callers therefore hold it in a QPointer, which turns null on deletion.
        auto *loader = new Voq_UserProject_LoopDownloader(home.path() + "/tmp/", home.path() + "/project/", 1, 1, 130);
        loader->SetTaskInfo("项目:客厅", 42);
        cache->AddDownloadingProjectId(42);
        QObject::connect(loader, &ModelPicLoopDownloader::Signal_one_thing_download_finished,
                         [this](int id, bool ok) { ends << qMakePair(id, ok); });
        // Opens the folder record and queues the files, so it must come before Wake.
        loader->ConnectTransferSignals(files);
        // The loader listens to its own per-file signal; this slot is where it notices that the
        // whole project is done.
        QObject::connect(loader, &ModelPicLoopDownloader::Signal_one_pic_download_finished, loader,
                         &Voq_UserProject_LoopDownloader::slot_one_thing_download_finished);
        // Last, so that all connections stand before the first file can finish.
        loader->Wake();
        return loader;
    }

    QStringList Fetched()
    {
        QStringList names;
        for (const auto &r : server->sim().requests()) {
            // The prefix is 25 characters long, so substr(25) leaves the bare file name, such as
            // a.skp.
            if (r.path.rfind("/static/client/upload/p1/", 0) == 0)
                names << QString::fromStdString(r.path.substr(25));
        }
        return names;
    }

    TransferDataModel OnlyRecord()
    {
        QMap<int, TransferDataModel> records;
        history->GetTransferRecords(&records);
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value.
        // With no record a default one is returned, so first() is not called on an empty map.
        EXPECT_EQ(records.size(), 1);
        return records.isEmpty() ? TransferDataModel() : records.first();
    }

    TransferHistory_DataDriver *history = nullptr;
    Cache_DataDriver *cache = nullptr;
    QMetaObject::Connection trayConnection;
    QStringList tray;
    QList<QPair<int, bool>> ends;
};

TEST_F(ProjectTransfersTest, AllFilesArriveLastUrlFirstAndTheEndIsToldOnce)
{
    // QMap sorts by URL, whatever order is written here. The second value of an entry is its
    // announced size; c.skp is announced with 0 and still arrives whole.
    const QMap<QString, ProjectFileEntry> files = {
        {Url("a.skp"), {"main/a.skp", 13}}, {Url("b.skp"), {"parts/b.skp", 13}}, {Url("c.skp"), {"c.skp", 0}}};
    QPointer<Voq_UserProject_LoopDownloader> loader = Start(files);

    // One folder record with three file tasks of consecutive ids.
    const TransferDataModel record = OnlyRecord();
    EXPECT_EQ(record.Get_FileType(), 1);
    EXPECT_EQ(record.Get_Name(), "项目:客厅");
    EXPECT_EQ(record.Get_LocalPath(), home.path() + "/project/");
    QList<int> tasks;
    for (const QString &key : record.Get_FileSizes().keys())
        tasks << key.toInt();
    // The keys are texts, and in text order 10 would come before 9; the check for consecutive ids
    // needs numeric order.
    std::sort(tasks.begin(), tasks.end());
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks[1], tasks[0] + 1);
    EXPECT_EQ(tasks[2], tasks[0] + 2);

    ASSERT_TRUE(WaitUntil([&] { return loader.isNull(); }));  // it released itself
    EXPECT_EQ(Fetched(), (QStringList{"c.skp", "b.skp", "a.skp"}));
    // The parts are type, title, message and other text; the last is empty, hence the closing bar.
    EXPECT_EQ(tray, QStringList{"1|Quorvan云设计_我的任务:|项目:客厅完成|"});
    EXPECT_FALSE(cache->IsProjectDownloading(42));
    EXPECT_EQ(ReadBytes(home.path() + "/project/main/a.skp"), "bytes of a.skp");
    EXPECT_EQ(ReadBytes(home.path() + "/project/parts/b.skp"), "bytes of b.skp");
    EXPECT_EQ(ReadBytes(home.path() + "/project/c.skp"), "bytes of c.skp");
    // Polled, because the record may be completed later than the loader is released.
    ASSERT_TRUE(WaitUntil([&] { return OnlyRecord().Get_ResultType() == 2; }));
    EXPECT_EQ(OnlyRecord().Get_TransferType(), 2);
    // Gives a second completion message time to turn up before the count is checked.
    transfertest::Spin(50);
    EXPECT_EQ(tray.size(), 1);
}

TEST_F(ProjectTransfersTest, WhenTheLastFileFailsNoEndIsToldAndTheDownloaderWaits)
{
    // Fetched last to first: the missing first URL is the last to complete.
    const QMap<QString, ProjectFileEntry> files = {
        {Url("0-missing.skp"), {"m.skp", 1}}, {Url("b.skp"), {"b.skp", 1}}, {Url("c.skp"), {"c.skp", 1}}};
    QPointer<Voq_UserProject_LoopDownloader> loader = Start(files);
    // Failed files are reported too, so three ends mean that all the files were tried.
    ASSERT_TRUE(WaitUntil([&] { return ends.size() == 3; }));
    EXPECT_FALSE(ends.last().second);
    transfertest::Spin(100);
    EXPECT_FALSE(loader.isNull());
    EXPECT_TRUE(tray.isEmpty());
    // The mark stays, so the project still counts as being downloaded although nothing more is
    // running.
    EXPECT_TRUE(cache->IsProjectDownloading(42));
    EXPECT_TRUE(QFileInfo(home.path() + "/project/c.skp").isFile());
    // Nothing released the loader, and QPointer does not own it.
    delete loader.data();
}

TEST_F(ProjectTransfersTest, AUrlOutsideTheFileMapHasNoPlaceToGo)
{
    QPointer<Voq_UserProject_LoopDownloader> loader = Start({{Url("a.skp"), {"a.skp", 1}}});
    // 99 is the id under which this file's end is reported. Its URL is queued but is not in the
    // map that gives each file its place in the folder.
    ASSERT_TRUE(loader->AddUrl(99, Url("b.skp"), true));  // fetched first, and no name for it
    // The failure of the stray file does not hold the loader back, because a.skp is fetched last
    // and succeeds.
    ASSERT_TRUE(WaitUntil([&] { return loader.isNull(); }));
    ASSERT_EQ(ends.size(), 2);
    EXPECT_EQ(ends.first(), qMakePair(99, false));
    // The final folder stays a folder; the stray file went nowhere.
    EXPECT_TRUE(QFileInfo(home.path() + "/project").isDir());
    // The missing name must not lead to a write onto the folder path itself.
    EXPECT_EQ(TreeOf(home.path() + "/project"), QStringList{"a.skp"});
    EXPECT_TRUE(LogText().contains("99下载失败:本地路径无效"));
}

TEST_F(ProjectTransfersTest, AnUploaderIsBoundToOneRecord)
{
    Voq_UserProject_Uploader fresh;
    // An id of 0 asks for a new record, and the new record's id is returned.
    const int made = fresh.ConnectTransferSignals("项目:上传", "/p/a.skp", 0);
    QMap<int, TransferDataModel> records;
    history->GetTransferRecords(&records);
    ASSERT_EQ(records.keys(), QList<int>{made});
    EXPECT_EQ(records[made].Get_Name(), "项目:上传");
    EXPECT_EQ(records[made].Get_TransferType(), 3);
    EXPECT_EQ(fresh.GetTaskId(), made);

    Voq_UserProject_Uploader bound;
    // With an existing id the name and path are not used for a new record; the same id comes back.
    EXPECT_EQ(bound.ConnectTransferSignals("ignored", "/p/b.skp", made), made);
    history->GetTransferRecords(&records);
    EXPECT_EQ(records.size(), 1);  // none made

    // Its signals carry the record: progress at once, the end queued.
    QStringList progress;
    QObject::connect(history, &TransferHistory_DataDriver::signal_DownloadProgressChanged, &bound,
                     [&](int id, qint64 done, qint64 total) { progress << QString("%1:%2/%3").arg(id).arg(done).arg(total); });
    emit bound.Signal_ProgressChanged(made, 5, 10);
    // Checked without running the event loop, so progress has to be delivered directly.
    EXPECT_EQ(progress, QStringList{QString("%1:5/10").arg(made)});
    emit bound.Signal_one_thing_load_finished(made, true);
    // The end is queued and needs the event loop, which WaitUntil runs. The type goes from 3 to 4
    // when an upload finishes.
    ASSERT_TRUE(WaitUntil([&] {
        TransferDataModel r;
        return history->GetTransferRecord(made, &r) && r.Get_TransferType() == 4;
    }));

    // A file of a folder upload.
    const int task = history->NewTaskId();
    history->AddFolderUploadRecord({{task, 4}}, "项目:文件夹", "/p");
    Voq_UserProject_Uploader part;
    part.ConnectFolderTransferSignals(task);
    EXPECT_EQ(part.GetTaskId(), task);
    emit part.Signal_ProgressChanged(task, 4, 4);
    emit part.Signal_one_thing_load_finished(task, true);
    ASSERT_TRUE(WaitUntil([&] {
        QMap<int, TransferDataModel> all;
        history->GetTransferRecords(&all);
        // The folder record was made second and has the higher id, so it is the last in the map;
        // result 2 marks success.
        return all.size() == 2 && all.last().Get_ResultType() == 2;
    }));
}

} // namespace
