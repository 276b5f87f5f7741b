// The longest stall of the GUI thread's event loop (the time between two
// ticks of a 1 ms timer) while the program's own windows drive their work:
// the program's windows as the program starts them (its style sheet, its
// work after the first paint, its web engine), signed in through the login
// window, the main window showing the scene library's grid
// (bench/support/SignedInProgram.h), against the stand-in platform in the
// same process; a card's "下载" pressed as a person presses it (on an X
// display the pointer moved over the card and pressed there: xdotool). Cases:
//   1. a scene package (one large player package in a 7z archive, as the
//      platform serves them) of the grid's first card downloaded and
//      installed: the card's "下载" (the hub's checked download), the
//      catalogue driver's package downloader writing the kept partial file,
//      the transfer history with its store, the card's ring following the
//      progress, the package's arrival, then the player bridge's install
//      (the listing checked, the package unpacked into the player's scene
//      folder, the scene stored as downloaded);
//   2. that installed scene deleted as a person deletes it: the user centre
//      opened from the title bar, its "下载场景库", the scene's card hovered
//      and its delete pressed, the question answered "OK" (through the
//      program's question hook, in the person's place), to its package files
//      gone from the disk;
//   3. two more cards' packages downloaded at once and installed, while four
//      busy loops keep four other cores busy (cores the program does not run
//      on: bench/support/BusyCores.h, which says which): besides its longest
//      stall, the share of a processor the GUI thread took from the first
//      press to both packages' arrival (its user and system time from
//      /proc/self/task/<tid>/stat over the wall time; target below 10 %),
//      with the stall meter ticking (its own share, measured on the idle
//      loop, is printed beside and left in: the figure is the worse for it);
//   4. a slow disk: a whole use of the program, every open, truncate, sync,
//      rename and removal under its user data folder (its store, its
//      settings files and tmp.ini, its picture cache, its download folder
//      with the player's scene folder) taking 200 ms and every stat, access,
//      mkdir, readlink, read and file lock there 20 ms, as on a network share
//      (bench/support/SlowDisk.c, preloaded into the process that runs the
//      cases and let loose from the login window's first paint; the programs
//      the program starts, the unpacker and the player among them, are not
//      slowed). It runs first and starts the windows itself, and each moment
//      of the use is a target of its own: the login window from its first
//      paint to 5 s later (the work after the first paint, the window's
//      lists); the sign-in (the account and the password typed, 登录
//      pressed) to the library's first page; the library's page 3 and page
//      1 pressed on its page bar; a card's package downloaded and installed;
//      the scene opened from its card's 打开 (the stand-in player started as
//      the program starts the player, its hello, the scene's load); four
//      plans saved in the player, a second apart, each to the store; the
//      player then ended; the user centre opened and each entry of its menu
//      pressed (我的素材库 among them, and 我的方案库 to its four plan
//      cards); the downloaded scene deleted; the library again; the material
//      centre from the title bar to its first page of cards; a material's
//      detail opened from its card (FormMatItemDetail, to its picture and
//      texts). A moment ends when the program is quiet (no list load or
//      build of rows, no job on its pool) for 1.5 s. Each prints its longest
//      stall, where the GUI thread was in it (its stack every 10 ms) and the
//      GUI thread's file calls the slow disk delayed (there should be none),
//      each named by the chain of functions that made it
//      (bench/support/CallChains.h). The sign-in's moment also times the
//      library's first page from the stand-in's answer to its list to its
//      cards on the screen (a target: within 3 s) and says when its first
//      picture was asked for;
//   5. a package of many small files unpacked through the 7-Zip wrapper
//      (the listing is read and every entry checked before unpacking);
//   6. the grid's page 2 pressed on its page bar with a cold picture cache:
//      its ten cards built and each card's own picture (a 1600 x 1000 JPEG)
//      fetched, decoded, scaled and painted;
//   7. 300 downloads of a 256 MiB file through the download base, at most
//      two at a time in every way of saving (synced, unsynced, kept partial,
//      a range), each cancelled (150) or deleted (150) at a random moment of
//      its first 150 ms: every cancel and every delete is timed where the GUI
//      thread makes it (target: none over 10 ms), and the loop's stalls
//      meanwhile.
// Before them, the login window of a fresh start: the program's windows
// started afresh in a process of their own (this benchmark with
// --login-window, in a HOME of its own, no store yet), the login window
// timed from its first paint to 10 s later (the banner's start, the public
// scenes' list and pictures, the work after the first paint, the store made,
// the main window's build in slices), on the normal disk (the slow disk left
// out) once on a quiet machine (target <= 50 ms) and once beside four busy
// cores (<= 100 ms), then on the slow disk (let loose at the first paint,
// --slow) quiet and beside four busy cores (<= 50 ms each); each also says
// when the banner's page lifted the loading cover and whether the banner ran
// in its own program.
// Before each case (and in the whole use after the install), what the run
// wrote is dropped from the page cache and the program's mapped files are
// read back in (bench/support/PageCache.h, which says how much was not
// there): a case that is not about writing then times the program, not the
// machine reading its code back after a gibibyte was written. Beside each
// figure the bench says what of the stall was the machine's, from the
// kernel's counts for the GUI thread (bench/support/StallMeter.h): time
// waiting for a processor, pages of mapped files waited for.
// A person notices a stall above 50 ms. Each case prints its longest stall
// and what the GUI thread did in it, and each is a target (<= 50 ms), as are
// the share during the two downloads (< 10 %) and the longest cancel or
// delete (<= 10 ms): ratio= is the worst of them, each over its target (<= 1:
// every target met; exit code 3 when one is missed, 1 when a case failed).
// An idle event loop is measured for 10 s before the other cases: on a loaded
// machine the scheduler alone stalls it, and that figure is printed beside
// the cases. The cases after the whole use are a table (Case below): a new
// one is a name and a function that runs it and returns its stalls.
//
// The windows are shown where a person sees them: on the X display when there
// is one (DISPLAY), else on an Xvfb this benchmark starts (a display number no
// other server holds), else on the offscreen platform (said so first; the
// whole use needs X for the player's window). The cases run in a child
// process of this one (the slow disk preloaded into it, held until the whole
// use and after it), which ends without taking the program's windows down,
// while this one keeps the Xvfb.
//
//   bench_GuiStalls [download MiB, default 1024] [small files, default 20000] [--only=TEXT]
//
// With --only, only the cases whose name holds TEXT run (several texts
// separated by commas; the delete needs the install before it, and runs it).

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/startup/AfterFirstPaint.h"
#include "app/UserConfig.h"
#include "app/helpers/MessageAsker.h"
#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BusyCores.h"
#include "bench/support/CardPaints.h"
#include "bench/support/CallChains.h"
#include "bench/support/ListenBacklog.h"
#include "bench/support/PageCache.h"
#include "bench/support/PressClock.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "engine/UE4_Caller.h"
#include "library/materials/FormMatItemDetail.h"
#include "library/materials/I_MainPageMatCenter.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/PageMatCenterListView.h"
#include "library/materials/PageMatCenterListView_RowItem.h"
#include "library/materials/PageMatCenterListView_ViewTable.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "login/LoginScenePublic.h"
#include "login/LoginScreen.h"
#include "login/LoginScreen_LoginButton.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "platform/ProcessTable.h"
#include "platform/archives/Format7zHandler.h"
#include "player-sim/PlayerSimFiles.h"
#include "shell/MainWindow.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "support/ArgumentProcessTable.h"
#include "support/XvfbDisplay.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/projects/UserCenterPageMyProject.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "usercenter/projects/standard/MyProjectPageStandardListView.h"
#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/lists/ListBuilds.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QRunnable>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

// Whether a file is there, asked of the kernel directly: the benchmark's own
// look on the GUI thread passes by the slow disk, which counts only the
// program's calls.
bool PresentUncounted(const QString &path)
{
    return syscall(SYS_faccessat, AT_FDCWD, QFile::encodeName(path).constData(), F_OK, 0) == 0;
}

const QString kPhrase = QStringLiteral("bench-phrase");

// The library's scene ids the cases download: the first six scenes on sale
// (the first page of the grid, made free), chosen before the stand-in starts.
struct Scenes
{
    int installed = 0;     // downloaded, installed, then deleted
    int two[4] = {0, 0, 0, 0};  // downloaded two at once, twice
    int slowDisk = 0;      // downloaded and installed on the slow disk
};

bench::Stalls Failed()
{
    return bench::Stalls();
}

// ----- the slow disk's controls (bench/support/SlowDisk.c, preloaded) -----

using HoldFunction = void (*)(int);
using DelayedFunction = long (*)(int, int);

HoldFunction SlowDiskHold()
{
    return reinterpret_cast<HoldFunction>(dlsym(RTLD_DEFAULT, "voq_slow_disk_hold"));
}

DelayedFunction SlowDiskDelayed()
{
    return reinterpret_cast<DelayedFunction>(dlsym(RTLD_DEFAULT, "voq_slow_disk_delayed"));
}

// ----- the program's windows -----

// The program signed in, with what the cases wait for: each scene's arrival
// and install as the hub and the player bridge report them.
class Program
{
public:
    bench::SignedInProgram windows;
    QHash<int, bool> arrived;    // scene -> arrived whole
    QHash<int, bool> installed;  // scene -> installed
    QHash<int, double> arrivedAt;

    bool Start(const std::string &origin) { return windows.Start(origin) && Follow(); }

    // What the cases wait for followed, once the windows are there.
    bool Follow()
    {
        qApp->installEventFilter(&m_releases);
        QObject::connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::signals_ItemDownloadFinished,
                         &m_context, [this](int id, bool ok) {
                             if (!arrived.contains(id)) {
                                 arrived.insert(id, ok);
                                 arrivedAt.insert(id, bench::Now());
                             }
                         });
        QObject::connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall,
                         &m_context, [this](int id, bool ok) { installed.insert(id, ok); });
        return true;
    }

    MainWindow *Window() const { return MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow(); }
    TopBar *Bar() const { return Window() ? Window()->findChild<TopBar *>() : nullptr; }
    PageVRSceneLibListView *Grid() const
    {
        return Window() ? Window()->findChild<PageVRSceneLibListView *>() : nullptr;
    }

    // A press as a person makes it, then the event loop until shown().
    bool Press(QWidget *widget, const std::function<bool()> &shown)
    {
        return widget && widget->isVisible() && Click(widget) && bench::SignedInProgram::Wait(shown, 30000)
               && bench::SignedInProgram::Wait([] { return ListTableCore::running_loads() == 0; }, 30000);
    }

    // The scene library's grid shown (from the user centre, say), its page
    // built with every card's picture.
    bool ToLibrary()
    {
        PageVRSceneLibListView *grid = Grid();
        TopBar *bar = Bar();
        if (!grid || !bar || (!grid->isVisible() && !Press(bar->tab(319), [grid] { return grid->isVisible(); })))
            return false;
        // Held for 300 ms: a reload the program asked for meanwhile (after a
        // delete, say) builds its cards a turn at a time.
        double heldSince = -1;
        return bench::SignedInProgram::Wait([this, grid, &heldSince] {
            const QList<PageVRSceneLibListView_RowItem *> cards = windows.Cards();
            const bool whole =
                ListTableCore::running_loads() == 0 && !grid->View()->is_building()
                && cards.size() == PageVRSceneLibListView_ViewTable::PageSize
                && std::none_of(cards.begin(), cards.end(), [](PageVRSceneLibListView_RowItem *card) {
                       return card->HasPictureDownloader() || !card->isVisible();
                   });
            if (!whole)
                heldSince = -1;
            else if (heldSince < 0)
                heldSince = bench::Now();
            return whole && bench::Now() - heldSince >= 0.3;
        });
    }

    // The pointer over the scene's card and its "下载" pressed and let go;
    // false when the grid shows no such card.
    bool PressDownload(int sceneId)
    {
        // Found again if the grid replaces it while the pointer moves there.
        const QPointer<PageVRSceneLibListView_RowItem> card = windows.HoverFound<PageVRSceneLibListView_RowItem>(
            [this, sceneId] { return windows.Card(sceneId); },
            [](PageVRSceneLibListView_RowItem *found) { return found->OperationButton()->isVisible(); });
        if (!card) {
            std::string shown;
            for (PageVRSceneLibListView_RowItem *other : windows.Cards())
                shown += " " + std::to_string(other->SceneId());
            std::fprintf(stderr, "the grid shows no card of scene %d with its button (its cards:%s)\n", sceneId,
                         shown.c_str());
            return false;
        }
        return Click(card->OperationButton());
    }

    // A press and release as a person makes them, to the release reaching
    // the program: the pointer is not moved on before the click is made.
    bool Click(QWidget *widget)
    {
        const int before = m_releases.count;
        return windows.Click(widget)
               && bench::SignedInProgram::Wait([this, before] { return m_releases.count > before; }, 20000);
    }

private:
    // The mouse releases that reached the program's widgets.
    class Releases : public QObject
    {
    public:
        int count = 0;
        std::string last;  // the widget the last release reached first

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
                ++count;
                last = watched->metaObject()->className();
                if (watched->parent())
                    last += std::string(" in ") + watched->parent()->metaObject()->className();
            }
            return false;
        }
    };

    QObject m_context;
    Releases m_releases;

public:
    const std::string &LastReleased() const { return m_releases.last; }
};

// Runs start() inside the stall meter's event loop, then the loop until
// done() holds: what start() does (a pointer moved, a press made) is measured
// with what follows.
// The GUI thread's file calls the slow disk delayed during the last Measure
// (none unless the slow disk is loaded and let loose).
bench::SlowDiskCalls g_diskCalls;
std::vector<bench::DiskCall> g_measuredCalls;
// Those it made between two measures (the benchmark's own steps between the
// moments, where the program still runs).
std::vector<bench::DiskCall> g_callsBetween;
// Measure takes the GUI thread's stacks in its stalls (the whole use does).
bool g_withStacks = false;

// The library's first page after the sign-in, as the stand-in saw it: when it
// answered the page's list (the first list of page 1 once watched) and when
// the first scene picture was asked for after it (bench::Now(), -1: not yet).
// Set by the stand-in's threads as each answer is written.
std::atomic<bool> g_watchLibraryList{false};
std::atomic<double> g_libraryListAnsweredAt{-1};
std::atomic<double> g_firstPictureAskedAt{-1};

void WatchLibraryList(sim::PlatformSim &server)
{
    sim::PlatformSim *sim = &server;
    server.server().set_logger([sim](const httplib::Request &request, const httplib::Response &) {
        if (!g_watchLibraryList.load())
            return;
        const auto endsWith = [&request](const std::string &tail) {
            return request.path.size() > tail.size()
                   && request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (g_libraryListAnsweredAt.load() < 0) {
            // The form as the stand-in recorded it (the logger sees no body).
            if (!endsWith("/sceneList"))
                return;
            const std::vector<sim::RecordedRequest> lists = sim->requestsTo(request.path);
            if (!lists.empty() && lists.back().param("currentPage") == "1" && lists.back().param("loginId") != "0")
                g_libraryListAnsweredAt = bench::Now();
            return;
        }
        if (g_firstPictureAskedAt.load() < 0 && (endsWith(".jpg") || endsWith(".png")))
            g_firstPictureAskedAt = bench::Now();
    });
}

// The plans the player saves in the whole use, shown on the plans page.
constexpr int kPlans = 4;

bench::Stalls Measure(const std::function<bool()> &start, const std::function<bool()> &done, bool *started,
                      qint64 limitMs = 20 * 60 * 1000, const std::function<double()> &countFrom = {})
{
    *started = false;
    bool startEnded = false;
    QTimer::singleShot(0, [&] {
        *started = start();
        startEnded = true;
    });
    for (bench::DiskCall &call : g_diskCalls.Take())
        g_callsBetween.push_back(std::move(call));
    const bench::Stalls stalls =
        bench::LongestStall([&] { return startEnded && (!*started || done()); }, limitMs, countFrom, g_withStacks);
    g_measuredCalls = g_diskCalls.Take();
    return stalls;
}

// The scene's package downloaded and installed from its card's "下载".
// settle false: the caller settled the disk already (the slow disk's case,
// whose count of the GUI thread's delayed calls is the program's alone).
bench::Stalls DownloadAndInstall(Program &program, int sceneId, qint64 limitMs, bench::Stalls *seen);

bench::Stalls DownloadAndInstallCase(Program &program, int sceneId)
{
    if (!program.ToLibrary())
        return Failed();
    bench::SettleDisk(QDir::homePath().toStdString());
    return DownloadAndInstall(program, sceneId, 20 * 60 * 1000, nullptr);
}

// The measured part, the library's grid shown: from the press on the card's
// "下载" to the install's end; seen gets the stalls also when it did not end.
bench::Stalls DownloadAndInstall(Program &program, int sceneId, qint64 limitMs, bench::Stalls *seen)
{
    bool started = false;
    const bench::Stalls stalls = Measure([&] { return program.PressDownload(sceneId); },
                                         [&] { return program.installed.contains(sceneId); }, &started, limitMs);
    if (seen)
        *seen = stalls;
    // What the program handed off (the package's removal, the store's
    // writes) ends before the next case.
    OffThreadJob::WaitForAll();
    const bool ok = started && program.arrived.value(sceneId) && program.installed.value(sceneId);
    if (started && !ok)
        std::fprintf(stderr, "scene %d: %s, %s\n", sceneId,
                     !program.arrived.contains(sceneId) ? "not arrived"
                     : program.arrived.value(sceneId)   ? "arrived"
                                                        : "arrived failed",
                     !program.installed.contains(sceneId) ? "not installed"
                     : program.installed.value(sceneId)   ? "installed"
                                                          : "install failed");
    return ok ? stalls : Failed();
}

// The files under HOME named so (the installed player package, the
// downloaded package), found before the delete.
QStringList FilesNamed(const QString &name)
{
    QStringList found;
    QDirIterator it(QDir::homePath(), {name}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The installed scene's package files under the home folder (the installed
// player package, the downloaded package), said so; empty when there are none.
QStringList InstalledFiles(int sceneId, const std::string &packageName)
{
    const QString base = QString::fromStdString(packageName.substr(0, packageName.rfind('.')));
    QStringList files = FilesNamed(base + QStringLiteral(".pak")) + FilesNamed(QString::fromStdString(packageName));
    if (files.isEmpty()) {
        std::fprintf(stderr, "scene %d's installed package is nowhere under the home folder\n", sceneId);
        return files;
    }
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    std::printf("  deleting scene %d: %d file(s), %.0f MiB\n", sceneId, int(files.size()), bytes / 1048576.0);
    return files;
}

// The user centre's downloaded scenes, as a person goes there.
SceneLoadedListView *OpenDownloadedScenes(Program &program)
{
    TopBar *bar = program.Bar();
    MainWindow *window = program.Window();
    MainPageUserCenter *centre = window ? window->findChild<MainPageUserCenter *>() : nullptr;
    UserCenterPageSceneLib *page = centre ? centre->sceneLibPage() : nullptr;
    SceneLoadedListView *list = page ? page->LoadedList() : nullptr;
    if (!bar || !list
        || (!centre->isVisible() && !program.Press(bar->userCenterTab(), [centre] { return centre->isVisible(); }))
        || (!page->isVisible()
            && !program.Press(centre->menuEntry(MainPageUserCenter::PageSceneLib), [page] { return page->isVisible(); }))
        || !program.Press(page->DownloadedTab(), [list] { return list->isVisible() && !list->View()->Cards().isEmpty(); })) {
        std::fprintf(stderr, "cannot open the user centre's downloaded scenes\n");
        return nullptr;
    }
    return list;
}

bench::Stalls DeleteDownloaded(Program &program, SceneLoadedListView *list, const QStringList &files, bool settle,
                               const std::function<bool()> &settled);

// The installed scene deleted from the user centre's downloaded scenes, as a
// person deletes it; to its package files gone.
bench::Stalls DeleteCase(Program &program, int sceneId, const std::string &packageName)
{
    const QStringList files = InstalledFiles(sceneId, packageName);
    SceneLoadedListView *list = files.isEmpty() ? nullptr : OpenDownloadedScenes(program);
    const bench::Stalls stalls = list ? DeleteDownloaded(program, list, files, true, [] { return true; }) : Failed();
    if (stalls.longest >= 0 && !program.ToLibrary()) {
        std::fprintf(stderr, "cannot go back to the scene library\n");
        return Failed();
    }
    return stalls;
}

// The measured part, the downloaded scenes shown with the one card: from the
// press on its delete (after the pointer made it show) to its files gone and
// settled() holding.
bench::Stalls DeleteDownloaded(Program &program, SceneLoadedListView *list, const QStringList &files, bool settle,
                               const std::function<bool()> &settled)
{
    // The list may apply a newer answer while the pointer moves, and its
    // cards with it: the card is found again then (a person moves the
    // pointer onto the new one).
    QPointer<SceneLoadedListView_RowItem> card;
    for (int tries = 0; tries < 5 && !card; ++tries) {
        const QList<SceneLoadedListView_RowItem *> cards = list->View()->Cards();
        if (cards.size() != 1) {
            std::fprintf(stderr, "the downloaded scenes show %d cards, not the one installed\n", int(cards.size()));
            return Failed();
        }
        card = cards.front();
        if (!program.windows.Hover(card, [&card] { return card->DeleteButton()->isVisible(); }) && card) {
            std::fprintf(stderr, "the downloaded scene's delete does not show\n");
            return Failed();
        }
    }
    if (!card) {
        std::fprintf(stderr, "the downloaded scenes' card was replaced at every try\n");
        return Failed();
    }
    // "确定要将场景从我的场景库删除吗?" answered OK in the person's place.
    const MessageAsker::Answerer before = MessageAsker::SetAnswerer([](const MessageQuestion &) { return 0; });
    if (settle)
        bench::SettleDisk(QDir::homePath().toStdString());
    bool started = false;
    const bench::Stalls stalls = Measure([&] { return card && program.Click(card->DeleteButton()); },
                                         [&files, &settled] {
                                             return std::none_of(files.begin(), files.end(), PresentUncounted)
                                                    && settled();
                                         },
                                         &started, 120000);
    MessageAsker::SetAnswerer(before);
    OffThreadJob::WaitForAll();
    return started ? stalls : Failed();
}

// Processor time (user and system) the calling thread has used so far, in ms.
qint64 ThreadProcessorMs()
{
    const long tid = long(::syscall(SYS_gettid));
    std::string stat = bench::stalls::ReadFirstLine("/proc/self/task/" + std::to_string(tid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // After the name: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        else if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// The GUI thread's share of a processor while work runs, in per cent.
struct Share
{
    qint64 processorMs = 0;
    qint64 wallMs = 0;
    double Percent() const { return wallMs > 0 ? 100.0 * double(processorMs) / double(wallMs) : 0.0; }
};

// Runs start() on a plain event loop (no stall meter) until done() holds.
void PlainLoop(const std::function<bool()> &start, const std::function<bool()> &done, bool *started)
{
    *started = false;
    bool startEnded = false;
    QTimer::singleShot(0, [&] {
        *started = start();
        startEnded = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (startEnded && (!*started || done()))
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(20 * 60 * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Two cards' packages downloaded at once and installed, beside four busy
// cores; the GUI thread's share from the first press to both arrivals. With
// metered false the event loop runs plain (the share), with it true under
// the stall meter (the stalls; its own ticking would count in the share).
bench::Stalls TwoDownloads(Program &program, int a, int b, bool metered, Share *share)
{
    if (!program.ToLibrary())
        return Failed();
    bench::SettleDisk(QDir::homePath().toStdString());
    bench::BusyCores busy(4);
    std::printf("  %s, scenes %d and %d, %s\n", busy.Describe().c_str(), a, b,
                metered ? "the stall meter ticking" : "a plain event loop");
    std::fflush(stdout);
    double from = -1;
    qint64 processorFrom = 0;
    bool started = false;
    bool shareTaken = false;
    const auto start = [&] {
        from = bench::Now();
        processorFrom = ThreadProcessorMs();
        return program.PressDownload(a) && program.PressDownload(b);
    };
    const auto done = [&] {
        if (!shareTaken && program.arrived.contains(a) && program.arrived.contains(b)) {
            shareTaken = true;
            share->processorMs = ThreadProcessorMs() - processorFrom;
            share->wallMs = qint64((bench::Now() - from) * 1000);
        }
        return program.installed.contains(a) && program.installed.contains(b);
    };
    bench::Stalls stalls;
    if (metered)
        stalls = Measure(start, done, &started);
    else
        PlainLoop(start, done, &started);
    OffThreadJob::WaitForAll();
    const bool ok = started && program.arrived.value(a) && program.arrived.value(b) && program.installed.value(a)
                    && program.installed.value(b);
    if (!ok)
        return Failed();
    if (!metered)
        stalls.longest = 0;
    return stalls;
}

// The share on a plain event loop, then the stalls under the meter, each
// with two packages of their own.
bench::Stalls TwoDownloadsCase(Program &program, const Scenes &scenes, Share *share)
{
    if (TwoDownloads(program, scenes.two[0], scenes.two[1], false, share).longest < 0)
        return Failed();
    Share metered;
    const bench::Stalls stalls = TwoDownloads(program, scenes.two[2], scenes.two[3], true, &metered);
    std::printf("  (with the stall meter ticking: the GUI thread on a processor %.1f %% of %lld ms)\n",
                metered.Percent(), static_cast<long long>(metered.wallMs));
    return stalls;
}

// ----- a whole use of the program on a slow disk -----

// The first paint of the program's first window (its login window): the slow
// disk is let loose as it begins (what comes before it is the start-up,
// bench_Startup's to time) and its end is noted: the login window's moment
// counts from there.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(HoldFunction hold) : m_hold(hold) {}

    double endedAt = -1;
    std::string window;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        m_seen = true;
        window = watched->metaObject()->className();
        m_hold(0);
        // Runs once the paint has ended.
        QTimer::singleShot(0, this, [this] { endedAt = bench::Now(); });
        return false;
    }

private:
    HoldFunction m_hold;
    bool m_seen = false;
};

// Nothing of the program's under way that the benchmark can see: no list
// load or build of rows, no job on the program's pool.
bool ProgramQuiet()
{
    return ListTableCore::running_loads() == 0 && PendingListBuilds() == 0
           && OffThreadJob::Pool()->activeThreadCount() == 0;
}

// holds() true for the last `seconds` without a break: a moment's work comes
// in steps (a reload, then its rows, then their pictures).
std::function<bool()> HeldFor(std::function<bool()> holds, double seconds)
{
    auto since = std::make_shared<double>(-1);
    return [holds, seconds, since] {
        if (!holds()) {
            *since = -1;
            return false;
        }
        if (*since < 0)
            *since = bench::Now();
        return bench::Now() - *since >= seconds;
    };
}

// The program quiet for 1.5 s: three ticks of the picture loops, whose
// downloads the benchmark cannot see, so that a page's pictures arrive
// within its moment.
std::function<bool()> Settled()
{
    return HeldFor(ProgramQuiet, 1.5);
}

// A person's use of the program from its login window's first paint, every
// open, truncate, sync, rename and removal under its user data folder (the
// store, the settings files, the picture cache, the download folder with the
// player's scene folder) taking 200 ms, and every look at metadata there
// (stat, access, mkdir, readlink), every read and every lock of a file there
// (the store's pages, its log and the locks of its shared index among them)
// 20 ms: each moment's longest stall (a
// target, <= 50 ms) and the GUI thread's delayed file calls in it (there
// should be none), with where it made them.
class WholeUse
{
public:
    // playerLog: where the stand-in player logs what it gets.
    WholeUse(Program &program, bench::Targets &targets, int sceneId, std::string packageName, qint64 mib,
             QString playerLog)
        : m_program(program), m_targets(targets), m_sceneId(sceneId), m_packageName(std::move(packageName)),
          m_mib(mib), m_playerLog(std::move(playerLog))
    {
    }

    ~WholeUse()
    {
        if (m_players)
            m_players->TerminateAll();
        if (m_hold)
            m_hold(1);
    }

    // True when every moment ran to its end.
    bool Run(const std::string &origin)
    {
        m_hold = SlowDiskHold();
        const DelayedFunction delayed = SlowDiskDelayed();
        if (!m_hold || !delayed || !g_diskCalls.Loaded()) {
            std::fprintf(stderr, "the slow disk is not loaded (%s)\n", VOQ_SLOW_DISK);
            return false;
        }
        g_withStacks = true;
        g_diskCalls.Clear();
        g_callsBetween.clear();
        const bool ran = Moments(origin);
        g_withStacks = false;
        m_hold(1);
        for (bench::DiskCall &call : g_diskCalls.Take())
            g_callsBetween.push_back(std::move(call));
        std::printf("  the slow disk delayed %ld calls of the program's threads (%ld opens, %ld truncates, %ld syncs, "
                    "%ld renames, %ld removals; %ld stats, %ld accesses, %ld mkdirs, %ld readlinks; %ld reads, %ld "
                    "locks), %ld of them on the GUI thread\n",
                    delayed(2047, 0), delayed(1, 0), delayed(2, 0), delayed(4, 0), delayed(8, 0), delayed(16, 0),
                    delayed(32, 0), delayed(64, 0), delayed(128, 0), delayed(256, 0), delayed(512, 0),
                    delayed(1024, 0), delayed(2047, 1));
        if (m_players)
            m_players->TerminateAll();
        return ran;
    }

    // Moment by moment, the GUI thread's delayed calls with the chains of
    // functions that made them.
    void PrintCalls() const
    {
        std::printf("  moment by moment, where the GUI thread was in its longest stall (its stack every 10 ms) and "
                    "where it made its delayed file calls (the slow disk's stacks); each chain the calls into the "
                    "libraries, then our frames, innermost first:\n");
        const std::string home = QDir::homePath().toStdString();
        for (const Moment &moment : m_moments) {
            const qint64 longest = Longest(moment.stalls);
            std::printf("  %s:\n    its longest stall, %lld ms: %s\n", moment.name.c_str(),
                        static_cast<long long>(longest),
                        moment.stalls.stacks.empty() ? "no stack taken" : "the GUI thread's stacks in it");
            bench::PrintStackSamples(moment.stalls.stacks, "      ");
            std::printf("    its delayed file calls on the GUI thread: %s\n",
                        moment.calls.empty() ? "none" : std::to_string(moment.calls.size()).c_str());
            const double stallTo = moment.stalls.startedAt + double(moment.stalls.at) / 1000;
            bench::PrintDiskCalls(moment.calls, "      ", stallTo - double(longest) / 1000, stallTo, home);
        }
        std::printf("  between the moments (the benchmark's own steps, the program running), the GUI thread's delayed "
                    "file calls: %s\n",
                    g_callsBetween.empty() ? "none" : std::to_string(g_callsBetween.size()).c_str());
        bench::PrintDiskCalls(g_callsBetween, "      ", 0, -1, home);
        std::fflush(stdout);
    }

private:
    struct Moment
    {
        std::string name;
        bench::Stalls stalls;
        std::vector<bench::DiskCall> calls;
    };

    static qint64 Longest(const bench::Stalls &stalls) { return stalls.longest >= 0 ? stalls.longest : stalls.seen; }

    bool Moments(const std::string &origin)
    {
        Warm("before the start", false);
        FirstPaint firstPaint(m_hold);
        qApp->installEventFilter(&firstPaint);
        const bool started = m_program.windows.StartWindows(origin) && m_program.Follow();
        UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
        LoginScreen *login = started ? hub->GetLoginScreen() : nullptr;
        if (!login) {
            qApp->removeEventFilter(&firstPaint);
            std::fprintf(stderr, "the program's windows did not start\n");
            return false;
        }
        // Before any typing: the work after the first paint, the login
        // window's lists, then 5 s of a person reading the window.
        const auto loginSettled = Settled();
        const bool loginShown = Step(
            "the login window, from its first paint to 5 s later", [] { return true; },
            [&] {
                return firstPaint.endedAt >= 0 && qApp->findChildren<AfterFirstPaint *>().isEmpty() && loginSettled()
                       && bench::Now() - firstPaint.endedAt >= 5;
            },
            60000, [&firstPaint] { return firstPaint.endedAt; });
        qApp->removeEventFilter(&firstPaint);
        std::printf("    (the first window painted: %s)\n", firstPaint.window.c_str());
        if (!loginShown)
            return false;

        const auto signedIn = Settled();
        double pressedAt = -1;
        double cardsAt = -1;
        if (!Step(
                "the sign-in: the account and the password typed, 登录 pressed, to the library's first page",
                [&] {
                    const bool typed =
                        m_program.windows.Type(login->accountEdit(), QString::fromLatin1(bench::SignedInProgram::Account()))
                        && m_program.windows.Type(login->passwordEdit(),
                                                  QString::fromLatin1(bench::SignedInProgram::Password()));
                    pressedAt = bench::Now();
                    g_watchLibraryList = true;
                    return typed && m_program.Click(login->loginButton());
                },
                [&] {
                    if (cardsAt < 0 && g_libraryListAnsweredAt.load() >= 0 && CardsShown())
                        cardsAt = bench::Now();
                    return m_program.windows.LibraryShown() && signedIn();
                },
                180000)
            || !SlowFoldersHoldTheProgramsFiles())
            return false;
        g_watchLibraryList = false;
        if (!CardsAfterTheListsAnswer(pressedAt, cardsAt))
            return false;

        PageVRSceneLibListView *grid = m_program.Grid();
        SelectPagesBar *pages = grid ? grid->findChild<SelectPagesBar *>() : nullptr;
        int last = 0;
        for (SelectPagesBar_Item *item : pages ? pages->numberedItems() : QList<SelectPagesBar_Item *>()) {
            if (item->kind() == SelectPagesBar_Item::Numbered && item->isVisible())
                last = std::max(last, item->page());
        }
        // Not page 2: its cold picture cache is a case of its own.
        if (last < 3) {
            std::fprintf(stderr, "the library's page bar shows no page beyond 2\n");
            return false;
        }
        if (!LibraryPage(last) || !LibraryPage(1))
            return false;

        bench::Stalls download;
        const bench::Stalls installed = DownloadAndInstall(m_program, m_sceneId, 15 * 60 * 1000, &download);
        if (!Record("the scene's " + std::to_string(m_mib) + " MiB package downloaded and installed from its card's 下载",
                    installed.longest >= 0 ? installed : download, installed.longest >= 0))
            return false;
        // The next moments are not about writing: what the download and the
        // install wrote leaves the page cache, the program's code comes back.
        Warm("after the install", true);
        if (!OpenInPlayer())
            return false;

        TopBar *bar = m_program.Bar();
        MainWindow *window = m_program.Window();
        MainPageUserCenter *centre = window ? window->findChild<MainPageUserCenter *>() : nullptr;
        if (!bar || !centre)
            return false;
        const auto centreShown = Settled();
        if (!Step(
                "the user centre opened from the title bar", [&] { return m_program.Click(bar->userCenterTab()); },
                [&] {
                    QWidget *page = centre->page(centre->currentEntry());
                    return centre->isVisible() && page && page->isVisible() && centreShown();
                },
                60000))
            return false;
        // Every entry of its menu, the downloaded scenes last (the delete's).
        QList<int> entries = MainPageUserCenter::MenuOrder();
        entries.removeAll(MainPageUserCenter::PageSceneLib);
        entries.append(MainPageUserCenter::PageSceneLib);
        for (int index : entries) {
            MainPageUserCenterButtonMenu *entry = centre->menuEntry(index);
            QWidget *page = centre->page(index);
            // The plans page, on its standard plans, shows the plans the
            // player saved, a card each.
            const bool plans = index == MainPageUserCenter::PagePlans;
            const auto pageShown = Settled();
            if (!entry || !page
                || !Step("the user centre's " + entry->nameLabel()->text().toStdString()
                             + (plans ? " with " + std::to_string(kPlans) + " plan cards" : std::string()),
                         [&] { return m_program.Click(entry); },
                         [&] {
                             return page->isVisible() && (!plans || PlanCardsShown(centre) >= kPlans) && pageShown();
                         },
                         60000))
                return false;
            if (plans)
                std::printf("    (the plans page shows %d plan card(s))\n", PlanCardsShown(centre));
        }

        const QStringList files = InstalledFiles(m_sceneId, m_packageName);
        SceneLoadedListView *list = files.isEmpty() ? nullptr : OpenDownloadedScenes(m_program);
        if (!list || !Record("the downloaded scene deleted from the user centre, to its files gone",
                             DeleteDownloaded(m_program, list, files, false, Settled()), true))
            return false;

        const auto libraryShown = Settled();
        return Step(
                   "back to the scene library from the title bar", [&] { return m_program.Click(bar->tab(319)); },
                   [&] { return m_program.windows.LibraryShown() && libraryShown(); }, 60000)
               && MaterialDetail();
    }

    // The material centre from the title bar, to its first page of cards
    // with their pictures; then a material's detail from its card's picture,
    // to the detail's own picture and texts; the detail closed after.
    bool MaterialDetail()
    {
        TopBar *bar = m_program.Bar();
        My_button *tab = bar ? bar->tab(UiDriverManager::UiMatCenterPage) : nullptr;
        const auto centreShown = Settled();
        if (!tab
            || !Step(
                "the material centre opened from the title bar", [&] { return m_program.Click(tab); },
                [&] {
                    const QList<PageMatCenterListView_RowItem *> cards = MaterialCards();
                    return !cards.isEmpty()
                           && std::none_of(cards.begin(), cards.end(),
                                           [](PageMatCenterListView_RowItem *card) {
                                               return card->HasPictureDownloader() || !card->isVisible();
                                           })
                           && centreShown();
                },
                60000))
            return false;
        // Found now: a newer answer of the grid would have made new cards.
        const QList<PageMatCenterListView_RowItem *> cards = MaterialCards();
        const QPointer<PageMatCenterListView_RowItem> card = cards.isEmpty() ? nullptr : cards.front();
        const QPointer<Clickable_QLabel> picture = card ? card->Picture() : nullptr;
        if (!picture) {
            std::fprintf(stderr, "the material centre shows no material card\n");
            return false;
        }
        const int materialId = card->MaterialId();
        auto *overlay = m_program.Window() ? m_program.Window()->findChild<StageLevelWidgetsContainer *>() : nullptr;
        const auto detail = [overlay] {
            return overlay ? qobject_cast<FormMatItemDetail *>(overlay->GetForm(QStringLiteral("FormMatItemDetail")))
                           : nullptr;
        };
        const auto detailShown = Settled();
        const bool opened = Step(
            "a material's detail opened from its card in the material centre",
            [&] { return picture && m_program.Click(picture); },
            [&] {
                FormMatItemDetail *form = detail();
                return form && form->isVisible() && form->MaterialId() == materialId && !form->HasPictureDownloader()
                       && !form->NameLabel()->text().isEmpty() && detailShown();
            },
            60000);
        const QPointer<FormMatItemDetail> form = detail();
        if (opened && form && form->isVisible()
            && !m_program.Press(form->CloseButton(), [form] { return !form || !form->isVisible(); }))
            std::fprintf(stderr, "the material's detail did not close\n");
        return opened;
    }

    // The cards of the material centre's grid, when it is shown.
    static QList<PageMatCenterListView_RowItem *> MaterialCards()
    {
        auto *page = qobject_cast<I_MainPageMatCenter *>(
            MMSCMibSingleton<UiDriverManager>::instance()->GetRegisteredUi(UiDriverManager::UiMatCenterPage));
        PageMatCenterListView *grid = page && page->isVisible() ? page->findChild<PageMatCenterListView *>() : nullptr;
        return grid && grid->View() ? grid->View()->Cards() : QList<PageMatCenterListView_RowItem *>();
    }

    // The plan cards the plans page's standard plans show.
    static int PlanCardsShown(MainPageUserCenter *centre)
    {
        UserCenterPageMyProject *plans = centre->projectPage();
        MyProjectPageStandard *standard = plans ? plans->Standard() : nullptr;
        MyProjectPageStandardListView *list =
            standard && standard->isVisible() && standard->Frame() ? standard->Frame()->ViewTable() : nullptr;
        if (!list)
            return 0;
        const QList<MyProjectPageStandard_RowItem *> cards = list->Cards();
        return int(std::count_if(cards.begin(), cards.end(),
                                 [](MyProjectPageStandard_RowItem *card) { return card->isVisible(); }));
    }

    // The benchmark's own step between moments: what the run wrote out of the
    // page cache, the program's mapped files back in (the slow disk held
    // meanwhile: these calls are not the program's), slow again after when
    // slowAfter.
    void Warm(const char *when, bool slowAfter)
    {
        m_hold(1);
        const long long dropped = bench::PageCache::DropFiles(QDir::homePath().toStdString());
        const bench::PageCache::Warmed warmed = bench::PageCache::WarmMappedFiles();
        if (slowAfter)
            m_hold(0);
        std::printf("    (%s: %.0f MiB the run wrote dropped from the page cache; %s)\n", when,
                    double(dropped) / 1048576.0, warmed.Describe().c_str());
        std::fflush(stdout);
    }

    // The library's page of cards on the screen (the spares made ahead are
    // hidden and in no page).
    bool CardsShown() const
    {
        const QList<PageVRSceneLibListView_RowItem *> cards = m_program.windows.Cards();
        return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](PageVRSceneLibListView_RowItem *card) {
                   return card->isVisible();
               });
    }

    // How long the library's first page of cards took after the stand-in
    // answered its list (a target: within 3 s, beside the first sign-in's
    // copy of the player), and when its first picture was asked for.
    bool CardsAfterTheListsAnswer(double pressedAt, double cardsAt)
    {
        const double answeredAt = g_libraryListAnsweredAt.load();
        const double pictureAt = g_firstPictureAskedAt.load();
        if (answeredAt < 0 || cardsAt < 0) {
            std::fprintf(stderr, "the library's list was not seen answered, or its cards not shown\n");
            return false;
        }
        std::printf("    (the library's first page: its list answered %.2f s after 登录; its cards shown %.2f s after "
                    "that answer; its first picture asked for %s)\n",
                    answeredAt - pressedAt, cardsAt - answeredAt,
                    pictureAt < 0 ? "never"
                                  : (QString::number(pictureAt - answeredAt, 'f', 2) + " s after it").toUtf8().constData());
        std::fflush(stdout);
        m_targets.AtMost("a slow disk, the library's first cards after its list's answer", cardsAt - answeredAt, 3,
                         "s");
        return true;
    }

    // The user data folder and the download folder lie in the slow folder.
    bool SlowFoldersHoldTheProgramsFiles() const
    {
        const QString slow = qEnvironmentVariable("VOQ_SLOW_DISK_UNDER");
        const QString downloads = MMSCMibSingleton<UiDriverManager>::instance()->GetModelDownloadDir();
        std::printf("    (the slow folder %s: the user data folder %s, the download folder %s)\n", qPrintable(slow),
                    qPrintable(UserDataDir), qPrintable(downloads));
        for (const QString &folder : {UserDataDir, downloads}) {
            if (slow.isEmpty() || !(folder + QLatin1Char('/')).startsWith(slow + QLatin1Char('/'))) {
                std::fprintf(stderr, "%s is not in the slow folder %s\n", qPrintable(folder), qPrintable(slow));
                return false;
            }
        }
        return true;
    }

    // The library's page pressed on its page bar, to its cards shown with
    // their pictures.
    bool LibraryPage(int number)
    {
        PageVRSceneLibListView *grid = m_program.Grid();
        if (!grid || !grid->isVisible()) {
            std::fprintf(stderr, "the library's grid is not shown\n");
            return false;
        }
        SelectPagesBar *pages = grid->findChild<SelectPagesBar *>();
        SelectPagesBar_Item *item = nullptr;
        for (SelectPagesBar_Item *numbered : pages ? pages->numberedItems() : QList<SelectPagesBar_Item *>()) {
            if (numbered->kind() == SelectPagesBar_Item::Numbered && numbered->page() == number
                && numbered->isVisible())
                item = numbered;
        }
        if (!item) {
            std::fprintf(stderr, "the library's page bar shows no page %d\n", number);
            return false;
        }
        QList<int> before;
        for (PageVRSceneLibListView_RowItem *card : m_program.windows.Cards())
            before << card->SceneId();
        const auto settled = Settled();
        return Step(
            "the library's page " + std::to_string(number) + " pressed on its page bar",
            [&] { return m_program.Click(item); },
            [&] {
                QList<int> shown;
                for (PageVRSceneLibListView_RowItem *card : m_program.windows.Cards())
                    shown << card->SceneId();
                return shown != before && !grid->View()->is_building() && m_program.windows.LibraryShown()
                       && settled();
            },
            60000);
    }

    // The installed scene's "打开" on its card: the player started (the
    // stand-in player, as the program starts it), its hello, the login and
    // the scene's load, to the opening's end; then the player ended, as a
    // person closes it.
    bool OpenInPlayer()
    {
        UE4_Caller *caller = MMSCMibSingleton<UE4_Caller>::instance();
        // Only this run's players count as the program's (others may run
        // players on the machine): they carry its port.
        m_players = std::make_unique<ArgumentProcessTable>("-voqport=" + QByteArray::number(caller->GetListenPort()));
        ProcessTable::SetCurrent(m_players.get());
        const bool inLibrary = m_program.ToLibrary();
        // The opening refuses while the scene's material files are still
        // coming (正在下载场景内素材): a person waits for them on the card.
        AloneDownloaderManager *materials = MMSCMibSingleton<AloneDownloaderManager>::instance();
        const bool materialsHere = bench::SignedInProgram::Wait(
            [materials] { return !materials->ContainsKeyPart(QStringLiteral("NB_MAT_")); }, 120000);
        if (!materialsHere)
            std::fprintf(stderr, "the scene's material files did not all come\n");
        // Found after the wait: the grid may have applied a newer answer,
        // and made new cards, meanwhile (and again while the pointer moves).
        const auto hoverOpen = [this] {
            return m_program.windows.HoverFound<PageVRSceneLibListView_RowItem>(
                [this] { return m_program.windows.Card(m_sceneId); },
                [](PageVRSceneLibListView_RowItem *found) {
                    return found->OperationState() == PageVRSceneLibListView_RowItem::StateOpen
                           && found->OperationButton()->isVisible();
                });
        };
        QPointer<PageVRSceneLibListView_RowItem> card = inLibrary && materialsHere ? hoverOpen() : nullptr;
        if (!card) {
            std::fprintf(stderr, "the grid shows no 打开 on scene %d's card\n", m_sceneId);
            return false;
        }
        const auto settled = Settled();
        const bool opened = Step(
            "the scene opened from its card's 打开: the player started, its hello, the scene loaded",
            [&] {
                if (!card)
                    card = hoverOpen();
                return card && m_program.Click(card->OperationButton());
            },
            [&] { return caller->IsUE4ReadyToCommunicate() && !caller->IsOpening() && settled(); }, 240000);
        std::printf("    (the player got %d message(s); the press reached %s)\n",
                    int(playersim::ReadDatagrams(m_playerLog).size()), m_program.LastReleased().c_str());
        const bool saved = opened && SavePlans(*caller);
        m_players->TerminateAll();
        return saved;
    }

    // The player saves kPlans plans of the open scene (the stand-in player
    // sends one when told to), a second apart (a plan's time is its key in
    // the store), to each stored and announced to the plans page.
    bool SavePlans(UE4_Caller &caller)
    {
        int stored = 0;
        QObject context;
        QObject::connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName,
                         &context, [&stored](const QString &key, const QString &) {
                             stored += key == QLatin1String("MyProjectPageStandard") ? 1 : 0;
                         });
        QUdpSocket orders;
        const quint16 port = quint16(caller.GetUePort());
        const auto order = [&orders, port] {
            orders.writeDatagram(QByteArray(playersim::kControlPrefix) + "send-plan", QHostAddress(QHostAddress::LocalHost),
                                 port);
        };
        const auto settled = Settled();
        return Step(
            "the player saves " + std::to_string(kPlans) + " plans, a second apart, to each stored",
            [&] {
                for (int i = 0; i < kPlans; ++i)
                    QTimer::singleShot(i * 1100, &context, order);
                return port > 0;
            },
            [&] { return stored >= kPlans && settled(); }, 60000);
    }

    // One moment: start() inside the stall meter, then until done().
    bool Step(const std::string &name, const std::function<bool()> &start, const std::function<bool()> &done,
              qint64 limitMs, const std::function<double()> &countFrom = {})
    {
        bool started = false;
        const bench::Stalls stalls = Measure(start, done, &started, limitMs, countFrom);
        return Record(name, stalls, started && stalls.longest >= 0);
    }

    // What the last Measure found, printed and kept; its longest stall a
    // target (when the moment did not end, the longest seen).
    bool Record(const std::string &name, const bench::Stalls &stalls, bool ok)
    {
        Moment moment{name, stalls, g_measuredCalls};
        const double stallTo = stalls.startedAt + double(stalls.at) / 1000;
        const double stallFrom = stallTo - double(Longest(stalls)) / 1000;
        const long inStall = std::count_if(moment.calls.begin(), moment.calls.end(), [&](const bench::DiskCall &c) {
            return c.at >= stallFrom && c.at <= stallTo;
        });
        std::printf("  %s: longest stall %lld ms (at %lld of %lld ms)%s; the GUI thread's delayed file calls: %zu, "
                    "%ld of them in that stall\n",
                    name.c_str(), static_cast<long long>(Longest(stalls)), static_cast<long long>(stalls.at),
                    static_cast<long long>(stalls.ran), ok ? "" : " (did not end: FAILED)", moment.calls.size(),
                    inStall);
        if (!stalls.what.empty())
            std::printf("    the GUI thread in that stall (kernel's view, every 2 ms): %s\n", stalls.what.c_str());
        const std::string machines = bench::TheMachines(stalls);
        if (!machines.empty())
            std::printf("    (%s)\n", machines.c_str());
        std::fflush(stdout);
        m_targets.AtMost("a slow disk, " + name + ": longest stall", double(Longest(stalls)), 50, "ms");
        m_moments.push_back(std::move(moment));
        return ok;
    }

    Program &m_program;
    bench::Targets &m_targets;
    const int m_sceneId;
    const std::string m_packageName;
    const qint64 m_mib;
    const QString m_playerLog;
    HoldFunction m_hold = nullptr;
    std::unique_ptr<ArgumentProcessTable> m_players;
    std::vector<Moment> m_moments;
};

bench::Stalls UnpackCase(const QString &program, const QString &work, int files)
{
    const QString source = work + QStringLiteral("/scene");
    const QString archive = work + QStringLiteral("/small.voqvr");
    for (int i = 0; i < files; ++i) {
        QDir().mkpath(QStringLiteral("%1/Content/mat_%2").arg(source).arg(i % 100));
        QFile file(QStringLiteral("%1/Content/mat_%2/m_%3.uasset").arg(source).arg(i % 100).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return Failed();
        file.write(QByteArray(1024 + (i * 7919) % (7 * 1024 + 1), char('a' + i % 26)));
    }
    std::vector<std::string> args{program.toStdString()};
    for (const QString &a : Format7zHandler::BuildArguments(true, source, archive, kPhrase))
        args.push_back(a.toStdString());
    if (!bench::RunChild(args, {}, kPhrase.toStdString() + "\n").ok)
        return Failed();
    QDir(source).removeRecursively();
    const QString target = work + QStringLiteral("/out");
    QDir().mkpath(target);
    Format7zHandler handler(program, kPhrase, nullptr);
    bool ended = false;
    bool success = false;
    QObject::connect(&handler, &Format7zHandler::Signal_return_back_handle_result, [&](bool ok, QString) {
        ended = true;
        success = ok;
    });
    bench::SettleDisk(work.toStdString());
    // What the setup above held back while it ran (the program's timers that
    // came due meanwhile) runs before the press, not in its stall; the press
    // itself (the listing's start) is measured.
    bench::LongestStall([] { return false; }, 500);
    bool started = false;
    const bench::Stalls stalls = Measure(
        [&] {
            handler.Call7zWithArgs(false, archive, target);
            return true;
        },
        [&] { return ended; }, &started);
    QDir(target).removeRecursively();
    QFile::remove(archive);
    return success ? stalls : Failed();
}

// A 1600 x 1000 photograph-like JPEG (gradients and noise), different per index.
std::string MakePicture(int index)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    quint32 seed = 12345u + quint32(index) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            line[x] = qRgb((x / 7 + index * 20 + noise) & 255, (y / 4 + noise) & 255, ((x + y) / 9 + noise) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The grid's page 2 pressed on the page bar, to its ten cards painted with
// their own pictures (a cold picture cache).
bench::Stalls CardsCase(Program &program, bench::CardPaints &paints)
{
    if (!program.ToLibrary())
        return Failed();
    PageVRSceneLibListView *grid = program.Grid();
    SelectPagesBar *bar = grid ? grid->findChild<SelectPagesBar *>() : nullptr;
    SelectPagesBar_Item *item = nullptr;
    for (SelectPagesBar_Item *numbered : bar ? bar->numberedItems() : QList<SelectPagesBar_Item *>()) {
        if (numbered->kind() == SelectPagesBar_Item::Numbered && numbered->page() == 2 && numbered->isVisible())
            item = numbered;
    }
    if (!item) {
        std::fprintf(stderr, "the library's page bar shows no page 2\n");
        return Failed();
    }
    paints.MarkOld(grid->View()->Cards());
    qApp->installEventFilter(&paints);
    bool started = false;
    const bench::Stalls stalls = Measure([&] { return program.Click(item); },
                                         [&] {
                                             const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
                                             return ListTableCore::running_loads() == 0
                                                    && cards.size() == PageVRSceneLibListView_ViewTable::PageSize
                                                    && paints.AllPainted(cards);
                                         },
                                         &started, 120000);
    qApp->removeEventFilter(&paints);
    return started ? stalls : Failed();
}

// How long the GUI thread took for each cancel and each delete, in ms.
struct CallTimes
{
    std::vector<double> cancels;
    std::vector<double> deletes;
};

// The longest and the mean of some call times, for the printed line.
std::string Summary(const std::vector<double> &times)
{
    if (times.empty())
        return "none";
    double sum = 0.0;
    for (double t : times)
        sum += t;
    char line[128];
    std::snprintf(line, sizeof line, "%zu calls, mean %.3f ms, longest %.3f ms", times.size(),
                  sum / double(times.size()), *std::max_element(times.begin(), times.end()));
    return line;
}

// Downloads of a 256 MiB file, two at a time, cancelled or deleted at a
// random moment: each cancel and delete timed where the GUI thread makes it.
bench::Stalls CancelAndDeleteCase(sim::PlatformSim &server, const QString &work, CallTimes *times)
{
    const int total = 300;
    const int together = 2;
    const QString folder = work + QStringLiteral("/cancelled");
    QDir().mkpath(folder);
    const QUrl url(QString::fromStdString(server.origin() + "/static/gen/" + std::to_string(256LL << 20) + "/c.bin"));
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> moment(0, 150);
    int started = 0;
    int over = 0;
    std::function<void()> startNext = [&] {
        if (started >= total)
            return;
        const int index = started++;
        const bool cancels = index % 2 == 0;
        const QString target = QStringLiteral("%1/c%2.bin").arg(folder).arg(index);
        QPointer<MyHttpDownloader> w = new MyHttpDownloader();
        // The ways of saving in turn: synced, unsynced, kept partial, a range.
        const int way = (index / 2) % 4;
        w->SetSyncOnSave(way == 0);
        w->SetKeepPartial(way == 2);
        // An end of its own (before the moment came, or the cancel's). What
        // a kept partial one left goes on a pool thread, as the disk needs.
        QObject::connect(w.data(), &MyHttpDownloader::DownAllFinished, w.data(), [&, w, target] {
            w->deleteLater();
            OffThreadJob::Pool()->start(QRunnable::create([target] { QFile::remove(target); }));
            ++over;
            startNext();
        });
        w->SetTask(index + 1, url.toString());
        const bool ok = way == 3 ? w->StartSliceDownload(url, target, 1 << 20, -1) : w->StartDownload(url, target);
        if (!ok)
            return;
        QTimer::singleShot(moment(random), [&, w, cancels] {
            if (!w || !w->IsDownloading())
                return;
            QElapsedTimer call;
            call.start();
            if (cancels) {
                w->CancelDownload();
                times->cancels.push_back(double(call.nsecsElapsed()) / 1e6);
                return;
            }
            delete w.data();
            times->deletes.push_back(double(call.nsecsElapsed()) / 1e6);
            ++over;
            startNext();
        });
    };
    bench::SettleDisk(work.toStdString());
    for (int i = 0; i < together; ++i)
        startNext();
    const bench::Stalls stalls = bench::LongestStall([&] { return over >= total; });
    // The files the deleted ones leave go on the download thread; the kept
    // partial ones stay for this folder's removal.
    OffThreadJob::WaitForAll();
    QDir(folder).removeRecursively();
    return stalls;
}

// One case of the table: what it is, and the run that returns its stalls
// (longest -1 when it failed).
struct Case
{
    std::string name;
    std::function<bench::Stalls()> run;
};

// The free scenes on sale in the stand-in's order (the grid's first page
// first); the ones the cases download get the first one's player version
// and type, and no price.
std::vector<int> FreeScenesOnSale(sim::PlatformSim &server, int count)
{
    std::lock_guard<std::recursive_mutex> guard(server.lock());
    auto &scenes = server.area<sim::RuntimeState>().scenes;
    std::vector<int> ids;
    const sim::SimScene *first = nullptr;
    for (auto &entry : scenes) {
        if (entry.second.status != 0 || entry.second.isDeleted)
            continue;
        if (int(ids.size()) < count) {
            if (!first)
                first = &entry.second;
            entry.second.price = 0;
            entry.second.ue4Version = first->ue4Version;
            entry.second.ue4Type = first->ue4Type;
        }
        ids.push_back(entry.first);
    }
    return ids;
}

// The scenes of the grid's page 2 (on sale, 11th to 20th) get a large cover
// each, fetched for the first time when the page is pressed.
void PutLargeCovers(sim::PlatformSim &server, const std::vector<int> &onSale)
{
    const size_t page = size_t(PageVRSceneLibListView_ViewTable::PageSize);
    for (size_t i = page; i < std::min(onSale.size(), 2 * page); ++i) {
        const std::string path = "/static/files/bench/cover_" + std::to_string(onSale[i]) + ".jpg";
        sim::putStaticFile(server, path, MakePicture(int(i)));
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        server.area<sim::RuntimeState>().scenes[onSale[i]].pic = path;
    }
}

// ----- the login window of a fresh start, quiet and beside four busy cores -----

// The login window from its first paint to 10 s later, the program's windows
// started afresh in a process of their own (this benchmark again, with
// --login-window), in a HOME of its own (no store yet: a first start),
// against a stand-in of its own: its longest stall (the banner's start, the
// public scenes' list and pictures, the work after the first paint, the
// store made), and when the banner's page lifted the loading cover. With
// --slow the slow disk (preloaded by the parent) is let loose at the first
// paint. Prints one line the case reads: "login-window longest=<ms> at=<ms>
// banner=<ms after the first paint, -1: never> apart=<1: the banner in its
// own program> calls=<the GUI thread's delayed file calls>".
int LoginWindowChild(int argc, char **argv, bool slow)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const bool firstStart = !QFileInfo::exists(DefaultUserDataDir());
    sim::PlatformSim server;
    server.loadDemoData();
    if (!server.start(0))
        return 1;
    static const HoldFunction noHold = [](int) {};
    const HoldFunction hold = slow ? SlowDiskHold() : noHold;
    const DelayedFunction delayed = slow ? SlowDiskDelayed() : nullptr;
    if (!hold || (slow && !delayed)) {
        std::fprintf(stderr, "the slow disk is not loaded (%s)\n", VOQ_SLOW_DISK);
        return 1;
    }
    FirstPaint firstPaint(hold);
    qApp->installEventFilter(&firstPaint);
    Program program;
    if (!program.windows.StartWindows(server.origin()))
        return 1;
    LoginScreen *login = MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen();
    LoginScenePublic *panel = login ? login->findChild<LoginScenePublic *>() : nullptr;
    if (!panel)
        return 1;
    double bannerAt = -1;
    const bench::Stalls stalls = bench::LongestStall(
        [&] {
            if (firstPaint.endedAt < 0)
                return false;
            if (bannerAt < 0 && !panel->loadingCover()->isVisible())
                bannerAt = bench::Now();
            return bench::Now() - firstPaint.endedAt >= 10;
        },
        60000, [&firstPaint] { return firstPaint.endedAt; }, true);
    qApp->removeEventFilter(&firstPaint);
    hold(1);
    const bool apart = panel->bannerWindow() != nullptr;
    std::printf("  %s\n", firstStart ? "a first start: no user data folder and no store before it"
                                     : "NOT a first start: the user data folder was there");
    if (!stalls.what.empty())
        std::printf("  the GUI thread in that stall (kernel's view, every 2 ms): %s\n", stalls.what.c_str());
    const std::string machines = bench::TheMachines(stalls);
    if (!machines.empty())
        std::printf("  (%s)\n", machines.c_str());
    std::printf("  its stacks in that stall (every 10 ms):\n");
    bench::PrintStackSamples(stalls.stacks, "    ");
    std::printf("login-window longest=%lld at=%lld banner=%lld apart=%d calls=%ld\n",
                static_cast<long long>(stalls.longest), static_cast<long long>(stalls.at),
                static_cast<long long>(bannerAt < 0 ? -1 : (bannerAt - firstPaint.endedAt) * 1000), apart ? 1 : 0,
                delayed ? delayed(2047, 1) : 0L);
    std::fflush(stdout);
    server.stop();
    // As the other cases: the program's objects are not taken down one by one.
    _exit(firstStart ? 0 : 1);
}

// The user data folder the program makes under a home folder.
std::string UserDataDirUnder(const QString &homePath)
{
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(homePath));
    QString userData = DefaultUserDataDir();
    qputenv("HOME", ownHome);
    while (userData.endsWith(QLatin1Char('/')))
        userData.chop(1);
    return userData.toStdString();
}

// One run of LoginWindowChild (slow: on the slow disk, let loose at the first
// paint); its longest stall, or -1 when it failed.
qint64 LoginWindowCase(bool slow)
{
    QTemporaryDir home;
    if (!home.isValid())
        return -1;
    // This process's environment but for its home and, on the normal disk,
    // the slow disk, which stays out; on the slow disk, slow under the new
    // home's user data folder from the child's first paint.
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const bool slowDisk = text.rfind("LD_PRELOAD=", 0) == 0 || text.rfind("VOQ_SLOW_DISK", 0) == 0;
        if (text.rfind("HOME=", 0) != 0 && (!slowDisk || (slow && text.rfind("VOQ_SLOW_DISK_UNDER=", 0) != 0
                                                           && text.rfind("VOQ_SLOW_DISK_HELD=", 0) != 0)))
            env.push_back(text);
    }
    env.push_back("HOME=" + home.path().toStdString());
    if (slow) {
        if (qEnvironmentVariableIsEmpty("VOQ_SLOW_DISK_UNDER")) {
            std::printf("  the slow disk is not loaded (%s)\n", VOQ_SLOW_DISK);
            return -1;
        }
        env.push_back("VOQ_SLOW_DISK_HELD=1");
        env.push_back("VOQ_SLOW_DISK_UNDER=" + UserDataDirUnder(home.path()));
    }
    std::vector<std::string> args{bench::SelfPath(), "--run", "--login-window"};
    if (slow)
        args.push_back("--slow");
    const bench::ChildResult child = bench::RunChild(args, env, "", false);
    long long longest = -1, at = 0, banner = -1;
    int apart = 0;
    long calls = 0;
    const size_t line = child.allOutput.find("login-window ");
    if (!child.ok || line == std::string::npos
        || std::sscanf(child.allOutput.c_str() + line, "login-window longest=%lld at=%lld banner=%lld apart=%d calls=%ld",
                       &longest, &at, &banner, &apart, &calls) != 5) {
        std::printf("  the login window's process failed (exit %d, signal %d): %s\n", child.exitCode, child.signal,
                    child.allOutput.c_str());
        return -1;
    }
    std::printf("%s", child.allOutput.substr(0, line).c_str());
    std::printf("  longest stall %lld ms (at %lld ms after the first paint); the banner's page shown %s%lld ms after "
                "it (%s)%s\n",
                longest, at, banner < 0 ? "never (" : "", banner,
                apart ? "in its own program, its window held by the login window" : "in this program's own engine",
                slow ? ("; the GUI thread's delayed file calls: " + std::to_string(calls)).c_str() : "");
    std::fflush(stdout);
    return banner < 0 ? -1 : longest;
}

// Before a case: what this run wrote (the stand-in's packages, what the
// cases before downloaded and installed under HOME) out of the page cache,
// and the program's mapped files back in, so that the case's first moments
// time the program, not the machine reading its code back.
void WarmBeforeCase(sim::PlatformSim &server)
{
    long long dropped = bench::PageCache::DropFiles(QDir::homePath().toStdString());
    std::vector<std::string> folders;
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        folders = server.area<sim::StaticFilesState>().madeFolders;
    }
    for (const std::string &folder : folders)
        dropped += bench::PageCache::DropFiles(folder);
    std::printf("  (before it: %.0f MiB this run wrote dropped from the page cache; %s)\n", double(dropped) / 1048576.0,
                bench::PageCache::WarmMappedFiles().Describe().c_str());
    std::fflush(stdout);
}

// ----- the parent: the display, the slow disk, the child -----

// Runs the cases' process with env added to this one's environment, its
// output passed through as it comes (a run takes minutes); its exit code, or
// -1 when a signal ended it.
int RunPassingThrough(const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string &entry : env)
            putenv(strdup(entry.c_str()));
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(strdup(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "the cases' process ended by signal %d\n", WTERMSIG(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunOnItsDisplay(int argc, char **argv)
{
    std::unique_ptr<XvfbDisplay> xvfb;
    std::vector<std::string> env;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A screen of a laptop's size: the main window (1130 x 760) fits whole.
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
        if (xvfb)
            env.push_back("VOQ_BENCH_OWN_XVFB=1");
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "needs xdotool on the PATH to press on the X display\n");
        return 2;
    }
    // The child's home folder. The slow disk slows (when it is let loose)
    // the user data folder the program makes there: its store, its settings
    // files, its picture cache, its download folder.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    env.push_back("HOME=" + home.path().toStdString());
    const std::string userData = UserDataDirUnder(home.path());
    if (QFileInfo::exists(QStringLiteral(VOQ_SLOW_DISK))) {
        const QByteArray preloaded = qgetenv("LD_PRELOAD");
        env.push_back("LD_PRELOAD=" + std::string(VOQ_SLOW_DISK) + (preloaded.isEmpty() ? "" : ":" + preloaded.toStdString()));
        env.push_back("VOQ_SLOW_DISK_HELD=1");
        env.push_back("VOQ_SLOW_DISK_MS=200");
        env.push_back("VOQ_SLOW_DISK_CALLS=open,truncate,sync,rename,remove,stat,access,mkdir,readlink,read,lock");
        // A look at a file's metadata, a read or a lock waits less than a
        // write, but still waits.
        env.push_back("VOQ_SLOW_DISK_METADATA_MS=20");
        env.push_back("VOQ_SLOW_DISK_READ_MS=20");
        env.push_back("VOQ_SLOW_DISK_UNDER=" + userData);
    }
    std::vector<std::string> args{bench::SelfPath(), "--run"};
    args.insert(args.end(), argv + 1, argv + argc);
    const int code = RunPassingThrough(args, env);
    return code < 0 ? 1 : code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--run") != 0)
        return RunOnItsDisplay(argc, argv);
    if (argc > 2 && std::strcmp(argv[2], "--login-window") == 0)
        return LoginWindowChild(argc, argv, argc > 3 && std::strcmp(argv[3], "--slow") == 0);
    std::vector<std::string> positional;
    std::string only;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_GuiStalls [download MiB, default 1024] [small files, default 20000] "
                        "[--only=TEXT[,TEXT]: only the cases whose name holds a TEXT]\n");
            return 0;
        }
        if (arg.rfind("--only=", 0) == 0)
            only = arg.substr(7);
        else
            positional.push_back(arg);
    }
    const qint64 mib = positional.size() > 0 ? std::max(1LL, std::atoll(positional[0].c_str())) : 1024;
    const int files = positional.size() > 1 ? std::max(1, std::atoi(positional[1].c_str())) : 20000;
    const bool ownXvfb = !qEnvironmentVariableIsEmpty("VOQ_BENCH_OWN_XVFB");
    // What the program's windows need in this process (see SignedInProgram).
    bench::SignedInProgram::SetEnvironment();
    // The stand-in player the program starts logs what it gets here, and
    // ends by itself if a broken run leaves it behind. Set before any thread
    // runs: the slow disk reads the environment on every call.
    QTemporaryDir playerFiles;
    const QString playerLog = playerFiles.filePath(QStringLiteral("player.log"));
    {
        playersim::Switches switches;
        switches.log = playerLog;
        switches.lifetimeMs = 15 * 60 * 1000;
        const QString switchesFile = playerFiles.filePath(QStringLiteral("player-switches.txt"));
        QFile out(switchesFile);
        if (!playerFiles.isValid() || !out.open(QIODevice::WriteOnly) || out.write(switches.ToText()) < 0)
            return 1;
        qputenv(playersim::kSwitchesVariable, QFile::encodeName(switchesFile));
    }
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString unpacker = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (unpacker.isEmpty()) {
        std::fprintf(stderr, "needs 7zz on the PATH; usage: bench_GuiStalls [download MiB] [small files]\n");
        return 2;
    }
    bench::PrintLoad();
    std::printf("windows on %s\n", bench::SignedInProgram::OnX() ? (ownXvfb ? "an Xvfb of this run" : "the X display")
                                                                 : "the offscreen platform (no X display, no Xvfb)");
    // --only=A,B: the cases whose name holds A or B.
    const auto runs = [&only](const std::string &name) {
        if (only.empty())
            return true;
        for (size_t at = 0; at <= only.size();) {
            const size_t comma = std::min(only.find(',', at), only.size());
            if (comma > at && name.find(only.substr(at, comma - at)) != std::string::npos)
                return true;
            at = comma + 1;
        }
        return false;
    };
    const std::string size = std::to_string(mib) + " MiB";
    const std::string installName = "download and install of " + size;
    const std::string deleteName = "an installed " + (mib == 1024 ? std::string("1 GiB") : size) + " scene deleted";
    const std::string twoName = "two downloads of " + size + " at once beside four busy cores";
    // Named apart from the other cases' words (--only=deleted, say, picks
    // those alone).
    const std::string slowName = "a slow disk: a whole use from the login window's first paint, every open, "
                                 "truncate, sync, rename and removal of the program's 200 ms, every stat, "
                                 "access, mkdir, readlink, read and lock 20 ms";

    sim::PlatformSim server;
    server.loadDemoData();
    server.server().set_tcp_nodelay(true);
    const std::vector<int> onSale = FreeScenesOnSale(server, 6);
    if (onSale.size() < 2 * size_t(PageVRSceneLibListView_ViewTable::PageSize)) {
        std::fprintf(stderr, "the stand-in has too few scenes on sale\n");
        return 1;
    }
    Scenes scenes;
    scenes.installed = onSale[0];
    for (int i = 0; i < 4; ++i)
        scenes.two[i] = onSale[size_t(1 + i)];
    scenes.slowDisk = onSale[5];
    std::vector<int> packaged;
    if (runs(installName) || runs(deleteName))
        packaged.push_back(scenes.installed);
    if (runs(twoName))
        packaged.insert(packaged.end(), std::begin(scenes.two), std::end(scenes.two));
    if (runs(slowName))
        packaged.push_back(scenes.slowDisk);
    for (int id : packaged) {
        std::printf("scene %d: ", id);
        std::string error;
        std::printf("building a %lld MiB scene package ...\n", static_cast<long long>(mib));
        std::fflush(stdout);
        if (!sim::putLargeScenePackage(server, id, uint64_t(mib) << 20, &error)) {
            std::fprintf(stderr, "the scene package could not be built: %s\n", error.c_str());
            return 1;
        }
    }
    PutLargeCovers(server, onSale);
    WatchLibraryList(server);
    if (!server.start(0))
        return 1;
    // Ten cards' pictures at once: see ListenBacklog.h.
    if (!bench::WidenListenBacklog(server.port()))
        std::printf("note: the stand-in's listening backlog could not be widened\n");
    bench::CardPaints paints;
    if (!paints.ReadPlaceholder()) {
        std::fprintf(stderr, "cannot read the cards' placeholder picture\n");
        return 1;
    }
    QTemporaryDir work;
    const std::string packageName = "scene_" + std::to_string(scenes.installed) + "_large.voqvr";
    bench::Targets targets;
    bool failed = false;
    // The login window's cases start windows of their own, in processes of
    // their own, before this one starts any: on the normal disk, and a first
    // start on the slow disk (named apart from the whole use's words).
    for (const bool slow : {false, true}) {
        const std::string loginName = slow ? "a first start on a slow disk (200 ms writes, 20 ms reads and locks), "
                                             "its login window's first 10 s"
                                           : "the login window on the normal disk, its first 10 s";
        for (const bool busy : {false, true}) {
            const std::string name = loginName + (busy ? " beside four busy cores" : ", quiet");
            if (!runs(name))
                continue;
            std::printf("%s:\n", name.c_str());
            WarmBeforeCase(server);
            std::unique_ptr<bench::BusyCores> loops;
            if (busy) {
                loops = std::make_unique<bench::BusyCores>(4);
                std::printf("  %s\n", loops->Describe().c_str());
            }
            std::fflush(stdout);
            const qint64 longest = LoginWindowCase(slow);
            loops.reset();
            if (longest < 0) {
                std::fprintf(stderr, "%s: failed\n", name.c_str());
                failed = true;
                continue;
            }
            targets.AtMost(name + ": longest stall", double(longest), busy && !slow ? 100 : 50, "ms");
        }
    }
    Program program;
    if (runs(slowName)) {
        // It starts the program's windows itself: its first moment is the
        // login window's first paint.
        std::printf("%s (scene %d):\n", slowName.c_str(), scenes.slowDisk);
        WarmBeforeCase(server);
        WholeUse use(program, targets, scenes.slowDisk, "scene_" + std::to_string(scenes.slowDisk) + "_large.voqvr",
                     mib, playerLog);
        if (!use.Run(server.origin())) {
            std::fprintf(stderr, "%s: failed\n", slowName.c_str());
            failed = true;
        }
        use.PrintCalls();
        if (!program.windows.LibraryShown() && !program.ToLibrary()) {
            std::fprintf(stderr, "the other cases need the library shown\n");
            OffThreadJob::WaitForAll();
            server.stop();
            targets.Finish();
            _exit(1);
        }
    } else if (!program.Start(server.origin())) {
        std::fprintf(stderr, "cannot sign in and show the library\n");
        return 1;
    }

    QElapsedTimer idleClock;
    idleClock.start();
    const qint64 idleProcessorFrom = ThreadProcessorMs();
    const bench::Stalls idle = bench::LongestStall([&] { return idleClock.elapsed() >= 10000; });
    const Share idleShare{ThreadProcessorMs() - idleProcessorFrom, idleClock.elapsed()};
    QElapsedTimer plainClock;
    plainClock.start();
    const qint64 plainProcessorFrom = ThreadProcessorMs();
    {
        QEventLoop plain;
        QTimer::singleShot(3000, &plain, &QEventLoop::quit);
        plain.exec();
    }
    const Share plainShare{ThreadProcessorMs() - plainProcessorFrom, plainClock.elapsed()};
    std::printf("idle event loop for 10 s (the machine's own share): longest stall %lld ms; "
                "the GUI thread on a processor %.1f %% of the time with the stall meter ticking, "
                "%.1f %% without it (3 s)\n",
                static_cast<long long>(idle.longest), idleShare.Percent(), plainShare.Percent());
    std::fflush(stdout);

    Share twoDownloads;
    CallTimes calls;
    bool installedOnce = false;
    const auto install = [&] {
        const bench::Stalls stalls = DownloadAndInstallCase(program, scenes.installed);
        installedOnce = stalls.longest >= 0;
        return stalls;
    };
    const std::vector<Case> cases = {
        {installName, install},
        {deleteName,
         [&] {
             if (!installedOnce && install().longest < 0)
                 return Failed();
             return DeleteCase(program, scenes.installed, packageName);
         }},
        {twoName, [&] { return TwoDownloadsCase(program, scenes, &twoDownloads); }},
        {"unpacking " + std::to_string(files) + " small files",
         [&] { return UnpackCase(unpacker, work.path(), files); }},
        {"ten cards of page 2, cold picture cache", [&] { return CardsCase(program, paints); }},
        {"300 downloads of 256 MiB cancelled or deleted at random moments",
         [&] { return CancelAndDeleteCase(server, work.path(), &calls); }},
    };
    for (const Case &c : cases) {
        if (!runs(c.name))
            continue;
        std::printf("%s:\n", c.name.c_str());
        WarmBeforeCase(server);
        const bench::Stalls stalls = c.run();
        if (stalls.longest < 0) {
            std::fprintf(stderr, "%s: failed\n", c.name.c_str());
            failed = true;
            continue;
        }
        std::printf("  longest stall %lld ms (at %lld of %lld ms)\n", static_cast<long long>(stalls.longest),
                    static_cast<long long>(stalls.at), static_cast<long long>(stalls.ran));
        if (!stalls.what.empty())
            std::printf("  the GUI thread in that stall (kernel's view, every 2 ms): %s\n", stalls.what.c_str());
        const std::string machines = bench::TheMachines(stalls);
        if (!machines.empty())
            std::printf("  (%s)\n", machines.c_str());
        std::fflush(stdout);
        targets.AtMost(c.name + ": longest stall", double(stalls.longest), 50, "ms");
    }
    if (!calls.cancels.empty() || !calls.deletes.empty()) {
        double longest = 0.0;
        for (const auto *list : {&calls.cancels, &calls.deletes}) {
            for (double t : *list)
                longest = std::max(longest, t);
        }
        std::printf("the GUI thread in CancelDownload: %s\n", Summary(calls.cancels).c_str());
        std::printf("the GUI thread in deleting a download: %s\n", Summary(calls.deletes).c_str());
        targets.AtMost("the longest cancel or delete of a download on the GUI thread", longest, 10, "ms");
    }
    if (twoDownloads.wallMs > 0) {
        std::printf("two downloads at once, on a plain event loop: the GUI thread on a processor %lld of %lld ms, "
                    "%.1f %%\n",
                    static_cast<long long>(twoDownloads.processorMs), static_cast<long long>(twoDownloads.wallMs),
                    twoDownloads.Percent());
        targets.Below("the GUI thread's share of a processor during the two downloads", twoDownloads.Percent(), 10,
                      "%");
    }
    OffThreadJob::WaitForAll();
    server.stop();
    // The process ends without its destructors (below): the packages the
    // stand-in built and this run's folder go first.
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        std::error_code ignored;
        for (const std::string &folder : server.area<sim::StaticFilesState>().madeFolders)
            std::filesystem::remove_all(folder, ignored);
    }
    work.remove();
    bench::PrintLoad();
    const int code = targets.Finish();
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(failed ? 1 : code);
}
