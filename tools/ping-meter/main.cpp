#include "AnswerJudge.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Measures how long a window's GUI thread keeps a person waiting, from
// outside: it sends the window a _NET_WM_PING every few milliseconds, as a
// window manager does to find a hung program, and times each answer (Qt
// answers on its GUI thread, from its event loop). At the end one summary
// line says the pings sent, answered, the longest wait and the stalls.
//
// With --pid (the program's process), a late answer is judged by what the
// program's main thread (its GUI thread) did while the ping waited, as the
// kernel counts it: its time on a processor, its time waiting for one, and
// its time asleep in work of its own (waiting for the disk, or in a call that
// is not the event loop's wait: a sync, a lock), from looks every 2 ms while a
// ping waits. When that share is over the limit the answer is the program's
// stall; otherwise the wait was the machine's (the X server, or the whole
// machine standing still: a virtual machine's host stops it now and then) and
// it is written as "machine" and counted apart (machine_waits=). Without
// --pid every late answer counts as a stall. Each late answer's line is
// followed by those counts, its page faults (those from the disk are code or
// data read back in), the meter's own longest pause, the processor time the
// host machine took (a virtual machine's steal) and, with --server-pid, the
// X server's time on a processor (the pings and their answers pass through
// it).
//
//   voq-ping-meter --window ID [--interval-ms 10] [--limit-ms 50]
//                  [--pid PID] [--stop-file FILE] [--out FILE]
//                  [--sample-after-ms N] [--server-pid PID]
//
// It runs until SIGINT/SIGTERM, until the file named by --stop-file exists,
// or until process PID ends (the summary then says "ended"). Exit code 0 when
// no answer was the program's stall, 1 when one was or the process ended, 2
// on a usage or display error. With --sample-after-ms (and --pid),
// while the oldest ping has waited longer than N ms, the process's main
// thread is sent SIGPROF every 5 ms: the stall sampler preloaded into it
// writes the thread's stack each time (tools/stall-sampler).
namespace {
using Clock = std::chrono::steady_clock;

volatile sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

bool g_windowGone = false;
int onXError(Display *, XErrorEvent *event)
{
    if (event->error_code == BadWindow)
        g_windowGone = true;
    return 0;
}

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool processRuns(long pid)
{
    struct stat st;
    return pid <= 0 || stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
}

bool fileExists(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// What the kernel counts for the process's main thread (its GUI thread): time
// on a processor, waiting for one and asleep in work of its own (summed by the
// meter from its looks), page faults served from memory and from the disk.
// Taken at every turn and with every ping, so a late answer can say whose it
// was.
struct ThreadCounts
{
    Clock::time_point at;
    double runMs = 0;
    double waitMs = 0;
    double blockedMs = 0;
    long minorFaults = 0;
    long majorFaults = 0;
    double stealMs = 0; // all processors: time the machine's host gave to others
    double serverRunMs = 0; // the X server's main thread on a processor
};

// A process's main thread's time on a processor and waiting for one, in
// milliseconds.
bool ReadSchedstat(long pid, double *runMs, double *waitMs)
{
    std::ifstream sched("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNs = 0, waitNs = 0;
    if (!(sched >> runNs >> waitNs))
        return false;
    *runMs = runNs / 1e6;
    *waitMs = waitNs / 1e6;
    return true;
}

// The "steal" column of /proc/stat's first line, in milliseconds.
double ReadStealMs()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    unsigned long long v[8] = {};
    if (!(stat >> cpu >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7]) || cpu != "cpu")
        return 0;
    return v[7] * 1000.0 / sysconf(_SC_CLK_TCK);
}

std::string ReadFirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The GUI thread's time asleep in work of its own, summed over every look.
pingmeter::BlockedTime g_blocked;

bool ReadThreadCounts(long pid, long serverPid, Clock::time_point start, ThreadCounts *counts)
{
    double runMs = 0, waitMs = 0;
    if (!ReadSchedstat(pid, &runMs, &waitMs))
        return false;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    const std::string line = ReadFirstLine(task + "/stat");
    // The name in brackets may hold spaces: the fields are counted after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    std::string values[10];
    for (int i = 0; i < 10 && (fields >> field); ++i) // state ppid pgrp session tty tpgid flags minflt cminflt majflt
        values[i] = field;
    counts->at = Clock::now();
    counts->runMs = runMs;
    counts->waitMs = waitMs;
    counts->minorFaults = std::atol(values[7].c_str());
    counts->majorFaults = std::atol(values[9].c_str());
    counts->stealMs = ReadStealMs();
    double serverWaitMs = 0;
    if (serverPid <= 0 || !ReadSchedstat(serverPid, &counts->serverRunMs, &serverWaitMs))
        counts->serverRunMs = 0;
    pingmeter::ThreadSample sample;
    sample.atMs = msSince(start, counts->at);
    sample.runMs = runMs;
    sample.waitMs = waitMs;
    sample.state = values[0].empty() ? '?' : values[0][0];
    // Only read while asleep; unreadable without the right to trace it.
    if (sample.state == 'S' || sample.state == 'D')
        sample.syscall = pingmeter::SyscallNumberOf(ReadFirstLine(task + "/syscall"));
    g_blocked.Add(sample);
    counts->blockedMs = g_blocked.TotalMs();
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: voq-ping-meter --window ID [--interval-ms 10] [--limit-ms 50] [--pid PID] "
                         "[--stop-file FILE] [--out FILE] [--sample-after-ms N] [--server-pid PID]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    unsigned long window = 0;
    int intervalMs = 10;
    double limitMs = 50;
    long pid = 0;
    long serverPid = 0;
    std::string stopFile;
    std::string outPath;
    double sampleAfterMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--window")
            window = std::strtoul(value, nullptr, 0);
        else if (name == "--interval-ms")
            intervalMs = std::atoi(value);
        else if (name == "--limit-ms")
            limitMs = std::atof(value);
        else if (name == "--pid")
            pid = std::atol(value);
        else if (name == "--server-pid")
            serverPid = std::atol(value);
        else if (name == "--stop-file")
            stopFile = value;
        else if (name == "--out")
            outPath = value;
        else if (name == "--sample-after-ms")
            sampleAfterMs = std::atof(value);
        else
            return usage();
    }
    if (window == 0 || intervalMs < 1 || limitMs <= 0 || argc % 2 == 0 || (sampleAfterMs > 0 && pid <= 0))
        return usage();
    FILE *out = outPath.empty() ? stdout : std::fopen(outPath.c_str(), "w");
    if (!out) {
        std::perror(outPath.c_str());
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "voq-ping-meter: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(onXError);
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    const Window root = DefaultRootWindow(display);
    // The answers go to the root window (Qt sends them with the structure
    // and substructure-redirect masks, some programs with substructure-notify).
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    const Clock::time_point start = Clock::now();
    // A ping on its way: when it was sent, and the GUI thread's counts then.
    struct Pending
    {
        Clock::time_point sent;
        bool counted = false;
        ThreadCounts atSend;
    };
    std::map<long, Pending> pending; // serial -> ping
    long serial = 0;
    long answered = 0;
    long stalls = 0;
    long machineWaits = 0;
    double longest = 0;
    double longestAt = 0;
    Clock::time_point nextPing = start;
    Clock::time_point lastSample = start;
    long samples = 0;
    const char *end = "stopped";
    // One stall holds every ping sent while the thread was kept: they are all
    // answered at once when it comes back, and the first waited longest.
    Clock::time_point stallEnd;
    std::deque<ThreadCounts> counts; // the last few seconds of them
    auto record = [&](double waited, Clock::time_point at, const Pending &ping) {
        if (waited > longest) {
            longest = waited;
            longestAt = msSince(start, at) / 1000.0;
        }
        if (waited <= limitMs || (stalls + machineWaits > 0 && msSince(stallEnd, at) < 2.0 * intervalMs))
            return;
        stallEnd = at;
        // What the GUI thread did while the ping waited: from its counts
        // when the ping went out to its counts now.
        ThreadCounts now;
        const ThreadCounts &before = ping.atSend;
        const bool counted = ping.counted && ReadThreadCounts(pid, serverPid, start, &now);
        pingmeter::ThreadShare share;
        if (counted) {
            share.runMs = now.runMs - before.runMs;
            share.waitMs = now.waitMs - before.waitMs;
            share.blockedMs = now.blockedMs - before.blockedMs;
        }
        const bool programs = pingmeter::IsProgramStall(waited, counted ? &share : nullptr, limitMs);
        if (programs)
            ++stalls;
        else
            ++machineWaits;
        // The meter's own longest pause meanwhile (the whole machine stood
        // still at least that long).
        double ownPause = 0;
        if (counted) {
            Clock::time_point previous = before.at;
            for (const ThreadCounts &c : counts) {
                if (c.at <= before.at)
                    continue;
                ownPause = std::max(ownPause, msSince(previous, c.at));
                previous = c.at;
            }
            ownPause = std::max(ownPause, msSince(previous, now.at));
        }
        // The monotonic clock's time too, to find the stall in a profile.
        std::fprintf(out, "%s %.1f ms ending at %.3f s (monotonic %.3f s)", programs ? "stall" : "machine", waited,
                     msSince(start, at) / 1000.0, std::chrono::duration<double>(at.time_since_epoch()).count());
        if (counted)
            std::fprintf(out, ": the GUI thread's own share %.1f ms%s\n", pingmeter::OwnMs(share),
                         programs ? "" : ", the rest the machine's (not counted)");
        else
            std::fprintf(out, "\n");
        if (counted) {
            std::fprintf(out, "  the GUI thread meanwhile (%.1f ms): on a processor %.1f ms, waiting for one %.1f ms, "
                              "asleep in work of its own %.1f ms, page faults %ld from memory and %ld from the disk; "
                              "the meter's own longest pause %.1f ms; stolen by the host %.0f ms; the X server on a "
                              "processor %.1f ms\n",
                         msSince(before.at, now.at), share.runMs, share.waitMs, share.blockedMs,
                         now.minorFaults - before.minorFaults, now.majorFaults - before.majorFaults, ownPause,
                         now.stealMs - before.stealMs, now.serverRunMs - before.serverRunMs);
        }
        std::fflush(out);
    };
    while (!g_stop) {
        const Clock::time_point now = Clock::now();
        if (now >= nextPing) {
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping);
            event.xclient.data.l[1] = ++serial;
            event.xclient.data.l[2] = static_cast<long>(window);
            XSendEvent(display, window, False, NoEventMask, &event);
            XSync(display, False);
            Pending &sent = pending[serial];
            sent.sent = Clock::now();
            sent.counted = pid > 0 && ReadThreadCounts(pid, serverPid, start, &sent.atSend);
            nextPing = now + std::chrono::milliseconds(intervalMs);
        }
        if (g_windowGone) {
            end = "window gone";
            break;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != protocols
                || static_cast<Atom>(event.xclient.data.l[0]) != ping)
                continue;
            const auto it = pending.find(event.xclient.data.l[1]);
            if (it == pending.end())
                continue;
            const Clock::time_point at = Clock::now();
            record(msSince(it->second.sent, at), at, it->second);
            pending.erase(it);
            ++answered;
        }
        if (pid > 0) {
            ThreadCounts c;
            if (ReadThreadCounts(pid, serverPid, start, &c)) {
                counts.push_back(c);
                while (counts.size() > 2 && msSince(counts.front().at, c.at) > 3000)
                    counts.pop_front();
            }
        }
        if (sampleAfterMs > 0 && !pending.empty()) {
            const Clock::time_point at = Clock::now();
            if (msSince(pending.begin()->second.sent, at) > sampleAfterMs && msSince(lastSample, at) >= 5.0) {
                syscall(SYS_tgkill, static_cast<pid_t>(pid), static_cast<pid_t>(pid), SIGPROF);
                lastSample = at;
                ++samples;
            }
        }
        if (!processRuns(pid)) {
            end = "ended";
            break;
        }
        if (fileExists(stopFile))
            break;
        int waitMs = std::max(0, static_cast<int>(msSince(Clock::now(), nextPing)) + 1);
        if (sampleAfterMs > 0)
            waitMs = std::min(waitMs, 5);
        // While a ping waits, the GUI thread is looked at every 2 ms: what
        // it is asleep in tells its own work from the machine's.
        if (pid > 0 && !pending.empty() && msSince(pending.begin()->second.sent, Clock::now()) > 2.0)
            waitMs = std::min(waitMs, 2);
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, waitMs);
    }
    // A ping still unanswered at the end counts for as long as it waited (the
    // newest few are only in flight).
    const Clock::time_point now = Clock::now();
    for (const auto &p : pending)
        if (msSince(p.second.sent, now) > 2 * intervalMs + limitMs)
            record(msSince(p.second.sent, now), now, p.second);
    if (sampleAfterMs > 0)
        std::fprintf(out, "samples=%ld\n", samples);
    std::fprintf(out,
                 "pings=%ld answered=%ld longest_ms=%.1f longest_at_s=%.3f stalls_over_%g_ms=%ld machine_waits=%ld end=%s\n",
                 serial, answered, longest, longestAt, limitMs, stalls, machineWaits, end);
    std::fflush(out);
    XCloseDisplay(display);
    return (stalls == 0 && std::strcmp(end, "ended") != 0) ? 0 : 1;
}
