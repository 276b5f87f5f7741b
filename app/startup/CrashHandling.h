#pragma once

#include "platform/CrashHandler.h"

// The crash handler of the program, from start-up until the process ends:
// a crash first lets the general log's writing thread write what was logged
// (a bounded wait), then writes a dump into LOG_TEXT of the user data folder,
// and the callback adds the fatal-error entry to the fatal-error log and the
// error log.

// Builds the handler with the dump folder Home + "/VOQVR_Data/LOG_TEXT" and
// keeps it process-wide. Registers DeleteCrashHandler with atexit first. The
// log paths and labels the callback writes are prepared here, because after a
// crash nothing may allocate.
void InstallCrashHandler();

// Registered with atexit before the handler exists.
void DeleteCrashHandler();

// The dump callback: when the dump was written, the exception text goes to the
// error logs (WriteCrashExceptionInfo); otherwise "dump failed\n" goes to
// standard output. Returns `succeeded`. Runs inside the signal handler.
bool OnCrashDumpWritten(const char *dumpDir, const char *dumpId, void *context, const CrashInfo *info,
                        const void *assertion, bool succeeded);

// Writes "异常代码：%08X  异常标记：%08X  异常地址：%08X  错误类型：%08X  " (at
// most 1023 bytes) as a type-0 error entry with the numbers 1000, 0 and 0, to
// the fatal-error log and then the error log. Async-signal-safe.
void WriteCrashExceptionInfo(const CrashInfo *info);

// Prepares the paths and labels for `logDir`, `errorLogFile` and
// `fatalErrorLogFile` of a configuration record built now. Also called by
// InstallCrashHandler.
void PrepareCrashLogTargets();

// The process-wide handler, null before start-up built it or after exit.
CrashHandler *CurrentCrashHandler();
