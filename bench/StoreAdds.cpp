// 1,000 downloaded scenes added (AddLoadedScene) to a store that already holds
// 100,000, against the sqlite3 shell running the same statements with one
// transaction per added scene.
//
// Each pair starts from two copies of one prepared store: ours adds in a
// child process (timed inside it, from the first add to the last), the shell
// runs its script on the other copy (its whole run, less a run that only
// opens the database). The last line is the median of ours / shell (target
// <= 1.5).
//
//   bench_StoreAdds [rows] [adds] [pairs]

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "data/records/ItemDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/BenchStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Scenes added are numbered from here, above the store's own.
const int kFirstAdded = 1000000;

// Child: adds `adds` scenes to the store in dataDir; prints "ok <seconds>".
int RunAdds(const char *dataDir, int adds)
{
    UserDataDir = QString::fromLocal8Bit(dataDir);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    if (!store->IsStoreOpen())
        return 1;
    const double start = bench::Now();
    for (int i = 0; i < adds; ++i) {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(kFirstAdded + i);
        scene.Set_Name(QStringLiteral("scene %1").arg(kFirstAdded + i));
        scene.Set_CategoryId(3);
        scene.Set_Status(1);
        scene.Set_ExpandJson(bench::SceneJson(kFirstAdded + i).toStdString());
        if (!store->AddLoadedScene(scene))
            return 1;
    }
    std::printf("ok %.6f\n", bench::Now() - start);
    return 0;
}

// The statements AddLoadedScene runs for each scene (the signed-out user is
// 0), one transaction a scene.
QString ShellScript(int adds)
{
    QString script;
    for (int i = 0; i < adds; ++i) {
        const int id = kFirstAdded + i;
        script += QStringLiteral("begin;\n"
                                 "delete from cache_scenes where id = %1;\n"
                                 "insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                                 "values (%1,'scene %1',3,'_%2_%3_','4.24','%4');\n"
                                 "delete from loaded_scenes where scene_id = %1;\n"
                                 "insert into loaded_scenes (scene_id,status,uid) values (%1,1,0);\n"
                                 "commit;\n")
                      .arg(id)
                      .arg(id % 5)
                      .arg(id % 11)
                      .arg(bench::StoredJson(bench::SceneJson(id)));
    }
    return script;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--adds") == 0)
        return RunAdds(argv[2], std::atoi(argv[3]));

    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
    const int adds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const int pairs = argc > 3 ? std::max(5, std::atoi(argv[3])) : 5;
    bench::PrintLoad();

    // The prepared store: made by the driver (its tables and indexes), then filled.
    QTemporaryDir work;
    const QString pristine = work.path() + QStringLiteral("/pristine/");
    QDir().mkpath(pristine);
    {
        const bench::ChildResult made = bench::RunChild({bench::SelfPath(), "--adds", pristine.toStdString(), "0"});
        if (!made.ok || !bench::FillScenes(pristine + QStringLiteral("u"), rows)) {
            std::fprintf(stderr, "cannot prepare the store\n");
            return 1;
        }
    }
    const QString oursDir = work.path() + QStringLiteral("/ours/");
    const QString shellDir = work.path() + QStringLiteral("/shell/");
    QDir().mkpath(oursDir);
    QDir().mkpath(shellDir);
    const QString script = ShellScript(adds);
    std::printf("store: %d scenes; %d scenes added a run\n", rows, adds);

    bench::Pairs adding("1,000 adds", "s");
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, shell = -1;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == bench::Pairs::OursFirst(i);
            if (oursNow) {
                bench::CopyFile(pristine + QStringLiteral("u"), oursDir + QStringLiteral("u"));
                const bench::ChildResult r =
                    bench::RunChild({bench::SelfPath(), "--adds", oursDir.toStdString(), std::to_string(adds)});
                if (!r.ok || std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf", &ours) != 1)
                    ours = -1;
            } else {
                const QString db = shellDir + QStringLiteral("u");
                bench::CopyFile(pristine + QStringLiteral("u"), db);
                const double base = bench::ShellSeconds(db, QStringLiteral("select count(*) from sqlite_master;\n"));
                const double run = bench::ShellSeconds(db, script);
                shell = base < 0 || run < 0 ? -1 : run - base;
            }
        }
        if (ours < 0 || shell < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        adding.Add(ours, shell);
    }
    adding.PrintSummary();
    std::printf("target: <= 1.5x the same statements in one transaction a scene\n");
    bench::PrintRatio(adding.MedianRatio());
    return adding.MedianRatio() <= 1.5 ? 0 : bench::kTargetMissed;
}
