// Preloaded into a program (LD_PRELOAD) to make its disk slow, as a network
// share, a USB stick or a disk busy with another program's writes is: each
// call of the kinds chosen sleeps before it runs.
//
//   VOQ_SLOW_DISK_MS     the delay of each call in milliseconds (default 200)
//   VOQ_SLOW_DISK_CALLS  which calls, comma separated, of
//                        open,truncate,sync,rename,remove (default all)
//   VOQ_SLOW_DISK_UNDER  only paths under these folders (colon separated);
//                        unset, every path. A call on a descriptor (a
//                        truncate or a sync) is judged by the path the
//                        descriptor names in /proc/self/fd.
//
// Used by the benchmarks and by the tests that show what the program does
// while its disk takes its time; never part of the shipped program.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kOpen = 1, kTruncate = 2, kSync = 4, kRename = 8, kRemove = 16, kAll = 31 };

static long delay_ms(void)
{
    static long ms = -1;
    if (ms < 0) {
        const char *text = getenv("VOQ_SLOW_DISK_MS");
        ms = text && *text ? atol(text) : 200;
        if (ms < 0)
            ms = 0;
    }
    return ms;
}

static int chosen_calls(void)
{
    static int calls = -1;
    if (calls >= 0)
        return calls;
    const char *text = getenv("VOQ_SLOW_DISK_CALLS");
    if (!text || !*text)
        return calls = kAll;
    int found = 0;
    if (strstr(text, "open"))
        found |= kOpen;
    if (strstr(text, "truncate"))
        found |= kTruncate;
    if (strstr(text, "sync"))
        found |= kSync;
    if (strstr(text, "rename"))
        found |= kRename;
    if (strstr(text, "remove"))
        found |= kRemove;
    return calls = found;
}

// An absolute path under one of the chosen folders (relative paths are
// judged against the working folder).
static int path_chosen(const char *path)
{
    const char *under = getenv("VOQ_SLOW_DISK_UNDER");
    if (!under || !*under)
        return 1;
    if (!path)
        return 0;
    char absolute[PATH_MAX];
    if (path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here))
            return 0;
        snprintf(absolute, sizeof absolute, "%s/%s", here, path);
        path = absolute;
    }
    const char *start = under;
    while (*start) {
        const char *end = strchr(start, ':');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        while (length > 1 && start[length - 1] == '/')
            --length;
        if (length > 0 && strncmp(path, start, length) == 0 && (path[length] == '/' || path[length] == '\0'))
            return 1;
        if (!end)
            break;
        start = end + 1;
    }
    return 0;
}

static int fd_chosen(int fd)
{
    if (!getenv("VOQ_SLOW_DISK_UNDER"))
        return 1;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    return path_chosen(path);
}

static void take_time(int kind)
{
    if (!(chosen_calls() & kind))
        return;
    const long ms = delay_ms();
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}

static void *next_symbol(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static mode_t mode_of(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

#define SLOW_OPEN(name)                                                                                      \
    int name(const char *path, int flags, ...)                                                               \
    {                                                                                                        \
        static int (*next)(const char *, int, ...);                                                          \
        if (!next)                                                                                           \
            next = (int (*)(const char *, int, ...))next_symbol(#name);                                      \
        va_list args;                                                                                        \
        va_start(args, flags);                                                                               \
        const mode_t mode = mode_of(flags, args);                                                            \
        va_end(args);                                                                                        \
        if (path_chosen(path))                                                                               \
            take_time((flags & O_TRUNC) ? (kOpen | kTruncate) : kOpen);                                      \
        return next(path, flags, mode);                                                                      \
    }
SLOW_OPEN(open)
SLOW_OPEN(open64)

#define SLOW_OPENAT(name)                                                                                    \
    int name(int dir, const char *path, int flags, ...)                                                      \
    {                                                                                                        \
        static int (*next)(int, const char *, int, ...);                                                     \
        if (!next)                                                                                           \
            next = (int (*)(int, const char *, int, ...))next_symbol(#name);                                 \
        va_list args;                                                                                        \
        va_start(args, flags);                                                                               \
        const mode_t mode = mode_of(flags, args);                                                            \
        va_end(args);                                                                                        \
        if ((dir == AT_FDCWD || (path && path[0] == '/')) && path_chosen(path))                              \
            take_time((flags & O_TRUNC) ? (kOpen | kTruncate) : kOpen);                                      \
        return next(dir, path, flags, mode);                                                                 \
    }
SLOW_OPENAT(openat)
SLOW_OPENAT(openat64)

#define SLOW_FD_CALL(name, type, kind)                                                                       \
    int name(int fd, type value)                                                                             \
    {                                                                                                        \
        static int (*next)(int, type);                                                                       \
        if (!next)                                                                                           \
            next = (int (*)(int, type))next_symbol(#name);                                                   \
        if (fd_chosen(fd))                                                                                   \
            take_time(kind);                                                                                 \
        return next(fd, value);                                                                              \
    }
SLOW_FD_CALL(ftruncate, off_t, kTruncate)
SLOW_FD_CALL(ftruncate64, off64_t, kTruncate)

#define SLOW_SYNC(name)                                                                                      \
    int name(int fd)                                                                                         \
    {                                                                                                        \
        static int (*next)(int);                                                                             \
        if (!next)                                                                                           \
            next = (int (*)(int))next_symbol(#name);                                                         \
        if (fd_chosen(fd))                                                                                   \
            take_time(kSync);                                                                                \
        return next(fd);                                                                                     \
    }
SLOW_SYNC(fsync)
SLOW_SYNC(fdatasync)

int rename(const char *from, const char *to)
{
    static int (*next)(const char *, const char *);
    if (!next)
        next = (int (*)(const char *, const char *))next_symbol("rename");
    if (path_chosen(from) || path_chosen(to))
        take_time(kRename);
    return next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static int (*next)(int, const char *, int, const char *);
    if (!next)
        next = (int (*)(int, const char *, int, const char *))next_symbol("renameat");
    if (path_chosen(from) || path_chosen(to))
        take_time(kRename);
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static int (*next)(int, const char *, int, const char *, unsigned int);
    if (!next)
        next = (int (*)(int, const char *, int, const char *, unsigned int))next_symbol("renameat2");
    if (path_chosen(from) || path_chosen(to))
        take_time(kRename);
    return next(fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    static int (*next)(const char *);
    if (!next)
        next = (int (*)(const char *))next_symbol("unlink");
    if (path_chosen(path))
        take_time(kRemove);
    return next(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    static int (*next)(int, const char *, int);
    if (!next)
        next = (int (*)(int, const char *, int))next_symbol("unlinkat");
    if (path_chosen(path))
        take_time(kRemove);
    return next(dir, path, flags);
}

int rmdir(const char *path)
{
    static int (*next)(const char *);
    if (!next)
        next = (int (*)(const char *))next_symbol("rmdir");
    if (path_chosen(path))
        take_time(kRemove);
    return next(path);
}
