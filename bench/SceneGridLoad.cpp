// The VR scene grid as a person sees it load: the grid shown in a window of
// the client's size against the in-process stand-in, its scene list answered
// 2 s late. From the moment the list's rows reach the GUI thread (the list's
// worker hands them over) to the last card of the page painted, counting the
// cards painted: first with a cold picture cache (the cards' pictures are
// downloaded, decoded and scaled), then again with the pictures cached (the
// cards of the first load taken down and built anew). Beside it, the
// longest gap of the GUI event loop (a 1 ms timer) during each load, and when
// the cards' last picture was painted.
//
// Windows are shown on the X display when there is one (DISPLAY, or an Xvfb
// this benchmark starts when Xvfb is installed), else on the offscreen
// platform.
//
//   bench_SceneGridLoad [list delay in ms, default 2000]
//
// Target: the last card of the page painted at most 50 ms after the rows
// arrive, and no gap above 50 ms, in both loads; ratio= the worst of these
// over 50 ms.

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/startup/StartupHousekeeping.h"
#include "bench/support/BenchPairs.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "platform-sim/PlatformSim.h"
#include "shell/UiDriverManager.h"
#include "support/XvfbDisplay.h"
#include "widgets/lists/ListTableCore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

void VoqInitResources();

namespace {

QElapsedTimer g_clock;

int PageSize()
{
    return PageVRSceneLibListView_ViewTable::PageSize;
}

// What one load showed, in ms on g_clock.
struct GridLoad
{
    qint64 rowsArrived = -1;
    qint64 built = -1;  // the build's last turn ended
    QHash<QObject *, qint64> cardPainted;     // each card of this load: its first paint
    QHash<QObject *, qint64> picturePainted;  // each card's picture label: its first paint with a picture
    qint64 longestGap = 0;

    qint64 LastCard() const { return Latest(cardPainted); }
    qint64 LastPicture() const { return Latest(picturePainted); }
    static qint64 Latest(const QHash<QObject *, qint64> &times)
    {
        qint64 latest = -1;
        for (qint64 t : times)
            latest = std::max(latest, t);
        return latest;
    }
};

// Watches the paints of the cards made after the rows arrived.
class PaintWatch : public QObject
{
public:
    GridLoad *load = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!load || load->rowsArrived < 0 || event->type() != QEvent::Paint)
            return false;
        if (auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(watched)) {
            if (!load->cardPainted.contains(card))
                load->cardPainted.insert(card, g_clock.elapsed());
            return false;
        }
        auto *label = qobject_cast<QLabel *>(watched);
        if (label && qobject_cast<PageVRSceneLibListView_RowItem *>(label->parentWidget())
            && !label->pixmap(Qt::ReturnByValue).isNull() && !load->picturePainted.contains(label)
            && load->cardPainted.contains(label->parentWidget()))
            load->picturePainted.insert(label, g_clock.elapsed());
        return false;
    }
};

// Runs the event loop until done() or 60 s, ticking a 1 ms timer: the time
// between two ticks is how long the loop was blocked.
qint64 LongestGap(const std::function<bool()> &done)
{
    qint64 longest = 0;
    qint64 last = g_clock.elapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = g_clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    const qint64 begin = g_clock.elapsed();
    while (!done() && g_clock.elapsed() - begin < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The stretch that ends with the last paint is measured by the next tick.
    const qint64 settle = g_clock.elapsed();
    while (g_clock.elapsed() - settle < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

// One load of the grid's first page, until every card and its picture painted.
GridLoad Load(PageVRSceneLibListView *grid, PaintWatch &watch)
{
    GridLoad load;
    watch.load = &load;
    const auto whole = [&] {
        const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
        return load.rowsArrived >= 0 && ListTableCore::running_loads() == 0 && cards.size() == PageSize()
               && load.cardPainted.size() == cards.size() && load.picturePainted.size() == cards.size();
    };
    grid->Reload();
    load.longestGap = LongestGap(whole);
    watch.load = nullptr;
    return load;
}

void Print(const char *name, const GridLoad &load, int cards)
{
    std::printf("%s: %d of %d cards painted, the last %lld ms after the rows arrived (built in %lld ms; their "
                "pictures %lld ms after); longest GUI event-loop gap %lld ms\n",
                name, load.cardPainted.size(), cards, static_cast<long long>(load.LastCard() - load.rowsArrived),
                static_cast<long long>(load.built - load.rowsArrived),
                static_cast<long long>(load.LastPicture() - load.rowsArrived), static_cast<long long>(load.longestGap));
}

} // namespace

int main(int argc, char **argv)
{
    // Where a user sees the window: the X display, or an Xvfb of this run.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning()) {
            xvfb.reset();
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    VoqInitResources();
    const int delayMs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 2000;
    bench::PrintLoad();
    std::printf("windows on %s\n", QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? (xvfb ? "an Xvfb of this run" : "the X display")
                                       : "the offscreen platform");

    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    // As the program's start-up leaves them: the picture cache's folders
    // exist (empty: the pictures are still cold).
    CreatePictureFolders(UserConfig());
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

    // The client's window, the grid filling it.
    QWidget window;
    window.resize(1130, 760);
    auto *grid = new PageVRSceneLibListView(&window);
    grid->resize(window.size());
    window.show();
    g_clock.start();
    PaintWatch watch;
    app.installEventFilter(&watch);
    // The rows reach the GUI thread with the list's reload signal, whose
    // build runs inside it: the watch is put before the table's own build
    // (taken off and put back behind it, as the table makes it).
    Father_Table_Flow_FastReload *view = grid->View();
    QObject::disconnect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                        &Father_Table_Flow_FastReload::slot_reload);
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, &window, [&watch] {
        if (watch.load && watch.load->rowsArrived < 0)
            watch.load->rowsArrived = g_clock.elapsed();
    });
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                     &Father_Table_Flow_FastReload::slot_reload, Qt::DirectConnection);
    QObject::connect(grid->View(), &VRSceneListViewBase_ViewTable::signals_no_result, &window, [&watch](bool) {
        if (watch.load && watch.load->rowsArrived >= 0)
            watch.load->built = g_clock.elapsed();
    });

    // Both loads: the list answers late.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = delayMs;
    slow.times = -1;
    server.addFault("/room/api/room/sceneList", slow);

    const GridLoad first = Load(grid, watch);
    const GridLoad again = Load(grid, watch);
    server.stop();
    if (first.rowsArrived < 0 || again.rowsArrived < 0 || first.LastPicture() < 0 || again.LastPicture() < 0) {
        std::fprintf(stderr, "a load did not paint its page\n");
        return 1;
    }
    std::printf("the scene list answered %d ms late\n", delayMs);
    Print("first load (cold picture cache)", first, PageSize());
    Print("load again (pictures cached)   ", again, PageSize());
    const qint64 cards = std::max(first.LastCard() - first.rowsArrived, again.LastCard() - again.rowsArrived);
    const qint64 gaps = std::max(first.longestGap, again.longestGap);
    std::printf("the last card painted at most %lld ms after the rows arrived (target <= 50): %s\n",
                static_cast<long long>(cards), cards <= 50 ? "target met" : "target missed");
    std::printf("longest gap of both loads %lld ms (target <= 50; a busy machine's scheduling shows here too): %s\n",
                static_cast<long long>(gaps), gaps <= 50 ? "target met" : "target missed");
    bench::PrintLoad();
    bench::PrintRatio(std::max(cards, gaps) / 50.0);
    return 0;
}
