#pragma once

// Memory figures of this process for the benchmarks, from /proc/self.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

// kB of a line ("VmRSS:", "VmHWM:") of /proc/self/status; -1 when unread.
inline long StatusKb(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0) {
            value = std::strtol(line + n, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Lets the peak resident size ("VmHWM:") start again from the current one.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
