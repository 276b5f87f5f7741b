#pragma once

#include "app/ProgramEndBudget.h"
#include "app/SessionCopy.h"
#include "app/helpers/ThisSystemCommon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

// Runs blocking work (a sync to disk, a long listing, a picture's decoding)
// on a pool thread and hands its result back to the thread of a context
// object, queued, so the window never waits for it. The job must not touch
// objects of the context's thread; `done` runs on that thread, and not at all
// when the context is gone by then (the job still runs to its end).
//
// The user's own work (a download, an install or an opening the user asked
// for) goes first: RunFirst queues its job ahead of every job the
// background queued (the pages' pictures, caches, checks), which it then
// waits for no longer than the jobs already running take.
class OffThreadJob
{
public:
    // The pool's priority of a job of the user's own work (Run's are 0).
    static constexpr int kUserWorkPriority = 1;

    // How long the application object's end waits for the jobs still running:
    // the pool's share of the program's end (ProgramEndBudget).
    static constexpr int kProgramEndWaitMs = ProgramEndBudget::kJobPoolMs;
    // The same as set (kProgramEndWaitMs unless set; tests make it short).
    static int ProgramEndWaitMs() { return EndWaitMs().load(); }
    static void SetProgramEndWaitMs(int milliseconds) { EndWaitMs() = milliseconds < 0 ? 0 : milliseconds; }

    // The pool of these jobs: a few threads, apart from Qt's global pool.
    // Never deleted. The application object's end waits for its jobs (those
    // running and those queued) at most ProgramEndWaitMs, never past the
    // end's whole budget; then the pool starts none any more (the jobs not
    // begun are dropped, and the log says so). A job still running then
    // never sees the program's statics go: the process ends at exit's first
    // step, before any of them, with exit's status (EndBeforeStatics). A
    // download's save is not left to that: the download thread's end has by
    // then put the bytes of a save it could not wait for under their name,
    // unsynced (DownloadThread).
    static QThreadPool *Pool()
    {
        static QThreadPool *pool = [] {
            auto *made = new QThreadPool();
            made->setMaxThreadCount(4);
            made->setExpiryTimeout(30000);
            if (QCoreApplication::instance())
                qAddPostRoutine(&OffThreadJob::WaitAtProgramEnd);
            return made;
        }();
        return pool;
    }

    // The application object's end (the pool's post routine): waits for the
    // jobs within the pool's share of the end, and, when some still run
    // then, starts no other and has exit end the process before the statics
    // go.
    static void WaitAtProgramEnd();

    // Waits until every job started so far has ended (tests).
    static void WaitForAll() { Pool()->waitForDone(); }

    template <typename Job, typename Done>
    static void Run(QObject *context, Job job, Done done)
    {
        RunThrough([](auto work) { Pool()->start(QRunnable::create(std::move(work))); }, context, std::move(job),
                   std::move(done));
    }

    // Run, for the user's own work: ahead of the background's jobs.
    template <typename Job, typename Done>
    static void RunFirst(QObject *context, Job job, Done done)
    {
        RunThrough([](auto work) { Pool()->start(QRunnable::create(std::move(work)), kUserWorkPriority); }, context,
                   std::move(job), std::move(done));
    }

    // The same on a thread of the caller's choosing: post(work) makes work()
    // run there (a queue of its own, say).
    template <typename Post, typename Job, typename Done>
    static void RunThrough(Post post, QObject *context, Job job, Done done)
    {
        using Result = std::decay_t<decltype(job())>;
        auto *answer = new Answer<Result, Done>(context, std::move(done));
        // The job reads the session it was posted in (SessionCopy).
        post([gate = answer->Gate(), job, session = SessionCopy::Take()]() mutable {
            const SessionCopy::Scope sessionScope(session);
            // A job that throws hands back an empty result instead of ending the program.
            Result result{};
            ThisSystemCommon::RunCaught("OffThreadJob", [&] { result = job(); });
            Hand(gate, new ResultEvent<Result>(std::move(result)));
        });
    }

private:
    // Where a job's result goes: an object of the context's thread (its
    // child), which runs done with the result there, once, and goes. The
    // worker posts the result to it under the gate's lock, which the object's
    // end takes too, so nothing is posted to an object that is gone (and a
    // result posted before is dropped with it). A future's watcher would do
    // the same, but asks the system for its number of processors each time
    // one is made.
    struct AnswerGate
    {
        QMutex mutex;
        QObject *receiver = nullptr;
    };
    static QEvent::Type ResultEventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    template <typename Result>
    struct ResultEvent : QEvent
    {
        explicit ResultEvent(Result &&value) : QEvent(ResultEventType()), result(std::move(value)) {}
        Result result;
    };
    static void Hand(const std::shared_ptr<AnswerGate> &gate, QEvent *event)
    {
        QMutexLocker guard(&gate->mutex);
        if (gate->receiver)
            QCoreApplication::postEvent(gate->receiver, event);
        else
            delete event;
    }
    template <typename Result, typename Done>
    class Answer : public QObject
    {
    public:
        Answer(QObject *context, Done done)
            : QObject(context), m_gate(std::make_shared<AnswerGate>()), m_done(std::move(done))
        {
            m_gate->receiver = this;
        }
        ~Answer() override
        {
            QMutexLocker guard(&m_gate->mutex);
            m_gate->receiver = nullptr;
        }
        std::shared_ptr<AnswerGate> Gate() const { return m_gate; }

    protected:
        bool event(QEvent *event) override
        {
            if (event->type() != ResultEventType())
                return QObject::event(event);
            // done may end the context, and this object with it: nothing of
            // this object is used after it.
            Done done = std::move(m_done);
            Result result = std::move(static_cast<ResultEvent<Result> *>(event)->result);
            deleteLater();
            done(result);
            return true;
        }

    private:
        std::shared_ptr<AnswerGate> m_gate;
        Done m_done;
    };

    static std::atomic<int> &EndWaitMs()
    {
        static std::atomic<int> ms{kProgramEndWaitMs};
        return ms;
    }

    // Exit's first step once jobs outlived the end's share (on_exit): ends
    // the process with exit's status while one still runs, after the log's
    // last entries, so that no job runs on while the statics go.
    static void EndBeforeStatics(int status, void *);
};
