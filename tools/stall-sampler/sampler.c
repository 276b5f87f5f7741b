// Preloaded into a program (LD_PRELOAD) to show what its GUI thread does
// while it keeps a person waiting: on each SIGPROF sent to the main thread
// (voq-ping-meter --sample-after-ms sends them while a ping waits), the
// thread's stack is written to the file named by VOQ_STALL_SAMPLES, after a
// line "sample <monotonic seconds>". The first sample is preceded by the
// process's memory map, so the addresses can be read back with addr2line
// after the program has ended. Threads other than the main one ignore it.
//
// It arms only in the program meant: the process whose executable's file name
// is VOQ_STALL_SAMPLE_PROGRAM (default "VOQVR"), or that name followed by "-"
// and more (the copies the walks run, "VOQVR-soak-<pid>"). Every other
// process it is loaded into (env, taskset, a shell, gdb, the programs the
// program starts) leaves SIGPROF alone and keeps LD_PRELOAD as it was, so a
// child decides by the same rule: `env ... taskset ... VOQVR` is sampled.
#define _GNU_SOURCE
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "bench/support/FileCallKinds.h"

static int g_fd = -1;
static volatile sig_atomic_t g_mapsWritten = 0;

static void writeAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(g_fd, text, size);
        if (n <= 0)
            return;
        text += n;
        size -= (size_t)n;
    }
}

static void writeMaps(void)
{
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    writeAll("maps\n", 5);
    char buffer[4096];
    ssize_t n;
    while ((n = read(maps, buffer, sizeof buffer)) > 0)
        writeAll(buffer, (size_t)n);
    close(maps);
    writeAll("end maps\n", 9);
}

static void onSample(int sig)
{
    (void)sig;
    if (g_fd < 0 || gettid() != getpid())
        return;
    const int saved = errno;
    if (!g_mapsWritten) {
        g_mapsWritten = 1;
        writeMaps();
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int size = snprintf(line, sizeof line, "sample %ld.%06ld\n", (long)now.tv_sec, now.tv_nsec / 1000);
    writeAll(line, (size_t)size);
    void *frames[80];
    const int count = backtrace(frames, 80);
    for (int i = 0; i < count; ++i) {
        const int n = snprintf(line, sizeof line, "%p\n", frames[i]);
        writeAll(line, (size_t)n);
    }
    errno = saved;
}

__attribute__((constructor)) static void startSampler(void)
{
    const char *path = getenv("VOQ_STALL_SAMPLES");
    if (!path || !*path || !voq_program_meant("VOQ_STALL_SAMPLE_PROGRAM"))
        return;
    g_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (g_fd < 0)
        return;
    void *warm[4];
    backtrace(warm, 4); // loads the unwinder now, not inside the handler
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, NULL);
}
