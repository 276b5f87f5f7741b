// The picture path looks at no file's metadata on the GUI thread: a copy of
// this program runs it (cached, missing and refused pictures of the cache,
// a picture label, a picture address label, an avatar, a tag icon's path, a
// file saved under its address's name as the plan configurations are)
// with the slow disk (bench/support/SlowDisk.c) delaying every stat, access,
// mkdir and readlink under its folders, and counts those the GUI thread made
// once the disk was let loose.

#include "app/AppPaths.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "platform-sim/FileRoutes.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/controls/MyHttpPicQlabel.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>

namespace {

const char kChild[] = "VOQ_PICTURE_DISK_CHILD";
// The slow disk's kinds (SlowDisk.c): stat, access, mkdir, readlink.
const int kMetadataCalls = 32 | 64 | 128 | 256;

class Card : public QObject
{
public:
    void Loaded(QString path) { loaded << path; }
    QPointer<UtilityLoopDownloader> loader;
    QStringList loaded;
};

bool Shows(const QLabel &label)
{
    return !label.pixmap(Qt::ReturnByValue).isNull();
}

// ----- the copy's side -----

class PictureGuiThreadChild : public DemoPlatformTest
{
};

TEST_F(PictureGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by PictureGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";

    // While the disk is fast: a signed-in account (an avatar is kept in its
    // folder), a picture in the cache, the stand-in's others, the picture
    // janitor with its record.
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    const QString origin = QString::fromStdString(server->origin());
    auto served = [&](const std::string &path, const std::string &bytes) {
        sim::putStaticFile(server->sim(), path, bytes);
        return origin + QString::fromStdString(path);
    };
    const QString cached = served("/static/files/disk/cached.png", sim::makePng(120, 96, 0x22aa44));
    const QString missing = served("/static/files/disk/missing.png", sim::makePng(120, 96, 0x2244cc));
    const QString bomb = served("/static/files/disk/bomb.png", sim::makeBombPng(30000, 30000));
    const QString addressed = served("/static/files/disk/addressed.png", sim::makePng(80, 60, 0xcc4422));
    const QString avatar = served("/static/avatar/disk.png", sim::makePng(64, 64, 0x8844cc));
    const QString cachedFile = PictureCacheFile::LocalPath(cached);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cachedFile).path()));
    ASSERT_TRUE(QImage(120, 96, QImage::Format_RGB32).save(cachedFile, "PNG"));
    PicAdministrator *janitor = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetPicAdministrator();
    ASSERT_TRUE(janitor);
    ASSERT_TRUE(WaitUntil([&] { return janitor->IsSettled(); }));
    // A file saved under its address's bare name, as the plan configurations
    // are (UE4_Caller::ConfigDownloader).
    const QString config = served("/static/files/disk/std_21.json", "{}");
    const QString configFolder = UserDataDir + "Images/";
    QStringList configsSaved;
    QObject context;
    auto *configs = new UtilityLoopDownloader(UserDataDir + "Images/tmp/", configFolder, false, 1, 130);
    configs->setParent(&context);
    QObject::connect(configs, &ModelPicLoopDownloader::Signal_one_pic_download_finished, &context,
                     [&configsSaved](QString path) { configsSaved << path; });
    Card shown, fetched, refused;
    QLabel shownLabel, fetchedLabel, refusedLabel, fileLabel;
    MyHttpPicQlabel addressLabel(nullptr);
    addressLabel.resize(40, 30);
    UI_UserAvatar head(nullptr);

    // From here on the GUI thread's calls are counted.
    disk.hold(0);
    PictureCacheFile::ShowOrFetch(&shown, shown.loader, cached, &shownLabel, 60, 48, &Card::Loaded);
    PictureCacheFile::ShowOrFetch(&fetched, fetched.loader, missing, &fetchedLabel, 60, 48, &Card::Loaded);
    PictureCacheFile::ShowOrFetch(&refused, refused.loader, bomb, &refusedLabel, 60, 48, &Card::Loaded);
    LabelPictureLoader::Show(&fileLabel, 50, 40, cachedFile, LabelPictureLoader::Fitted(true, false, true));
    addressLabel.setUrl(addressed);
    head.setAvatarUrl(avatar);
    if (configs->AddUrl(21, config, true))
        configs->Wake();
    const QString icon = Voq_VR_DataDriver::TagIconPath(origin + "/static/png/24x24/tag.png");
    const bool ended = WaitUntil([&] {
        if (!fetched.loaded.isEmpty())
            PictureCacheFile::ShowCovering(&fetchedLabel, 60, 48, fetched.loaded.takeFirst());
        return Shows(shownLabel) && Shows(fetchedLabel) && Shows(fileLabel) && Shows(addressLabel)
               && !head.shownFile().isEmpty() && server->sim().hits("/static/files/disk/bomb.png") == 1
               && (refused.loader.isNull() || !refused.loader->HasBusyWorker()) && !configsSaved.isEmpty();
    });
    const bool settled = SettlePictureLoads();
    disk.hold(1);

    PrintSlowDiskResult("ended", ended && settled && !icon.isEmpty() ? "yes" : "no");
    PrintSlowDiskResult("gui_calls", QString::number(disk.delayed(kMetadataCalls, 1)));
    PrintSlowDiskResult("other_calls", QString::number(disk.delayed(kMetadataCalls, 0) - disk.delayed(kMetadataCalls, 1)));
    PrintSlowDiskResult("bomb_kept", QFileInfo::exists(PictureCacheFile::LocalPath(bomb)) ? "yes" : "no");
    PrintSlowDiskResult("config_saved", configsSaved == QStringList{configFolder + "std_21.json"} && QFileInfo::exists(configFolder + "std_21.json")
                              ? "yes"
                              : configsSaved.join(','));
    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls())
        calls << QString("%1 %2").arg(call.kind).arg(call.path);
    PrintSlowDiskResult("gui_call_paths", calls.join(" | "));
}

// ----- the test's side -----

TEST(PictureGuiThreadDisk, ThePicturePathLooksAtNoMetadataOnTheGuiThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    // Every folder the copy makes lies below this one, and its every stat,
    // access, mkdir and readlink there waits.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                                                  QStringLiteral("PictureGuiThreadChild.Runs"));
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("ended"), "yes") << output.right(4000).toStdString();
    // The slow disk saw the workers' looks (so it sees such calls at all)...
    EXPECT_GT(value("other_calls").toLong(), 0);
    // ... and none of the GUI thread's.
    EXPECT_EQ(value("gui_calls"), "0") << value("gui_call_paths").toStdString();
    EXPECT_EQ(value("bomb_kept"), "no");
    EXPECT_EQ(value("config_saved"), "yes");
#endif
}

} // namespace
