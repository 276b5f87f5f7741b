// Why a scene package could not be installed, read from what the 7-Zip
// program wrote (texts as the real program writes them) and from a file's
// errno, and the stored form of the cause.
#include "data/records/InstallFailure.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Cause = InstallFailure::Cause;

TEST(InstallFailureTest, TheUnpackingsOutputNamesTheCause)
{
    const struct
    {
        const char *what;
        const char *output;
        Cause cause;
    } rows[] = {
        {"a full disk", "Extracting archive: a.voqvr\n\nSystem ERROR:\nerrno=28 : No space left on device\n", Cause::NoRoom},
        {"a full disk named in words only", "ERROR: No space left on device : scene.pak", Cause::NoRoom},
        {"a quota", "System ERROR:\nerrno=122 : Disk quota exceeded", Cause::NoRoom},
        {"a file past the size allowed", "ERROR: File too large : scene.pak", Cause::NoRoom},
        {"the Windows program's words", "ERROR: There is not enough space on the disk.", Cause::NoRoom},
        {"a full disk that also left the data unreadable",
         "ERROR: Data Error : scene.pak\nSystem ERROR:\nerrno=28 : No space left on device", Cause::NoRoom},
        {"no right to write",
         "ERROR: Cannot open output file : errno=13 : Permission denied : /s/scene.pak\n\nSub items Errors: 1",
         Cause::NoRight},
        {"a read-only file system", "ERROR: errno=30 : Read-only file system : /s/scene.pak", Cause::NoRight},
        {"an operation not permitted", "System ERROR:\nerrno=1 : Operation not permitted", Cause::NoRight},
        {"a wrong pass phrase", "ERROR: Data Error in encrypted file. Wrong password? : scene.pak", Cause::BrokenPackage},
        {"damaged data", "ERROR: CRC Failed : scene.pak\n\nSub items Errors: 1", Cause::BrokenPackage},
        {"no archive at all", "Is not archive\n\nCan't open as archive: 1", Cause::BrokenPackage},
        {"an archive cut short", "ERRORS:\nUnexpected end of archive\n\nCan't open as archive: 1", Cause::BrokenPackage},
        {"broken headers", "ERROR: Headers Error : a.voqvr", Cause::BrokenPackage},
        {"an entry leading out", "archive refused: entry \"../x\" leads outside the target folder; nothing was unpacked",
         Cause::BrokenPackage},
        {"a link leading out", "link \"a\" pointed outside the target folder and was removed", Cause::BrokenPackage},
        {"no program", "cannot start /opt/7zz: No such file or directory", Cause::Other},
        {"memory", "ERROR: Can't allocate required memory!", Cause::Other},
        {"nothing said", "", Cause::Other},
        {"errno 280 is not 28", "System ERROR:\nerrno=280 : unknown", Cause::Other},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(InstallFailure::OfUnpack(QString::fromUtf8(row.output)).GetCause(), row.cause);
    }
}

TEST(InstallFailureTest, AFilesErrnoNamesTheCause)
{
    const struct
    {
        int error;
        Cause cause;
    } rows[] = {
        {ENOSPC, Cause::NoRoom}, {EDQUOT, Cause::NoRoom}, {EFBIG, Cause::NoRoom},    {EACCES, Cause::NoRight},
        {EPERM, Cause::NoRight}, {EROFS, Cause::NoRight}, {ENOENT, Cause::NoPackage}, {EIO, Cause::Other},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(InstallFailure::OfFile(row.error).GetCause(), row.cause);
    }
}

TEST(InstallFailureTest, EachCauseHasItsTextItsKeyAndWhetherThePackageStays)
{
    const struct
    {
        Cause cause;
        const char *notice;
        const char *key;
        bool keeps;
    } rows[] = {
        {Cause::None, "场景文件安装失败", "", false},
        {Cause::NoRoom, "场景文件安装失败：磁盘空间不足", "noRoom", true},
        {Cause::NoRight, "场景文件安装失败：没有写入场景目录的权限", "noRight", true},
        {Cause::BrokenPackage, "场景文件安装失败：场景包已损坏", "brokenPackage", false},
        {Cause::NoPackage, "场景文件安装失败：场景包不存在", "noPackage", false},
        {Cause::Other, "场景文件安装失败：解压失败", "other", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        const InstallFailure failure(row.cause);
        EXPECT_EQ(failure.NoticeText(), QString::fromUtf8(row.notice));
        EXPECT_EQ(failure.Key(), QString::fromUtf8(row.key));
        EXPECT_EQ(failure.KeepsPackage(), row.keeps);
        EXPECT_EQ(InstallFailure::FromKey(failure.Key()).GetCause(), row.cause);
        EXPECT_EQ(InstallFailure::FromCode(failure.Code()).GetCause(), row.cause);
    }
    // A stored cause this program does not know is still a failure.
    EXPECT_EQ(InstallFailure::FromKey("from a later version").GetCause(), Cause::Other);
    EXPECT_EQ(InstallFailure::FromCode(42).GetCause(), Cause::Other);
}

} // namespace
