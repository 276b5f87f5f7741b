// A file dialog opened and closed writes and syncs nothing on the GUI thread
// (Qt's dialog keeps its own state in the user's QtProject.conf, written with
// a lock file and a sync when the dialog closes): a copy of this program
// picks a picture with the avatar chooser's "选择图片文件" on a disk whose
// opens, truncates, syncs, renames and removals each take their time
// (bench/support/SlowDisk.c), and reports the GUI thread's calls while the
// dialog opened and once it was closing; the folder picked still reaches
// settings.ini on that disk.

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "support/DataDirTest.h"
#include "support/QStringPrinter.h"
#include "support/SlowDiskPreload.h"
#include "widgets/kit/pictures/CustomAvatar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>

void VoqInitResources();

namespace {

const char kFileDialogChild[] = "VOQ_FILE_DIALOG_DISK_CHILD";
// The slow disk's kinds (SlowDisk.c): open, truncate, sync, rename, remove.
const int kOpen = 1;
const int kSync = 4;
const int kFileCalls = 1 | 2 | 4 | 8 | 16;
// Only keeps a broken run from hanging.
const int kDialogBoundMs = 60000;

// ----- the copy's side -----

class FileDialogGuiThreadChild : public DataDirTest
{
};

TEST_F(FileDialogGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kFileDialogChild))
        GTEST_SKIP() << "run by FileDialogGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";

    // While the disk is fast: the picture to pick, the settings written once,
    // the chooser on screen.
    VoqInitResources();
    const QString picture = home.path() + "/pictures/wall.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).path()));
    QImage drawn(64, 48, QImage::Format_RGB32);
    drawn.fill(Qt::darkCyan);
    ASSERT_TRUE(drawn.save(picture, "PNG"));
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    ASSERT_TRUE(paths->FinishWrites(kDialogBoundMs));
    CustomAvatar chooser(nullptr);
    chooser.resize(560, 380);
    chooser.show();

    // The dialog, once on screen, is given the picture and accepted.
    long shown = -1;
    QPointer<QFileDialog> seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            seen = dialog;
            shown = disk.recorded();
            dialog->selectFile(picture);
            static_cast<QDialog *>(dialog)->accept();
            return;
        }
    });
    look.start(5);

    // From here on the GUI thread's calls are counted: 选择图片文件 pressed,
    // to the end of the press (the dialog closed, the folder handed to the
    // settings writer).
    disk.clear();
    disk.hold(0);
    chooser.onClickNativePicBtn();
    const long pressEnded = disk.recorded();
    look.stop();
    // The writer's own calls wait for the slow disk as well.
    const bool written = paths->FinishWrites(kDialogBoundMs);
    disk.hold(1);

    QStringList opening, closing;
    long openingWrites = 0;
    for (const SlowDiskControls::Call &call : disk.Calls(pressEnded)) {
        if (!(call.kind & kFileCalls))
            continue;
        const QString named = QString("%1 %2").arg(call.kind).arg(call.path);
        if (shown >= 0 && call.index >= shown) {
            closing << named;
        } else {
            opening << named;
            if (call.kind != kOpen)
                ++openingWrites;
        }
    }
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    PrintSlowDiskResult("picked", seen.isNull() && shown >= 0 ? "yes" : "no");
    PrintSlowDiskResult("closing_calls", QString::number(closing.size()));
    PrintSlowDiskResult("closing_call_paths", closing.join(" | "));
    PrintSlowDiskResult("opening_writes", QString::number(openingWrites));
    PrintSlowDiskResult("opening_call_paths", opening.join(" | "));
    PrintSlowDiskResult("other_syncs", QString::number(disk.delayed(kSync, 0) - disk.delayed(kSync, 1)));
    PrintSlowDiskResult("written", written ? "yes" : "no");
    PrintSlowDiskResult("remembered", paths->GetLastDialogDir());
    PrintSlowDiskResult("settings_ini",
                QSettings(UserDataDir + "settings.ini", QSettings::IniFormat).value("paths/dialog_default").toString());
    PrintSlowDiskResult("qt_state_files",
                QDir(config).entryList({"QtProject.conf*"}, QDir::Files | QDir::Hidden).join(" "));
    PrintSlowDiskResult("picture_folder", QFileInfo(picture).absolutePath());
}

// ----- the test's side -----

TEST(FileDialogGuiThreadDisk, ClosingTheDialogWritesAndSyncsNothingOnTheGuiThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kFileDialogChild,
                                                  QStringLiteral("FileDialogGuiThreadChild.Runs"),
                                                  QStringLiteral("open,truncate,sync,rename,remove"), 150);
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString &output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("picked"), "yes") << output.right(4000).toStdString();
    // Nothing opened, written, synced, renamed or removed on the GUI thread
    // once the dialog was there, and nothing but opens while it came.
    EXPECT_EQ(value("closing_calls"), "0") << value("closing_call_paths").toStdString();
    EXPECT_EQ(value("opening_writes"), "0") << value("opening_call_paths").toStdString();
    EXPECT_EQ(value("qt_state_files"), "");
    // The slow disk saw the settings writer's syncs (so it sees syncs at all),
    // and the folder reached settings.ini through them.
    EXPECT_GT(value("other_syncs").toLong(), 0);
    EXPECT_EQ(value("written"), "yes");
    const QString pictureFolder = value("picture_folder");
    ASSERT_FALSE(pictureFolder.isEmpty());
    EXPECT_EQ(value("remembered"), pictureFolder);
    EXPECT_EQ(value("settings_ini"), pictureFolder);
#endif
}

} // namespace
