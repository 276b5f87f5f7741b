// The SketchUp catalogue mirror: 100,000 models in pages of 2000 from the
// in-process stand-in platform into a real store file, as the catalogue
// driver's list loop does it (one store transaction per page).
//
//   bench_CatalogueMirror [models, default 100000] [pairs, default 5]
//
// Both sides run in this process against the same stand-in, in pairs whose
// order alternates: the mirror into an emptied models table, and, as the
// reference, the same pages fetched and parsed by a plain HTTP client
// without the store. Prints each pair, the resident memory of the first
// mirror after its first pages and after the last one (flat when each page
// is let go once it is stored) and the growth of its peak; the last line is
// the median of the mirror's time over the reference's (target <= 2).

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "platform-sim/CatalogueRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/SessionState.h"
#include "store/LocalStoreDataDriver.h"

#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <httplib.h>
#include <json/json.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

using bench::ResetPeak;
using bench::StatusKb;

int main(int argc, char **argv)
{
    // The stand-in serves from a pool of threads in this process; an arena
    // per thread would keep each page it built and hide the client's figure.
    mallopt(M_ARENA_MAX, 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    VoqInitResources();
    const int models = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int pairs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    bench::PrintLoad();

    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    sim::PlatformSim server;
    server.loadDemoData();
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        server.area<sim::CatalogueState>().models.clear();
    }
    for (int id = 1; id <= models; ++id)
        sim::addCatalogueModel(server, sim::catalogueModel(id, "model " + std::to_string(id), "/upload/t.png", "/upload/f.skp"));
    if (!server.start(0))
        return 1;
    ServerConfig::UseOrigin(server.origin());

    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    Login_DataDriver *session = MMSCMibSingleton<Login_DataDriver>::instance();
    if (!account->DoLogin("demo", "demo123") || !session->DoLogin(account->GetName(), "demo123")) {
        std::fprintf(stderr, "sign-in on the stand-in failed\n");
        return 1;
    }
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    SkItem_DataDriver *driver = MMSCMibSingleton<SkItem_DataDriver>::instance();

    // The resident memory as each page is asked for.
    std::mutex rssMutex;
    std::vector<long> rss;
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        server.area<sim::CatalogueState>().onPage = [&](const std::string &, int) {
            std::lock_guard<std::mutex> lock(rssMutex);
            rss.push_back(StatusKb("VmRSS:"));
        };
    }

    // One side of a pair: the mirror into an emptied models table, timed.
    int stored = 0;
    bool firstMirror = true;
    long before = 0, peak = 0;
    int pages = 0;
    auto mirror = [&]() -> double {
        if (!firstMirror && !store->ClearTable(QStringLiteral("models")))
            return -1;
        if (firstMirror) {
            ResetPeak();
            before = StatusKb("VmRSS:");
        }
        QElapsedTimer clock;
        clock.start();
        driver->LoopDownloadModelList();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (firstMirror) {
            peak = StatusKb("VmHWM:");
            std::lock_guard<std::recursive_mutex> guard(server.lock());
            server.area<sim::CatalogueState>().onPage = nullptr;
            pages = int(rss.size());
        }
        firstMirror = false;
        stored = 0;
        store->GetModelsCount(stored);
        return stored == models ? seconds : -1;
    };

    // The other side: the same pages over a plain client, parsed, not stored.
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers auth{{"Authorization", "Token  " + session->GetToken().toStdString()}};
    int referencePages = 0;
    auto reference = [&]() -> double {
        QElapsedTimer clock;
        clock.start();
        int after = 0;
        referencePages = 0;
        for (;;) {
            auto res = client.Get(("/rest/model/api/list?format=json&mid=" + std::to_string(after)).c_str(), auth);
            Json::Value page;
            if (!res || !Json::Reader().parse(res->body, page) || !page.isArray())
                break;
            ++referencePages;
            if (page.size() < 2000)
                break;
            after = page[page.size() - 1]["id"].asInt();
        }
        return clock.nsecsElapsed() / 1e9;
    };

    bench::Pairs pairsOfMirror("catalogue mirror", "s");
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, plain = -1;
        if (bench::Pairs::OursFirst(i)) {
            ours = mirror();
            plain = reference();
        } else {
            plain = reference();
            ours = mirror();
        }
        if (ours < 0) {
            std::fprintf(stderr, "the mirror stored %d of %d models\n", stored, models);
            return 1;
        }
        pairsOfMirror.Add(ours, plain);
    }

    std::printf("catalogue mirror: %d models, %d page requests (the reference %d)\n", models, pages,
                referencePages);
    if (rss.size() >= 6) {
        std::printf("  resident    %8.1f MiB before, %8.1f MiB at page 5, %8.1f MiB at the last page, peak +%.1f MiB\n",
                    before / 1024.0, rss[4] / 1024.0, rss.back() / 1024.0, (peak - before) / 1024.0);
    }
    server.stop();
    pairsOfMirror.PrintSummary();
    // The target: the mirror within 2x the plain client's fetch and parse.
    bench::PrintLoad();
    bench::PrintRatio(pairsOfMirror.MedianRatio());
    return pairsOfMirror.MedianRatio() <= 2.0 ? 0 : bench::kTargetMissed;
}
