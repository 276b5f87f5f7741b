// The VR scene grid as a person sees it load, in the program's main window:
// the program's windows as the program starts them, signed in through the
// login window, the main window with the scene library's grid showing page 1
// (bench/support/SignedInProgram.h), against the stand-in in the same
// process. Then the scene list is answered 2 s late for two loads:
//   1. page 2, its number on the page bar pressed as a person presses it (on
//      an X display the pointer moved there and pressed: xdotool; a cold
//      picture cache: the cards' pictures are downloaded, decoded and
//      scaled);
//   2. page 1 again, pressed on the page bar the same way (its pictures
//      cached at the sign-in).
// Each load is timed from the press reaching the program to the last card of
// the new page painted with its own picture (not the placeholder a card
// shows until its picture comes; the cards of the page before are not
// counted), counting the cards painted; printed beside: when the rows reached
// the GUI thread, when the build ended, when the cards were first painted,
// and the longest gap of the GUI event loop (a 1 ms timer) during the load,
// with what the GUI thread did in it.
//
// The reference, measured in the same run beside each load (after the first,
// before the second): curl posting the same list request (the body and
// headers the load sent, as the stand-in recorded them; for the second, the
// grid's page-1 request of the sign-in, the same as the press sends, which is
// checked), answered as late; curl's own time_total.
//
// Windows are shown on the X display when there is one (DISPLAY), else on an
// Xvfb this benchmark starts (a display number no other server holds), else
// on the offscreen platform. All of it runs in a child process, which ends
// without taking the program's windows down, while this one keeps the Xvfb.
//
//   bench_SceneGridLoad [list delay in ms, default 2000]
//
// Target: in both loads, the last card of the page painted with its own
// picture at most 50 ms after curl had the same list's answer (ours over
// curl's time), and no gap above 50 ms; ratio= the worst of these over 50 ms
// (exit code 3 when it is over 1).

#include "bench/support/BenchPairs.h"
#include "bench/support/CardPaints.h"
#include "bench/support/ListRequestReplay.h"
#include "bench/support/ListenBacklog.h"
#include "bench/support/PressClock.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "platform-sim/PlatformSim.h"
#include "support/XvfbDisplay.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

void VoqInitResources();

namespace {

const char kSceneListPath[] = "/room/api/room/sceneList";

int PageSize()
{
    return PageVRSceneLibListView_ViewTable::PageSize;
}

// What one load showed, in seconds on bench::Now().
struct GridLoad
{
    double requested = -1;    // the press that asks for the page (or the call, where no press came)
    double rowsArrived = -1;  // the rows handed to the GUI thread
    double built = -1;        // the build's last turn ended
    int cards = 0;            // new cards painted
    double lastCard = -1;
    double lastPicture = -1;
    bench::Stalls stalls;

    double Ms(double at) const { return at < 0 ? -1 : (at - requested) * 1000; }
};

// Rows' arrival and build's end, for the load under way.
GridLoad *g_load = nullptr;

// One load: press() presses the page's number on the page bar; until every
// new card and its own picture is painted. Timed from the press reaching the
// program.
GridLoad Load(PageVRSceneLibListView *grid, bench::CardPaints &paints, bench::PressClock &pressClock,
              const std::function<bool()> &press)
{
    GridLoad load;
    paints.MarkOld(grid->View()->Cards());
    g_load = &load;
    pressClock.pressed = -1;
    pressClock.armed = true;
    const auto whole = [&] {
        const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
        return load.rowsArrived >= 0 && ListTableCore::running_loads() == 0 && cards.size() == PageSize()
               && paints.AllPainted(cards)
               && std::all_of(cards.begin(), cards.end(), [&](QObject *card) { return paints.cards.contains(card); });
    };
    load.requested = bench::Now();
    if (!press()) {
        g_load = nullptr;
        return load;
    }
    load.stalls = bench::LongestStall(whole, 60000);
    g_load = nullptr;
    pressClock.armed = false;
    if (pressClock.pressed > 0)
        load.requested = pressClock.pressed;
    load.cards = paints.cards.size();
    load.lastCard = bench::CardPaints::Latest(paints.cards);
    load.lastPicture = bench::CardPaints::Latest(paints.painted);
    return load;
}

// The page bar's visible number of the page, or null.
SelectPagesBar_Item *PageItem(SelectPagesBar *bar, int page)
{
    for (SelectPagesBar_Item *numbered : bar->numberedItems()) {
        if (numbered->kind() == SelectPagesBar_Item::Numbered && numbered->page() == page && numbered->isVisible())
            return numbered;
    }
    return nullptr;
}

// curl's own time for the list request, answered as late as ours; -1 when it
// failed.
double CurlListSeconds(const bench::ListRequest &list, const QString &work)
{
    const std::vector<std::string> args = bench::CurlListArgs(list, work + QStringLiteral("/list-body"));
    if (args.empty())
        return -1;
    std::vector<std::string> curl{"curl", "-o", "/dev/null", "-w", "%{time_total}\n"};
    curl.insert(curl.end(), args.begin(), args.end());
    const bench::ChildResult run = bench::RunChild(curl);
    return run.ok ? std::atof(run.output.c_str()) : -1;
}

// The load's time over curl's, in ms, printed with its steps: judged at the
// last card painted with its own picture.
double Print(const char *name, const GridLoad &load, double curlSeconds)
{
    const double last = std::max(load.lastCard, load.lastPicture);
    const double over = load.Ms(last) - curlSeconds * 1000;
    std::printf("%s: %d of %d cards painted with their own pictures, the last %.1f ms after the press, curl's same "
                "request %.1f ms: %.1f ms over it\n"
                "  the rows reached the GUI thread at %.1f ms, the build ended at %.1f ms, the cards first painted "
                "by %.1f ms; longest GUI event-loop gap %lld ms (%s)\n",
                name, load.cards, PageSize(), load.Ms(last), curlSeconds * 1000, over,
                load.Ms(load.rowsArrived), load.Ms(load.built), load.Ms(load.lastCard),
                static_cast<long long>(load.stalls.longest), load.stalls.what.empty() ? "-" : load.stalls.what.c_str());
    return over;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--run") != 0)
        return bench::SignedInProgram::RunInChildOnItsDisplay(argc, argv, "the page bar");
    const bool ownXvfb = !qEnvironmentVariableIsEmpty("VOQ_BENCH_OWN_XVFB");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    // What the program's windows need in this process.
    bench::SignedInProgram::SetEnvironment();
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const int delayMs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 2000;
    bench::PrintLoad();
    std::printf("windows on %s\n", bench::SignedInProgram::OnX() ? (ownXvfb ? "an Xvfb of this run" : "the X display")
                                                                 : "the offscreen platform");

    sim::PlatformSim server;
    server.loadDemoData();
    // Each answer leaves at once, for both clients (see bench_PictureQueue).
    server.server().set_tcp_nodelay(true);
    if (!server.start(0))
        return 1;
    // A page's ten pictures at once: see ListenBacklog.h.
    if (!bench::WidenListenBacklog(server.port()))
        std::printf("note: the stand-in's listening backlog could not be widened\n");

    bench::CardPaints paints;
    if (!paints.ReadPlaceholder()) {
        std::fprintf(stderr, "cannot read the cards' placeholder picture\n");
        return 1;
    }
    bench::SignedInProgram program;
    if (!program.Start(server.origin())) {
        std::fprintf(stderr, "cannot sign in and show the library\n");
        return 1;
    }
    MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
    auto *grid = window ? window->findChild<PageVRSceneLibListView *>() : nullptr;
    SelectPagesBar *bar = grid ? grid->findChild<SelectPagesBar *>() : nullptr;
    bench::ListRequest firstPage;
    if (!bar || !bench::LastListRequest(server, kSceneListPath, 1, &firstPage, PageSize())) {
        std::fprintf(stderr, "the main window shows no scene grid with a page bar\n");
        return 1;
    }
    app.installEventFilter(&paints);
    bench::PressClock pressClock;
    app.installEventFilter(&pressClock);
    const auto pressPage = [&program, bar](int page) {
        return [&program, bar, page] {
            SelectPagesBar_Item *item = PageItem(bar, page);
            if (!item)
                std::fprintf(stderr, "the page bar shows no page %d\n", page);
            return item && program.Click(item);
        };
    };
    // The rows reach the GUI thread with the list's reload signal, whose
    // build runs inside it: the mark is put before the table's own build
    // (taken off and put back behind it, as the table makes it).
    Father_Table_Flow_FastReload *view = grid->View();
    QObject::disconnect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                        &Father_Table_Flow_FastReload::slot_reload);
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, grid, [] {
        if (g_load && g_load->rowsArrived < 0)
            g_load->rowsArrived = bench::Now();
    });
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                     &Father_Table_Flow_FastReload::slot_reload, Qt::DirectConnection);
    QObject::connect(grid->View(), &VRSceneListViewBase_ViewTable::signals_no_result, grid, [](bool) {
        if (g_load && g_load->rowsArrived >= 0)
            g_load->built = bench::Now();
    });
    // The window settles (its spare cards made) before the loads.
    bench::LongestStall([] { return false; }, 500);

    // Both loads, and curl's same requests: the list answers late.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = delayMs;
    slow.times = -1;
    server.addFault(kSceneListPath, slow);

    const GridLoad first = Load(grid, paints, pressClock, pressPage(2));
    bench::ListRequest secondPage;
    const double firstCurl =
        bench::LastListRequest(server, kSceneListPath, 2, &secondPage, PageSize()) ? CurlListSeconds(secondPage, home.path()) : -1;
    bench::LongestStall([] { return false; }, 500);
    const double againCurl = CurlListSeconds(firstPage, home.path());
    const GridLoad again = Load(grid, paints, pressClock, pressPage(1));
    bench::ListRequest reloaded;
    const bool sameRequest =
        bench::LastListRequest(server, kSceneListPath, 1, &reloaded, PageSize()) && reloaded.body == firstPage.body;
    server.stop();
    if (first.stalls.longest < 0 || again.stalls.longest < 0 || first.cards != PageSize()
        || again.cards != PageSize()) {
        std::fprintf(stderr, "a load did not paint its page with its pictures (%d and %d cards)\n", first.cards,
                     again.cards);
        return 1;
    }
    if (firstCurl < 0 || againCurl < 0) {
        std::fprintf(stderr, "curl's list request failed\n");
        return 1;
    }
    std::printf("the scene list answered %d ms late\n", delayMs);
    const double firstOver = Print("page 2 (cold picture cache)", first, firstCurl);
    const double againOver = Print("page 1 again (pictures cached)", again, againCurl);
    if (!sameRequest)
        std::printf("note: the reload's list request differs from the sign-in's that curl sent:\n  %s\n  %s\n",
                    reloaded.body.c_str(), firstPage.body.c_str());
    const double over = std::max(firstOver, againOver);
    const qint64 gaps = std::max(first.stalls.longest, again.stalls.longest);
    std::printf("the last card painted with its own picture at most %.1f ms after curl had the same list (target <= "
                "50): %s\n",
                over,
                over <= 50 ? "target met" : "target missed");
    std::printf("longest gap of both loads %lld ms (target <= 50; a busy machine's scheduling shows here too): %s\n",
                static_cast<long long>(gaps), gaps <= 50 ? "target met" : "target missed");
    bench::PrintLoad();
    const double ratio = std::max(over, double(gaps)) / 50.0;
    bench::PrintRatio(ratio);
    // The program's process-wide objects are not taken down one by one.
    std::fflush(stdout);
    _exit(ratio <= 1 ? 0 : bench::kTargetMissed);
}
