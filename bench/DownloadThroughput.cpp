// Download throughput and memory of the client's download paths against curl,
// each side making the same syncs of the file it wrote.
//
// The stand-in platform runs in this process and serves one generated file
// of the given size (default 256 MiB) over loopback. Four paths of ours, each
// in a child process of its own so that its memory can be told apart:
//   - the download base alone (iHttpDownloadS);
//   - a loop downloader (UtilityLoopDownloader: temporary file, then moved);
//   - the single-file downloader with progress (AloneDownloaderWithProgress);
//   - a scene package through the program's wiring: the checked download of
//     the hub started from the scene's card, on the catalogue driver's
//     package downloader (the partial file kept in the model download
//     folder), with the transfer history and its store following and the
//     card's ring showing the progress, signed in as the demo account (on
//     the offscreen platform), to the package's arrival.
// Both sides are timed from the moment the file is asked for to its arrival:
// curl as a whole process; the first three paths of ours as whole processes
// too, from the start of the process to its exit (Qt's start-up included);
// the scene path from the click on the card to the package's arrival, as a
// person waits in the running program (its sign-in and windows are not part
// of the download; the whole process is printed beside). Ours counts the syncs
// (fsync, fdatasync) of the file it downloaded (the paths that put a
// finished file in place sync it first; the scene package, kept partial for
// a resume, is not synced), and curl's side makes as many of its file after
// curl's run, within its time. The store's syncs of the scene path are
// printed apart (they are the program's, made on the store's thread).
//
// Also the first byte through the client's real path: a 100 KiB file through
// the loop downloader, from the call to the first progress report, against
// curl's time to its first byte (time_starttransfer); both timed inside their
// process, from the start of the transfer (target <= 2x curl's). Ours is a
// download the running program starts: the process has made one download of
// another file before it, as a signed-in client has fetched its pictures
// long before a person asks for a file (a fresh process's very first
// download also pays for its code's first use, which bench_Startup counts).
//
// Pairs alternate which side runs first. Each path's line gives the median of
// ours / curl throughput (target >= 0.95) and its peak memory above idle
// (target < 64 MiB). ratio= is the worst of every target (each path's
// throughput and memory, the first byte), each over its target: 0.95 over a
// throughput ratio, the memory over 64 MiB, the first byte's ratio over 2
// (<= 1: every target met; exit code 3 when one is missed).
//
//   bench_DownloadThroughput [size in MiB] [pairs]

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/SceneDownloadRig.h"
#include "bench/support/SyncHooks.h"
#include "data/transfers/base/iHttpDownloadS.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "platform-sim/PlatformSim.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

// ----- sync counting (the child) -----
// Syncs of the downloaded file, told by its size (under any name: QSaveFile's
// has none until it is in place), and of the rest (the store, the settings,
// their folders), all far smaller.

namespace {

std::atomic<int> g_fileSyncs{0};
std::atomic<int> g_otherSyncs{0};

} // namespace

void bench::OnSync(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size >= (1 << 20))
        ++g_fileSyncs;
    else
        ++g_otherSyncs;
}

namespace {


class BaseDownloader : public iHttpDownloadS
{
public:
    std::function<void(bool)> finished;
    std::function<void(qint64)> progress;

protected:
    void OnFinished(bool hasError) override { finished(hasError); }
    void OnProgress(qint64 received, qint64) override { progress(received); }
};

// Child of the scene path: the program's own scene download (see the top);
// prints as RunClient does. The process's own HOME holds its store.
int RunSceneClient(int argc, char **argv, const QString &folder)
{
    const QString home = folder + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const std::string origin = argv[5];
    bench::SceneDownloadRig rig;
    if (!rig.SignIn(origin, folder + QStringLiteral("/packages/"), false)) {
        std::fprintf(stderr, "the scene path's child could not sign in\n");
        return 1;
    }
    rig.ShowCard(23, QString::fromLocal8Bit(argv[3]));
    double start = 0, firstByte = -1, end = -1;
    QObject::connect(MMSCMibSingleton<TransferHistory_DataDriver>::instance(),
                     &TransferHistory_DataDriver::signal_DownloadProgressChanged, &app, [&](int, qint64 received, qint64) {
                         if (received > 0 && firstByte < 0)
                             firstByte = bench::Now() - start;
                     });
    const long idleKb = bench::StatusKb("VmRSS:");
    start = bench::Now();
    rig.Click();
    // Sleeps until an event comes (the download's end is one): the
    // time-limited processEvents never waits and kept this thread spinning.
    while (!rig.Arrived())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    end = bench::Now() - start;
    if (!rig.ArrivedOk()) {
        std::fprintf(stderr, "the scene path's download failed\n");
        return 1;
    }
    std::printf("ok %.6f %.6f %ld %ld %d %d\n", end, firstByte, idleKb, bench::StatusKb("VmHWM:"), g_fileSyncs.load(),
                g_otherSyncs.load());
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(0);
}

// Child: downloads url into folder by one path; prints
// "ok <seconds to the end> <seconds to the first byte> <idle kB> <peak kB>
// <syncs of the file> <other syncs>" (the first two from the call that
// starts the download).
int RunClient(int argc, char **argv)
{
    const std::string path = argv[2];
    const QString folder = QString::fromLocal8Bit(argv[4]);
    if (path == "scene")
        return RunSceneClient(argc, argv, folder);
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString url = QString::fromLocal8Bit(argv[3]);
    UserDataDir = folder + QStringLiteral("/data/");
    QDir().mkpath(UserDataDir);

    double start = 0, firstByte = -1, end = -1;
    bool ok = false;
    auto onProgress = [&](qint64 received) {
        if (received > 0 && firstByte < 0)
            firstByte = bench::Now() - start;
    };
    auto onEnd = [&](bool success) {
        end = bench::Now() - start;
        ok = success;
        app.quit();
    };
    std::unique_ptr<QObject> keep;
    std::function<void()> begin;
    if (path == "base") {
        auto *d = new BaseDownloader;
        keep.reset(d);
        d->SetTimeoutSeconds(60);
        d->progress = onProgress;
        d->finished = [&](bool hasError) { onEnd(!hasError); };
        begin = [=] {
            if (!d->StartDownload(QUrl(url), folder + QStringLiteral("/file.bin")))
                QCoreApplication::exit(1);
        };
    } else if (path == "loop") {
        auto *d = new UtilityLoopDownloader(folder + QStringLiteral("/tmp/"), folder + QStringLiteral("/final/"), false);
        keep.reset(d);
        // With an address to download first (id 2), the timed download (id 1)
        // is one the running program starts after others.
        const QString first = argc > 6 ? QString::fromLocal8Bit(argv[6]) : QString();
        QObject::connect(d, &PicLoopDownLoader::signal_download_progress_changed, &app,
                         [&](int id, qint64 received, qint64) {
                             if (id == 1)
                                 onProgress(received);
                         });
        QObject::connect(d, &ModelPicLoopDownloader::Signal_one_thing_download_finished, &app,
                         [&, d, url](int id, bool success) {
                             if (id == 1) {
                                 onEnd(success);
                                 return;
                             }
                             if (!success)
                                 QCoreApplication::exit(1);
                             start = bench::Now();
                             d->AddUrl(1, url, false);
                             d->Wake();
                         });
        begin = [=] {
            d->AddUrl(first.isEmpty() ? 1 : 2, first.isEmpty() ? url : first, false);
            d->Wake();
        };
    } else if (path == "single") {
        auto *d = new AloneDownloaderWithProgress(folder + QStringLiteral("/tmp/"), folder + QStringLiteral("/final/"),
                                                  1, 130);
        keep.reset(d);
        QObject::connect(d, &PicLoopDownLoader::signal_download_progress_changed, &app,
                         [&](int, qint64 received, qint64) { onProgress(received); });
        QObject::connect(d, &SkpFileLoopDownloader::Signal_one_file_download_finished, &app,
                         [&](int, bool success) { onEnd(success); });
        begin = [=] { d->StartDownload(17, url); };
    } else {
        return 2;
    }
    const long idleKb = bench::StatusKb("VmRSS:");
    start = bench::Now();
    begin();
    if (app.exec() != 0 || !ok)
        return 1;
    std::printf("ok %.6f %.6f %ld %ld %d %d\n", end, firstByte, idleKb, bench::StatusKb("VmHWM:"), g_fileSyncs.load(),
                g_otherSyncs.load());
    return 0;
}

struct OursRun
{
    bool ok = false;
    double seconds = 0;     // the whole child process
    double inside = 0;      // from the call that starts the download to its end
    double firstByte = 0;
    long idleKb = 0, peakKb = 0;
    int fileSyncs = 0, otherSyncs = 0;
};

// first: an address the loop path downloads before the timed one ("" none).
OursRun RunOurs(const std::string &path, const std::string &url, const QString &folder, const std::string &origin,
                const std::string &first = std::string())
{
    OursRun run;
    std::vector<std::string> args{bench::SelfPath(), "--client", path, url, folder.toStdString(), origin};
    if (!first.empty())
        args.push_back(first);
    const bench::ChildResult r = bench::RunChild(args);
    run.ok = r.ok
             && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf %lf %ld %ld %d %d", &run.inside,
                            &run.firstByte, &run.idleKb, &run.peakKb, &run.fileSyncs, &run.otherSyncs)
                    == 6;
    run.seconds = r.seconds;
    run.peakKb = std::max(run.peakKb, r.peakKb);
    return run;
}

// curl's whole run, then `syncs` fdatasyncs of its file (as many as ours
// made of its file); seconds, or -1.
double RunCurlAndSync(const std::string &url, const QString &file, int syncs)
{
    const bench::ChildResult r = bench::RunChild({"curl", "-s", "-f", "-o", file.toStdString(), url});
    if (!r.ok)
        return -1;
    const double start = bench::Now();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    bool synced = true;
    for (int i = 0; i < syncs; ++i)
        synced = ::fdatasync(fd) == 0 && synced;
    ::close(fd);
    return synced ? r.seconds + (bench::Now() - start) : -1;
}

// curl's time to its first byte, or -1.
double CurlFirstByte(const std::string &url, const QString &file)
{
    const bench::ChildResult r =
        bench::RunChild({"curl", "-s", "-f", "-o", file.toStdString(), "-w", "%{time_starttransfer}", url});
    return r.ok ? std::atof(r.output.c_str()) : -1;
}

qint64 FileSizeBelow(const QString &folder)
{
    qint64 size = -1;
    for (const QString &name : {QStringLiteral("/file.bin"), QStringLiteral("/final/bench.bin"),
                                QStringLiteral("/final/17.bin"), QStringLiteral("/packages/bench.bin")})
        if (QFile::exists(folder + name))
            size = QFile(folder + name).size();
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);

    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 256;
    const int pairs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const qint64 size = mib * 1024 * 1024;
    bench::PrintLoad();

    sim::PlatformSim server;
    server.loadDemoData();  // the accounts the scene path signs in with
    server.server().set_tcp_nodelay(true);  // no wait for delayed acknowledgements
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    const std::string url = server.origin() + "/static/gen/" + std::to_string(size) + "/bench.bin";
    const std::string smallUrl = server.origin() + "/static/gen/102400/small.bin";
    const std::string firstUrl = server.origin() + "/static/gen/102400/first.bin";
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/run");
    std::printf("download of %lld MiB over loopback\n", static_cast<long long>(mib));

    double worst = 1e9;
    std::vector<bench::Pairs> summaries;
    bench::Targets targets;
    for (const char *path : {"base", "loop", "single", "scene"}) {
        bench::Pairs throughput(std::string(path) + " path, MiB/s", "MiB/s");
        long aboveIdleKb = 0;
        double insideSum = 0, wholeSum = 0;
        // The syncs of ours' last run; the first pair runs ours first.
        int fileSyncs = 0, otherSyncs = 0;
        for (int i = 0; i < pairs; ++i) {
            double ours = -1, curl = -1;
            for (int side = 0; side < 2; ++side) {
                QDir(folder).removeRecursively();
                QDir().mkpath(folder);
                bench::SettleDisk(work.path().toStdString());
                if ((side == 0) == bench::Pairs::OursFirst(i)) {
                    const OursRun run = RunOurs(path, url, folder, server.origin());
                    if (run.ok && FileSizeBelow(folder) != size)
                        std::fprintf(stderr, "%s path: %lld bytes arrived of %lld\n", path,
                                     static_cast<long long>(FileSizeBelow(folder)), static_cast<long long>(size));
                    if (run.ok && FileSizeBelow(folder) == size) {
                        ours = double(mib) / (std::strcmp(path, "scene") == 0 ? run.inside : run.seconds);
                        insideSum += run.inside;
                        wholeSum += run.seconds;
                        aboveIdleKb = std::max(aboveIdleKb, run.peakKb - run.idleKb);
                        fileSyncs = run.fileSyncs;
                        otherSyncs = run.otherSyncs;
                    }
                } else {
                    const double seconds = RunCurlAndSync(url, folder + QStringLiteral("/curl.bin"), fileSyncs);
                    if (seconds > 0 && QFile(folder + QStringLiteral("/curl.bin")).size() == size)
                        curl = double(mib) / seconds;
                }
            }
            if (ours < 0 || curl < 0) {
                std::fprintf(stderr, "%s path: a download failed\n", path);
                return 1;
            }
            throughput.Add(ours, curl);
        }
        throughput.PrintSummary();
        std::printf("%-36s peak memory %.1f MiB above idle (target < 64)\n", throughput.Name().c_str(),
                    aboveIdleKb / 1024.0);
        std::printf("%-36s of ours' whole process (%.3f s on average), %.0f %% is the download itself\n",
                    throughput.Name().c_str(), wholeSum / pairs, wholeSum > 0 ? 100.0 * insideSum / wholeSum : 0.0);
        std::printf("%-36s ours synced its file %d times and curl's side as often; ours' other syncs (the store, the settings) %d\n",
                    throughput.Name().c_str(), fileSyncs, otherSyncs);
        worst = std::min(worst, throughput.MedianRatio());
        summaries.push_back(throughput);
        targets.AtLeast(std::string(path) + " path: throughput of curl's (median of the pairs)", throughput.MedianRatio(),
                        0.95);
        targets.Below(std::string(path) + " path: peak memory above idle", aboveIdleKb / 1024.0, 64, "MiB");
    }

    bench::Pairs firstByte("first byte, loop path, ms", "ms");
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, curl = -1;
        for (int side = 0; side < 2; ++side) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            if ((side == 0) == bench::Pairs::OursFirst(i)) {
                const OursRun run = RunOurs("loop", smallUrl, folder, server.origin(), firstUrl);
                if (run.ok)
                    ours = run.firstByte * 1000;
            } else {
                curl = CurlFirstByte(smallUrl, folder + QStringLiteral("/curl.bin")) * 1000;
            }
        }
        if (ours < 0 || curl < 0) {
            std::fprintf(stderr, "first byte: a download failed\n");
            return 1;
        }
        firstByte.Add(ours, curl);
    }
    server.stop();

    std::printf("\n");
    for (const bench::Pairs &s : summaries)
        s.PrintSummary();
    firstByte.PrintSummary();
    std::printf("throughput: the lowest path %.3f of curl's with the same syncs (target >= 0.95): %s\n", worst,
                worst >= 0.95 ? "target met" : "target missed");
    std::printf("first byte: %.3f of curl's (target <= 2): %s\n", firstByte.MedianRatio(),
                firstByte.MedianRatio() <= 2 ? "target met" : "target missed");
    bench::PrintLoad();
    targets.AtMost("first byte over curl's (median of the pairs)", firstByte.MedianRatio(), 2);
    return targets.Finish();
}
