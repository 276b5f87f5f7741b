#include "app/startup/ProgramEnd.h"

#include "app/FileLogger.h"
#include "app/ProgramEndBudget.h"
#include "app/UserConfig.h"
#include "app/helpers/MessageAsker.h"
#include "app/startup/ProgramEndWatchdog.h"
#include "platform/EndSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace ProgramEnd {

namespace {

struct State
{
    QPointer<EndSignals> watcher;
    std::function<void()> end;
    bool waitForMainLoop = false;
    bool mainLoopRuns = false;
    int pending = 0;  // a signal that came before the main loop
    bool beforeStart = false;  // EndedBeforeStart reads what arrived
    bool ending = false;
    QStringList held;  // lines that wait for the log's file
};

State &Current()
{
    static State state;
    return state;
}

// In the signal's handler: the end's clock, and the watchdog with it, start
// whatever the GUI thread is doing.
void OnArrival(int)
{
    ProgramEndBudget::Begin();
}

// The log has a file once the data folder is known: until then a line is
// held for it.
void LogOrHold(const QString &text)
{
    State &state = Current();
    if (QDir::isRelativePath(UserConfig().logDir)) {
        state.held << text;
        return;
    }
    LogHeldLines();
    LogInfo(text);
}

void End(int signalNumber)
{
    State &state = Current();
    state.ending = true;
    LogOrHold("ProgramEnd: " + EndSignals::Name(signalNumber) + ": the program ends as on 退出");
    MessageAsker::EndQuestions();
    if (state.end)
        state.end();
}

void OnSignal(int signalNumber)
{
    State &state = Current();
    if (state.ending || state.pending) {
        LogOrHold("ProgramEnd: " + EndSignals::Name(signalNumber) + " while the program's end is on its way");
        return;
    }
    if (state.beforeStart) {
        state.pending = signalNumber;
        return;
    }
    if (state.waitForMainLoop && !state.mainLoopRuns) {
        state.pending = signalNumber;
        LogOrHold("ProgramEnd: " + EndSignals::Name(signalNumber)
                  + " during start-up: its questions get their safe answers, and the program ends at start-up's "
                    "next step or once its event loop runs");
        // A box's own loop may be what turns now: start-up goes on once it
        // is closed.
        MessageAsker::EndQuestions();
        return;
    }
    End(signalNumber);
}

} // namespace

void EndOnSignals(std::function<void()> end, bool mainLoopLater)
{
    State &state = Current();
    state.end = std::move(end);
    state.waitForMainLoop = mainLoopLater;
    if (state.watcher)
        return;
    EndSignals::SetArrivalHook(&OnArrival);
    state.watcher = new EndSignals(QCoreApplication::instance());
    QObject::connect(state.watcher, &EndSignals::Received, state.watcher, &OnSignal);
    // Connected before any other part's: the quit is the end's first moment,
    // however it was asked for.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        ProgramEndBudget::Begin();
        ProgramEndWatchdog::Reached(ProgramEndWatchdog::Stage::AboutToQuit);
    });
    QStringList names;
    for (int signalNumber : state.watcher->Handled())
        names << EndSignals::Name(signalNumber);
    if (names.size() < 3)
        LogOrHold("ProgramEnd: the program ends as on 退出 on "
                  + (names.isEmpty() ? QStringLiteral("no signal") : names.join(", "))
                  + "; a signal ignored when it started stays ignored");
}

void CatchSignals()
{
    EndSignals::SetArrivalHook(&OnArrival);
    EndSignals::Catch();
}

bool EndedBeforeStart()
{
    State &state = Current();
    if (!state.watcher || state.ending || state.pending)
        return false;
    state.beforeStart = true;
    state.watcher->ReadArrived();
    state.beforeStart = false;
    if (!state.pending)
        return false;
    state.ending = true;
    LogOrHold("ProgramEnd: " + EndSignals::Name(state.pending)
              + " before start-up: the program ends at once, nothing of the user's being open yet");
    return true;
}

bool EndsDuringStartUp()
{
    State &state = Current();
    if (!state.watcher || state.ending || state.mainLoopRuns)
        return false;
    if (!state.pending)
        state.watcher->ReadArrived();
    if (!state.pending)
        return false;
    state.ending = true;
    LogOrHold("ProgramEnd: " + EndSignals::Name(state.pending)
              + ": the program ends during start-up, before its windows, with 0");
    return true;
}

void MainLoopRuns()
{
    // The first turn of the loop that starts next: the main one.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        State &state = Current();
        state.mainLoopRuns = true;
        if (state.pending && !state.ending)
            End(state.pending);
    });
}

void LogHeldLines()
{
    QStringList held;
    held.swap(Current().held);
    for (const QString &line : held)
        LogInfo(line);
}

} // namespace ProgramEnd
