#pragma once

// The page cache emptied, as after a boot or after other programs' large
// files pushed the program's code out of memory: a cold start reads the
// program and its libraries from the disk again. Only clean pages go (a file
// written and not yet on the disk keeps its pages: sync it first, see
// WriteBack), and none that a running process has mapped. It takes root (the
// kernel's /proc/sys/vm/drop_caches); it costs every program on the machine
// its cached files, so a benchmark drops it before each start it times, not
// in a loop.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace bench {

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
