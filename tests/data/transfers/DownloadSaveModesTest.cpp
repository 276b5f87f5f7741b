// The two ways a whole-file download is put in place: synced to disk on a
// pool thread before the rename (packages and everything else), or renamed
// without a sync (the picture cache). Both must keep the target whole: the
// complete file or the old one, nothing of a failed download, one report.

#include "data/transfers/MyHttpDownloader.h"

#include "data/transfers/OffThreadJob.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QRunnable>
#include <QSemaphore>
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

// Holds every thread of the save pool until released, so a save waits
// where a test can see it.
class PoolHold
{
public:
    PoolHold()
    {
        for (int i = 0; i < OffThreadJob::Pool()->maxThreadCount(); ++i)
            OffThreadJob::Pool()->start(QRunnable::create([this] { m_gate.acquire(); }));
    }
    ~PoolHold() { Release(); }
    void Release()
    {
        if (!m_released)
            m_gate.release(OffThreadJob::Pool()->maxThreadCount());
        m_released = true;
    }

private:
    QSemaphore m_gate;
    bool m_released = false;
};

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

} // namespace
