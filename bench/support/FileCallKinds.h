// What the preloaded tools share (the slow disk, bench/support/SlowDisk.c;
// the GUI thread's watch, tools/gui-watch/GuiThreadWatch.c; the stall
// sampler, tools/stall-sampler/sampler.c): the kinds of file call they tell
// apart, the path a descriptor names, and which process is the program meant.
// Plain C, included by each; never part of the shipped program.
#pragma once

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

// The kinds of call, as bits: the slow disk counts and delays the first
// eleven (its VOQ_SLOW_DISK_CALLS names them), the watch records all.
enum {
    kOpen = 1,
    kTruncate = 2,
    kSync = 4,
    kRename = 8,
    kRemove = 16,
    kStat = 32,
    kAccess = 64,
    kMkdir = 128,
    kReadlink = 256,
    kRead = 512,
    kLock = 1024,
    // A write to a file; a listing of a folder; any other call on a path
    // (its mode, owner, times, links, a watch on it, its file system).
    kWrite = 2048,
    kList = 4096,
    kOtherPathCall = 8192,
    kFileCallKinds = 14
};

static const char *const voq_file_call_names[kFileCallKinds] = {
    "open", "truncate", "sync", "rename", "remove", "stat", "access",
    "mkdir", "readlink", "read", "lock", "write", "list", "other"};

// The path a descriptor names, as the kernel tells it (size bytes at path,
// PATH_MAX is enough): 0 when it cannot. Asked of the kernel itself, never
// through a readlink a preloaded library stands in for.
static inline int voq_fd_path(int fd, char *path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const long length = syscall(SYS_readlink, link, path, size - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    return 1;
}

// Whether this process runs the program meant: the one whose executable's
// file name is the variable's value (default "VOQVR"), or that name followed
// by "-" and more (the copies the roads and walks run, "VOQVR-soak-<pid>").
// Every other process a preloaded tool is loaded into (env, taskset, a shell,
// gdb, the programs the program starts) is left alone, and keeps LD_PRELOAD as
// it was, so a child decides by the same rule.
static inline int voq_program_meant(const char *variable)
{
    const char *wanted = getenv(variable);
    if (!wanted || !*wanted)
        wanted = "VOQVR";
    char exe[PATH_MAX];
    const long n = syscall(SYS_readlink, "/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return 0;
    exe[n] = '\0';
    const char *slash = strrchr(exe, '/');
    const char *name = slash ? slash + 1 : exe;
    const size_t length = strlen(wanted);
    return strncmp(name, wanted, length) == 0 && (name[length] == '\0' || name[length] == '-');
}
