// One page of the downloaded-scene list (QueryLoadedScenes) at 100,000 rows
// (or as many as asked), against the sqlite3 shell running the same
// single-page query: the same rows read from the same end of the list (the
// store reads a page in the second half backwards from the last row, so the
// shell's statement does too), by LIMIT/OFFSET, the player-type filter
// through the table of player types the store keeps in the same file (as the
// store's own statement reads it).
//
// Cases: pages 1, 500 and the last of 20 rows, without and with the player
// type filter. Ours is timed in this process, as the list's worker thread
// would call it, averaged over k calls; the shell's time is its own timer's
// (".timer on") for k runs of the statement on one line, over k, after one
// untimed run. Each case is checked once: our page and the shell's hold the
// same scenes. Each side's number of runs is chosen from a first measurement
// of it, so that a measurement takes about 0.2 s (after a change, a call and
// its untimed change together).
//
// "Repeat" cases ask for the same page of an unchanged store again and again
// (the shell runs its same statement again and again); "after a change"
// cases change the store before every call (a downloaded scene's record
// saved again, as a finished download does), so the list's count and the
// scene's player type are read again each time. The last line is the worst
// median ratio of all cases.
//
//   bench_StorePages [rows] [pairs] [only the cases whose name starts with this text]

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "data/records/ItemDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BenchStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {


struct PageCase
{
    const char *name;
    int ue4Type;
    int pageNo;
    bool afterChange;
};

const int kPageSize = 20;

// The player-type filter as the store reads it: from the table of the types
// it keeps beside the cached scenes (each read once from the scene's JSON
// text when the scene is saved), which the shell reads from the same file.
QString TypeFilter(int ue4Type)
{
    return QStringLiteral(" and exists (select 1 from scene_ue4_type t where t.id = b.id and t.ue4_type = %1)").arg(ue4Type);
}

// The shell's statement for a page of a read of count rows: forwards from
// the first row, or for a page nearer the end backwards from the last (its
// rows then come last first).
QString ShellPageQuery(const PageCase &c, int count, bool *backwards = nullptr)
{
    QString sql = QStringLiteral("select b.id,b.name,b.expand_json,a.id,a.status from loaded_scenes a,cache_scenes b "
                                 "where a.scene_id = b.id and a.uid = %1")
                      .arg(bench::kBenchUser);
    if (c.ue4Type > 0)
        sql += TypeFilter(c.ue4Type);
    const int first = (c.pageNo - 1) * kPageSize;
    const int size = std::max(0, std::min(kPageSize, count - first));
    const bool fromEnd = first > count - first - size;
    if (backwards)
        *backwards = fromEnd;
    if (fromEnd)
        return sql + QStringLiteral(" order by a.id ASC limit %1 offset %2").arg(size).arg(count - first - size);
    return sql + QStringLiteral(" order by a.id DESC limit %1 offset %2").arg(kPageSize).arg(first);
}

QList<int> OurPage(LocalStoreDataDriver *store, const PageCase &c, int *pages = nullptr)
{
    StringMap filters;
    if (c.ue4Type > 0)
        filters.insert(QStringLiteral("ue4_type"), QString::number(c.ue4Type));
    QMap<int, ListItemDataModel> page;
    int count = 0;
    store->QueryLoadedScenes(bench::kBenchUser, filters, page, count, c.pageNo, kPageSize);
    if (pages)
        *pages = count;
    QList<int> ids;
    for (const ListItemDataModel &item : page)
        ids << item.Get_Id();
    return ids;
}

QList<int> ShellPage(const QString &dbPath, const PageCase &c, int count)
{
    bool backwards = false;
    const QString sql = ShellPageQuery(c, count, &backwards);
    std::string output;
    if (bench::ShellSeconds(dbPath, ".mode list\n" + sql + ";\n", &output) < 0)
        return {};
    QList<int> ids;
    for (const QString &line : QString::fromStdString(output).split('\n', Qt::SkipEmptyParts))
        ids << line.section('|', 0, 0).toInt();
    if (backwards)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

// The rows of a case's read, counted by the shell (untimed).
int ShellCount(const QString &dbPath, const PageCase &c)
{
    QString sql = QStringLiteral("select count(*) from loaded_scenes a,cache_scenes b where a.scene_id = b.id and a.uid = %1")
                      .arg(bench::kBenchUser);
    if (c.ue4Type > 0)
        sql += TypeFilter(c.ue4Type);
    std::string output;
    if (bench::ShellSeconds(dbPath, ".mode list\n" + sql + ";\n", &output) < 0)
        return -1;
    return QString::fromStdString(output).trimmed().toInt();
}

// A downloaded scene's record saved again as it was: the store changes (its
// rows are deleted and written, every kept count with them), the list's
// content does not.
void ChangeStore(LocalStoreDataDriver *store, int rows)
{
    static int change = 0;
    const int id = 1 + (change++ * 7919) % rows;
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(id);
    scene.Set_Name(QStringLiteral("scene %1").arg(id));
    scene.Set_CategoryId(id % 7);
    scene.Set_ExpandJson(bench::SceneJson(id).toStdString());
    if (!store->SaveCacheScene(scene))
        std::fprintf(stderr, "the change failed\n");
}

// Seconds of one of our calls, averaged over k; after a change, the store is
// changed (untimed) before each call.
double OurSeconds(LocalStoreDataDriver *store, const PageCase &c, int k, int rows)
{
    double total = 0;
    OurPage(store, c);  // the repeat cases start from a counted list
    for (int i = 0; i < k; ++i) {
        if (c.afterChange)
            ChangeStore(store, rows);
        const double start = bench::Now();
        OurPage(store, c);
        total += bench::Now() - start;
    }
    return total / k;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
    const int pairs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    bench::PrintLoad();

    QTemporaryDir work;
    UserDataDir = work.path() + QStringLiteral("/VOQVR_Data/");
    QDir().mkpath(UserDataDir);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    const QString dbPath = UserDataDir + QStringLiteral("u");
    if (!store->IsStoreOpen() || !bench::FillScenes(dbPath, rows)) {
        std::fprintf(stderr, "cannot build the store\n");
        return 1;
    }
    const int last = (rows + kPageSize - 1) / kPageSize;
    const int lastOfType = (rows / 2 + kPageSize - 1) / kPageSize;
    std::printf("store: %d downloaded scenes of one user, pages of %d\n", rows, kPageSize);

    const std::vector<PageCase> cases = {
        {"page 1, repeat", 0, 1, false},
        {"page 500, repeat", 0, std::min(500, last), false},
        {"last page, repeat", 0, last, false},
        {"type filter, page 1, repeat", 2, 1, false},
        {"type filter, page 500, repeat", 2, std::min(500, lastOfType), false},
        {"type filter, last page, repeat", 2, lastOfType, false},
        {"page 1, after a change", 0, 1, true},
        {"page 500, after a change", 0, std::min(500, last), true},
        {"last page, after a change", 0, last, true},
        {"type filter, page 1, after a change", 2, 1, true},
        {"type filter, last page, after a change", 2, lastOfType, true},
    };

    // Peak memory from here on (writing 5 resets the peak to the current size).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = bench::StatusKb("VmRSS:");

    double worst = 0;
    std::vector<bench::Pairs> summaries;
    for (const PageCase &c : cases) {
        if (!QString::fromLatin1(c.name).startsWith(only))
            continue;
        int pages = 0;
        const QList<int> ours = OurPage(store, c, &pages);
        const int count = ShellCount(dbPath, c);
        const QString shellQuery = ShellPageQuery(c, count);
        if (ours != ShellPage(dbPath, c, count) || ours.isEmpty() || (count + kPageSize - 1) / kPageSize != pages) {
            std::fprintf(stderr, "%s: our page differs from the shell's\n", c.name);
            return 1;
        }
        // Each side runs often enough that a measurement takes ~0.2 s: the
        // shell's share must stand well above its process's own noise, and
        // ours, whose calls after a change come with a change each, must not
        // fall into a short stall of the machine whole.
        auto runs = [](double estimate, int most) {
            return std::max(3, std::min(most, int(0.2 / std::max(estimate, 1e-6))));
        };
        const int kShell = runs(bench::ShellStatementSeconds(dbPath, shellQuery, 20), 5000);
        const double oneStart = bench::Now();
        const double one = OurSeconds(store, c, 1, rows);
        const int k = runs(c.afterChange ? bench::Now() - oneStart : one, 5000);
        std::printf("%s (%d pages; runs a measurement: ours %d, the shell's %d)\n", c.name, pages, k, kShell);
        bench::Pairs pairsOfCase(c.name, "ms");
        for (int i = 0; i < pairs; ++i) {
            double oursSeconds = 0, shellSeconds = 0;
            if (bench::Pairs::OursFirst(i)) {
                oursSeconds = OurSeconds(store, c, k, rows);
                shellSeconds = bench::ShellStatementSeconds(dbPath, shellQuery, kShell);
            } else {
                shellSeconds = bench::ShellStatementSeconds(dbPath, shellQuery, kShell);
                oursSeconds = OurSeconds(store, c, k, rows);
            }
            pairsOfCase.Add(oursSeconds * 1000, shellSeconds * 1000);
        }
        pairsOfCase.PrintSummary();
        summaries.push_back(pairsOfCase);
        worst = std::max(worst, pairsOfCase.MedianRatio());
    }

    std::printf("\nmemory while paging: %.1f MiB before, peak %.1f MiB (%.1f MiB above)\n", rssBefore / 1024.0,
                bench::StatusKb("VmHWM:") / 1024.0, (bench::StatusKb("VmHWM:") - rssBefore) / 1024.0);
    for (const bench::Pairs &s : summaries)
        s.PrintSummary();
    std::printf("target: every case <= 2x the shell's single-page query; the last line is the worst of them\n");
    bench::PrintRatio(worst);
    return 0;
}
