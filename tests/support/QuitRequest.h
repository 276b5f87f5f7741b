#pragma once

// QCoreApplication::quit() outside a running event loop leaves the
// application's quit flag set, and every later local event loop (the
// synchronous HTTP calls) would return at once. Tests of code that quits the
// program ask with this whether a quit was requested; it clears the flag.
bool TakeQuitRequest();
