// The download objects and the one download thread they share: the owner's
// thread asks (start, cancel, delete) and never waits for the download
// thread, whose answer (the end) comes later, once; many download objects
// start no thread of their own and reuse the connections kept on it.

#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/base/DownloadThread.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/WaitUntil.h"

#include <QTimer>

#include <memory>
#include <random>

using namespace transfertest;

namespace {

// Every end of a worker, with what its folder held when the end was heard.
struct EndProbe
{
    EndProbe(MyHttpDownloader &w, const QString &folder)
    {
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished,
                         [this, folder](int id, QString, bool hasError, MyHttpDownloader *loader) {
                             ++count;
                             lastId = id;
                             error = hasError;
                             errorText = loader->GetErrorText();
                             filesAtEnd = FilesBelow(folder) + OpenFilesIn(folder);
                         });
        QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                         [this](int, qint64 done, qint64) { received = done; });
    }
    int count = 0;
    int lastId = -1;
    bool error = false;
    QString errorText;
    QStringList filesAtEnd;  // named or open (a temporary file without a name yet)
    qint64 received = 0;
};

class DownloadThreads : public SimFolderTest
{
};

TEST_F(DownloadThreads, CancelAndDeleteReturnWhileTheDownloadThreadIsBusy)
{
    // The server sends part of the file and waits; the download thread is
    // then held in a call of the test's. Cancel and delete must return while
    // it is held; what they asked for happens once it is free.
    const std::string path = "/static/stall/100000/4000/b.bin";
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "cancel");
        auto w = std::make_unique<MyHttpDownloader>();
        EndProbe probe(*w, dir.path());
        int ends = 0;
        QObject::connect(w.get(), &MyHttpDownloader::DownAllFinished, [&ends] { ++ends; });
        w->SetTask(5, Url(path));
        ASSERT_TRUE(w->StartDownload(QUrl(Url(path)), File("b.bin")));
        ASSERT_TRUE(WaitUntil([&] { return probe.received >= 4000; }));
        ASSERT_FALSE(OpenFilesIn(dir.path()).isEmpty());
        ASSERT_NE(w->TransferThread(), nullptr);
        {
            ThreadBlock block(w->TransferThread());
            if (deleting)
                w.reset();
            else
                w->CancelDownload();
            EXPECT_FALSE(block.releasedByBound) << "returned only once the download thread was free";
            EXPECT_EQ(ends, 0);
            if (!deleting) {
                EXPECT_TRUE(w->IsDownloading());
            }
        }
        if (deleting) {
            // Nothing is reported; the partial file goes on the download thread.
            ASSERT_TRUE(WaitUntil([&] { return OpenFilesIn(dir.path()).isEmpty(); }));
            EXPECT_TRUE(FilesBelow(dir.path()).isEmpty());
            Spin(50);
            EXPECT_EQ(ends, 0);
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
        Spin(50);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(probe.lastId, 5);
        EXPECT_TRUE(probe.error);
        EXPECT_EQ(probe.errorText.toStdString(), "Error:NetworkError code:user cancel...");
        // Heard once the partial file was gone.
        EXPECT_TRUE(probe.filesAtEnd.isEmpty()) << probe.filesAtEnd.join(",").toStdString();
        EXPECT_FALSE(w->IsDownloading());
    }
}

TEST_F(DownloadThreads, ACancelledLargeDownloadEndsWhenItsFileIsGone)
{
    // Past the first mebibyte the partial file is removed on a pool thread,
    // held here: the end waits for it, the owner's thread does not.
    const std::string path = "/static/stall/6000000/4000000/l.bin";
    MyHttpDownloader w;
    EndProbe probe(w, dir.path());
    w.SetTask(6, Url(path));
    ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), File("l.bin")));
    ASSERT_TRUE(WaitUntil([&] { return probe.received >= 3000000; }));
    PoolHold hold;
    w.CancelDownload();
    Spin(100);
    EXPECT_EQ(probe.count, 0);
    EXPECT_TRUE(w.IsDownloading());
    EXPECT_FALSE(OpenFilesIn(dir.path()).isEmpty()) << "the removal waits for the pool";
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return probe.count > 0; }));
    EXPECT_EQ(probe.count, 1);
    EXPECT_TRUE(probe.error);
    EXPECT_TRUE(probe.filesAtEnd.isEmpty()) << probe.filesAtEnd.join(",").toStdString();
}

// The target is opened by the download thread, never by the thread that
// starts the download: held busy here, that thread has not touched the file
// when the start returns (a kept file is not yet cut to nothing), and a file
// that cannot be opened is no refusal of the start but the download's one
// end, with its failure, once the thread is free.
TEST_F(DownloadThreads, TheTargetIsOpenedOnTheDownloadThreadAndARefusedOpenIsTheEnd)
{
    const QByteArray kept("what an earlier download kept");
    const struct
    {
        const char *what;
        QString name;         // below the test's folder
        bool keepPartial;
        bool slice;           // a range from byte 10 on
        std::function<void(const QString &target)> arrange;
        bool ok;
        DownloadFailure::Cause cause;  // of a failure
    } cases[] = {
        {"a whole file kept partial over a kept file", "kept.bin", true, false,
         [&kept](const QString &target) { ASSERT_TRUE(WriteAll(target, kept)); }, true, DownloadFailure::None},
        {"a synced whole file into a folder that is not there", "missing/folder/a.bin", false, false,
         [](const QString &) {}, false, DownloadFailure::Other},
        {"a synced whole file where a folder is", "folder.bin", false, false,
         [](const QString &target) { ASSERT_TRUE(QDir().mkpath(target)); }, false, DownloadFailure::Other},
        {"a range kept partial where a folder is", "range.bin", true, true,
         [](const QString &target) { ASSERT_TRUE(QDir().mkpath(target)); }, false, DownloadFailure::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = File(c.name);
        ASSERT_NO_FATAL_FAILURE(c.arrange(target));
        const QStringList before = FilesBelow(dir.path());
        const std::string path = "/static/gen/5000/" + QFileInfo(target).fileName().toStdString();
        MyHttpDownloader w;
        EndProbe probe(w, dir.path());
        w.SetTask(9, Url(path));
        w.SetKeepPartial(c.keepPartial);
        {
            ThreadBlock block(DownloadThread::Get());
            const bool started = c.slice ? w.StartSliceDownload(QUrl(Url(path)), target, 10, -1)
                                         : w.StartDownload(QUrl(Url(path)), target);
            EXPECT_TRUE(started);
            EXPECT_TRUE(w.IsDownloading());
            Spin(20);
            // Nothing of it has happened yet: no end, and the file as it was.
            EXPECT_EQ(probe.count, 0);
            EXPECT_EQ(FilesBelow(dir.path()), before);
            if (c.ok) {
                EXPECT_EQ(ReadAll(target), kept);
            }
            EXPECT_FALSE(block.releasedByBound) << "the download thread was held past its bound";
        }
        ASSERT_TRUE(WaitUntil([&] { return probe.count > 0; }));
        Spin(20);
        EXPECT_EQ(probe.count, 1);
        EXPECT_EQ(probe.error, !c.ok) << probe.errorText.toStdString();
        if (c.ok) {
            EXPECT_EQ(ReadAll(target), Generated(QFileInfo(target).fileName().toStdString(), 0, 5000));
        } else {
            EXPECT_EQ(probe.errorText.toStdString(), "Error:Cannot open file.");
            EXPECT_EQ(w.GetFailure().GetCause(), c.cause);
            EXPECT_NE(w.GetFailure().GetErrorNumber(), 0);
            EXPECT_EQ(server->hits(path), 0);
            EXPECT_EQ(FilesBelow(dir.path()), before);
        }
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
}

TEST_F(DownloadThreads, AStartBeforeTheLastEndIsRefusedAndOnlyTheLastEndIsHeard)
{
    struct Case
    {
        const char *name;
        std::string path;
        bool saving;  // the last download arrived whole and waits for its save
    };
    const std::vector<Case> cases = {
        {"under way", "/static/stall/100000/4000/a.bin", false},
        {"being saved", "/static/gen/2000000/a.bin", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        server->clearRequests();
        auto hold = std::make_unique<PoolHold>();
        MyHttpDownloader w;
        EndProbe probe(w, dir.path());
        w.SetTask(1, Url(c.path));
        ASSERT_TRUE(w.StartDownload(QUrl(Url(c.path)), File("a.bin")));
        if (c.saving)
            ASSERT_TRUE(WaitUntil([&] { return w.IsSaving() || probe.count > 0; }));
        else
            ASSERT_TRUE(WaitUntil([&] { return server->hits(c.path) > 0; }));
        ASSERT_EQ(probe.count, 0);
        // A second task on the same worker before the first one's end.
        w.SetTask(2, Url("/static/gen/10/b.bin"));
        EXPECT_FALSE(w.StartDownload(QUrl(Url("/static/gen/10/b.bin")), File("b.bin")));
        EXPECT_EQ(w.GetErrorText().toStdString(), "Error:the last download has not ended yet.");
        EXPECT_EQ(w.GetTaskId(), 1);
        Spin(50);
        EXPECT_EQ(probe.count, 0);
        EXPECT_EQ(server->hits("/static/gen/10/b.bin"), 0);
        hold.reset();
        if (!c.saving)
            w.CancelDownload();
        ASSERT_TRUE(WaitUntil([&] { return probe.count > 0; }));
        Spin(50);
        // One end, the first task's, with its own outcome.
        EXPECT_EQ(probe.count, 1);
        EXPECT_EQ(probe.lastId, 1);
        EXPECT_EQ(probe.error, !c.saving) << probe.errorText.toStdString();
        if (c.saving) {
            EXPECT_TRUE(ReadAll(File("a.bin")) == Generated("a.bin", 0, 2000000));
        }
        EXPECT_FALSE(QFile::exists(File("b.bin")));
        // Idle again: the next start is taken.
        w.SetTask(3, Url("/static/gen/10/b.bin"));
        ASSERT_TRUE(w.StartDownload(QUrl(Url("/static/gen/10/b.bin")), File("b.bin")));
        ASSERT_TRUE(WaitUntil([&] { return probe.count == 2; }));
        EXPECT_EQ(probe.lastId, 3);
        EXPECT_FALSE(probe.error) << probe.errorText.toStdString();
    }
}

TEST_F(DownloadThreads, APageOfPictureDownloadsStartsNoThread)
{
    // The download thread is there once a first download ran.
    {
        MyHttpDownloader first;
        EndProbe probe(first, dir.path());
        first.SetTask(1, Url("/static/gen/10/first.png"));
        ASSERT_TRUE(first.StartDownload(QUrl(Url("/static/gen/10/first.png")), File("first.png")));
        ASSERT_TRUE(WaitUntil([&] { return probe.count > 0; }));
    }
    // A page of cards, each with its picture downloader of one worker, every
    // picture on its way at once (the server sends a part and waits).
    const int before = ThreadCount();
    std::vector<std::unique_ptr<UtilityLoopDownloader>> cards;
    for (int i = 0; i < 12; ++i) {
        auto card = std::make_unique<UtilityLoopDownloader>(dir.path() + "/tmp/", dir.path() + "/final/", true);
        card->SetSyncsFiles(false);
        ASSERT_TRUE(card->AddUrl(1, Url("/static/stall/50000/1000/card" + std::to_string(i) + ".png"), true));
        card->WakeNow();
        cards.push_back(std::move(card));
    }
    ASSERT_TRUE(WaitUntil([&] {
        int hit = 0;
        for (int i = 0; i < 12; ++i)
            hit += server->hits("/static/stall/50000/1000/card" + std::to_string(i) + ".png") > 0 ? 1 : 0;
        return hit == 12;
    }));
    EXPECT_LE(ThreadCount(), before);
    // Let go as a page does, without waiting for them.
    cards.clear();
}

TEST_F(DownloadThreads, DownloadObjectsReuseOneKeptAliveConnection)
{
    const std::vector<std::string> paths = {"/static/gen/3000/one.png", "/static/gen/4000/two.png",
                                            "/static/gen/5000/three.png"};
    for (const std::string &path : paths) {
        MyHttpDownloader w;
        EndProbe probe(w, dir.path());
        w.SetTask(1, Url(path));
        ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), File(QString::fromStdString(path).section('/', -1))));
        ASSERT_TRUE(WaitUntil([&] { return probe.count > 0; }));
        EXPECT_FALSE(probe.error) << probe.errorText.toStdString();
    }
    // One connection carried the three requests of three download objects.
    std::vector<int> ports;
    for (const std::string &path : paths) {
        const auto seen = server->requestsTo(path);
        ASSERT_EQ(seen.size(), 1u);
        ports.push_back(seen[0].remotePort);
    }
    EXPECT_NE(ports[0], 0);
    EXPECT_EQ(ports[1], ports[0]);
    EXPECT_EQ(ports[2], ports[0]);
}

TEST_F(DownloadThreads, DownloadsCancelledAndDeletedAtRandomMomentsEndCleanly)
{
    // Many downloads at once in every way of saving, each cancelled or
    // deleted at a random moment while its reports are on their way (the
    // sanitized run watches the posts between the threads): a cancelled one
    // ends once, a deleted one never, and nothing is left open or behind.
    const int count = 48;
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> moment(0, 40);
    std::vector<QPointer<MyHttpDownloader>> workers;
    std::vector<int> ends(count, 0);
    int settled = 0;
    for (int i = 0; i < count; ++i) {
        auto *w = new MyHttpDownloader();
        workers.emplace_back(w);
        w->SetSyncOnSave(i % 3 == 0);
        w->SetWriteAheadBytes(i % 2 == 0 ? iHttpDownloadS::kWriteAheadBytes : 1);
        QObject::connect(w, &MyHttpDownloader::DownAllFinished, [&ends, &settled, i] {
            ++ends[size_t(i)];
            ++settled;
        });
        const std::string path = "/static/gen/3000000/r" + std::to_string(i) + ".bin";
        w->SetTask(i + 1, Url(path));
        ASSERT_TRUE(w->StartDownload(QUrl(Url(path)), File(QString("r%1.bin").arg(i))));
        const bool deletes = i % 2 == 1;
        QTimer::singleShot(moment(random), [w = workers.back(), deletes, &settled] {
            if (!w || !w->IsDownloading())
                return;  // ended on its own: its end was heard
            if (deletes) {
                delete w.data();
                ++settled;
            } else {
                w->CancelDownload();
            }
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return settled == count; }));
    Spin(100);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(ends[size_t(i)], 1);
        if (i % 2 == 0) {
            EXPECT_EQ(ends[size_t(i)], 1);
        }
    }
    for (const QPointer<MyHttpDownloader> &w : workers)
        delete w.data();
    // What the deleted and cancelled ones wrote is gone; a download that
    // ended whole before its moment left its file, and so did one deleted
    // once it had arrived whole (it is saved all the same, unreported).
    ASSERT_TRUE(WaitUntil([&] { return OpenFilesIn(dir.path()).isEmpty(); }));
    OffThreadJob::WaitForAll();
    for (const QString &name : FilesBelow(dir.path())) {
        const int i = name.mid(1).section('.', 0, 0).toInt();
        if (i % 2 == 0) {
            EXPECT_EQ(ends[size_t(i)], 1) << name.toStdString();
        }
        EXPECT_TRUE(ReadAll(File(name)) == Generated(name.toStdString(), 0, 3000000)) << name.toStdString();
    }
}

} // namespace
