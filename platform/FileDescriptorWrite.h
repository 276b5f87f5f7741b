#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

// Writes all of `length` bytes to a descriptor, going on after a short write
// and after a signal's interruption. System calls only, so a signal handler
// (the crash report) may call it as the log's writing thread does. False when
// a write fails.
inline bool WriteAllToDescriptor(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= std::size_t(n);
    }
    return true;
}
