// Start-up housekeeping in a temporary HOME: the data-folder migration (with
// links that must not be followed), log trimming at the size edge, the data
// folders and the deletion of older updaters.

#include "app/AppPaths.h"
#include "app/startup/StartupHousekeeping.h"
#include "app/UserConfig.h"
#include "platform/NamedMutex.h"
#include "support/ProgramLog.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <functional>

using namespace startuptest;

namespace {

bool MakeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

QByteArray Pattern(qint64 size)
{
    QByteArray bytes(int(size), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + (i % 23) + (i / 1000 % 3));
    return bytes;
}

} // namespace

TEST(MigrateUserDataFolder, FirstStartMovesOldDataButNeverFollowsLinksOrTouchesTheProgram)
{
    TempHome home;
    const QString prog = home.path() + "/prog";
    const QString outside = home.path() + "/outside";
    ASSERT_TRUE(WriteFile(prog + "/VOQVR", "program"));
    ASSERT_TRUE(WriteFile(prog + "/LOG_TEXT/test_log.pk", "old log"));
    ASSERT_TRUE(WriteFile(prog + "/LOG_TEXT/sub/error.pk", "old errors"));
    ASSERT_TRUE(WriteFile(prog + "/LOG_TEXT/.hidden", "hidden"));
    ASSERT_TRUE(WriteFile(prog + "/HeadImage/me.png", "avatar"));
    ASSERT_TRUE(WriteFile(prog + "/loadtime.pk", "state"));
    ASSERT_TRUE(WriteFile(prog + "/setting.pk", "settings"));
    ASSERT_TRUE(WriteFile(outside + "/keep/secret.txt", "not ours"));
    ASSERT_TRUE(WriteFile(outside + "/file.txt", "not ours either"));
    ASSERT_TRUE(MakeLink(outside + "/keep", prog + "/LOG_TEXT/linked_dir"));
    ASSERT_TRUE(MakeLink(outside + "/file.txt", prog + "/HeadImage/linked_file"));
    ASSERT_TRUE(MakeLink("../nowhere", prog + "/LOG_TEXT/dangling"));

    const QString data = home.path() + "/VOQVR_Data";
    ASSERT_TRUE(MigrateUserDataFolder(prog, data));
    EXPECT_EQ(UserDataDir, data + "/");

    EXPECT_EQ(ReadFile(data + "/LOG_TEXT/test_log.pk"), "old log");
    EXPECT_EQ(ReadFile(data + "/LOG_TEXT/sub/error.pk"), "old errors");
    EXPECT_EQ(ReadFile(data + "/LOG_TEXT/.hidden"), "hidden");
    EXPECT_EQ(ReadFile(data + "/HeadImage/me.png"), "avatar");
    EXPECT_EQ(ReadFile(data + "/loadtime.pk"), "state");
    EXPECT_EQ(ReadFile(data + "/setting.pk"), "settings");

    // Links were carried over as links, with their targets as they were.
    EXPECT_TRUE(QFileInfo(data + "/LOG_TEXT/linked_dir").isSymLink());
    EXPECT_EQ(QFileInfo(data + "/LOG_TEXT/linked_dir").symLinkTarget(), outside + "/keep");
    EXPECT_TRUE(QFileInfo(data + "/HeadImage/linked_file").isSymLink());
    EXPECT_TRUE(QFileInfo(data + "/LOG_TEXT/dangling").isSymLink());
    // What the links point at was neither copied nor removed.
    EXPECT_EQ(ReadFile(outside + "/keep/secret.txt"), "not ours");
    EXPECT_EQ(ReadFile(outside + "/file.txt"), "not ours either");

    // The old copies went; the program folder and the program stayed.
    EXPECT_FALSE(QFileInfo::exists(prog + "/LOG_TEXT"));
    EXPECT_FALSE(QFileInfo::exists(prog + "/HeadImage"));
    EXPECT_FALSE(QFileInfo::exists(prog + "/loadtime.pk"));
    EXPECT_FALSE(QFileInfo::exists(prog + "/setting.pk"));
    EXPECT_EQ(ReadFile(prog + "/VOQVR"), "program");
}

TEST(MigrateUserDataFolder, AnOldFolderThatIsALinkStaysWhereItIs)
{
    TempHome home;
    const QString prog = home.path() + "/prog";
    const QString elsewhere = home.path() + "/elsewhere";
    ASSERT_TRUE(WriteFile(elsewhere + "/log.pk", "kept"));
    QDir().mkpath(prog);
    ASSERT_TRUE(MakeLink(elsewhere, prog + "/LOG_TEXT"));

    const QString data = home.path() + "/VOQVR_Data";
    ASSERT_TRUE(MigrateUserDataFolder(prog, data));
    EXPECT_FALSE(QFileInfo::exists(data + "/LOG_TEXT/log.pk"));
    EXPECT_TRUE(QFileInfo(prog + "/LOG_TEXT").isSymLink());
    EXPECT_EQ(ReadFile(elsewhere + "/log.pk"), "kept");
    // Without old data the new folder still gets its HeadImage folder.
    EXPECT_TRUE(QFileInfo(data + "/HeadImage").isDir());
}

TEST(MigrateUserDataFolder, NothingMovesWhenTheDataFolderExists)
{
    TempHome home;
    const QString prog = home.path() + "/prog";
    const QString data = home.path() + "/VOQVR_Data";
    ASSERT_TRUE(WriteFile(prog + "/LOG_TEXT/test_log.pk", "old log"));
    ASSERT_TRUE(WriteFile(prog + "/loadtime.pk", "state"));
    QDir().mkpath(data);
    ASSERT_TRUE(MigrateUserDataFolder(prog, data));
    EXPECT_EQ(UserDataDir, data + "/");
    EXPECT_EQ(ReadFile(prog + "/LOG_TEXT/test_log.pk"), "old log");
    EXPECT_EQ(ReadFile(prog + "/loadtime.pk"), "state");
    EXPECT_FALSE(QFileInfo::exists(data + "/LOG_TEXT"));
}

// Where the session has no runtime folder, the first count of running copies
// makes the copies' lock folder in the data folder before the migration: a
// data folder holding that alone is still new, and the old data moves in.
TEST(MigrateUserDataFolder, ADataFolderHoldingOnlyTheLockFolderIsStillNew)
{
    const struct
    {
        const char *what;
        std::function<bool(const QString &data)> make;
        bool moves;
    } cases[] = {
        {"the lock folder alone, with the lock in it",
         [](const QString &) {
             // As the first count leaves it: the folder and its lock file.
             LockFileNamedMutex lock(LockFileNamedMutex::OwnFolder());
             return lock.Own("VOQVR_Mutex") == NamedMutex::Claim::Owned;
         },
         true},
        {"the lock folder and a file of the user's",
         [](const QString &data) {
             return QDir().mkpath(data + "/lock") && WriteFile(data + "/notes.txt", "the user's");
         },
         false},
        {"a plain file named lock", [](const QString &data) { return WriteFile(data + "/lock", "the user's"); }, false},
        {"a link named lock to a folder",
         [](const QString &data) {
             const QString elsewhere = QDir::homePath() + "/elsewhere";
             return QDir().mkpath(data) && QDir().mkpath(elsewhere) && MakeLink(elsewhere, data + "/lock");
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString prog = home.path() + "/prog";
        const QString data = home.path() + "/VOQVR_Data";
        ASSERT_EQ(LockFileNamedMutex::OwnFolder(), data + "/lock");
        ASSERT_TRUE(WriteFile(prog + "/LOG_TEXT/test_log.pk", "old log"));
        ASSERT_TRUE(WriteFile(prog + "/setting.pk", "settings"));
        ASSERT_TRUE(c.make(data));
        ASSERT_TRUE(MigrateUserDataFolder(prog, data));
        EXPECT_EQ(ReadFile(data + "/LOG_TEXT/test_log.pk"), c.moves ? "old log" : "");
        EXPECT_EQ(ReadFile(data + "/setting.pk"), c.moves ? "settings" : "");
        EXPECT_EQ(QFileInfo::exists(prog + "/setting.pk"), !c.moves);
        EXPECT_TRUE(QFileInfo::exists(data + "/lock"));
    }
}

TEST(MigrateUserDataFolder, WithoutOldDataTheNewFolderGetsEmptyFolders)
{
    TempHome home;
    const QString prog = home.path() + "/prog";
    QDir().mkpath(prog);
    ASSERT_TRUE(MigrateUserDataFolder(prog, home.path() + "/VOQVR_Data"));
    EXPECT_TRUE(QDir(home.path() + "/VOQVR_Data/LOG_TEXT").isEmpty());
    EXPECT_TRUE(QDir(home.path() + "/VOQVR_Data/HeadImage").isEmpty());
    EXPECT_TRUE(QFileInfo(prog).isDir());
}

TEST(RemoveFolderRecursive, RemovesHiddenEntriesAndLinksButNotTheirTargets)
{
    TempHome home;
    const QString folder = home.path() + "/gone";
    ASSERT_TRUE(WriteFile(folder + "/.hidden/x", "x"));
    ASSERT_TRUE(WriteFile(home.path() + "/target/y", "y"));
    ASSERT_TRUE(MakeLink(home.path() + "/target", folder + "/link"));
    EXPECT_TRUE(RemoveFolderRecursive(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadFile(home.path() + "/target/y"), "y");
    EXPECT_TRUE(RemoveFolderRecursive(folder)) << "a missing folder counts as removed";
    EXPECT_TRUE(RemoveFile(""));
    EXPECT_TRUE(DeleteFileIfNamed(""));
    EXPECT_FALSE(DeleteFileIfNamed(home.path() + "/no-such-file"));
}

TEST(TrimLogFile, KeepsTheLast5120BytesFromTheSizeEdgeOn)
{
    TempHome home;
    const struct
    {
        qint64 size;
        bool cut;
    } cases[] = {
        {kTrimLogThreshold - 1, false},
        {kTrimLogThreshold, true},
        {12 * 1024 * 1024, true},
        {9 * 1024 * 1024, false},
        {0, false},
    };
    for (const auto &c : cases) {
        const QString path = home.path() + QString("/log_%1.pk").arg(c.size);
        const QByteArray bytes = Pattern(c.size);
        ASSERT_TRUE(WriteFile(path, bytes));
        // Open to others, as a log moved from an older version's folder can
        // be: the cut is the user's alone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        EXPECT_TRUE(TrimLogFile(path)) << c.size;
        const QByteArray after = ReadFile(path);
        if (c.cut) {
            EXPECT_EQ(after.size(), kTrimLogKeep) << c.size;
            EXPECT_EQ(after, bytes.right(kTrimLogKeep)) << c.size;
            EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0) << c.size;
        } else {
            EXPECT_EQ(after, bytes) << c.size;
        }
        // No temporary file is left beside the log.
        EXPECT_EQ(QDir(home.path()).entryList({QString("log_%1.pk*").arg(c.size)}, QDir::Files | QDir::Hidden).size(), 1);
    }
    EXPECT_FALSE(TrimLogFile(home.path() + "/missing.pk"));
}

TEST(TrimLogFile, AFailedRewriteLeavesTheLogAsItWas)
{
    TempHome home;
    const QString path = home.path() + "/log.pk";
    const QByteArray bytes = Pattern(kTrimLogThreshold + 100);
    ASSERT_TRUE(WriteFile(path, bytes));
    {
        // The kept tail cannot be written: files may not grow past 1000 bytes.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.isActive());
        EXPECT_TRUE(TrimLogFile(path));
    }
    EXPECT_EQ(ReadFile(path), bytes);
    // No half-written copy is left beside it.
    EXPECT_EQ(QDir(home.path()).entryList({"log.pk*"}, QDir::Files), QStringList{"log.pk"});
}

TEST(TrimLogFile, ALinkedLogIsLeftAlone)
{
    TempHome home;
    const QByteArray bytes = Pattern(kTrimLogThreshold + 10);
    ASSERT_TRUE(WriteFile(home.path() + "/real.pk", bytes));
    ASSERT_TRUE(MakeLink(home.path() + "/real.pk", home.path() + "/link.pk"));
    EXPECT_TRUE(TrimLogFile(home.path() + "/link.pk"));
    EXPECT_EQ(ReadFile(home.path() + "/real.pk"), bytes);
    EXPECT_TRUE(QFileInfo(home.path() + "/link.pk").isSymLink());
}

TEST(StartupHousekeeping, CutsLogsCreatesFoldersAndDeletesOlderUpdaters)
{
    TempHome home;
    UserDataDir = home.path() + "/VOQVR_Data/";
    AppDir = home.path() + "/prog/";
    const UserConfig config;
    const QByteArray big = Pattern(kTrimLogThreshold + 1);
    for (const QString &file : {config.testLogFile, config.logFile, config.errorLogFile, config.printerListFile,
                                config.pipelineListFile, config.fatalErrorLogFile})
        ASSERT_TRUE(WriteFile(file, big));
    const QStringList deleted = {"VOQVR_Updater_1.0.0.0", "VOQVR_Updater_1.0.9.9", "VOQVR_Updater_1.1.7.5"};
    const QStringList kept = {"VOQVR_Updater_1.1.7.6", "VOQVR_Updater_1.1.7.7", "VOQVR_Updater_0.9.9.9",
                              "VOQVR_Updater_1.1.7.5.bak", "VOQVR"};
    for (const QString &name : deleted + kept)
        ASSERT_TRUE(WriteFile(AppDir + name, "x"));

    EXPECT_TRUE(StartupHousekeeping());
    // The general log is cut by the log's own thread, in its order.
    FlushProgramLog();

    for (const QString &file : {config.testLogFile, config.logFile, config.errorLogFile, config.printerListFile,
                                config.pipelineListFile})
        EXPECT_EQ(QFileInfo(file).size(), kTrimLogKeep) << file.toStdString();
    EXPECT_EQ(QFileInfo(config.fatalErrorLogFile).size(), big.size()) << "the fatal-error log is never cut";
    for (const QString &dir : {config.logDir, config.headImageDir, config.imagesDir, config.tempImagesDir,
                               config.tempLocalsDir})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    for (const QString &name : deleted)
        EXPECT_FALSE(QFileInfo::exists(AppDir + name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(AppDir + name)) << name.toStdString();
}

TEST(StartupHousekeeping, UpdaterNamesOfVersionNumbers)
{
    EXPECT_EQ(UpdaterDottedVersion(1176), "1.1.7.6.");
    EXPECT_EQ(UpdaterDottedVersion(1000), "1.0.0.0.");
    EXPECT_EQ(UpdaterDottedVersion(2000), "2.0.0.0.");
}
