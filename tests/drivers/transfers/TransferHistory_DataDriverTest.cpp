// The transfer history driver over the local store, with a real session on
// the stand-in platform for the user id.
#include "app/AppPaths.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TransferHistory_DataDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        session = MMSCMibSingleton<Login2_DataDriver>::instance();
        SignIn("demo", "demo123");
        history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
        // Progress is stored once an interval: a short one here.
        history->SetProgressSaveInterval(10);
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        // The driver is process-wide: the connections go with the test's context.
        QObject::connect(history, &TransferHistory_DataDriver::signal_DownloadProgressChanged, &context,
                         [this](int id, qint64 loaded, qint64 total) { progress << QString("%1:%2/%3").arg(id).arg(loaded).arg(total); });
        QObject::connect(history, &TransferHistory_DataDriver::signal_File_Finishedloading, &context,
                         [this](int id, bool ok) { finished << QString("%1:%2").arg(id).arg(ok); });
    }

    void TearDown() override
    {
        session->ClearSession();
        DemoPlatformTest::TearDown();
    }

    TransferDataModel Record(int recordId)
    {
        TransferDataModel record;
        EXPECT_TRUE(history->GetTransferRecord(recordId, &record));
        return record;
    }

    TransferDataModel Stored(int recordId)
    {
        QMap<int, TransferDataModel> records;
        int largest = 0;
        // Reading marks unfinished rows failed: look at a copy of the table.
        EXPECT_TRUE(store->ReadTransferHistoryData(records, largest));
        return records.value(recordId);
    }

    Login2_DataDriver *session = nullptr;
    TransferHistory_DataDriver *history = nullptr;
    LocalStoreDataDriver *store = nullptr;
    QStringList progress;
    QStringList finished;
    QObject context;  // last: its connections go first
};

TEST_F(TransferHistory_DataDriverTest, FolderTotalsFollowTheirFiles)
{
    const int a = history->NewTaskId();
    const int b = history->NewTaskId();
    const int c = history->NewTaskId();
    history->AddFolderDownloadRecord({{a, 0}, {b, 0}, {c, 0}}, "project", "/p");
    const int recordId = 1;
    EXPECT_EQ(Record(recordId).Get_TotalSize(), 307200);
    EXPECT_EQ(Record(recordId).Get_FileType(), 1);

    history->slot_FolderFile_DownloadProgressChanged(a, 10, 1000);
    EXPECT_EQ(Record(recordId).Get_TotalSize(), 204800 + 1000);
    EXPECT_EQ(Record(recordId).Get_LoadedSize(), 10);
    history->slot_FolderFile_DownloadProgressChanged(a, 1000, 1000);
    history->slot_FolderFile_DownloadProgressChanged(b, 5, 5);
    history->slot_FolderFile_DownloadProgressChanged(999, 5, 5);  // not a file of ours
    // A file that reports failure does not finish or fail the folder.
    history->slot_FolderFile_Finishedloading(b, false);
    EXPECT_TRUE(finished.isEmpty());
    history->slot_FolderFile_DownloadProgressChanged(c, 7, 7);
    EXPECT_EQ(Record(recordId).Get_TotalSize(), 1012);
    history->slot_FolderFile_Finishedloading(c, true);
    EXPECT_EQ(finished, QStringList{"1:1"});
    EXPECT_EQ(Record(recordId).Get_TransferType(), 2);
    EXPECT_EQ(Record(recordId).Get_ResultType(), 2);
    EXPECT_EQ(progress.last(), "1:1012/1012");
}

TEST_F(TransferHistory_DataDriverTest, SingleFileDownloadFromStartToFinish)
{
    history->AddSceneDownloadRecord(33);
    history->AddSceneDownloadRecord(34);
    EXPECT_EQ(Record(1).Get_Id(), 33);
    EXPECT_EQ(Record(2).Get_Id(), 34);

    history->slot_DownloadProgressChanged(33, 100, 1000);
    EXPECT_EQ(progress, QStringList{"33:100/1000"});
    // Paused with 100 bytes, then resumed: the downloader counts from there.
    TransferDataModel paused = Record(1);
    paused.Set_LoadedSize(100);
    paused.Set_TotalSize(1000);
    history->UpdateTransferRecord(1, paused);
    history->SetTransferResultWithSizes(paused, 5);
    history->slot_DownloadProgressChanged(33, 50, 900);
    EXPECT_EQ(progress.last(), "33:150/1000");
    // The pause's sizes are stored; the progress follows within its interval.
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 100);
    EXPECT_TRUE(WaitUntil([&] { return Stored(1).Get_LoadedSize() == 150; }));

    history->slot_ModelFile_Finishedloading(33, true);
    EXPECT_EQ(Record(1).Get_TransferType(), 2);
    EXPECT_EQ(Record(1).Get_ResultType(), 2);
    EXPECT_EQ(finished, QStringList{"33:1"});

    history->slot_ModelFile_Finishedloading(34, false);
    EXPECT_EQ(Record(2).Get_ResultType(), 3);
    // An id without a record changes nothing.
    history->slot_ModelFile_Finishedloading(404, true);
    history->slot_DownloadProgressChanged(404, 1, 2);
    EXPECT_EQ(progress.last(), "404:0/0");
    EXPECT_EQ(finished.size(), 2);
}

TEST_F(TransferHistory_DataDriverTest, ProgressReachesTheStoreOnceAnIntervalAndEveryListAtOnce)
{
    history->AddSceneDownloadRecord(35);
    history->SetProgressSaveInterval(3600 * 1000);  // never, within this test
    for (int loaded = 100; loaded <= 1000; loaded += 100)
        history->slot_DownloadProgressChanged(35, loaded, 1000);
    // Every report went to the lists; none to the store yet.
    EXPECT_EQ(progress.size(), 10);
    EXPECT_EQ(progress.last(), "35:1000/1000");
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 0);
    // When the interval is up, the last report is stored, once.
    history->SaveUnsavedProgress();
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 1000);
    EXPECT_EQ(Stored(1).Get_TotalSize(), 1000);

    // A progress report the store has not got yet does not overwrite the
    // sizes a pause stores with its result.
    history->slot_DownloadProgressChanged(35, 1000, 2000);
    TransferDataModel paused = Record(1);
    paused.Set_LoadedSize(900);
    paused.Set_TotalSize(2000);
    history->SetTransferResultWithSizes(paused, 5);
    history->SaveUnsavedProgress();
    EXPECT_EQ(Stored(1).Get_ResultType(), 5);
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 900);

    // A sign-in reads what this process knew: progress not stored yet is stored first.
    history->AddSceneDownloadRecord(36);
    history->slot_DownloadProgressChanged(36, 10, 20);
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(Record(2).Get_LoadedSize(), 10);
}

TEST_F(TransferHistory_DataDriverTest, CancelledRecordsStayCancelled)
{
    history->AddSceneDownloadRecord(33);
    TransferDataModel running = Record(1);
    running.Set_LoadedSize(70);
    history->UpdateTransferRecord(1, running);
    QList<int> cancelled;
    const QObject receiver;  // goes before `cancelled` does
    QObject::connect(history, &TransferHistory_DataDriver::signal_CancelDownloading, &receiver,
                     [&cancelled](int id) { cancelled << id; });
    history->SetTransferResult(1, 6);
    history->CancelDownloading(33);
    EXPECT_EQ(cancelled, QList<int>{33});
    EXPECT_EQ(Record(1).Get_ResultType(), 6);
    EXPECT_EQ(Record(1).Get_LoadedSize(), 0);
    history->slot_ModelFile_Finishedloading(33, false);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(Stored(1).Get_ResultType(), 6);
}

// 下载 decides from memory which scenes download already: the same scenes the
// store's rows name (one row an item, its newest record's), with and without
// those that failed or were cut off.
TEST_F(TransferHistory_DataDriverTest, TheDownloadingScenesInMemoryAreTheStoresOwn)
{
    for (int scene = 61; scene <= 66; ++scene)
        history->AddSceneDownloadRecord(scene);  // records 1 to 6, running
    history->SetTransferResult(2, 5);             // 62 paused
    history->SetTransferResult(3, 3);             // 63 failed
    history->slot_ModelFile_Finishedloading(64, true);
    history->SetTransferResult(5, 6);             // 65 cancelled
    history->slot_ModelFile_Finishedloading(66, true);
    history->AddSceneDownloadRecord(66);          // record 7: 66 downloads again
    store->WaitForPostedJobs();
    struct Case
    {
        bool withFailed;
        QList<int> downloading;
    };
    for (const Case &c : {Case{false, {61, 62, 66}}, Case{true, {61, 62, 63, 66}}}) {
        QList<int> inMemory = history->GetDownloadingIds(c.withFailed);
        QList<int> stored;
        ASSERT_TRUE(store->GetDownloadingSceneIds(session->GetUserId(), stored, true, c.withFailed));
        std::sort(inMemory.begin(), inMemory.end());
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(inMemory, c.downloading) << c.withFailed;
        EXPECT_EQ(stored, c.downloading) << c.withFailed;
    }
}

TEST_F(TransferHistory_DataDriverTest, LoadAfterSignInMarksRunningFailedAndContinuesNumbers)
{
    SignIn("brand", "brand123");
    for (int i = 0; i < 5; ++i)
        history->AddSceneDownloadRecord(50 + i);
    SignIn("demo", "demo123");
    ASSERT_TRUE(history->LoadTransferHistory());
    QMap<int, TransferDataModel> mine;
    history->GetTransferRecords(&mine);
    EXPECT_TRUE(mine.isEmpty());
    int recordId = 0;
    history->AddUploadRecord(recordId, "model.3vq", "/m/model.3vq");
    EXPECT_EQ(recordId, 6);
    EXPECT_EQ(Record(6).Get_Id(), 6);
    EXPECT_EQ(Record(6).Get_TransferType(), 3);

    // After a restart the running upload reads back failed.
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(Record(6).Get_ResultType(), 3);
}

TEST_F(TransferHistory_DataDriverTest, AResumeContinuesItsRecordAndTheEndFinishesTheRunningOne)
{
    history->AddSceneDownloadRecord(33);
    history->slot_DownloadProgressChanged(33, 400, 1000);
    history->slot_ModelFile_Finishedloading(33, false);
    EXPECT_EQ(Record(1).Get_ResultType(), 3);

    // Resumed with 300 bytes kept: the same record runs again from there.
    history->AddSceneDownloadRecord(33, 300);
    QMap<int, TransferDataModel> records;
    history->GetTransferRecords(&records);
    EXPECT_EQ(records.keys(), QList<int>{1});
    EXPECT_EQ(Record(1).Get_ResultType(), 0);
    EXPECT_EQ(Record(1).Get_LoadedSize(), 300);
    history->slot_DownloadProgressChanged(33, 700, 700);
    EXPECT_EQ(progress.last(), "33:1000/1000");
    history->slot_ModelFile_Finishedloading(33, true);
    EXPECT_EQ(Record(1).Get_TransferType(), 2);
    EXPECT_EQ(Record(1).Get_ResultType(), 2);
    EXPECT_EQ(Stored(1).Get_TransferType(), 2);
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 1000);

    // A late second end finds nothing running: the finished record stays a download.
    history->slot_ModelFile_Finishedloading(33, true);
    EXPECT_EQ(Record(1).Get_TransferType(), 2);
    EXPECT_EQ(Stored(1).Get_TransferType(), 2);

    // The next download of the scene is a transfer of its own.
    history->AddSceneDownloadRecord(33);
    history->GetTransferRecords(&records);
    EXPECT_EQ(records.keys(), (QList<int>{1, 2}));
    history->slot_ModelFile_Finishedloading(33, true);
    EXPECT_EQ(Record(1).Get_TransferType(), 2);
    EXPECT_EQ(Record(2).Get_TransferType(), 2);
    EXPECT_EQ(Record(2).Get_ResultType(), 2);
}

// The validator of the answer that started a scene's kept package goes with
// its record into the store at once, so that a resume after a restart names
// it as "If-Range"; a download from the first byte starts without one, and
// a text that could not go into a request header is not kept.
TEST_F(TransferHistory_DataDriverTest, TheKeptPackagesValidatorGoesWithItsRecord)
{
    history->AddSceneDownloadRecord(34, 0, "scene_34_v1.voqvr");
    history->slot_DownloadProgressChanged(34, 400, 1000);
    history->slot_DownloadValidator(34, "\"v-1\"");
    EXPECT_EQ(Record(1).Get_ResumeValidator(), QByteArray("\"v-1\""));
    // This run's reports still count from where it started.
    EXPECT_EQ(Record(1).Get_LoadedSize(), 0);
    EXPECT_EQ(Stored(1).Get_ResumeValidator(), QByteArray("\"v-1\""));
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 400);
    EXPECT_EQ(Stored(1).Get_PackageFile(), "scene_34_v1.voqvr");

    // The program ends under the download; the next one reads it back.
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(Record(1).Get_ResumeValidator(), QByteArray("\"v-1\""));
    // A resume keeps it, and so does a list's older copy saved over it.
    history->AddSceneDownloadRecord(34, 300);
    EXPECT_EQ(Record(1).Get_ResumeValidator(), QByteArray("\"v-1\""));
    TransferDataModel listCopy = Record(1);
    listCopy.Set_ResumeValidator(QByteArray());
    history->SetDownloadRecordAndSave(1, listCopy);
    EXPECT_EQ(Stored(1).Get_ResumeValidator(), QByteArray("\"v-1\""));
    // A download from the first byte starts a new file.
    history->AddSceneDownloadRecord(34, 0);
    EXPECT_TRUE(Record(1).Get_ResumeValidator().isEmpty());
    EXPECT_TRUE(Stored(1).Get_ResumeValidator().isEmpty());
    // No header text: not stored.
    history->slot_DownloadValidator(34, "\"a\"\r\nX-Other: 1");
    EXPECT_TRUE(Stored(1).Get_ResumeValidator().isEmpty());
    EXPECT_EQ(Stored(1).Get_PackageFile(), "scene_34_v1.voqvr");
    // A file that arrived whole is not resumed.
    history->slot_DownloadValidator(34, "\"v-2\"");
    EXPECT_EQ(Stored(1).Get_ResumeValidator(), QByteArray("\"v-2\""));
    history->slot_ModelFile_Finishedloading(34, true);
    EXPECT_TRUE(Record(1).Get_ResumeValidator().isEmpty());
    EXPECT_TRUE(Stored(1).Get_ResumeValidator().isEmpty());
}

TEST_F(TransferHistory_DataDriverTest, PausingTheSessionsDownloadsStoresThemPausedAndStopsThem)
{
    history->AddSceneDownloadRecord(40);
    history->AddSceneDownloadRecord(41);
    history->slot_ModelFile_Finishedloading(41, true);  // finished: not paused
    history->slot_DownloadProgressChanged(40, 10, 100);
    QList<int> stopped;
    const QObject receiver;
    QObject::connect(history, &TransferHistory_DataDriver::signal_CancelDownloading, &receiver,
                     [&stopped](int id) { stopped << id; });
    EXPECT_EQ(history->PauseSceneDownloads(), QList<int>{40});
    EXPECT_EQ(stopped, QList<int>{40});
    EXPECT_EQ(Record(1).Get_ResultType(), 5);
    EXPECT_EQ(Stored(1).Get_ResultType(), 5);
    EXPECT_EQ(Stored(1).Get_LoadedSize(), 10);
    EXPECT_EQ(Stored(1).Get_TotalSize(), 100);
    // The stopped download's end leaves the pause as it is.
    history->slot_ModelFile_Finishedloading(40, false);
    EXPECT_EQ(Record(1).Get_ResultType(), 5);
    EXPECT_EQ(Stored(1).Get_ResultType(), 5);
    EXPECT_EQ(finished.last(), "40:0");
    EXPECT_TRUE(history->PauseSceneDownloads().isEmpty());
}

TEST_F(TransferHistory_DataDriverTest, DownloadsWaitingWhenTheProgramEndedAreHandedBackOnce)
{
    history->AddSceneDownloadRecord(61);                    // waiting: no byte yet
    history->AddSceneDownloadRecord(62);
    history->slot_DownloadProgressChanged(62, 5, 50);       // running
    ASSERT_TRUE(history->LoadTransferHistory());
    EXPECT_EQ(history->TakeWaitingSceneIds(), QList<int>{61});
    EXPECT_TRUE(history->TakeWaitingSceneIds().isEmpty());
    // Both read failed, as the program's end left them.
    EXPECT_EQ(Record(1).Get_ResultType(), 3);
    EXPECT_EQ(Record(2).Get_ResultType(), 3);
}

} // namespace
