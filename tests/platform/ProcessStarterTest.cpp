#include "platform/ProcessStarter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A script that writes each argument it got on a line of its own.
QString WriteArgumentRecorder(const QString &dir)
{
    const QString script = dir + "/record.sh";
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nout=\"$0.out\"\n: > \"$out.tmp\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
               "read line; echo \"stdin=$?\" >> \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

QByteArray WaitForFile(const QString &path)
{
    // The detached program reports through a file; wait for it to appear.
    for (int i = 0; i < 2000 && !QFile::exists(path); ++i)
        QThread::msleep(5);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProcessStarter, PassesArgumentsWithoutAShell)
{
    QTemporaryDir dir;
    const QString script = WriteArgumentRecorder(dir.path());
    const QStringList arguments{"a b", "$(touch " + dir.path() + "/pwned)", "'q'\"", "; echo x", ""};
    ASSERT_TRUE(ProcessStarter::StartDetached(script, arguments));
    const QByteArray recorded = WaitForFile(script + ".out");
    EXPECT_EQ(recorded, QByteArray("a b\n$(touch " + dir.path().toUtf8() + "/pwned)\n'q'\"\n; echo x\n\nstdin=1\n"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/pwned"));
}

TEST(ProcessStarter, ConsoleProgramsGetAClosedInput)
{
    QProcess process;
    // "read" at end-of-file fails at once instead of waiting for a line.
    ProcessStarter::StartConsole(&process, "/bin/sh", {"-c", "read line; echo read=$?; echo err >&2"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.readAll(), QByteArray("read=1\nerr\n"));
}

TEST(ProcessStarter, ReportsAProgramThatCannotStart)
{
    EXPECT_FALSE(ProcessStarter::StartDetached("/nonexistent/program", {}));
    EXPECT_FALSE(ProcessStarter::StartDetached(QString(), {}));
}

TEST(ProcessStarter, MasksPassPhrasesInLogLines)
{
    const struct
    {
        QStringList arguments;
        const char *expected;
    } cases[] = {
        {{"x", "/a.7z", "-y", "-pmox_ta@ta#mox"}, "7zz x /a.7z -y -p***"},
        {{"a", "-t7z", "-p"}, "7zz a -t7z -p"},
        {{"l", "-slt"}, "7zz l -slt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcessStarter::MaskedCommandLine("7zz", c.arguments), QString(c.expected));
}

} // namespace
