// A fetched picture is read for its decode on the job pool, never on the
// download thread its transfer ran on: that thread is shared by every
// download of its lane, and each of its calls on a slow disk holds them all.
// A copy of this program fetches a picture of a card (the cache's own way:
// the look, the download, the decode as it is saved, the label) with the slow
// disk (bench/support/SlowDisk.c) delaying every open, stat, access, mkdir
// and readlink under its folders, let loose by the download thread, so that
// the calls recorded are that thread's; it reports those on the picture's
// file.

#include "data/transfers/base/DownloadThread.h"
#include "platform-sim/FileRoutes.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <functional>

// Named: the unity build puts this file beside others with the same helpers.
namespace picturedownloadthread {

const char kChild[] = "VOQ_PICTURE_DOWNLOAD_THREAD_CHILD";
const char kPicture[] = "thread.png";
// The slow disk's kinds (SlowDisk.c): an open.
const int kOpenCall = 1;

class Card : public QObject
{
public:
    void Loaded(QString path) { loaded << path; }
    QPointer<UtilityLoopDownloader> loader;
    QStringList loaded;
};

// Runs work on the thread and waits for it (the test's own thread may wait:
// the work holds nothing it needs).
bool RunOn(QThread *thread, const std::function<void()> &work)
{
    auto *onThread = new QObject();
    onThread->moveToThread(thread);
    QSemaphore done;
    QMetaObject::invokeMethod(
        onThread,
        [&work, &done, onThread] {
            work();
            onThread->deleteLater();
            done.release();
        },
        Qt::QueuedConnection);
    return AcquireWithin(done);
}

// ----- the copy's side -----

class PictureDownloadThreadChild : public DemoPlatformTest
{
};

TEST_F(PictureDownloadThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by PictureDownloadThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";

    const std::string served = std::string("/static/files/thread/") + kPicture;
    sim::putStaticFile(server->sim(), served, sim::makePng(120, 96, 0x22aa44));
    const QString url = QString::fromStdString(server->origin() + served);

    // The pictures' download thread lets the disk loose: its calls are the
    // ones recorded from here on.
    QThread *downloads = DownloadThread::Get();
    ASSERT_TRUE(downloads);
    ASSERT_TRUE(RunOn(downloads, [hold = disk.hold] { hold(0); }));
    Card card;
    QLabel label;
    const QString path = PictureCacheFile::ShowOrFetch(&card, card.loader, url, &label, 60, 48, &Card::Loaded);
    const bool shown = WaitUntil([&] {
        if (!card.loaded.isEmpty())
            PictureCacheFile::ShowCovering(&label, 60, 48, card.loaded.takeFirst());
        return !label.pixmap(Qt::ReturnByValue).isNull();
    });
    const bool settled = SettlePictureLoads();
    QStringList calls;
    ASSERT_TRUE(RunOn(downloads, [&] {
        for (const SlowDiskControls::Call &call : disk.Calls())
            calls << QString("%1 %2").arg(call.kind).arg(call.path);
    }));
    disk.hold(1);

    PrintSlowDiskResult("ended", shown && settled && !path.isEmpty() ? "yes" : "no");
    PrintSlowDiskResult("calls", calls.join(" | "));
}

// ----- the test's side -----

TEST(PictureDownloadThreadDisk, APictureIsReadForItsDecodeOffTheDownloadThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run =
        RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                          QStringLiteral("PictureDownloadThreadChild.Runs"), QStringLiteral("open,stat,access,mkdir,readlink"));
    ASSERT_TRUE(run.ended) << "the copy did not end";
    ASSERT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
    ASSERT_EQ(run.Value("ended"), "yes") << run.output.right(4000).toStdString();
    int onPicture = 0, opens = 0;
    for (const QString &call : run.Value("calls").split(" | ", Qt::SkipEmptyParts)) {
        const int kind = call.section(' ', 0, 0).toInt();
        if (!call.section(' ', 1).contains(QLatin1String(kPicture)))
            continue;
        ++onPicture;
        if (kind & kOpenCall)
            ++opens;
    }
    // The download thread's calls were recorded (it judged the picture's
    // temporary path before writing it) ...
    EXPECT_GT(onPicture, 0) << run.Value("calls").toStdString();
    // ... and none of them opened the picture to read it.
    EXPECT_EQ(opens, 0) << run.Value("calls").toStdString();
#endif
}

} // namespace picturedownloadthread
