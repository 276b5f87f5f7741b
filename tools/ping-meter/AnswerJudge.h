#pragma once

// Whose a late answer to a ping is: the program's or the machine's. While a
// ping waits, the program's GUI thread either works on something (on a
// processor, waiting for one, or blocked in a call of its own: a sync, a
// read, a lock) or sits idle in its event loop's wait, in which case the
// answer lies elsewhere: in the X server, or in a machine that stood still
// as a whole (a virtual machine's host stops it now and then). Only the
// GUI thread's own part keeps a person waiting because of the program.

#include <string>

namespace pingmeter {

// What the kernel counted for the GUI thread while one ping waited, in ms.
struct ThreadShare
{
    double runMs = 0;      // on a processor
    double waitMs = 0;     // waiting for a processor
    double blockedMs = 0;  // asleep in a call other than the event loop's wait
};

inline double OwnMs(const ThreadShare &share)
{
    return share.runMs + share.waitMs + share.blockedMs;
}

// A late answer (waited over the limit) is the program's stall when the GUI
// thread's own part of the wait is over the limit; an answer whose share is
// unknown (no process to read, the process gone) counts as the program's.
inline bool IsProgramStall(double waitedMs, const ThreadShare *share, double limitMs)
{
    if (waitedMs <= limitMs)
        return false;
    return !share || OwnMs(*share) > limitMs;
}

// Whether a thread asleep in the system call of this number (as
// /proc/<pid>/task/<tid>/syscall gives it) is idle in an event loop's wait
// for input rather than blocked in work of its own.
bool IsEventLoopWait(long syscallNumber);

// The system call number from the first field of /proc/.../syscall ("7 0x..."
// while in poll); -1 for "running", an empty or unreadable text.
long SyscallNumberOf(const std::string &text);

// One look at the GUI thread: when (ms on the meter's clock), its running and
// waiting totals so far (ms), its state ('R', 'S', 'D' ...) and, asleep, its
// system call (-1 when not known).
struct ThreadSample
{
    double atMs = 0;
    double runMs = 0;
    double waitMs = 0;
    char state = '?';
    long syscall = -1;
};

// Whether a look found the thread asleep in work of its own: waiting for the
// disk, or asleep in a call that is not the event loop's wait (a sync, a
// lock). An asleep thread whose call is not known counts as idle.
inline bool IsBlocked(const ThreadSample &sample)
{
    return sample.state == 'D' || (sample.state == 'S' && sample.syscall >= 0 && !IsEventLoopWait(sample.syscall));
}

// The GUI thread's time asleep in work of its own, summed from looks taken
// every few ms: of each stretch between two looks that ends blocked, the part
// the thread neither ran nor waited for a processor.
class BlockedTime
{
public:
    void Add(const ThreadSample &sample)
    {
        if (m_looked && IsBlocked(sample)) {
            const double asleep = (sample.atMs - m_last.atMs) - (sample.runMs - m_last.runMs)
                                  - (sample.waitMs - m_last.waitMs);
            if (asleep > 0)
                m_totalMs += asleep;
        }
        m_last = sample;
        m_looked = true;
    }
    double TotalMs() const { return m_totalMs; }

private:
    ThreadSample m_last;
    bool m_looked = false;
    double m_totalMs = 0;
};

} // namespace pingmeter
