#pragma once

// Helpers of the benchmarks that measure a child process: its time, its peak
// memory from the kernel's accounting and its output, and the resident memory
// a process reports about itself.

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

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
    long peakKb = 0;        // from the kernel's accounting of the child
    std::string output;     // first line the child printed
    std::string allOutput;  // everything it printed on standard output
    int exitCode = -1;      // its exit code, or -1
    int signal = 0;         // the signal that ended it, or 0
};

// Runs a program (found on the PATH) with its standard output captured,
// standard error passed through and on its standard input `input` (a pass
// phrase it asks for) and then nothing (a program that would ask another
// question fails instead of waiting); env entries ("NAME=value") are set for
// it on top of this process's environment, or with inherit false, env alone
// is its environment (a figure that must not depend on who runs the
// benchmark).
inline ChildResult RunChild(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                            const std::string &input = std::string(), bool inherit = true)
{
    ChildResult result;
    int pipefd[2];
    int inputfd[2] = {-1, -1};
    if (args.empty() || pipe(pipefd) != 0)
        return result;
    if (!input.empty() && pipe(inputfd) != 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return result;
    }
    std::vector<std::string> environment;
    for (char **e = environ; inherit && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string &set : env)
            replaced = replaced || entry.compare(0, set.find('=') + 1, set, 0, set.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char *> argv, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int infd = inputfd[0] >= 0 ? inputfd[0] : open("/dev/null", O_RDONLY);
        if (infd >= 0) {
            dup2(infd, STDIN_FILENO);
            close(infd);
        }
        if (inputfd[1] >= 0)
            close(inputfd[1]);
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipefd[1]);
    if (inputfd[1] >= 0) {
        // A few bytes: the pipe takes them whole; a child gone already is
        // no reason to end the benchmark.
        close(inputfd[0]);
        struct sigaction ignore, previous;
        std::memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous);
        (void)!write(inputfd[1], input.data(), input.size());
        close(inputfd[1]);
        sigaction(SIGPIPE, &previous, nullptr);
    }
    // Read until the child has ended, not until every holder of the pipe
    // has let it go: programs the child started (the web engine's helper
    // processes) may keep its output open for seconds after it ended, and
    // that is not the child's time. The end is seen at once through a
    // process descriptor; without one, by a look every millisecond.
    const int ended = int(syscall(SYS_pidfd_open, pid, 0));
    char buffer[4096];
    bool open = true;
    double endSeconds = -1;
    while (open) {
        struct pollfd fds[2] = {{pipefd[0], POLLIN, 0}, {ended, POLLIN, 0}};
        const int ready = poll(fds, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 1);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(pipefd[0], buffer, sizeof buffer);
            if (n > 0)
                result.output.append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR)
                open = false;
        }
        bool gone = ended >= 0 && (fds[1].revents & POLLIN) != 0;
        if (ended < 0) {
            // Ended, left to be reaped below.
            siginfo_t info;
            std::memset(&info, 0, sizeof info);
            gone = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
        }
        if (gone && open) {
            endSeconds = clock.nsecsElapsed() / 1e9;
            // What it wrote before it ended is in the pipe already.
            fcntl(pipefd[0], F_SETFL, fcntl(pipefd[0], F_GETFL) | O_NONBLOCK);
            ssize_t n;
            while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0)
                result.output.append(buffer, size_t(n));
            open = false;
        }
    }
    if (ended >= 0)
        close(ended);
    close(pipefd[0]);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    wait4(pid, &status, 0, &usage);
    result.seconds = endSeconds >= 0 ? endSeconds : clock.nsecsElapsed() / 1e9;
    result.peakKb = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.allOutput = result.output;
    const size_t eol = result.output.find('\n');
    if (eol != std::string::npos)
        result.output.resize(eol);
    return result;
}

} // namespace bench
