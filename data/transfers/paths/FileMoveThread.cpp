#include "data/transfers/paths/FileMoveThread.h"

#include "app/ProgramEndBudget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

// Never deleted: a move asked for during the program's end still finds it.
struct State
{
    QMutex lock;
    QThread *thread = nullptr;
    QObject *anchor = nullptr;  // lives on the thread: the moves are posted to it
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
    QThread *thread = nullptr;
    {
        State &s = TheState();
        QMutexLocker guard(&s.lock);
        thread = s.thread;
    }
    if (!thread)
        return;
    thread->quit();
    if (!thread->wait(static_cast<unsigned long>(ProgramEndBudget::Left(kProgramEndWaitMs))))
        qWarning("FileMoveThread: a move still runs at the program's end");
}

} // namespace

QThread *FileMoveThread::Get()
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    if (s.thread)
        return s.thread;
    auto *thread = new QThread();
    thread->setObjectName(QStringLiteral("file moves"));
    thread->start();
    if (!thread->isRunning()) {
        delete thread;
        return nullptr;
    }
    s.anchor = new QObject();
    s.anchor->moveToThread(thread);
    s.thread = thread;
    if (QCoreApplication::instance())
        qAddPostRoutine(&EndWithProgram);
    return thread;
}

bool FileMoveThread::Post(std::function<void()> work)
{
    if (!Get())
        return false;
    QObject *anchor = nullptr;
    {
        State &s = TheState();
        QMutexLocker guard(&s.lock);
        anchor = s.anchor;
    }
    return QMetaObject::invokeMethod(anchor, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}
