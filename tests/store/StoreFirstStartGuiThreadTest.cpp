// A first start (no store file yet) on a slow disk: the store is made before
// the first window's first paint, its first writes go to its writer, and the
// end of its unsynced start (a statement on the connection, under the
// store's lock) runs on that writer too. From the first paint on the GUI
// thread neither calls on the store's files nor takes the store's lock: a
// copy of this program holds that lock on the writer's thread across the
// first turns of the event loop, and the GUI thread turns meanwhile.

#include "store/LocalStoreDataDriver.h"
#include "tests/store/StoreInspector.h"

#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Named apart: the test sources are compiled in batches.
namespace storefirststart {

const char kChild[] = "VOQ_STORE_FIRST_START_CHILD";

// ----- the copy's side -----

class FirstStartDriver : public LocalStoreDataDriver
{
public:
    using LocalStoreDataDriver::StoreLock;
    bool FreshAndUnsynced() const { return store && store->IsFreshAndUnsynced(); }
};

// The first window: it tells its first paint.
class FirstWindow : public QWidget
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override { painted = true; }
};

// The writer's thread inside a store operation, holding the store's lock
// until the GUI thread has turned (or, so that a GUI thread stuck on the
// lock ends at all, until its bound: `releasedByBound` then tells).
struct WriterHold
{
    QSemaphore entered;
    QSemaphore go;
    std::atomic<bool> releasedByBound{false};
};

TEST(StoreFirstStartChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by StoreFirstStartGuiThread, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";
    StoreInspector db;
    ASSERT_FALSE(QFileInfo::exists(db.StoreFile())) << "not a first start";
    const QString data = QDir::cleanPath(db.DataDir());
    const QStringList storeFiles = {data + "/u", data + "/u-wal", data + "/u-shm", data + "/u-journal"};

    // The start-up, on a slow disk from here on: the store made on this
    // thread, the defaults of a first start handed to its writer...
    disk.hold(0);
    FirstStartDriver driver;
    ASSERT_TRUE(driver.IsStoreOpen());
    const bool freshAtStart = driver.FreshAndUnsynced();
    driver.PostJob([](LocalStoreDataDriver *store) {
        store->SaveUserSettings({{"isfrist_start", "1"}, {"showhelp", "1"}, {"s_lasteml", ""}});
    });
    // ... and the writer in a store operation of its own, under the lock.
    auto hold = std::make_shared<WriterHold>();
    driver.PostJob([hold](LocalStoreDataDriver *store) {
        FirstStartDriver::StoreLock lock(store);
        hold->entered.release();
        if (!hold->go.tryAcquire(1, 20000))
            hold->releasedByBound = true;
    });
    ASSERT_TRUE(AcquireWithin(hold->entered)) << "the writer did not take the store's lock";

    // The first window, and from its first paint on the GUI thread's calls
    // on the store's files are counted while its event loop turns.
    FirstWindow window;
    window.resize(300, 200);
    window.show();
    disk.clear();
    int turns = 0;
    QTimer turning;
    QObject::connect(&turning, &QTimer::timeout, [&turns] { ++turns; });
    turning.start(0);
    const bool turned = WaitUntil([&] { return window.painted && turns >= 5; });
    turning.stop();
    const long recordedEnd = disk.recorded();
    hold->go.release();

    // The writer ends the fresh start after what was posted before.
    const bool freshEnded = WaitUntil([&] { return !driver.FreshAndUnsynced(); });
    driver.WaitForPostedJobs();
    StringMap settings;
    const bool read = driver.LoadUserSettings(settings);
    disk.hold(1);

    long onStore = 0;
    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(recordedEnd, 24)) {
        if (!storeFiles.contains(call.path))
            continue;
        ++onStore;
        calls << QString("%1 %2 [%3]").arg(call.kind).arg(call.path, call.chain);
    }
    PrintSlowDiskResult("fresh", QString("at start %1, ended %2").arg(freshAtStart).arg(freshEnded));
    PrintSlowDiskResult("turned", turned ? "yes" : "no");
    PrintSlowDiskResult("released_by_bound", hold->releasedByBound ? "yes" : "no");
    PrintSlowDiskResult("settings", read ? settings.value("isfrist_start") + "," + settings.value("showhelp") : "none");
    PrintSlowDiskResult("other_calls", QString::number(disk.delayed(2047, 0) - disk.delayed(2047, 1)));
    PrintSlowDiskResult("gui_store_calls", QString::number(onStore));
    PrintSlowDiskResult("gui_store_call_chains", calls.join(" | "));
}

// ----- the test's side -----

TEST(StoreFirstStartGuiThread, TheGuiThreadNeitherCallsOnTheStoresFilesNorTakesItsLockAfterTheFirstPaint)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run =
        RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                          QStringLiteral("StoreFirstStartChild.Runs"),
                          QStringLiteral("open,truncate,sync,rename,remove,stat,access,read,lock"), 5);
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const std::string output = run.output.right(4000).toStdString();
    ASSERT_EQ(run.exitCode, 0) << output;
    EXPECT_EQ(run.Value("fresh"), "at start 1, ended 1") << output;
    EXPECT_EQ(run.Value("turned"), "yes") << output;
    // The GUI thread turned while the writer held the store's lock: it never
    // waited for that lock (the writer let go when the GUI thread had turned,
    // not at its bound).
    EXPECT_EQ(run.Value("released_by_bound"), "no") << output;
    // What the first start handed to the writer is in the store.
    EXPECT_EQ(run.Value("settings"), "1,1") << output;
    // The slow disk saw the other threads' calls (so it sees such calls at
    // all)...
    EXPECT_GT(run.Value("other_calls").toLong(), 0) << output;
    // ... and none of the GUI thread's on the store's files.
    EXPECT_EQ(run.Value("gui_store_calls"), QString("0")) << run.Value("gui_store_call_chains").toStdString();
#endif
}

} // namespace storefirststart
