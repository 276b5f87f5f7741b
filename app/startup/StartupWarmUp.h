#pragma once

#include <thread>

class QWidget;

// Work that the first window's creation and first paint would otherwise do
// on the GUI thread, done on worker threads while the GUI thread goes on with
// the start-up:
//   - the font database: fontconfig reads its configuration and lists the
//     fonts when the first widget asks for a font. Both are shared by all
//     threads; the GUI thread waits for the worker before its first widget;
//   - on X, the connection to the session bus, which the first window's
//     widgets ask for (Qt's accessibility bridge on X) and wait for: without
//     a bus the attempt starts a program that looks for one;
//   - on X, the OpenGL driver of the display. Qt gives every top-level window
//     a surface OpenGL can draw on (a web view may join it later), and the
//     first window's creation loads the driver (tens of megabytes of
//     libraries) and starts it for Qt's X connection: most of that creation.
//     Done here on that same connection, the window finds it started.
//
// A window is not created while the driver's worker runs (two threads
// starting the driver for one connection would each do all of it): the
// window layer calls BeforeFirstWindow right before it shows its first
// window, and a question box asks it too.
//
// main() holds one from right after the application object: its end waits
// for the workers, before the application object and its X connection end.
class StartupWarmUp
{
public:
    // Starts the font database's worker and, on X, the session bus's.
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // Waits for the font database's worker; called before the first widget.
    // Fontconfig's own start-up is not shared: a thread that asks for a font
    // while the worker reads fontconfig's configuration reads all of it again.
    void WaitForFonts();
    // Whether the font database's worker was waited for (or never ran).
    bool FontsWaitedFor() const { return !m_fonts.joinable(); }

    // On X (with Qt's GLX integration), starts the OpenGL driver's worker;
    // elsewhere nothing. While the driver's libraries load, a library load or
    // a thread start on any other thread waits for the dynamic loader: the
    // store's SQL driver, the one plug-in the GUI thread loads before its
    // first window (the store's file check), is loaded here on the calling
    // thread first (a few milliseconds), and the worker is started after the
    // picture decoders' threads. The driver's load is what the first window
    // waits for: the worker does nothing else before it.
    void StartOpenGL();

    // Right before a window is created: waits for the font database's worker
    // of the warm-up main() holds when it was not waited for yet (a question
    // box can come before main's wait). Then, when the OpenGL driver's worker
    // is still running, polishes the window (when one is given) and lays out
    // its texts, which loads their fonts, as its showing would after the wait;
    // then waits for that worker. Nothing when no worker runs.
    static void BeforeFirstWindow(QWidget *window = nullptr);
    // Has Qt look for its icon engines' plug-ins (the folders of its plug-in
    // path), which it does once, at the first icon made from a file name.
    // GUI thread, before the first paint.
    static void FindIconEngines();

private:
    std::thread m_fonts;
    std::thread m_sessionBus;
    std::thread m_openGL;
};
