// A scene package's download pressed and a downloaded scene deleted look at
// no file's metadata below the download folder on the GUI thread: a copy of
// this program runs them with the slow disk (bench/support/SlowDisk.c)
// delaying every stat, access, mkdir and readlink under its folders, and
// reports those the GUI thread made below the download folder while the
// disk was let loose.

#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "platform-sim/RuntimeState.h"
#include "shell/SignedInHubTest.h"
#include "support/OwnScenePackage.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"

#include "data/transfers/TransferTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <memory>

namespace {

const char kChild[] = "VOQ_PACKAGE_DISK_CHILD";
// The slow disk's kinds (SlowDisk.c): stat, access, mkdir, readlink.
const int kMetadataCalls = 32 | 64 | 128 | 256;

// ----- the copy's side -----

class ScenePackageGuiThreadChild : public SignedInHubTest
{
protected:
    QString SceneUri(int id)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return QString::fromStdString(server->sim().area<sim::RuntimeState>().scenes.at(id).ue4Uri);
    }
};

TEST_F(ScenePackageGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by ScenePackageGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";

    // While the disk is fast: the download's scene, and a downloaded scene
    // with its player package and its own downloaded package.
    MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader()->StopLoop();
    const QString pressed = SceneUri(1);
    const QString deleted = SceneUri(4);
    QString pak, package;
    WriteInstalledScene(4, deleted, "scene_4_v1 (1).voqvr", &pak, &package);
    const QString folder = QDir::cleanPath(QFileInfo(root).absoluteFilePath());

    UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();

    // From here on the GUI thread's calls are counted: the delete of the
    // downloaded scene, to the end of its removal (the files off their
    // names)...
    disk.clear();
    disk.hold(0);
    hub->DeleteLoadedSceneFile(4, deleted);
    const bool removing = player->IsPakBeingRemoved(pak);
    const bool deleteEnded = WaitUntil([&] { return !player->IsPakBeingRemoved(pak); });
    // ... and 下载 pressed, to the end of the press: the download's record
    // asked of the store's writer (its transfer, the file downloader's
    // steps, starts once that is stored, after the count).
    auto ended = std::make_shared<bool>(false);
    hub->DownloadScene(1, pressed, QStringLiteral("场景1"), -1, -1, [ended] { *ended = true; });
    const bool pressEnded = WaitUntil([&] { return *ended; });
    disk.hold(1);

    // The download folder itself counts too: the GUI thread takes the
    // verdict of the last look at it.
    long below = 0;
    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(-1, 24)) {
        if (!(call.kind & kMetadataCalls))
            continue;
        if (call.path == folder || call.path.startsWith(folder + "/")) {
            ++below;
            calls << QString("%1 %2 [%3]").arg(call.kind).arg(call.path, call.chain);
        }
    }
    PrintSlowDiskResult("ended", removing && deleteEnded && pressEnded ? "yes" : "no");
    bool recordedDownload = false;
    RecordOf(1, &recordedDownload);
    // What the press queued runs to its end before the copy's end.
    history->CancelDownloading(1);
    PrintSlowDiskResult("started", recordedDownload ? "yes" : "no");
    PrintSlowDiskResult("other_calls", QString::number(disk.delayed(kMetadataCalls, 0) - disk.delayed(kMetadataCalls, 1)));
    PrintSlowDiskResult("gui_calls_below", QString::number(below));
    PrintSlowDiskResult("gui_call_paths", calls.join(" | "));
    const bool gone = WaitUntil([&] { return !QFileInfo::exists(pak) && !QFileInfo::exists(package); });
    PrintSlowDiskResult("files_gone", gone ? "yes" : "no");
}

// ----- the test's side -----

TEST(ScenePackageGuiThreadDisk, ThePressAndTheDeleteLookAtNoMetadataBelowTheDownloadFolderOnTheGuiThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                                                  QStringLiteral("ScenePackageGuiThreadChild.Runs"));
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("ended"), "yes") << output.right(4000).toStdString();
    EXPECT_EQ(value("started"), "yes");
    EXPECT_EQ(value("files_gone"), "yes");
    // The slow disk saw the workers' looks (so it sees such calls at all)...
    EXPECT_GT(value("other_calls").toLong(), 0);
    // ... and none of the GUI thread's below the download folder.
    EXPECT_EQ(value("gui_calls_below"), "0") << value("gui_call_paths").toStdString();
#endif
}

} // namespace
