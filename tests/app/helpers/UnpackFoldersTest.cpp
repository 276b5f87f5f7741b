// The program's own unpack folders beside a downloaded archive, among files
// and folders of the user's under the same names: which folders are the
// program's, which one is current, what a finished unpack replaces and what
// a removal takes.
#include "app/helpers/UnpackFolders.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class UnpackFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        archive = P("701.zip");
        WriteBytes(archive, "zip");
    }
    QString P(const QString &relative) const { return tmp.path() + "/" + relative; }
    // Everything below the folder as it stands, the folder's own entry left
    // out (a folder made and removed beside the user's files changes its time).
    QStringList Below() const
    {
        QStringList lines = TreeSnapshot(tmp.path());
        lines.removeFirst();
        return lines;
    }
    static mode_t ModeOf(const QString &path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    QTemporaryDir tmp;
    QString archive;
};

TEST_F(UnpackFoldersTest, OnlyMarkedFoldersOfTheArchivesNamesAreTheProgramsOwn)
{
    // The user's: the archive's own folder name, names like the program's
    // without the mark, a mark that is a folder, a link to a marked folder,
    // another kind's mark, and a name one character too long.
    WriteBytes(P("701/voq-gallery-chair.max"), "the user's");
    WriteBytes(P("701.unpack-Ab12Cd/notes.txt"), "the user's");
    WriteBytes(P("701.unpack-Zz99Yy"), "a file of the user's");
    ASSERT_TRUE(QDir().mkpath(P("701.unpack-Cd34Ef/.voq-unpack")));
    WriteBytes(P("elsewhere/.voq-unpack"), "finished\n");
    ASSERT_EQ(::symlink(QFile::encodeName(P("elsewhere")).constData(),
                        QFile::encodeName(P("701.unpack-Gh56Ij")).constData()), 0);
    WriteBytes(P("701.unpack-Kl78Mn/.voq-import"), "");
    WriteBytes(P("701.unpack-Op90Qrs/.voq-unpack"), "finished\n");
    const QStringList usersBefore = Below();

    EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Model).isEmpty());
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), QString());
    UnpackFolders::RemoveAll(archive, UnpackFolders::Model);
    UnpackFolders::RemoveAll(archive, UnpackFolders::Import);
    EXPECT_EQ(Below(), usersBefore);

    // Made, the folder is the program's from the start; finished, it is the
    // current one, under its made name as the user's folder holds "701".
    const QString made = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    ASSERT_TRUE(QFileInfo(made).fileName().startsWith("701.unpack-")) << made.toStdString();
    EXPECT_EQ(ModeOf(made), mode_t(0700));
    EXPECT_EQ(UnpackFolders::Own(archive, UnpackFolders::Model), QStringList{made});
    EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Import).isEmpty());
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), QString());
    EXPECT_EQ(UnpackFolders::Finish(made, archive, UnpackFolders::Model), made);
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), made);
    EXPECT_EQ(ModeOf(made) & 07002, mode_t(0));

    UnpackFolders::RemoveAll(archive, UnpackFolders::Model);
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(Below(), usersBefore);
}

TEST_F(UnpackFoldersTest, AFinishedUnpackReplacesTheEarlierOneAndTakesTheFreeName)
{
    const QString first = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    WriteBytes(first + "/a.max", "first");
    EXPECT_EQ(UnpackFolders::Finish(first, archive, UnpackFolders::Model), P("701"));
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), P("701"));
    EXPECT_EQ(ReadBytes(P("701/a.max")), "first");

    // One running while another ends stays (its mark not finished); the
    // earlier finished one goes, and the new one takes its name.
    const QString running = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    const QString second = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    WriteBytes(second + "/a.max", "second");
    EXPECT_EQ(UnpackFolders::Finish(second, archive, UnpackFolders::Model), P("701"));
    EXPECT_EQ(ReadBytes(P("701/a.max")), "second");
    EXPECT_EQ(UnpackFolders::Own(archive, UnpackFolders::Model), (QStringList{P("701"), running}));
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), P("701"));

    // An empty folder of the user's under the name is not replaced.
    UnpackFolders::RemoveAll(archive, UnpackFolders::Model);
    EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Model).isEmpty());
    ASSERT_TRUE(QDir().mkpath(P("701")));
    const QString third = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    EXPECT_EQ(UnpackFolders::Finish(third, archive, UnpackFolders::Model), third);
    EXPECT_TRUE(QDir(P("701")).isEmpty());
    EXPECT_EQ(UnpackFolders::Current(archive, UnpackFolders::Model), third);

    // An archive's own entry under the mark's name is replaced by the mark.
    const QString fourth = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    QFile::remove(fourth + "/.voq-unpack");
    ASSERT_TRUE(QDir().mkpath(fourth + "/.voq-unpack/inner"));
    EXPECT_EQ(UnpackFolders::Finish(fourth, archive, UnpackFolders::Model), fourth);
    EXPECT_EQ(ReadBytes(fourth + "/.voq-unpack"), "finished\n");
    EXPECT_EQ(UnpackFolders::Own(archive, UnpackFolders::Model), QStringList{fourth});
    EXPECT_TRUE(QDir(P("701")).isEmpty());
}

TEST_F(UnpackFoldersTest, ImportFoldersNeverTakeTheArchivesName)
{
    const QString made = UnpackFolders::MakeNew(archive, UnpackFolders::Import);
    ASSERT_TRUE(QFileInfo(made).fileName().startsWith("701.import-")) << made.toStdString();
    EXPECT_TRUE(QFileInfo(made + "/.voq-import").isFile());
    EXPECT_EQ(UnpackFolders::Finish(made, archive, UnpackFolders::Import), made);
    EXPECT_FALSE(QFileInfo::exists(P("701")));
    EXPECT_TRUE(UnpackFolders::Own(archive, UnpackFolders::Model).isEmpty());
    UnpackFolders::RemoveAll(archive, UnpackFolders::Import);
    EXPECT_FALSE(QFileInfo::exists(made));
    // A path that names no file has no folders at all.
    EXPECT_EQ(UnpackFolders::MakeNew(P(""), UnpackFolders::Model), QString());
    EXPECT_TRUE(UnpackFolders::Own(QString(), UnpackFolders::Model).isEmpty());
}

} // namespace
