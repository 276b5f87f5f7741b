#pragma once

#include "engine/PlayerProcesses.h"
#include "platform/WindowFinder.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class QObject;

// What the two player bridges (the scene player's and the sibling tool's)
// share about their player program: whether it is up (its process and its
// window), bringing it to the front, starting it, and the wait for it.
class PlayerReadiness
{
public:
    // The player's window: class "UnrealWindow" with the first title, else the second.
    static WindowFinder::Handle FindWindow(const char *title, const char *otherTitle);
    // One readiness check: an own process of the player runs (a fresh process
    // check, which ends one of three or more stuck own copies and then
    // answers no) and the window exists. Says so silently on the tray; brings
    // the window to the front when asked and both are there.
    static bool Check(const PlayerProcesses &player, WindowFinder::Handle window, bool toFront);
    // Check's answer for a look made already: the tray text, the front.
    static bool Report(bool running, WindowFinder::Handle window, bool toFront);
    // The same without texts or front.
    static bool IsRunning(const PlayerProcesses &player, WindowFinder::Handle window);
    // Check's look: the process list scanned, the window asked of the X
    // server (findWindow runs there).
    struct Look
    {
        bool running = false;
        WindowFinder::Handle window = 0;
    };
    // The look made by a worker; its answer comes to done on the context's
    // thread, queued (not at all once the context is gone), so the window's
    // events go on meanwhile. Its tray text and front are Report's.
    static void LookOffThread(QObject *context, const PlayerProcesses &player,
                              std::function<WindowFinder::Handle()> findWindow, std::function<void(const Look &)> done);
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
    // A pause of the player's start and of an opening: then() runs once ms
    // have passed, from the event loop (never inside the call).
    using Pause = std::function<void(int ms, std::function<void()> then)>;
    // One readiness check whose answer (up or not) may come later.
    using ReadyCheck = std::function<void(std::function<void(bool up)> answer)>;
    // A bridge's readiness check: the look of its player (the window with
    // either title) by a worker; its answer, while wanted() still holds,
    // goes to seen() (when given), then to Report (toFront), and when the
    // player is up to up() before the check answers.
    static ReadyCheck CheckOffThread(QObject *context, const PlayerProcesses &player, const char *title,
                                     const char *otherTitle, bool toFront, std::function<bool()> wanted,
                                     std::function<void(const Look &)> seen, std::function<void()> up);
    // Milliseconds of a monotonic clock; tests set their own. Empty: the
    // system's steady clock.
    using Clock = std::function<qint64()>;
    static qint64 Now(const Clock &clock);
    // Checks a kPollWaitMs pause apart: done(true) at the first that finds
    // the player up; once kStartWaitMs have passed on clock since `since`
    // (the first check's start when not given) and the pause after a check
    // that did not find it has ended, the silent tray text and the warning
    // "启动场景失败:Error 10000", and done(false). A bound in time, not in
    // polls: on a busy machine each look takes longer, and fewer are made.
    // Each answer goes on with the polls; no call waits.
    static void PollUntilUp(ReadyCheck check, Pause pause, std::function<void(bool up)> done, Clock clock = {});
    static void PollUntilUp(qint64 since, ReadyCheck check, Pause pause, std::function<void(bool up)> done,
                            Clock clock);
    static constexpr int kStartWaitMs = 60000;
    static constexpr int kPollWaitMs = 300;
    // How long an opening waits for a player that runs to be ready (its
    // hello), on the same clock, checked kPollWaitMs apart.
    static constexpr int kReadyWaitMs = 30000;

    // Whether the player can take a message now: a worker's look at its
    // process and window (as CheckOffThread's, without texts or front); the
    // answer comes to context's thread, queued, true when both are there
    // and listening() (asked then) holds. None once context is gone.
    static ReadyCheck TakesMessagesOffThread(QObject *context, const PlayerProcesses &player, const char *title,
                                             const char *otherTitle, std::function<bool()> listening);
};
