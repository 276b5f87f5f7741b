#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs the event loop until cond() holds, at most boundMs (which only keeps a
// broken run from hanging; no test asserts on time). The result of cond().
inline bool WaitUntil(const std::function<bool()> &cond, int boundMs = 30000)
{
    if (cond())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond())
            loop.quit();
    });
    bound.start(boundMs);
    poll.start(5);
    loop.exec();
    return cond();
}
