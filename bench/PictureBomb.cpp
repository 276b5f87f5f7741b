// The program's peak memory (VmHWM) with every picture the stand-in serves a
// picture bomb: a PNG of 30000 x 30000 pixels (900 megapixels) in under a
// mebibyte, as the login window's cards, the signed-in user's avatar and the
// library's cards. Each run is a whole process (the program's windows as it
// starts them, signed in through the login window), from its start to 8 s
// after the library's page showed; the longest stall of its GUI thread in
// the login window and after the sign-in is printed beside. A second run
// starts in the same home folder: nothing the first one fetched may make
// the next start heavier.
//
//   bench_PictureBomb
//
// Target: peak below 700 MB in both runs, the window answering within a
// second (its longest stall; the web engine's start for the login window's
// banner is a stall of its own, a few hundred milliseconds, and counts).
// A reference exists only as a figure: the same program decoding the
// bombs whole passed 2.7 GB.

#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "support/XvfbDisplay.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

void VoqInitResources();

namespace {

const double kMostPeakMb = 700;
const double kMostStallMs = 1000;
const int kAfterLibraryMs = 8000;

// The kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// ----- the child: the program's windows -----

int RunClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    bench::SignedInProgram program;
    if (!program.StartWindows(argv[2])) {
        std::fprintf(stderr, "the child's windows did not start\n");
        return 1;
    }
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    LoginScreen *login = hub->GetLoginScreen();
    if (!login || !bench::SignedInProgram::Wait([login] { return login->isVisible(); })) {
        std::fprintf(stderr, "the child's login window did not show\n");
        return 1;
    }
    // The login window with its cards' pictures on their way, 5 s.
    const bench::Stalls atLogin = bench::LongestStall([] { return false; }, 5000);
    login->SetUserAndPassword(bench::SignedInProgram::Account(), bench::SignedInProgram::Password());
    login->m_Login(0);
    // To the library's page (its pictures refused, the cards keep their
    // placeholders), then 8 s more.
    double shownAt = -1;
    const bench::Stalls signedIn = bench::LongestStall(
        [&] {
            MainWindow *window = hub->GetMainWindow();
            if (shownAt < 0 && window && window->isVisible() && !program.Cards().isEmpty())
                shownAt = bench::Now();
            return shownAt >= 0 && bench::Now() - shownAt >= kAfterLibraryMs / 1000.0;
        },
        90000);
    if (shownAt < 0) {
        std::fprintf(stderr, "the child's library did not show\n");
        return 1;
    }
    const qint64 longest = std::max(atLogin.seen, std::max<qint64>(signedIn.longest, signedIn.seen));
    std::printf("ok %ld %lld %lld %lld %d\n", StatusKb("VmHWM:"), static_cast<long long>(atLogin.seen),
                static_cast<long long>(std::max<qint64>(signedIn.longest, signedIn.seen)),
                static_cast<long long>(longest), int(program.Cards().size()));
    std::printf("stall at login: %s\n", atLogin.what.c_str());
    std::printf("stall after sign-in: %s\n", signedIn.what.c_str());
    std::fflush(stdout);
    return 0;
}

// ----- the parent -----

size_t PictureRequests(sim::PlatformSim &server)
{
    size_t count = 0;
    for (const auto &request : server.requests()) {
        const std::string &path = request.path;
        if (path.size() > 4 && (path.compare(path.size() - 4, 4, ".png") == 0
                                || path.compare(path.size() - 4, 4, ".jpg") == 0))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);

    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    const bool onX = !qEnvironmentVariableIsEmpty("DISPLAY");
    std::vector<std::string> env = bench::SignedInProgram::Environment(!onX);
    env.push_back(onX ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::PrintLoad();
    std::printf("windows on %s\n", onX ? (xvfb ? "an Xvfb of this run" : "the X display")
                                       : "the offscreen platform (no X display, no Xvfb)");

    sim::PlatformSim server;
    server.loadDemoData();
    const std::string bomb = sim::makeBombPng(30000, 30000);
    sim::servePicturesAs(server, bomb);
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    std::printf("every stored picture of the stand-in: a PNG of 30000 x 30000 pixels, %zu bytes\n", bomb.size());
    std::fflush(stdout);

    QTemporaryDir work;
    std::vector<std::string> environment = env;
    environment.push_back("HOME=" + work.path().toStdString());
    bench::Targets targets;
    bool ran = true;
    for (const char *name : {"a first start", "a later start in the same home"}) {
        const size_t before = PictureRequests(server);
        const bench::ChildResult r = bench::RunChild({bench::SelfPath(), "--client", server.origin()}, environment);
        long peakKb = 0;
        long long atLogin = 0, afterSignIn = 0, longest = 0;
        int cards = 0;
        const bool ok = r.ok
                        && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %ld %lld %lld %lld %d",
                                       &peakKb, &atLogin, &afterSignIn, &longest, &cards)
                               == 5;
        if (!ok) {
            std::fprintf(stderr, "%s: the run failed (exit code %d, signal %d)\n", name, r.exitCode, r.signal);
            ran = false;
            continue;
        }
        std::printf("%s: peak %.1f MB (VmHWM; the kernel's count %.1f MB), %zu pictures asked for, %d cards; "
                    "longest stall %lld ms at the login window, %lld ms after the sign-in\n",
                    name, double(peakKb) / 1024, double(r.peakKb) / 1024, PictureRequests(server) - before, cards,
                    atLogin, afterSignIn);
        std::printf("  %s\n  %s\n", bench::LastLineStarting(r.allOutput, "stall at login: ").c_str(),
                    bench::LastLineStarting(r.allOutput, "stall after sign-in: ").c_str());
        std::fflush(stdout);
        targets.Below(std::string(name) + ": peak memory", double(peakKb) / 1024, kMostPeakMb, "MB");
        targets.AtMost(std::string(name) + ": longest stall", double(longest), kMostStallMs, "ms");
    }
    bench::PrintLoad();
    const int code = targets.Finish();
    return ran ? code : 1;
}
