#include "data/transfers/paths/FileMoveThread.h"

#include "app/ProgramEndBudget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

const int kLanes = 2;

int LaneIndex(TransferLane lane)
{
    return lane == TransferLane::User ? 1 : 0;
}

// Never deleted: a move asked for during the program's end still finds it.
struct State
{
    QMutex lock;
    QThread *threads[kLanes] = {nullptr, nullptr};
    QObject *anchors[kLanes] = {nullptr, nullptr};  // live on the threads: the moves are posted to them
    bool postRoutine = false;
};

State &TheState()
{
    static auto *state = new State();
    return *state;
}

// How long the application object's end waits for a move under way: the
// file moves' share of the program's end, never past its whole budget.
constexpr int kProgramEndWaitMs = ProgramEndBudget::kFileMovesMs;

// The application object's end (a post routine): no move starts any more,
// and the one under way may end; one still running when the process ends
// leaves its file where it was.
void EndWithProgram()
{
    QList<QThread *> threads;
    {
        State &s = TheState();
        QMutexLocker guard(&s.lock);
        for (QThread *thread : s.threads) {
            if (thread)
                threads.append(thread);
        }
    }
    for (QThread *thread : qAsConst(threads))
        thread->quit();
    // The lanes end side by side, within one bound.
    QElapsedTimer clock;
    clock.start();
    const qint64 bound = ProgramEndBudget::Left(kProgramEndWaitMs);
    for (QThread *thread : qAsConst(threads)) {
        if (!thread->wait(static_cast<unsigned long>(qMax<qint64>(0, bound - clock.elapsed()))))
            qWarning("FileMoveThread: a move still runs at the program's end");
    }
}

} // namespace

QThread *FileMoveThread::Get(TransferLane lane)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    const int at = LaneIndex(lane);
    if (s.threads[at])
        return s.threads[at];
    auto *thread = new QThread();
    thread->setObjectName(lane == TransferLane::User ? QStringLiteral("user file moves") : QStringLiteral("file moves"));
    thread->start();
    if (!thread->isRunning()) {
        delete thread;
        return nullptr;
    }
    s.anchors[at] = new QObject();
    s.anchors[at]->moveToThread(thread);
    s.threads[at] = thread;
    if (QCoreApplication::instance() && !s.postRoutine) {
        s.postRoutine = true;
        qAddPostRoutine(&EndWithProgram);
    }
    return thread;
}

bool FileMoveThread::Post(std::function<void()> work, TransferLane lane)
{
    if (!Get(lane))
        return false;
    QObject *anchor = nullptr;
    {
        State &s = TheState();
        QMutexLocker guard(&s.lock);
        anchor = s.anchors[LaneIndex(lane)];
    }
    return QMetaObject::invokeMethod(anchor, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}
