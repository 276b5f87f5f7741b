#pragma once

#include <QThread>
#include <QTimer>

// Shows whether the code under test ran a local event loop on this thread
// (QEventLoop::exec, a dialog's exec): a timer of the thread that fires as
// often as it can records the deepest loop level it fired in, above the level
// where the probe was made. The test's own waits (QTest::qWaitFor) process
// events without a loop of their own, so they add nothing.
class NestedLoopProbe
{
public:
    NestedLoopProbe() : m_base(QThread::currentThread()->loopLevel())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_deepest = qMax(m_deepest, QThread::currentThread()->loopLevel() - m_base);
        });
        m_timer.start(0);
    }

    // Loop levels above the probe's own that a tick ran in; 0 when none.
    int Deepest() const { return m_deepest; }

private:
    int m_base = 0;
    int m_deepest = 0;
    QTimer m_timer;
};
