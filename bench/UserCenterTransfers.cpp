// The downloading tab of the user centre reloading its page, in the
// program's main window: the program's windows as the program starts them
// (its style sheet, its work after the first paint, its web engine), signed
// in through the login window (bench/support/SignedInProgram.h), then the
// user centre's "下载场景库" and its "正在下载" tab opened through the title
// bar and the side menu as a person opens them, with 5,000 transfer records
// of the user (half of them finished or deleted, so they are read past) and
// 5,000 of another user in the store.
//
// Each run presses a control of the tab as a person presses it (on the X
// display the pointer moved there and pressed: xdotool) and is timed from the
// press reaching the program to the last of the page's new cards painted and
// the X server having drawn it (a round trip to it after the paint): the
// tab's reload (the query of one page of eight of the user's unfinished
// scene downloads, QueryDownloadingScenes joined with the cached scenes, on
// the GUI thread, the build of its cards, their layout, style and paint).
// Three cases, each with its runs:
//   - page 1: the "正在下载" tab pressed (its refresh reloads the page);
//   - page 1, name filter: "scene 1" (or "scene 2", in turn) typed into the
//     tab's search box, its search button pressed (the press timed);
//   - last page: the page bar's last page pressed once, then the tab pressed
//     (its refresh reloads the page it shows).
// The worst run of each case counts.
//
// Windows are shown on the X display when there is one (DISPLAY), else on an
// Xvfb this benchmark starts (a display number no other server holds), else
// on the offscreen platform. All of it runs in a child process, which ends
// without taking the program's windows down, while this one keeps the Xvfb.
//
// Target: one reload under 50 ms, the longest the GUI thread may keep a
// person waiting; ratio= the worst run over 50 ms (exit code 3 when over 1).
//
//   bench_UserCenterTransfers [records] [runs]

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BenchStore.h"
#include "bench/support/PressClock.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "data/session/Login2_DataDriver.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "platform-sim/PlatformSim.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "shell/UiDriverManager.h"
#include "support/XvfbDisplay.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/scenes/SceneTransferHistoryListView.h"
#include "usercenter/scenes/SceneTransferHistory_RowItem.h"
#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

// The scenes of the records, clear of the stand-in's own scene ids.
const int kFirstScene = 100001;

// records transfer records of user `uid` (every second one unfinished) and as
// many of another user, each scene cached; one transaction, on a connection of
// its own to the program's store file.
bool FillTransfers(const QString &dbPath, int records, int uid)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-transfers"));
        db.setDatabaseName(dbPath);
        if (db.open() && db.transaction()) {
            QSqlQuery scene(db);
            QSqlQuery transfer(db);
            QSqlQuery largest(db);
            int firstRecord = 1;
            if (largest.exec(QStringLiteral("select coalesce(max(record_id),0) from my_transfer_history"))
                && largest.next())
                firstRecord = largest.value(0).toInt() + 1;
            ok = scene.prepare(QStringLiteral("insert or replace into cache_scenes (id,name,ctg_id,style_ids,"
                                              "ue4Version,expand_json) values (?,?,?,?,?,?)"))
                 && transfer.prepare(QStringLiteral("insert into my_transfer_history (record_id,id,title,local_path,"
                                                    "total_size,file_type,transfer_type,result_type,uid) "
                                                    "values (?,?,?,?,?,?,?,?,?)"));
            for (int i = 1; ok && i <= 2 * records; ++i) {
                const int n = (i - 1) % records + 1;
                const int sceneId = kFirstScene + n - 1;
                if (i <= records) {
                    scene.addBindValue(sceneId);
                    scene.addBindValue(QStringLiteral("scene %1").arg(n));
                    scene.addBindValue(n % 7);
                    scene.addBindValue(QStringLiteral("_%1_").arg(n % 5));
                    scene.addBindValue(QStringLiteral("4.24"));
                    scene.addBindValue(bench::StoredJson(bench::SceneJson(sceneId)));
                    ok = scene.exec();
                }
                transfer.addBindValue(firstRecord + i - 1);
                transfer.addBindValue(sceneId);
                transfer.addBindValue(QStringLiteral("scene %1").arg(n));
                transfer.addBindValue(QStringLiteral(""));
                transfer.addBindValue(QStringLiteral("%1|%2").arg(i * 100).arg(i * 1000));
                transfer.addBindValue(0);
                transfer.addBindValue(1);
                transfer.addBindValue(i % 2 ? 3 : (i % 4 ? 2 : 6));
                transfer.addBindValue(i <= records ? uid : uid + 1);
                ok = ok && transfer.exec();
            }
            if (!ok)
                std::fprintf(stderr, "fill: %s %s\n", scene.lastError().text().toLocal8Bit().constData(),
                             transfer.lastError().text().toLocal8Bit().constData());
            ok = db.commit() && ok;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-transfers"));
    return ok;
}

// The tab's cards as a person sees them come: each new card's first paint.
// The cards on the screen before a press are marked old (a new card may take
// the address of a deleted one).
class TabPaints : public QObject
{
public:
    QHash<QObject *, double> painted;

    void MarkOld(const QList<SceneTransferHistory_RowItem *> &cards)
    {
        for (SceneTransferHistory_RowItem *card : cards)
            card->setProperty(kOld, true);
        painted.clear();
    }
    static bool IsOld(const QObject *card) { return card->property(kOld).toBool(); }

    // Every card of the page is new and painted (a card the list's scroll
    // area does not show gets no paint and is not waited for).
    bool AllPainted(const QList<SceneTransferHistory_RowItem *> &cards) const
    {
        return std::none_of(cards.begin(), cards.end(), [this](SceneTransferHistory_RowItem *card) {
            return IsOld(card) || (!painted.contains(card) && !card->visibleRegion().isEmpty());
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted.contains(watched)) {
            auto *card = qobject_cast<SceneTransferHistory_RowItem *>(watched);
            if (card && !IsOld(card))
                painted.insert(card, bench::Now());
        }
        return false;
    }

private:
    static constexpr const char *kOld = "benchShownBefore";
};

// One case's runs: what a run presses, and its times.
struct TabCase
{
    explicit TabCase(const char *caseName) : name(caseName) {}
    const char *name;
    std::vector<double> reloads;  // ms, the press to drawn
    int cards = 0;
    int page = 0;
    int pages = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--run") != 0)
        return bench::SignedInProgram::RunInChildOnItsDisplay(argc, argv, "the tab");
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
    const int records = argc > 2 ? std::max(100, std::atoi(argv[2])) : 5000;
    const int runs = argc > 3 ? std::max(3, std::atoi(argv[3])) : 15;
    bench::PrintLoad();
    std::printf("windows on %s\n", bench::SignedInProgram::OnX() ? (ownXvfb ? "an Xvfb of this run" : "the X display")
                                                                 : "the offscreen platform");

    sim::PlatformSim server;
    server.loadDemoData();
    server.server().set_tcp_nodelay(true);
    if (!server.start(0))
        return 1;
    bench::SignedInProgram program;
    if (!program.Start(server.origin())) {
        std::fprintf(stderr, "cannot sign in and show the library\n");
        return 1;
    }
    const int uid = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    if (!FillTransfers(UserDataDir + QStringLiteral("u"), records, uid)) {
        std::fprintf(stderr, "cannot fill the store with transfer records\n");
        return 1;
    }

    // To the downloading tab as a person goes there.
    MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
    TopBar *bar = window ? window->findChild<TopBar *>() : nullptr;
    MainPageUserCenter *centre = window ? window->findChild<MainPageUserCenter *>() : nullptr;
    UserCenterPageSceneLib *page = centre ? centre->sceneLibPage() : nullptr;
    if (!bar || !page || !bar->userCenterTab()) {
        std::fprintf(stderr, "the main window has no user centre with its scene library page\n");
        return 1;
    }
    SceneTransferHistoryListView *list = page->TransferList();
    SceneTransferHistory_ViewTable *view = list->View();
    const auto settled = [] { return ListTableCore::running_loads() == 0; };
    const auto press = [&](QWidget *widget, const std::function<bool()> &shown) {
        return widget && program.Click(widget) && bench::SignedInProgram::Wait(shown, 20000)
               && bench::SignedInProgram::Wait(settled, 20000);
    };
    if (!press(bar->userCenterTab(), [centre] { return centre->isVisible(); })
        || !press(centre->menuEntry(MainPageUserCenter::PageSceneLib), [page] { return page->isVisible(); })
        || !press(page->DownloadingTab(), [list, view] { return list->isVisible() && !view->Cards().isEmpty(); })) {
        std::fprintf(stderr, "cannot open the user centre's downloading tab\n");
        return 1;
    }
    // The window settles before the runs.
    bench::LongestStall([] { return false; }, 500);

    TabPaints paints;
    app.installEventFilter(&paints);
    bench::PressClock pressClock;
    app.installEventFilter(&pressClock);
    // One run: the press, to the page's new cards painted and drawn; its ms,
    // or -1.
    const auto run = [&](QWidget *control, TabCase &tabCase) -> double {
        paints.MarkOld(view->Cards());
        pressClock.pressed = -1;
        pressClock.armed = true;
        const double clicked = bench::Now();
        if (!program.Click(control))
            return -1;
        const auto whole = [&] {
            const QList<SceneTransferHistory_RowItem *> cards = view->Cards();
            return pressClock.pressed > 0 && ListTableCore::running_loads() == 0 && !cards.isEmpty()
                   && cards.size() == view->Records().size() && paints.AllPainted(cards);
        };
        if (!bench::SignedInProgram::Wait(whole, 20000))
            return -1;
        // Drawn by the X server, as a person sees it.
        QGuiApplication::sync();
        const double end = bench::Now();
        pressClock.armed = false;
        tabCase.cards = view->Cards().size();
        return (end - (pressClock.pressed > 0 ? pressClock.pressed : clicked)) * 1000;
    };
    SelectPagesBar *pageBar = list->PageBar();
    MainPageVRSceneLib_Searcher *search = page->Searcher(UserCenterPageSceneLib::TabDownloading);
    std::vector<TabCase> cases = {TabCase("page 1"), TabCase("page 1, name filter"), TabCase("last page")};
    for (TabCase &tabCase : cases) {
        QWidget *control = page->DownloadingTab();
        const bool searches = tabCase.name == cases[1].name;
        if (searches) {
            control = search->Button();
        } else if (tabCase.name == cases[2].name) {
            // The tab's refresh clears the search; the page bar's last page.
            if (run(page->DownloadingTab(), tabCase) < 0) {
                std::fprintf(stderr, "the tab did not reload\n");
                return 1;
            }
            SelectPagesBar_Item *last = nullptr;
            for (SelectPagesBar_Item *item : pageBar ? pageBar->numberedItems() : QList<SelectPagesBar_Item *>()) {
                if (item->kind() == SelectPagesBar_Item::Numbered && item->isVisible()
                    && (!last || item->page() > last->page()))
                    last = item;
            }
            if (!last || last->page() <= 1 || run(last, tabCase) < 0) {
                std::fprintf(stderr, "cannot go to the downloading tab's last page\n");
                return 1;
            }
        }
        for (int i = 0; i < runs; ++i) {
            // A name typed into the tab's search box (another each run: the
            // box does not search again for the same text at once), then its
            // button pressed.
            if (searches && !program.Type(search->Box(), QStringLiteral("scene %1").arg(1 + i % 2))) {
                std::fprintf(stderr, "cannot type into the tab's search box\n");
                return 1;
            }
            const double ms = run(control, tabCase);
            if (ms < 0) {
                std::fprintf(stderr, "%s: run %d did not show its page\n", tabCase.name, i + 1);
                return 1;
            }
            tabCase.reloads.push_back(ms);
        }
        tabCase.page = pageBar ? pageBar->currentPage() : 0;
        tabCase.pages = pageBar ? pageBar->pageCount() : 0;
    }
    server.stop();
    double worst = 0;
    for (const TabCase &tabCase : cases) {
        const double longest = *std::max_element(tabCase.reloads.begin(), tabCase.reloads.end());
        worst = std::max(worst, longest);
        std::printf("%-22s page %d of %d, %d cards: the press to drawn %.2f ms (worst of %d; median %.2f ms)\n",
                    tabCase.name, tabCase.page, tabCase.pages, tabCase.cards, longest, runs,
                    bench::Median(tabCase.reloads));
    }
    std::printf("worst reload %.2f ms (target < 50 ms): %s\n", worst, worst < 50 ? "target met" : "target missed");
    bench::PrintLoad();
    // The worst reload over its 50 ms target.
    bench::PrintRatio(worst / 50.0);
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(worst < 50 ? 0 : bench::kTargetMissed);
}
