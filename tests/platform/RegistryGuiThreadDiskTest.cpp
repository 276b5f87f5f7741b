// The registry's values are read once and kept in memory: a copy of this
// program reads the file before its window would (the disk still fast), then,
// on a disk whose every call below the registry's folder takes its time
// (bench/support/SlowDisk.c), uses the registry as the windows do (values
// read, one set, one removed, read again) while another writer puts a value
// of its own into the file, and asks for the file to be read again. The GUI
// thread makes no call on the registry's files in that use, and every value
// is where it belongs: in memory, and in the file.

#include "app/MMSCMibSingleton.h"
#include "app/SettingsWriteQueue.h"
#include "platform/Registry.h"
#include "support/QStringPrinter.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

const char kRegistryChild[] = "VOQ_REGISTRY_GUI_THREAD_CHILD";
const char kToolKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\VRFrandle";
const char kToolUserKey[] = "HKEY_CURRENT_USER\\Software\\VRFrandle";
const char kInstallPathIni[] = "HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VRFrandle/InstallPath";

// ----- the copy's side -----

TEST(RegistryGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kRegistryChild))
        GTEST_SKIP() << "run by RegistryGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";
    const QString folder = qEnvironmentVariable("VOQ_SLOW_DISK_UNDER");
    const QString file = folder + "/VOQVR/registry.ini";

    // While the disk is fast: the file as earlier runs left it, read once,
    // as the program reads it before its first window.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    {
        QSettings earlier(file, QSettings::IniFormat);
        earlier.setValue("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path", "/opt/voq/VOQVR");
        earlier.setValue("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VRFrandle/ServerAddress", "10.0.0.7");
    }
    IniRegistry registry(file);
    ASSERT_TRUE(registry.Load());
    SettingsWriteQueue *writer = MMSCMibSingleton<SettingsWriteQueue>::instance();
    ASSERT_TRUE(writer->Finish(kOtherProcessBoundMs));

    // From here on the GUI thread's calls are counted.
    disk.clear();
    disk.hold(0);
    QStringList read;
    read << registry.GetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue).toString();
    read << registry.GetValue(kToolKey, "ServerAddress").toString();
    read << (registry.Contains(kToolKey, "InstallPath") ? "tool" : "no tool");
    read << (registry.SetValue(kToolUserKey, "CachePath", folder + "/cache/") ? "set" : "not set");
    read << registry.GetValue(kToolUserKey, "CachePath").toString();
    read << (registry.RemoveValue(kToolKey, "ServerAddress") ? "removed" : "not removed");
    read << (registry.Contains(kToolKey, "ServerAddress") ? "address" : "no address");
    // Another writer (the sibling tool's set-up) records its folder meanwhile,
    // on a thread of its own.
    bool otherWrote = false;
    std::thread other([&] {
        SettingsWriteQueue setup;
        otherWrote = setup.Set(file, kInstallPathIni, folder + "/VRFrandle")
                     && setup.FinishFile(file, kOtherProcessBoundMs);
    });
    other.join();
    bool refreshed = false;
    QObject context;
    registry.Refresh(&context, [&] { refreshed = true; });
    const bool answered = WaitUntil([&] { return refreshed; }, kOtherProcessBoundMs);
    read << registry.GetValue(kToolKey, "InstallPath").toString();
    read << registry.GetValue(kToolUserKey, "CachePath").toString();
    const long used = disk.recorded();
    disk.hold(1);

    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(used)) {
        // The registry's folder, its file, lock and temporaries.
        if (call.path == QFileInfo(file).path() || call.path.startsWith(QFileInfo(file).path() + '/'))
            calls << QString("%1 %2").arg(call.kind).arg(call.path);
    }
    const bool committed = registry.Commit(kOtherProcessBoundMs);
    QSettings written(file, QSettings::IniFormat);
    PrintSlowDiskResult("answered", answered ? "yes" : "no");
    PrintSlowDiskResult("other_wrote", otherWrote ? "yes" : "no");
    PrintSlowDiskResult("gui_calls", QString::number(calls.size()));
    PrintSlowDiskResult("gui_call_paths", calls.join(" | "));
    PrintSlowDiskResult("read", read.join(" | "));
    PrintSlowDiskResult("committed", committed ? "yes" : "no");
    PrintSlowDiskResult("file", QStringList{written.value("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path")
                                                .toString(),
                                            written.value(kInstallPathIni).toString(),
                                            written.value("HKEY_CURRENT_USER/Software/VRFrandle/CachePath").toString(),
                                            written.contains("HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VRFrandle/"
                                                             "ServerAddress")
                                                ? "address"
                                                : "no address"}
                                    .join(" | "));
    PrintSlowDiskResult("folder", folder);
}

// ----- the test's side -----

TEST(RegistryGuiThreadDisk, TheGuiThreadReadsAndSetsTheRegistryWithoutAFileCall)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(
        QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kRegistryChild, QStringLiteral("RegistryGuiThreadChild.Runs"),
        QStringLiteral("open,truncate,sync,rename,remove,stat,access,mkdir,readlink,read,lock"), 20);
    ASSERT_TRUE(run.ended) << "the copy did not end";
    ASSERT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
    EXPECT_EQ(run.Value("answered"), "yes");
    EXPECT_EQ(run.Value("other_wrote"), "yes");
    EXPECT_EQ(run.Value("gui_calls"), "0") << run.Value("gui_call_paths").toStdString();
    const QString copyFolder = run.Value("folder");
    ASSERT_FALSE(copyFolder.isEmpty()) << run.output.right(4000).toStdString();
    EXPECT_EQ(run.Value("read"), QStringList({"/opt/voq/VOQVR", "10.0.0.7", "no tool", "set", copyFolder + "/cache/",
                                              "removed", "no address", copyFolder + "/VRFrandle",
                                              copyFolder + "/cache/"})
                                     .join(" | "));
    // Both writers' values are in the file, the removed one is not.
    EXPECT_EQ(run.Value("committed"), "yes");
    EXPECT_EQ(run.Value("file"),
              QStringList({"/opt/voq/VOQVR", copyFolder + "/VRFrandle", copyFolder + "/cache/", "no address"})
                  .join(" | "));
#endif
}

} // namespace
