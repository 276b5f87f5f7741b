/*
 * Checks how drive letters map to mount points, and paths to either, against a fake mount table.
 * SetUp installs a fresh table for each fixture test; a test may then edit it through the shared
 * pointer, and the next call works from the edited table. The last test reads the machine's real
 * table instead.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

namespace {

class DrivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakeMountTableSource>();
        // Three drives come out of this: the root is C in spite of its overlay type, /home is D
        // and /srv/data is E, though the table lists those two the other way round. The second
        // /home entry adds no letter, and the other mounts get none.
        fake->mounts = {
            {"overlay", "/", "overlay"},
            {"proc", "/proc", "proc"},
            {"/dev/sdb1", "/srv/data", "ext4"},
            {"/dev/sda2", "/home", "ext4"},
            {"/dev/sda1", "/boot/efi", "vfat"},
            {"/dev/loop3", "/snap/core/1", "squashfs"},
            {"/dev/sr0", "/media/cdrom", "iso9660"},
            {"/dev/sda2", "/home", "ext4"},
            {"tmpfs", "/tmp", "tmpfs"},
        };
        Drives::SetSource(fake);
    }
    void TearDown() override { Drives::SetSource(nullptr); }
    std::shared_ptr<FakeMountTableSource> fake;
};

TEST_F(DrivesTest, RootIsCAndOtherFixedMountsFollowInOrder)
{
    EXPECT_EQ(ListFixedDrives(), "CDE");
    struct Case
    {
        char letter;
        const char *mount;
    };
    const Case cases[] = {{'C', "/"}, {'D', "/home"}, {'E', "/srv/data"}, {'e', "/srv/data"}, {'F', ""}};
    for (const Case &c : cases)
        EXPECT_EQ(Drives::MountPointOf(c.letter), c.mount) << c.letter;
}

TEST_F(DrivesTest, DrivePathsMapToMountPoints)
{
    struct Case
    {
        const char *path;
        const char *local;
    };
    // Backslashes become slashes, a bare E: gains a trailing slash, and Z, which names no drive
    // here, leaves the path as it was.
    const Case cases[] = {
        {"C:/PKDownloads", "/PKDownloads"},
        {"D:/user/a.png", "/home/user/a.png"},
        {"e:\\x\\y", "/srv/data/x/y"},
        {"E:", "/srv/data/"},
        {"Z:/nothing", "Z:/nothing"},
        {"/already/local", "/already/local"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Drives::ToLocalPath(c.path), c.local) << c.path;
}

TEST_F(DrivesTest, RootIsCEvenWhenTheTableDoesNotListIt)
{
    // A chroot or a container: the table lists other mounts but not "/".
    fake->mounts.removeFirst();
    EXPECT_EQ(ListFixedDrives(), "CDE");
    EXPECT_EQ(Drives::MountPointOf('C'), "/");
    EXPECT_EQ(Drives::ToLocalPath("C:/PKDownloads"), "/PKDownloads");
    fake->mounts.clear();
    EXPECT_EQ(ListFixedDrives(), "C");
}

TEST_F(DrivesTest, ThePathsDriveIsTheLongestMountPointHoldingIt)
{
    struct Case
    {
        const char *path;
        char letter;
    };
    // The match is by whole path parts: /homework/x begins with the text /home but belongs to C,
    // and /srv/database is not on E.
    const Case cases[] = {
        {"/home/user", 'D'},     {"/home", 'D'},           {"/homework/x", 'C'}, {"/srv/data/../data/a", 'E'},
        {"/srv/database", 'C'},  {"/", 'C'},               {"relative/path", 0}, {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Drives::LetterOf(c.path), c.letter) << c.path;

    // Without a root entry the root is still C, and the other disks follow.
    fake->mounts = {{"/dev/sdb1", "/data", "ext4"}};
    EXPECT_EQ(Drives::LetterOf("/data/x"), 'D');
    EXPECT_EQ(Drives::LetterOf("/home/x"), 'C');
}

TEST_F(DrivesTest, UnreadableTableGivesNoDrives)
{
    // Unlike an empty table, which still gives C, an unreadable one gives not even the root.
    fake->readable = false;
    EXPECT_EQ(ListFixedDrives(), "");
    EXPECT_EQ(Drives::ToLocalPath("C:/x"), "C:/x");
}

TEST(DrivesSystem, ThisMachineHasDriveCWhenItsMountTableCanBeRead)
{
    QList<MountEntry> mounts;
    if (!SystemMountTableSource().Mounts(mounts)) {
        EXPECT_EQ(ListFixedDrives(), "");
        return;
    }
    EXPECT_EQ(ListFixedDrives().substr(0, 1), "C");
    EXPECT_EQ(Drives::MountPointOf('C'), "/");
}

} // namespace
