#pragma once

#include <QByteArray>

// Whether a compositing manager runs on an X display: the one that blends a
// translucent window over what lies under it. Without one the X server shows
// the window's transparent pixels as they are stored, black. The manager owns
// the selection "_NET_WM_CM_S<screen>" of the screen it composites.
namespace ScreenCompositing {

// For the display's default screen (an empty name: $DISPLAY). False when the
// display cannot be opened. One short connection of its own a call.
bool ManagerRunning(const QByteArray &displayName);

// For the running application's X display (the one Qt's X11 plugin opened),
// as Qt follows the manager's selection there: no connection of its own, so
// no look at the X authority file (a new connection reads it). False when the
// application does not run on X11.
bool ManagerRunningForApplication();

} // namespace ScreenCompositing
