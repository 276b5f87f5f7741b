#pragma once

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <functional>

// Runs the events (and deferred deletions) until cond() holds, at most boundMs
// (which only keeps a broken run from hanging; no test asserts on time). The
// result of cond(). The one wait the tests share.
inline bool WaitUntil(const std::function<bool()> &cond, int boundMs = 30000)
{
    return QTest::qWaitFor(cond, boundMs);
}

// The same wait for a test that must run no event meanwhile (it looks at
// what a worker did before the answer it posted is delivered): cond() is
// asked again after each short sleep. The result of cond().
inline bool WaitWithoutEvents(const std::function<bool()> &cond, int boundMs = 30000)
{
    const QDeadlineTimer bound(boundMs);
    while (!cond()) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// A worker held by a test (a job that waits for the test's release, or the
// test waiting for the job to begin) waits at most boundMs too: a test that
// fails before it lets go ends with its failure instead of hanging the worker
// and whatever waits for it. The result of the acquire.
inline bool AcquireWithin(QSemaphore &semaphore, int boundMs = 30000)
{
    return semaphore.tryAcquire(1, boundMs);
}

// The bound of a wait for another process's answer: the web engine's
// renderer loading a page, running a script or telling of its cookies, a
// program the test started. On a busy machine (CTest's many programs beside
// other work) such a process may take many seconds to start and answer; a
// bound that a slow start can reach makes a test fail for the machine's
// load, so it is a minute, which only keeps a broken run from hanging.
constexpr int kOtherProcessBoundMs = 60000;
