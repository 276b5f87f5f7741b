// The 3ds Max plug-in installer against a fake environment and data folder:
// which installation variables and ini lines name start-up folders, the
// copy by modification time with its log lines, removal, and version lines.
#include "legacy/plugins/PluginInstallEnvironment.h"
#include "legacy/plugins/PluginInstaller3dsmax.h"
#include "legacy/plugins/FakePluginEnvironment.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the installer on files in the test's home folder, with the environment entries and data
// folder supplied by a fake that the fixture installs and takes away again. The installer first
// turns entries into start-up folders, falls back to ini files under the data folder, and then
// copies or removes the plug-in in each folder found. Tests change the fake between calls and the
// same installer object picks the change up. File times are set by hand, because they decide
// whether a copy is replaced.
class PluginInstaller3dsmaxTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below build their paths on the home folder. A
        // failed ASSERT there would only leave the base's own SetUp; the wrapper makes it stop
        // this one too.
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        fake = FakePluginEnvironment::Install(home.path() + "/local");
        plugin = home.path() + "/program/VOQ_Init.ms";
        WriteBytes(plugin, "--version:1.2\nprint \"voq\"\n");
    }
    void TearDown() override
    {
        // SetCurrent is static, so a fake left in place would also be seen by tests that run
        // later.
        PluginInstallEnvironment::SetCurrent(nullptr);
        DataDirTest::TearDown();
    }

    // An installation variable's value: a folder ending with a separator.
    QString Install(const QString &name) const { return home.path() + "/max/" + name + "/"; }

    // The installer sees this same object, so a test changes the environment simply by assigning
    // to its fields.
    std::shared_ptr<FakePluginEnvironment> fake;
    QString plugin;
    PluginInstaller3dsmax installer{nullptr};
};

TEST_F(PluginInstaller3dsmaxTest, InstallationVariablesNameTheStartupFolders)
{
    // The value is joined to "scripts/Startup" with no separator added, so it has to end with one.
    // In "ADSK_3DSMAX_x64_2016=/max/a=b/" the second = cuts the value to "/max/a", which gives
    // "/max/ascripts/Startup". The test creates none of these folders: the entries' text alone
    // decides.
    const struct
    {
        const char *name;
        QStringList entries;
        QStringList folders;
    } rows[] = {
        {"one installation", {"PATH=/usr/bin", "ADSK_3DSMAX_x64_2014=/max/2014/"}, {"/max/2014/scripts/Startup"}},
        {"any case, anywhere in the entry", {"my_adsk_3dsmax_x64_2015=/max/2015/"}, {"/max/2015/scripts/Startup"}},
        {"an SDK variable gives nothing", {"ADSK_3DSMAX_SDK_2014=/sdk/", "ADSK_3DSMAX_x64_2014=/max/2014/"},
         {"/max/2014/scripts/Startup"}},
        {"a further = cuts the value", {"ADSK_3DSMAX_x64_2016=/max/a=b/"}, {"/max/ascripts/Startup"}},
        {"duplicates stay", {"ADSK_3DSMAX_x64_2014=/m/", "ADSK_3DSMAX_x32_2014=/m/"},
         {"/m/scripts/Startup", "/m/scripts/Startup"}},
        {"no installation", {"HOME=/root"}, {}},
    };
    for (const auto &row : rows) {
        fake->entries = row.entries;
        QStringList folders;
        installer.FindStartupFoldersFromEnvironment(folders);
        EXPECT_EQ(folders, row.folders) << row.name;
    }
}

TEST_F(PluginInstaller3dsmaxTest, IniFilesNameTheStartupFoldersWhenTheEnvironmentDoesNot)
{
    const QString startup = home.path() + "/user/startup";
    // The folder has to exist, because a line naming a missing one gives nothing, as a later row
    // shows.
    QDir().mkpath(startup);
    const QString base = fake->data + "/Autodesk/3dsMax/";
    // The first line that begins with the key, in any case, settles the result, even when its
    // value is empty. Unlike an environment value, one with a further = is not cut back to the
    // part before it: "startup=x" does not yield the existing startup folder.
    const struct
    {
        const char *name;
        QByteArray ini;
        QStringList folders;
    } rows[] = {
        {"the Startup Scripts line", "[Directories]\nStartup Scripts=" + startup.toUtf8() + "\n", {startup}},
        {"an Additional line before it is skipped",
         "Additional Startup Scripts=/elsewhere\nstartup scripts=" + startup.toUtf8() + "\n", {startup}},
        {"only an Additional line", "Additional Startup Scripts=" + startup.toUtf8() + "\n", {}},
        {"an empty value, and the lines after it are not read",
         "Startup Scripts=\nStartup Scripts=" + startup.toUtf8() + "\n", {}},
        {"a missing folder", "Startup Scripts=" + startup.toUtf8() + "/gone\n", {}},
        {"a further =", "Startup Scripts=" + startup.toUtf8() + "=x\n", {}},
    };
    for (const auto &row : rows) {
        // Clears the ini files of the row before, so each row is judged on its own file.
        QDir(base).removeRecursively();
        WriteBytes(base + "2014 - 64bit/ENU/3dsmax.ini", row.ini);
        // This names a folder that exists, so it would show up in every row's result if ini files
        // of other names were read.
        WriteBytes(base + "2014 - 64bit/ENU/other.ini", "Startup Scripts=" + home.path().toUtf8() + "\n");
        fake->entries.clear();
        EXPECT_EQ(installer.GetStartupFolders(), row.folders) << row.name;
    }
    // Two ini files naming one folder give it once.
    WriteBytes(base + "2015 - 64bit/ENU/3DSMAX.INI", "Startup Scripts=" + startup.toUtf8() + "\n");
    // Written again because the loop's last row left a value that names no folder. Without it only
    // the 2015 file would count and the check for duplicates would prove nothing.
    WriteBytes(base + "2014 - 64bit/ENU/3dsmax.ini", "Startup Scripts=" + startup.toUtf8() + "\n");
    EXPECT_EQ(installer.GetStartupFolders(), QStringList{startup});
    // With an installation variable the ini files are not read.
    fake->entries = QStringList{"ADSK_3DSMAX_x64_2014=/nowhere/"};
    EXPECT_EQ(installer.GetStartupFolders(), QStringList{"/nowhere/scripts/Startup"});
    EXPECT_TRUE(installer.ErrorText().isEmpty());
    // No data folder: not installed.
    QDir(fake->data).removeRecursively();
    // The entries must go as well, since a variable would still answer without any data folder.
    fake->entries.clear();
    EXPECT_TRUE(installer.GetStartupFolders().isEmpty());
    EXPECT_EQ(installer.ErrorText(), "3dsmax 未安装");
}

TEST_F(PluginInstaller3dsmaxTest, InstallCopiesIntoEveryFolderWhereItsFileIsMissingOrOlder)
{
    const QString a = Install("2014") + "scripts/Startup";
    const QString b = Install("2016") + "scripts/Startup";
    QDir().mkpath(a);
    QDir().mkpath(b);
    fake->entries = QStringList{"ADSK_3DSMAX_x64_2014=" + Install("2014"), "ADSK_3DSMAX_x64_2016=" + Install("2016")};
    // An hour back, so that even the target set 60 seconds newer than the source has a time in the
    // past.
    const QDateTime t = QDateTime::currentDateTime().addSecs(-3600);
    auto setTime = [](const QString &path, const QDateTime &time) {
        QFile file(path);
        // Qt sets a file's time only through an open file. A failed ASSERT leaves just this
        // lambda, though the test is still marked as failed.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    setTime(plugin, t);
    const QByteArray current = "--version:1.2\nprint \"voq\"\n";
    const QString earlier = home.path() + "/program-1.0/VOQ_Init.ms";
    // Two questions decide each row: is the file the client's, and is it older than the source? A
    // client copy at -60 is replaced, while one at 0 or +60 stays and still counts as success,
    // even with version 1.1 against 1.2, so the time decides and not the version line. A file that
    // is not the client's stays and makes the result false, unless its bytes already equal the
    // source.
    const struct
    {
        const char *name;
        QByteArray before;  // empty: no file there
        bool ours;          // put there by an earlier install of the client
        int ageSecs;        // the target's time relative to the source's
        QByteArray after;
        bool result;
    } rows[] = {
        {"missing", "", false, 0, current, true},
        {"an older copy of the client's", "--version:1.0\n", true, -60, current, true},
        {"an older file of another maker", "-- another maker's\n", false, -60, "-- another maker's\n", false},
        {"the client's text, put there by someone", current, false, -60, current, true},
        {"a copy of the client's with equal times", "--version:1.1\n", true, 0, "--version:1.1\n", true},
        {"a newer copy of the client's", "--version:1.3\n", true, 60, "--version:1.3\n", true},
        {"a copy of the client's changed by the user", "--version:1.0\n-- mine\n", false, -60,
         "--version:1.0\n-- mine\n", false},
    };
    for (const auto &row : rows) {
        for (const QString &folder : {a, b})
            QFile::remove(folder + "/VOQ_Init.ms");
        // A client copy is made by a real install from another folder, because the same bytes
        // written directly would not count as put there by the client. The targets were removed
        // above, so this install finds nothing in its way.
        if (row.ours) {
            WriteBytes(earlier, row.before);
            ASSERT_TRUE(installer.Install(earlier)) << row.name;
        } else if (!row.before.isEmpty()) {
            for (const QString &folder : {a, b})
                WriteBytes(folder + "/VOQ_Init.ms", row.before);
        }
        for (const QString &folder : {a, b}) {
            // Done last, since placing a file gives it a time of its own.
            if (!row.before.isEmpty())
                setTime(folder + "/VOQ_Init.ms", t.addSecs(row.ageSecs));
        }
        EXPECT_EQ(installer.Install(plugin), row.result) << row.name;
        EXPECT_EQ(ReadBytes(a + "/VOQ_Init.ms"), row.after) << row.name;
        EXPECT_EQ(ReadBytes(b + "/VOQ_Init.ms"), row.after) << row.name;
        // Hidden files are listed too, so a temporary copy left behind under a dot name would be
        // noticed.
        EXPECT_EQ(QDir(a).entryList(QDir::Files | QDir::Hidden), QStringList{"VOQ_Init.ms"}) << row.name;
    }
    for (const QString &folder : {a, b})
        EXPECT_TRUE(LogText().contains(QString("_plugin_path=%1,_f_path=%2/VOQ_Init.ms").arg(plugin, folder)));

    // A folder that does not exist: logged, the others are still served, and the result says so.
    for (const QString &folder : {a, b})
        QFile::remove(folder + "/VOQ_Init.ms");
    // This folder is never created. Its value ends with a separator, which is why the expected log
    // text has none before "scripts".
    fake->entries << "ADSK_3DSMAX_x64_2017=" + Install("2017");
    EXPECT_FALSE(installer.Install(plugin));
    EXPECT_TRUE(QFileInfo(a + "/VOQ_Init.ms").isFile());
    EXPECT_TRUE(LogText().contains(
        QString("copy error:_plugin_path=%1,_f_path=%2scripts/Startup/VOQ_Init.ms").arg(plugin, Install("2017"))));

    // Removal from every folder of what the client put there; a file of
    // another maker stays.
    EXPECT_TRUE(installer.Uninstall());
    // The 2017 entry is still set, yet removal succeeded: a folder with nothing to remove is no
    // failure, unlike in Install.
    EXPECT_FALSE(QFileInfo::exists(a + "/VOQ_Init.ms"));
    EXPECT_FALSE(QFileInfo::exists(b + "/VOQ_Init.ms"));
    WriteBytes(a + "/VOQ_Init.ms", "-- another maker's\n");
    EXPECT_FALSE(installer.Uninstall());
    EXPECT_EQ(ReadBytes(a + "/VOQ_Init.ms"), "-- another maker's\n");
    fake->entries.clear();
    // With neither a variable nor a data folder there is nowhere to install, and both calls report
    // that as failure.
    QDir(fake->data).removeRecursively();
    EXPECT_FALSE(installer.Install(plugin));
    EXPECT_FALSE(installer.Uninstall());
}

TEST_F(PluginInstaller3dsmaxTest, AFailedCopyLeavesTheOldFileWhole)
{
    const QString a = Install("2014") + "scripts/Startup";
    fake->entries = QStringList{"ADSK_3DSMAX_x64_2014=" + Install("2014")};
    const QString earlier = home.path() + "/program-1.0/VOQ_Init.ms";
    WriteBytes(earlier, "--version:1.0\n");
    QDir().mkpath(a);
    // Installed for real so that it counts as the client's. Otherwise the refusal below could come
    // from the file's owner and not from the failed write.
    ASSERT_TRUE(installer.Install(earlier));
    {
        QFile old(a + "/VOQ_Init.ms");
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        // Two hours old makes it older than the plug-in written in SetUp, so the next install has
        // to attempt the copy.
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    // The copy cannot be written whole (the disk is full): the installed file
    // stays as it was, and no piece of the copy is left beside it.
    {
        // The limit ends with this block, so the later install can write in full. If it were not
        // active, the refusal checked here would prove nothing.
        FileSizeLimit full(8);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(installer.Install(plugin));
    }
    EXPECT_EQ(ReadBytes(a + "/VOQ_Init.ms"), "--version:1.0\n");
    EXPECT_EQ(QDir(a).entryList(QDir::Files | QDir::Hidden), QStringList{"VOQ_Init.ms"});
    // Names the copy used to take are the user's: a file or folder there stays.
    WriteBytes(a + "/VOQ_Init.ms.part", "the user's notes");
    ASSERT_TRUE(QDir().mkpath(a + "/.VOQ_Init.ms.part"));
    // The same target now takes the copy, so the failed attempt did not cost the old file its
    // standing as the client's.
    EXPECT_TRUE(installer.Install(plugin));
    EXPECT_EQ(ReadBytes(a + "/VOQ_Init.ms"), ReadBytes(plugin));
    EXPECT_EQ(ReadBytes(a + "/VOQ_Init.ms.part"), "the user's notes");
    EXPECT_TRUE(QFileInfo(a + "/.VOQ_Init.ms.part").isDir());
}

TEST_F(PluginInstaller3dsmaxTest, VersionLines)
{
    // The word must follow the two dashes directly, and what comes after the colon is returned
    // untrimmed, as in " 2.0 ". A first match with two colons ends the search with an empty
    // version, so "--version:3" below it is not read.
    const struct
    {
        const char *name;
        QByteArray text;
        QString version;
    } rows[] = {
        {"plain", "-- VOQ\n--version:1.2\n", "1.2"},
        {"any case, untrimmed", "--VERSION: 2.0 \n", " 2.0 "},
        {"a blank before the word", "-- version: 1.2\n", ""},
        {"two colons", "--version:1:2\n--version:3\n", ""},
        {"no line", "print 1\n", ""},
    };
    for (const auto &row : rows) {
        WriteBytes(home.path() + "/v.ms", row.text);
        EXPECT_EQ(installer.ReadPluginVersion(home.path() + "/v.ms"), row.version) << row.name;
    }
    // A file that does not exist reads like one without a version line.
    EXPECT_EQ(installer.ReadPluginVersion(home.path() + "/none.ms"), "");
}

} // namespace
