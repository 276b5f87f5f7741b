// The VR scene grid against the in-process stand-in with its scene list
// answered 2 s late: the longest gap of the GUI event loop while a page
// loads (the request runs on the list's worker thread), first with a cold
// picture cache (the first load a person sees: the cards' pictures are
// downloaded, decoded and scaled), then again with the pictures cached; and
// the rebuild time of ten cards.
//
//   bench_SceneGridLoad [list delay in ms, default 2000]
//
// Target: no gap of either load above 50 ms (the rebuild included).

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "platform-sim/PlatformSim.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListTableCore.h"
#include "bench/support/BenchPairs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

void VoqInitResources();

namespace {

QElapsedTimer g_clock;
// When the measured build began (ms on g_clock), -1 before.
qint64 g_buildStart = -1;

struct Gaps
{
    qint64 rebuild = 0;  // the blocked stretch that holds the build (build, layout, paint, old cards' deletion)
    qint64 other = 0;    // the longest other blocked stretch
    qint64 otherEnd = 0; // when it ended (ms on the clock)
};

// Runs the event loop until done() or 60 s, ticking a 1 ms timer: the time
// between two ticks is how long the loop was blocked.
Gaps RunMeasuringGaps(const std::function<bool()> &done)
{
    Gaps gaps;
    qint64 last = g_clock.elapsed();
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = g_clock.elapsed();
        const bool holdsBuild = g_buildStart >= last && g_buildStart <= now;
        if (holdsBuild)
            gaps.rebuild = std::max(gaps.rebuild, now - last);
        else if (now - last > gaps.other) {
            gaps.other = now - last;
            gaps.otherEnd = now;
        }
        last = now;
    });
    tick.start();
    const qint64 begin = g_clock.elapsed();
    while (!done() && g_clock.elapsed() - begin < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The stretch that ends with the last build is measured by the next tick.
    const qint64 settle = g_clock.elapsed();
    while (g_clock.elapsed() - settle < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return gaps;
}

bool PicturesPending(PageVRSceneLibListView *grid)
{
    for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards()) {
        if (card->HasPictureDownloader())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    VoqInitResources();
    const int delayMs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 2000;

    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    sim::PlatformSim server;
    server.loadDemoData();
    if (!server.start(0))
        return 1;
    ServerConfig::UseOrigin(server.origin());
    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    Login_DataDriver *session = MMSCMibSingleton<Login_DataDriver>::instance();
    MMSCMibSingleton<UiDriverManager>::instance()->Init();
    if (!account->DoLogin("demo", "demo123") || !session->DoLogin(account->GetName(), "demo123")) {
        std::fprintf(stderr, "sign-in on the stand-in failed\n");
        return 1;
    }

    QWidget owner;
    owner.resize(1100, 700);
    owner.show();
    auto *grid = new PageVRSceneLibListView(&owner);
    grid->resize(1100, 700);
    int builds = 0;
    g_clock.start();
    QObject::connect(grid->View(), &VRSceneListViewBase_ViewTable::signals_no_result, &owner, [&](bool) {
        ++builds;
        g_buildStart = g_clock.elapsed();
    });

    // Both loads: the list answers late.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = delayMs;
    slow.times = -1;
    server.addFault("/room/api/room/sceneList", slow);

    // The first load, its pictures fetched into the picture cache.
    qint64 begin = g_clock.elapsed();
    grid->Reload();
    const Gaps first = RunMeasuringGaps([&] { return builds >= 1 && ListTableCore::running_loads() == 0 && !PicturesPending(grid); });
    const qint64 firstMs = g_clock.elapsed() - begin;

    // Again, the pictures come from the cache.
    g_buildStart = -1;
    const int before = builds;
    begin = g_clock.elapsed();
    grid->Reload();
    const Gaps gaps = RunMeasuringGaps([&] { return builds > before && ListTableCore::running_loads() == 0; });
    const qint64 wholeMs = g_clock.elapsed() - begin;

    const qint64 firstWorst = std::max(first.rebuild, first.other);
    const qint64 againWorst = std::max(gaps.rebuild, gaps.other);
    std::printf("first load (cold picture cache) with the list %d ms late: %lld ms until its pictures show; "
                "longest GUI event-loop gap %lld ms (rebuild %lld ms)\n",
                delayMs, static_cast<long long>(firstMs), static_cast<long long>(firstWorst),
                static_cast<long long>(first.rebuild));
    std::printf("load again (pictures cached): %lld ms in all, %d cards; longest gap outside the rebuild %lld ms, "
                "ending %lld ms after the load began\n",
                static_cast<long long>(wholeMs), grid->View()->Cards().size(), static_cast<long long>(gaps.other),
                static_cast<long long>(gaps.otherEnd - begin));
    std::printf("rebuild of the cards (pictures cached; build, layout, paint): %lld ms\n",
                static_cast<long long>(gaps.rebuild));
    const qint64 worst = std::max(firstWorst, againWorst);
    std::printf("longest gap of both loads: %lld ms (target 50 ms; a busy machine's scheduling shows here too): %s\n",
                static_cast<long long>(worst), worst <= 50 ? "target met" : "target missed");
    // The longest gap over its 50 ms target.
    bench::PrintRatio(worst / 50.0);
    return 0;
}
