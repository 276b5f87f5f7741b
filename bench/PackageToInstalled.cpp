// A scene package from the stand-in to installed, through the program's own
// windows, against curl + 7zz x of the same file from the same stand-in.
//
// The stand-in runs in this process; scene 1, the first card of the
// library's first page, gets a package of the given size (default 1 GiB: a
// 7z archive with the scene-package pass phrase and its head overwritten, as
// the platform serves them, holding one player package).
//   - Ours, a child process of its own per run: the program's windows as the
//     program starts them (its work after the first paint and its web engine,
//     loaded from beside this benchmark as from beside the program, with
//     them), signed in through the login window as the demo
//     account, the main window with the scene library's grid as the program
//     builds it from the stand-in (bench/support/SignedInProgram.h). The
//     card is clicked as a person clicks it: the pointer over the card, its
//     "下载" pressed (on the X display through the X server). Timed from the
//     press reaching the program to the player bridge's report that the
//     package is installed (the ".pak" in the player's scene folder, the
//     scene stored as downloaded); the longest stall of the GUI thread over
//     that time is measured with a 1 ms timer, with what the thread did
//     meanwhile. The child also counts the fsync/fdatasync calls it makes
//     from the click on, and those its GUI thread makes.
//   - The reference: curl to a file, the 7z signature written back over its
//     head (as the client does), and 7zz x with the pass phrase into a
//     folder, as whole processes, from curl's start to 7zz's end.
// Windows are shown on the X display when there is one (DISPLAY, or an Xvfb
// this benchmark starts when Xvfb is installed), else on the offscreen
// platform. Pairs alternate which side runs first; the disk is settled before
// each run. Each pair prints as it comes; then the median ratio of the times
// (target <= 1.1) and the longest stall of all runs (target <= 50 ms). Last,
// ours once more with four other processes keeping four cores busy (cores
// the program is not run on: bench/support/BusyCores.h, which says which),
// its longest stall printed beside (no target: what a busy machine does to it).
// Each of ours prints its split (the download, the listing, the unpacking and
// the rest to installed, placed by the unpacker's log lines) and each
// reference its curl and its head and 7zz x.
// Last, a slow disk: the stand-in's own scene 1 package (66 KB), the
// program's every file call under its user data folder (the store, the
// settings, the picture cache, the download folder) waiting 200 ms
// (bench/support/SlowDisk.c, preloaded, with every kind of call it delays),
// from the login window on, the programs the program starts then (7-Zip)
// included. Signed in on that disk, 下载 is pressed on scene 1's card as soon
// as the library's first page shows it, while the page's pictures still load
// (how many cards still wait for theirs is printed). Timed from the press to
// installed, as above, against a target of 25 s: a package the user asked for
// never waits behind pictures.
// ratio= is the worst of the time ratio over 1.1, the longest stall over
// 50 ms and the slow disk's time over 25 s (<= 1: every target met; exit
// code 3 when one is missed).
//
//   bench_PackageToInstalled [size in MiB, default 1024] [pairs, default 3]

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/OffThreadJob.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BusyCores.h"
#include "bench/support/LargePackage.h"
#include "bench/support/PressClock.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "bench/support/SyncHooks.h"
#include "engine/UE4_Caller.h"
#include "platform-sim/PlatformSim.h"
#include "platform/archives/Format7zHandler.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_syncs{0};
std::atomic<int> g_guiSyncs{0};
pthread_t g_guiThread;

} // namespace

void bench::OnSync(int)
{
    if (!g_counting.load())
        return;
    ++g_syncs;
    if (pthread_equal(pthread_self(), g_guiThread))
        ++g_guiSyncs;
}

namespace {

// The first card of the library's first page.
const int kSceneId = 1;
const char kPackageName[] = "scene_1_large.voqvr";
const char kPakName[] = "scene_1_large.pak";
// The stand-in's own package of scene 1 (the slow disk's case).
const char kDemoPakName[] = "scene_1_v1.pak";
// The slow disk's target: from the press to installed.
const double kSlowDiskTargetSeconds = 25;

// ----- the child: the program's path -----

bool PakInstalledBelow(const QString &folder, const char *pak = kPakName)
{
    QDirIterator it(folder, {QString::fromLatin1(pak)}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.next().contains(QStringLiteral("/Content/download/vray_scene/")))
            return true;
    }
    return false;
}

// When the scene's download arrived and its install ended, as the
// program's own signals tell them.
struct SceneWatch {
    explicit SceneWatch(QObject *context)
    {
        QObject::connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signals_ItemDownloadFinished,
                         context, [this](int id, bool ok) {
                             if (id == kSceneId && arrivedAt < 0) {
                                 arrivedOk = ok;
                                 arrivedAt = bench::Now();
                             }
                         });
        QObject::connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, context,
                         [this](int id, bool ok) {
                             if (id == kSceneId) {
                                 installed = true;
                                 installedOk = ok;
                             }
                         });
    }
    bool arrivedOk = false, installed = false, installedOk = false;
    double arrivedAt = -1;  // bench::Now() when it arrived
};

int RunClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_guiThread = pthread_self();
    bench::SignedInProgram program;
    if (!program.Start(argv[2])) {
        std::fprintf(stderr, "the child could not sign in and show the library\n");
        return 1;
    }
    // The card under the pointer, found again when the grid has applied a
    // newer answer meanwhile (its cards with it): a person moves the pointer
    // onto the new one.
    QPointer<PageVRSceneLibListView_RowItem> card;
    const auto hovered = [&] {
        if (!card)
            card = program.HoverFound<PageVRSceneLibListView_RowItem>(
                [&program] { return program.Card(kSceneId); },
                [](PageVRSceneLibListView_RowItem *found) { return found->OperationButton()->isVisible(); });
        return !card.isNull();
    };
    if (!hovered()) {
        std::fprintf(stderr, "the child found no card of scene %d to hover\n", kSceneId);
        return 1;
    }
    SceneWatch watch(&app);
    bench::PressClock press;
    app.installEventFilter(&press);
    // The window settles before the click.
    bench::LongestStall([] { return false; }, 500);
    if (!hovered()) {
        std::fprintf(stderr, "the child found no card of scene %d to hover\n", kSceneId);
        return 1;
    }

    g_syncs = 0;
    g_guiSyncs = 0;
    g_counting = true;
    press.armed = true;
    const double clicked = bench::Now();
    if (!program.Click(card->OperationButton())) {
        std::fprintf(stderr, "the child could not click\n");
        return 1;
    }
    const bench::Stalls stalls = bench::LongestStall([&] { return watch.installed; });
    const double end = bench::Now();
    g_counting = false;
    // What the program hands off (the package's removal, the store's writes)
    // ends before the next run starts.
    OffThreadJob::WaitForAll();
    const double start = press.pressed > 0 ? press.pressed : clicked;
    if (stalls.longest < 0 || !watch.arrivedOk || !watch.installedOk || !PakInstalledBelow(QDir::homePath())) {
        std::fprintf(stderr, "the child's download or install failed (arrived %d, installed %d)\n", watch.arrivedOk,
                     watch.installedOk);
        return 1;
    }
    std::printf("stall: %s\n", stalls.what.c_str());
    // The press on the log's clock (milliseconds since midnight): the parent
    // places the unpacker's log lines against it.
    std::printf("press-clock %.3f\n",
                QTime::currentTime().msecsSinceStartOfDay() - (bench::Now() - start) * 1000.0);
    std::printf("ok %.6f %lld %lld %.6f %d %d\n", end - start, static_cast<long long>(stalls.longest),
                static_cast<long long>(stalls.at), watch.arrivedAt - start, g_syncs.load(), g_guiSyncs.load());
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(0);
}

// The slow disk's case: the disk is let loose at the login window (the
// programs started from then on, 7-Zip among them, start slow too), the
// demo account signs in, and 下载 is pressed on scene 1 as soon as its card
// shows, while the page's pictures load.
int RunSlowDiskClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_guiThread = pthread_self();
    auto hold = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "voq_slow_disk_hold"));
    auto delayed = reinterpret_cast<long (*)(int, int)>(dlsym(RTLD_DEFAULT, "voq_slow_disk_delayed"));
    if (!hold || !delayed) {
        std::fprintf(stderr, "the slow disk is not loaded\n");
        return 1;
    }
    bench::SignedInProgram program;
    if (!program.StartWindows(argv[2])) {
        std::fprintf(stderr, "the child could not start the windows\n");
        return 1;
    }
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    LoginScreen *login = hub->GetLoginScreen();
    if (!login || !bench::SignedInProgram::Wait([login] { return login->isVisible(); })) {
        std::fprintf(stderr, "the child's login window did not show\n");
        return 1;
    }
    // From here on the disk is slow, and so is it for the programs this one
    // starts (they read the setting at their start).
    hold(0);
    static char released[] = "VOQ_SLOW_DISK_HELD=0";
    putenv(released);
    login->SetUserAndPassword(bench::SignedInProgram::Account(), bench::SignedInProgram::Password());
    login->m_Login(0);
    PageVRSceneLibListView_RowItem *card = nullptr;
    if (!bench::SignedInProgram::Wait(
            [&] {
                card = program.Card(kSceneId);
                MainWindow *window = hub->GetMainWindow();
                return card && window && window->isVisible() && card->isVisible();
            },
            240000)
        || !program.Hover(card)) {
        std::fprintf(stderr, "the child found no card of scene %d to press\n", kSceneId);
        return 1;
    }
    SceneWatch watch(&app);
    bench::PressClock press;
    app.installEventFilter(&press);
    // A card still waits for its picture while it shows none or the
    // placeholder every card shows until its own has come.
    QLabel scratch;
    ThisImageCommon::SetLabelPicture(&scratch, PageVRSceneLibListView_RowItem::PictureWidth,
                                     PageVRSceneLibListView_RowItem::PictureHeight,
                                     QStringLiteral(":images/voqvr/other/bg_item_no_pic.png"), false, false, false, false);
    const qint64 placeholder = scratch.pixmap(Qt::ReturnByValue).cacheKey();
    // The page's cards as they are when asked (a newer answer of the grid
    // replaces them).
    const auto waitingCards = [&] {
        const QList<PageVRSceneLibListView_RowItem *> cards = program.Cards();
        return int(std::count_if(cards.begin(), cards.end(), [placeholder](PageVRSceneLibListView_RowItem *c) {
            const QPixmap shown = c->Picture()->pixmap(Qt::ReturnByValue);
            return shown.isNull() || shown.cacheKey() == placeholder;
        }));
    };
    const int waiting = waitingCards();
    const int shownCards = int(program.Cards().size());
    const long callsBefore = delayed(511, 0);
    g_syncs = 0;
    g_guiSyncs = 0;
    g_counting = true;
    press.armed = true;
    const double clicked = bench::Now();
    if (!program.Click(card->OperationButton())) {
        std::fprintf(stderr, "the child could not click\n");
        return 1;
    }
    double picturesAt = -1;  // when the last card showed its own picture
    const bench::Stalls stalls = bench::LongestStall(
        [&] {
            if (picturesAt < 0 && waitingCards() == 0)
                picturesAt = bench::Now();
            return watch.installed;
        },
        600000);
    const double end = bench::Now();
    g_counting = false;
    const double start = press.pressed > 0 ? press.pressed : clicked;
    const long calls = delayed(511, 0) - callsBefore;
    if (stalls.longest < 0 || !watch.arrivedOk || !watch.installedOk
        || !PakInstalledBelow(QDir::homePath(), kDemoPakName)) {
        std::fprintf(stderr, "the child's download or install failed (arrived %d, installed %d)\n", watch.arrivedOk,
                     watch.installedOk);
        return 1;
    }
    // The log's lines (the unpacker's, placed against the press) reach the
    // output through the log's writer, which the slow disk holds too.
    MMSCMibSingleton<FileLogger>::instance()->Flush(30000);
    std::printf("stall: %s\n", stalls.what.c_str());
    std::printf("press-clock %.3f\n",
                QTime::currentTime().msecsSinceStartOfDay() - (bench::Now() - start) * 1000.0);
    std::printf("slow %d %d %ld %.3f\n", waiting, shownCards, calls, picturesAt > 0 ? picturesAt - start : -1.0);
    std::printf("ok %.6f %lld %lld %.6f %d %d\n", end - start, static_cast<long long>(stalls.longest),
                static_cast<long long>(stalls.at), watch.arrivedAt - start, g_syncs.load(), g_guiSyncs.load());
    std::fflush(stdout);
    _exit(0);
}

// Milliseconds since midnight of the last log line of the child's output
// holding marker ("hh:mm:ss:zzz" after "MM-dd "), -1 when there is none.
double LastLogLineAt(const std::string &output, const std::string &marker)
{
    const size_t at = output.rfind(marker);
    if (at == std::string::npos)
        return -1;
    const size_t line = output.rfind('\n', at);
    const size_t begin = line == std::string::npos ? 0 : line + 1;
    int month = 0, day = 0, h = 0, m = 0, sec = 0, ms = 0;
    if (std::sscanf(output.c_str() + begin, "%d-%d %d:%d:%d:%d", &month, &day, &h, &m, &sec, &ms) != 6)
        return -1;
    return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + ms;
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
    // Seconds from the press: the listing's start, the unpacking's start and
    // the unpacker's end (after the modes it tidies), from its log lines; -1
    // when a line is missing.
    double listed = -1, unpacking = -1, unpacked = -1;
    // The slow disk's case: the cards still waiting for their pictures at
    // the press, of all the page's, and the file calls the disk delayed
    // from the press to installed (every thread's).
    int picturesWaiting = -1, cards = 0;
    long slowCalls = 0;
    double picturesShown = -1;  // seconds from the press to the page's last picture, -1: not by installed
};

OursRun RunOurs(const std::string &origin, const QString &folder, const std::vector<std::string> &env,
                const char *mode = "--client")
{
    OursRun run;
    std::vector<std::string> environment = env;
    environment.push_back("HOME=" + (folder + QStringLiteral("/home")).toStdString());
    QDir().mkpath(folder + QStringLiteral("/home"));
    const bench::ChildResult r = bench::RunChild({bench::SelfPath(), mode, origin}, environment);
    std::sscanf(bench::LastLineStarting(r.allOutput, "slow ").c_str(), "slow %d %d %ld %lf", &run.picturesWaiting,
                &run.cards, &run.slowCalls, &run.picturesShown);
    run.ok = r.ok
             && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf %lld %lld %lf %d %d",
                            &run.seconds, &run.stall, &run.stallAt, &run.arrived, &run.syncs, &run.guiSyncs)
                    == 6;
    run.what = bench::LastLineStarting(r.allOutput, "stall: ");
    double press = -1;
    if (std::sscanf(bench::LastLineStarting(r.allOutput, "press-clock ").c_str(), "press-clock %lf", &press) == 1) {
        const auto since = [&](const char *marker) {
            const double at = LastLogLineAt(r.allOutput, marker);
            if (at < 0)
                return -1.0;
            const double ms = at - press;
            return (ms < -12 * 3600e3 ? ms + 24 * 3600e3 : ms) / 1000.0;  // past midnight
        };
        run.listed = since("Format7zHandler::Call7zWithArgs list ");
        run.unpacking = since("Format7zHandler::Call7zWithArgs start ");
        run.unpacked = since("Format7zHandler::Call7zWithArgs ended");
    }
    return run;
}

void PrintOurs(const OursRun &run)
{
    std::printf("  ours: %.2f s (arrived at %.2f s), longest GUI stall %lld ms at %lld ms, "
                "%d syncs (%d on the GUI thread)\n",
                run.seconds, run.arrived, run.stall, run.stallAt, run.syncs, run.guiSyncs);
    if (run.listed >= 0 && run.unpacking >= 0 && run.unpacked >= 0)
        std::printf("    split: download %.2f s, to the listing %.2f s, listing %.2f s, unpacking %.2f s, "
                    "to installed %.2f s\n",
                    run.arrived, run.listed - run.arrived, run.unpacking - run.listed, run.unpacked - run.unpacking,
                    run.seconds - run.unpacked);
    std::printf("    the GUI thread in that stall (kernel's view, every 2 ms): %s\n",
                run.what.substr(run.what.find(' ') + 1).c_str());
    std::fflush(stdout);
}

// curl, the head written back, 7zz x: seconds from curl's start to 7zz's end, or -1.
double RunReference(const std::string &url, const QString &folder, const QString &program)
{
    const QString package = folder + QStringLiteral("/") + QString::fromLatin1(kPackageName);
    const QString target = folder + QStringLiteral("/out");
    const double start = bench::Now();
    if (!bench::RunChild({"curl", "-s", "-f", "-o", package.toStdString(), url}).ok)
        return -1;
    const double downloaded = bench::Now();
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
    std::printf("  reference: %.2f s: curl %.2f s, the head and 7zz x %.2f s\n", seconds, downloaded - start,
                seconds - (downloaded - start));
    std::fflush(stdout);
    return QFile::exists(target + QStringLiteral("/") + QString::fromLatin1(kPakName)) ? seconds : -1;
}

// The child's environment for the slow disk's case: every call under the
// user data folder the child makes in its home 200 ms (every kind the slow
// disk delays), held until the child lets it loose.
std::vector<std::string> SlowDiskEnvironment(std::vector<std::string> env, const QString &home)
{
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    QString userData = DefaultUserDataDir();
    qputenv("HOME", ownHome);
    while (userData.endsWith(QLatin1Char('/')))
        userData.chop(1);
    const QByteArray preloaded = qgetenv("LD_PRELOAD");
    env.push_back("LD_PRELOAD=" + std::string(VOQ_SLOW_DISK) + (preloaded.isEmpty() ? "" : ":" + preloaded.toStdString()));
    env.push_back("VOQ_SLOW_DISK_HELD=1");
    env.push_back("VOQ_SLOW_DISK_MS=200");
    env.push_back("VOQ_SLOW_DISK_UNDER=" + userData.toStdString());
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--slow-disk-client") == 0)
        return RunSlowDiskClient(argc, argv);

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
        // A screen of a laptop's size: the main window (1130 x 760) fits whole.
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    std::vector<std::string> env = bench::SignedInProgram::Environment(qEnvironmentVariableIsEmpty("DISPLAY"));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::printf("windows on the offscreen platform (no X display, no Xvfb)\n");
    } else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "needs xdotool on the PATH to click on the X display\n");
        return 2;
    } else {
        env.push_back("QT_QPA_PLATFORM=xcb");
        std::printf("windows on the X display %s%s\n", qgetenv("DISPLAY").constData(), xvfb ? " (an Xvfb of this run)" : "");
    }

    sim::PlatformSim server;
    server.loadDemoData();
    server.server().set_tcp_nodelay(true);
    if (!bench::BuildLargeScenePackage(server, kSceneId, static_cast<long long>(mib)))
        return 1;
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    const std::string url = server.origin() + "/static/scenes/" + kPackageName;
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/run");
    const auto freshFolder = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bench::SettleDisk(work.path().toStdString());
    };

    bench::Pairs times("package to installed, s", "s");
    long long longestStall = 0;
    double syncsPerSecond = 0, guiSyncsPerSecond = 0, arrivedShare = 0;
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, reference = -1;
        for (int side = 0; side < 2; ++side) {
            freshFolder();
            if ((side == 0) == bench::Pairs::OursFirst(i)) {
                const OursRun run = RunOurs(server.origin(), folder, env);
                if (run.ok) {
                    ours = run.seconds;
                    longestStall = std::max(longestStall, run.stall);
                    syncsPerSecond = std::max(syncsPerSecond, run.syncs / run.seconds);
                    guiSyncsPerSecond = std::max(guiSyncsPerSecond, run.guiSyncs / run.seconds);
                    arrivedShare += run.arrived / run.seconds / pairs;
                    PrintOurs(run);
                }
            } else {
                reference = RunReference(url, folder, program);
            }
        }
        if (ours < 0 || reference < 0) {
            std::fprintf(stderr, "pair %d: a side failed (ours %.2f, reference %.2f)\n", i + 1, ours, reference);
            return 1;
        }
        times.Add(ours, reference);
    }

    std::printf("ours once more, four other processes keeping four cores busy:\n");
    freshFolder();
    OursRun busy;
    {
        bench::BusyCores cores(4);
        std::printf("  %s\n", cores.Describe().c_str());
        std::fflush(stdout);
        busy = RunOurs(server.origin(), folder, env);
    }
    QDir(folder).removeRecursively();
    server.stop();
    if (!busy.ok) {
        std::fprintf(stderr, "the run beside the busy cores failed\n");
        return 1;
    }
    PrintOurs(busy);

    // The slow disk's case, on a stand-in of its own with the demo's own
    // package of scene 1.
    std::printf("ours on a slow disk (200 ms a call under the user data folder), the library's first page's "
                "pictures loading at the press:\n");
    std::fflush(stdout);
    sim::PlatformSim demo;
    demo.loadDemoData();
    demo.server().set_tcp_nodelay(true);
    if (!QFileInfo::exists(QStringLiteral(VOQ_SLOW_DISK)) || !demo.start(0)) {
        std::fprintf(stderr, "no slow disk (%s) or no stand-in for its case\n", VOQ_SLOW_DISK);
        return 1;
    }
    freshFolder();
    const OursRun slow = RunOurs(demo.origin(), folder, SlowDiskEnvironment(env, folder + QStringLiteral("/home")),
                                 "--slow-disk-client");
    QDir(folder).removeRecursively();
    demo.stop();
    if (!slow.ok) {
        std::fprintf(stderr, "the slow disk's run failed\n");
        return 1;
    }
    PrintOurs(slow);
    std::printf("    %d of the page's %d cards still waited for their pictures at the press, ", slow.picturesWaiting,
                slow.cards);
    if (slow.picturesShown >= 0)
        std::printf("the last shown %.2f s after it; ", slow.picturesShown);
    else
        std::printf("not all shown by installed; ");
    std::printf("the disk delayed %ld calls of the program's threads from the press to installed\n", slow.slowCalls);

    const double timeRatio = times.MedianRatio();
    std::printf("\n");
    times.PrintSummary();
    std::printf("the download took %.0f %% of ours on average\n", 100 * arrivedShare);
    std::printf("syncs per second of ours, at most: %.1f, of them on the GUI thread: %.1f\n", syncsPerSecond,
                guiSyncsPerSecond);
    std::printf("longest GUI stall beside four busy cores: %lld ms (no target)\n", busy.stall);
    bench::PrintLoad();
    bench::Targets targets;
    targets.AtMost("time over curl + 7zz x (median of the pairs)", timeRatio, 1.1);
    targets.AtMost("longest GUI stall of the paired runs", double(longestStall), 50, "ms");
    targets.AtMost("slow disk, pictures loading: press to installed", slow.seconds, kSlowDiskTargetSeconds, "s");
    return targets.Finish();
}
