// The store's writer thread: the jobs the GUI thread hands off run in
// order on a thread of their own, and whoever reads what they wrote sees it.
#include "app/AppPaths.h"
#include "data/records/TransferDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreWriteQueue.h"
#include "support/DataDirTest.h"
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

TEST(StoreWriteQueue, JobsRunInTheOrderPostedOnOneThreadOfTheirOwn)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    StoreWriteQueue queue;
    for (int i = 0; i < 50; ++i) {
        queue.Post([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    queue.WaitForPostedJobs();
    EXPECT_EQ(queue.PendingJobs(), 0);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (const std::thread::id &id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(StoreWriteQueue, WaitingReturnsOnlyOnceTheJobsPostedBeforeHaveRun)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ran{false};
    StoreWriteQueue queue;
    queue.Post([released] { released.wait(); });
    queue.Post([&ran] { ran = true; });
    EXPECT_EQ(queue.PendingJobs(), 2);
    std::thread releaser([&release] { release.set_value(); });
    queue.WaitForPostedJobs();
    EXPECT_TRUE(ran.load());
    releaser.join();
}

TEST(StoreWriteQueue, AJobThatWaitsForTheQueueOnItsOwnThreadGoesOn)
{
    StoreWriteQueue queue;
    bool onQueueThread = false;
    int later = 0;
    queue.Post([&] {
        onQueueThread = queue.IsQueueThread();
        queue.WaitForPostedJobs();  // would wait for itself
    });
    queue.Post([&later] { later = 1; });
    queue.WaitForPostedJobs();
    EXPECT_TRUE(onQueueThread);
    EXPECT_FALSE(queue.IsQueueThread());
    EXPECT_EQ(later, 1);
}

TEST(StoreWriteQueue, AJobThatThrowsDoesNotStopTheOnesAfterIt)
{
    StoreWriteQueue queue;
    int after = 0;
    queue.Post([] { throw std::runtime_error("broken job"); });
    queue.Post([] { throw 7; });
    queue.Post([&after] { after = 1; });
    queue.WaitForPostedJobs();
    EXPECT_EQ(after, 1);
}

TEST(StoreWriteQueue, ItsEndRunsTheJobsStillWaiting)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    {
        StoreWriteQueue queue;
        queue.Post([released] { released.wait(); });
        for (int i = 0; i < 5; ++i)
            queue.Post([&ran] { ++ran; });
        release.set_value();
    }
    EXPECT_EQ(ran.load(), 5);
}

// The program's end waits its bound for a job the disk holds and no longer:
// it counts what is not done (the job under way and those behind it), drops
// the ones not begun and every later one, and nothing waits for the queue
// any more. The job under way still ends as it ends.
TEST(StoreWriteQueue, TheEndWaitsItsBoundThenDropsWhatIsLeft)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    std::atomic<bool> heldJobEnded{false};
    std::atomic<int> ran{0};
    {
        StoreWriteQueue queue;
        queue.Post([&ran] { ++ran; });
        queue.Post([&, released] {
            holding = true;
            released.wait();
            heldJobEnded = true;
        });
        for (int i = 0; i < 3; ++i)
            queue.Post([&ran] { ++ran; });
        ASSERT_TRUE(WaitUntil([&holding] { return holding.load(); }));

        auto ending = std::async(std::launch::async, [&queue] { return queue.EndWithin(20); });
        if (ending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            release.set_value();
            FAIL() << "the end waited for the held job";
        }
        EXPECT_EQ(ending.get(), 4);
        EXPECT_EQ(queue.EndWithin(20), 0) << "once only";

        queue.Post([&ran] { ++ran; });
        EXPECT_EQ(queue.DroppedAfterEnd(), 1);
        queue.WaitForPostedJobs();  // at once: nothing runs any more
        EXPECT_FALSE(queue.WaitForPostedJobs(0));
        EXPECT_EQ(queue.PendingJobs(), 1) << "the job under way";
        release.set_value();
    }
    EXPECT_TRUE(heldJobEnded.load());
    EXPECT_EQ(ran.load(), 1);
}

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
