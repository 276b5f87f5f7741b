#pragma once

// Busy loops beside a benchmark, as other programs keep a machine busy, on
// cores the program under measure does not run on: a busy machine takes
// processors from a program, it does not share the program's own. The cores
// are chosen once per benchmark:
//   - started on some of the machine's cores (taskset -c 4-7 ...), the program
//     keeps those and the loops go on the online cores it was not given;
//   - started on all of them, the last `count` cores take the loops and, while
//     they spin, every thread of this process (and what it starts meanwhile:
//     a child process inherits the mask of the thread that starts it) is kept
//     to the others; the masks are put back when the loops end.
// Each loop is a process of its own, pinned to its core: a shell's loop
// started without a fork of this process (vfork, then exec), so it holds
// nothing of this one's memory or locks. A forked copy that never ran
// another program shared every page of the program copy-on-write while it
// spun: each page the program wrote afterwards was copied and the other
// cores' address caches flushed by interrupts, a cost no other program on
// the machine puts on it. The benchmark prints which cores spin and which
// run the program (Describe()).
//
//   {
//       bench::BusyCores busy(4);
//       std::printf("%s\n", busy.Describe().c_str());
//       ... the measured run ...
//   }

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace cores {

// The cores of a mask, in order.
inline std::vector<int> Of(const cpu_set_t &set)
{
    std::vector<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            list.push_back(cpu);
    }
    return list;
}

inline cpu_set_t Mask(const std::vector<int> &list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : list)
        CPU_SET(cpu, &set);
    return set;
}

// "0-3,6": the online cores as the kernel lists them.
inline std::vector<int> Online()
{
    std::ifstream in("/sys/devices/system/cpu/online");
    std::string text;
    std::getline(in, text);
    std::vector<int> list;
    size_t at = 0;
    while (at < text.size()) {
        const size_t comma = text.find(',', at);
        const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const size_t dash = part.find('-');
        const int from = std::atoi(part.c_str());
        const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
        for (int cpu = from; cpu <= to; ++cpu)
            list.push_back(cpu);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    if (list.empty()) {
        for (long cpu = 0; cpu < sysconf(_SC_NPROCESSORS_ONLN); ++cpu)
            list.push_back(int(cpu));
    }
    return list;
}

inline std::string Text(const std::vector<int> &list)
{
    std::string text;
    for (size_t i = 0; i < list.size();) {
        size_t j = i;
        while (j + 1 < list.size() && list[j + 1] == list[j] + 1)
            ++j;
        text += (text.empty() ? "" : ",") + std::to_string(list[i]);
        if (j > i)
            text += "-" + std::to_string(list[j]);
        i = j + 1;
    }
    return text.empty() ? "none" : text;
}

// The ids of this process's threads now.
inline std::vector<pid_t> Threads()
{
    std::vector<pid_t> ids;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                ids.push_back(pid_t(std::atoi(entry->d_name)));
        }
        closedir(dir);
    }
    return ids;
}

} // namespace cores

class BusyCores
{
public:
    explicit BusyCores(int count)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        m_program = cores::Of(allowed);
        const std::vector<int> online = cores::Online();
        for (int cpu : online) {
            if (!CPU_ISSET(cpu, &allowed))
                m_spinning.push_back(cpu);
        }
        if (m_spinning.empty() && m_program.size() > 1) {
            // All cores are the program's: the last ones spin, the rest run it.
            const size_t spin = std::min<size_t>(size_t(count), m_program.size() - 1);
            m_spinning.assign(m_program.end() - long(spin), m_program.end());
            m_program.resize(m_program.size() - spin);
            KeepThreadsTo(m_program);
        }
        if (int(m_spinning.size()) > count)
            m_spinning.resize(size_t(count));
        for (int cpu : m_spinning)
            Spin(cpu);
    }

    ~BusyCores()
    {
        for (pid_t pid : m_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (m_masks.empty())
            return;
        // Threads made while the loops ran took the narrowed mask: they get
        // the process's first one.
        const cpu_set_t first = cores::Mask(m_original);
        for (pid_t tid : cores::Threads()) {
            const auto saved = std::find_if(m_masks.begin(), m_masks.end(),
                                            [tid](const std::pair<pid_t, cpu_set_t> &m) { return m.first == tid; });
            const cpu_set_t &mask = saved != m_masks.end() ? saved->second : first;
            sched_setaffinity(tid, sizeof mask, &mask);
        }
    }

    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    // How many loops spin (fewer than asked when the machine has no room).
    int Count() const { return int(m_pids.size()); }
    const std::vector<int> &ProgramCores() const { return m_program; }
    const std::vector<int> &SpinningCores() const { return m_placed; }

    std::string Describe() const
    {
        return std::to_string(m_pids.size()) + " busy loop(s) on core(s) " + cores::Text(m_placed)
               + ", the program on core(s) " + cores::Text(m_program)
               + (m_masks.empty() ? std::string() : " (kept to them while the loops spin)");
    }

private:
    void KeepThreadsTo(const std::vector<int> &list)
    {
        cpu_set_t current;
        CPU_ZERO(&current);
        sched_getaffinity(0, sizeof current, &current);
        m_original = cores::Of(current);
        const cpu_set_t narrow = cores::Mask(list);
        for (pid_t tid : cores::Threads()) {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            if (sched_getaffinity(tid, sizeof mask, &mask) != 0)
                continue;
            if (sched_setaffinity(tid, sizeof narrow, &narrow) == 0)
                m_masks.emplace_back(tid, mask);
        }
    }

    // A process that spins on the core until it is ended; none when the
    // core cannot be given to it (it never spins on the program's cores).
    // The child is placed on its core before it runs the shell, and says
    // so through a pipe that the shell's start closes.
    void Spin(int cpu)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        const cpu_set_t one = cores::Mask({cpu});
        static char shell[] = "/bin/sh";
        static char dashC[] = "-c";
        static char loop[] = "while :; do :; done";
        char *argv[] = {shell, dashC, loop, nullptr};
        char *noEnvironment[] = {nullptr};  // nothing preloaded into it
        // vfork: this thread waits until the child runs the shell; the child
        // makes only system calls meanwhile.
        const pid_t pid = vfork();
        if (pid == 0) {
            const char placed = sched_setaffinity(0, sizeof one, &one) == 0 ? 1 : 0;
            if (write(ready[1], &placed, 1) != 1 || !placed)
                _exit(0);
            execve(shell, argv, noEnvironment);
            const char failed = 0;
            (void)!write(ready[1], &failed, 1);
            _exit(127);
        }
        close(ready[1]);
        // One byte: placed and running the shell; a second: the shell did
        // not start. The child has done either when vfork returns here.
        char answer[2] = {0, 0};
        const ssize_t got = pid > 0 ? read(ready[0], answer, sizeof answer) : 0;
        if (got == 1 && answer[0]) {
            m_pids.push_back(pid);
            m_placed.push_back(cpu);
        } else if (pid > 0) {
            waitpid(pid, nullptr, 0);
        }
        close(ready[0]);
    }

    std::vector<int> m_program;
    std::vector<int> m_spinning;
    std::vector<int> m_placed;
    std::vector<int> m_original;
    std::vector<std::pair<pid_t, cpu_set_t>> m_masks;
    std::vector<pid_t> m_pids;
};

} // namespace bench
