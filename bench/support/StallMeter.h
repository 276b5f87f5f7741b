#pragma once

// The longest stall of the GUI thread: the time between two ticks of a 1 ms
// timer on its event loop, which ticks late whenever the thread is busy (a
// sync, a listing, a picture's decoding) just as a window answers late.
//
// While a stall lasts, a watcher thread looks at what the GUI thread does
// every 2 ms, from the kernel's view of it (/proc/self/task/<tid>): its state
// (R running or waiting for a processor, S sleeping, D waiting for the disk)
// and, when it is in a system call, the call's number and where in the kernel
// it waits. The longest stall's samples are summed up in `what`.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace bench {

struct Stalls
{
    qint64 longest = -1;  // ms; -1 when the work did not end in time
    qint64 seen = 0;      // ms, the longest stall seen, also when the work did not end
    qint64 at = 0;        // ms after the start, where the longest stall ended
    qint64 ran = 0;       // ms the work ran
    std::string what;     // the GUI thread's states during the longest stall
};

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

// Nanoseconds the thread ran on a processor and waited for one, so far.
inline std::pair<long long, long long> RunAndWait(long tid)
{
    std::istringstream in(ReadFirstLine("/proc/self/task/" + std::to_string(tid) + "/schedstat"));
    long long run = 0, wait = 0;
    in >> run >> wait;
    return {run, wait};
}

inline std::string Summary(const std::map<std::string, int> &samples, std::pair<long long, long long> from,
                           std::pair<long long, long long> to)
{
    std::ostringstream out;
    for (const auto &entry : samples)
        out << (out.tellp() > 0 ? ", " : "") << entry.first << " x" << entry.second;
    if (!samples.empty())
        out << "; ran " << (to.first - from.first) / 1000000 << " ms, waited for a processor "
            << (to.second - from.second) / 1000000 << " ms";
    return out.str();
}

} // namespace stalls

// Runs the event loop until done() holds (or limitMs passed), ticking a 1 ms
// timer. The stretch that ended with the work is measured by the next tick.
inline Stalls LongestStall(const std::function<bool()> &done, qint64 limitMs = 20 * 60 * 1000)
{
    Stalls result;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> lastTick{0};
    std::atomic<bool> watching{true};
    std::mutex samplesMutex;
    std::map<std::string, int> samples;  // of the stall under way
    std::pair<long long, long long> runFrom{0, 0}, runTo{0, 0};
    const long guiTid = long(::syscall(SYS_gettid));
    std::thread watcher([&] {
        while (watching.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (clock.elapsed() - lastTick.load() < 10)
                continue;
            const std::string sample = stalls::Sample(guiTid);
            const auto times = stalls::RunAndWait(guiTid);
            std::lock_guard<std::mutex> lock(samplesMutex);
            if (samples.empty())
                runFrom = times;
            runTo = times;
            ++samples[sample];
        }
    });
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 last = lastTick.load();
        std::lock_guard<std::mutex> lock(samplesMutex);
        if (now - last > longest) {
            longest = now - last;
            result.at = now;
            result.what = stalls::Summary(samples, runFrom, runTo);
        }
        samples.clear();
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
