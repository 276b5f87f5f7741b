/*
 * Runs the zip wrapper on real folders and checks its results on disk, then its behaviour with no
 * library installed and its conversion of GBK paths to wide ones. The compress and extract calls
 * return 0 on failure and another value on success.
 */
#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "platform/archives/ZipLibrary.h"
#include "support/DataDirTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

class ThisZipCommonTest : public DataDirTest
{
protected:
    // Returns a temporary, so a pointer from c_str() holds just until the end of the calling
    // statement.
    std::wstring Wide(const QString &path) const { return path.toStdWString(); }
};

TEST_F(ThisZipCommonTest, PacksAndUnpacksThroughTheLoadedLibrary)
{
    const QString src = home.path() + "/模型 folder";
    ASSERT_TRUE(QDir().mkpath(src + "/sub"));
    QFile file(src + "/sub/a.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();

    ThisZipCommon zip;
    const QString archive = src + ".zip";
    EXPECT_NE(zip.ZipCompress(Wide(src).c_str(), Wide(archive).c_str(), true), 0);
    // One archive into several folders in turn, as the hub does.
    for (const QString &target : {home.path() + "/t1", home.path() + "/t2"}) {
        EXPECT_NE(zip.ZipExtract(Wide(archive).c_str(), Wide(target).c_str()), 0);
        // The packed folder itself is the top entry of the archive, so its name appears again
        // below the target.
        QFile out(target + "/模型 folder/sub/a.txt");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), QByteArray("content"));
    }
}

TEST_F(ThisZipCommonTest, WithoutALibraryEveryCallFails)
{
    // The library is shared by the whole program and must be put back. The checks in between are
    // EXPECT, so a failing one still reaches that line.
    ZipLibrary *previous = ZipLibrary::Install(nullptr);
    ThisZipCommon zip;
    EXPECT_EQ(zip.ZipCompress(Wide(home.path()).c_str(), Wide(home.path() + "/x.zip").c_str(), true), 0);
    EXPECT_EQ(zip.ZipExtract(Wide(home.path() + "/x.zip").c_str(), Wide(home.path() + "/t").c_str()), 0);
    EXPECT_FALSE(QFile::exists(home.path() + "/x.zip"));
    ZipLibrary::Install(previous);
}

TEST_F(ThisZipCommonTest, WidePathsFromLocalText)
{
    ThisZipCommon zip;
    wchar_t buffer[1025];
    const std::string gbk = QStringToGbk(QStringLiteral("/数据/模型.zip"));
    zip.ToWidePath(gbk.c_str(), buffer, 1025);
    EXPECT_EQ(QString::fromWCharArray(buffer), QStringLiteral("/数据/模型.zip"));

    // A path that does not fit is not cut into another path.
    wchar_t small[6];
    for (wchar_t &c : small)
        c = L'x';
    // The size counts wide characters, terminator included: "/abcdef" needs 8 and is refused,
    // "/abcd" needs 6 and just fits. The 'x' filling proves that the zeros come from the call.
    zip.ToWidePath("/abcdef", small, 6);
    EXPECT_EQ(small[0], L'\0');
    EXPECT_EQ(small[5], L'\0');
    zip.ToWidePath("/abcd", small, 6);
    EXPECT_EQ(QString::fromWCharArray(small), QStringLiteral("/abcd"));
}

} // namespace
