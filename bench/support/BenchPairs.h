#pragma once

// What every benchmark shares: whole child processes timed from outside with
// their peak memory, pairs of (ours, reference) run in alternating order so
// that neither side always meets the warmer cache, and the median of the
// per-pair ratios. The machine may be busy: the load average is printed first,
// and figures are only compared within a pair.

#include "bench/BenchChild.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The running program's own path, to start it again as a child.
inline std::string SelfPath()
{
    char path[4096];
    const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len <= 0)
        return std::string();
    path[len] = '\0';
    return path;
}

inline void PrintLoad()
{
    FILE *f = std::fopen("/proc/loadavg", "r");
    char line[128] = "?";
    if (f) {
        if (!std::fgets(line, sizeof line, f))
            line[0] = '\0';
        std::fclose(f);
    }
    line[std::strcspn(line, "\n")] = '\0';
    std::printf("load average: %s (%ld cores)\n", line, sysconf(_SC_NPROCESSORS_ONLN));
}

// Writes back what earlier runs left dirty on the file system of path, so
// that a run that writes hundreds of mebibytes does not pay for the one before.
inline void SettleDisk(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// The last line of a child's output that starts with prefix ("" when none):
// programs print lines of their own before the benchmark's.
inline std::string LastLineStarting(const std::string &output, const std::string &prefix)
{
    size_t at = output.size();
    while (at > 0) {
        const size_t begin = output.rfind('\n', at - 1);
        const size_t start = begin == std::string::npos ? 0 : begin + 1;
        if (output.compare(start, prefix.size(), prefix) == 0)
            return output.substr(start, output.find('\n', start) - start);
        if (begin == std::string::npos)
            break;
        at = begin;
    }
    return std::string();
}

// Pairs of one case: each prints a line as it comes; the summary is the
// median of ours / reference over the pairs.
class Pairs
{
public:
    Pairs(std::string name, std::string unit) : m_name(std::move(name)), m_unit(std::move(unit)) {}

    // Whether ours runs first in pair i: alternating.
    static bool OursFirst(int i) { return i % 2 == 0; }

    void Add(double ours, double reference)
    {
        m_ratios.push_back(reference > 0 ? ours / reference : 0);
        std::printf("  %-34s pair %2zu: ours %10.4f %s, reference %10.4f %s, ratio %.3f\n", m_name.c_str(),
                    m_ratios.size(), ours, m_unit.c_str(), reference, m_unit.c_str(), m_ratios.back());
        std::fflush(stdout);
    }

    // Runs pair i in its order (see OursFirst): {ours, reference}.
    template <class Ours, class Reference>
    static std::pair<double, double> Run(int i, Ours ours, Reference reference)
    {
        double first = 0, second = 0;
        if (OursFirst(i)) {
            first = ours();
            second = reference();
        } else {
            second = reference();
            first = ours();
        }
        return {first, second};
    }

    double MedianRatio() const { return Median(m_ratios); }
    double WorstRatio() const { return m_ratios.empty() ? 0 : *std::max_element(m_ratios.begin(), m_ratios.end()); }
    const std::string &Name() const { return m_name; }

    void PrintSummary() const
    {
        std::printf("%-36s median ratio %.3f over %zu pairs\n", m_name.c_str(), MedianRatio(), m_ratios.size());
        std::fflush(stdout);
    }

private:
    std::string m_name;
    std::string m_unit;
    std::vector<double> m_ratios;
};

// The last line of every benchmark.
inline void PrintRatio(double ratio)
{
    std::printf("ratio=%.3f\n", ratio);
    std::fflush(stdout);
}

// The exit code of a benchmark whose targets were all met (0) or not (3).
constexpr int kTargetMissed = 3;

// Every target a benchmark prints, judged in one place so that its ratio=
// line and its exit code carry each of them: each figure over its target
// (for a least, the target over the figure), the worst of them the ratio,
// <= 1 when every target is met.
class Targets
{
public:
    // A figure that must stay at or below `most`.
    void AtMost(const std::string &what, double figure, double most, const std::string &unit = std::string())
    {
        Add(what, figure, most, unit, most > 0 ? figure / most : 0, "<=");
    }
    // Below `limit`, as a memory budget is read.
    void Below(const std::string &what, double figure, double limit, const std::string &unit = std::string())
    {
        Add(what, figure, limit, unit, limit > 0 ? figure / limit : 0, "<");
    }
    // A figure that must reach `least`.
    void AtLeast(const std::string &what, double figure, double least, const std::string &unit = std::string())
    {
        Add(what, figure, least, unit, figure > 0 ? least / figure : 1e9, ">=");
    }

    double Worst() const
    {
        double worst = 0;
        for (const Target &t : m_targets)
            worst = std::max(worst, t.over);
        return worst;
    }
    bool Met() const
    {
        return std::all_of(m_targets.begin(), m_targets.end(), [](const Target &t) { return t.met; });
    }

    // Every target's line, then the ratio= line; the exit code to return.
    int Finish() const
    {
        std::printf("targets (ratio= is the worst figure over its target, <= 1 when every target is met):\n");
        for (const Target &t : m_targets)
            std::printf("  %s: %s\n", t.line.c_str(), t.met ? "met" : "missed");
        PrintRatio(Worst());
        return Met() ? 0 : kTargetMissed;
    }

private:
    struct Target
    {
        std::string line;
        double over = 0;
        bool met = true;
    };

    void Add(const std::string &what, double figure, double target, const std::string &unit, double over,
             const char *sign)
    {
        char line[512];
        std::snprintf(line, sizeof line, "%s %.3f%s%s (target %s %.3g%s%s, %.3f of it)", what.c_str(), figure,
                      unit.empty() ? "" : " ", unit.c_str(), sign, target, unit.empty() ? "" : " ", unit.c_str(),
                      over);
        const bool met = std::string(sign) == "<" ? figure < target
                         : std::string(sign) == "<=" ? figure <= target
                                                     : figure >= target;
        m_targets.push_back({line, over, met});
    }

    std::vector<Target> m_targets;
};

} // namespace bench
