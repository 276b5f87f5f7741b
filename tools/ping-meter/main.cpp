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
// answers on its GUI thread, from its event loop). Every answer later than the
// limit is printed as a stall with the time it came; at the end one summary
// line says the pings sent, answered, the longest wait and the stalls. With
// --pid, each stall line is followed by what the kernel counted for the
// process's main thread (its GUI thread) meanwhile: its time on a processor,
// its time waiting for one, and its page faults (those from the disk are code
// or data read back in); a stall with little of either was spent blocked;
// and the meter's own longest pause and the processor time the host machine
// took (a virtual machine's steal): a stall the meter shares is the machine's;
// with --server-pid, the X server's time on a processor too (the pings and
// their answers pass through it).
//
//   voq-ping-meter --window ID [--interval-ms 10] [--limit-ms 50]
//                  [--pid PID] [--stop-file FILE] [--out FILE]
//                  [--sample-after-ms N] [--server-pid PID]
//
// A late answer through whose wait the meter itself stood still (with --pid:
// its own longest pause as long as the wait less the limit) may have come in
// time and lain unread; it is written as "paused", not as a stall, and the
// summary counts it apart (meter_pauses).
//
// It runs until SIGINT/SIGTERM, until the file named by --stop-file exists,
// or until process PID ends (the summary then says "ended"). Exit code 0 when
// every answer came within the limit (but those the meter stood still
// through), 1 when one did not or the process ended, 2 on a usage or display
// error. With --sample-after-ms (and --pid),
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
// on a processor, time waiting for one, page faults served from memory and
// from the disk. Taken at every turn, so a stall can say which it was.
struct ThreadCounts
{
    Clock::time_point at;
    double runMs = 0;
    double waitMs = 0;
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

bool ReadThreadCounts(long pid, long serverPid, ThreadCounts *counts)
{
    double runMs = 0, waitMs = 0;
    if (!ReadSchedstat(pid, &runMs, &waitMs))
        return false;
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(statFile, line))
        return false;
    // The name in brackets may hold spaces: the fields are counted after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long values[10] = {};
    for (int i = 0; i < 10 && (fields >> field); ++i) // state ppid pgrp session tty tpgid flags minflt cminflt majflt
        values[i] = std::atol(field.c_str());
    counts->at = Clock::now();
    counts->runMs = runMs;
    counts->waitMs = waitMs;
    counts->minorFaults = values[7];
    counts->majorFaults = values[9];
    counts->stealMs = ReadStealMs();
    double serverWaitMs = 0;
    if (serverPid <= 0 || !ReadSchedstat(serverPid, &counts->serverRunMs, &serverWaitMs))
        counts->serverRunMs = 0;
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
    std::map<long, Clock::time_point> pending; // serial -> sent
    long serial = 0;
    long answered = 0;
    long stalls = 0;
    long meterPauses = 0;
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
    auto record = [&](double waited, Clock::time_point at) {
        if (waited > longest) {
            longest = waited;
            longestAt = msSince(start, at) / 1000.0;
        }
        if (waited <= limitMs || (stalls + meterPauses > 0 && msSince(stallEnd, at) < 2.0 * intervalMs))
            return;
        stallEnd = at;
        // What the GUI thread did meanwhile: from the last counts taken before
        // the stall began to the counts now.
        ThreadCounts now;
        const Clock::time_point began = at - std::chrono::microseconds(static_cast<long>(waited * 1000));
        const ThreadCounts *before = nullptr;
        for (const ThreadCounts &c : counts)
            if (c.at <= began)
                before = &c;
        const bool counted = before && ReadThreadCounts(pid, serverPid, &now);
        // The meter's own longest pause meanwhile: when it is as long as
        // the stall, the whole machine stood still, not the program.
        double ownPause = 0;
        if (counted) {
            const ThreadCounts *previous = before;
            for (const ThreadCounts &c : counts) {
                if (c.at <= before->at)
                    continue;
                ownPause = std::max(ownPause, msSince(previous->at, c.at));
                previous = &c;
            }
            ownPause = std::max(ownPause, msSince(previous->at, now.at));
        }
        // A wait the meter itself stood still through, all but the limit: the
        // answer may have come in time and lain unread, so the wait says
        // nothing of the program. It is written, and counted apart.
        const bool meterStood = counted && ownPause >= waited - limitMs;
        if (meterStood)
            ++meterPauses;
        else
            ++stalls;
        // The monotonic clock's time too, to find the stall in a profile.
        std::fprintf(out, "%s %.1f ms ending at %.3f s (monotonic %.3f s)%s\n", meterStood ? "paused" : "stall", waited,
                     msSince(start, at) / 1000.0, std::chrono::duration<double>(at.time_since_epoch()).count(),
                     meterStood ? ": the meter itself stood still through it (not counted)" : "");
        if (counted) {
            std::fprintf(out, "  the GUI thread meanwhile (%.1f ms): on a processor %.1f ms, waiting for one %.1f ms, "
                              "page faults %ld from memory and %ld from the disk; the meter's own longest pause "
                              "%.1f ms; stolen by the host %.0f ms; the X server on a processor %.1f ms\n",
                         msSince(before->at, now.at), now.runMs - before->runMs, now.waitMs - before->waitMs,
                         now.minorFaults - before->minorFaults, now.majorFaults - before->majorFaults, ownPause,
                         now.stealMs - before->stealMs, now.serverRunMs - before->serverRunMs);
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
            pending[serial] = Clock::now();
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
            record(msSince(it->second, at), at);
            pending.erase(it);
            ++answered;
        }
        if (pid > 0) {
            ThreadCounts c;
            if (ReadThreadCounts(pid, serverPid, &c)) {
                counts.push_back(c);
                while (counts.size() > 2 && msSince(counts.front().at, c.at) > 3000)
                    counts.pop_front();
            }
        }
        if (sampleAfterMs > 0 && !pending.empty()) {
            const Clock::time_point at = Clock::now();
            if (msSince(pending.begin()->second, at) > sampleAfterMs && msSince(lastSample, at) >= 5.0) {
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
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, waitMs);
    }
    // A ping still unanswered at the end counts for as long as it waited (the
    // newest few are only in flight).
    const Clock::time_point now = Clock::now();
    for (const auto &p : pending)
        if (msSince(p.second, now) > 2 * intervalMs + limitMs)
            record(msSince(p.second, now), now);
    if (sampleAfterMs > 0)
        std::fprintf(out, "samples=%ld\n", samples);
    std::fprintf(out,
                 "pings=%ld answered=%ld longest_ms=%.1f longest_at_s=%.3f stalls_over_%g_ms=%ld meter_pauses=%ld end=%s\n",
                 serial, answered, longest, longestAt, limitMs, stalls, meterPauses, end);
    std::fflush(out);
    XCloseDisplay(display);
    return (stalls == 0 && std::strcmp(end, "ended") != 0) ? 0 : 1;
}
