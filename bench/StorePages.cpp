// One page of the downloaded-scene list (QueryLoadedScenes) at 100,000 rows
// (or as many as asked), against the sqlite3 shell running the same
// single-page query: the same rows read from the same end of the list (the
// store reads a page in the second half backwards from the last row, so the
// reference's statement does too), by
// LIMIT/OFFSET, the player-type filter through the table of player types the
// store keeps in the same file (as the store's own statement reads it).
//
// Cases: pages 1, 500 and the last of 20 rows, without and with the player
// type filter. Ours is timed in this process, as the list's worker thread
// would call it, averaged over k calls. Each case is checked once: our page
// and the sqlite3 shell's hold the same scenes. Each side's number of calls
// is chosen from a first measurement of it, so that a measurement takes about
// 0.2 s (after a change, a call and its untimed change together, at least 30).
//
// "Repeat" cases ask for the same page of an unchanged store again and again;
// their reference is the sqlite3 shell running the same statement again and
// again, timed by its own timer (".timer on") for k runs on one line, over k,
// after one untimed run. "After a change" cases change the store before every
// call (a downloaded scene's record saved again, as a finished download does),
// so the list's count and the scene's player type are read again each time;
// their reference makes the same change before each of its calls, untimed as
// ours is: the same statements the store runs to save a scene, in one
// transaction, on a connection of its own to the same file (the file's
// triggers keeping its counts as they do for ours), then the statement run as
// the shell runs it (prepared anew, every row stepped through, each column
// taken as text and written out to /dev/null) through the SQLite library in
// this process, timed call by call with the same clock as ours: the shell's
// own timer counts whole milliseconds a line, far more than one call, and a
// line of runs would hold the changes too. For the repeat cases the library's
// time for the same statement is printed beside the shell's (it is the
// faster of the two). The last line is the worst median ratio of all cases
// (target <= 2; exit code 3 when it is missed).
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

#include <sqlite3.h>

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

// The reference: the SQLite library on a connection of its own, running a
// statement as the sqlite3 shell runs it, and changing the store as the
// store's SaveCacheScene does.
class LibraryReference
{
public:
    explicit LibraryReference(const QString &dbPath)
    {
        if (sqlite3_open_v2(dbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        m_sink = std::fopen("/dev/null", "w");
    }
    ~LibraryReference()
    {
        sqlite3_close(m_db);
        if (m_sink)
            std::fclose(m_sink);
    }
    bool Ok() const { return m_db && m_sink; }

    // Seconds of one call of the statement, averaged over k (after one
    // untimed call); after a change, the store is changed (untimed) before
    // each call. Negative when a call failed.
    double Seconds(const QString &statement, int k, bool afterChange, int rows)
    {
        const QByteArray sql = statement.toUtf8();
        if (Run(sql) < 0)
            return -1;
        double total = 0;
        for (int i = 0; i < k; ++i) {
            if (afterChange && !Change(rows))
                return -1;
            const double start = bench::Now();
            if (Run(sql) < 0)
                return -1;
            total += bench::Now() - start;
        }
        return total / k;
    }

private:
    // As the shell runs a statement in its list mode: prepared, each row
    // stepped and its columns written out as text.
    int Run(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), sql.size(), &statement, nullptr) != SQLITE_OK)
            return -1;
        int rowsRead = 0;
        int step = SQLITE_ROW;
        const int columns = sqlite3_column_count(statement);
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(statement, c);
                std::fputs(text ? reinterpret_cast<const char *>(text) : "", m_sink);
                std::fputc(c + 1 < columns ? '|' : '\n', m_sink);
            }
            ++rowsRead;
        }
        sqlite3_finalize(statement);
        return step == SQLITE_DONE ? rowsRead : -1;
    }

    bool Exec(const char *sql, const std::vector<QVariant> &values)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = int(i) + 1;
            if (values[i].type() == QVariant::Int) {
                sqlite3_bind_int(statement, at, values[i].toInt());
            } else {
                const QByteArray text = values[i].toString().toUtf8();
                sqlite3_bind_text(statement, at, text.constData(), text.size(), SQLITE_TRANSIENT);
            }
        }
        const bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return ok;
    }

    // A downloaded scene's record saved again as it was, with the store's
    // statements for it (ChangeStore below, through SaveCacheScene).
    bool Change(int rows)
    {
        const int id = 1 + (m_change++ * 7919) % rows;
        const QString styles = QStringLiteral("_%1_%2_").arg(id % 5).arg(id % 11);
        bool ok = Exec("begin", {});
        ok = ok && Exec("delete from cache_scenes where id = ?", {id});
        ok = ok
             && Exec("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) values (?,?,?,?,?,?)",
                     {id, QStringLiteral("scene %1").arg(id), id % 7, styles, QStringLiteral("4.24"),
                      bench::StoredJson(bench::SceneJson(id))});
        ok = ok && Exec("insert or ignore into scene_ue4_type (id,ue4_type) values (?,?)", {id, 1 + id % 2});
        return Exec(ok ? "commit" : "rollback", {}) && ok;
    }

    sqlite3 *m_db = nullptr;
    FILE *m_sink = nullptr;
    int m_change = 0;
};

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

    LibraryReference reference(dbPath);
    if (!reference.Ok()) {
        std::fprintf(stderr, "cannot open the store for the reference\n");
        return 1;
    }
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
        // Each side runs often enough that a measurement takes ~0.2 s: a
        // short stall of the machine must not fall on a measurement whole
        // (after a change, each call comes with its change, whose syncs take
        // far longer than the call: at least 30 calls then).
        auto runs = [&c](double estimate, int most) {
            return std::max(c.afterChange ? 30 : 3, std::min(most, int(0.2 / std::max(estimate, 1e-6))));
        };
        // The repeat cases' reference is the shell, timed by its own timer
        // over a line of runs; after a change, each call comes after its
        // change, which the shell's timer (whole milliseconds a line) cannot
        // time apart: the library then runs the statement as the shell does.
        const auto referenceSeconds = [&](int k) {
            return c.afterChange ? reference.Seconds(shellQuery, k, true, rows)
                                 : bench::ShellStatementSeconds(dbPath, shellQuery, k);
        };
        const double referenceStart = bench::Now();
        if (referenceSeconds(c.afterChange ? 3 : 20) < 0) {
            std::fprintf(stderr, "%s: the reference's statement failed\n", c.name);
            return 1;
        }
        const int kReference =
            runs(c.afterChange ? (bench::Now() - referenceStart) / 4 : referenceSeconds(20), 5000);
        const double oneStart = bench::Now();
        const double one = OurSeconds(store, c, 1, rows);
        const int k = runs(c.afterChange ? bench::Now() - oneStart : one, 5000);
        std::printf("%s (%d pages; calls a measurement: ours %d, the %s %d)\n", c.name, pages, k,
                    c.afterChange ? "library's, each after the same change," : "shell's", kReference);
        bench::Pairs pairsOfCase(c.name, "ms");
        std::vector<double> referenceTimes;
        for (int i = 0; i < pairs; ++i) {
            const auto [oursSeconds, theirs] =
                bench::Pairs::Run(i, [&] { return OurSeconds(store, c, k, rows); }, [&] { return referenceSeconds(kReference); });
            if (theirs < 0) {
                std::fprintf(stderr, "%s: the reference's statement failed\n", c.name);
                return 1;
            }
            pairsOfCase.Add(oursSeconds * 1000, theirs * 1000);
            referenceTimes.push_back(theirs * 1000);
        }
        pairsOfCase.PrintSummary();
        if (!c.afterChange) {
            // The library run as the after-change cases run it, without the
            // change, for comparison with the shell (not counted).
            const double library = reference.Seconds(shellQuery, kReference, false, rows);
            std::printf("  the library run as the shell runs the statement, timed call by call: %.4f ms a call (the "
                        "shell's median %.4f ms a run)\n",
                        library * 1000, bench::Median(referenceTimes));
        }
        summaries.push_back(pairsOfCase);
        worst = std::max(worst, pairsOfCase.MedianRatio());
    }

    std::printf("\nmemory while paging: %.1f MiB before, peak %.1f MiB (%.1f MiB above)\n", rssBefore / 1024.0,
                bench::StatusKb("VmHWM:") / 1024.0, (bench::StatusKb("VmHWM:") - rssBefore) / 1024.0);
    for (const bench::Pairs &s : summaries)
        s.PrintSummary();
    std::printf("target: every case <= 2x the shell's single-page query (after a change, the library's, run as the "
                "shell runs it, after the same change): %s; the last line is the worst of them\n",
                worst <= 2 ? "met" : "missed");
    bench::PrintLoad();
    bench::PrintRatio(worst);
    return worst <= 2 ? 0 : bench::kTargetMissed;
}
