#pragma once

#include <QtGlobal>

// Requests to the desktop's window manager about one of the program's own
// top-level windows (its native id), sent on the program's X connection as a
// pager sends them (source 2, which focus-stealing prevention lets through).
// The window stays the same native window: nothing is made again. False, and
// nothing sent, where there is no X display (offscreen, a test). GUI thread.
namespace WindowManagerHint {

// _NET_ACTIVE_WINDOW: to the front, with the focus.
bool Activate(quint64 window);
// _NET_WM_STATE_ABOVE added or removed: kept above the other windows or not.
bool KeepAbove(quint64 window, bool on);

} // namespace WindowManagerHint
