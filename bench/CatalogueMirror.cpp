// The SketchUp catalogue mirror: 100,000 models in pages of 2000 from the
// in-process stand-in platform into a real store file, as the catalogue
// driver's list loop does it (one store transaction per page).
//
//   bench_CatalogueMirror [models, default 100000]
//
// Prints the pages per second of the mirror, the resident memory after the
// first pages and after the last one (flat when each page is let go once it
// is stored), the growth of the peak, and, as the reference, the same pages
// fetched and parsed by a plain HTTP client without the store, measured in
// the same run; the last line is the mirror's time over the reference's
// (target <= 2).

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
    const int models = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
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

    ResetPeak();
    const long before = StatusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    driver->LoopDownloadModelList();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const long peak = StatusKb("VmHWM:");
    int stored = 0;
    store->GetModelsCount(stored);
    const int pages = int(rss.size());

    // Reference: the same pages over a plain client, parsed, not stored.
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        server.area<sim::CatalogueState>().onPage = nullptr;
    }
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers auth{{"Authorization", "Token  " + session->GetToken().toStdString()}};
    QElapsedTimer reference;
    reference.start();
    int after = 0;
    int referencePages = 0;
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
    const double referenceSeconds = reference.nsecsElapsed() / 1e9;

    std::printf("catalogue mirror: %d models, %d page requests, %d stored\n", models, pages, stored);
    std::printf("  mirror      %8.2f s  %8.1f pages/s  %9.0f models/s\n", seconds, pages / seconds, stored / seconds);
    std::printf("  reference   %8.2f s  %8.1f pages/s  (fetch and parse only)  ratio %.2f\n", referenceSeconds,
                referencePages / referenceSeconds, seconds / referenceSeconds);
    if (rss.size() >= 6) {
        std::printf("  resident    %8.1f MiB before, %8.1f MiB at page 5, %8.1f MiB at the last page, peak +%.1f MiB\n",
                    before / 1024.0, rss[4] / 1024.0, rss.back() / 1024.0, (peak - before) / 1024.0);
    }
    server.stop();
    // The target: the mirror within 2x the plain client's fetch and parse.
    bench::PrintLoad();
    bench::PrintRatio(seconds / referenceSeconds);
    return stored == models ? 0 : 1;
}
