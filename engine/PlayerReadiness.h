#pragma once

#include "platform/WindowFinder.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

// What the two player bridges (the scene player's and the sibling tool's)
// share about their player program: whether it is up (its process and its
// window), bringing it to the front, starting it, and the wait for it.
class PlayerReadiness
{
public:
    // The player's window: class "UnrealWindow" with the first title, else the second.
    static WindowFinder::Handle FindWindow(const char *title, const char *otherTitle);
    // One readiness check: the process runs (a fresh process check, which
    // ends one of three or more stuck copies and then answers no) and the
    // window exists. Says so silently on the tray; brings the window to the
    // front when asked and both are there.
    static bool Check(const QString &processName, WindowFinder::Handle window, bool toFront);
    // Check's answer for a look made already: the tray text, the front.
    static bool Report(bool running, WindowFinder::Handle window, bool toFront);
    // The same without texts or front.
    static bool IsRunning(const QString &processName, WindowFinder::Handle window);
    // Check's look: the process list scanned, the window asked of the X
    // server (findWindow runs there). made is false when the program's end
    // stopped the wait for it.
    struct Look
    {
        bool made = false;
        bool running = false;
        WindowFinder::Handle window = 0;
    };
    // The look made by a worker while the window's events are handled, as
    // in the waits between polls; its tray text and front are Report's.
    static Look LookWhileWaiting(const QString &processName, const std::function<WindowFinder::Handle()> &findWindow);
    // Starts the program detached on a worker (a start forks this process
    // and waits for the child's exec); a start that fails is logged there
    // under who. The polls that follow find the program once it is up.
    static void StartOffThread(const QString &program, const QStringList &arguments, const QString &who);
    // The threads of those looks and starts: apart from the program's job
    // pool, whose jobs may be held by what the player's wait holds up. Never
    // deleted (a look that hangs on an X server leaves the program's end alone).
    static QThreadPool *Pool();
    // Starts the program detached with the arguments, with the traces of a start.
    static void RunTraced(const QString &program, const QStringList &arguments);
    // Up to kStartPolls checks, a 300 ms wait apart; false (silent tray text
    // and the warning "启动场景失败:Error 10000") when none succeeded.
    static bool PollUntilUp(const std::function<bool()> &check, const std::function<void(int)> &wait);

    static constexpr int kStartPolls = 201;
    static constexpr int kPollWaitMs = 300;
};
