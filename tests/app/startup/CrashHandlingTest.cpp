// The program's crash handling in a child process: a crash leaves a dump in
// LOG_TEXT and the fatal-error entry in the fatal-error log and the error log;
// a dump that cannot be written prints "dump failed" and adds no entry.

#include "app/AppPaths.h"
#include "app/startup/CrashHandling.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "support/TempHome.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace startuptest;

namespace {

// Crashes a forked child with an invalid write to address 0x10; its standard
// output goes to `stdoutFile`. Returns the signal the child died of.
int SegfaultInChild(const QString &stdoutFile)
{
    const QByteArray out = QFile::encodeName(stdoutFile);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
            ::dup2(fd, STDOUT_FILENO);
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int *>(address) = 1;
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

QByteArray GbkOf(const char *utf8)
{
    const std::string bytes = QStringToGbk(QString::fromUtf8(utf8));
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

TEST(CrashHandling, CrashLeavesDumpAndFatalEntry)
{
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    const UserConfig config;

    InstallCrashHandler();
    ASSERT_NE(CurrentCrashHandler(), nullptr);
    const int died = SegfaultInChild(home.path() + "/stdout");
    DeleteCrashHandler();
    EXPECT_EQ(CurrentCrashHandler(), nullptr);
    EXPECT_EQ(died, 11);

    const QStringList dumps = QDir(home.path() + "/VOQVR_Data/LOG_TEXT").entryList({"*.dmp"}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    const QByteArray dump = ReadFile(home.path() + "/VOQVR_Data/LOG_TEXT/" + dumps.first());
    EXPECT_TRUE(dump.contains("prod: voqvr\nver: 1.0.08\n"));
    EXPECT_TRUE(dump.contains("\nstack:\n"));

    const QByteArray text = GbkOf("致命——错误: _1000_0_0_异常代码：0000000B  异常标记：00000001  异常地址：00000010  错误类型：00000000  ");
    const QByteArray fatal = ReadFile(config.fatalErrorLogFile);
    const QByteArray errors = ReadFile(config.errorLogFile);
    // One entry each: the time line, then the text, both ended by CR LF.
    const QRegularExpression entry("^\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\r\\n$");
    ASSERT_TRUE(fatal.endsWith(text + "\r\n")) << fatal.toHex().constData();
    EXPECT_TRUE(entry.match(QString::fromLatin1(fatal.left(fatal.size() - text.size() - 2))).hasMatch());
    // The error log gets the same entry; its time line is taken on its own and
    // may be a millisecond later.
    ASSERT_TRUE(errors.endsWith(text + "\r\n")) << errors.toHex().constData();
    EXPECT_TRUE(entry.match(QString::fromLatin1(errors.left(errors.size() - text.size() - 2))).hasMatch());
    EXPECT_TRUE(ReadFile(home.path() + "/stdout").isEmpty());
}

TEST(CrashHandling, DumpThatCannotBeWrittenSaysSoOnStandardOutput)
{
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    // LOG_TEXT is a plain file: neither the dump nor the logs can go there.
    ASSERT_TRUE(WriteFile(UserDataDir + "LOG_TEXT", "in the way"));
    InstallCrashHandler();
    const int died = SegfaultInChild(home.path() + "/stdout");
    DeleteCrashHandler();
    EXPECT_EQ(died, 11);
    EXPECT_EQ(ReadFile(home.path() + "/stdout"), "dump failed\n");
    EXPECT_EQ(ReadFile(UserDataDir + "LOG_TEXT"), "in the way");
}

TEST(CrashHandling, NoExceptionInformationWritesNoEntry)
{
    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    PrepareCrashLogTargets();
    EXPECT_TRUE(OnCrashDumpWritten("dir", "id", nullptr, nullptr, nullptr, true));
    EXPECT_FALSE(QFileInfo::exists(UserConfig().fatalErrorLogFile));
    MakePrivateDir(UserConfig().logDir);  // the handler makes it before the dump
    CrashInfo info;
    info.signalNumber = 6;
    info.code = -6;
    WriteCrashExceptionInfo(&info);
    EXPECT_TRUE(ReadFile(UserConfig().fatalErrorLogFile).contains(GbkOf("异常代码：00000006  异常标记：FFFFFFFA  ")));
}
