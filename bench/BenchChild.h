#pragma once

// Helpers of the benchmarks that measure a child process: its time, its peak
// memory from the kernel's accounting and its first line of output, and the
// resident memory a process reports about itself.

#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// kB of a line ("VmRSS:", "VmHWM:") of /proc/self/status.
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

struct ChildResult
{
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;     // from the kernel's accounting of the child
    std::string output;  // first line the child printed
};

inline ChildResult RunChild(const std::vector<std::string> &args)
{
    ChildResult result;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return result;
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buffer[512];
    ssize_t n;
    while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, size_t(n));
    close(pipefd[0]);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    wait4(pid, &status, 0, &usage);
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.peakKb = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const size_t eol = result.output.find('\n');
    if (eol != std::string::npos)
        result.output.resize(eol);
    return result;
}

} // namespace bench
