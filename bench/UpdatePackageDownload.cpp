// The updater's package download with its MD5 check against curl piped into
// tee and md5sum.
//
// Starts the stand-in platform in this process and publishes one generated
// package of the given size (default 1 GiB), then in the same run:
//   - downloads and checks it with the updater's downloader, in a program of
//     its own linked as the updater is (support/UpdateDownloadChild.cpp: the
//     updater's start, then the download as its update phase starts it), as
//     a whole process;
//   - the reference: one pipeline that writes the file and digests the bytes
//     as they come, as ours does (curl -s -f <url> | tee <file> | md5sum,
//     in bash with pipefail), from its start to both the file written and
//     the digest printed (the pipeline's end); neither side syncs the file
//     (the updater's download closes it unsynced). Its digest must be the
//     package's.
// in pairs whose order alternates (ours first, then the reference first, ...).
// Prints each pair's times, the median of their ratios (target: within 1.5 x
// the pipeline; every pair within 1.2 x is the steadiness asked of it: the
// worst pair is printed too) and the downloader's highest peak resident
// memory above its idle footprint (target: under 64 MiB whatever the size).
// ratio= is the worst of the three, each over its target (<= 1: every target
// met; exit code 3 when one is missed).
//
//   bench_UpdatePackageDownload [size in MiB] [pairs, default 4]

#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "updater/DownUrlFile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::ChildResult;
using bench::RunChild;
using bench::StatusKb;

const char kPackagePath[] = "/static/client/update/bench_package.zip";

std::string GeneratedMd5(const std::string &path, qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const size_t piece = 4 << 20;
    for (qint64 offset = 0; offset < size; offset += qint64(piece)) {
        const std::string bytes = sim::generatedContent(path, uint64_t(offset), size_t(std::min<qint64>(piece, size - offset)));
        hash.addData(bytes.data(), int(bytes.size()));
    }
    return hash.result().toHex().toUpper().toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 mib = argc >= 2 ? std::atoll(argv[1]) : 1024;
    const qint64 size = mib * 1024 * 1024;

    sim::PlatformSim server;
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    sim::putGeneratedFile(server, kPackagePath, uint64_t(size));
    const std::string url = server.origin() + kPackagePath;
    const std::string md5 = GeneratedMd5(kPackagePath, size);
    QTemporaryDir dir;
    const QString target = dir.path() + "/bench_package.zip";

    const int pairs = argc >= 3 ? std::max(2, std::atoi(argv[2])) : 4;
    bench::PrintLoad();
    std::printf("update package of %lld MiB over loopback: download + MD5, %d pairs\n", (long long)mib, pairs);
    bench::Pairs timing("updater vs curl | tee | md5sum", "s");
    long idle = 0, peakKb = 0;
    auto runOurs = [&]() -> double {
        bench::SettleDisk(dir.path().toStdString());
        // The updater on the display there is, else on the offscreen platform.
        const ChildResult ours =
            RunChild({VOQ_UPDATE_CHILD, url, md5, dir.path().toStdString()},
                     {qEnvironmentVariableIsEmpty("DISPLAY") ? "QT_QPA_PLATFORM=offscreen" : "VOQ_BENCH_ON_X=1"});
        long idleKb = 0, peak = 0;
        if (!ours.ok || std::sscanf(ours.output.c_str(), "ok %ld %ld", &idleKb, &peak) != 2) {
            std::fprintf(stderr, "the updater's download failed: %s\n", ours.output.c_str());
            return -1;
        }
        idle = idleKb;
        peakKb = std::max(peakKb, std::max(peak, ours.peakKb));
        // The updater keeps its packages in its own folder below the data
        // folder; the next run downloads again.
        QFile::remove(dir.path() + "/VOQVR_Data/update/bench_package.zip");
        return ours.seconds;
    };
    auto runReference = [&]() -> double {
        bench::SettleDisk(dir.path().toStdString());
        // The file and its digest from one pass over the bytes, as the
        // updater's download makes them; the arguments reach the shell as
        // its positional parameters, never as part of its script.
        const char script[] = "set -o pipefail; curl -s -f -- \"$1\" | tee -- \"$2\" | md5sum";
        const ChildResult piped = RunChild({"bash", "-c", script, "reference", url, target.toStdString()});
        const qint64 written = QFileInfo(target).size();
        QFile::remove(target);
        const std::string digest = QString::fromStdString(piped.output.substr(0, piped.output.find(' ')))
                                       .toUpper()
                                       .toStdString();
        if (!piped.ok || digest != md5 || written != size) {
            std::fprintf(stderr, "the reference pipeline failed (exit %d, digest %s, %lld bytes written)\n",
                         piped.exitCode, digest.c_str(), (long long)written);
            return -1;
        }
        return piped.seconds;
    };
    for (int i = 0; i < pairs; ++i) {
        const auto [ours, reference] = bench::Pairs::Run(i, runOurs, runReference);
        if (ours < 0 || reference < 0)
            return 1;
        timing.Add(ours, reference);
    }
    server.stop();
    timing.PrintSummary();
    std::printf("time ratio %.2f (median of the pairs; target <= 1.50), the worst pair %.2f (every pair <= 1.2)\n",
                timing.MedianRatio(), timing.WorstRatio());
    std::printf("peak memory: %.1f MiB (idle %.1f MiB, %.1f MiB above idle; target < 64)\n", peakKb / 1024.0,
                idle / 1024.0, (peakKb - idle) / 1024.0);
    bench::PrintLoad();
    bench::Targets targets;
    targets.AtMost("time over the pipeline's (median of the pairs)", timing.MedianRatio(), 1.5);
    targets.AtMost("the worst pair's time over the pipeline's", timing.WorstRatio(), 1.2);
    targets.Below("peak memory above idle", (peakKb - idle) / 1024.0, 64, "MiB");
    return targets.Finish();
}
