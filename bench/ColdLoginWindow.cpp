// The login window's first 10 s on a cold start: the program's code and its
// libraries no longer in memory (after a boot, or after other programs' large
// files pushed them out), so that every piece of code the GUI thread meets
// for the first time is read from the disk, unless the program read it in
// before (app/startup/CodeReadAhead).
//
// Each run is bench_GuiStalls' own case of the login window on the normal
// disk (its child process, "--run --login-window": the program's windows
// started afresh in a process of their own, in a HOME of their own, against a
// stand-in of their own; the GUI thread's longest stall from the login
// window's first paint to 10 s later, and what the GUI thread did in it),
// started right after the page cache was dropped (support/PageCache.h, which
// takes root). Without root the cache is pushed out instead by a file of
// 4 GiB written and read through (said so first): slower, and only as cold
// as the machine's memory allows. The runs alternate quiet and beside four
// busy cores (support/BusyCores.h), on an Xvfb of this run.
//
// Target: no stall above 50 ms in any run, quiet or beside busy cores; ratio=
// is the longest stall over 50 ms (<= 1: met; exit code 3 when missed, 1 when
// a run failed).
//
//   bench_ColdLoginWindow [runs of each, default 10]

#include "bench/support/BenchPairs.h"
#include "bench/support/BusyCores.h"
#include "bench/support/PageCache.h"
#include "bench/support/SignedInProgram.h"
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long long kTargetMs = 50;

// Pushes the page cache out without root: a file of 4 GiB written to the disk
// and read back through (its own pages then take the place of the others').
bool PushOutWithALargeFile(const std::string &folder)
{
    const std::string path = folder + "/push-out";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::vector<char> block(8 << 20, 'x');
    bool done = true;
    for (long long written = 0; done && written < (4LL << 30); written += static_cast<long long>(block.size()))
        done = ::write(fd, block.data(), block.size()) == ssize_t(block.size());
    done = done && ::fsync(fd) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    while (done) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n <= 0)
            break;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return done;
}

struct Run
{
    long long longest = -1;  // ms; -1: the run failed
    long long at = 0;        // ms after the first paint
    std::string told;        // what the child printed before its result
};

// One start of the login window, cold: the cache emptied right before.
Run ColdStart(const std::string &scratch)
{
    Run run;
    QTemporaryDir home;
    if (!home.isValid())
        return run;
    const bool emptied = bench::pagecache::Refusal().empty() ? bench::pagecache::Drop() : PushOutWithALargeFile(scratch);
    if (!emptied) {
        std::fprintf(stderr, "the page cache could not be emptied\n");
        return run;
    }
    std::vector<std::string> env = bench::SignedInProgram::Environment(false);
    env.push_back("HOME=" + home.path().toStdString());
    env.push_back("QT_QPA_PLATFORM=xcb");
    const bench::ChildResult child = bench::RunChild({VOQ_GUI_STALLS, "--run", "--login-window"}, env, "", true);
    const size_t line = child.allOutput.find("login-window ");
    long long banner = -1;
    int apart = 0;
    if (!child.ok || line == std::string::npos
        || std::sscanf(child.allOutput.c_str() + line, "login-window longest=%lld at=%lld banner=%lld apart=%d",
                       &run.longest, &run.at, &banner, &apart)
               != 4) {
        std::printf("  the login window's process failed (exit %d, signal %d): %s\n", child.exitCode, child.signal,
                    child.allOutput.c_str());
        run.longest = -1;
        return run;
    }
    run.told = child.allOutput.substr(0, line);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    bench::PrintLoad();
    const std::string refusal = bench::pagecache::Refusal();
    QTemporaryDir scratch;
    if (refusal.empty())
        std::printf("cold: the page cache dropped right before each start\n");
    else
        std::printf("cold: the page cache cannot be dropped here (%s): a file of 4 GiB is written and read through "
                    "before each start instead\n",
                    refusal.c_str());
    XvfbDisplay xvfb("1366x768x24");
    if (!xvfb.isRunning()) {
        std::fprintf(stderr, "needs Xvfb: %s\n", qPrintable(xvfb.whyNot()));
        return 1;
    }
    std::printf("windows on the Xvfb %s of this run\n", xvfb.name().constData());
    bench::Targets targets;
    std::vector<long long> worst(2, 0);
    bool failed = false;
    for (int i = 0; i < runs; ++i) {
        // Alternating which comes first.
        for (int side = 0; side < 2; ++side) {
            const bool busy = (side == 0) == (i % 2 == 1);
            std::unique_ptr<bench::BusyCores> loops;
            if (busy)
                loops = std::make_unique<bench::BusyCores>(4);
            const Run run = ColdStart(scratch.path().toStdString());
            loops.reset();
            std::printf("%s run %d: ", busy ? "beside four busy cores" : "quiet", i + 1);
            if (run.longest < 0) {
                std::printf("failed\n");
                failed = true;
                continue;
            }
            std::printf("longest stall %lld ms, %lld ms after the first paint\n", run.longest, run.at);
            if (run.longest > kTargetMs)
                std::printf("%s", run.told.c_str());
            std::fflush(stdout);
            worst[busy ? 1 : 0] = std::max(worst[busy ? 1 : 0], run.longest);
        }
    }
    targets.AtMost("the login window cold, quiet: longest stall of " + std::to_string(runs) + " runs",
                   double(worst[0]), kTargetMs, "ms");
    targets.AtMost("the login window cold, beside four busy cores: longest stall of " + std::to_string(runs) + " runs",
                   double(worst[1]), kTargetMs, "ms");
    bench::PrintLoad();
    const int code = targets.Finish();
    return failed ? 1 : code;
}
