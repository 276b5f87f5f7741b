// The crash handler in a child process: the child crashes, the handler
// writes the dump and runs the callback, and the child still ends by its
// signal. The handler is built in the parent so the child runs nothing but
// the crash and the handler's async-signal-safe code.

#include "platform/CrashHandler.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char g_markerPath[4096];

bool RecordingCallback(const char *, const char *dumpId, void *context, const CrashInfo *info, bool succeeded)
{
    char text[256];
    char number[32];
    std::size_t n = CrashHandler::Append(text, 0, sizeof text, succeeded ? "written " : "failed ");
    n = CrashHandler::Append(text, n, sizeof text, dumpId);
    n = CrashHandler::Append(text, n, sizeof text, " signal ");
    CrashHandler::FormatDecimal(number, std::uint64_t(info ? info->signalNumber : 0));
    n = CrashHandler::Append(text, n, sizeof text, number);
    n = CrashHandler::Append(text, n, sizeof text, context == &g_markerPath ? " context" : " no-context");
    CrashHandler::AppendEntry(g_markerPath, text, n);
    return succeeded;
}

// Throwing out of a noexcept function ends in std::terminate, as an uncaught
// exception does; no test framework handler can catch it on the way.
[[noreturn]] void Throw()
{
    throw std::runtime_error("crash test: nobody catches this");
}

void ThrowUncaught() noexcept
{
    Throw();
}

void Crash(const char *how)
{
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    if (std::strcmp(how, "throw") == 0)
        ThrowUncaught();
    if (std::strcmp(how, "fpe") == 0)
        ::raise(SIGFPE);
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int *>(address) = 1;
}

// Runs `how` in a forked child; returns the signal it died of (0 if none).
int CrashInChild(const char *how)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        Crash(how);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

QStringList Dumps(const QString &dir)
{
    return QDir(dir).entryList({"*.dmp"}, QDir::Files);
}

} // namespace

TEST(CrashHandler, CrashesLeaveADumpAndRunTheCallback)
{
    const struct
    {
        const char *how;
        int signal;
        const char *signalLine;
        const char *extra;  // a text the dump must hold besides the common parts
    } cases[] = {
        {"segv", SIGSEGV, "signal: 11 SIGSEGV", "address: 0x0000000000000010"},
        {"abort", SIGABRT, "signal: 6 SIGABRT", nullptr},
        {"fpe", SIGFPE, "signal: 8 SIGFPE", nullptr},
        {"throw", SIGABRT, "signal: 6 SIGABRT", "crash test: nobody catches this"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir dir;
        const QString dumpDir = dir.path() + "/LOG_TEXT";
        const QByteArray marker = QFile::encodeName(dir.path() + "/marker");
        std::memcpy(g_markerPath, marker.constData(), std::size_t(marker.size()) + 1);

        int died = 0;
        {
            CrashHandler handler(dumpDir, RecordingCallback, &g_markerPath, {{"prod", "voqvr"}, {"ver", "1.0.08"}});
            ASSERT_TRUE(handler.IsInstalled());
            died = CrashInChild(c.how);
        }
        EXPECT_EQ(died, c.signal);

        const QStringList dumps = Dumps(dumpDir);
        ASSERT_EQ(dumps.size(), 1);
        const QByteArray dump = ReadBytes(dumpDir + "/" + dumps.first());
        EXPECT_TRUE(dump.startsWith("VOQVR crash dump\n"));
        EXPECT_TRUE(dump.contains(c.signalLine)) << dump.left(400).constData();
        EXPECT_TRUE(dump.contains("prod: voqvr\nver: 1.0.08\n"));
        if (c.extra) {
            EXPECT_TRUE(dump.contains(c.extra)) << dump.left(2000).constData();
        }
        // A stack trace with frames of this program, then the memory map.
        const int stack = dump.indexOf("\nstack:\n");
        const int maps = dump.indexOf("\nmaps:\n");
        ASSERT_GT(stack, 0);
        ASSERT_GT(maps, stack);
        EXPECT_TRUE(dump.mid(stack, maps - stack).contains("[0x")) << dump.mid(stack, 600).constData();
        EXPECT_TRUE(dump.mid(maps).contains("test_platform"));
        EXPECT_EQ(QFileInfo(dumpDir + "/" + dumps.first()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

        const QByteArray entry = ReadBytes(dir.path() + "/marker");
        const QString id = QFileInfo(dumps.first()).completeBaseName();
        EXPECT_TRUE(entry.contains("written " + id.toLatin1() + " signal " + QByteArray::number(c.signal) + " context"))
            << entry.constData();
        EXPECT_TRUE(entry.endsWith("\r\n"));
    }
}

TEST(CrashHandler, ADumpThatCannotBeWrittenIsReportedToTheCallback)
{
    QTemporaryDir dir;
    // The dump folder would be below a plain file: nothing can be created there.
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray marker = QFile::encodeName(dir.path() + "/marker");
    std::memcpy(g_markerPath, marker.constData(), std::size_t(marker.size()) + 1);
    int died = 0;
    {
        CrashHandler handler(dir.path() + "/file/LOG_TEXT", RecordingCallback, nullptr, {});
        died = CrashInChild("segv");
    }
    EXPECT_EQ(died, SIGSEGV);
    EXPECT_TRUE(ReadBytes(dir.path() + "/marker").contains("failed crash-")) << ReadBytes(dir.path() + "/marker").constData();
}

TEST(CrashHandler, OnlyOneHandlerAtATimeAndTheOldActionsComeBack)
{
    QTemporaryDir dir;
    struct sigaction before = {};
    ::sigaction(SIGSEGV, nullptr, &before);
    {
        CrashHandler first(dir.path(), RecordingCallback, nullptr, {});
        CrashHandler second(dir.path(), RecordingCallback, nullptr, {});
        EXPECT_TRUE(first.IsInstalled());
        EXPECT_FALSE(second.IsInstalled());
    }
    struct sigaction after = {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST(CrashHandler, SignalSafeFormatting)
{
    char out[64];
    const struct
    {
        std::uint64_t value;
        int digits;
        const char *text;
    } hex[] = {{0x10, 8, "00000010"}, {0xDEADBEEF, 8, "DEADBEEF"}, {0x123456789AULL, 8, "123456789A"},
               {0, 8, "00000000"},     {0x10, 16, "0000000000000010"}};
    for (const auto &h : hex) {
        CrashHandler::FormatHex(out, h.value, h.digits);
        EXPECT_STREQ(out, h.text);
    }
    CrashHandler::FormatDecimal(out, 1000);
    EXPECT_STREQ(out, "1000");
    CrashHandler::FormatDecimal(out, 0);
    EXPECT_STREQ(out, "0");

    char small[8];
    const std::size_t n = CrashHandler::Append(small, 0, sizeof small, "0123456789");
    EXPECT_EQ(n, 7u);
    EXPECT_STREQ(small, "0123456");

    // The entry time is the local time in the logs' form.
    const QString before = QDateTime::currentDateTime().toString("MM-dd hh:mm:ss:zzz");
    char time[19];
    CrashHandler::FormatEntryTime(time);
    const QString after = QDateTime::currentDateTime().toString("MM-dd hh:mm:ss:zzz");
    EXPECT_GE(QString(time), before);
    EXPECT_LE(QString(time), after);
}
