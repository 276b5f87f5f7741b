#include "platform/AutoStartEntries.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(AutoStartEntries, KeepsEveryArgumentWhole)
{
    TempHome home;
    ASSERT_TRUE(home.isValid());
    const QList<QStringList> commands = {
        {"/opt/VOQVR/VOQVR", "/autoStart"},
        {"/home/u/my programs/VOQVR", "/autoStart"},
        {"/odd/\"quoted\"/$HOME/`x`/back\\slash/VOQVR", "/autoStart"},
        {"/p/100%/VOQVR", "a b", "", "semi;colon"},
    };
    for (const QStringList &command : commands) {
        ASSERT_TRUE(AutoStartEntries::Write("VOQVR", command.first(), command.mid(1)));
        QString line;
        ASSERT_TRUE(AutoStartEntries::Read("VOQVR", &line));
        EXPECT_EQ(AutoStartEntries::SplitExecLine(line), command) << line.toStdString();
    }
    EXPECT_EQ(AutoStartEntries::Folder(), home.path() + "/.config/autostart");

    // The file is a desktop entry any session's autostart reads.
    QSettings entry(AutoStartEntries::EntryFile("VOQVR"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
}

TEST(AutoStartEntries, RefusesNamesAndArgumentsThatWouldChangeTheFile)
{
    TempHome home;
    EXPECT_FALSE(AutoStartEntries::Write("../evil", "/bin/x", {}));
    EXPECT_FALSE(AutoStartEntries::Write("", "/bin/x", {}));
    EXPECT_FALSE(AutoStartEntries::Write("VOQVR", "/bin/x", {"line\nExec=/bin/evil"}));
    EXPECT_FALSE(QFile::exists(AutoStartEntries::EntryFile("VOQVR")));
}

TEST(AutoStartEntries, RemovesOnlyItsEntry)
{
    TempHome home;
    ASSERT_TRUE(AutoStartEntries::Write("VOQVR", "/a/VOQVR", {"/autoStart"}));
    ASSERT_TRUE(AutoStartEntries::Write("Other", "/a/other", {}));
    EXPECT_TRUE(AutoStartEntries::Remove("VOQVR"));
    EXPECT_FALSE(AutoStartEntries::Read("VOQVR", nullptr));
    EXPECT_TRUE(AutoStartEntries::Read("Other", nullptr));
    EXPECT_TRUE(AutoStartEntries::Remove("VOQVR")); // already gone
}

} // namespace
