// Preloaded into the program (LD_PRELOAD) by the roads: from the end of the
// first paint on, every file-system or /proc call the GUI thread makes is
// written to a log with its stack, whoever makes it (the program, Qt, a
// library, the C library inside itself: its time zone file, its opens behind
// fopen and opendir, the loader's opens behind dlopen). The roads' judge
// (tools/gui-watch/judge.py) names the stacks and fails a road on a call that
// is not on the list of Qt's own first loads (tools/gui-watch/allowed.ini).
//
//   VOQ_GUI_WATCH_LOG      the folder of the logs: one a process,
//                          watch-<pid>.log. Unset, the watch does nothing.
//   VOQ_GUI_WATCH_PROGRAM  the program meant (default "VOQVR", copies named
//                          "VOQVR-<more>" too, see FileCallKinds.h); every
//                          other process the library is loaded into (the
//                          programs the program starts inherit LD_PRELOAD)
//                          is left alone.
//
// When: at the end of the program's first paint (the return of its first
// QBackingStore::flush, which hands the first picture to the window system;
// the thread that makes it is the GUI thread), or when a program that loaded
// it calls, on the thread to watch (as a test lets the slow disk loose on its
// thread with voq_slow_disk_hold(0)), found with dlsym(RTLD_DEFAULT, ...):
//   int voq_gui_watch_arm(void)      1 once watching, 0 when the kernel
//                                    refused (the log says why)
//   int voq_gui_watch_armed(void)    1 once watching (whoever armed it)
//   long voq_gui_watch_recorded(void)  the calls written so far
//
// How: the kernel's syscall user dispatch (Linux 5.11 and later, x86-64) on
// the watched thread alone turns each of its system calls into a SIGSYS on
// that thread; the handler looks at the call, writes it down when it is one
// of a file, and sends the thread back to make it, from a small stretch of
// this library's code that the kernel lets through, with its registers, stack
// and mask as they were (a new thread or process goes on at the same place,
// a signal that comes meanwhile finds the thread where it was, a cut call is
// made again there). So the watch sees the kernel calls the thread makes, as
// strace does, and adds nothing to the other threads. The watched thread's
// masks never block SIGSYS (a call made while it was blocked would end the
// process): the handler makes the thread's own mask changes and handler
// settings itself, with SIGSYS left out. A debugger's or a signal handler's
// look at the stack while the thread waits in a call stops at that stretch.
//
// What it counts as a file call, and what the log says of each: an open,
// creat, a stat, lstat, fstatat or statx of a path, access, readlink, mkdir,
// rename, unlink and rmdir and their *at forms, link, symlink, chmod, chown,
// utime, truncate, statfs, chdir, mknod, the extended attribute calls and
// inotify_add_watch on a path; a read, write, sync, truncate, allocation,
// lock (fcntl's lock commands, flock) of a regular file; a listing of a
// folder (getdents); a sync of every file system. A call on a descriptor of
// anything else (a socket, a pipe, a device, an event counter) is not one, nor
// a look at an open file's own status (fstat), nor a read or write of the
// standard streams (what they lead to is up to whoever started the program).
//
// The log, a line each: "watch ..." (the process, its thread, its HOME), then
// for each call "call <n> <monotonic seconds> <system call> <kind>\t<path>"
// ("\t<second path>" for a rename or link; tabs, new lines and backslashes
// in a path written \t, \n, \\), then "frames" and its return addresses, the
// innermost first (the call's own place first). "maps" ... "end maps" is the
// process's memory map, written before the first call and again when a frame
// lies outside the maps written so far, so the judge names the frames after
// the program has ended. "refused ..." when the kernel would not watch.
//
// Used by the roads (tools/xsession.sh) and the tests; never part of the
// shipped program.
#define _GNU_SOURCE
#include <errno.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include "bench/support/FileCallKinds.h"

#ifndef PR_SET_SYSCALL_USER_DISPATCH
#define PR_SET_SYSCALL_USER_DISPATCH 59
#endif
#ifndef PR_SYS_DISPATCH_ON
#define PR_SYS_DISPATCH_OFF 0
#define PR_SYS_DISPATCH_ON 1
#endif
// The selector's values, and SIGSYS's code for a call the dispatch stopped.
enum { kAllow = 0, kBlock = 1, kUserDispatch = 2 };

enum {
    kSlots = 4096,
    kFrames = 64,
    kLine = 40000,
    kRanges = 16384,
    kMapsBuffer = 1 << 16
};

// ----- the stretch of code the kernel lets through -----
// voq_watch_region: the return from a signal frame (its ucontext in %rdi).
// voq_watch_trampolines: kSlots places of 8 bytes each, each a system call
// and then a jump to the address kept in its slot of voq_watch_return_to:
// a call sent back there is made with the thread's registers, stack and mask
// as they were at its own place, and goes on there. The slots are taken in
// turn: a new thread reads its slot as it starts, long before the watched
// thread has made kSlots more calls.
__attribute__((visibility("hidden"))) void *voq_watch_return_to[kSlots];
__attribute__((visibility("hidden"))) extern char voq_watch_region[];
__attribute__((visibility("hidden"))) extern char voq_watch_trampolines[];
__attribute__((visibility("hidden"))) extern char voq_watch_region_end[];
__asm__(".pushsection .text\n"
        ".p2align 4\n"
        ".globl voq_watch_region\n"
        ".hidden voq_watch_region\n"
        "voq_watch_region:\n"
        "    mov %rdi, %rsp\n"
        "    mov $15, %eax\n" // rt_sigreturn
        "    syscall\n"
        "    ud2\n"
        ".p2align 3\n"
        ".globl voq_watch_trampolines\n"
        ".hidden voq_watch_trampolines\n"
        "voq_watch_trampolines:\n"
        ".set voq_watch_slot, 0\n"
        ".rept 4096\n"
        "    syscall\n"
        "    jmp *voq_watch_return_to+8*voq_watch_slot(%rip)\n"
        ".set voq_watch_slot, voq_watch_slot+1\n"
        ".endr\n"
        ".globl voq_watch_region_end\n"
        ".hidden voq_watch_region_end\n"
        "voq_watch_region_end:\n"
        "    nop\n"
        ".popsection\n");

// kBlock while the watched thread runs its own code, kAllow while the
// handler runs (the dispatch consults it on the watched thread only).
static volatile char g_selector = kAllow;
static unsigned g_nextSlot;
static atomic_int g_armed;
static int g_log = -1;
static long g_recorded;
static struct sigaction g_previous;

// The executable ranges of the memory maps written so far.
static uintptr_t g_rangeLow[kRanges];
static uintptr_t g_rangeHigh[kRanges];
static int g_ranges;

static long raw_call(long number, long a, long b, long c, long d, long e, long f)
{
    long result;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

static void write_all(const char *text, size_t size)
{
    while (size > 0) {
        const long n = raw_call(SYS_write, g_log, (long)text, (long)size, 0, 0, 0);
        if (n == -EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= (size_t)n;
    }
}

// ----- a line of the log, built in place (no allocation: the handler may
// have stopped the thread inside malloc) -----
static char g_line[kLine];
static size_t g_used;

static void put_text(const char *text)
{
    while (*text && g_used < kLine - 1)
        g_line[g_used++] = *text++;
}

static void put_number(unsigned long value, int base)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % (unsigned long)base];
        value /= (unsigned long)base;
    } while (value && n < 32);
    while (n > 0 && g_used < kLine - 1)
        g_line[g_used++] = digits[--n];
}

static void put_path(const char *path)
{
    for (; *path && g_used < kLine - 3; ++path) {
        const char c = *path;
        if (c == '\t' || c == '\n' || c == '\\') {
            g_line[g_used++] = '\\';
            g_line[g_used++] = c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
        } else {
            g_line[g_used++] = c;
        }
    }
}

static void put_time(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    put_number((unsigned long)now.tv_sec, 10);
    put_text(".");
    char nine[10];
    unsigned long ns = (unsigned long)now.tv_nsec;
    for (int i = 8; i >= 0; --i, ns /= 10)
        nine[i] = (char)('0' + ns % 10);
    nine[9] = '\0';
    put_text(nine);
}

static void flush_line(void)
{
    write_all(g_line, g_used);
    g_used = 0;
}

// ----- the memory map -----
static char g_maps[kMapsBuffer];

static void add_range(const char *line, size_t length)
{
    // "lo-hi perms ..."
    uintptr_t low = 0, high = 0;
    size_t i = 0;
    for (; i < length && line[i] != '-'; ++i)
        low = low * 16 + (uintptr_t)(line[i] <= '9' ? line[i] - '0' : line[i] - 'a' + 10);
    for (++i; i < length && line[i] != ' '; ++i)
        high = high * 16 + (uintptr_t)(line[i] <= '9' ? line[i] - '0' : line[i] - 'a' + 10);
    if (i + 3 < length && line[i + 3] == 'x' && g_ranges < kRanges) {
        g_rangeLow[g_ranges] = low;
        g_rangeHigh[g_ranges] = high;
        ++g_ranges;
    }
}

static void write_maps(void)
{
    const int maps = (int)raw_call(SYS_openat, AT_FDCWD, (long)"/proc/self/maps", O_RDONLY | O_CLOEXEC, 0, 0, 0);
    if (maps < 0)
        return;
    g_ranges = 0;
    write_all("maps\n", 5);
    char partial[512];
    size_t kept = 0;
    for (;;) {
        const long n = raw_call(SYS_read, maps, (long)g_maps, sizeof g_maps, 0, 0, 0);
        if (n == -EINTR)
            continue;
        if (n <= 0)
            break;
        write_all(g_maps, (size_t)n);
        for (long i = 0; i < n; ++i) {
            if (g_maps[i] != '\n') {
                if (kept < sizeof partial)
                    partial[kept++] = g_maps[i];
                continue;
            }
            add_range(partial, kept);
            kept = 0;
        }
    }
    raw_call(SYS_close, maps, 0, 0, 0, 0, 0);
    write_all("end maps\n", 9);
}

static int in_maps(uintptr_t address)
{
    for (int i = 0; i < g_ranges; ++i) {
        if (address >= g_rangeLow[i] && address < g_rangeHigh[i])
            return 1;
    }
    return 0;
}

// ----- what a call is -----
// Copies a string of the thread's memory (never faults: a bad pointer gives
// nothing, as the kernel would refuse it).
static int copy_string(long from, char *to, size_t size)
{
    size_t done = 0;
    uintptr_t at = (uintptr_t)from;
    if (!at)
        return 0;
    while (done + 1 < size) {
        size_t want = 4096 - (at & 4095);
        if (want > size - 1 - done)
            want = size - 1 - done;
        struct iovec local = {to + done, want};
        struct iovec remote = {(void *)at, want};
        const long n = raw_call(SYS_process_vm_readv, getpid(), (long)&local, 1, (long)&remote, 1, 0);
        if (n <= 0)
            break;
        if (memchr(to + done, '\0', (size_t)n))
            return 1;
        done += (size_t)n;
        at += (uintptr_t)n;
    }
    to[done] = '\0';
    return done > 0;
}

// The path a call names, made absolute against its folder's descriptor or the
// working folder: 0 when there is none.
static int call_path(long dir, long pathArg, char *path, size_t size)
{
    // Static, as the handler's other buffers: the thread's stack may be a
    // small signal stack, and the handler never runs inside itself (it lets
    // the kernel through, so a signal's handler that comes meanwhile makes
    // its calls unwatched).
    static char given[PATH_MAX];
    static char folder[PATH_MAX];
    if (!copy_string(pathArg, given, sizeof given))
        return 0;
    if (given[0] == '/') {
        snprintf(path, size, "%s", given);
        return 1;
    }
    if ((int)dir == AT_FDCWD) {
        if (raw_call(SYS_getcwd, (long)folder, sizeof folder, 0, 0, 0, 0) <= 0)
            snprintf(folder, sizeof folder, ".");
    } else if (!voq_fd_path((int)dir, folder, sizeof folder)) {
        snprintf(folder, sizeof folder, "(descriptor %d)", (int)dir);
    }
    snprintf(path, size, "%s%s%s", folder, given[0] ? "/" : "", given);
    return 1;
}

// The kind of file a descriptor is (S_IFREG, S_IFDIR ...), 0 when none.
static unsigned fd_type(long fd)
{
    struct stat status;
    if (raw_call(SYS_fstat, fd, (long)&status, 0, 0, 0, 0) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

struct call
{
    const char *name;
    int kind;
    char path[2 * PATH_MAX + 2];
    char second[2 * PATH_MAX + 2];
};

static int on_path(struct call *c, const char *name, int kind, long dir, long pathArg)
{
    c->name = name;
    c->kind = kind;
    return call_path(dir, pathArg, c->path, sizeof c->path);
}

static int on_two_paths(struct call *c, const char *name, int kind, long dir, long pathArg, long dir2, long path2)
{
    if (!on_path(c, name, kind, dir, pathArg))
        return 0;
    call_path(dir2, path2, c->second, sizeof c->second);
    return 1;
}

// A call on a descriptor: one of a regular file (or, for a listing, a sync
// or a change of folder, of a folder), never of a standard stream.
static int on_fd(struct call *c, const char *name, int kind, long fd)
{
    if (fd < 3)
        return 0;
    const unsigned type = fd_type(fd);
    const int folderToo = kind == kList || kind == kSync || kind == kOtherPathCall;
    if (type != S_IFREG && !(folderToo && type == S_IFDIR))
        return 0;
    c->name = name;
    c->kind = kind;
    if (!voq_fd_path((int)fd, c->path, sizeof c->path))
        snprintf(c->path, sizeof c->path, "(descriptor %ld)", fd);
    return 1;
}

// A stat of an open descriptor (AT_EMPTY_PATH with an empty path) is not a
// call on a path.
static int empty_path(long pathArg)
{
    char first[2];
    return !copy_string(pathArg, first, sizeof first) || first[0] == '\0';
}

static int is_lock_command(long command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK
           || command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

static int open_kind(long flags)
{
    return (flags & O_TRUNC) ? (kOpen | kTruncate) : kOpen;
}

// Whether the call is a file call, and which (see the head of this file).
static int file_call(long n, const greg_t *r, struct call *c)
{
    const long a = r[REG_RDI], b = r[REG_RSI], d = r[REG_RDX], e = r[REG_R10];
    c->second[0] = '\0';
    switch (n) {
    case SYS_open: return on_path(c, "open", open_kind(b), AT_FDCWD, a);
    case SYS_creat: return on_path(c, "creat", kOpen | kTruncate, AT_FDCWD, a);
    case SYS_openat: return on_path(c, "openat", open_kind(d), a, b);
    case SYS_openat2: return on_path(c, "openat2", kOpen, a, b);
    case SYS_stat: return on_path(c, "stat", kStat, AT_FDCWD, a);
    case SYS_lstat: return on_path(c, "lstat", kStat, AT_FDCWD, a);
    case SYS_newfstatat:
        return !((e & AT_EMPTY_PATH) && empty_path(b)) && on_path(c, "newfstatat", kStat, a, b);
    case SYS_statx: return !((d & AT_EMPTY_PATH) && empty_path(b)) && on_path(c, "statx", kStat, a, b);
    case SYS_access: return on_path(c, "access", kAccess, AT_FDCWD, a);
    case SYS_faccessat: return on_path(c, "faccessat", kAccess, a, b);
    case SYS_faccessat2: return on_path(c, "faccessat2", kAccess, a, b);
    case SYS_readlink: return on_path(c, "readlink", kReadlink, AT_FDCWD, a);
    case SYS_readlinkat: return on_path(c, "readlinkat", kReadlink, a, b);
    case SYS_mkdir: return on_path(c, "mkdir", kMkdir, AT_FDCWD, a);
    case SYS_mkdirat: return on_path(c, "mkdirat", kMkdir, a, b);
    case SYS_rename: return on_two_paths(c, "rename", kRename, AT_FDCWD, a, AT_FDCWD, b);
    case SYS_renameat: return on_two_paths(c, "renameat", kRename, a, b, d, e);
    case SYS_renameat2: return on_two_paths(c, "renameat2", kRename, a, b, d, e);
    case SYS_unlink: return on_path(c, "unlink", kRemove, AT_FDCWD, a);
    case SYS_rmdir: return on_path(c, "rmdir", kRemove, AT_FDCWD, a);
    case SYS_unlinkat: return on_path(c, "unlinkat", kRemove, a, b);
    case SYS_link: return on_two_paths(c, "link", kOtherPathCall, AT_FDCWD, a, AT_FDCWD, b);
    case SYS_linkat: return on_two_paths(c, "linkat", kOtherPathCall, a, b, d, e);
    case SYS_symlink: return on_path(c, "symlink", kOtherPathCall, AT_FDCWD, b);
    case SYS_symlinkat: return on_path(c, "symlinkat", kOtherPathCall, b, d);
    case SYS_truncate: return on_path(c, "truncate", kTruncate, AT_FDCWD, a);
    case SYS_chmod: return on_path(c, "chmod", kOtherPathCall, AT_FDCWD, a);
    case SYS_chown: return on_path(c, "chown", kOtherPathCall, AT_FDCWD, a);
    case SYS_lchown: return on_path(c, "lchown", kOtherPathCall, AT_FDCWD, a);
    case SYS_utime: return on_path(c, "utime", kOtherPathCall, AT_FDCWD, a);
    case SYS_utimes: return on_path(c, "utimes", kOtherPathCall, AT_FDCWD, a);
    case SYS_statfs: return on_path(c, "statfs", kOtherPathCall, AT_FDCWD, a);
    case SYS_chdir: return on_path(c, "chdir", kOtherPathCall, AT_FDCWD, a);
    case SYS_mknod: return on_path(c, "mknod", kOtherPathCall, AT_FDCWD, a);
    case SYS_getxattr: return on_path(c, "getxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_lgetxattr: return on_path(c, "lgetxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_setxattr: return on_path(c, "setxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_lsetxattr: return on_path(c, "lsetxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_listxattr: return on_path(c, "listxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_llistxattr: return on_path(c, "llistxattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_removexattr: return on_path(c, "removexattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_lremovexattr: return on_path(c, "lremovexattr", kOtherPathCall, AT_FDCWD, a);
    case SYS_fchmodat: return on_path(c, "fchmodat", kOtherPathCall, a, b);
    case SYS_fchownat: return on_path(c, "fchownat", kOtherPathCall, a, b);
    case SYS_futimesat: return on_path(c, "futimesat", kOtherPathCall, a, b);
    case SYS_mknodat: return on_path(c, "mknodat", kOtherPathCall, a, b);
    case SYS_utimensat:
        return b ? on_path(c, "utimensat", kOtherPathCall, a, b) : on_fd(c, "utimensat", kOtherPathCall, a);
    case SYS_inotify_add_watch: return on_path(c, "inotify_add_watch", kOtherPathCall, AT_FDCWD, b);
    case SYS_ftruncate: return on_fd(c, "ftruncate", kTruncate, a);
    case SYS_fallocate: return on_fd(c, "fallocate", kWrite, a);
    case SYS_fsync: return on_fd(c, "fsync", kSync, a);
    case SYS_fdatasync: return on_fd(c, "fdatasync", kSync, a);
    case SYS_syncfs: return on_fd(c, "syncfs", kSync, a);
    case SYS_sync_file_range: return on_fd(c, "sync_file_range", kSync, a);
    case SYS_sync:
        c->name = "sync";
        c->kind = kSync;
        snprintf(c->path, sizeof c->path, "(every file system)");
        return 1;
    case SYS_getdents: return on_fd(c, "getdents", kList, a);
    case SYS_getdents64: return on_fd(c, "getdents64", kList, a);
    case SYS_fchdir: return on_fd(c, "fchdir", kOtherPathCall, a);
    case SYS_fstatfs: return on_fd(c, "fstatfs", kOtherPathCall, a);
    case SYS_read: return on_fd(c, "read", kRead, a);
    case SYS_pread64: return on_fd(c, "pread64", kRead, a);
    case SYS_readv: return on_fd(c, "readv", kRead, a);
    case SYS_preadv: return on_fd(c, "preadv", kRead, a);
    case SYS_preadv2: return on_fd(c, "preadv2", kRead, a);
    case SYS_sendfile: return on_fd(c, "sendfile", kRead, b);
    case SYS_copy_file_range: return on_fd(c, "copy_file_range", kRead, a);
    case SYS_write: return on_fd(c, "write", kWrite, a);
    case SYS_pwrite64: return on_fd(c, "pwrite64", kWrite, a);
    case SYS_writev: return on_fd(c, "writev", kWrite, a);
    case SYS_pwritev: return on_fd(c, "pwritev", kWrite, a);
    case SYS_pwritev2: return on_fd(c, "pwritev2", kWrite, a);
    case SYS_flock: return on_fd(c, "flock", kLock, a);
    case SYS_fcntl: return is_lock_command(b) && on_fd(c, "fcntl", kLock, a);
    default: return 0;
    }
}

static const char *kind_name(int kind)
{
    for (int i = 0; i < kFileCallKinds; ++i) {
        if (kind & (1 << i))
            return voq_file_call_names[i];
    }
    return "other";
}

// Writes the call down with the thread's stack from the call's own place.
static void record(const struct call *c, const greg_t *r)
{
    void *frames[kFrames];
    const int count = backtrace(frames, kFrames);
    // The handler's own frames and the signal frame come first: the stack
    // starts at the interrupted call's place (its instruction pointer, as
    // the unwinder gives it for the frame a signal stopped).
    const uintptr_t place = (uintptr_t)r[REG_RIP];
    int first = 0;
    while (first < count && (uintptr_t)frames[first] != place)
        ++first;
    void *const *stack = first < count ? frames + first : (void *const *)&place;
    const int depth = first < count ? count - first : 1;
    for (int i = 0; i < depth; ++i) {
        if (!in_maps((uintptr_t)stack[i])) {
            write_maps();
            break;
        }
    }
    ++g_recorded;
    put_text("call ");
    put_number((unsigned long)g_recorded, 10);
    put_text(" ");
    put_time();
    put_text(" ");
    put_text(c->name);
    put_text(" ");
    put_text(kind_name(c->kind));
    put_text("\t");
    put_path(c->path);
    if (c->second[0]) {
        put_text("\t");
        put_path(c->second);
    }
    put_text("\nframes");
    for (int i = 0; i < depth; ++i) {
        put_text(" 0x");
        put_number((unsigned long)(uintptr_t)stack[i], 16);
    }
    put_text("\n");
    flush_line();
}

// ----- the calls the handler makes differently -----
static const unsigned long kSigsysBit = 1UL << (SIGSYS - 1);
static const unsigned long kNeverBlocked = (1UL << (SIGKILL - 1)) | (1UL << (SIGSTOP - 1)) | (1UL << (SIGSYS - 1));

// rt_sigprocmask: the thread's mask is the one the signal frame returns to,
// never with SIGSYS in it.
static long mask_call(ucontext_t *uc, const greg_t *r)
{
    const long how = r[REG_RDI];
    const unsigned long *set = (const unsigned long *)r[REG_RSI];
    unsigned long *old = (unsigned long *)r[REG_RDX];
    if (r[REG_R10] != 8)
        return -EINVAL;
    unsigned long *mask = (unsigned long *)&uc->uc_sigmask;
    const unsigned long before = *mask;
    unsigned long after = before;
    if (set) {
        if (how == SIG_BLOCK)
            after = before | *set;
        else if (how == SIG_UNBLOCK)
            after = before & ~*set;
        else if (how == SIG_SETMASK)
            after = *set;
        else
            return -EINVAL;
    }
    if (old)
        *old = before;
    *mask = after & ~kNeverBlocked;
    return 0;
}

// The kernel's form of a signal's handling.
struct kernel_action
{
    void *handler;
    unsigned long flags;
    void *restorer;
    unsigned long mask;
};

// rt_sigaction: a handler's mask never holds SIGSYS, and SIGSYS keeps the
// watch's handler.
static long action_call(const greg_t *r)
{
    const long sig = r[REG_RDI];
    const struct kernel_action *wanted = (const struct kernel_action *)r[REG_RSI];
    if (sig == SIGSYS && wanted)
        return raw_call(SYS_rt_sigaction, sig, 0, r[REG_RDX], r[REG_R10], 0, 0);
    if (!wanted)
        return raw_call(SYS_rt_sigaction, sig, 0, r[REG_RDX], r[REG_R10], 0, 0);
    struct kernel_action copy = *wanted;
    copy.mask &= ~kSigsysBit;
    return raw_call(SYS_rt_sigaction, sig, (long)&copy, r[REG_RDX], r[REG_R10], 0, 0);
}

static void send_back(greg_t *r)
{
    const unsigned slot = g_nextSlot++ % kSlots;
    voq_watch_return_to[slot] = (void *)r[REG_RIP];
    r[REG_RIP] = (greg_t)(uintptr_t)(voq_watch_trampolines + 8 * slot);
}

// Another SIGSYS (a seccomp filter's): what the program had for it.
static void pass_on(int sig, siginfo_t *info, void *context)
{
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    signal(SIGSYS, SIG_DFL);
    raise(SIGSYS);
}

static void on_call(int sig, siginfo_t *info, void *context)
{
    if (info->si_code != kUserDispatch) {
        pass_on(sig, info, context);
        return;
    }
    g_selector = kAllow;
    const int savedErrno = errno;
    ucontext_t *uc = (ucontext_t *)context;
    greg_t *r = uc->uc_mcontext.gregs;
    // The kernel puts the call's number back in rax.
    const long n = r[REG_RAX];
    if (n == SYS_rt_sigprocmask) {
        r[REG_RAX] = mask_call(uc, r);
    } else if (n == SYS_rt_sigaction) {
        r[REG_RAX] = action_call(r);
    } else {
        static struct call c;
        if (file_call(n, r, &c))
            record(&c, r);
        send_back(r);
    }
    errno = savedErrno;
    g_selector = kBlock;
    // The frame's return, from the stretch the kernel lets through.
    ((void (*)(void *))(void *)voq_watch_region)(context);
}

// ----- arming -----
// Every handler the program has set keeps SIGSYS unblocked while it runs.
static void unblock_sigsys_everywhere(void)
{
    for (int sig = 1; sig < 65; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP || sig == SIGSYS)
            continue;
        struct kernel_action now;
        if (raw_call(SYS_rt_sigaction, sig, 0, (long)&now, 8, 0, 0) != 0)
            continue;
        if (now.mask & kSigsysBit) {
            now.mask &= ~kSigsysBit;
            raw_call(SYS_rt_sigaction, sig, (long)&now, 0, 8, 0, 0);
        }
    }
    sigset_t sigsys;
    sigemptyset(&sigsys);
    sigaddset(&sigsys, SIGSYS);
    pthread_sigmask(SIG_UNBLOCK, &sigsys, NULL);
}

static void open_log(void)
{
    const char *folder = getenv("VOQ_GUI_WATCH_LOG");
    char file[PATH_MAX];
    snprintf(file, sizeof file, "%s/watch-%d.log", folder && *folder ? folder : ".", (int)getpid());
    g_log = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

int voq_gui_watch_arm(void);
int voq_gui_watch_armed(void);
long voq_gui_watch_recorded(void);

static int arm(const char *by)
{
    int expected = 0;
    if (!atomic_compare_exchange_strong(&g_armed, &expected, 1))
        return atomic_load(&g_armed) == 2;
    open_log();
    if (g_log < 0)
        return 0;
    char exe[PATH_MAX];
    const long length = syscall(SYS_readlink, "/proc/self/exe", exe, sizeof exe - 1);
    exe[length > 0 ? length : 0] = '\0';
    const char *home = getenv("HOME");
    put_text("watch pid=");
    put_number((unsigned long)getpid(), 10);
    put_text(" thread=");
    put_number((unsigned long)gettid(), 10);
    put_text(" by=");
    put_text(by);
    put_text(" at=");
    put_time();
    put_text("\tprogram=");
    put_path(exe);
    put_text("\thome=");
    put_path(home ? home : "");
    put_text("\n");
    flush_line();
    // The unwinder loads now, not inside the handler.
    void *warm[4];
    backtrace(warm, 4);
    unblock_sigsys_everywhere();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = on_call;
    // The handler runs with the thread's own mask (a call it makes for the
    // thread waits as the thread would), and a SIGSYS in it is its own.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSYS, &action, &g_previous);
    write_maps();
    const unsigned long start = (unsigned long)(uintptr_t)voq_watch_region;
    const unsigned long size = (unsigned long)(voq_watch_region_end + 1 - voq_watch_region);
    if (prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_ON, start, size, &g_selector) != 0) {
        const int why = errno;
        sigaction(SIGSYS, &g_previous, NULL);
        put_text("refused the kernel's syscall user dispatch (Linux 5.11 or later on x86-64): ");
        put_text(strerror(why));
        put_text("\n");
        flush_line();
        return 0;
    }
    atomic_store(&g_armed, 2);
    g_selector = kBlock;
    return 1;
}

int voq_gui_watch_arm(void)
{
    return arm("control");
}

int voq_gui_watch_armed(void)
{
    return atomic_load(&g_armed) == 2;
}

long voq_gui_watch_recorded(void)
{
    return g_recorded;
}

// ----- the first paint -----
static int g_meant = -1;

static int meant(void)
{
    if (g_meant < 0) {
        const char *folder = getenv("VOQ_GUI_WATCH_LOG");
        g_meant = folder && *folder && voq_program_meant("VOQ_GUI_WATCH_PROGRAM");
    }
    return g_meant;
}

// QBackingStore::flush(const QRegion &, QWindow *, const QPoint &): Qt's
// widgets hand each painted picture to the window system through it, on the
// GUI thread.
void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(void *store, const void *region, void *window,
                                                           const void *offset);
void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(void *store, const void *region, void *window,
                                                           const void *offset)
{
    static void (*next)(void *, const void *, void *, const void *);
    if (!next)
        next = (void (*)(void *, const void *, void *, const void *))dlsym(
            RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");
    next(store, region, window, offset);
    if (atomic_load(&g_armed) == 0 && meant())
        arm("first-paint");
}
