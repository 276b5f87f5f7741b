#pragma once

#include "app/ProgramEndBudget.h"
#include "app/SerialExecutor.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

// The general log: LOG_TEXT/test_log.pk in the user data folder. Every entry is
// a time line "MM-dd hh:mm:ss:zzz" and the text line, each ended by CR LF, in
// GBK. Reached through MMSCMibSingleton<FileLogger>; any thread may log.
//
// The thread that logs only queues the entry (its time taken then): a thread
// of the logger's own (SerialExecutor) keeps the file open and writes the
// entries, and their echoes on standard output, in the order they were
// queued. An open or a write
// of a slow disk never holds up the thread that logs. The file is opened again
// when its name no longer leads to it (the log folder deleted, the log cut at
// start-up) or the data folder changed. At the program's end (EndOfProgram, run
// by exit) and before a crash report (WaitForWriterAfterCrash) what was queued
// is waited for, for a bounded time.
//
// Texts carry names and replies from outside: a control character in one
// (a line break above all) is written escaped (EscapedLogText), so each entry
// stays one text line and no outside text starts a line of its own.
//
// Never pass a secret (password, token, verify code, pass phrase) to the log.
class FileLogger
{
public:
    enum Level { Debug = 0, Info = 1, Warn = 2 };

    // How long the program's end (the log's share of it, never past its whole
    // budget: ProgramEndBudget), and a crash before its report, wait at most
    // for the entries still queued.
    static constexpr int kEndWaitMs = ProgramEndBudget::kLogMs;
    static constexpr int kCrashWaitMs = 2000;

    // Starts the writing thread. The first logger made also has exit run
    // EndOfProcess.
    FileLogger();
    // The program never deletes its logger (tests do): what is queued is
    // written first.
    ~FileLogger();
    FileLogger(const FileLogger &) = delete;
    FileLogger &operator=(const FileLogger &) = delete;

    // Level 1 writes "[Info]" + text, level 2 "[Warn]" + text; debug (0) and any
    // other level write nothing.
    void Log(const QString &text, int level);

    // Queues one entry (a GBK line, its control bytes escaped) for the general
    // log and its echo on standard output. Entries never interleave, and each
    // thread's entries keep their order (so do entries one thread logged
    // after it saw another's).
    void WriteLine(const std::string &line);

    // Whether entries are echoed to standard output (they are unless told
    // otherwise). The updater turns it off: its standard output is read as
    // its progress lines alone.
    void SetConsoleEcho(bool on);

    // Waits until every entry queued before the call is in the file and on
    // the console, at most timeoutMs. True when they are.
    bool Flush(int timeoutMs = kEndWaitMs);

    // Runs `job` on the writing thread, after the entries queued before it and
    // before those queued later (the start-up's cut of an oversized log, so
    // no entry lands in the part that is cut away). Nothing waits for it.
    void RunInOrder(std::function<void()> job);

    // The program's end: waits (kEndWaitMs at most) for what is queued; every
    // entry logged later is waited for the same way as it is logged, since
    // nothing but the process's end is left to hold up. A writer that does
    // not catch up in time (a disk that hangs) is not waited for again.
    void EndOfProgram();

    // For the crash handler, async-signal-safe: waits at most timeoutMs, in
    // short sleeps, until the writing thread has written what was queued
    // when it was called. False when it did not, and at once when called on
    // the writing thread itself.
    bool WaitForWriterAfterCrash(int timeoutMs) const;

    // The process-wide logger's EndOfProgram, when it exists.
    static void EndOfProcess();
    // The process-wide logger's WaitForWriterAfterCrash(kCrashWaitMs), when it
    // exists; async-signal-safe.
    static void FlushBeforeCrashReport();

private:
    struct Entry
    {
        QByteArray folder;  // the log folder, native; empty: the entry goes to the console alone
        QByteArray file;    // the log file, native
        QByteArray bytes;   // time CR LF line CR LF
        QByteArray echo;    // the console line; empty when not echoed
        std::function<void()> job;  // RunInOrder's, in place of the above
    };

    // Queues the entry; its number in the queue's order.
    std::uint64_t Enqueue(Entry entry);
    bool WaitForWritten(std::uint64_t number, int timeoutMs);
    // The writing thread's job: writes every entry queued so far.
    void WriteQueued();
    void WriteEntries(const std::deque<Entry> &entries);
    // Keeps `file` open for appending; false when it cannot be.
    bool OpenLogFile(const QByteArray &folder, const QByteArray &file);

    std::mutex m_mutex;  // guards the queue and m_writePosted
    std::deque<Entry> m_queue;
    bool m_writePosted = false;  // a job to write the queue is posted and not begun
    std::atomic<std::uint64_t> m_queued{0};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<bool> m_echo{true};
    std::atomic<bool> m_ended{false};
    std::atomic<long> m_writerThreadId{0};
    // The writing thread's own.
    int m_fd = -1;
    QByteArray m_openFile;
    // The writing thread. Its end (the destructor's) writes every entry
    // queued; the program never ends it: an entry logged after the end's
    // wait is still written, the process's end the only bound left.
    SerialExecutor m_writer{"FileLogger writer"};
};

// The text with every control character written out: "\\n", "\\r" and "\\t" for
// those three, "\\xNN" for the other C0 ones and DEL, "\\uNNNN" for the C1 ones
// (U+0085 among them) and the line and paragraph separators U+2028 and U+2029.
QString EscapedLogText(const QString &text);

// Shorthand for MMSCMibSingleton<FileLogger>::instance()->Log(text, level).
void LogDebug(const QString &text);
void LogInfo(const QString &text);
void LogWarn(const QString &text);
