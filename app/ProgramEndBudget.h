#pragma once

// The program's end is bounded as a whole, whatever the disk does: from its
// first moment (the application's quit, however it was asked for) to the
// process's end it waits at most kWholeMs for the work it could still finish.
// Each part of the end that waits has its share of the whole:
//
//   the store's queued writes            kStoreMs      at aboutToQuit
//   the downloads being saved            kDownloadsMs  the download thread and
//                                                      the pool jobs that save
//   a file move under way                kFileMovesMs  (FileMoveThread)
//   the job pool's other jobs            kJobPoolMs
//   the settings files' queued writes    kSettingsMs   (SettingsWriteQueue)
//   the log's queued entries             kLogMs        at exit
//
// A part waits at most its share, and never past what is left of the whole
// (a part that came late, or after one that overran, gets less). What a part
// could not finish in its time it logs, by count, and leaves to the next
// start: SQLite's journal keeps the store whole, a download's bytes are kept
// under their partial name.
namespace ProgramEndBudget {

constexpr int kWholeMs = 13000;
constexpr int kStoreMs = 3000;
constexpr int kDownloadsMs = 5000;
constexpr int kFileMovesMs = 1000;
constexpr int kJobPoolMs = 1000;
constexpr int kSettingsMs = 1000;
constexpr int kLogMs = 2000;
static_assert(kStoreMs + kDownloadsMs + kFileMovesMs + kJobPoolMs + kSettingsMs + kLogMs == kWholeMs,
              "the shares make up the whole");

// The end's first moment: the clock of the whole starts at the first call,
// from any thread or from a signal handler (async-signal-safe); later calls
// leave it running.
void Begin();
// Runs once, in the first Begin, on whatever began the end (a thread, or a
// signal's handler while the threads are where the signal found them): so
// async-signal-safe work only. The program's watchdog is armed this way
// (ProgramEndWatchdog).
using BeginHook = void (*)();
void SetBeginHook(BeginHook hook);
// How long the end has run, in ms; -1 while it has not begun.
long long SpentMs();
// What a part may wait now: shareMs, cut to what is left of the whole (0 when
// nothing is). Starts the clock when no part started it before.
int Left(int shareMs);
// The same once spentMs of the whole have gone.
int LeftAfter(int shareMs, long long spentMs);

} // namespace ProgramEndBudget
