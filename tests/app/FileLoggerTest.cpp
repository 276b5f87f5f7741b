#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/MMSCMibSingleton.h"
#include "support/DataDirTest.h"
#include "support/LocaleCodecScope.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Permission bits as the file system keeps them.
int LogFileMode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

const char *const kTimeLine = "[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}";

class FileLoggerTest : public DataDirTest
{
protected:
    QString LogDir() const { return UserDataDir + "LOG_TEXT"; }
    // The file as it is once the logger wrote what it was given.
    QByteArray Read(const QString &name)
    {
        EXPECT_TRUE(logger.Flush());
        EXPECT_TRUE(MMSCMibSingleton<FileLogger>::instance()->Flush());
        QFile f(LogDir() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool IsEntry(const QByteArray &bytes, const QByteArray &text)
    {
        const QRegularExpression re(QString("^%1\r\n").arg(kTimeLine) + QRegularExpression::escape(QString::fromLatin1(text))
                                    + "\r\n$");
        return re.match(QString::fromLatin1(bytes)).hasMatch();
    }

    FileLogger logger;
};

TEST_F(FileLoggerTest, InfoAndWarnWriteTheExactEntry)
{
    struct Case
    {
        int level;
        QByteArray expected;
    };
    const Case cases[] = {{1, "[Info]LogoLoad::loadOver"}, {2, "[Warn]LogoLoad::loadOver"}};
    for (const Case &c : cases) {
        QFile::remove(LogDir() + "/test_log.pk");
        logger.Log("LogoLoad::loadOver", c.level);
        const QByteArray bytes = Read("test_log.pk");
        EXPECT_TRUE(IsEntry(bytes, c.expected)) << "level " << c.level << ": " << bytes.toStdString();
    }
}

// Texts from outside (a server's package name, a reply) may hold control
// characters: each is written escaped, so one call is one text line and no
// outside text starts a line of its own, in the file and on the console.
TEST_F(FileLoggerTest, ControlCharactersAreWrittenEscapedSoOneCallIsOneLine)
{
    const struct
    {
        const char *what;
        QString text;
        QString logged;
    } cases[] = {
        {"a line break from a package name", "bad\nname4.voqvr", "bad\\nname4.voqvr"},
        {"a forged entry", "ok\r\n01-01 00:00:00:000\r\n[Warn]forged", "ok\\r\\n01-01 00:00:00:000\\r\\n[Warn]forged"},
        {"a tab", "a\tb", "a\\tb"},
        {"other C0 and DEL", QString("x") + QChar(0x01) + QChar(0x1B) + "[31m" + QChar(0x7F) + QChar(0x0B) + QChar(0x0C),
         "x\\x01\\x1b[31m\\x7f\\x0b\\x0c"},
        {"a NUL", QString("a") + QChar(0) + "b", "a\\x00b"},
        {"next line, line and paragraph separators",
         QString("a") + QChar(0x85) + "b" + QChar(0x2028) + "c" + QChar(0x2029) + "d" + QChar(0x9B),
         "a\\u0085b\\u2028c\\u2029d\\u009b"},
        {"Chinese around a break", QString::fromUtf8("场景\n名称"), QString::fromUtf8("场景\\n名称")},
        {"plain text stays", QString::fromUtf8("下载失败 C:\\path é"), QString::fromUtf8("下载失败 C:\\path é")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EscapedLogText(c.text), c.logged);
        QFile::remove(LogDir() + "/test_log.pk");
        testing::internal::CaptureStdout();
        logger.Log(c.text, 2);
        ASSERT_TRUE(logger.Flush());
        const QByteArray echoed = QByteArray::fromStdString(testing::internal::GetCapturedStdout());
        const QByteArray gbk = QByteArray::fromStdString("[Warn]" + QStringToGbk(c.logged));
        const QByteArray bytes = Read("test_log.pk");
        EXPECT_TRUE(bytes.endsWith("\r\n" + gbk + "\r\n")) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\n'), 2) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\r'), 2) << bytes.toStdString();
        EXPECT_EQ(echoed.count('\n'), 1) << echoed.toStdString();
        EXPECT_TRUE(echoed.endsWith("#####@" + gbk + "\n")) << echoed.toStdString();
    }

    // A line handed over as bytes is escaped the same way.
    QFile::remove(LogDir() + "/test_log.pk");
    testing::internal::CaptureStdout();
    logger.WriteLine("[Info]a\r\nb\x01" "c");
    ASSERT_TRUE(logger.Flush());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsEntry(Read("test_log.pk"), "[Info]a\\r\\nb\\x01c")) << Read("test_log.pk").toStdString();
}

TEST_F(FileLoggerTest, DebugAndUnknownLevelsWriteAndPrintNothing)
{
    for (int level : {0, 3, -1, 100}) {
        testing::internal::CaptureStdout();
        logger.Log("should not appear", level);
        ASSERT_TRUE(logger.Flush());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "level " << level;
    }
    EXPECT_FALSE(QFile::exists(LogDir() + "/test_log.pk"));
}

TEST_F(FileLoggerTest, ChineseTextIsWrittenAsGbkAndEchoed)
{
    const QString text = QString::fromUtf8("登录成功");
    testing::internal::CaptureStdout();
    logger.Log(text, 1);
    ASSERT_TRUE(logger.Flush());
    const std::string echoed = testing::internal::GetCapturedStdout();
    const QByteArray bytes = Read("test_log.pk");
    const QByteArray gbk = QByteArray::fromStdString("[Info]" + QStringToGbk(text));
    EXPECT_TRUE(bytes.endsWith("\r\n" + gbk + "\r\n"));
    EXPECT_EQ(bytes.size(), 18 + 2 + gbk.size() + 2);
    EXPECT_NE(echoed.find("#####@" + gbk.toStdString()), std::string::npos);
}

TEST_F(FileLoggerTest, FolderAndFileAreReadableByTheUserAlone)
{
    logger.Log("x", 1);
    ASSERT_TRUE(logger.Flush());
    EXPECT_EQ(LogFileMode(LogDir()), 0700);
    EXPECT_EQ(LogFileMode(LogDir() + "/test_log.pk"), 0600);
}

TEST_F(FileLoggerTest, DeletedLogFolderIsCreatedAgain)
{
    logger.Log("first", 1);
    ASSERT_TRUE(logger.Flush());
    ASSERT_TRUE(QDir(LogDir()).removeRecursively());
    logger.Log("second", 2);
    EXPECT_TRUE(IsEntry(Read("test_log.pk"), "[Warn]second"));
}

TEST_F(FileLoggerTest, ConcurrentWritersNeverInterleave)
{
    const int threads = 8;
    const int perThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                MMSCMibSingleton<FileLogger>::instance()->Log(QString("writer%1 entry%2 %3").arg(t).arg(i).arg(QString(200, 'x')), 1);
        });
    }
    for (std::thread &w : workers)
        w.join();

    const QList<QByteArray> lines = Read("test_log.pk").split('\n');
    ASSERT_EQ(lines.size(), 2 * threads * perThread + 1);  // the split leaves one empty tail
    EXPECT_TRUE(lines.last().isEmpty());
    const QRegularExpression time(QString("^%1\r$").arg(kTimeLine));
    const QRegularExpression text("^\\[Info\\]writer([0-9]+) entry([0-9]+) x{200}\r$");
    QMap<int, int> nextOfWriter;
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_TRUE(time.match(QString::fromLatin1(lines[i])).hasMatch()) << lines[i].toStdString();
        const QRegularExpressionMatch m = text.match(QString::fromLatin1(lines[i + 1]));
        ASSERT_TRUE(m.hasMatch()) << lines[i + 1].toStdString();
        const int writer = m.captured(1).toInt();
        // Each writer's entries arrive whole and in its own order.
        EXPECT_EQ(m.captured(2).toInt(), nextOfWriter.value(writer, 0));
        nextOfWriter[writer] = m.captured(2).toInt() + 1;
    }
    EXPECT_EQ(nextOfWriter.size(), threads);
}

// The thread that logs only queues its entry: the file is opened and written
// by the logger's own thread. Here the log file is a pipe nobody reads yet,
// whose open waits for a reader: the calls return all the same, and the
// entries arrive, in order, once the pipe is read. The calls run on a thread
// of the test's, so that a call that waits for the pipe fails the test
// (the reader opened then lets it go on) rather than hanging it.
TEST_F(FileLoggerTest, TheThreadThatLogsOnlyQueues)
{
    ASSERT_TRUE(MakePrivateDir(LogDir()));
    const QByteArray pipe = QFile::encodeName(LogDir() + "/test_log.pk");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    logger.SetConsoleEcho(false);
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        logger.Log("while the file waits", 1);
        logger.Log(QString::fromUtf8("第二行"), 2);
        returned = true;
    });
    const bool returnedUnread = WaitWithoutEvents([&] { return returned.load(); });
    if (returnedUnread) {
        EXPECT_FALSE(logger.Flush(0)) << "the entries were written before anyone read the pipe";
    }

    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const QByteArray second = QByteArray::fromStdString("[Warn]" + QStringToGbk(QString::fromUtf8("第二行")));
    QByteArray read;
    bool whole = false;
    while (reader >= 0 && !(whole = read.endsWith(second + "\r\n"))) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, 30000) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0)
            read.append(buffer, int(n));
    }
    // A call that waited for the pipe has its reader now.
    caller.join();
    EXPECT_TRUE(returnedUnread) << "logging waited until the log file was read";
    ASSERT_GE(reader, 0);
    ::close(reader);
    ASSERT_TRUE(whole) << read.constData();
    const QRegularExpression entries(QString("^%1\r\n\\[Info\\]while the file waits\r\n%1\r\n").arg(kTimeLine));
    EXPECT_TRUE(entries.match(QString::fromLatin1(read)).hasMatch()) << read.constData();
    EXPECT_TRUE(logger.Flush());
    ::unlink(pipe.constData());
}

// Entries keep the order the threads that logged them saw: one thread logs,
// then lets the other log, and so on; a log of one queue per thread would
// put one thread's entries first.
TEST_F(FileLoggerTest, EntriesKeepTheOrderTheirThreadsSawThemIn)
{
    const int kTurns = 200;
    std::mutex mutex;
    std::condition_variable turned;
    int turn = 0;
    auto player = [&](int me) {
        for (int i = 0; i < kTurns; ++i) {
            std::unique_lock<std::mutex> lock(mutex);
            turned.wait(lock, [&] { return turn % 2 == me; });
            logger.Log(QString("turn %1").arg(turn), 1);
            ++turn;
            turned.notify_all();
        }
    };
    std::thread first(player, 0);
    std::thread second(player, 1);
    first.join();
    second.join();
    const QList<QByteArray> lines = Read("test_log.pk").split('\n');
    int expected = 0;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("[Info]turn "))
            continue;
        EXPECT_EQ(line.mid(11).trimmed().toInt(), expected) << line.constData();
        ++expected;
    }
    EXPECT_EQ(expected, 2 * kTurns);
}

// A job run in the log's order (the start-up's cut of an oversized log) comes
// after the entries queued before it and before those queued after it: here
// it replaces the file, and the entry after it goes into the new file.
TEST_F(FileLoggerTest, AJobInTheLogsOrderComesBetweenItsEntries)
{
    logger.Log("before the job", 1);
    QByteArray seen;
    const QString file = LogDir() + "/test_log.pk";
    logger.RunInOrder([&seen, file] {
        QFile old(file);
        if (old.open(QIODevice::ReadOnly))
            seen = old.readAll();
        QFile::remove(file);
        QFile fresh(file);
        if (fresh.open(QIODevice::WriteOnly))
            fresh.write("cut\r\n");
    });
    logger.Log("after the job", 1);
    const QByteArray bytes = Read("test_log.pk");
    EXPECT_TRUE(IsEntry(seen, "[Info]before the job")) << seen.constData();
    EXPECT_TRUE(bytes.startsWith("cut\r\n")) << bytes.constData();
    EXPECT_TRUE(IsEntry(bytes.mid(5), "[Info]after the job")) << bytes.constData();
}

TEST_F(FileLoggerTest, ErrorLogLabelsAndTheFatalCopy)
{
    struct Case
    {
        int type;
        const char *label;
        bool fatal;
    };
    const Case cases[] = {
        {0, "致命——错误: ", true},
        {1, "错误: ", false},
        {2, "警告: ", false},
        {5, "其他: ", false},
    };
    for (const Case &c : cases) {
        QDir(LogDir()).removeRecursively();
        EXPECT_TRUE(ThisLogCommon::WriteErrorLog(c.type, 1000, 0, 0, "crash at start"));
        const std::string text = QStringToGbk(QString::fromUtf8(c.label) + "_1000_0_0_crash at start");
        const QByteArray error = Read("error.pk");
        EXPECT_TRUE(error.endsWith(QByteArray::fromStdString("\r\n" + text + "\r\n"))) << c.type;
        // The fatal copy is an entry of its own with its own time line, so only
        // the text after the time line must match.
        const QByteArray fatal = Read("fatal_error.pk");
        if (c.fatal)
            EXPECT_TRUE(IsEntry(fatal, QByteArray::fromStdString(text))) << c.type;
        else
            EXPECT_TRUE(fatal.isEmpty()) << c.type;
    }
}

TEST_F(FileLoggerTest, DebugStreamPrintsAndStoresNothing)
{
    testing::internal::CaptureStdout();
    DebugStream stream(3);
    stream << "text" << std::string("more") << QString("q") << 42;
    stream.End();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(stream.isEnabled());
    EXPECT_EQ(stream.level(), 3);
    EXPECT_FALSE(QDir(LogDir()).exists());
}

// A pseudo terminal: a person's console, whose other end gives back what was
// written to it. A minimal system (a container, a chroot without /dev/pts)
// may have none; the tests that need one skip there.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            m_why = std::string("no pseudo terminal: ") + std::strerror(errno);
            return;
        }
        const char *name = ptsname(m_master);
        m_slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
        if (m_slave < 0)
            m_why = std::string("the pseudo terminal's other end cannot be opened: ") + std::strerror(errno);
    }
    ~PseudoTerminal()
    {
        for (int fd : {m_slave, m_master})
            if (fd >= 0)
                ::close(fd);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_slave >= 0; }
    const std::string &whyNot() const { return m_why; }

    // What appears on the terminal while write() runs with standard output
    // joined to it.
    QByteArray Written(const std::function<void()> &write)
    {
        std::fflush(stdout);
        const int saved = ::dup(1);
        ::dup2(m_slave, 1);
        write();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        QByteArray out;
        char buffer[256];
        pollfd ready{m_master, POLLIN, 0};
        while (::poll(&ready, 1, 0) > 0) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, int(n));
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_why;
};

TEST_F(FileLoggerTest, ConsoleLinesGbkWhenNotATerminal)
{
    const QString text = QString::fromUtf8("设置错误 ok");
    const QByteArray gbk = QByteArray::fromStdString(QStringToGbk(text));
    const QByteArray utf8 = text.toUtf8();
    ASSERT_NE(gbk, utf8);
    LocaleCodecScope locale("UTF-8");
    EXPECT_EQ(QByteArray::fromStdString(ThisLogCommon::ConsoleBytes(text, true)), utf8);
    EXPECT_EQ(QByteArray::fromStdString(ThisLogCommon::ConsoleBytes(text, false)), gbk);

    // Captured into a file (as a pipe would take it): GBK, as before.
    testing::internal::CaptureStdout();
    ThisLogCommon::ConsoleLine(text);
    EXPECT_EQ(QByteArray::fromStdString(testing::internal::GetCapturedStdout()), gbk + "\n");
}

TEST_F(FileLoggerTest, ConsoleLinesInTheLocalesEncodingOnATerminal)
{
    PseudoTerminal terminal;
    if (!terminal.isOpen())
        GTEST_SKIP() << terminal.whyNot();
    const QString text = QString::fromUtf8("设置错误 ok");
    const QByteArray utf8 = text.toUtf8();
    LocaleCodecScope locale("UTF-8");
    // A terminal: the console line and the logger's echo read in the locale's encoding.
    const QByteArray shown = terminal.Written([&] { ThisLogCommon::ConsoleLine(text); });
    EXPECT_TRUE(shown.startsWith(utf8)) << shown.toStdString();
    const QByteArray echoed = terminal.Written([&] {
        logger.Log(text, 1);
        logger.Flush();
    });
    EXPECT_TRUE(echoed.contains("#####@[Info]" + utf8)) << echoed.toStdString();
}

// A reply or body in a log line: whole up to the bound; past it, its head and
// its full length; a text of `whole` is never cut in two (it is left out
// whole), nor is a character made of two halves; the mask sees the head alone.
TEST(LoggedHead, CutsAtTheBoundAndNamesTheFullLength)
{
    const int bound = ThisLogCommon::kLoggedHeadChars;
    const QString note = QStringLiteral("...(共%1字符)");
    const QString secret = "SECRET-TOKEN-1234";
    const QString straddling = QString(bound - 5, 'a') + secret + QString(100, 'b');
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two halves
    const QString split = QString(bound - 1, 'c') + pair + "dd";
    const struct
    {
        const char *what;
        QString text;
        QStringList whole;
        QString expected;
    } cases[] = {
        {"short", "a short reply", {}, "a short reply"},
        {"at the bound", QString(bound, 'x'), {}, QString(bound, 'x')},
        {"one past", QString(bound + 1, 'x'), {}, QString(bound, 'x') + note.arg(bound + 1)},
        {"huge", QString(3000000, 'y'), {}, QString(bound, 'y') + note.arg(3000000)},
        {"a secret across the bound", straddling, {secret}, QString(bound - 5, 'a') + note.arg(straddling.size())},
        {"another text, past the bound", straddling, {"bbbb"}, straddling.left(bound) + note.arg(straddling.size())},
        {"two halves of one character", split, {}, QString(bound - 1, 'c') + note.arg(split.size())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThisLogCommon::LoggedHead(c.text, {}, c.whole), c.expected);
    }
    // The mask runs over the head, before the note.
    int masked = 0;
    const QString head = ThisLogCommon::LoggedHead(
        straddling, [&](const QString &kept) {
            masked = kept.size();
            return QString(kept).replace('a', '*');
        },
        {secret});
    EXPECT_EQ(masked, bound - 5);
    EXPECT_EQ(head, QString(bound - 5, '*') + note.arg(straddling.size()));
}

} // namespace
