#include "platform/ArchiveEntryGuard.h"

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
    // Another root forgets what was learnt under the first.
    EXPECT_TRUE(ArchiveEntryGuard::ExistingPathStaysInside(outside.path(), "out/file", &known));
    EXPECT_FALSE(ArchiveEntryGuard::ExistingPathStaysInside(root.path() + "/missing", "a"));
}

} // namespace
