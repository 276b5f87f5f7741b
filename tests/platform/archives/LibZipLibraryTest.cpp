#include "app/AppPaths.h"
#include "formats/LibZipLibrary.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

namespace {

// One entry of an archive the test writes with libzip itself, so names and
// links can be anything a hostile archive may hold.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    unsigned mode = 0; // Unix type and permission bits; 0 leaves the attributes unset
};

bool WriteRawZip(const QString &path, const QList<RawEntry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const RawEntry &entry : entries) {
        // libzip frees the copy with the source; an empty entry needs none.
        void *copy = nullptr;
        if (!entry.data.isEmpty()) {
            copy = std::malloc(size_t(entry.data.size()));
            std::memcpy(copy, entry.data.constData(), size_t(entry.data.size()));
        }
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), 1);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.mode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16);
    }
    return zip_close(archive) == 0;
}

void SetMtime(const QString &path, time_t when)
{
    struct timespec times[2];
    times[0].tv_sec = when;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

mode_t ModeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class LibZipLibraryTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        work = home.path() + "/work";
        ASSERT_TRUE(QDir().mkpath(work));
    }

    QString work;
    LibZipLibrary zip;
};

TEST_F(LibZipLibraryTest, RoundTripKeepsModesTimesDotFilesAndLinks)
{
    const QString src = work + "/pkg";
    WriteBytes(src + "/bin/run.sh", "#!/bin/sh\necho hi\n");
    WriteBytes(src + "/.config", "dot-file");
    WriteBytes(src + "/data/中文名.txt", "gbk name");
    WriteBytes(src + "/empty", QByteArray());
    ASSERT_TRUE(QDir().mkpath(src + "/emptydir"));
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/bin/run.sh").constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/.config").constData(), 0600), 0);
    ASSERT_EQ(::symlink("../bin/run.sh", QFile::encodeName(src + "/data/run-link").constData()), 0);
    const time_t when = 1500000001; // odd second: DOS time alone could not keep it
    SetMtime(src + "/bin/run.sh", when);
    SetMtime(src + "/.config", when + 100);
    SetMtime(src + "/bin", when + 200);

    const QString archive = work + "/pkg.zip";
    ASSERT_NE(zip.ZipCompress(src, archive, false), 0);
    const QString out = work + "/out";
    ASSERT_NE(zip.ZipExtract(archive, out), 0);

    EXPECT_EQ(TreeOf(out), TreeOf(src));
    EXPECT_EQ(ReadBytes(out + "/bin/run.sh"), ReadBytes(src + "/bin/run.sh"));
    EXPECT_EQ(ReadBytes(out + "/data/中文名.txt"), QByteArray("gbk name"));
    EXPECT_EQ(ModeOf(out + "/bin/run.sh"), mode_t(0755));
    EXPECT_EQ(ModeOf(out + "/.config"), mode_t(0600));
    EXPECT_EQ(QFileInfo(out + "/bin/run.sh").lastModified().toSecsSinceEpoch(), qint64(when));
    EXPECT_EQ(QFileInfo(out + "/.config").lastModified().toSecsSinceEpoch(), qint64(when + 100));
    EXPECT_EQ(QFileInfo(out + "/bin").lastModified().toSecsSinceEpoch(), qint64(when + 200));
    ASSERT_TRUE(QFileInfo(out + "/data/run-link").isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(out + "/data/run-link"), QFileInfo(out + "/bin/run.sh").absoluteFilePath());
    EXPECT_TRUE(QFileInfo(out + "/emptydir").isDir());
    EXPECT_EQ(QFileInfo(out + "/empty").size(), 0);
}

TEST_F(LibZipLibraryTest, RootFolderFlagPutsTheFolderOnTop)
{
    const QString src = work + "/model";
    WriteBytes(src + "/a.txt", "a");
    ASSERT_NE(zip.ZipCompress(src, work + "/with.zip", true), 0);
    ASSERT_NE(zip.ZipCompress(src, work + "/without.zip", false), 0);
    ASSERT_NE(zip.ZipExtract(work + "/with.zip", work + "/o1"), 0);
    ASSERT_NE(zip.ZipExtract(work + "/without.zip", work + "/o2"), 0);
    EXPECT_EQ(ReadBytes(work + "/o1/model/a.txt"), QByteArray("a"));
    EXPECT_EQ(ReadBytes(work + "/o2/a.txt"), QByteArray("a"));
}

TEST_F(LibZipLibraryTest, PacksASingleFileAndSkipsTheArchiveInsideItsFolder)
{
    WriteBytes(work + "/one.txt", "single");
    ASSERT_NE(zip.ZipCompress(work + "/one.txt", work + "/one.zip", false), 0);
    ASSERT_NE(zip.ZipExtract(work + "/one.zip", work + "/o"), 0);
    EXPECT_EQ(TreeOf(work + "/o"), QStringList{"one.txt"});

    const QString src = work + "/self";
    WriteBytes(src + "/x", "x");
    ASSERT_NE(zip.ZipCompress(src, src + "/self.zip", false), 0);
    ASSERT_NE(zip.ZipExtract(src + "/self.zip", work + "/o3"), 0);
    EXPECT_EQ(TreeOf(work + "/o3"), QStringList{"x"});
}

TEST_F(LibZipLibraryTest, ReportsFailureForMissingOrDamagedInput)
{
    EXPECT_EQ(zip.ZipCompress(work + "/missing", work + "/m.zip", false), 0);
    EXPECT_FALSE(QFile::exists(work + "/m.zip"));
    EXPECT_EQ(zip.ZipExtract(work + "/missing.zip", work + "/o"), 0);

    WriteBytes(work + "/src/a.txt", QByteArray(5000, 'a'));
    ASSERT_NE(zip.ZipCompress(work + "/src", work + "/ok.zip", false), 0);
    QByteArray bytes = ReadBytes(work + "/ok.zip");
    WriteBytes(work + "/truncated.zip", bytes.left(bytes.size() / 2));
    EXPECT_EQ(zip.ZipExtract(work + "/truncated.zip", work + "/o2"), 0);
    WriteBytes(work + "/garbage.zip", "this is no zip archive at all");
    EXPECT_EQ(zip.ZipExtract(work + "/garbage.zip", work + "/o3"), 0);
}

struct HostileCase
{
    const char *what;
    QList<RawEntry> entries;
};

TEST_F(LibZipLibraryTest, RefusesArchivesThatWouldWriteOutsideTheTarget)
{
    const unsigned link = S_IFLNK | 0777;
    const unsigned file = S_IFREG | 0644;
    const QList<HostileCase> cases = {
        {"dot-dot entry", {{"ok.txt", "fine"}, {"../escaped.txt", "bad"}}},
        {"dot-dot in the middle", {{"ok.txt", "fine"}, {"a/../../escaped.txt", "bad"}}},
        {"backslash dot-dot", {{"ok.txt", "fine"}, {"..\\escaped.txt", "bad"}}},
        {"absolute entry", {{"ok.txt", "fine"}, {"/tmp/escaped.txt", "bad"}}},
        {"drive entry", {{"ok.txt", "fine"}, {"C:/escaped.txt", "bad"}}},
        {"link to an absolute path", {{"ok.txt", "fine"}, {"lnk", "/etc", link}}},
        {"link upwards", {{"ok.txt", "fine"}, {"d/lnk", "../..", link}}},
        {"file written through a link", {{"lnk", "d", link}, {"d/", "", S_IFDIR | 0755}, {"lnk/x", "bad", file}}},
        {"link chained out", {{"d1/d2/up", "..", link}, {"l2", "d1/d2/up/../..", link}}},
        // ".." followed by a zero-width space: a codec that drops the space
        // (GBK does) would make it ".." on disk.
        {"invisible dot-dot", {{"ok.txt", "fine"}, {"..\xE2\x80\x8B/..\xE2\x80\x8B/escaped.txt", "bad"}}},
        {"invisible dot-dot folder", {{"ok.txt", "fine"}, {"a/\xE2\x81\xA0..\xEF\xBB\xBF/", "", S_IFDIR | 0755}}},
        {"link through an invisible dot-dot", {{"lnk", "..\xE2\x80\x8B/..\xE2\x80\x8B/x", link}}},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = work + "/hostile.zip";
        const QString target = work + "/t/inner";
        QDir(work + "/t").removeRecursively();
        ASSERT_TRUE(WriteRawZip(archive, c.entries));
        EXPECT_EQ(zip.ZipExtract(archive, target), 0);
        // Refused whole: not even the harmless entries were written.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFile::exists(work + "/t/escaped.txt"));
        EXPECT_FALSE(QFile::exists(work + "/escaped.txt"));
    }
}

TEST_F(LibZipLibraryTest, NeverWritesThroughALinkAlreadyInTheTarget)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = work + "/t";
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(target + "/sub").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path() + "/victim").constData(),
                        QFile::encodeName(target + "/file.txt").constData()), 0);
    WriteBytes(outside.path() + "/victim", "untouched");

    ASSERT_TRUE(WriteRawZip(work + "/a.zip", {{"sub/x.txt", "bad"}}));
    EXPECT_EQ(zip.ZipExtract(work + "/a.zip", target), 0);
    EXPECT_FALSE(QFile::exists(outside.path() + "/x.txt"));

    // A file entry replaces an old link of its name instead of writing through it.
    ASSERT_TRUE(WriteRawZip(work + "/b.zip", {{"file.txt", "new"}}));
    EXPECT_NE(zip.ZipExtract(work + "/b.zip", target), 0);
    EXPECT_FALSE(QFileInfo(target + "/file.txt").isSymLink());
    EXPECT_EQ(ReadBytes(target + "/file.txt"), QByteArray("new"));
    EXPECT_EQ(ReadBytes(outside.path() + "/victim"), QByteArray("untouched"));
}

TEST_F(LibZipLibraryTest, ReadsArchivesFromOtherSystems)
{
    // No Unix attributes, backslash separators, GBK names without the UTF-8 mark.
    const QByteArray gbkName = QByteArray("dir\\") + QByteArray::fromHex("d6d0cec4") + ".txt"; // 中文
    ASSERT_TRUE(WriteRawZip(work + "/win.zip", {{"dir\\", ""}, {gbkName, "from windows"}}));
    ASSERT_NE(zip.ZipExtract(work + "/win.zip", work + "/o"), 0);
    EXPECT_EQ(ReadBytes(work + "/o/dir/中文.txt"), QByteArray("from windows"));
    // UTF-8 names land under their own bytes, whatever GBK makes of them.
    const QByteArray awkward = QString::fromUtf8("场景/café €/한글 a\u200Bb.txt").toUtf8();
    ASSERT_TRUE(WriteRawZip(work + "/utf8.zip", {{awkward, "awkward"}}));
    ASSERT_NE(zip.ZipExtract(work + "/utf8.zip", work + "/u"), 0);
    EXPECT_EQ(ReadBytes(work + "/u/" + QString::fromUtf8(awkward)), QByteArray("awkward"));
    struct stat st;
    EXPECT_EQ(::stat((QFile::encodeName(work) + "/u/" + awkward).constData(), &st), 0);
}

} // namespace
