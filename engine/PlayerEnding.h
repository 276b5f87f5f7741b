#pragma once

#include "engine/PlayerProcesses.h"

#include <QString>

// The end of this program's own players that a person asks for on the way
// out (the kicked-out dialog's 关闭, which ends the program too). Finding
// them reads /proc: a worker of the player pool (PlayerReadiness::Pool)
// looks and ends them, so the GUI thread neither scans /proc nor waits for
// the scan. The program's end waits for the ends still running at
// aboutToQuit, beside the store's queued writes and within their share of
// the end (ProgramEndBudget::kStoreMs, counted from the end's first moment,
// never past the end's whole bound); one that still runs then is logged and
// left to the pool.
namespace PlayerEnding {

// Ends every own player process whose executable name contains namePart
// (KillProcessesContainingName) on a worker of the player pool; returns at
// once. The first ask ties the wait to the program's end.
void Ask(const QString &namePart, const PlayerProcesses &own);
// The ends asked for that have not finished yet.
int Running();
// Waits until none runs, at most boundMs; true when none runs any more.
bool WaitFor(int boundMs);
// The program's end's wait (aboutToQuit): WaitFor what is left of the
// store's share of the end; false, logged, when an end still runs then.
bool WaitAtProgramEnd();

} // namespace PlayerEnding
