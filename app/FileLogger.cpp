#include "app/FileLogger.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "platform/FileDescriptorWrite.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The short escape of a line break, carriage return or tab; null for any other.
const char *ShortEscape(uint c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

bool IsByteControl(uint c)
{
    return c < 0x20 || c == 0x7F;
}

// "\xNN" (two digits) or "\uNNNN" (four).
QString HexEscape(uint c, int digits)
{
    const QString mark = digits == 2 ? QStringLiteral("\\x") : QStringLiteral("\\u");
    return mark + QStringLiteral("%1").arg(c, digits, 16, QLatin1Char('0'));
}

// The GBK line with its control bytes escaped. No byte of a GBK (or GB18030)
// character of more than one byte is below 0x30 or 0x7F, so such a byte is
// always a character of its own.
std::string EscapedLine(const std::string &line)
{
    std::string out;
    out.reserve(line.size());
    for (const char byte : line) {
        const uint c = uchar(byte);
        if (!IsByteControl(c)) {
            out += byte;
        } else if (const char *escape = ShortEscape(c)) {
            out += escape;
        } else {
            out += HexEscape(c, 2).toStdString();
        }
    }
    return out;
}

// The log folder, made 0700 one level deep when missing, and narrowed to
// the user alone when it is wider (a link is left as it is).
void MakeLogFolder(const QByteArray &folder)
{
    if (::mkdir(folder.constData(), 0700) == 0)
        return;
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if ((st.st_mode & 077) != 0)
        ::chmod(folder.constData(), st.st_mode & 0700);
}

} // namespace

QString EscapedLogText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const uint c = ch.unicode();
        if (IsByteControl(c)) {
            const char *escape = ShortEscape(c);
            out += escape ? QString::fromLatin1(escape) : HexEscape(c, 2);
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            out += HexEscape(c, 4);
        } else {
            out += ch;
        }
    }
    return out;
}

void FileLogger::Log(const QString &text, int level)
{
    const char *prefix = nullptr;
    if (level == Info)
        prefix = "[Info]";
    else if (level == Warn)
        prefix = "[Warn]";
    if (!prefix)
        return;
    WriteLine(prefix + QStringToGbk(EscapedLogText(text)));
}

FileLogger::FileLogger()
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(&FileLogger::EndOfProcess); });
}

FileLogger::~FileLogger()
{
    // Every entry queued is written before the file goes.
    m_writer.EndWithin(SerialExecutor::kUntilDone);
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileLogger::WriteLine(const std::string &text)
{
    const std::string line = EscapedLine(text);
    const UserConfig config;
    const QString time = ThisLogCommon::EntryTime();
    Entry entry;
    // No data folder yet (or none at all, as in the updater): a relative log
    // folder would land in whatever the working folder is.
    if (!QDir::isRelativePath(config.logDir)) {
        entry.folder = QFile::encodeName(config.logDir);
        entry.file = QFile::encodeName(config.testLogFile);
        entry.bytes = time.toLatin1() + "\r\n";
        entry.bytes.append(line.data(), int(line.size()));
        entry.bytes += "\r\n";
    }
    if (m_echo.load()) {
        const std::string shown =
            ThisLogCommon::ConsoleBytes(GbkToQString(line), ThisLogCommon::StdoutIsTerminal());
        entry.echo = time.toLatin1() + "#####@";
        entry.echo.append(shown.data(), int(shown.size()));
        entry.echo += '\n';
    }
    if (entry.file.isEmpty() && entry.echo.isEmpty())
        return;
    const std::uint64_t number = Enqueue(std::move(entry));
    // At the end nothing is left to hold up but the process's end; a writer
    // that did not catch up in time is not waited for again.
    if (m_ended.load() && !WaitForWritten(number, ProgramEndBudget::Left(kEndWaitMs)))
        m_ended.store(false);
}

void FileLogger::SetConsoleEcho(bool on)
{
    m_echo.store(on);
}

std::uint64_t FileLogger::Enqueue(Entry entry)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(entry));
    const std::uint64_t number = m_queued.load(std::memory_order_relaxed) + 1;
    m_queued.store(number);
    // One job writes every entry queued before it runs: a job is posted only
    // when none waits to begin. Posted under the lock, so a wait for the jobs
    // posted always covers this entry.
    if (!m_writePosted) {
        m_writePosted = true;
        m_writer.Post([this] { WriteQueued(); });
    }
    return number;
}

bool FileLogger::WaitForWritten(std::uint64_t number, int timeoutMs)
{
    // On the writing thread the entries after the ones being written wait
    // for this very thread.
    m_writer.WaitForPostedJobs(qMax(0, timeoutMs));
    return m_written.load() >= number;
}

void FileLogger::RunInOrder(std::function<void()> job)
{
    Entry entry;
    entry.job = std::move(job);
    Enqueue(std::move(entry));
}

bool FileLogger::Flush(int timeoutMs)
{
    return WaitForWritten(m_queued.load(), timeoutMs);
}

void FileLogger::EndOfProgram()
{
    m_ended.store(true);
    if (!Flush(ProgramEndBudget::Left(kEndWaitMs)))
        m_ended.store(false);
}

bool FileLogger::WaitForWriterAfterCrash(int timeoutMs) const
{
    // Atomics and sleeps only: this runs inside a signal handler.
    if (m_writerThreadId.load() == long(::syscall(SYS_gettid)))
        return false;
    const std::uint64_t number = m_queued.load();
    const timespec step{0, 5 * 1000 * 1000};
    for (int waited = 0; m_written.load() < number; waited += 5) {
        if (waited >= timeoutMs)
            return false;
        ::nanosleep(&step, nullptr);
    }
    return true;
}

void FileLogger::EndOfProcess()
{
    if (FileLogger *logger = MMSCMibSingleton<FileLogger>::existing())
        logger->EndOfProgram();
}

void FileLogger::FlushBeforeCrashReport()
{
    if (const FileLogger *logger = MMSCMibSingleton<FileLogger>::existing())
        logger->WaitForWriterAfterCrash(kCrashWaitMs);
}

void FileLogger::WriteQueued()
{
    m_writerThreadId.store(long(::syscall(SYS_gettid)));
    std::deque<Entry> entries;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        entries.swap(m_queue);
        m_writePosted = false;
    }
    WriteEntries(entries);
    m_written.fetch_add(entries.size());
}

// System calls only (but for the jobs of RunInOrder, which start-up queues):
// the writing thread may still be at work while the process ends around it.
void FileLogger::WriteEntries(const std::deque<Entry> &entries)
{
    QByteArray echo;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->job) {
            WriteAllToDescriptor(STDOUT_FILENO, echo.constData(), std::size_t(echo.size()));
            echo.clear();
            it->job();
            ++it;
            continue;
        }
        // The entries of one file go in one write.
        QByteArray bytes;
        const auto first = it;
        for (; it != entries.end() && !it->job && it->file == first->file; ++it) {
            bytes += it->bytes;
            echo += it->echo;
        }
        if (!first->file.isEmpty() && OpenLogFile(first->folder, first->file))
            WriteAllToDescriptor(m_fd, bytes.constData(), std::size_t(bytes.size()));
    }
    WriteAllToDescriptor(STDOUT_FILENO, echo.constData(), std::size_t(echo.size()));
}

bool FileLogger::OpenLogFile(const QByteArray &folder, const QByteArray &file)
{
    if (m_fd >= 0 && file == m_openFile) {
        // Still the file its name leads to: not deleted, nor cut and replaced.
        struct stat open {};
        struct stat named {};
        if (::fstat(m_fd, &open) == 0 && ::stat(file.constData(), &named) == 0 && open.st_dev == named.st_dev
            && open.st_ino == named.st_ino)
            return true;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_openFile.clear();
    MakeLogFolder(folder);
    // 0600 when it is made; the umask can only narrow it.
    m_fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (m_fd < 0)
        return false;
    m_openFile = file;
    return true;
}

void LogDebug(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Debug);
}

void LogInfo(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Info);
}

void LogWarn(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Warn);
}
