// The downloading tab of the user centre reloads its page on the GUI thread:
// the query of one page of eight of the user's unfinished scene downloads
// (QueryDownloadingScenes, joined with the cached scenes) and the build of
// its cards. Timed here with 5,000 transfer records of the user (half of them
// finished or deleted, so they are read past) and 5,000 of another user, on
// page 1 and on the last page, without and with a name filter.
//
// The cards go into a real window, shown, laid out and painted as the tab
// shows them, each run to the X server having drawn it (a round trip to it
// after the paint); the worst run of each case counts. The window is on the
// X display when there is one (DISPLAY), else on an Xvfb this benchmark
// starts (a display number no other server holds); only when neither is
// there on the offscreen platform (said so first).
//
// Target: one reload (query, build, layout and paint) under 50 ms, the
// longest the GUI thread may be kept; the query and the reload are printed
// apart.
//
//   bench_UserCenterTransfers [records] [runs]

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/EarlyPictures.h"
#include "app/startup/WindowStartup.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BenchStore.h"
#include "support/XvfbDisplay.h"
#include "drivers/AllDataDriverManager.h"
#include "login/LoginScenePublic.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "usercenter/scenes/SceneTransferHistory_RowItem.h"
#include "usercenter/scenes/SceneTransferHistory_ViewTable.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

void VoqInitResources();

namespace {

// records transfer records of kBenchUser (every second one unfinished) and as
// many of user 2, each scene cached; one transaction.
bool FillTransfers(const QString &dbPath, int records)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-transfers"));
        db.setDatabaseName(dbPath);
        if (db.open() && db.transaction()) {
            QSqlQuery scene(db);
            QSqlQuery transfer(db);
            ok = scene.prepare(QStringLiteral("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,"
                                              "expand_json) values (?,?,?,?,?,?)"))
                 && transfer.prepare(QStringLiteral("insert into my_transfer_history (record_id,id,title,local_path,"
                                                    "total_size,file_type,transfer_type,result_type,uid) "
                                                    "values (?,?,?,?,?,?,?,?,?)"));
            for (int i = 1; ok && i <= 2 * records; ++i) {
                const int sceneId = (i - 1) % records + 1;
                if (i <= records) {
                    scene.addBindValue(sceneId);
                    scene.addBindValue(QStringLiteral("scene %1").arg(sceneId));
                    scene.addBindValue(sceneId % 7);
                    scene.addBindValue(QStringLiteral("_%1_").arg(sceneId % 5));
                    scene.addBindValue(QStringLiteral("4.24"));
                    scene.addBindValue(bench::StoredJson(bench::SceneJson(sceneId)));
                    ok = scene.exec();
                }
                transfer.addBindValue(i);
                transfer.addBindValue(sceneId);
                transfer.addBindValue(QStringLiteral("scene %1").arg(sceneId));
                transfer.addBindValue(QStringLiteral(""));
                transfer.addBindValue(QStringLiteral("%1|%2").arg(i * 100).arg(i * 1000));
                transfer.addBindValue(0);
                transfer.addBindValue(1);
                transfer.addBindValue(i % 2 ? 3 : (i % 4 ? 2 : 6));
                transfer.addBindValue(i <= records ? bench::kBenchUser : 2);
                ok = ok && transfer.exec();
            }
            if (!ok)
                std::fprintf(stderr, "fill: %s\n", transfer.lastError().text().toLocal8Bit().constData());
            ok = db.commit() && ok;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-transfers"));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Where a user sees the tab: the X display, or an Xvfb of this run (it
    // outlives the application object).
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    VoqInitResources();
    const int records = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
    bench::PrintLoad();
    std::printf("the window on %s\n", QGuiApplication::platformName() == QLatin1String("xcb")
                                           ? (xvfb ? "an Xvfb of this run" : "the X display")
                                           : "the offscreen platform (no X display, no Xvfb)");

    QTemporaryDir work;
    UserDataDir = work.path() + QStringLiteral("/VOQVR_Data/");
    QDir().mkpath(UserDataDir);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    if (!store->IsStoreOpen() || !FillTransfers(UserDataDir + QStringLiteral("u"), records)) {
        std::fprintf(stderr, "cannot build the store\n");
        return 1;
    }

    // The tab opens in a signed-in program: its start made the UI hub with
    // the first data drivers (the store, the settings, the transfer history)
    // and, after the login window's first paint or at the sign-in, the
    // catalogue driver with its downloaders and picture janitor; the login
    // window decoded its cover (the picture plugins loaded); Qt's network
    // layer (its plugins) was loaded by the sign-in's requests and text has
    // been drawn. This process does the same first, through the program's
    // own start-up steps, so the runs time the tab alone and not the start
    // of a program.
    {
        MMSCMibSingleton<UiDriverManager>::instance()->Init();
        MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
        PrepareFirstWindowPictures();
        EarlyPictures::Take(LoginScenePublic::CoverPicture());
        QNetworkAccessManager signedIn;
        QLabel title(QString::fromUtf8("正在下载 已下载"));
        title.show();
        // Drawn for certain: a widget not yet exposed on the offscreen
        // platform skips its repaint, and then no font would be loaded.
        title.grab();
    }

    struct Case {
        const char *name;
        bool lastPage;
        const char *nameFilter;
    };
    const Case cases[] = {{"page 1", false, ""}, {"last page", true, ""}, {"page 1, name filter", false, "scene 1"}};
    double worst = 0;
    for (const Case &c : cases) {
        StringMap filters;
        filters.insert(QStringLiteral("name"), QString::fromUtf8(c.nameFilter));
        int pages = 1;
        QMap<int, TransferDataModel> page;
        store->QueryDownloadingScenes(bench::kBenchUser, filters, page, pages, 1, 8);
        const int pageNo = c.lastPage ? pages : 1;
        std::vector<double> queries;
        std::vector<double> reloads;
        QWidget host;
        host.resize(1000, 700);
        auto *column = new QVBoxLayout(&host);
        host.show();
        // The tab's window is on the screen before its reload: its own first
        // exposure and paint are not the reload's.
        for (int wait = 0; wait < 500 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        host.repaint();
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        for (int i = 0; i < runs; ++i) {
            double start = bench::Now();
            store->QueryDownloadingScenes(bench::kBenchUser, filters, page, pages, pageNo, 8);
            queries.push_back(bench::Now() - start);
            // The build of the page's cards, as the tab's reload makes them.
            start = bench::Now();
            std::vector<SceneTransferHistory_RowItem *> cards;
            for (auto it = page.constBegin(); it != page.constEnd(); ++it) {
                auto *card = new SceneTransferHistory_RowItem(1, &host);
                card->SetData(it.key(), it.value());
                column->addWidget(card);
                cards.push_back(card);
            }
            // Laid out and painted before the next event, and drawn by the X
            // server, as a person sees them.
            QCoreApplication::processEvents();
            host.repaint();
            QGuiApplication::sync();
            reloads.push_back(queries.back() + bench::Now() - start);
            for (SceneTransferHistory_RowItem *card : cards)
                delete card;
            QCoreApplication::processEvents();
        }
        const double reload = *std::max_element(reloads.begin(), reloads.end()) * 1000;
        worst = std::max(worst, reload);
        std::printf("%-22s page %d of %d, %d cards: query %.2f ms (median), reload %.2f ms (worst of %d; median "
                    "%.2f ms)\n",
                    c.name, pageNo, pages, int(page.size()), bench::Median(queries) * 1000, reload, runs,
                    bench::Median(reloads) * 1000);
    }
    std::printf("worst reload %.2f ms (target < 50 ms)\n", worst);
    // The worst reload over its 50 ms target.
    bench::PrintRatio(worst / 50.0);
    return 0;
}
