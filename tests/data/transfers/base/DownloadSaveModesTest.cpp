// The two ways a whole-file download is put in place: synced to disk on a
// pool thread before the rename (packages and everything else), or renamed
// without a sync (the picture cache). Both must keep the target whole: the
// complete file or the old one, nothing of a failed download, one report.

#include "data/transfers/base/DownloadTarget.h"
#include "data/transfers/base/DownloadTransfer.h"
#include "data/transfers/base/MyHttpDownloader.h"

#include "app/OffThreadJob.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>

using namespace transfertest;

namespace {

class DownloadSaveModes : public SimFolderTest
{
};

struct Ends
{
    explicit Ends(MyHttpDownloader &w)
    {
        QObject::connect(&w, &MyHttpDownloader::DownAllFinished, [this](int, QString, bool hasError, MyHttpDownloader *loader) {
            ++count;
            error = hasError;
            errorText = loader->GetErrorText();
            // The file is in place (or not) when the end is heard.
            content = ReadAll(loader->GetTargetPath());
        });
    }
    int count = 0;
    bool error = false;
    QString errorText;
    QByteArray content;
};

TEST_F(DownloadSaveModes, TheTargetIsTheWholeNewFileOrTheOldOne)
{
    struct Case
    {
        const char *name;
        std::string path;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"complete", "/static/gen/300000/p.png", false},
        {"small", "/static/gen/17/p.png", false},
        {"one byte short", "/static/short/1000/999/p.png", true},
        {"half of it", "/static/short/4000/2000/p.png", true},
        {"empty body", "/static/empty/p.png", true},
        {"not found", "/static/files/none.png", true},
    };
    for (const bool sync : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sync ? " synced" : " unsynced"));
            const QString target = File("p.png");
            ASSERT_TRUE(WriteAll(target, "the good old content"));
            MyHttpDownloader w;
            w.SetSyncOnSave(sync);
            Ends ends(w);
            w.SetTask(5, Url(c.path));
            ASSERT_TRUE(w.StartDownload(QUrl(Url(c.path)), target));
            ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
            Spin(30);
            EXPECT_EQ(ends.count, 1);
            EXPECT_EQ(ends.error, c.fails) << ends.errorText.toStdString();
            EXPECT_FALSE(w.IsDownloading());
            EXPECT_FALSE(w.IsSaving());
            const QByteArray expected = c.fails ? QByteArray("the good old content")
                                                : Generated("p.png", 0, QFileInfo(QString::fromStdString(c.path)).dir().dirName().toLongLong());
            EXPECT_EQ(ReadAll(target), expected);
            EXPECT_EQ(ends.content, expected);
            // No temporary name is left beside it.
            EXPECT_EQ(FilesBelow(dir.path()), QStringList{"p.png"});
        }
    }
}

TEST_F(DownloadSaveModes, ASyncedSaveIsReportedWhenItIsDoneAndACancelMeanwhileChangesNothing)
{
    PoolHold hold;
    MyHttpDownloader w;
    Ends ends(w);
    const QString target = File("big.bin");
    const QString url = Url("/static/gen/2000000/big.bin");
    w.SetTask(9, url);
    ASSERT_TRUE(w.StartDownload(QUrl(url), target));
    // The body arrived; the sync waits for a pool thread, the window does not.
    ASSERT_TRUE(WaitUntil([&] { return w.IsSaving() || ends.count > 0; }));
    EXPECT_TRUE(w.IsSaving());
    EXPECT_TRUE(w.IsDownloading());
    EXPECT_EQ(ends.count, 0);
    EXPECT_FALSE(QFile::exists(target));
    // The file arrived whole: a cancel now is too late to matter.
    w.CancelDownload();
    Spin(50);
    EXPECT_EQ(ends.count, 0);
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
    Spin(30);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(ends.error) << ends.errorText.toStdString();
    EXPECT_EQ(ends.content, Generated("big.bin", 0, 2000000));
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"big.bin"});
}

TEST_F(DownloadSaveModes, AWorkerDroppedWhileSavingLeavesTheWholeFileAndReportsNothing)
{
    const QString target = File("gone.bin");
    const QString url = Url("/static/gen/500000/gone.bin");
    int reports = 0;
    {
        PoolHold hold;
        {
            MyHttpDownloader w;
            QObject::connect(&w, &MyHttpDownloader::DownAllFinished, [&] { ++reports; });
            w.SetTask(3, url);
            ASSERT_TRUE(w.StartDownload(QUrl(url), target));
            ASSERT_TRUE(WaitUntil([&] { return w.IsSaving() || reports > 0; }));
            ASSERT_TRUE(w.IsSaving());
        }
    }
    OffThreadJob::WaitForAll();
    Spin(50);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(ReadAll(target), Generated("gone.bin", 0, 500000));
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"gone.bin"});
}

TEST_F(DownloadSaveModes, AFailureMetWhileSavingLeavesTheSuccessAlone)
{
    // The network side on this thread, its synced save held on the pool: the
    // network is then reported lost, which ends a download under way but not
    // one that arrived whole, nor names a cause for it.
    std::vector<DownloadEnd> ends;
    DownloadTransfer transfer([](quint64, qint64, qint64, qint64) {},
                              [&ends](quint64, const DownloadEnd &end) { ends.push_back(end); });
    const QString target = File("s.bin");
    DownloadOptions options;
    options.timeoutMs = 20000;
    options.writeAhead = iHttpDownloadS::kWriteAheadBytes;
    PoolHold hold;
    transfer.Start(1, QUrl(Url("/static/gen/300000/s.bin")), target, false, 0, -1, options);
    ASSERT_TRUE(WaitUntil([&] { return transfer.IsSaving() || !ends.empty(); }));
    ASSERT_TRUE(transfer.IsSaving());
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    ASSERT_TRUE(QMetaObject::invokeMethod(&transfer, "slot_networkAccessibleChanged", Qt::DirectConnection,
                                          Q_ARG(QNetworkAccessManager::NetworkAccessibility,
                                                QNetworkAccessManager::NotAccessible)));
QT_WARNING_POP
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !ends.empty(); }));
    Spin(30);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].hasError);
    EXPECT_EQ(ends[0].errorText.toStdString(), "");
    EXPECT_FALSE(ends[0].failure.IsKnown());
    EXPECT_EQ(ReadAll(target), Generated("s.bin", 0, 300000));
}

TEST_F(DownloadSaveModes, ARangeThatFailsLeavesNoFileUnderItsName)
{
    // Gathered beside the target or written straight into it (kept partial):
    // a range that brings nothing leaves no file where there was none.
    struct Case
    {
        const char *name;
        std::string path;
        qint64 from;
        qint64 to;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"server ignores the range", "/static/norange/1000/r.bin", 100, 199, true},
        {"not found", "/static/files/none.bin", 100, 199, true},
        {"nothing there yet, from the first byte", "/static/gen/1000/r.bin", 0, 99, false},
    };
    for (const bool keepPartial : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (keepPartial ? ", kept partial" : ", gathered beside"));
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            const QString target = File("r.bin");
            MyHttpDownloader w;
            w.SetKeepPartial(keepPartial);
            Ends ends(w);
            w.SetTask(1, Url(c.path));
            ASSERT_TRUE(w.StartSliceDownload(QUrl(Url(c.path)), target, c.from, c.to));
            ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
            EXPECT_EQ(ends.error, c.fails) << ends.errorText.toStdString();
            if (c.fails) {
                EXPECT_TRUE(FilesBelow(dir.path()).isEmpty()) << FilesBelow(dir.path()).join(",").toStdString();
            } else {
                EXPECT_EQ(FilesBelow(dir.path()), QStringList{"r.bin"});
                EXPECT_EQ(ReadAll(target), Generated("r.bin", 0, 100));
            }
        }
    }
    // A kept partial file that was there stays as it was when its range fails.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    const QString kept = File("r.bin");
    const QByteArray before = Generated("r.bin", 0, 100);
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    MyHttpDownloader w;
    w.SetKeepPartial(true);
    Ends ends(w);
    w.SetTask(1, Url("/static/files/none.bin"));
    ASSERT_TRUE(w.StartSliceDownload(QUrl(Url("/static/files/none.bin")), kept, 100, -1));
    ASSERT_TRUE(WaitUntil([&] { return ends.count > 0; }));
    EXPECT_TRUE(ends.error);
    EXPECT_EQ(ReadAll(kept), before);
}

} // namespace
