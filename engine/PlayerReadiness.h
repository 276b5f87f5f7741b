#pragma once

#include "platform/WindowFinder.h"

#include <QString>
#include <QStringList>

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
    // The same without texts or front.
    static bool IsRunning(const QString &processName, WindowFinder::Handle window);
    // Starts the program detached with the arguments, with the traces of a start.
    static void RunTraced(const QString &program, const QStringList &arguments);
    // Up to kStartPolls checks, a 300 ms wait apart; false (silent tray text
    // and the warning "启动场景失败:Error 10000") when none succeeded.
    static bool PollUntilUp(const std::function<bool()> &check, const std::function<void(int)> &wait);

    static constexpr int kStartPolls = 201;
    static constexpr int kPollWaitMs = 300;
};
