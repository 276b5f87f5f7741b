#include "platform/archives/ArchiveEntryGuard.h"
#include "support/LocaleCodecScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct NameCase
{
    const char *name;
    const char *expected; // empty: refused
};

TEST(ArchiveEntryGuard, NormalisesOrRefusesEntryNames)
{
    const NameCase cases[] = {
        {"a.txt", "a.txt"},
        {"dir/", "dir"},
        {"dir/sub/file", "dir/sub/file"},
        {"./dir//file", "dir/file"},
        {"dir\\win\\file", "dir/win/file"},
        {".hidden", ".hidden"},
        {"a..b/c", "a..b/c"},
        {"../x", ""},
        {"a/../../x", ""},
        {"a/..", ""},
        {"..\\x", ""},
        {"a\\..\\..\\x", ""},
        {"/etc/passwd", ""},
        {"\\abs", ""},
        {"C:/Windows/x", ""},
        {"c:x", ""},
        {"", ""},
        {"./", ""},
        {"//", ""},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(ArchiveEntryGuard::NormalisedEntryPath(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.name;
}

// Names as the file system gets them: a component must reach the disk under
// the name its text shows, and no dot folder may hide behind characters that
// show nothing. Judged with the system's file-name encoding (UTF-8 here) and
// again with GBK as the locale codec, which turns some texts into other names.
TEST(ArchiveEntryGuard, JudgesComponentsByTheBytesThatReachTheDisk)
{
    const QChar lone(0xD800);
    struct Case
    {
        QString component;
        bool systemCodec; // accepted with the system's encoding
        bool gbkCodec;    // accepted with GBK as the locale codec
    };
    const Case cases[] = {
        {QString::fromUtf8("场景"), true, true},
        {QString::fromUtf8("café"), true, true},
        {QString::fromUtf8("€"), true, true},
        {QString::fromUtf8("한글"), true, false},       // valid UTF-8, not GBK: "??"
        {QString::fromUtf8("😀.png"), true, false},
        {QString::fromUtf8("a\u200Bb.png"), true, false}, // GBK writes U+200B as nothing
        {"...", true, true},
        {".hidden", true, true},
        {QString::fromUtf8("..\u200B"), false, false},
        {QString::fromUtf8("\u200B.."), false, false},
        {QString::fromUtf8(".\u00AD."), false, false},
        {QString::fromUtf8("..\uFEFF"), false, false},
        {QString::fromUtf8("..\u2060"), false, false},
        {QString::fromUtf8("..\uFE0F"), false, false},
        {QString::fromUtf8("..\U000E0001"), false, false},
        {QString::fromUtf8(".\u200D"), false, false},
        {QString::fromUtf8("\u200B"), false, false},
        {QString("..") + lone, false, false}, // an unpaired surrogate encodes as nothing
        {QString("a") + lone, false, false},
        {"..", false, false},
        {".", false, false},
        {"", false, false},
        {QString("a") + QChar(0) + "b", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArchiveEntryGuard::FaithfulComponent(c.component), c.systemCodec) << c.component.toStdString();
    LocaleCodecScope gbk("GBK");
    for (const Case &c : cases)
        EXPECT_EQ(ArchiveEntryGuard::FaithfulComponent(c.component), c.gbkCodec) << c.component.toStdString();
}

TEST(ArchiveEntryGuard, RefusesEntriesAndLinksWithInvisibleDotFolders)
{
    const QString zwsp = QString::fromUtf8("..\u200B");
    EXPECT_EQ(ArchiveEntryGuard::NormalisedEntryPath(zwsp + "/" + zwsp + "/x"), "");
    EXPECT_EQ(ArchiveEntryGuard::NormalisedEntryPath("a\\" + zwsp + "\\x"), "");
    EXPECT_EQ(ArchiveEntryGuard::NormalisedEntryPath(QString::fromUtf8("d/\u200B/x")), "");
    EXPECT_EQ(ArchiveEntryGuard::NormalisedEntryPath(QString::fromUtf8("场景/材料 1.png")), QString::fromUtf8("场景/材料 1.png"));
    const QHash<QString, QString> none;
    EXPECT_FALSE(ArchiveEntryGuard::LinkStaysInside("d/l", zwsp + "/" + zwsp + "/x", none));
    EXPECT_FALSE(ArchiveEntryGuard::LinkStaysInside("l", QString("a") + QChar(0xDC00), none));
    EXPECT_TRUE(ArchiveEntryGuard::LinkStaysInside("d/l", QString::fromUtf8("../场景"), none));
}

struct LinkCase
{
    const char *path;
    const char *target;
    bool inside;
};

TEST(ArchiveEntryGuard, JudgesLinkTargetsFromTheLinksFolder)
{
    const QHash<QString, QString> none;
    const LinkCase cases[] = {
        {"l", "a.txt", true},
        {"l", ".", true},
        {"d/l", "../a.txt", true},
        {"d/e/l", "../../a", true},
        {"d/l", "../../a", false},
        {"l", "..", false},
        {"l", "/etc/passwd", false},
        {"l", "C:/x", false},
        {"d/l", "..\\..\\x", false},
        {"l", "", false},
    };
    for (const LinkCase &c : cases)
        EXPECT_EQ(ArchiveEntryGuard::LinkStaysInside(c.path, c.target, none), c.inside) << c.path << " -> " << c.target;
}

TEST(ArchiveEntryGuard, FollowsTheArchivesOwnLinksLikeTheSystem)
{
    // "d1/d2/up" leads to d1; through it, "../.." from d1 leaves the root,
    // although the text alone would seem to stay inside.
    QHash<QString, QString> links{{"d1/d2/up", ".."}, {"l2", "d1/d2/up/../.."}};
    EXPECT_TRUE(ArchiveEntryGuard::LinkStaysInside("d1/d2/up", "..", links));
    EXPECT_FALSE(ArchiveEntryGuard::LinkStaysInside("l2", "d1/d2/up/../..", links));

    // A chain that stays inside passes; a loop is refused.
    QHash<QString, QString> chain{{"a", "b"}, {"b", "dir/file"}};
    EXPECT_TRUE(ArchiveEntryGuard::LinkStaysInside("a", "b", chain));
    QHash<QString, QString> loop{{"a", "b"}, {"b", "a"}};
    EXPECT_FALSE(ArchiveEntryGuard::LinkStaysInside("a", "b", loop));
}

TEST(ArchiveEntryGuard, FindsEntriesWrittenThroughLinks)
{
    const QSet<QString> links{"lnk", "d/inner"};
    EXPECT_TRUE(ArchiveEntryGuard::PassesThroughLink("lnk", links));
    EXPECT_TRUE(ArchiveEntryGuard::PassesThroughLink("lnk/file", links));
    EXPECT_TRUE(ArchiveEntryGuard::PassesThroughLink("d/inner/x/y", links));
    EXPECT_FALSE(ArchiveEntryGuard::PassesThroughLink("lnkx/file", links));
    EXPECT_FALSE(ArchiveEntryGuard::PassesThroughLink("d/other", links));
}

TEST(ArchiveEntryGuard, ChecksLinksAlreadyOnDisk)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(root.isValid() && outside.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("real/sub"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(root.path() + "/out").constData()), 0);
    ASSERT_EQ(::symlink("real", QFile::encodeName(root.path() + "/in").constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent/elsewhere", QFile::encodeName(root.path() + "/dangling").constData()), 0);

    const std::pair<const char *, bool> cases[] = {
        {"real/sub/file", true}, {"new/deeper/file", true}, {"in/sub/file", true}, {"out/file", false},
        {"out", false},          {"dangling/x", false},     {"real/sub/other", true}, {"out/again", false},
    };
    // Alone, and in turn through what one check learnt for the next: the same answers.
    ArchiveEntryGuard::KnownLevels known;
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.first);
            EXPECT_EQ(ArchiveEntryGuard::ExistingPathStaysInside(root.path(), c.first), c.second);
            EXPECT_EQ(ArchiveEntryGuard::ExistingPathStaysInside(root.path(), c.first, &known), c.second);
        }
    }
    // The root named through a link of its own: judged as the folder it leads to.
    const QString linkedRoot = outside.path() + "/root";
    ASSERT_EQ(::symlink(QFile::encodeName(root.path()).constData(), QFile::encodeName(linkedRoot).constData()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("through a linked root: ") + c.first);
        EXPECT_EQ(ArchiveEntryGuard::ExistingPathStaysInside(linkedRoot, c.first), c.second);
    }
    // Another root forgets what was learnt under the first.
    EXPECT_TRUE(ArchiveEntryGuard::ExistingPathStaysInside(outside.path(), "out/file", &known));
    EXPECT_FALSE(ArchiveEntryGuard::ExistingPathStaysInside(root.path() + "/missing", "a"));
}

} // namespace
