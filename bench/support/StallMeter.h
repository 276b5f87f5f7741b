#pragma once

// The longest stall of the GUI thread: the time between two ticks of a 1 ms
// timer on its event loop, which ticks late whenever the thread is busy (a
// sync, a listing, a picture's decoding) just as a window answers late.
//
// While a stall lasts, a watcher thread looks at what the GUI thread does
// every 2 ms, from the kernel's view of it (/proc/self/task/<tid>): its state
// (R running or waiting for a processor, S sleeping, D waiting for the disk)
// and, when it is in a system call, the call's number and where in the kernel
// it waits ("-1" outside one: a fault, a page of a mapped file being read).
// The longest stall's samples are summed up in `what`, with what the kernel
// counted for the thread from the tick before the stall to the tick that
// ended it (each tick reads them on the GUI thread, where they are up to
// date): its time on a processor (its own work), its time waiting for one
// (the machine's: the kernel adds a wait only once the thread runs again,
// so a watcher reading it during the stall saw none), and the pages of
// mapped files (the program's code, a library's) it waited for the disk to
// read in (major faults: the machine's paging, when what else ran on it
// pushed them out of memory). Asked to,
// it also takes the GUI thread's stack every 10 ms of a stall (a SIGPROF to
// that thread, whose handler keeps its return addresses): the longest
// stall's are in `stacks` (bench/support/CallChains.h names them).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct Stalls
{
    qint64 longest = -1;  // ms; -1 when the work did not end in time
    qint64 seen = 0;      // ms, the longest stall seen, also when the work did not end
    qint64 at = 0;        // ms after the start, where the longest stall ended
    qint64 ran = 0;       // ms the work ran
    std::string what;     // the GUI thread's states during the longest stall
    double startedAt = 0; // CLOCK_MONOTONIC seconds (bench::Now) where ms 0 is
    std::vector<std::vector<void *>> stacks;  // the GUI thread's, in the longest stall, when asked for
    // The GUI thread in the longest stall, as the kernel counted it.
    double ranMs = 0;        // on a processor: its own work
    double waitedMs = 0;     // runnable, waiting for a processor
    long pagesReadIn = 0;    // major faults: pages of mapped files it waited for
    int pageWaitSamples = 0; // watcher samples that found it waiting for such a page (D, outside a call)
    int loopWaitSamples = 0; // samples that found it asleep in the event loop's own wait (poll)
    int otherSleepSamples = 0;  // samples that found it asleep elsewhere (a lock, the disk, a reply)
};

// What of a stall was the machine's, for the line beside its figure: empty
// when the GUI thread's own work was most of it.
inline std::string TheMachines(const Stalls &s)
{
    const double wall = double(s.longest >= 0 ? s.longest : s.seen);
    if (wall <= 0)
        return std::string();
    std::string parts;
    char part[160];
    if (s.waitedMs >= 5 && s.waitedMs >= 0.2 * wall) {
        std::snprintf(part, sizeof part, "%.0f ms waiting for a processor", s.waitedMs);
        parts += part;
    }
    if (s.pagesReadIn > 0 || s.pageWaitSamples > 0) {
        std::snprintf(part, sizeof part, "%sabout %d ms waiting for the disk to page in mapped files (code; %ld "
                      "page(s) read in)", parts.empty() ? "" : "; ", 2 * s.pageWaitSamples, s.pagesReadIn);
        parts += part;
    }
    // Neither on a processor nor waiting for one: asleep. In the event loop's
    // own wait, with its 1 ms tick due, only the machine keeps it asleep (a
    // processor of the machine woken late).
    const double asleep = wall - s.ranMs - s.waitedMs;
    if (asleep >= 10 && asleep >= 0.2 * wall && s.loopWaitSamples > 0 && s.otherSleepSamples == 0) {
        std::snprintf(part, sizeof part, "%s%.0f ms asleep in the event loop's own wait past its 1 ms tick (woken "
                      "late)", parts.empty() ? "" : "; ", asleep);
        parts += part;
    }
    if (parts.empty())
        return std::string();
    std::snprintf(part, sizeof part, "the GUI thread's own work %.0f of its %.0f ms; the machine's: ", s.ranMs, wall);
    return part + parts;
}

namespace stalls {

inline std::string ReadFirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "R", "S futex_wait_queue" or "D 202 io_schedule": the thread's state, and
// when it is not running its system call and kernel wait point.
inline std::string Sample(long tid)
{
    const std::string base = "/proc/self/task/" + std::to_string(tid) + "/";
    const std::string stat = ReadFirstLine(base + "stat");
    const size_t close = stat.rfind(')');
    const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
    if (state == 'R')
        return "R";
    std::string call = ReadFirstLine(base + "syscall");
    call = call.substr(0, call.find(' '));
    return std::string(1, state) + " " + call + " " + ReadFirstLine(base + "wchan");
}

// The GUI thread's stacks of the stall under way, kept by the handler of the
// signal the watcher sends it: written by that handler on the GUI thread,
// taken and emptied by the meter's tick on the same thread.
struct StackSamples
{
    static constexpr int kStacks = 200;
    static constexpr int kFrames = 48;
    void *frames[kStacks][kFrames];
    int depth[kStacks];
    std::atomic<int> count{0};

    static StackSamples &Kept()
    {
        static StackSamples kept;
        return kept;
    }

    static void OnSignal(int)
    {
        StackSamples &kept = Kept();
        const int i = kept.count.load();
        if (i >= kStacks)
            return;
        const int saved = errno;
        void *all[kFrames + 2];
        const int n = backtrace(all, kFrames + 2);
        // Less this handler and the signal's frame.
        kept.depth[i] = n > 2 ? n - 2 : 0;
        std::copy(all + 2, all + std::max(n, 2), kept.frames[i]);
        kept.count.store(i + 1);
        errno = saved;
    }

    std::vector<std::vector<void *>> Take()
    {
        std::vector<std::vector<void *>> taken;
        const int n = std::min(count.load(), int(kStacks));
        for (int i = 0; i < n; ++i)
            taken.emplace_back(frames[i], frames[i] + depth[i]);
        return taken;
    }
};

// A sample that found the thread waiting for a page of a mapped file: in an
// uninterruptible wait outside a system call (a fault), or in the kernel's
// wait for a page's read.
inline bool LoopWait(const std::string &sample)
{
    // poll, ppoll or pselect, asleep.
    return sample.rfind("S 7 ", 0) == 0 || sample.rfind("S 271 ", 0) == 0 || sample.rfind("S 270 ", 0) == 0;
}

inline bool PageWait(const std::string &sample)
{
    return sample.rfind("D ", 0) == 0
           && (sample.rfind("D -1 ", 0) == 0 || sample.find("folio_wait") != std::string::npos
               || sample.find("wait_on_page") != std::string::npos || sample.find("filemap_fault") != std::string::npos);
}

// What the kernel has counted for the calling thread so far: its time on a
// processor, its time waiting for one and its major faults. Read on the
// thread itself, at a tick: a waiting thread's wait is added when it runs.
class OwnTimes
{
public:
    struct Times
    {
        double ranMs = 0;
        double waitedMs = 0;
        long majorFaults = 0;
    };

    OwnTimes() : m_fd(::open(("/proc/self/task/" + std::to_string(long(::syscall(SYS_gettid))) + "/schedstat").c_str(),
                             O_RDONLY | O_CLOEXEC))
    {
    }
    ~OwnTimes()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnTimes(const OwnTimes &) = delete;
    OwnTimes &operator=(const OwnTimes &) = delete;

    Times Now() const
    {
        Times t;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        t.ranMs = double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) == 0)
            t.majorFaults = usage.ru_majflt;
        char text[96];
        const ssize_t n = m_fd >= 0 ? ::pread(m_fd, text, sizeof text - 1, 0) : -1;
        if (n > 0) {
            text[n] = '\0';
            unsigned long long run = 0, wait = 0;
            if (std::sscanf(text, "%llu %llu", &run, &wait) == 2)
                t.waitedMs = double(wait) / 1e6;
        }
        return t;
    }

private:
    int m_fd;
};

inline std::string Summary(const std::map<std::string, int> &samples, const OwnTimes::Times &from,
                           const OwnTimes::Times &to)
{
    std::ostringstream out;
    for (const auto &entry : samples)
        out << (out.tellp() > 0 ? ", " : "") << entry.first << " x" << entry.second;
    out << (out.tellp() > 0 ? "; " : "") << "ran " << long(to.ranMs - from.ranMs) << " ms, waited for a processor "
        << long(to.waitedMs - from.waitedMs) << " ms";
    if (to.majorFaults > from.majorFaults)
        out << ", read in " << (to.majorFaults - from.majorFaults) << " page(s) of mapped files (major faults)";
    return out.str();
}

} // namespace stalls

inline double MonotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop until done() holds (or limitMs passed), ticking a 1 ms
// timer. The stretch that ended with the work is measured by the next tick.
// countFrom, when given, tells the moment (CLOCK_MONOTONIC seconds) from which
// stalls count, negative while it has not come: a stretch that began before
// it counts from it (the loop runs from before a window's first paint, whose
// own time is not a stall).
inline Stalls LongestStall(const std::function<bool()> &done, qint64 limitMs = 20 * 60 * 1000,
                           const std::function<double()> &countFrom = {}, bool withStacks = false)
{
    stalls::StackSamples &stacks = stalls::StackSamples::Kept();
    // The handler stays once set: a signal still on its way after the meter
    // has ended must not find SIGPROF's default, which ends the process.
    if (withStacks) {
        // The unwinder loads now, not in the handler.
        void *warm[2];
        backtrace(warm, 2);
        struct sigaction handler;
        std::memset(&handler, 0, sizeof handler);
        handler.sa_handler = &stalls::StackSamples::OnSignal;
        handler.sa_flags = SA_RESTART;
        sigemptyset(&handler.sa_mask);
        sigaction(SIGPROF, &handler, nullptr);
        stacks.count = 0;
    }
    Stalls result;
    QElapsedTimer clock;
    clock.start();
    result.startedAt = MonotonicSeconds();
    std::atomic<qint64> lastTick{0};
    std::atomic<bool> watching{true};
    std::mutex samplesMutex;
    std::map<std::string, int> samples;  // of the stall under way
    const stalls::OwnTimes own;
    stalls::OwnTimes::Times atTick = own.Now();
    const long guiTid = long(::syscall(SYS_gettid));
    std::thread watcher([&] {
        qint64 stackAt = -1;
        while (watching.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 now = clock.elapsed();
            const qint64 last = lastTick.load();
            if (now - last < 10)
                continue;
            if (withStacks && (stackAt < last || now - stackAt >= 10)) {
                stackAt = now;
                ::syscall(SYS_tgkill, ::getpid(), guiTid, SIGPROF);
            }
            const std::string sample = stalls::Sample(guiTid);
            std::lock_guard<std::mutex> lock(samplesMutex);
            ++samples[sample];
        }
    });
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        qint64 last = lastTick.load();
        const stalls::OwnTimes::Times times = own.Now();
        std::lock_guard<std::mutex> lock(samplesMutex);
        if (countFrom) {
            const double from = countFrom();
            if (from < 0) {
                samples.clear();
                stacks.count = 0;
                atTick = times;
                lastTick = now;
                return;
            }
            last = std::max(last, qint64((from - result.startedAt) * 1000));
        }
        if (now - last > longest) {
            longest = now - last;
            result.at = now;
            result.what = samples.empty() ? std::string() : stalls::Summary(samples, atTick, times);
            result.ranMs = times.ranMs - atTick.ranMs;
            result.waitedMs = times.waitedMs - atTick.waitedMs;
            result.pagesReadIn = times.majorFaults - atTick.majorFaults;
            result.pageWaitSamples = 0;
            result.loopWaitSamples = 0;
            result.otherSleepSamples = 0;
            for (const auto &entry : samples) {
                const bool page = stalls::PageWait(entry.first);
                const bool loop = stalls::LoopWait(entry.first);
                result.pageWaitSamples += page ? entry.second : 0;
                result.loopWaitSamples += loop ? entry.second : 0;
                result.otherSleepSamples += !page && !loop && entry.first != "R" ? entry.second : 0;
            }
            if (withStacks)
                result.stacks = stacks.Take();
        }
        samples.clear();
        stacks.count = 0;
        atTick = times;
        lastTick = now;
    });
    tick.start();
    // The loop sleeps until an event comes, the tick at the latest: the
    // overload with a time limit never waits (Qt drops WaitForMoreEvents
    // there), and spinning on it kept the thread on a processor the whole
    // time, taking one from the work it measured on a busy machine.
    bool ended = true;
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            ended = false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 end = clock.elapsed();
    if (ended) {
        while (clock.elapsed() - end < 30)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    tick.stop();
    watching = false;
    watcher.join();

    result.seen = longest;
    if (ended) {
        result.ran = end;
        result.longest = longest;
    }
    return result;
}

} // namespace bench
