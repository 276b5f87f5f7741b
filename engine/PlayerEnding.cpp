#include "engine/PlayerEnding.h"

#include "app/FileLogger.h"
#include "app/ProgramEndBudget.h"
#include "engine/PlayerReadiness.h"
#include "engine/ProcessCheckHelper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QWaitCondition>

#include <algorithm>

namespace PlayerEnding {

namespace {

struct Ends
{
    QMutex mutex;
    QWaitCondition ended;
    int running = 0;
    bool tiedToProgramEnd = false;
};

Ends &State()
{
    static Ends state;
    return state;
}

void TieToProgramEnd()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    {
        QMutexLocker guard(&State().mutex);
        if (State().tiedToProgramEnd)
            return;
        State().tiedToProgramEnd = true;
    }
    // Connected at the first ask, after the store's own: its queued writes
    // are waited for first, and this wait takes what is left of their share.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { WaitAtProgramEnd(); });
}

} // namespace

void Ask(const QString &namePart, const PlayerProcesses &own)
{
    TieToProgramEnd();
    {
        QMutexLocker guard(&State().mutex);
        ++State().running;
    }
    PlayerReadiness::Pool()->start(QRunnable::create([namePart, own] {
        KillProcessesContainingName(namePart, own);
        QMutexLocker guard(&State().mutex);
        --State().running;
        State().ended.wakeAll();
    }));
}

int Running()
{
    QMutexLocker guard(&State().mutex);
    return State().running;
}

bool WaitFor(int boundMs)
{
    QDeadlineTimer deadline(qMax(0, boundMs));
    QMutexLocker guard(&State().mutex);
    while (State().running > 0) {
        if (!State().ended.wait(&State().mutex, deadline))
            break;
    }
    return State().running == 0;
}

bool WaitAtProgramEnd()
{
    if (Running() == 0)
        return true;
    // What the store's queued writes left of their share, never past the whole.
    const long long spent = std::max<long long>(0, ProgramEndBudget::SpentMs());
    const int bound = ProgramEndBudget::LeftAfter(
        int(std::max<long long>(0, ProgramEndBudget::kStoreMs - spent)), spent);
    if (WaitFor(bound))
        return true;
    LogWarn(QStringLiteral("PlayerEnding: %1 end(s) of the player still running at the program's end after %2 ms; "
                           "left to the player pool")
                .arg(Running())
                .arg(bound));
    return false;
}

} // namespace PlayerEnding
