/*
 * Runs the file and folder helpers on real files in a temporary folder: digests, text files,
 * finding a model in an unpacked archive, and removing, copying and moving trees. A typical test
 * builds a small tree with WriteBytes and Link, calls one helper, then compares the return value
 * and what is on disk through ReadBytes and TreeOf. Links get much of the attention: they lead out
 * of the tree on purpose, and what they point at must stay as it was. UnpackFolders takes part
 * where an archive's folder has to be made and finished before the search may look into it.
 */
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Stores the target text as given, so it may be relative or lead nowhere. It fails when the link's
// name is taken. The ASSERT leaves just this function: the test is marked failed but runs on.
void Link(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Each test starts with an empty folder of its own; P gives a path in it. Since nothing is shared,
// the tests can run in any order.
class ThisFileCommonTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString P(const QString &relative) const { return tmp.path() + "/" + relative; }

    // A tree with a dot-file, a dot-folder, a link inside the tree and links
    // that lead out of it, beside a folder of files that must survive.
    void BuildTreeWithLinks()
    {
        WriteBytes(P("outside/keep.txt"), "outside");
        WriteBytes(P("tree/a.txt"), "a");
        WriteBytes(P("tree/.hidden"), "dot-file");
        WriteBytes(P("tree/.dotdir/inner.txt"), "inner");
        WriteBytes(P("tree/sub/b.txt"), "b");
        // A removal or copy that walked through this link would reach keep.txt, so that file is
        // the witness in the tests that use this tree.
        Link(P("outside"), P("tree/sub/out-dir"));
        Link(P("outside/keep.txt"), P("tree/out-file"));
        // The target is relative and is looked up in the link's own folder. In a copy of the tree
        // it therefore has to lead to the copy's a.txt.
        Link("a.txt", P("tree/in-link"));
        // QFileInfo::exists() follows links and says no here, although the entry is in the folder.
        // Code that skips what does not exist would leave it behind.
        Link(P("nowhere"), P("tree/dangling"));
    }

    QTemporaryDir tmp;
};

TEST_F(ThisFileCommonTest, Md5AndSizeChecks)
{
    WriteBytes(P("abc"), "abc");
    EXPECT_EQ(ThisFileCommon::GetFileMd5Hex(P("abc")), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    WriteBytes(P("empty"), QByteArray());
    // An empty file still has a digest, while a missing one gives an empty array, so callers can
    // tell the two apart.
    EXPECT_EQ(ThisFileCommon::GetFileMd5Hex(P("empty")), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(ThisFileCommon::GetFileMd5Hex(P("missing")).isEmpty());

    // Digest and size are both compared as text. The row for the missing file passes the digest
    // and size of an empty one: a file that cannot be read must not count as empty.
    const struct
    {
        const char *file;
        const char *md5;
        const char *size;
        bool expected;
    } cases[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "3", true},
        {"abc", "900150983CD24FB0D6963F7D28E17F72", "3", false}, // upper case is another text
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "03", false}, // so is a leading zero
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "4", false},
        {"abc", "d41d8cd98f00b204e9800998ecf8427e", "3", false},
        {"missing", "d41d8cd98f00b204e9800998ecf8427e", "0", false},
        {"empty", "d41d8cd98f00b204e9800998ecf8427e", "0", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThisFileCommon::CheckFileMd5AndSize(P(c.file), c.md5, c.size), c.expected) << c.md5 << " " << c.size;

    // All three files are 3 bytes long, so the size alone cannot tell abd from abc; the content
    // has to decide.
    WriteBytes(P("abc2"), "abc");
    WriteBytes(P("abd"), "abd");
    EXPECT_TRUE(ThisFileCommon::IsSameFile(P("abc"), P("abc2")));
    EXPECT_FALSE(ThisFileCommon::IsSameFile(P("abc"), P("abd")));
    EXPECT_FALSE(ThisFileCommon::IsSameFile(P("abc"), P("missing")));
}

TEST_F(ThisFileCommonTest, BigFileDigestMatchesTheWholeContent)
{
    // 10000 bytes cross several 4096-byte reads; the digest must cover them all.
    const QByteArray content(10000, 'x');
    WriteBytes(P("big"), content);
    // 10000 is 2 * 4096 + 1808, so the dropped byte lies in the last, partly filled read. A digest
    // that left that read out would be the same for both files.
    WriteBytes(P("big-but-one"), content.left(9999));
    EXPECT_EQ(ThisFileCommon::GetFileMd5Hex(P("big")).size(), 32);
    EXPECT_NE(ThisFileCommon::GetFileMd5Hex(P("big")), ThisFileCommon::GetFileMd5Hex(P("big-but-one")));
    // Hashing the content in one piece gives the reference value, which also catches stale buffer
    // bytes being hashed after the short last read.
    EXPECT_EQ(ThisFileCommon::GetFileMd5Hex(P("big")),
              QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

TEST_F(ThisFileCommonTest, TextFilesAreGbkUnlessMarked)
{
    const QString text = QStringLiteral("第一行\r\n第二行 plain\n");
    ThisFileCommon::WriteTextFile(P("t.txt"), text);
    // The bytes are the GBK form of the text with its line ends unchanged: the \r\n is still a
    // \r\n, and the lone \n got no \r.
    EXPECT_EQ(ReadBytes(P("t.txt")), QByteArray(QStringToGbk(text).c_str()));
    // Reading turns \r\n into \n, so text that is written and read back is not always the same
    // text.
    EXPECT_EQ(ThisFileCommon::ReadTextFile(P("t.txt")), QStringLiteral("第一行\n第二行 plain\n"));

    // The three-byte mark switches the reader to UTF-8 and is not part of the text it returns.
    WriteBytes(P("utf8-bom.txt"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("带标记").toUtf8());
    EXPECT_EQ(ThisFileCommon::ReadTextFile(P("utf8-bom.txt")), QStringLiteral("带标记"));

    EXPECT_TRUE(ThisFileCommon::ReadTextFile(P("missing.txt")).isEmpty());
    ThisFileCommon::WriteTextFile(P("no-such-folder/x.txt"), "x"); // fails quietly
    EXPECT_FALSE(QFile::exists(P("no-such-folder/x.txt")));
}

// Only in the folder the program unpacked the archive into: a folder of the
// user's under the archive's name is never taken for the model's.
TEST_F(ThisFileCommonTest, FindsTheMaxFileWhereTheProgramUnpackedIt)
{
    const QString archive = P("m/model.zip");
    WriteBytes(archive, "zip");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(archive), archive); // no folder beside it
    // m/model is the very folder that model.zip would unpack into by name. Its .max file must not
    // be found, because the program did not make the folder.
    WriteBytes(P("m/model/user.max"), "the user's");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(archive), archive); // the user's folder

    // The order matters: MakeNew creates the folder, the files are put in, and Finish makes it
    // count as the archive's. Until then FindMaxFile answers with the archive's own path.
    const QString made = UnpackFolders::MakeNew(archive, UnpackFolders::Model);
    ASSERT_FALSE(made.isEmpty());
    WriteBytes(made + "/a/scene.max", "max");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(archive), archive); // not unpacked to its end yet
    const QString folder = UnpackFolders::Finish(made, archive, UnpackFolders::Model);
    EXPECT_EQ(folder, made); // the user's folder keeps the archive's name
    // There are now two real .max files in subfolders and a link beside them. The expected answer
    // shows that the extension's case does not matter and that the link is passed over, although
    // its name sorts last.
    WriteBytes(folder + "/b/z-last.MAX", "max");
    Link(folder + "/a/scene.max", folder + "/zz-link.max");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(archive), folder + "/b/z-last.MAX");

    // Another archive of the same first name has a folder of its own.
    const QString rar = P("m/model.part1.rar");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(rar), rar);
    // MakeNew and Finish in one go, so the folder is finished while still empty and gets its model
    // afterwards.
    const QString part = UnpackFolders::Finish(UnpackFolders::MakeNew(rar, UnpackFolders::Model), rar,
                                               UnpackFolders::Model);
    EXPECT_EQ(part, P("m/model.part1.rar.files")); // its name was free
    WriteBytes(part + "/part.max", "max");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(rar), part + "/part.max");
    // Asked again after the second archive got its folder: the first one's answer has not moved.
    EXPECT_EQ(ThisFileCommon::FindMaxFile(archive), folder + "/b/z-last.MAX");

    // The extension is taken from the name only, never from folders on the way.
    const QString other = P("zip/other.zip");
    WriteBytes(other, "zip");
    const QString otherFolder = UnpackFolders::Finish(UnpackFolders::MakeNew(other, UnpackFolders::Model), other,
                                                      UnpackFolders::Model);
    EXPECT_EQ(otherFolder, P("zip/other"));
    WriteBytes(P("zip/other/x.max"), "max");
    EXPECT_EQ(ThisFileCommon::FindMaxFile(other), P("zip/other/x.max"));
    EXPECT_EQ(ReadBytes(P("m/model/user.max")), "the user's");
}

// No two archive names share an unpack folder, and "<name>.zip" keeps the
// folder such archives were always unpacked into.
TEST_F(ThisFileCommonTest, EveryArchiveHasAnUnpackFolderOfItsOwn)
{
    // Archive -> its folder ("" = none).
    const std::vector<std::pair<QString, QString>> rows = {
        {"/d/940.zip", "/d/940"},
        {"/d/940.v2.zip", "/d/940.v2.zip.files"},
        {"/d/940.ZIP", "/d/940.ZIP.files"},
        {"/d/940.3vq", "/d/940.3vq.files"},
        {"/d/940", "/d/940.files"},
        {"/d/940.files", "/d/940.files.files"},
        {"/d/.zip", "/d/.zip.files"},
        {"/zip.d/a.zip", "/zip.d/a"},
        {"/d/", ""},
        {"", ""},
    };
    QStringList folders;
    for (const auto &row : rows) {
        // A plain name with a lower-case ".zip" gives up its suffix; the others keep the whole
        // name and add ".files". That keeps neighbours apart: 940.zip, 940 and 940.files lead to
        // 940, 940.files and 940.files.files. A path that ends without a file name has no folder.
        EXPECT_EQ(ThisFileCommon::UnpackFolderOf(row.first), row.second) << row.first.toStdString();
        if (!row.second.isEmpty())
            folders << row.second;
    }
    // Duplicates would shrink the list. Ten rows less the two without a folder must leave eight
    // different folders.
    folders.removeDuplicates();
    EXPECT_EQ(folders.size(), int(rows.size()) - 2);
}

TEST_F(ThisFileCommonTest, SameOrInsideAsOnDisk)
{
    WriteBytes(P("home/model.max"), "m");
    // VOQVR_Data exists, but the Temp_Locals/model asked about below does not. Such a path has to
    // be resolved as far as it exists and the rest added as text.
    QDir().mkpath(P("home/VOQVR_Data"));
    Link(P("home"), P("home-link"));
    // Comparing the text of the paths would fail here in both directions: it would miss the links
    // and the dot-dot spelling, and it would take home2 for a part of home.
    const struct
    {
        const char *what;
        QString folder;
        QString path;
        bool inside;
    } rows[] = {
        {"the folder itself", P("home"), P("home"), true},
        {"with a final slash", P("home/"), P("home"), true},
        {"a file in it", P("home"), P("home/model.max"), true},
        {"a folder not made yet", P("home"), P("home/VOQVR_Data/Temp_Locals/model"), true},
        {"through a link", P("home-link"), P("home/VOQVR_Data/Temp_Locals/model"), true},
        {"a link into it", P("home"), P("home-link/VOQVR_Data"), true},
        {"dot-dot spelled", P("home"), P("home/VOQVR_Data/../model.max"), true},
        {"a name that only starts alike", P("home"), P("home2/model.max"), false},
        {"the parent", P("home/VOQVR_Data"), P("home"), false},
        {"beside it", P("home/VOQVR_Data"), P("home/model.max"), false},
        {"empty", P("home"), QString(), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ThisFileCommon::IsSameOrInside(row.folder, row.path), row.inside) << row.what;
}

TEST_F(ThisFileCommonTest, RemovalTakesDotFilesAndNeverFollowsLinks)
{
    BuildTreeWithLinks();
    // With false the folder itself goes too; with true, as further down, it is emptied and stays.
    EXPECT_TRUE(ThisFileCommon::RemoveDirRecursive(P("tree"), false));
    EXPECT_FALSE(QFileInfo(P("tree")).exists());
    EXPECT_EQ(ReadBytes(P("outside/keep.txt")), QByteArray("outside"));

    // Building the tree again is a check in itself: Link fails on a name that is still taken, so
    // the first removal must have taken the links as well.
    BuildTreeWithLinks();
    EXPECT_TRUE(ThisFileCommon::RemoveDirRecursive(P("tree"), true));
    EXPECT_TRUE(QFileInfo(P("tree")).isDir());
    EXPECT_TRUE(TreeOf(P("tree")).isEmpty());
    EXPECT_EQ(TreeOf(P("outside")), QStringList{"keep.txt"});

    // Nothing to remove is reported as a failure, whichever way the flag is set.
    EXPECT_FALSE(ThisFileCommon::RemoveDirRecursive(P("missing"), false));
    EXPECT_FALSE(ThisFileCommon::RemoveDirRecursive(P("missing"), true));

    // A root that is a link goes as a link; what it points at stays.
    Link(P("outside"), P("root-link"));
    EXPECT_TRUE(ThisFileCommon::RemoveDirRecursive(P("root-link"), false));
    // isSymLink() looks at the entry itself and not at the folder it leads to.
    EXPECT_FALSE(QFileInfo(P("root-link")).isSymLink());
    EXPECT_EQ(TreeOf(P("outside")), QStringList{"keep.txt"});
}

TEST_F(ThisFileCommonTest, RemovalExceptKeepsNamedEntries)
{
    WriteBytes(P("d/keep.ini"), "k");
    WriteBytes(P("d/drop.txt"), "d");
    WriteBytes(P("d/logs/x"), "x");
    WriteBytes(P("d/tmp/y"), "y");
    // The folder was asked to go as well, but the kept entries hold it, so the result is false
    // although drop.txt and tmp are gone.
    EXPECT_FALSE(ThisFileCommon::RemoveDirExcept(P("d"), false, {"keep.ini"}, {"logs"}));
    EXPECT_EQ(TreeOf(P("d")), (QStringList{"keep.ini", "logs", "logs/x"}));
    // This time the folder may stay, so the call succeeds. No folder is named to be kept, and logs
    // goes with its content.
    EXPECT_TRUE(ThisFileCommon::RemoveDirExcept(P("d"), true, {"keep.ini"}, {}));
    EXPECT_EQ(TreeOf(P("d")), QStringList{"keep.ini"});
}

TEST_F(ThisFileCommonTest, CopyTakesDotFilesAndCopiesLinksAsLinks)
{
    BuildTreeWithLinks();
    ASSERT_TRUE(ThisFileCommon::CopyDirRecursive(P("tree"), P("copy"), false, false));
    // TreeOf compares the names of the entries; that files kept their content and links stayed
    // links is checked one by one below.
    EXPECT_EQ(TreeOf(P("copy")), TreeOf(P("tree")));
    EXPECT_EQ(ReadBytes(P("copy/.hidden")), QByteArray("dot-file"));
    EXPECT_EQ(ReadBytes(P("copy/.dotdir/inner.txt")), QByteArray("inner"));
    EXPECT_TRUE(QFileInfo(P("copy/sub/out-dir")).isSymLink());
    // The relative text was copied as it was, so the link now leads to the copy's a.txt and no
    // longer to the one in the source.
    EXPECT_EQ(QFileInfo(P("copy/in-link")).symLinkTarget(), QFileInfo(P("copy/a.txt")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(P("copy/dangling")).isSymLink());
    EXPECT_EQ(QFileInfo(P("copy/sub/out-dir")).symLinkTarget(), P("outside"));
}

TEST_F(ThisFileCommonTest, CopyOverwriteAndFailureRules)
{
    WriteBytes(P("src/a.txt"), "new");
    WriteBytes(P("src/sub/b.txt"), "b");
    // Just the last folder of the target may be new. Here its parent is missing too, and the
    // refusal must come before anything is made.
    EXPECT_FALSE(ThisFileCommon::CopyDirRecursive(P("src"), P("no/parent/target"), false, false));
    EXPECT_FALSE(QFileInfo::exists(P("no")));

    WriteBytes(P("dst/a.txt"), "old");
    // a.txt is in the way and overwriting is off, so the old content has to survive the failed
    // copy.
    EXPECT_FALSE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst"), false, false));
    EXPECT_EQ(ReadBytes(P("dst/a.txt")), QByteArray("old"));
    EXPECT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst"), true, false));
    EXPECT_EQ(ReadBytes(P("dst/a.txt")), QByteArray("new"));
    EXPECT_EQ(ReadBytes(P("dst/sub/b.txt")), QByteArray("b"));

    // continueOnFailure copies what it can.
    WriteBytes(P("dst2/a.txt"), "old");
    // The result is true although a.txt was not replaced. With this flag, success does not mean
    // that each file was copied.
    EXPECT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst2"), false, true));
    EXPECT_EQ(ReadBytes(P("dst2/a.txt")), QByteArray("old"));
    EXPECT_EQ(ReadBytes(P("dst2/sub/b.txt")), QByteArray("b"));

    // A link in the target where a folder goes never carries the copy out.
    ASSERT_TRUE(QDir().mkpath(P("elsewhere")));
    ASSERT_TRUE(QDir().mkpath(P("dst3")));
    Link(P("elsewhere"), P("dst3/sub"));
    // The source has a folder named sub and the target a link of that name. Taking the link for a
    // folder would put b.txt into elsewhere.
    EXPECT_FALSE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst3"), false, false));
    EXPECT_TRUE(TreeOf(P("elsewhere")).isEmpty());
    // With overwriting on, the link itself is replaced by a real folder, and elsewhere is still
    // empty afterwards.
    EXPECT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst3"), true, false));
    EXPECT_FALSE(QFileInfo(P("dst3/sub")).isSymLink());
    EXPECT_EQ(ReadBytes(P("dst3/sub/b.txt")), QByteArray("b"));
    EXPECT_TRUE(TreeOf(P("elsewhere")).isEmpty());

    // A link to a file in the target is replaced, not written through.
    WriteBytes(P("victim"), "victim");
    ASSERT_TRUE(QDir().mkpath(P("dst4")));
    Link(P("victim"), P("dst4/a.txt"));
    // Opening dst4/a.txt for writing would follow the link and clear the victim, so the link has
    // to go before the file is written.
    EXPECT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("dst4"), true, false));
    EXPECT_EQ(ReadBytes(P("victim")), QByteArray("victim"));
    EXPECT_EQ(ReadBytes(P("dst4/a.txt")), QByteArray("new"));
}

TEST_F(ThisFileCommonTest, CopyKeepsModificationTimesOnlyWhenAsked)
{
    WriteBytes(P("src/a.bin"), "a");
    WriteBytes(P("src/sub/b.bin"), "b");
    // Access and modification time, both with a fraction of a second, so that a copy which keeps
    // whole seconds alone does not pass.
    const struct timespec old[2] = {{1500000000, 123456789}, {1500000000, 123456789}};
    for (const char *file : {"src/a.bin", "src/sub/b.bin"})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(P(file)).constData(), old, 0), 0);
    // Returns seconds and nanoseconds as a pair, so one comparison covers both. EXPECT is used
    // because ASSERT cannot leave a function that returns a value.
    const auto mtime = [this](const char *file) {
        struct stat info;
        EXPECT_EQ(::stat(QFile::encodeName(P(file)).constData(), &info), 0);
        return std::make_pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    };

    ASSERT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("plain"), false, false));
    // Without the fifth argument the copy has the time at which it was made, far from the old one
    // set above.
    EXPECT_NE(mtime("plain/a.bin"), mtime("src/a.bin"));

    // The fifth argument asks for the times to be kept; it must also reach files in subfolders,
    // hence the check on sub/b.bin.
    ASSERT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("kept"), false, false, true));
    EXPECT_EQ(mtime("kept/a.bin"), mtime("src/a.bin"));
    EXPECT_EQ(mtime("kept/sub/b.bin"), mtime("src/sub/b.bin"));
    EXPECT_EQ(QFileInfo(P("kept/a.bin")).lastModified(), QFileInfo(P("src/a.bin")).lastModified());
}

TEST_F(ThisFileCommonTest, MoveRemovesOnlyTopLevelFiles)
{
    WriteBytes(P("src/top.txt"), "t");
    WriteBytes(P("src/.top-dot"), "d");
    WriteBytes(P("src/sub/b.txt"), "b");
    // The whole tree is copied, then the files directly in the source are removed, dot-files
    // included. Subfolders stay, so sub/b.txt is in both places afterwards although the call
    // reports success.
    EXPECT_TRUE(ThisFileCommon::MoveDirRecursive(P("src"), P("dst"), false, false));
    EXPECT_EQ(TreeOf(P("src")), (QStringList{"sub", "sub/b.txt"}));
    EXPECT_EQ(TreeOf(P("dst")), (QStringList{".top-dot", "sub", "sub/b.txt", "top.txt"}));
}

// A copy or move onto the source folder itself would clear each file before
// reading it: every spelling of the same folder is refused, nothing changes.
TEST_F(ThisFileCommonTest, CopyAndMoveRefuseTheSourceFolderAsTarget)
{
    WriteBytes(P("src/a.txt"), "a");
    WriteBytes(P("src/sub/b.txt"), "b");
    Link(P("src"), P("src-link"));
    // A final slash, a way through dot-dot and a link: different texts for one folder, so the
    // refusal has to compare resolved paths.
    const QStringList targets{P("src"), P("src/"), P("src/sub/.."), P("./src").replace("/./", "/"), P("src-link")};
    for (const QString &target : targets) {
        for (bool overwrite : {false, true}) {
            // The last argument asks to go on after failures. Even so the call must be refused as
            // a whole, before the first file is touched.
            EXPECT_FALSE(ThisFileCommon::CopyDirRecursive(P("src"), target, overwrite, true)) << target.toStdString();
            EXPECT_FALSE(ThisFileCommon::MoveDirRecursive(P("src"), target, overwrite, true)) << target.toStdString();
            EXPECT_EQ(ReadBytes(P("src/a.txt")), QByteArray("a")) << target.toStdString();
            EXPECT_EQ(ReadBytes(P("src/sub/b.txt")), QByteArray("b")) << target.toStdString();
        }
    }
    // Below itself the copy would copy its own copies without end: refused,
    // and nothing is made there.
    for (const QString &target : {P("src/sub/copy"), P("src/new"), P("src-link/new/deeper")}) {
        EXPECT_FALSE(ThisFileCommon::CopyDirRecursive(P("src"), target, false, true)) << target.toStdString();
        EXPECT_FALSE(ThisFileCommon::MoveDirRecursive(P("src"), target, false, true)) << target.toStdString();
        EXPECT_EQ(TreeOf(P("src")), (QStringList{"a.txt", "sub", "sub/b.txt"})) << target.toStdString();
    }
    // A folder beside it is still a target.
    EXPECT_TRUE(ThisFileCommon::CopyDirRecursive(P("src"), P("src2"), true, false));
    // src2 starts with the same letters as src but lies beside it; a comparison by leading text
    // would have refused it.
    EXPECT_EQ(ReadBytes(P("src2/sub/b.txt")), QByteArray("b"));
}

TEST_F(ThisFileCommonTest, SingleFileHelpers)
{
    // An empty path is answered with false and not taken for the current folder.
    EXPECT_FALSE(ThisFileCommon::FileExists(QString()));
    WriteBytes(P("f.txt"), "one");
    EXPECT_TRUE(ThisFileCommon::FileExists(P("f.txt")));
    EXPECT_FALSE(ThisFileCommon::FileExists(P("g.txt")));

    EXPECT_TRUE(ThisFileCommon::CopyFileTo(P("f.txt"), P("f.txt"), false)); // same text
    EXPECT_FALSE(ThisFileCommon::CopyFileTo(P("missing"), P("x"), true));
    ASSERT_TRUE(QDir().mkpath(P("to")));
    // On Linux a backslash is an ordinary character in a file name. It has to be turned into a
    // slash, or the copy would make a file called "to\g.txt" instead of g.txt in the folder.
    QString backslashed = P("to\\g.txt");
    EXPECT_TRUE(ThisFileCommon::CopyFileTo(P("f.txt"), backslashed, false));
    EXPECT_EQ(ReadBytes(P("to/g.txt")), QByteArray("one"));
    // The source now differs from its earlier copy, so the next two calls show which of them
    // really wrote: without overwriting the copy is refused, with it "two" arrives.
    WriteBytes(P("f.txt"), "two");
    EXPECT_FALSE(ThisFileCommon::CopyFileTo(P("f.txt"), P("to/g.txt"), false));
    EXPECT_TRUE(ThisFileCommon::CopyFileTo(P("f.txt"), P("to/g.txt"), true));
    EXPECT_EQ(ReadBytes(P("to/g.txt")), QByteArray("two"));
}

} // namespace
