#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "platform/DiskSpace.h"
#include "platform/Drives.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreInspector.h"
#include "support/ProcessSingletons.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <future>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <memory>
#include <vector>

namespace {

class ModelDownloadDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        // Fixed drives by a fake mount table; free space by mount point.
        mounts = std::make_shared<FakeMountTableSource>();
        Drives::SetSource(mounts);
        DiskSpace::SetQueryForTests([this](const QString &path, DiskSpaceFigures *figures) {
            if (!freeMiB.contains(path))
                return false;
            figures->freeBytes = freeMiB.value(path) * 1024 * 1024;
            figures->availableBytes = figures->freeBytes;
            figures->totalBytes = 1000000ull * 1024 * 1024;
            return true;
        });
        trayConnection = QObject::connect(MMSCMibSingleton<UiDriverManager>::instance(),
                                          &UiDriverManager::signal_ShowMessageToTrayIconBubble,
                                          [this](int, QString, QString message, QString) { bubbles << message; });
    }
    void TearDown() override
    {
        QObject::disconnect(trayConnection);
        DiskSpace::SetQueryForTests(nullptr);
        Drives::SetSource(nullptr);
        UserDataDir.clear();
    }

    QString Stored()
    {
        QString value;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(value, true);
        return value;
    }
    // Stores a folder behind the driver's back, as an earlier run of the
    // program left it: the driver reads it at its first use.
    void Store(QString value)
    {
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(value, false);
        ResetSingleton<UserSetting_DataDriver>();
        driver = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    }

    // Drives by mount point relative to the home folder ("/" is the root, ""
    // the home folder itself), with their free space in MiB.
    void UseDrives(const std::vector<std::pair<QString, quint64>> &drives)
    {
        mounts->mounts.clear();
        freeMiB.clear();
        for (const auto &drive : drives) {
            const QString point = drive.first == "/" ? QString("/") : Home(drive.first);
            mounts->mounts.append({"/dev/sd" + QString::number(mounts->mounts.size()), point, "ext4"});
            freeMiB.insert(point, drive.second);
        }
    }
    QString Home(const QString &relative) const
    {
        return relative.isEmpty() ? QDir::homePath() : QDir::homePath() + "/" + relative;
    }

    StoreInspector db;
    UserSetting_DataDriver *driver = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    std::shared_ptr<FakeMountTableSource> mounts;
    QMap<QString, quint64> freeMiB;
    QStringList bubbles;
    QMetaObject::Connection trayConnection;
};

TEST_F(ModelDownloadDir, TheDefaultFollowsTheDrivesTheStoreAndTheClientFolder)
{
    const QString pictures = UserConfig().imagesDir;
    ASSERT_EQ(pictures, db.DataDir() + "Images/");
    WriteBytes(Home("mnt/file-not-folder"), "a file where the drive's root should be");
    const struct
    {
        const char *what;
        std::vector<std::pair<QString, quint64>> drives;
        QString expected; // relative to home, or "" for the data folder's store folder
    } rows[] = {
        {"C: has the most room", {{"/", 500}, {"mnt/d", 100}}, ""},
        {"D: has the most room", {{"/", 100}, {"mnt/d", 500}}, "mnt/d/VOQVR_Store/"},
        {"a tie goes to the earlier letter", {{"/", 100}, {"mnt/d", 300}, {"mnt/e", 300}}, "mnt/d/VOQVR_Store/"},
        {"G: is never chosen", {{"/", 100}, {"mnt/d", 200}, {"mnt/e", 0}, {"mnt/f", 0}, {"mnt/g", 900000}},
         "mnt/d/VOQVR_Store/"},
        {"no drive has room", {{"/", 0}, {"mnt/d", 0}}, ""},
        {"no drive at all", {}, ""},
        {"the largest drive holds the home folder", {{"/", 100}, {"", 500}}, ""},
        {"the largest drive's root cannot hold a folder", {{"/", 100}, {"mnt/file-not-folder", 500}}, ""},
    };
    for (const auto &row : rows) {
        UseDrives(row.drives);
        // Never the picture folder: the cache deletes pictures there.
        const QString expected = row.expected.isEmpty() ? db.DataDir() + "VOQVR_Store/" : Home(row.expected);
        for (const char *stored : {"nothing stored", "a stored folder that is gone"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + stored);
            QDir(Home("mnt/d/VOQVR_Store")).removeRecursively();
            QDir(db.DataDir() + "VOQVR_Store").removeRecursively();
            QDir(pictures).removeRecursively();
            Store(std::string(stored) == "nothing stored" ? QString() : Home("gone/"));
            EXPECT_EQ(driver->GetModelDownloadDir(), expected);
            EXPECT_EQ(Stored(), expected);
            EXPECT_TRUE(QDir(expected).exists());
            // In the data folder it is private, as every folder there.
            if (row.expected.isEmpty()) {
                EXPECT_EQ(QFileInfo(expected).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
            }
        }
        {
            SCOPED_TRACE(std::string(row.what) + ", the picture folder holds \"client\"");
            Store(QString());
            ASSERT_TRUE(QDir().mkpath(pictures + "client"));
            EXPECT_EQ(driver->GetModelDownloadDir(), pictures);
            EXPECT_EQ(Stored(), "");
            QDir(pictures + "client").removeRecursively();
        }
        {
            SCOPED_TRACE(std::string(row.what) + ", a stored folder that exists");
            ASSERT_TRUE(QDir().mkpath(Home("mnt/g/mine")));
            Store(Home("mnt/g/mine/"));
            EXPECT_EQ(driver->GetModelDownloadDir(), Home("mnt/g/mine/"));
            EXPECT_EQ(Stored(), Home("mnt/g/mine/"));
        }
    }
    // The choice is announced to the tray quietly: no bubble.
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(ModelDownloadDir, TheStoredFolderIsReadOnceAndKeptWhenSet)
{
    ASSERT_TRUE(QDir().mkpath(Home("mnt/g/first")));
    ASSERT_TRUE(QDir().mkpath(Home("mnt/g/second")));
    Store(Home("mnt/g/first/"));
    EXPECT_EQ(driver->GetModelDownloadDir(), Home("mnt/g/first/"));
    // Read once: the store is not asked again (a transfer asks at every step).
    QString behindItsBack = Home("mnt/g/second/");
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(behindItsBack, false);
    EXPECT_EQ(driver->GetModelDownloadDir(), Home("mnt/g/first/"));
    // A folder set through the driver is stored and kept.
    driver->SetModelDownloadDir(Home("mnt/g/second"));
    EXPECT_EQ(driver->GetModelDownloadDir(), Home("mnt/g/second/"));
    EXPECT_EQ(Stored(), Home("mnt/g/second/"));
    // A kept folder that is gone is not used once a worker looked: the GUI
    // thread never waits for the disk and takes the last look's verdict.
    QDir(Home("mnt/g/second")).removeRecursively();
    UseDrives({{"/", 500}});
    EXPECT_EQ(driver->GetModelDownloadDir(), Home("mnt/g/second/"));
    const QString fromWorker = std::async(std::launch::async, [this] { return driver->GetModelDownloadDir(); }).get();
    EXPECT_EQ(fromWorker, db.DataDir() + "VOQVR_Store/");
    EXPECT_EQ(driver->GetModelDownloadDir(), db.DataDir() + "VOQVR_Store/");
    // A folder the GUI thread has never seen is looked at once.
    Store(Home("mnt/g/never-made/"));
    EXPECT_EQ(driver->GetModelDownloadDir(), db.DataDir() + "VOQVR_Store/");
}

TEST_F(ModelDownloadDir, SetStoresWithAFinalSlashAndCreates)
{
    const QString chosen = db.DataDir() + "store_here";
    driver->SetModelDownloadDir(chosen);
    EXPECT_TRUE(QDir(chosen).exists());
    EXPECT_EQ(Stored(), chosen + "/");
    EXPECT_EQ(driver->GetModelDownloadDir(), chosen + "/");
    EXPECT_EQ(db.Value("select count(*) from soft_info where id = 3").toInt(), 1);
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(ModelDownloadDir, SwitchesReadZeroUntilSetAndKeepTheirValues)
{
    EXPECT_EQ(driver->GetThumbFuncSwitch(), 0);
    EXPECT_EQ(driver->GetActiveDesktopSwitch(), 0);
    driver->SetThumbFuncSwitch(1);
    EXPECT_EQ(driver->GetThumbFuncSwitch(), 1);
    EXPECT_EQ(driver->GetActiveDesktopSwitch(), 0);
    driver->SetActiveDesktopSwitch(2);
    EXPECT_EQ(driver->GetThumbFuncSwitch(), 1);
    EXPECT_EQ(driver->GetActiveDesktopSwitch(), 2);
    const QString row5 = db.Value("select json_str from soft_info where id = 5").toString();
    EXPECT_TRUE(row5.contains("thumb_func_on_off_status")) << row5.toStdString();
    EXPECT_TRUE(row5.contains("active_desktop_on_off_status")) << row5.toStdString();
}

class MoveModelDownloadDir : public ::testing::Test
{
protected:
    void TearDown() override { UserDataDir.clear(); }
    QString Old(const QString &relative = QString()) const { return db.DataDir() + "old/" + relative; }
    QString New(const QString &relative = QString()) const { return db.DataDir() + "new folder/" + relative; }

    StoreInspector db;
    UserSetting_DataDriver *driver = MMSCMibSingleton<UserSetting_DataDriver>::instance();
};

// The folders the program unpacked archives into hold its mark (".voq-unpack",
// "finished"); a folder under an archive's name without it is the user's.
TEST_F(MoveModelDownloadDir, TakesSketchUpFilesAndUnpackedArchiveFolders)
{
    const QString mark = "/.voq-unpack";
    const struct
    {
        const char *what;
        QStringList oldFiles;
        QStringList newDirs;  // already in the new folder
        QStringList newFiles; // already in the new folder
        bool result;
        QStringList oldAfter;
        QStringList newAfter; // a folder made for a move reads "<name>.unpack-*"
    } rows[] = {
        {"a SketchUp model", {"model.skp"}, {}, {}, true, {}, {"model.skp"}},
        {"a SketchUp backup deep down", {"sub/deep/model.skb"}, {}, {}, true, {"sub", "sub/deep"},
         {"sub", "sub/deep", "sub/deep/model.skb"}},
        {"a 3ds Max file stays", {"model.max"}, {}, {}, true, {"model.max"}, {}},
        // Its SketchUp file goes with it, not ahead of it.
        {"an archive with its folder", {"set.zip", "set" + mark, "set/a.txt", "set/b/c.txt", "set/t.skp"}, {}, {},
         true, {}, {"set", "set" + mark, "set/a.txt", "set/b", "set/b/c.txt", "set/t.skp"}},
        {"a .3vq archive in capitals with its folder", {"m.3VQ", "m.3VQ.files" + mark, "m.3VQ.files/x.max"}, {}, {},
         true, {}, {"m.3VQ.files", "m.3VQ.files" + mark, "m.3VQ.files/x.max"}},
        {"an archive without its folder stays", {"lone.zip"}, {}, {}, true, {"lone.zip"}, {}},
        {"the user's folder beside an archive stays", {"set.zip", "set/a.txt"}, {}, {}, true,
         {"set", "set/a.txt", "set.zip"}, {}},
        {"a video beside a folder of its name stays", {"clip.3GP", "clip/frame.jpg"}, {}, {}, true,
         {"clip", "clip/frame.jpg", "clip.3GP"}, {}},
        {"a model that cannot be copied", {"model.skp"}, {"model.skp"}, {}, false, {"model.skp"}, {"model.skp"}},
        {"a folder of the archive's name in the new folder", {"set.zip", "set" + mark, "set/a.txt"}, {"set/a.txt"},
         {}, true, {}, {"set", "set.unpack-*", "set.unpack-*" + mark, "set.unpack-*/a.txt", "set/a.txt"}},
        {"a folder that cannot be made", {"sub/set.zip", "sub/set" + mark, "sub/set/a.txt"}, {}, {"sub"}, false,
         {"sub", "sub/set", "sub/set" + mark, "sub/set/a.txt", "sub/set.zip"}, {"sub"}},
    };
    // A folder made for a move gets six random characters after its name.
    const QRegularExpression made(R"(\.unpack-[A-Za-z0-9]{6}(?=/|$))");
    auto newTree = [&] {
        QStringList tree;
        for (QString path : TreeOf(New()))
            tree << path.replace(made, ".unpack-*");
        tree.sort();
        return tree;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(Old()).removeRecursively();
        QDir(New()).removeRecursively();
        for (const QString &file : row.oldFiles)
            WriteBytes(Old(file), file.endsWith(mark) ? "finished\n" : file.toUtf8());
        ASSERT_TRUE(QDir().mkpath(New()));
        for (const QString &dir : row.newDirs)
            ASSERT_TRUE(QDir().mkpath(New(dir)));
        for (const QString &file : row.newFiles)
            WriteBytes(New(file), "the user's");

        EXPECT_EQ(driver->MoveModelDownloadDir(New(), Old()), row.result);
        EXPECT_EQ(TreeOf(Old()), row.oldAfter);
        QStringList expected = row.newAfter;
        expected.sort();
        EXPECT_EQ(newTree(), expected);
        for (const QString &file : row.newAfter) {
            if (row.oldFiles.contains(file) && QFileInfo(New(file)).isFile() && !file.endsWith(mark)) {
                EXPECT_EQ(ReadBytes(New(file)), file.toUtf8()) << file.toStdString();
            }
        }
    }
}

TEST_F(MoveModelDownloadDir, ANewFolderInsideTheOldOneIsNotWalkedAgain)
{
    WriteBytes(Old("a.skp"), "a");
    WriteBytes(Old("in/b.skp"), "b");
    EXPECT_TRUE(driver->MoveModelDownloadDir(Old("in/moved"), Old()));
    EXPECT_EQ(TreeOf(Old()), (QStringList{"in", "in/moved", "in/moved/a.skp", "in/moved/in", "in/moved/in/b.skp"}));
}

// Given the old folder itself, the move fails and every file keeps its bytes:
// no file is copied over itself.
TEST_F(MoveModelDownloadDir, TheOldFolderItselfLosesNoFile)
{
    // "set" is the program's unpack folder of "set.zip"; "clip" the user's.
    const QStringList files{"a.skp", "set.zip", "set/table.skp", "set/tex/wood.jpg", "set/.voq-unpack",
                            "clip.3gp", "clip/f.jpg"};
    auto bytesOf = [](const QString &file) { return file.endsWith(".voq-unpack") ? QByteArray("finished\n") : file.toUtf8(); };
    for (const QString &file : files)
        WriteBytes(Old(file), bytesOf(file));
    const QStringList before = TreeOf(Old());
    for (const QString &same : {Old(), db.DataDir() + "old", db.DataDir() + "old//"}) {
        EXPECT_FALSE(driver->MoveModelDownloadDir(same, Old())) << same.toStdString();
        EXPECT_EQ(TreeOf(Old()), before);
        for (const QString &file : files)
            EXPECT_EQ(ReadBytes(Old(file)), bytesOf(file)) << file.toStdString();
    }
}

} // namespace
