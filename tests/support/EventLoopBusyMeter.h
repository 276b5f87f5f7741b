#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>

#include <time.h>

// The longest stretch the GUI thread worked without coming back to its
// event loop while the meter lives: a 5 ms timer ticks on that thread, and
// between two ticks the thread's own CPU time is taken. CPU time rather than
// the clock: on a loaded machine the scheduler delays the ticks too, but only
// work done on the GUI thread (a picture decoded there) adds to its CPU
// time. Create it on the GUI thread.
class EventLoopBusyMeter : public QObject
{
public:
    EventLoopBusyMeter()
    {
        m_last = ThreadCpuMs();
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] {
            const double now = ThreadCpuMs();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_tick.start(5);
    }

    // The longest so far, in milliseconds of the thread's CPU time.
    double LongestMs() const { return m_longest; }

    // How many times dearer the thread's work is in this build: under the
    // sanitizers every step carries their checks. A bound on the GUI
    // thread is multiplied by it; the work a bound is there to catch (a
    // picture decoded on that thread) takes seconds either way.
    static constexpr double BuildSlowdown()
    {
#if defined(__SANITIZE_ADDRESS__)
        return 4.0;
#else
        return 1.0;
#endif
    }

private:
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }

    QTimer m_tick;
    double m_last = 0;
    double m_longest = 0;
};
