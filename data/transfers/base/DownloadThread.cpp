#include "data/transfers/base/DownloadThread.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/SerialExecutor.h"
#include "data/net/BoundedAccessManager.h"
#include "data/transfers/base/DownloadTarget.h"
#include "data/transfers/base/DownloadTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>

namespace {

const int kLanes = 2;

int LaneIndex(TransferLane lane)
{
    return lane == TransferLane::User ? 1 : 0;
}

// One lane's thread and what runs on it.
struct Lane
{
    QThread *thread = nullptr;
    QObject *anchor = nullptr;  // lives on the thread: the program's end is posted to it
    QSet<DownloadTransfer *> transfers;
};

// Never deleted: a transfer that goes during the program's end, and a pool
// job that outlives main, still find it.
struct State
{
    QMutex lock;
    Lane lanes[kLanes];
    QSet<DownloadTarget *> saving;  // targets whose commit runs on a pool thread
    bool ending = false;
    bool postRoutine = false;  // the program's end is registered
    std::atomic<int> busyAtEnd{0};  // transfers that had a download when the program ended
    std::atomic<int> endWaitMs{DownloadThread::kProgramEndWaitMs};
};

State &TheState()
{
    static auto *state = new State();
    return *state;
}

thread_local QPointer<QNetworkAccessManager> t_manager;

} // namespace

int DownloadThread::ProgramEndWaitMs()
{
    return TheState().endWaitMs.load();
}

void DownloadThread::SetProgramEndWaitMs(int milliseconds)
{
    TheState().endWaitMs = qMax(0, milliseconds);
}

void DownloadThread::SaveBegins(DownloadTarget *target)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    s.saving.insert(target);
}

void DownloadThread::SaveEnded(DownloadTarget *target)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    s.saving.remove(target);
}

int DownloadThread::KeepUnfinishedSaves()
{
    // Under the lock: a target leaves the set (and only then goes) once its
    // commit returned, and that commit leaves what this names where it is.
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    int kept = 0;
    for (DownloadTarget *target : qAsConst(s.saving)) {
        QString path;
        qint64 bytes = 0;
        if (!target->KeepAtProgramEnd(&path, &bytes))
            continue;
        ++kept;
        LogWarn(QStringLiteral("DownloadThread: a save was not done when the program ended: its %1 bytes are kept "
                               "at %2, not yet synced")
                    .arg(bytes)
                    .arg(path));
    }
    return kept;
}

QThread *DownloadThread::Get(TransferLane lane)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    if (s.ending)
        return nullptr;
    Lane &own = s.lanes[LaneIndex(lane)];
    if (own.thread)
        return own.thread;
    auto *thread = new QThread();
    thread->setObjectName(lane == TransferLane::User ? QStringLiteral("user download") : QStringLiteral("download"));
    thread->start();
    if (!thread->isRunning()) {
        // The system gave no thread (QThread said why): downloads are
        // refused until one can be started.
        delete thread;
        return nullptr;
    }
    own.thread = thread;
    own.anchor = new QObject();
    own.anchor->moveToThread(thread);
    if (QCoreApplication::instance() && !s.postRoutine) {
        s.postRoutine = true;
        qAddPostRoutine(&DownloadThread::EndWithProgram);
    }
    return own.thread;
}

void DownloadThread::Adopt(DownloadTransfer *transfer, TransferLane lane)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    Lane &own = s.lanes[LaneIndex(lane)];
    transfer->moveToThread(own.thread);
    own.transfers.insert(transfer);
}

void DownloadThread::Forget(DownloadTransfer *transfer)
{
    State &s = TheState();
    QMutexLocker guard(&s.lock);
    for (Lane &lane : s.lanes) {
        if (lane.transfers.remove(transfer) && s.ending && lane.transfers.isEmpty())
            lane.thread->quit();
    }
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
    QList<QThread *> threads;
    {
        QMutexLocker guard(&s.lock);
        s.ending = true;
        for (int i = 0; i < kLanes; ++i) {
            if (!s.lanes[i].thread)
                continue;
            threads.append(s.lanes[i].thread);
            // On the thread, where its transfers are deleted: none goes while
            // the list is walked. The thread ends with the last of them.
            QMetaObject::invokeMethod(
                s.lanes[i].anchor,
                [i] {
                    State &state = TheState();
                    QList<DownloadTransfer *> transfers;
                    {
                        QMutexLocker guard(&state.lock);
                        transfers = state.lanes[i].transfers.values();
                        if (transfers.isEmpty())
                            state.lanes[i].thread->quit();
                    }
                    for (DownloadTransfer *transfer : qAsConst(transfers)) {
                        if (transfer->EndWithProgram())
                            ++state.busyAtEnd;
                    }
                },
                Qt::QueuedConnection);
        }
    }
    if (threads.isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    // The lanes end side by side, within one bound, less the share a save
    // not done by then takes to be kept.
    const int bound = ProgramEndBudget::Left(ProgramEndWaitMs());
    const int savesBound = bound - KeepShareMs(bound);
    bool ended = true;
    for (QThread *thread : qAsConst(threads))
        ended = thread->wait(static_cast<unsigned long>(qMax<qint64>(0, savesBound - clock.elapsed()))) && ended;
    const int left = int(qMax<qint64>(0, savesBound - clock.elapsed()));
    const bool poolDone = OffThreadJob::Pool()->waitForDone(left);
    const int busy = s.busyAtEnd.load();
    if (!ended || !poolDone) {
        // Not waited for any longer: what a save still holds is kept now, by
        // a thread of the end's own (a link and a rename on the download
        // folder's disk, which may be slow too), never by this one, and
        // waited for only within what is left of the bound.
        auto kept = std::make_shared<std::atomic<int>>(-1);
        try {
            SerialExecutor keeper("DownloadThread end");
            keeper.Post([kept] { *kept = KeepUnfinishedSaves(); });
            keeper.EndWithin(int(qMax<qint64>(0, bound - clock.elapsed())));
        } catch (const std::exception &) {
            // No thread to be had: what arrived is kept all the same, here.
            *kept = KeepUnfinishedSaves();
        }
        const int keptNow = kept->load();
        LogWarn(QStringLiteral("DownloadThread: the program ends with %1 downloads not yet saved or kept "
                               "after %2 ms (pool jobs %3); %4")
                    .arg(busy)
                    .arg(clock.elapsed())
                    .arg(poolDone ? QStringLiteral("done") : QStringLiteral("still running"))
                    .arg(keptNow >= 0 ? QStringLiteral("%1 saves kept unsynced").arg(keptNow)
                                      : QStringLiteral("the saves still being kept when its bound ran out")));
    } else if (busy > 0) {
        LogInfo(QStringLiteral("DownloadThread: %1 downloads saved or kept at the program's end in %2 ms")
                    .arg(busy)
                    .arg(clock.elapsed()));
    }
}

int DownloadThread::KeepShareMs(int boundMs)
{
    return qMin(kKeepAtEndMs, qMax(0, boundMs) / 5);
}
