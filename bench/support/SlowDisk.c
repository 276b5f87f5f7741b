// Preloaded into a program (LD_PRELOAD) to make its disk slow, as a network
// share, a USB stick or a disk busy with another program's writes is: each
// call of the kinds chosen sleeps before it runs.
//
//   VOQ_SLOW_DISK_MS     the delay of each call in milliseconds (default 200)
//   VOQ_SLOW_DISK_CALLS  which calls, comma separated, of
//                        open,truncate,sync,rename,remove, the metadata
//                        calls stat,access,mkdir,readlink, and read,lock
//                        (default all)
//   VOQ_SLOW_DISK_METADATA_MS  the delay of each metadata call (stat, access,
//                        mkdir, readlink) in milliseconds (default: as
//                        VOQ_SLOW_DISK_MS)
//   VOQ_SLOW_DISK_READ_MS  the delay of each read and lock in milliseconds
//                        (default: as VOQ_SLOW_DISK_METADATA_MS)
//   VOQ_SLOW_DISK_UNDER  only paths under these folders (colon separated);
//                        unset, every path. A call on a descriptor (a
//                        truncate or a sync) is judged by the path the
//                        descriptor names in /proc/self/fd, a path relative
//                        to a folder's descriptor by that folder's.
//   VOQ_SLOW_DISK_HELD   1: the disk starts fast, until the program under
//                        test (a benchmark) lets it be slow with
//                        voq_slow_disk_hold(0); its start-up then takes no
//                        delays. Child processes inherit the setting, not a
//                        release: a program the released one starts (an
//                        unpacker) starts held.
//
// The calls: open, open64, openat, openat64, creat, creat64, fopen, fopen64
// (an open; with O_TRUNC or "w" also a truncate), truncate, ftruncate and
// their 64-bit forms, fsync, fdatasync, syncfs, sync_file_range, rename,
// renameat, renameat2, unlink, unlinkat, rmdir, remove; the metadata calls
// stat, lstat, fstatat, statx and their 64-bit and older glibc forms (a stat),
// access, faccessat, euidaccess, eaccess (an access), mkdir, mkdirat (a
// mkdir), readlink, readlinkat, realpath, canonicalize_file_name (a
// readlink); read, pread, pread64, readv, preadv, preadv64, preadv2 and
// their fortified forms on a descriptor of a file (a read; sockets, pipes and
// other descriptors that name no path are never delayed), fcntl and fcntl64
// with a lock command (F_SETLK, F_SETLKW, F_GETLK and their open-file-
// description forms F_OFD_*) and flock (a lock). What glibc calls inside
// itself (its own opens of locale files, the links realpath reads, stdio's
// reads behind fread, say) is not seen; nor is what a program reads from a
// mapping (SQLite's shared index of its write-ahead log, read through mmap:
// its locks are seen).
//
// A benchmark that loaded it finds its controls with dlsym(RTLD_DEFAULT, ...):
//   void voq_slow_disk_hold(int held)  held 0 makes the disk slow from now
//                                      on, 1 fast again; the thread that
//                                      releases it is "the releasing thread"
//   long voq_slow_disk_delayed(int kind, int releasing)
//                                      the calls delayed so far of a kind
//                                      (1 open, 2 truncate, 4 sync, 8 rename,
//                                      16 remove, 32 stat, 64 access, 128
//                                      mkdir, 256 readlink, 512 read, 1024
//                                      lock; 31 the first five, 480 the
//                                      metadata calls, 2047 all), of
//                                      every thread or (releasing 1) of the
//                                      releasing thread
// and where the releasing thread made each delayed call (its stack, the path,
// the moment), read on that thread:
//   long voq_slow_disk_recorded(void)  its delayed calls since the last clear
//   int voq_slow_disk_record(long i, int *kind, double *at, char *path,
//                            int pathSize, void **frames, int maxFrames)
//                                      call i (0 the oldest): its kinds, its
//                                      start (CLOCK_MONOTONIC seconds), its
//                                      path and return addresses (this
//                                      library's own first); the number of
//                                      frames, -1 past the first 1024 kept
//   void voq_slow_disk_clear_records(void)
//
// Each stand-in passes its call on as its last step (a tail call), so a
// sanitizer's runtime behind it takes the call for its caller's.
//
// Used by the benchmarks and by the tests that show what the program does
// while its disk takes its time; never part of the shipped program.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "bench/support/FileCallKinds.h"

// The kinds of call (kOpen ... kLock) are the ones the GUI thread's watch
// records too; the slow disk delays the first eleven.
enum {
    kMetadata = kStat | kAccess | kMkdir | kReadlink,
    kReadOrLock = kRead | kLock,
    kAll = 2047,
    kKinds = 11
};

// Milliseconds from the environment variable, or the fallback when it is not
// set; never below 0.
static long env_ms(const char *name, long fallback)
{
    const char *text = getenv(name);
    const long ms = text && *text ? atol(text) : fallback;
    return ms < 0 ? 0 : ms;
}

static long delay_ms(void)
{
    static long ms = -1;
    if (ms < 0)
        ms = env_ms("VOQ_SLOW_DISK_MS", 200);
    return ms;
}

// Whether the comma separated list names the call (whole names: "read" is
// not "readlink").
static int names_call(const char *list, const char *name)
{
    const size_t length = strlen(name);
    for (const char *start = list; *start;) {
        const char *end = strchr(start, ',');
        const size_t size = end ? (size_t)(end - start) : strlen(start);
        if (size == length && strncmp(start, name, length) == 0)
            return 1;
        if (!end)
            break;
        start = end + 1;
    }
    return 0;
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
    for (int i = 0; i < kKinds; ++i) {
        if (names_call(text, voq_file_call_names[i]))
            found |= 1 << i;
    }
    return calls = found;
}

static long metadata_delay_ms(void)
{
    static long ms = -1;
    if (ms < 0)
        ms = env_ms("VOQ_SLOW_DISK_METADATA_MS", delay_ms());
    return ms;
}

static long read_delay_ms(void)
{
    static long ms = -1;
    if (ms < 0)
        ms = env_ms("VOQ_SLOW_DISK_READ_MS", metadata_delay_ms());
    return ms;
}

// -1 until first asked: then 1 when VOQ_SLOW_DISK_HELD is 1, else 0.
static atomic_int held = -1;
static pthread_t releasing_thread;
static atomic_int releasing_known = 0;
// Delayed calls by kind (open, truncate, sync, rename, remove, the metadata
// calls, reads and locks), of all threads and of the releasing thread.
static atomic_long delayed_all[kKinds];
static atomic_long delayed_releasing[kKinds];

// Set once this library's constructor ran: a call before that comes from a
// runtime still starting (AddressSanitizer makes its report folder from its
// own start, before the string functions it stands in for work), and passes
// straight through without a look at its path.
static atomic_int started = 0;

__attribute__((constructor)) static void mark_started(void)
{
    atomic_store(&started, 1);
}

static int is_held(void)
{
    if (!atomic_load(&started))
        return 1;
    int now = atomic_load(&held);
    if (now < 0) {
        const char *text = getenv("VOQ_SLOW_DISK_HELD");
        now = text && text[0] == '1' ? 1 : 0;
        int unset = -1;
        if (!atomic_compare_exchange_strong(&held, &unset, now))
            now = atomic_load(&held);
    }
    return now;
}

// The releasing thread's delayed calls (written and read on that thread).
enum { kRecords = 1024, kRecordFrames = 48, kRecordPath = 512 };
struct record
{
    int kind;
    double at;
    int frames;
    void *frame[kRecordFrames];
    char path[kRecordPath];
};
static struct record records[kRecords];
static long recorded;
// The path of this thread's call last found under a chosen folder (its
// first characters).
static __thread char chosen_path[kRecordPath];

static void keep_path(const char *path)
{
    size_t length = path ? strlen(path) : 0;
    if (length >= sizeof chosen_path)
        length = sizeof chosen_path - 1;
    memcpy(chosen_path, path ? path : "", length);
    chosen_path[length] = '\0';
}

void voq_slow_disk_hold(int hold)
{
    if (!hold) {
        // The unwinder loads now, not inside a delayed call.
        void *warm[2];
        backtrace(warm, 2);
        releasing_thread = pthread_self();
        atomic_store(&releasing_known, 1);
    }
    atomic_store(&held, hold ? 1 : 0);
}

long voq_slow_disk_delayed(int kinds, int releasing)
{
    long total = 0;
    for (int i = 0; i < kKinds; ++i) {
        if (kinds & (1 << i))
            total += atomic_load(releasing ? &delayed_releasing[i] : &delayed_all[i]);
    }
    return total;
}

long voq_slow_disk_recorded(void)
{
    return recorded;
}

int voq_slow_disk_record(long i, int *kind, double *at, char *path, int pathSize, void **frames, int maxFrames)
{
    if (i < 0 || i >= recorded || i >= kRecords)
        return -1;
    const struct record *r = &records[i];
    *kind = r->kind;
    *at = r->at;
    snprintf(path, (size_t)pathSize, "%s", r->path);
    const int n = r->frames < maxFrames ? r->frames : maxFrames;
    memcpy(frames, r->frame, (size_t)n * sizeof(void *));
    return n;
}

void voq_slow_disk_clear_records(void)
{
    recorded = 0;
}

static void record_call(int kind)
{
    const long i = recorded++;
    if (i >= kRecords)
        return;
    struct record *r = &records[i];
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    r->kind = kind;
    r->at = (double)now.tv_sec + (double)now.tv_nsec / 1e9;
    r->frames = backtrace(r->frame, kRecordFrames);
    snprintf(r->path, sizeof r->path, "%s", chosen_path);
}

static void count(int kind)
{
    for (int i = 0; i < kKinds; ++i) {
        if (!(kind & (1 << i)))
            continue;
        atomic_fetch_add(&delayed_all[i], 1);
        if (atomic_load(&releasing_known) && pthread_equal(pthread_self(), releasing_thread))
            atomic_fetch_add(&delayed_releasing[i], 1);
    }
    if (atomic_load(&releasing_known) && pthread_equal(pthread_self(), releasing_thread))
        record_call(kind);
}

// An absolute path under one of the chosen folders (relative paths are
// judged against the working folder).
static int path_chosen(const char *path)
{
    if (is_held())
        return 0;
    const char *under = getenv("VOQ_SLOW_DISK_UNDER");
    if (!under || !*under) {
        keep_path(path);
        return 1;
    }
    if (!path)
        return 0;
    char absolute[2 * PATH_MAX + 2];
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
        if (length > 0 && strncmp(path, start, length) == 0 && (path[length] == '/' || path[length] == '\0')) {
            keep_path(path);
            return 1;
        }
        if (!end)
            break;
        start = end + 1;
    }
    return 0;
}

// The path a descriptor names (PATH_MAX bytes at path), as the kernel tells
// it, never through the delayed readlink below: 0 when it cannot.
static int fd_path(int fd, char *path)
{
    return voq_fd_path(fd, path, PATH_MAX);
}

static int fd_chosen(int fd)
{
    if (is_held())
        return 0;
    if (!getenv("VOQ_SLOW_DISK_UNDER")) {
        chosen_path[0] = '\0';
        return 1;
    }
    char path[PATH_MAX];
    return fd_path(fd, path) && path_chosen(path);
}

// A descriptor of a file under a chosen folder, for a call of a kind chosen:
// one that names no path (a socket, a pipe, an event counter) never is.
// Looked at only when the kind is chosen and the disk let loose, since reads
// come often.
static int file_fd_chosen(int fd, int kind)
{
    if (!(kind & chosen_calls()) || is_held())
        return 0;
    char path[PATH_MAX];
    return fd_path(fd, path) && path[0] == '/' && path_chosen(path);
}

static void take_time(int kind)
{
    kind &= chosen_calls();
    if (!kind || is_held())
        return;
    count(kind);
    const long ms = (kind & kReadOrLock) == kind ? read_delay_ms()
                    : (kind & kMetadata) == kind ? metadata_delay_ms()
                                                 : delay_ms();
    // Waited in poll, which the thread sanitizer counts as a blocking call:
    // a signal that comes meanwhile has its handler run at once there, as in
    // a program without it (it holds a signal back while a thread is in a
    // call it does not count so, and a call that never ends would hold it for
    // good). A signal that cuts the wait short only makes it wait again.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long spent =
            (long long)(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        const long long left = (long long)ms - spent;
        if (left <= 0)
            return;
        poll(NULL, 0, left > 3600000 ? 3600000 : (int)left);
    }
}

// A path relative to a folder's descriptor, judged by the folder's path.
static int at_chosen(int dir, const char *path)
{
    if (is_held() || !path)
        return 0;
    if (dir == AT_FDCWD || path[0] == '/')
        return path_chosen(path);
    char folder[PATH_MAX];
    if (!fd_path(dir, folder))
        return 0;
    char joined[2 * PATH_MAX + 2];
    snprintf(joined, sizeof joined, "%s/%s", folder, path);
    return path_chosen(joined);
}

static void *next_symbol(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

// The calls that take a third argument only at times (open's mode, fcntl's
// argument) are stood in for by functions of three fixed arguments under
// their names: the third is passed on as the word the caller left, which the
// C library reads only when it takes one. A function of a variable number of
// arguments could not pass its call on as its last step.
#define SLOW_OPEN(name)                                                                                      \
    int slow_##name(const char *path, int flags, unsigned long mode) __asm__(#name);                        \
    int slow_##name(const char *path, int flags, unsigned long mode)                                        \
    {                                                                                                        \
        static int (*next)(const char *, int, ...);                                                          \
        if (!next)                                                                                           \
            next = (int (*)(const char *, int, ...))next_symbol(#name);                                      \
        if (path_chosen(path))                                                                               \
            take_time((flags & O_TRUNC) ? (kOpen | kTruncate) : kOpen);                                      \
        return next(path, flags, mode);                                                                      \
    }
SLOW_OPEN(open)
SLOW_OPEN(open64)

#define SLOW_OPENAT(name)                                                                                    \
    int slow_##name(int dir, const char *path, int flags, unsigned long mode) __asm__(#name);               \
    int slow_##name(int dir, const char *path, int flags, unsigned long mode)                               \
    {                                                                                                        \
        static int (*next)(int, const char *, int, ...);                                                     \
        if (!next)                                                                                           \
            next = (int (*)(int, const char *, int, ...))next_symbol(#name);                                 \
        if (at_chosen(dir, path))                                                                            \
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
    if (at_chosen(fromDir, from) || at_chosen(toDir, to))
        take_time(kRename);
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static int (*next)(int, const char *, int, const char *, unsigned int);
    if (!next)
        next = (int (*)(int, const char *, int, const char *, unsigned int))next_symbol("renameat2");
    if (at_chosen(fromDir, from) || at_chosen(toDir, to))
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
    if (at_chosen(dir, path))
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

int remove(const char *path)
{
    static int (*next)(const char *);
    if (!next)
        next = (int (*)(const char *))next_symbol("remove");
    if (path_chosen(path))
        take_time(kRemove);
    return next(path);
}

#define SLOW_CREAT(name)                                                                                     \
    int name(const char *path, mode_t mode)                                                                  \
    {                                                                                                        \
        static int (*next)(const char *, mode_t);                                                            \
        if (!next)                                                                                           \
            next = (int (*)(const char *, mode_t))next_symbol(#name);                                        \
        if (path_chosen(path))                                                                               \
            take_time(kOpen | kTruncate);                                                                    \
        return next(path, mode);                                                                             \
    }
SLOW_CREAT(creat)
SLOW_CREAT(creat64)

#define SLOW_FOPEN(name)                                                                                     \
    FILE *name(const char *path, const char *how)                                                            \
    {                                                                                                        \
        static FILE *(*next)(const char *, const char *);                                                    \
        if (!next)                                                                                           \
            next = (FILE * (*)(const char *, const char *)) next_symbol(#name);                              \
        if (path_chosen(path))                                                                               \
            take_time(how && how[0] == 'w' ? (kOpen | kTruncate) : kOpen);                                   \
        return next(path, how);                                                                              \
    }
SLOW_FOPEN(fopen)
SLOW_FOPEN(fopen64)

#define SLOW_TRUNCATE(name, type)                                                                            \
    int name(const char *path, type length)                                                                  \
    {                                                                                                        \
        static int (*next)(const char *, type);                                                              \
        if (!next)                                                                                           \
            next = (int (*)(const char *, type))next_symbol(#name);                                          \
        if (path_chosen(path))                                                                               \
            take_time(kTruncate);                                                                            \
        return next(path, length);                                                                           \
    }
SLOW_TRUNCATE(truncate, off_t)
SLOW_TRUNCATE(truncate64, off64_t)

SLOW_SYNC(syncfs)

int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags)
{
    static int (*next)(int, off64_t, off64_t, unsigned int);
    if (!next)
        next = (int (*)(int, off64_t, off64_t, unsigned int))next_symbol("sync_file_range");
    if (fd_chosen(fd))
        take_time(kSync);
    return next(fd, offset, bytes, flags);
}

// ----- the metadata calls -----

struct stat64;
struct statx;

#define SLOW_PATH_CALL(name, kind, result, params, args)                                                     \
    result name params                                                                                       \
    {                                                                                                        \
        static result(*next) params;                                                                         \
        if (!next)                                                                                           \
            next = (result(*) params)next_symbol(#name);                                                     \
        if (path_chosen(path))                                                                               \
            take_time(kind);                                                                                 \
        return next args;                                                                                    \
    }
#define SLOW_AT_CALL(name, kind, result, params, args)                                                       \
    result name params                                                                                       \
    {                                                                                                        \
        static result(*next) params;                                                                         \
        if (!next)                                                                                           \
            next = (result(*) params)next_symbol(#name);                                                     \
        if (at_chosen(dir, path))                                                                            \
            take_time(kind);                                                                                 \
        return next args;                                                                                    \
    }

SLOW_PATH_CALL(stat, kStat, int, (const char *path, struct stat *buffer), (path, buffer))
SLOW_PATH_CALL(stat64, kStat, int, (const char *path, struct stat64 *buffer), (path, buffer))
SLOW_PATH_CALL(lstat, kStat, int, (const char *path, struct stat *buffer), (path, buffer))
SLOW_PATH_CALL(lstat64, kStat, int, (const char *path, struct stat64 *buffer), (path, buffer))
SLOW_AT_CALL(fstatat, kStat, int, (int dir, const char *path, struct stat *buffer, int flags),
             (dir, path, buffer, flags))
SLOW_AT_CALL(fstatat64, kStat, int, (int dir, const char *path, struct stat64 *buffer, int flags),
             (dir, path, buffer, flags))
SLOW_AT_CALL(statx, kStat, int, (int dir, const char *path, int flags, unsigned int mask, struct statx *buffer),
             (dir, path, flags, mask, buffer))
// The forms a program built against an older glibc calls.
#define SLOW_XSTAT(name, type)                                                                               \
    int name(int version, const char *path, type *buffer)                                                    \
    {                                                                                                        \
        static int (*next)(int, const char *, type *);                                                       \
        if (!next)                                                                                           \
            next = (int (*)(int, const char *, type *))next_symbol(#name);                                   \
        if (!next)                                                                                           \
            return -1;                                                                                       \
        if (path_chosen(path))                                                                               \
            take_time(kStat);                                                                                \
        return next(version, path, buffer);                                                                  \
    }
SLOW_XSTAT(__xstat, struct stat)
SLOW_XSTAT(__xstat64, struct stat64)
SLOW_XSTAT(__lxstat, struct stat)
SLOW_XSTAT(__lxstat64, struct stat64)

SLOW_PATH_CALL(access, kAccess, int, (const char *path, int mode), (path, mode))
SLOW_PATH_CALL(euidaccess, kAccess, int, (const char *path, int mode), (path, mode))
SLOW_PATH_CALL(eaccess, kAccess, int, (const char *path, int mode), (path, mode))
SLOW_AT_CALL(faccessat, kAccess, int, (int dir, const char *path, int mode, int flags), (dir, path, mode, flags))

SLOW_PATH_CALL(mkdir, kMkdir, int, (const char *path, mode_t mode), (path, mode))
SLOW_AT_CALL(mkdirat, kMkdir, int, (int dir, const char *path, mode_t mode), (dir, path, mode))

SLOW_PATH_CALL(readlink, kReadlink, ssize_t, (const char *path, char *buffer, size_t size), (path, buffer, size))
SLOW_AT_CALL(readlinkat, kReadlink, ssize_t, (int dir, const char *path, char *buffer, size_t size),
             (dir, path, buffer, size))
SLOW_PATH_CALL(realpath, kReadlink, char *, (const char *path, char *resolved), (path, resolved))
SLOW_PATH_CALL(canonicalize_file_name, kReadlink, char *, (const char *path), (path))

// ----- reads and locks -----

struct iovec;

#define SLOW_READ_CALL(name, params, args)                                                                   \
    ssize_t name params                                                                                      \
    {                                                                                                        \
        static ssize_t(*next) params;                                                                        \
        if (!next)                                                                                           \
            next = (ssize_t(*) params)next_symbol(#name);                                                    \
        if (file_fd_chosen(fd, kRead))                                                                       \
            take_time(kRead);                                                                                \
        return next args;                                                                                    \
    }

SLOW_READ_CALL(read, (int fd, void *buffer, size_t size), (fd, buffer, size))
SLOW_READ_CALL(pread, (int fd, void *buffer, size_t size, off_t offset), (fd, buffer, size, offset))
SLOW_READ_CALL(pread64, (int fd, void *buffer, size_t size, off64_t offset), (fd, buffer, size, offset))
SLOW_READ_CALL(readv, (int fd, const struct iovec *vector, int count), (fd, vector, count))
SLOW_READ_CALL(preadv, (int fd, const struct iovec *vector, int count, off_t offset), (fd, vector, count, offset))
SLOW_READ_CALL(preadv64, (int fd, const struct iovec *vector, int count, off64_t offset), (fd, vector, count, offset))
SLOW_READ_CALL(preadv2, (int fd, const struct iovec *vector, int count, off_t offset, int flags),
               (fd, vector, count, offset, flags))
SLOW_READ_CALL(preadv64v2, (int fd, const struct iovec *vector, int count, off64_t offset, int flags),
               (fd, vector, count, offset, flags))
// The forms a program built with _FORTIFY_SOURCE calls.
SLOW_READ_CALL(__read_chk, (int fd, void *buffer, size_t size, size_t bufferSize), (fd, buffer, size, bufferSize))
SLOW_READ_CALL(__pread_chk, (int fd, void *buffer, size_t size, off_t offset, size_t bufferSize),
               (fd, buffer, size, offset, bufferSize))
SLOW_READ_CALL(__pread64_chk, (int fd, void *buffer, size_t size, off64_t offset, size_t bufferSize),
               (fd, buffer, size, offset, bufferSize))

static int is_lock_command(int command)
{
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
#ifdef F_OFD_SETLK
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
#endif
        return 1;
    default:
        return 0;
    }
}

// The third argument: a pointer for the lock commands, an int or nothing
// for the others (see the opens above).
#define SLOW_FCNTL(name)                                                                                     \
    int slow_##name(int fd, int command, unsigned long argument) __asm__(#name);                            \
    int slow_##name(int fd, int command, unsigned long argument)                                            \
    {                                                                                                        \
        static int (*next)(int, int, ...);                                                                   \
        if (!next)                                                                                           \
            next = (int (*)(int, int, ...))next_symbol(#name);                                               \
        if (is_lock_command(command) && file_fd_chosen(fd, kLock))                                           \
            take_time(kLock);                                                                                \
        return next(fd, command, argument);                                                                  \
    }
SLOW_FCNTL(fcntl)
SLOW_FCNTL(fcntl64)

int flock(int fd, int operation)
{
    static int (*next)(int, int);
    if (!next)
        next = (int (*)(int, int))next_symbol("flock");
    if (file_fd_chosen(fd, kLock))
        take_time(kLock);
    return next(fd, operation);
}
