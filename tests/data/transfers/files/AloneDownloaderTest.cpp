// Single-file downloads with progress and their registry by task key.
#include "app/AppPaths.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "store/StoreInspector.h"
#include "support/SimServer.h"
#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"

#include <QPointer>
#include <QProgressBar>

using namespace transfertest;

namespace {

// Collects each finished signal as an (id, ok) pair in order of arrival. Tests compare the whole
// list, so a second answer for the same task shows up as an extra entry.
struct Answers
{
    explicit Answers(AloneDownloaderWithProgress *d)
    {
        // The connection has no context object, so the lambda runs directly in the emitting thread
        // and the connection lasts as long as the downloader. This object must therefore stay in
        // place while the downloader can still signal.
        QObject::connect(d, &SkpFileLoopDownloader::Signal_one_file_download_finished,
                         [this](int id, bool ok) { list.append(qMakePair(id, ok)); });
    }
    QList<QPair<int, bool>> list;
};

class AloneDownloads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a server without a port.
        ASSERT_TRUE(server.isRunning());
        // Both paths end in a slash because file names are appended to them by plain
        // concatenation. Two folders let a test check the saved file and the leftovers separately.
        tmp = db.DataDir() + "alone_tmp/";
        final = db.DataDir() + "alone_final/";
    }
    void TearDown() override { UserDataDir.clear(); }

    QString Url(const std::string &path) const { return QString::fromStdString(server.origin() + path); }

    StoreInspector db;
    SimServer server{SimServer::Empty};
    QString tmp, final;
};

TEST_F(AloneDownloads, TheFinalFileIsNamedAfterTheTaskOrTheUrl)
{
    struct Case
    {
        const char *path;
        bool keepUrlName;
        const char *expected;
    };
    // The saved name is the task id, a dot and the suffix of the URL's name: id 17 with "m.png"
    // gives "17.png". Without a suffix the dot stays, so "setup" gives "17.".
    const std::vector<Case> cases = {
        {"/static/gen/3000/m.png", false, "17.png"},
        {"/static/gen/3000/m.png", true, "m.png"},
        {"/static/gen/3000/setup", false, "17."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Without this, the "17.png" of the first case would still be listed when the second case
        // expects "m.png" alone.
        QDir(final).removeRecursively();
        AloneDownloaderWithProgress d(tmp, final);
        d.SetKeepUrlFileName(c.keepUrlName);
        Answers a(&d);
        d.StartDownload(17, Url(c.path));
        EXPECT_TRUE(d.IsLoopRunning());
        ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
        EXPECT_EQ(a.list, (QList<QPair<int, bool>>{{17, true}}));
        // The server generates the bytes from the name in the URL, so the expected content is
        // built from "m.png" even where the file is saved as "17.png".
        const QString name = QFileInfo(c.path).fileName();
        EXPECT_EQ(FilesBelow(final), QStringList{c.expected});
        EXPECT_EQ(ReadAll(final + c.expected), Generated(name.toStdString(), 0, 3000));
        EXPECT_TRUE(FilesBelow(tmp).isEmpty());
        // Done with its file: the loop is stopped until the next start.
        ASSERT_TRUE(WaitUntil([&] { return !d.IsLoopRunning(); }));
    }
}

TEST_F(AloneDownloads, TheProgressBarFollowsTheCurrentFile)
{
    AloneDownloaderWithProgress d(tmp, final);
    QProgressBar bar;
    bar.setRange(0, 100);
    d.SetProgressWidget(&bar);
    Answers a(&d);
    d.StartDownload(5, Url("/static/gen/400000/big.bin"));
    ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
    EXPECT_EQ(bar.value(), 100);

    struct Step
    {
        int id;
        qint64 received, total;
        int value;
    };
    // The bar starts at 100 from the real download, so the first step has to move it down: 500 of
    // 2000 is 25. The step for id 6 would read 100 if ids were ignored; the current id is 5, so
    // the 0 from the step before stays.
    const std::vector<Step> steps = {
        {5, 500, 2000, 25},
        {5, 999, 1000, 0},   // 1000 bytes or less: 0 until the end
        {5, 1000, 1000, 0},
        {6, 2000, 2000, 0},  // another id: unchanged
        {5, 2000, 2000, 100},
    };
    for (const Step &s : steps) {
        // The slot is called directly, without a transfer or the event loop, so the value can be
        // read straight after it.
        d.slot_DownloadProgressChanged(s.id, s.received, s.total);
        EXPECT_EQ(bar.value(), s.value) << s.received << "/" << s.total;
    }
}

TEST_F(AloneDownloads, AProgressBarThatIsGoneIsLeftAlone)
{
    AloneDownloaderWithProgress d(tmp, final);
    auto *bar = new QProgressBar;
    d.SetProgressWidget(bar);
    // The bar goes away between being handed over and the first progress report, as when a page
    // closes early. The download must still end in success.
    delete bar;
    Answers a(&d);
    d.StartDownload(5, Url("/static/gen/200000/b.bin"));
    ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
    EXPECT_TRUE(a.list.first().second);
}

TEST_F(AloneDownloads, CancelledDownloadsAreAnsweredOnce)
{
    {
        // Running: the transfer ends as a failure and leaves no file.
        AloneDownloaderWithProgress d(tmp, final);
        Answers a(&d);
        d.StartDownload(8, Url("/static/stall/100000/100/c.bin"));
        // Waiting for the server to see the request makes sure that the cancel meets a running
        // transfer and not a queued task.
        ASSERT_TRUE(WaitUntil([&] { return server->hits("/static/stall/100000/100/c.bin") > 0; }));
        Spin(100);
        emit d.signal_CancelDownloading(8);
        ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
        // Leaves time for a late second answer, which the exact list comparison below would catch.
        Spin(100);
        EXPECT_EQ(a.list, (QList<QPair<int, bool>>{{8, false}}));
        EXPECT_TRUE(FilesBelow(final).isEmpty());
        EXPECT_TRUE(FilesBelow(tmp).isEmpty());
    }
    {
        // Still queued: taken off the queue, answered all the same.
        AloneDownloaderWithProgress d(tmp, final);
        Answers a(&d);
        d.StartDownload(9, Url("/static/gen/10/q.bin"));
        // The event loop gets no turn between start and cancel, so the task is still in the queue
        // here.
        emit d.signal_CancelDownloading(9);
        ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
        // Gives the loop time to send the request if the task had stayed queued, and a duplicate
        // answer time to arrive. The hit count of 0 then shows that the server was never asked.
        Spin(700);
        EXPECT_EQ(a.list, (QList<QPair<int, bool>>{{9, false}}));
        EXPECT_EQ(server->hits("/static/gen/10/q.bin"), 0);
    }
}

TEST_F(AloneDownloads, RefusedAndMisplacedFilesAreFailures)
{
    {
        // An id past its failure limit is answered at once.
        AloneDownloaderWithProgress d(tmp, final);
        Answers a(&d);
        // Brings id 3 exactly to the limit without any transfer; reaching the limit is already
        // enough for the start to be refused.
        for (int i = 0; i < PicLoopDownLoader::kMaxFailuresPerId; ++i)
            d.CountFailure(3);
        d.StartDownload(3, Url("/static/gen/10/r.bin"));
        ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
        EXPECT_EQ(a.list, (QList<QPair<int, bool>>{{3, false}}));
    }
    {
        // The file cannot be put in place (a folder holds its name): no success.
        ASSERT_TRUE(QDir().mkpath(final + "4.bin/inside"));
        AloneDownloaderWithProgress d(tmp, final);
        Answers a(&d);
        d.StartDownload(4, Url("/static/gen/10/f.bin"));
        ASSERT_TRUE(WaitUntil([&] { return !a.list.isEmpty(); }));
        EXPECT_EQ(a.list, (QList<QPair<int, bool>>{{4, false}}));
        EXPECT_TRUE(FilesBelow(tmp).isEmpty());
    }
}

TEST_F(AloneDownloads, TheRegistryKeepsDownloadersByKey)
{
    // The registry is one instance for the whole process, so keys left behind would be seen by
    // later tests. Each test here takes out the keys it put in.
    AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
    AloneDownloaderWithProgress *a = registry->GetOrCreate("NB_MAT_12", tmp, final);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(registry->GetOrCreate("NB_MAT_12", tmp, final), a);
    EXPECT_TRUE(registry->Contains("NB_MAT_12"));
    EXPECT_FALSE(registry->ContainsKeyPart("FR_MAT_PLAN_"));
    AloneDownloaderWithProgress *plan = registry->GetOrCreate("FR_MAT_PLAN_3", tmp, final);
    EXPECT_TRUE(registry->ContainsKeyPart("FR_MAT_PLAN_"));
    EXPECT_FALSE(registry->ContainsKeyPart("fr_mat_plan_"));

    // Removal releases the downloader later, from the event loop. The guarded pointer shows when
    // that has happened; the plain pointer must not be used after it.
    QPointer<AloneDownloaderWithProgress> watched = a;
    registry->Remove("NB_MAT_12");
    registry->Remove("NO_SUCH_KEY");
    EXPECT_FALSE(registry->Contains("NB_MAT_12"));
    ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }));  // released
    AloneDownloaderWithProgress *again = registry->GetOrCreate("NB_MAT_12", tmp, final);
    // The new address is not compared with the old one, because the allocator may hand out the
    // same memory again.
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(registry->Contains("NB_MAT_12"));

    // A downloader made elsewhere can be registered too; the lookup then returns it instead of
    // making another.
    auto *own = new AloneDownloaderWithProgress(tmp, final);
    registry->Insert("DOWNLOADING_FR_SETUP", own);
    EXPECT_EQ(registry->GetOrCreate("DOWNLOADING_FR_SETUP", tmp, final), own);
    registry->Remove("DOWNLOADING_FR_SETUP");
    registry->Remove("FR_MAT_PLAN_3");
    registry->Remove("NB_MAT_12");
    // Every key used in this test contains an underscore, so no match means that none of them is
    // left.
    EXPECT_FALSE(registry->ContainsKeyPart("_"));
    Q_UNUSED(plan);

    // Clearing deletes every downloader still registered, at once, and
    // forgets the keys.
    QPointer<AloneDownloaderWithProgress> made = registry->GetOrCreate("NB_MAT_7", tmp, final);
    QPointer<AloneDownloaderWithProgress> inserted = new AloneDownloaderWithProgress(tmp, final);
    registry->Insert("FR_9", inserted);
    registry->Clear();
    // No event loop turn lies between the clearing and this check, so a deferred release like that
    // of a single removal would fail here.
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(inserted.isNull());
    EXPECT_FALSE(registry->ContainsKeyPart("_"));
}

TEST_F(AloneDownloads, ThePageFlowEndsWithTheKeyReleased)
{
    // What a page does: look the key up, start, and remove it on the answer.
    AloneDownloaderManager *registry = MMSCMibSingleton<AloneDownloaderManager>::instance();
    const QString key = "NB_MAT_77";
    ASSERT_FALSE(registry->Contains(key));
    AloneDownloaderWithProgress *d = registry->GetOrCreate(key, tmp, final);
    bool answered = false;
    // The queued connection runs the handler after the signal's emission has returned, so the
    // downloader is not released from inside its own signal. With the downloader as context, the
    // connection ends with it.
    QObject::connect(d, &SkpFileLoopDownloader::Signal_one_file_download_finished, d,
                     [&](int, bool) {
                         answered = true;
                         registry->Remove(key);
                     },
                     Qt::QueuedConnection);
    // The file is missing on the server. The handler ignores the success flag, so the key is
    // released after a failure as well.
    d->StartDownload(77, Url("/static/files/not-there.png"));
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_FALSE(registry->Contains(key));
}

} // namespace
