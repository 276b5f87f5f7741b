#pragma once

// Chains of functions of the GUI thread, named: where it made the file calls
// the slow disk delayed (bench/support/SlowDisk.c, preloaded: the GUI thread
// is the thread that let the disk be slow, and the slow disk keeps the stack
// of each of its delayed calls), and where it was in a stall (the stall
// meter's stack samples, bench/support/StallMeter.h). Each is named by its
// chain of functions: the program's own frames with their source lines
// (addr2line over the debug information of this program and of our
// libraries), the other libraries' frames by their exported names. Calls or
// samples of the same chain are printed once, with their count.
//
//   bench::SlowDiskCalls calls;    // found with dlsym in the preloaded library
//   calls.Clear();                 // at a moment's start
//   ... the moment ...
//   std::vector<bench::DiskCall> made = calls.Take();
//   bench::PrintDiskCalls(made, "    ", stallFrom, stallTo, home);
//   bench::PrintStackSamples(stalls.stacks, "    ");

#include "bench/support/BenchPairs.h"
#include "bench/support/StallMeter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct DiskCall
{
    int kind = 0;      // 1 open, 2 truncate, 4 sync, 8 rename, 16 removal (an open that truncates: 3),
                       // 32 stat, 64 access, 128 mkdir, 256 readlink, 512 read, 1024 lock
    double at = 0;     // its start, CLOCK_MONOTONIC seconds (bench::Now)
    std::string path;  // the path it was judged by
    std::vector<void *> frames;  // return addresses, the slow disk's own first
};

// The slow disk's record of the GUI thread's delayed calls.
class SlowDiskCalls
{
public:
    SlowDiskCalls()
        : m_recorded(reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "voq_slow_disk_recorded"))),
          m_record(reinterpret_cast<int (*)(long, int *, double *, char *, int, void **, int)>(
              dlsym(RTLD_DEFAULT, "voq_slow_disk_record"))),
          m_clear(reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "voq_slow_disk_clear_records")))
    {
    }

    bool Loaded() const { return m_recorded && m_record && m_clear; }
    void Clear()
    {
        if (Loaded())
            m_clear();
    }
    // Every call since the last Clear() (also the ones past those whose
    // stack was kept, without it), then Clear().
    std::vector<DiskCall> Take()
    {
        std::vector<DiskCall> calls;
        if (!Loaded())
            return calls;
        const long count = m_recorded();
        for (long i = 0; i < count; ++i) {
            DiskCall call;
            char path[1024] = "";
            void *frames[64];
            const int n = m_record(i, &call.kind, &call.at, path, int(sizeof path), frames, 64);
            if (n >= 0) {
                call.path = path;
                call.frames.assign(frames, frames + n);
            }
            calls.push_back(call);
        }
        Clear();
        return calls;
    }

private:
    long (*m_recorded)();
    int (*m_record)(long, int *, double *, char *, int, void **, int);
    void (*m_clear)();
};

inline std::string DiskCallKinds(int kind)
{
    static const char *const names[] = {"open", "truncate", "sync",     "rename", "removal", "stat",
                                        "access", "mkdir",  "readlink", "read",   "lock"};
    std::string text;
    for (int i = 0; i < 11; ++i) {
        if (kind & (1 << i))
            text += (text.empty() ? "" : "+") + std::string(names[i]);
    }
    return text.empty() ? "?" : text;
}

// The name of each return address: once per address, addr2line once per
// file of ours.
class FrameNames
{
public:
    struct Frame
    {
        std::vector<std::string> lines;  // "function  file:line", the inlined ones first
        std::string object;              // the file's name
        bool ours = false;               // this program or one of our libraries
        bool slowDisk = false;           // the slow disk's own
        bool benchmark = false;          // the benchmark's own code (its source under bench/)
        int glue = 0;                    // library templates inlined here, left out of lines
        // Nothing but library templates: not printed.
        bool Glue() const { return lines.size() == 1 && lines.front().empty(); }
    };

    void Resolve(const std::vector<DiskCall> &calls)
    {
        std::map<std::string, std::vector<std::pair<void *, uintptr_t>>> ofFile;
        for (const DiskCall &call : calls) {
            for (void *address : call.frames) {
                if (m_frames.count(address))
                    continue;
                Frame &frame = m_frames[address];
                Dl_info info{};
                link_map *map = nullptr;
                if (!dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) || !map) {
                    frame.lines.push_back("??");
                    continue;
                }
                const std::string file = map->l_name && *map->l_name ? map->l_name : SelfPath();
                frame.object = file.substr(file.rfind('/') + 1);
                frame.slowDisk = frame.object.find("voq_slow_disk") != std::string::npos;
                frame.ours = file == SelfPath() || frame.object.rfind("libvoq_", 0) == 0;
                if (frame.ours) {
                    // A return address: the call is the byte before it.
                    ofFile[file].push_back({address, uintptr_t(address) - 1 - map->l_addr});
                    continue;
                }
                frame.lines.push_back(Shortened(Demangled(info.dli_sname)) + "  [" + frame.object + "]");
            }
        }
        for (const auto &entry : ofFile)
            NameInFile(entry.first, entry.second);
    }

    const Frame &Of(void *address) const
    {
        static const Frame unknown{{"??"}, "", false, false, false, 0};
        const auto it = m_frames.find(address);
        return it == m_frames.end() ? unknown : it->second;
    }

private:
    // A lambda's name spells its whole type: the first 150 characters say
    // whose it is.
    static std::string Shortened(const std::string &function)
    {
        return function.size() > 160 ? function.substr(0, 150) + " ..." : function;
    }

    static std::string Demangled(const char *symbol)
    {
        if (!symbol)
            return "??";
        int status = 0;
        char *plain = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
        const std::string name = status == 0 && plain ? plain : symbol;
        std::free(plain);
        return name;
    }

    // addr2line -a prints each address, then a function and its place for
    // it and each function it was inlined into.
    void NameInFile(const std::string &file, const std::vector<std::pair<void *, uintptr_t>> &addresses)
    {
        for (size_t from = 0; from < addresses.size(); from += 200) {
            std::vector<std::string> args{"addr2line", "-a", "-f", "-C", "-i", "-e", file};
            const size_t to = std::min(addresses.size(), from + 200);
            for (size_t i = from; i < to; ++i) {
                char hex[32];
                std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(addresses[i].second));
                args.push_back(hex);
            }
            const ChildResult run = RunChild(args);
            std::istringstream out(run.allOutput);
            std::string line;
            size_t i = from - 1;
            std::string function;
            bool haveFunction = false;
            while (std::getline(out, line)) {
                if (line.rfind("0x", 0) == 0 && !haveFunction) {
                    ++i;
                    continue;
                }
                if (i < from || i >= to)
                    continue;
                Frame &frame = m_frames[addresses[i].first];
                if (!haveFunction) {
                    function = line;
                    haveFunction = true;
                    continue;
                }
                haveFunction = false;
                // "/path/to/bench/GuiStalls.cpp:12 (discriminator 2)"
                const std::string place = line.substr(0, line.find(' '));
                // Library templates compiled into our code (std::function's
                // calls, Qt's slot calls) say nothing of where our code was.
                if (place.rfind("/usr/", 0) == 0) {
                    ++frame.glue;
                    continue;
                }
                if (place.find("/bench/") != std::string::npos || place.rfind("bench/", 0) == 0)
                    frame.benchmark = true;
                const std::string shortPlace = place.substr(place.rfind('/') + 1);
                frame.lines.push_back(Shortened(function) + "  "
                                      + (shortPlace.rfind("??", 0) == 0 ? "[" + frame.object + "]" : shortPlace));
            }
        }
        for (const auto &address : addresses) {
            Frame &frame = m_frames[address.first];
            if (frame.lines.empty())
                frame.lines.push_back(frame.glue > 0 ? "" : "??  [" + frame.object + "]");
        }
    }

    std::map<void *, Frame> m_frames;
};

// The chain that made a call, as printed: the library calls our code made to
// reach the disk (the last two before our first frame), then our frames, the
// other libraries' between them summed up, up to the benchmark's own code
// (it drove the program there) or 14 lines. key: the library calls and the
// first three of our frames, by which calls are told apart.
inline std::vector<std::string> CallChain(const DiskCall &call, const FrameNames &names,
                                          std::vector<std::string> *key)
{
    std::vector<std::string> chain;
    std::vector<const FrameNames::Frame *> frames;
    for (void *address : call.frames) {
        const FrameNames::Frame &frame = names.Of(address);
        if (!frame.slowDisk && !frame.Glue())
            frames.push_back(&frame);
    }
    size_t first = 0;
    while (first < frames.size() && !frames[first]->ours)
        ++first;
    // No frame of the program before the benchmark's own (a wait inside the
    // event loop's iteration, say): the innermost library frames too, where
    // the thread was.
    const bool noneOfTheProgram = first >= frames.size() || frames[first]->benchmark;
    size_t from = first >= 2 ? first - 2 : 0;
    if (noneOfTheProgram) {
        from = 0;
        if (first > 6) {
            for (size_t i = 0; i < 4; ++i)
                chain.push_back(frames[i]->lines.front());
            chain.push_back("... " + std::to_string(first - 6) + " library frame(s)");
            from = first - 2;
        }
    }
    for (size_t i = from; i < first; ++i)
        chain.push_back(frames[i]->lines.front());
    *key = chain;
    int ours = 0;
    std::set<std::string> between;
    size_t skipped = 0;
    for (size_t i = first; i < frames.size() && chain.size() < 14; ++i) {
        const FrameNames::Frame &frame = *frames[i];
        if (frame.benchmark)
            break;
        if (frame.ours && ++ours <= 3)
            key->push_back(frame.lines.back());
        if (!frame.ours) {
            between.insert(frame.object);
            ++skipped;
            continue;
        }
        if (skipped > 0) {
            std::string libraries;
            for (const std::string &library : between)
                libraries += (libraries.empty() ? "" : ", ") + library;
            chain.push_back("... " + std::to_string(skipped) + " frame(s) in " + libraries);
            between.clear();
            skipped = 0;
        }
        for (const std::string &line : frame.lines)
            chain.push_back(line);
    }
    if (chain.empty())
        chain.push_back("(no stack kept)");
    return chain;
}

// The calls grouped by the chain that made them, the most first; a call that
// began between stallFrom and stallTo (CLOCK_MONOTONIC seconds) is counted as
// made in the longest stall. Paths under home are printed from "~".
inline void PrintDiskCalls(const std::vector<DiskCall> &calls, const std::string &indent, double stallFrom,
                           double stallTo, const std::string &home)
{
    if (calls.empty())
        return;
    FrameNames names;
    names.Resolve(calls);
    struct Group
    {
        std::vector<std::string> chain;  // the first call's
        std::set<std::vector<std::string>> chains;
        int count = 0;
        int inStall = 0;
        std::map<std::string, int> kinds;
        std::set<std::string> paths;
    };
    std::map<std::vector<std::string>, Group> groups;
    for (const DiskCall &call : calls) {
        std::vector<std::string> key;
        const std::vector<std::string> chain = CallChain(call, names, &key);
        Group &group = groups[key];
        if (group.chain.empty())
            group.chain = chain;
        group.chains.insert(chain);
        ++group.count;
        group.inStall += call.at >= stallFrom && call.at <= stallTo ? 1 : 0;
        ++group.kinds[DiskCallKinds(call.kind)];
        std::string path = call.path;
        if (!home.empty() && path.rfind(home, 0) == 0)
            path = "~" + path.substr(home.size());
        group.paths.insert(path);
    }
    std::vector<const Group *> ordered;
    for (const auto &entry : groups)
        ordered.push_back(&entry.second);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Group *a, const Group *b) { return a->count > b->count; });
    int number = 0;
    for (const Group *group : ordered) {
        std::string kinds;
        for (const auto &kind : group->kinds)
            kinds += (kinds.empty() ? "" : ", ") + kind.first + " x" + std::to_string(kind.second);
        std::string paths;
        int shown = 0;
        for (const std::string &path : group->paths) {
            if (++shown > 3) {
                paths += " and " + std::to_string(group->paths.size() - 3) + " more";
                break;
            }
            paths += (paths.empty() ? "" : ", ") + path;
        }
        const std::string inStall =
            group->inStall > 0 ? ", " + std::to_string(group->inStall) + " in the longest stall" : std::string();
        const std::string outer = group->chains.size() > 1
                                      ? "; reached by " + std::to_string(group->chains.size()) + " chains, the first:"
                                      : std::string();
        std::printf("%s#%d: %d call(s) (%s)%s on %s%s\n", indent.c_str(), ++number, group->count, kinds.c_str(),
                    inStall.c_str(), paths.c_str(), outer.c_str());
        for (const std::string &line : group->chain)
            std::printf("%s    %s\n", indent.c_str(), line.c_str());
    }
    std::fflush(stdout);
}

// Where the GUI thread was in a stall: its sampled stacks grouped by the
// chain they show (as the calls above), the most seen first, the three most.
inline void PrintStackSamples(const std::vector<std::vector<void *>> &stacks, const std::string &indent)
{
    if (stacks.empty())
        return;
    std::vector<DiskCall> samples(stacks.size());
    for (size_t i = 0; i < stacks.size(); ++i)
        samples[i].frames = stacks[i];
    FrameNames names;
    names.Resolve(samples);
    std::map<std::vector<std::string>, std::pair<int, std::vector<std::string>>> groups;
    for (const DiskCall &sample : samples) {
        std::vector<std::string> key;
        const std::vector<std::string> chain = CallChain(sample, names, &key);
        auto &group = groups[key];
        if (group.first++ == 0)
            group.second = chain;
    }
    std::vector<const std::pair<int, std::vector<std::string>> *> ordered;
    for (const auto &entry : groups)
        ordered.push_back(&entry.second);
    std::stable_sort(ordered.begin(), ordered.end(), [](auto *a, auto *b) { return a->first > b->first; });
    for (size_t i = 0; i < ordered.size() && i < 3; ++i) {
        std::printf("%s%d of %zu stack(s)%s:\n", indent.c_str(), ordered[i]->first, stacks.size(),
                    stacks.size() >= size_t(stalls::StackSamples::kStacks) ? " (the stall's first ones)" : "");
        for (const std::string &line : ordered[i]->second)
            std::printf("%s    %s\n", indent.c_str(), line.c_str());
    }
    if (ordered.size() > 3)
        std::printf("%s(and %zu other chain(s))\n", indent.c_str(), ordered.size() - 3);
    std::fflush(stdout);
}

} // namespace bench
