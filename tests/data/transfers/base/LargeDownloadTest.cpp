// Downloads past the first mebibyte, whose bytes a writer thread puts on the
// disk while the worker's own thread goes on reading: the file must come out
// whole in every way of saving, the end must be heard only once every byte is
// in it, and a full disk, a cancel, a range resumed in place and a worker
// dropped half-way must end as they do for a small file.

#include "data/transfers/base/MyHttpDownloader.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

using namespace transfertest;

namespace {

// How a worker saves its file.
enum class Saving { Synced, Unsynced, KeptPartial };

const char *SavingName(Saving saving)
{
    switch (saving) {
    case Saving::Synced:
        return "synced";
    case Saving::Unsynced:
        return "unsynced";
    case Saving::KeptPartial:
        return "kept partial";
    }
    return "?";
}

void SetSaving(MyHttpDownloader &worker, Saving saving)
{
    worker.SetSyncOnSave(saving == Saving::Synced);
    worker.SetKeepPartial(saving == Saving::KeptPartial);
}

// Every end of a worker, with what its target held when the end was heard.
struct LargeEnds
{
    explicit LargeEnds(MyHttpDownloader &w)
    {
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished,
                         [this](int, QString, bool hasError, MyHttpDownloader *loader) {
                             ++count;
                             error = hasError;
                             errorText = loader->GetErrorText();
                             content = ReadAll(loader->GetTargetPath());
                         });
        QObject::connect(&w, &MyHttpDownloader::Signal_ProgressChanged,
                         [this](int, qint64 done, qint64) { received = done; });
    }
    int count = 0;
    bool error = false;
    QString errorText;
    QByteArray content;
    qint64 received = 0;
};

// The tests stand in this file's namespace with their fixture: a test class
// of a fixture without linkage would have a base of another linkage, which
// the compiler warns about where it meets the file inside a unity batch.
class LargeDownloads : public SimFolderTest
{
};

TEST_F(LargeDownloads, ArriveWholeInEveryWayOfSaving)
{
    // A writer that may lag far behind, and one that makes the reply wait
    // after every piece (its last bytes are read after the reply ended).
    for (const qint64 aheadBytes : {iHttpDownloadS::kWriteAheadBytes, qint64(1)}) {
        for (const qint64 size : {qint64(3 * 1024 * 1024 + 17), qint64(12 * 1024 * 1024)}) {
            for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
                SCOPED_TRACE(std::string(SavingName(saving)) + ", " + std::to_string(size) + " bytes, ahead "
                             + std::to_string(aheadBytes));
                const std::string path = "/static/gen/" + std::to_string(size) + "/large.bin";
                const QString target = File("large.bin");
                ASSERT_TRUE(WriteAll(target, "the good old content"));
                MyHttpDownloader w;
                SetSaving(w, saving);
                w.SetWriteAheadBytes(aheadBytes);
                LargeEnds ends(w);
                w.SetTask(4, Url(path));
                ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), target));
                ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
                Spin(30);
                EXPECT_EQ(ends.count, 1);
                EXPECT_FALSE(ends.error) << ends.errorText.toStdString();
                const QByteArray expected = Generated("large.bin", 0, size);
                // Every byte is in the file when the end is heard.
                EXPECT_TRUE(ends.content == expected) << ends.content.size() << " bytes";
                EXPECT_TRUE(ReadAll(target) == expected);
                EXPECT_EQ(FilesBelow(dir.path()), QStringList{"large.bin"});
                EXPECT_FALSE(w.IsDownloading());
                EXPECT_FALSE(w.IsSaving());
            }
        }
    }
}

TEST_F(LargeDownloads, AFullDiskBehindTheFirstMebibyteIsAFailure)
{
    const qint64 size = 6 * 1024 * 1024;
    const unsigned long long limit = 2 * 1024 * 1024 + 5000;
    const std::string path = "/static/gen/" + std::to_string(size) + "/full.bin";
    for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
        SCOPED_TRACE(SavingName(saving));
        const QString target = File("full.bin");
        ASSERT_TRUE(WriteAll(target, "the good old content"));
        MyHttpDownloader w;
        SetSaving(w, saving);
        LargeEnds ends(w);
        {
            FileSizeLimit full(limit);
            ASSERT_TRUE(full.isActive());
            w.SetTask(2, Url(path));
            ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), target));
            ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
        }
        Spin(30);
        EXPECT_EQ(ends.count, 1);
        EXPECT_TRUE(ends.error);
        EXPECT_EQ(ends.errorText.toStdString(), "Error:Cannot write file.");
        const QByteArray left = ReadAll(target);
        if (saving == Saving::KeptPartial) {
            // What reached the disk stays for a resume: the file's beginning.
            EXPECT_GE(left.size(), iHttpDownloadS::kInlineBytes);
            EXPECT_LE(qint64(left.size()), qint64(limit));
            EXPECT_TRUE(left == Generated("full.bin", 0, left.size()));
        } else {
            EXPECT_EQ(left, QByteArray("the good old content"));
        }
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"full.bin"});
    }
}

TEST_F(LargeDownloads, ACancelWhileTheWriterLagsEndsAtOnce)
{
    // The server sends 4,000,000 of 6,000,000 bytes and waits.
    const std::string path = "/static/stall/6000000/4000000/c.bin";
    for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
        SCOPED_TRACE(SavingName(saving));
        MyHttpDownloader w;
        SetSaving(w, saving);
        w.SetWriteAheadBytes(1);
        LargeEnds ends(w);
        w.SetTask(9, Url(path));
        ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), File("c.bin")));
        ASSERT_TRUE(WaitUntil([&] { return ends.received >= 3000000; }));
        EXPECT_EQ(ends.count, 0);
        w.CancelDownload();
        // Heard after the cancel returned, once, with the file already closed.
        EXPECT_EQ(ends.count, 0);
        ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
        EXPECT_EQ(ends.count, 1);
        EXPECT_TRUE(ends.error);
        EXPECT_EQ(ends.errorText.toStdString(), "Error:NetworkError code:user cancel...");
        Spin(50);
        EXPECT_EQ(ends.count, 1);
        if (saving == Saving::KeptPartial) {
            const QByteArray kept = ReadAll(File("c.bin"));
            EXPECT_GE(kept.size(), iHttpDownloadS::kInlineBytes);
            EXPECT_LE(kept.size(), 4000000);
            EXPECT_TRUE(kept == Generated("c.bin", 0, kept.size()));
        } else {
            EXPECT_TRUE(FilesBelow(dir.path()).isEmpty());
        }
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
}

TEST_F(LargeDownloads, AKeptRangeGoesStraightIntoPlace)
{
    const qint64 size = 7 * 1024 * 1024;
    const qint64 kept = 2 * 1024 * 1024 + 333;
    const qint64 from = kept - 1000;
    struct Case
    {
        const char *name;
        std::string path;
        bool viaCarrier;  // "<from>,-1http://..." as a resume asks for it
        bool ranged;      // the server answers with the range (else with the whole file, rewritten from byte 0)
    };
    const std::vector<Case> cases = {
        {"range", "/static/gen/" + std::to_string(size) + "/r.bin", false, true},
        {"carrier address", "/static/gen/" + std::to_string(size) + "/r.bin", true, true},
        {"server ignores ranges", "/static/norange/" + std::to_string(size) + "/r.bin", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const QString target = File("r.bin");
        const QByteArray before = Generated("r.bin", 0, kept);
        ASSERT_TRUE(WriteAll(target, before));
        MyHttpDownloader w;
        SetSaving(w, Saving::KeptPartial);
        LargeEnds ends(w);
        w.SetTask(1, Url(c.path));
        const bool started =
            c.viaCarrier ? w.StartDownload(QUrl(QString("%1,-1%2").arg(from).arg(Url(c.path))), target)
                         : w.StartSliceDownload(QUrl(Url(c.path)), target, from, -1);
        ASSERT_TRUE(started) << w.GetErrorText().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
        EXPECT_EQ(ends.count, 1);
        EXPECT_FALSE(ends.error) << ends.errorText.toStdString();
        EXPECT_TRUE(ends.content == Generated("r.bin", 0, size)) << ends.content.size() << " bytes";
        // Reported as far as the answer went: the range, or the whole file.
        EXPECT_EQ(ends.received, c.ranged ? size - from : size);
        const auto seen = server->requestsTo(c.path);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].header("Range"), "bytes=" + std::to_string(from) + "-");
        // Nothing was gathered beside the file.
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"r.bin"});
    }
}

TEST_F(LargeDownloads, AWorkerDroppedHalfWayReportsNothing)
{
    const std::string path = "/static/stall/6000000/4000000/d.bin";
    for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
        SCOPED_TRACE(SavingName(saving));
        int ends = 0;
        {
            MyHttpDownloader w;
            SetSaving(w, saving);
            w.SetWriteAheadBytes(1);
            LargeEnds probe(w);
            QObject::connect(&w, &MyHttpDownloader::DownAllFinished, [&ends] { ++ends; });
            w.SetTask(3, Url(path));
            ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), File("d.bin")));
            ASSERT_TRUE(WaitUntil([&] { return probe.received >= 3000000; }));
        }
        // Dropped on the download thread after the worker went: what it
        // leaves is settled once its temporary files are gone.
        WaitUntil([&] {
            const QStringList files = FilesBelow(dir.path());
            return files.isEmpty() || files == QStringList{"d.bin"};
        });
        Spin(50);
        EXPECT_EQ(ends, 0);
        const QStringList left = FilesBelow(dir.path());
        if (saving == Saving::KeptPartial) {
            ASSERT_EQ(left, QStringList{"d.bin"});
            const QByteArray kept = ReadAll(File("d.bin"));
            EXPECT_TRUE(kept == Generated("d.bin", 0, kept.size()));
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
        }
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
}

TEST_F(LargeDownloads, ArriveWhileTheOwnersThreadIsBusy)
{
    // The reply is read off the thread that owns the worker: the file arrives
    // whole while that thread runs no event loop, and the progress and the end
    // are heard once it does again.
    const qint64 size = 12 * 1024 * 1024;
    const std::string path = "/static/gen/" + std::to_string(size) + "/busy.bin";
    const QByteArray expected = Generated("busy.bin", 0, size);
    for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
        SCOPED_TRACE(SavingName(saving));
        const QString target = File("busy.bin");
        MyHttpDownloader w;
        SetSaving(w, saving);
        LargeEnds ends(w);
        w.SetTask(6, Url(path));
        ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), target));
        // Busy, as the GUI thread is while it lays out a page: no event is
        // handled here until the file is complete (the bound keeps a broken
        // run from hanging).
        QElapsedTimer busy;
        busy.start();
        bool whole = false;
        while (!whole && busy.elapsed() < 60000) {
            QThread::msleep(20);
            whole = QFileInfo(target).size() == size && ReadAll(target) == expected;
        }
        ASSERT_TRUE(whole) << QFileInfo(target).size() << " bytes";
        EXPECT_EQ(ends.count, 0);
        EXPECT_EQ(ends.received, 0);
        ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
        EXPECT_EQ(ends.count, 1);
        EXPECT_FALSE(ends.error) << ends.errorText.toStdString();
        EXPECT_EQ(ends.received, size);
        EXPECT_TRUE(ends.content == expected);
        EXPECT_FALSE(w.IsDownloading());
        QFile::remove(target);
    }
}

TEST_F(LargeDownloads, AWorkerDroppedAtItsStartLeavesNothing)
{
    // Dropped right after the start returned: the target opened for it goes
    // with it, whether or not its thread took the download up yet.
    const std::string path = "/static/stall/6000000/4000000/s.bin";
    for (const Saving saving : {Saving::Synced, Saving::Unsynced, Saving::KeptPartial}) {
        SCOPED_TRACE(SavingName(saving));
        int ends = 0;
        {
            MyHttpDownloader w;
            SetSaving(w, saving);
            QObject::connect(&w, &MyHttpDownloader::DownAllFinished, [&ends] { ++ends; });
            w.SetTask(8, Url(path));
            ASSERT_TRUE(w.StartDownload(QUrl(Url(path)), File("s.bin")));
        }
        // Dropped on the download thread after the worker went.
        WaitUntil([&] { return FilesBelow(dir.path()).isEmpty(); });
        Spin(50);
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(FilesBelow(dir.path()).isEmpty()) << FilesBelow(dir.path()).join(",").toStdString();
    }
}

} // namespace
