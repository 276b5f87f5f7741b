#pragma once

// The OpenGL driver that Qt starts for the application's X connection when it
// creates the first top-level window (every such window gets a surface OpenGL
// can draw on). Start-up loads it ahead on a worker (StartupWarmUp).
namespace OpenGLDriver {

// The application's X display (an Xlib Display) when its windows get their
// surfaces through GLX on it, with the screen's number; null on any other
// platform, or when Qt was told to use another integration or none.
void *WindowDisplay(int *screen);

// Loads and starts the driver for that display and screen as the first
// window's creation would, asking for the screen's GLX extensions. Any
// thread; nothing when the display has no GLX.
void Load(void *display, int screen);

} // namespace OpenGLDriver
