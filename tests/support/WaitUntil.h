#pragma once

#include <QTest>

#include <functional>

// Runs the events (and deferred deletions) until cond() holds, at most boundMs
// (which only keeps a broken run from hanging; no test asserts on time). The
// result of cond(). The one wait the tests share.
inline bool WaitUntil(const std::function<bool()> &cond, int boundMs = 30000)
{
    return QTest::qWaitFor(cond, boundMs);
}
