#include "data/transfers/base/DownloadThread.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "data/net/BoundedAccessManager.h"
#include "data/transfers/base/DownloadTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>

namespace {

// Never deleted: a transfer that goes during the program's end, and a pool
// job that outlives main, still find it.
struct State
{
    QMutex lock;
    QThread *thread = nullptr;
    QObject *anchor = nullptr;  // lives on the thread: the program's end is posted to it
    QSet<DownloadTransfer *> transfers;
    bool ending = false;
    std::atomic<int> busyAtEnd{0};  // transfers that had a download when the program ended
};

State &TheState()
{
    static auto *state = new State();
    return *state;
}

thread_local QPointer<QNetworkAccessManager> t_manager;

} // namespace

QThread *DownloadThread::Get()
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    if (s.ending)
        return nullptr;
    if (s.thread)
        return s.thread;
    auto *thread = new QThread();
    thread->setObjectName(QStringLiteral("download"));
    thread->start();
    if (!thread->isRunning()) {
        // The system gave no thread (QThread said why): downloads are
        // refused until one can be started.
        delete thread;
        return nullptr;
    }
    s.thread = thread;
    s.anchor = new QObject();
    s.anchor->moveToThread(thread);
    if (QCoreApplication::instance())
        qAddPostRoutine(&DownloadThread::EndWithProgram);
    return s.thread;
}

void DownloadThread::Adopt(DownloadTransfer *transfer)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    transfer->moveToThread(s.thread);
    s.transfers.insert(transfer);
}

void DownloadThread::Forget(DownloadTransfer *transfer)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    if (s.transfers.remove(transfer) && s.ending && s.transfers.isEmpty())
        s.thread->quit();
}

QNetworkAccessManager *DownloadThread::AccessManager()
{
    if (t_manager)
        return t_manager;
    QCoreApplication *app = QCoreApplication::instance();
    QThread *thread = QThread::currentThread();
    if (app && app->thread() == thread) {
        t_manager = new BoundedAccessManager(app);
    } else {
        auto *manager = new BoundedAccessManager();
        // finished is emitted on the ending thread itself, which owns the manager.
        QObject::connect(thread, &QThread::finished, manager, [manager] { delete manager; }, Qt::DirectConnection);
        t_manager = manager;
    }
    return t_manager;
}

void DownloadThread::EndWithProgram()
{
    State &s = TheState();
    QThread *thread = nullptr;
    {
        QMutexLocker guard(&s.lock);
        s.ending = true;
        thread = s.thread;
    }
    if (!thread)
        return;
    QElapsedTimer clock;
    clock.start();
    // On the thread, where the transfers are deleted: none goes while the
    // list is walked. The thread ends with the last of them.
    QMetaObject::invokeMethod(
        TheState().anchor,
        [] {
            State &state = TheState();
            QList<DownloadTransfer *> transfers;
            {
                QMutexLocker guard(&state.lock);
                transfers = state.transfers.values();
                if (transfers.isEmpty())
                    state.thread->quit();
            }
            for (DownloadTransfer *transfer : qAsConst(transfers)) {
                if (transfer->EndWithProgram())
                    ++state.busyAtEnd;
            }
        },
        Qt::QueuedConnection);
    const bool ended = thread->wait(kProgramEndWaitMs);
    const int left = int(qMax<qint64>(0, kProgramEndWaitMs - clock.elapsed()));
    const bool poolDone = OffThreadJob::Pool()->waitForDone(left);
    const int busy = s.busyAtEnd.load();
    if (!ended || !poolDone) {
        LogWarn(QStringLiteral("DownloadThread: the program ends with %1 downloads not yet saved or kept "
                               "after %2 ms (pool jobs %3)")
                    .arg(busy)
                    .arg(clock.elapsed())
                    .arg(poolDone ? QStringLiteral("done") : QStringLiteral("still running")));
    } else if (busy > 0) {
        LogInfo(QStringLiteral("DownloadThread: %1 downloads saved or kept at the program's end in %2 ms")
                    .arg(busy)
                    .arg(clock.elapsed()));
    }
}
