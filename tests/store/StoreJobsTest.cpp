// The store's writer thread (a SerialExecutor): the jobs the GUI thread hands
// off run in order on a thread of their own, whoever reads what they wrote
// sees it, and the driver never goes while they run.
#include "app/AppPaths.h"
#include "data/records/TransferDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/ProcessSingletons.h"
#include "support/ProgramLog.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The store driver's side: jobs get the driver, reads of the tables they
// write wait for them, and a read's answer comes back on the caller's thread.
class StoreJobsTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        store->Init();
    }

    static TransferDataModel Download(int recordId, int sceneId, qint64 loaded, qint64 total)
    {
        TransferDataModel record;
        record.Set_RecordId(recordId);
        record.Set_Id(sceneId);
        record.Set_TransferType(1);
        record.Set_LoadedSize(loaded);
        record.Set_TotalSize(total);
        return record;
    }

    LocalStoreDataDriver *store = nullptr;
};

TEST_F(StoreJobsTest, AReadOfTheTransfersSeesTheWritesHandedOffBeforeIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QThread *writer = nullptr;
    // The first job holds the writer until the read is under way.
    store->PostJob([released, &writer](LocalStoreDataDriver *) {
        writer = QThread::currentThread();
        released.wait();
    });
    for (int i = 1; i <= 3; ++i)
        store->PostJob([i](LocalStoreDataDriver *s) { s->SaveTransferHistoryData(Download(i, 40 + i, i, 10), 77); });
    store->PostJob([](LocalStoreDataDriver *s) { s->UpdateTransferingProgress(42, 9, 10, 77); });
    std::thread releaser([&release] { release.set_value(); });
    QList<int> ids;
    ASSERT_TRUE(store->GetDownloadingSceneIds(77, ids, true));
    releaser.join();
    EXPECT_EQ(ids, (QList<int>{41, 42, 43}));
    EXPECT_NE(writer, nullptr);
    EXPECT_NE(writer, QThread::currentThread());
    int loaded = -1;
    int downloading = -1;
    ASSERT_TRUE(store->CountScenes(77, loaded, downloading));
    EXPECT_EQ(downloading, 3);
}

TEST_F(StoreJobsTest, AHandedOffReadAnswersOnTheCallersThreadAfterTheWritesBeforeIt)
{
    store->PostJob([](LocalStoreDataDriver *s) { s->SaveTransferHistoryData(Download(1, 51, 0, 0), 88); });
    QObject context;
    QThread *answeredOn = nullptr;
    int answer = -1;
    store->PostRead(
        &context,
        [](LocalStoreDataDriver *s) {
            int loaded = 0;
            int downloading = 0;
            s->CountScenes(88, loaded, downloading);
            return downloading;
        },
        [&](int downloading) {
            answeredOn = QThread::currentThread();
            answer = downloading;
        });
    ASSERT_TRUE(WaitUntil([&] { return answer >= 0; }));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

// The program's end gives the store's writes its share and logs by count
// what the disk kept it from writing; they are not written.
TEST_F(StoreJobsTest, TheProgramsEndLogsTheWritesItCouldNotWaitFor)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    store->PostJob([&holding, released](LocalStoreDataDriver *) {
        holding = true;
        released.wait();
    });
    for (int i = 1; i <= 2; ++i)
        store->PostJob([i](LocalStoreDataDriver *s) { s->SaveTransferHistoryData(Download(i, 60 + i, 0, 10), 66); });
    ASSERT_TRUE(WaitUntil([&holding] { return holding.load(); }));
    {
        auto ending = std::async(std::launch::async, [this] { return store->WaitAtProgramEnd(20); });
        const bool ended = ending.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        release.set_value();  // (an end that waits for the held job ends now)
        ASSERT_TRUE(ended) << "the end waited for the held job";
        EXPECT_EQ(ending.get(), 3);
    }
    FlushProgramLog();
    EXPECT_TRUE(LogText().contains("the program ends with 3 of 3 store writes not done")) << LogText().toStdString();
    QList<int> ids;
    ASSERT_TRUE(store->GetDownloadingSceneIds(66, ids, true));
    EXPECT_TRUE(ids.isEmpty());
}

// A driver that ends (a test's reset) ends only after its jobs, the ones they
// post while it ends among them: a job that uses the driver's queue (a removal
// set aside that posts its record's end, a history write) never finds it gone.
TEST_F(StoreJobsTest, TheDriverEndsOnlyAfterItsJobsAndTheJobsTheyPost)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    store->PostJob([&holding, released](LocalStoreDataDriver *s) {
        holding = true;
        released.wait();
        s->WaitForPostedJobs();
        s->PostJob([](LocalStoreDataDriver *later) { later->SaveTransferHistoryData(Download(1, 71, 0, 10), 55); });
    });
    ASSERT_TRUE(WaitUntil([&holding] { return holding.load(); }));
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    EXPECT_TRUE(ResetSingleton<LocalStoreDataDriver>());
    releaser.join();
    store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    QList<int> ids;
    ASSERT_TRUE(store->GetDownloadingSceneIds(55, ids, true));
    EXPECT_EQ(ids, QList<int>{71});
}

TEST_F(StoreJobsTest, NoAnswerReachesAContextThatIsGone)
{
    bool answered = false;
    {
        QObject context;
        store->PostRead(&context, [](LocalStoreDataDriver *) { return 1; }, [&answered](int) { answered = true; });
    }
    store->WaitForPostedJobs();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
