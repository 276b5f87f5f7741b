#pragma once

#include <functional>

// How the program ends when the system asks it to: SIGTERM (a log-out of the
// desktop session, a service manager), SIGHUP (a closed terminal) and SIGINT
// (Ctrl+C) end it through the same end as a person's quit, on the GUI thread,
// so its end runs as it always does: the store's queued writes, the transfer
// records, a download being saved, the log. A signal ignored when the program
// started stays ignored.
namespace ProgramEnd {

// Catches the signals from the program's first instant, before the
// application object is made (which connects to the display and loads
// plugins, a while in which the default action would end the program with
// 143): one that arrives meanwhile waits for EndOnSignals. Each signal's
// arrival is the end's first moment (ProgramEndBudget::Begin, from the
// handler itself), whatever the GUI thread is doing then. Needs no
// application object; call first thing in main.
void CatchSignals();

// Handles the signals for the rest of the process: at the first one, `end`
// runs once from the GUI thread's event loop (later ones are logged and left,
// the end being on its way); a box or dialog open then is closed with its
// safe answer (MessageAsker::EndQuestions). With mainLoopLater a signal that
// comes before MainLoopRuns() waits for it: a quit while start-up runs a
// local loop (a synchronous request, a box) would end that loop alone, and
// the program would go on. Start-up's questions are closed at once all the
// same, and EndsDuringStartUp() ends start-up at its next step. The
// application's quit, however it was asked for, is the end's first moment
// too (aboutToQuit). Call on the GUI thread, with the application object
// made.
void EndOnSignals(std::function<void()> end, bool mainLoopLater);

// True when a signal arrived before now, which is before start-up has made or
// opened anything of the user's: there is nothing to end but the process, so
// the caller returns 0 from main at once rather than run a start-up only to
// end it. Call right after EndOnSignals; `end` does not run.
bool EndedBeforeStart();

// True when a signal arrived during start-up (before MainLoopRuns), read
// now if it waits: start-up's questions were closed with their safe answers,
// and nothing of the windows is made yet, so the caller returns 0 from main
// and the process ends as any end does (the application object's end, then
// exit's). Call between start-up's steps, after a question above all.
bool EndsDuringStartUp();

// Call right before the main event loop starts: an end asked for meanwhile
// runs as soon as the loop does.
void MainLoopRuns();

// Lines of the end's set-up come before the data folder is known, when the
// log has no file yet: they are held and logged here, once it has one (or,
// when the program ends before, on the console alone). Call when the data
// folder is set, and as main returns.
void LogHeldLines();

} // namespace ProgramEnd
