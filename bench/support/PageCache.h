#pragma once

// What a benchmark wrote, out of the page cache, and the program's own code
// back in, before a case that is not about writing: a gibibyte of packages
// just written (the stand-in's, or a download and install before) pushes the
// program's and Qt's code out of memory, and the next case's first moments
// would time the machine reading it back (the GUI thread waiting in the
// kernel for a page of a mapped file) instead of what the program does.
// Nothing here goes through the C library's file calls: the slow disk
// (SlowDisk.c, preloaded) counts those of the GUI thread as the program's.
//
//   bench::PageCache::DropFiles(folder);        // what the run wrote there
//   const bench::PageCache::Warmed w = bench::PageCache::WarmMappedFiles();
//   std::printf("%s\n", w.Describe().c_str());

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace bench {
namespace PageCache {

inline int OpenRead(const std::string &path)
{
    return int(::syscall(SYS_openat, AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC));
}

inline void Close(int fd)
{
    ::syscall(SYS_close, fd);
}

inline long long SizeOf(int fd)
{
    struct stat st {};
    return ::syscall(SYS_fstat, fd, &st) == 0 && S_ISREG(st.st_mode) ? (long long)st.st_size : -1;
}

// The files this process maps (the program, Qt and the other libraries, the
// fonts), from /proc/self/maps.
inline std::vector<std::string> MappedFiles()
{
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find(" /");
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash + 1);
        if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0 || path.rfind("/memfd:", 0) == 0
            || path.find(" (deleted)") != std::string::npos)
            continue;
        files.insert(path);
    }
    return std::vector<std::string>(files.begin(), files.end());
}

struct Warmed
{
    int files = 0;
    long long bytes = 0;
    long long outBytes = 0;  // what was not in memory (pushed out, or never read) and was read

    std::string Describe() const
    {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the program's mapped files read back into memory: %.1f of %.0f MiB in %d files were not "
                      "there (pushed out, or never read yet)",
                      double(outBytes) / 1048576.0, double(bytes) / 1048576.0, files);
        return text;
    }
};

// Every file this process maps read back into the page cache where the
// cache has lost pages of it (counted, then read with readahead, which
// returns once they are in). A few milliseconds when nothing was lost.
inline Warmed WarmMappedFiles()
{
    Warmed warmed;
    const long page = sysconf(_SC_PAGESIZE);
    for (const std::string &path : MappedFiles()) {
        const int fd = OpenRead(path);
        if (fd < 0)
            continue;
        const long long size = SizeOf(fd);
        if (size <= 0) {
            Close(fd);
            continue;
        }
        ++warmed.files;
        warmed.bytes += size;
        void *map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            std::vector<unsigned char> resident(size_t((size + page - 1) / page));
            if (::mincore(map, size_t(size), resident.data()) == 0) {
                for (unsigned char r : resident)
                    warmed.outBytes += (r & 1) ? 0 : page;
            }
            ::munmap(map, size_t(size));
        }
        ::syscall(SYS_readahead, fd, 0LL, size_t(size));
        Close(fd);
    }
    return warmed;
}

// The regular files under folder of at least minBytes written back and
// dropped from the page cache (what a benchmark wrote and will not read
// soon); their bytes.
inline long long DropFiles(const std::string &folder, long long minBytes = 8 << 20)
{
    long long dropped = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || error)
            continue;
        const std::string path = it->path().string();
        const int fd = OpenRead(path);
        if (fd < 0)
            continue;
        const long long size = SizeOf(fd);
        if (size >= minBytes) {
            // Dirty pages are not dropped: written back first.
            ::syscall(SYS_fdatasync, fd);
            ::syscall(SYS_fadvise64, fd, 0LL, 0LL, POSIX_FADV_DONTNEED);
            dropped += size;
        }
        Close(fd);
    }
    return dropped;
}

} // namespace PageCache

// The page cache emptied, as after a boot or after other programs' large
// files pushed the program's code out of memory: a cold start reads the
// program and its libraries from the disk again. Only clean pages go (a file
// written and not yet on the disk keeps its pages: sync it first, see
// WriteBack), and none that a running process has mapped. It takes root (the
// kernel's /proc/sys/vm/drop_caches); it costs every program on the machine
// its cached files, so a benchmark drops it before each start it times, not
// in a loop.

namespace pagecache {

constexpr const char *kControl = "/proc/sys/vm/drop_caches";

// Why the page cache cannot be dropped here; empty when it can.
inline std::string Refusal()
{
    if (::access(kControl, W_OK) == 0)
        return std::string();
    return std::string(kControl) + ": " + std::strerror(errno) + (geteuid() != 0 ? " (not root)" : "");
}

// Drops the clean cached pages, dentries and inodes; false when it could not.
inline bool Drop()
{
    const int fd = ::open(kControl, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return done;
}

// Puts what was written to the file on the disk, so that a drop takes its
// pages too.
inline bool WriteBack(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

} // namespace pagecache
} // namespace bench
