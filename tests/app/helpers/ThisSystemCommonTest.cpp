/*
 * Exercises the system helpers for auto-start entries, drive space, starting a program and a few
 * fixed answers. The fixture gives each test an install folder below the data directory's home and
 * afterwards clears the replaced drive source and disk query. Auto-start results are read back
 * through AutoStartEntries, and the drive test feeds in a mount table and figures of its own, so
 * it does not depend on the machine's disks.
 */
#include "app/AppPaths.h"
#include "app/helpers/ThisSystemCommon.h"
#include "platform/AutoStartEntries.h"
#include "platform/DiskSpace.h"
#include "platform/Drives.h"
#include "support/DataDirTest.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ThisSystemCommonTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT returns just from the function it stands in; the wrapper stops this
        // set-up too, before it uses home.
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        // The space shows whether the path is quoted in the entry, and the trailing slash is
        // needed because names are appended directly.
        AppDir = home.path() + "/install dir/";
    }
    void TearDown() override
    {
        // These settings outlive the fixture object, so they are cleared here to keep the fakes
        // from reaching the next test.
        AppDir.clear();
        Drives::SetSource(nullptr);
        DiskSpace::SetQueryForTests(nullptr);
        DataDirTest::TearDown();
    }
};

TEST_F(ThisSystemCommonTest, AutoStartEntryStartsThisProgramAtLogOn)
{
    ThisSystemCommon system;
    EXPECT_TRUE(system.SetAutoStart());
    QString first;
    ASSERT_TRUE(AutoStartEntries::Read("VOQVR", &first));
    EXPECT_EQ(AutoStartEntries::SplitExecLine(first), (QStringList{AppDir + "VOQVR", "/autoStart"}));

    // Setting it twice must rewrite the same entry, not add a second file.
    EXPECT_TRUE(system.SetAutoStart());
    QString second;
    ASSERT_TRUE(AutoStartEntries::Read("VOQVR", &second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(QDir(AutoStartEntries::Folder()).entryList(QDir::Files), QStringList{"VOQVR.desktop"});

    EXPECT_TRUE(system.RemoveAutoStart());
    EXPECT_FALSE(AutoStartEntries::Read("VOQVR", nullptr));
    EXPECT_TRUE(system.RemoveAutoStart()); // nothing left to remove is no failure
}

TEST_F(ThisSystemCommonTest, SettingsVariantsUseTheirOwnEntryNames)
{
    ThisSystemCommon system;
    EXPECT_FALSE(system.IsAutoStartSet());
    // This variant writes the entry "VOQ" and passes no "/autoStart" argument, unlike
    // SetAutoStart.
    system.SetAutoStartBySettings();
    EXPECT_TRUE(system.IsAutoStartSet());
    QString line;
    ASSERT_TRUE(AutoStartEntries::Read("VOQ", &line));
    EXPECT_EQ(AutoStartEntries::SplitExecLine(line), QStringList{AppDir + "VOQVR"});

    // As in the registry it stands for, the removal names the other entry.
    ASSERT_TRUE(system.SetAutoStart());
    system.RemoveAutoStartBySettings();
    EXPECT_FALSE(AutoStartEntries::Read("VOQVR", nullptr));
    EXPECT_TRUE(AutoStartEntries::Read("VOQ", nullptr));
}

TEST_F(ThisSystemCommonTest, DriveSpaceListHasOneRecordPerReadableFixedDrive)
{
    auto mounts = std::make_shared<FakeMountTableSource>();
    // Letters follow the order of the mount paths, not of this table, so "/broken" comes before
    // "/data". The tmpfs mount gets no letter.
    mounts->mounts = {{"/dev/sda1", "/", "ext4"}, {"/dev/sdb1", "/data", "ext4"}, {"/dev/sdc1", "/broken", "ext4"},
                      {"tmpfs", "/tmp", "tmpfs"}};
    Drives::SetSource(mounts);
    DiskSpace::SetQueryForTests([](const QString &path, DiskSpaceFigures *figures) {
        if (path == "/") {
            figures->totalBytes = 100ull * 1024 * 1024 * 1024;
            figures->freeBytes = 5ull * 1024 * 1024 + 1023; // part of a MiB is cut off
            figures->availableBytes = 1024 * 1024;
            return true;
        }
        if (path == "/data") {
            figures->totalBytes = 2ull * 1024 * 1024;
            figures->freeBytes = 1024 * 1024;
            figures->availableBytes = 1024 * 1024;
            return true;
        }
        return false;
    });
    ASSERT_EQ(ListFixedDrives(), "CDE"); // C "/", D "/broken", E "/data"

    DriveSpaceList list;
    ThisSystemCommon::GetDriveSpaceList(list);
    // D cannot be read and is left out; E keeps its place among the fixed drives.
    ASSERT_EQ(list.keys(), (QList<std::string>{"C:/", "E:/"}));
    const DriveSpaceInfo *c = list.value("C:/");
    EXPECT_EQ(c->index, 1);
    EXPECT_STREQ(c->letter, "C");
    // Figures are whole MiB. The 5 comes from freeBytes, as availableBytes would give 1.
    EXPECT_EQ(c->free, 5u);
    EXPECT_EQ(c->freeAgain, 5u);
    EXPECT_EQ(c->total, 100u * 1024);
    const DriveSpaceInfo *e = list.value("E:/");
    EXPECT_EQ(e->index, 3);
    EXPECT_STREQ(e->letter, "E");
    EXPECT_EQ(e->total, 2u);
    EXPECT_EQ(e->free, 1u);
    // The list holds plain pointers, and the caller has to delete the records.
    qDeleteAll(list);
}

TEST_F(ThisSystemCommonTest, RunExeStartsTheProgramWithItsArguments)
{
    const QString script = home.path() + "/record.sh";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The arguments are collected in a .tmp file that is renamed at the end, so once the .out file
    // exists it is complete. The wait below relies on that and gives up after about ten seconds
    // (2000 × 5 ms).
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.tmp\"; done\nmv \"$0.tmp\" \"$0.out\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ThisSystemCommon::RunExe(script, {"-voqport=30003", "two words"});
    QFile out(script + ".out");
    for (int i = 0; i < 2000 && !out.exists(); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("-voqport=30003\ntwo words\n"));
}

TEST_F(ThisSystemCommonTest, Wow64AndNetworkQuestionsHaveThisSystemsAnswers)
{
    EXPECT_EQ(ThisSystemCommon::IsWow64(), false); // a 64-bit build is never a 32-bit guest
    ThisSystemCommon system;
    EXPECT_EQ(system.CountNetworkShares(), 1);
    int counter = 0;
    // Enumeration fails and leaves the counter at 0, although the count above is 1.
    EXPECT_FALSE(system.EnumNetworkShares(nullptr, counter));
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(system.EnableLoadDriverPrivilege());
}

} // namespace
