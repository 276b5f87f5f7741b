#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the crash handler knows about a crash.
struct CrashInfo
{
    int signalNumber = 0;      // the fatal signal
    int code = 0;              // the signal's si_code
    std::uintptr_t address = 0;  // the faulting address (si_addr), 0 when none
    int parameterCount = 0;    // extra words of the record; signals carry none
};

// The program's in-process crash handler. While an instance exists, a fatal
// signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) writes a
// dump file into the dump folder: a text with the signal, the faulting
// address, the stack trace and the memory map, named "<id>.dmp". Then the
// callback runs, and the signal is raised again with its default action so the
// process ends as it would have.
//
// Everything that runs after the crash uses async-signal-safe calls only
// (open, write, close, mkdir, clock_gettime, backtrace on a warmed-up unwinder):
// paths, labels and the time-zone offset are prepared when the handler is
// built. Only one handler exists at a time.
class CrashHandler
{
public:
    // Runs inside the signal handler: async-signal-safe calls only. Returns
    // whether the dump was written (the `succeeded` argument, as a rule).
    using DumpCallback = bool (*)(const char *dumpDir, const char *dumpId, void *context, const CrashInfo *info,
                                  bool succeeded);

    CrashHandler(const QString &dumpDir, DumpCallback callback, void *context,
                 const QList<QPair<QString, QString>> &customInfo);
    ~CrashHandler();
    CrashHandler(const CrashHandler &) = delete;
    CrashHandler &operator=(const CrashHandler &) = delete;

    bool IsInstalled() const { return m_installed; }

    // Runs inside the signal handler before the dump is written (so before
    // the callback too): async-signal-safe calls only. The program lets its
    // log's writing thread catch up there, for a bounded time.
    using BeforeReport = void (*)();
    static void SetBeforeReport(BeforeReport hook);

    // Text written into the next dump ahead of the stack trace. The terminate
    // handler uses it for the uncaught exception and its symbolised trace.
    static void SetPendingNote(const char *text, std::size_t length);

    // --- async-signal-safe helpers for callbacks ---

    // The local time as "MM-dd hh:mm:ss:zzz" (18 bytes and a terminating zero).
    static void FormatEntryTime(char out[19]);
    // Appends a log entry to `path`: the time line, `text`, each ended by CR LF.
    static bool AppendEntry(const char *path, const char *text, std::size_t length);
    // Eight (or more, for wider values) upper-case hex digits; returns the count.
    static std::size_t FormatHex(char *out, std::uint64_t value, int minDigits = 8);
    static std::size_t FormatDecimal(char *out, std::uint64_t value);
    // Copies `text` to `out` (capacity `room`, always terminated); returns the new length.
    static std::size_t Append(char *out, std::size_t used, std::size_t room, const char *text, std::size_t length);
    static std::size_t Append(char *out, std::size_t used, std::size_t room, const char *text);

private:
    bool m_installed = false;
};
