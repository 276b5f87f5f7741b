// A scene package from the stand-in to installed, through the program's own
// path, against curl + 7zz x of the same file from the same stand-in.
//
// The stand-in runs in this process and serves one scene package (default
// 1 GiB: a 7z archive with the scene-package pass phrase and its head
// overwritten, as the platform serves them) holding one player package.
//   - Ours, a child process of its own per run: signed in as the demo account
//     on the stand-in, with the hub, the data drivers, the transfer history,
//     the store and the scene player bridge as the program wires them, and the
//     scene's card of the library in a shown window. Timed from the click on
//     the card's "下载" (the checked download) to the bridge's report that the
//     package is installed (the ".pak" in the player's scene folder, the scene
//     stored as downloaded); the longest stall of the child's GUI thread over
//     that time is measured with a 1 ms timer. The child also counts the
//     fsync/fdatasync calls it makes from the click on, and those its GUI
//     thread makes.
//   - The reference: curl to a file, the 7z signature written back over its
//     head (as the client does), and 7zz x with the pass phrase into a folder,
//     as whole processes, from curl's start to 7zz's end.
// Windows are shown on the X display when there is one (DISPLAY, or an Xvfb
// this benchmark starts when Xvfb is installed), else on the offscreen
// platform. Pairs alternate which side runs first; the disk is settled before
// each run. Each pair prints as it comes; then the median ratio of the times
// (target <= 1.2), the longest stall of all runs (target <= 50 ms), and
// ratio= the median time ratio.
//
//   bench_PackageToInstalled [size in MiB, default 1024] [pairs, default 3]

#include "app/ServerConfig.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/SceneDownloadRig.h"
#include "bench/support/StallMeter.h"
#include "data/transfers/Format7zHandler.h"
#include "data/transfers/OffThreadJob.h"
#include "platform-sim/PlatformSim.h"
#include "support/ScenePackageBuilder.h"
#include "support/XvfbDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

// ----- sync counting (the child) -----
// The store's SQLite and the download base call these through the C library;
// the benchmark counts them on the way.

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_syncs{0};
std::atomic<int> g_guiSyncs{0};
pthread_t g_guiThread;

void CountSync()
{
    if (!g_counting.load())
        return;
    ++g_syncs;
    if (pthread_equal(pthread_self(), g_guiThread))
        ++g_guiSyncs;
}

template <typename Fn>
Fn Next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    CountSync();
    static auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    CountSync();
    static auto next = Next<int (*)(int)>("fdatasync");
    return next(fd);
}

namespace {

const int kSceneId = 9001;
const char kPackageName[] = "bench_scene.voqvr";
const char kPakName[] = "bench_scene.pak";

// ----- the child: the program's path -----

int RunClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_guiThread = pthread_self();
    const std::string origin = argv[2];
    const QString url = QString::fromLocal8Bit(argv[3]);
    const QString folder = QString::fromLocal8Bit(argv[4]);
    const QString downloads = folder + QStringLiteral("/downloads/");

    bench::SceneDownloadRig rig;
    if (!rig.SignIn(origin, downloads)) {
        std::fprintf(stderr, "the child could not sign in\n");
        return 1;
    }
    rig.ShowCard(kSceneId, url);
    // Let the window come up and settle before the click.
    bench::LongestStall([] { return false; }, 500);

    double arrived = -1;
    const double start = bench::Now();
    g_syncs = 0;
    g_guiSyncs = 0;
    g_counting = true;
    rig.Click();
    const bench::Stalls stalls = bench::LongestStall([&] {
        if (arrived < 0 && rig.Arrived())
            arrived = bench::Now() - start;
        return rig.Installed();
    });
    const double seconds = bench::Now() - start;
    g_counting = false;
    // What the program hands off (the package's removal, the store's writes)
    // ends before the next run starts.
    OffThreadJob::WaitForAll();
    const QString pak = downloads + QStringLiteral("nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene/")
                        + QString::fromLatin1(kPakName);
    if (stalls.longest < 0 || !rig.ArrivedOk() || !rig.InstalledOk() || !QFile::exists(pak)) {
        std::fprintf(stderr, "the child's download or install failed (arrived %d, installed %d)\n", rig.ArrivedOk(),
                     rig.InstalledOk());
        return 1;
    }
    std::printf("stall: %s\n", stalls.what.c_str());
    std::printf("ok %.6f %lld %lld %.6f %d %d\n", seconds, static_cast<long long>(stalls.longest),
                static_cast<long long>(stalls.at), arrived, g_syncs.load(), g_guiSyncs.load());
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(0);
}

struct OursRun
{
    std::string what;  // the GUI thread's states during its longest stall
    bool ok = false;
    double seconds = 0;
    long long stall = 0;
    long long stallAt = 0;
    double arrived = 0;
    int syncs = 0;
    int guiSyncs = 0;
};

OursRun RunOurs(const std::string &origin, const std::string &url, const QString &folder,
                const std::vector<std::string> &env)
{
    OursRun run;
    std::vector<std::string> environment = env;
    environment.push_back("HOME=" + (folder + QStringLiteral("/home")).toStdString());
    QDir().mkpath(folder + QStringLiteral("/home"));
    const bench::ChildResult r =
        bench::RunChild({bench::SelfPath(), "--client", origin, url, folder.toStdString()}, environment);
    run.ok = r.ok
             && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf %lld %lld %lf %d %d",
                            &run.seconds, &run.stall, &run.stallAt, &run.arrived, &run.syncs, &run.guiSyncs)
                    == 6;
    run.what = bench::LastLineStarting(r.allOutput, "stall: ");
    return run;
}

// curl, the head written back, 7zz x: seconds from curl's start to 7zz's end, or -1.
double RunReference(const std::string &url, const QString &folder, const QString &program)
{
    const QString package = folder + QStringLiteral("/") + QString::fromLatin1(kPackageName);
    const QString target = folder + QStringLiteral("/out");
    const double start = bench::Now();
    if (!bench::RunChild({"curl", "-s", "-f", "-o", package.toStdString(), url}).ok)
        return -1;
    QFile file(package);
    if (!file.open(QIODevice::ReadWrite) || file.write(QByteArray::fromHex("377ABCAF271C")) != 6)
        return -1;
    file.close();
    std::vector<std::string> args{program.toStdString()};
    for (const QString &a :
         Format7zHandler::BuildArguments(false, package, target, QString::fromStdString(ServerConfig::ScenePackagePassphrase())))
        args.push_back(a.toStdString());
    // 7-Zip asks for the pass phrase on its standard input, as the client answers it.
    if (!bench::RunChild(args, {}, ServerConfig::ScenePackagePassphrase() + "\n").ok)
        return -1;
    const double seconds = bench::Now() - start;
    return QFile::exists(target + QStringLiteral("/") + QString::fromLatin1(kPakName)) ? seconds : -1;
}

// The served package: a player package of size bytes (bytes that do not
// compress, as a player package's) packed with the pass phrase, its head
// overwritten. Stored, not compressed: 7z keeps such bytes as they are anyway.
bool BuildPackage(const QString &folder, qint64 size, const QString &program, QString *package)
{
    const QString pak = folder + QStringLiteral("/") + QString::fromLatin1(kPakName);
    {
        QFile out(pak);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QByteArray block(4 << 20, Qt::Uninitialized);
        quint64 state = 0x9E3779B97F4A7C15ull;
        for (qint64 written = 0; written < size;) {
            auto *words = reinterpret_cast<quint64 *>(block.data());
            for (int i = 0; i < block.size() / 8; ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                words[i] = state;
            }
            const qint64 n = qMin<qint64>(block.size(), size - written);
            if (out.write(block.constData(), n) != n)
                return false;
            written += n;
        }
    }
    *package = folder + QStringLiteral("/") + QString::fromLatin1(kPackageName);
    // The pass phrase goes on 7-Zip's standard input, never on its command line.
    if (!bench::RunChild({program.toStdString(), "a", "-t7z", "-mx0", "-y", "-p", package->toStdString(), "--",
                          pak.toStdString()},
                         {}, ServerConfig::ScenePackagePassphrase() + "\n")
             .ok)
        return false;
    QFile::remove(pak);
    QFile file(*package);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.write(ScenePackageBuilder::kServedHead, sizeof ScenePackageBuilder::kServedHead)
           == qint64(sizeof ScenePackageBuilder::kServedHead);
}

// Serves the package file from the disk under /static/benchpkg/, with its length.
void ServePackage(sim::PlatformSim &server, const QString &package)
{
    const std::string path = QFile::encodeName(package).toStdString();
    server.route("GET", "/static/benchpkg/.+", [path](const httplib::Request &, httplib::Response &res) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) {
            res.status = 404;
            return;
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        auto shared = std::shared_ptr<int>(new int(fd), [](int *f) {
            ::close(*f);
            delete f;
        });
        res.set_content_provider(size_t(size), "application/octet-stream",
                                 [shared](size_t offset, size_t length, httplib::DataSink &sink) {
                                     std::vector<char> piece(std::min<size_t>(length, 1 << 20));
                                     const ssize_t n = ::pread(*shared, piece.data(), piece.size(), off_t(offset));
                                     return n > 0 && sink.write(piece.data(), size_t(n));
                                 });
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);

    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "needs 7zz and curl on the PATH; usage: bench_PackageToInstalled [MiB] [pairs]\n");
        return 2;
    }
    bench::PrintLoad();

    // A real X server when there is one; Xvfb counts.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<XvfbDisplay>();
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    std::vector<std::string> env;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::printf("windows on the offscreen platform (no X display, no Xvfb)\n");
    } else {
        env.push_back("QT_QPA_PLATFORM=xcb");
        std::printf("windows on the X display %s%s\n", qgetenv("DISPLAY").constData(), xvfb ? " (an Xvfb of this run)" : "");
    }

    QTemporaryDir work;
    QString package;
    std::printf("building a %lld MiB scene package ...\n", static_cast<long long>(mib));
    std::fflush(stdout);
    if (!work.isValid() || !BuildPackage(work.path(), mib << 20, program, &package)) {
        std::fprintf(stderr, "the scene package could not be built\n");
        return 1;
    }
    sim::PlatformSim server;
    server.loadDemoData();
    server.server().set_tcp_nodelay(true);
    ServePackage(server, package);
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    const std::string url = server.origin() + "/static/benchpkg/" + kPackageName;
    const QString folder = work.path() + QStringLiteral("/run");

    bench::Pairs times("package to installed, s", "s");
    long long longestStall = 0;
    double syncsPerSecond = 0, guiSyncsPerSecond = 0, arrivedShare = 0;
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, reference = -1;
        for (int side = 0; side < 2; ++side) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            bench::SettleDisk(work.path().toStdString());
            if ((side == 0) == bench::Pairs::OursFirst(i)) {
                const OursRun run = RunOurs(server.origin(), url, folder, env);
                if (run.ok) {
                    ours = run.seconds;
                    longestStall = std::max(longestStall, run.stall);
                    syncsPerSecond = std::max(syncsPerSecond, run.syncs / run.seconds);
                    guiSyncsPerSecond = std::max(guiSyncsPerSecond, run.guiSyncs / run.seconds);
                    arrivedShare += run.arrived / run.seconds / pairs;
                    std::printf("  ours: %.2f s (arrived at %.2f s), longest GUI stall %lld ms at %lld ms, "
                                "%d syncs (%d on the GUI thread)\n",
                                run.seconds, run.arrived, run.stall, run.stallAt, run.syncs, run.guiSyncs);
                    std::printf("    the GUI thread in that stall (kernel's view, every 2 ms): %s\n",
                                run.what.substr(run.what.find(' ') + 1).c_str());
                }
            } else {
                reference = RunReference(url, folder, program);
            }
        }
        QDir(folder).removeRecursively();
        if (ours < 0 || reference < 0) {
            std::fprintf(stderr, "pair %d: a side failed (ours %.2f, reference %.2f)\n", i + 1, ours, reference);
            return 1;
        }
        times.Add(ours, reference);
    }
    server.stop();

    std::printf("\n");
    times.PrintSummary();
    std::printf("the download took %.0f %% of ours on average\n", 100 * arrivedShare);
    std::printf("syncs per second of ours, at most: %.1f, of them on the GUI thread: %.1f\n", syncsPerSecond,
                guiSyncsPerSecond);
    std::printf("longest GUI stall of all runs: %lld ms (target <= 50)\n", longestStall);
    std::printf("target: <= 1.2 x the time of curl + 7zz x; the ratio is the median\n");
    bench::PrintLoad();
    bench::PrintRatio(times.MedianRatio());
    return 0;
}
