#pragma once

#include <functional>

// How the program ends when the system asks it to: SIGTERM (a log-out of the
// desktop session, a service manager), SIGHUP (a closed terminal) and SIGINT
// (Ctrl+C) end it through the same end as a person's quit, on the GUI thread,
// so its end runs as it always does: the store's queued writes, the transfer
// records, a download being saved, the log. A signal ignored when the program
// started stays ignored.
namespace ProgramEnd {

// Handles the signals for the rest of the process: at the first one, `end`
// runs once from the GUI thread's event loop (later ones are logged and left,
// the end being on its way). With mainLoopLater a signal that comes before
// MainLoopRuns() waits for it: a quit while start-up runs a local loop (a
// box, a synchronous request) would end that loop alone, and the program
// would go on. Call on the GUI thread, with the application object made.
void EndOnSignals(std::function<void()> end, bool mainLoopLater);

// Call right before the main event loop starts: an end asked for meanwhile
// runs as soon as the loop does.
void MainLoopRuns();

} // namespace ProgramEnd
