#pragma once

#include "app/ProgramEndBudget.h"

// The end's bound, kept by a thread of its own. Each part of the end waits at
// most its share (ProgramEndBudget), but what holds the GUI thread (a call on
// a disk that never answers, a box's own loop) or the process's exit (a
// thread it waits for) is no part with a share. From the end's first moment
// (ProgramEndBudget::Begin: an end signal, in its handler, or the
// application's quit, however it was asked for) this thread counts the whole;
// shortly before it is up it says where the end still was, and at the bound
// it ends the process with status 0 (_exit: nothing more of the program runs;
// what it had not done is left as an end that drops writes leaves it, the
// store whole and a download under its partial name, and the next start takes
// it up). It needs nothing of the GUI thread and waits on no disk: the line
// goes to the log and to standard error from a thread that may hang without
// holding up the bound.
namespace ProgramEndWatchdog {

// How long before the bound the line is written.
constexpr int kTellMs = 500;

// Where the end is, as the program's steps report it (Reached).
enum class Stage {
    Quitting,        // begun; the application's event loop not yet left
    AboutToQuit,     // the application's aboutToQuit handlers (the store's writes)
    ApplicationEnd,  // the event loop left: the application object's end
    Exit,            // main returned: exit's handlers (the log's last entries)
};

// Starts the thread, idle until the end begins. Call first thing in main,
// before anything can begin the end; later calls do nothing. boundMs: the
// whole it keeps.
void Start(int boundMs = ProgramEndBudget::kWholeMs);

// The end has reached `stage`. At Exit the program's objects start to go: the
// line is then written to standard error alone, and a line being handed to
// the log is waited for briefly first.
void Reached(Stage stage);

} // namespace ProgramEndWatchdog
