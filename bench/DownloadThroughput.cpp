// Download throughput and memory of the HTTP download base against curl.
//
// Starts the stand-in platform in this process, then downloads one generated
// file of the given size (default 1 GiB) over loopback twice, each in a child
// process of its own so that their memory can be told apart:
//   - with the download base (this program, run as "--client <url> <file>");
//   - with curl.
// Prints each one's throughput, the ratio of the two, and each one's peak
// resident memory; for the download base also the peak above its idle
// footprint (resident memory just before the download started).
//
//   bench_DownloadThroughput [size in MiB] [rounds]

#include "bench/BenchChild.h"
#include "data/transfers/iHttpDownloadS.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::RunChild;
using bench::StatusKb;
using bench::ChildResult;

class BenchDownloader : public iHttpDownloadS
{
public:
    bool done = false;
    bool failed = false;

protected:
    void OnFinished(bool hasError) override
    {
        done = true;
        failed = hasError;
    }
    void OnProgress(qint64, qint64) override {}
};

// Child: downloads url into file and prints "ok <idle kB> <peak kB>".
int RunClient(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDownloader downloader;
    downloader.SetTimeoutSeconds(60);
    const long idleKb = StatusKb("VmRSS:");
    if (!downloader.StartDownload(QUrl(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]))) {
        std::printf("failed %s\n", downloader.GetErrorText().toLocal8Bit().constData());
        return 1;
    }
    while (!downloader.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (downloader.failed) {
        std::printf("failed %s\n", downloader.GetErrorText().toLocal8Bit().constData());
        return 1;
    }
    std::printf("ok %ld %ld\n", idleKb, StatusKb("VmHWM:"));
    return 0;
}

bool SameSize(const QString &path, qint64 size)
{
    return QFile(path).size() == size;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);

    const qint64 mib = argc >= 2 ? std::atoll(argv[1]) : 1024;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 1;
    const qint64 size = mib * 1024 * 1024;

    sim::PlatformSim server;
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    const std::string url = server.origin() + "/static/gen/" + std::to_string(size) + "/bench.bin";
    QTemporaryDir dir;
    const QString target = dir.path() + "/bench.bin";
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return 1;
    self[len] = '\0';

    std::printf("download of %lld MiB over loopback, %d round(s)\n", (long long)mib, rounds);
    double bestOurs = 0, bestCurl = 0;
    long oursPeakKb = 0, oursIdleKb = 0, curlPeakKb = 0;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so neither profits from a warm page cache alone.
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursFirst = round % 2 == 0;
            const bool ours = (turn == 0) == oursFirst;
            QFile::remove(target);
            if (ours) {
                ChildResult r = RunChild({self, "--client", url, target.toStdString()});
                long idle = 0, peak = 0;
                if (!r.ok || std::sscanf(r.output.c_str(), "ok %ld %ld", &idle, &peak) != 2 || !SameSize(target, size)) {
                    std::fprintf(stderr, "download base failed: %s\n", r.output.c_str());
                    return 1;
                }
                const double mibs = double(mib) / r.seconds;
                std::printf("  download base: %8.1f MiB/s  (%.2f s)\n", mibs, r.seconds);
                if (mibs > bestOurs)
                    bestOurs = mibs;
                oursIdleKb = idle;
                oursPeakKb = std::max(oursPeakKb, std::max(peak, r.peakKb));
            } else {
                ChildResult r = RunChild({"curl", "-s", "-f", "-o", target.toStdString(), url});
                if (!r.ok || !SameSize(target, size)) {
                    std::fprintf(stderr, "curl failed\n");
                    return 1;
                }
                const double mibs = double(mib) / r.seconds;
                std::printf("  curl:          %8.1f MiB/s  (%.2f s)\n", mibs, r.seconds);
                if (mibs > bestCurl)
                    bestCurl = mibs;
                curlPeakKb = std::max(curlPeakKb, r.peakKb);
            }
        }
    }
    QFile::remove(target);
    server.stop();

    std::printf("throughput (best round): download base %.1f MiB/s, curl %.1f MiB/s, ratio %.2f (target >= 0.90)\n",
                bestOurs, bestCurl, bestCurl > 0 ? bestOurs / bestCurl : 0.0);
    std::printf("peak memory: download base %.1f MiB (idle %.1f MiB, %.1f MiB above idle; target < 64), curl %.1f MiB\n",
                oursPeakKb / 1024.0, oursIdleKb / 1024.0, (oursPeakKb - oursIdleKb) / 1024.0, curlPeakKb / 1024.0);
    return 0;
}
