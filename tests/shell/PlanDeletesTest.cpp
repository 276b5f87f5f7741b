// The plans chosen on the plans page go from the store together, in one
// transaction: a page that reads the list meanwhile finds all of them or
// none, and a removal the store refuses for one leaves every one of them (and
// the player hears of none).
#include "shell/SignedInHubTest.h"

#include "data/records/ListItemDataModel.h"
#include "support/PlayerPlan.h"
#include "support/WaitUntil.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace plandeletes {

class PlanDeletes : public SignedInHubTest
{
protected:
    // The demo user's plans, by name, with their row ids.
    QMap<QString, int> Plans()
    {
        QMap<int, ListItemDataModel> page;
        int pages = 0;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->QueryMyProjectScenes("demo", StringMap(), page, pages, 1,
                                                                                   100);
        QMap<QString, int> plans;
        for (const ListItemDataModel &row : page)
            plans.insert(row.Get_Name(), row.Get_Id());
        return plans;
    }

    // The deletes kept for the player (none runs), by the plan each names.
    int KeptForThePlayer()
    {
        QMap<int, QString> kept;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUE4UnhandledMsgs("demo", kept);
        return kept.size();
    }

    // One statement on the store's file through a connection of the test's.
    bool OnTheFile(const QString &sql)
    {
        const QString name = QStringLiteral("plan-deletes-test");
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(UserDataDir + "u");
            if (db.open()) {
                QSqlQuery query(db);
                ok = query.exec(sql);
                if (!ok)
                    ADD_FAILURE() << query.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    // The answer of one delete of these rows, through the hub.
    bool Delete(const QList<int> &rows, bool *all)
    {
        auto answers = std::make_shared<QList<bool>>();
        hub->DeleteProjectScenesByRowIds(rows, [answers](bool done) { *answers << done; });
        if (!WaitUntil([&] { return !answers->isEmpty(); }))
            return false;
        *all = answers->first();
        return true;
    }
};

TEST_F(PlanDeletes, ThePlansGoTogetherOrNoneDoes)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    for (const char *time : {"2024-01-01 10:00:00", "2024-01-02 10:00:00", "2024-01-03 10:00:00"})
        ASSERT_TRUE(store->SaveLoadedScene(PlayerPlan(time, "demo")));
    const QMap<QString, int> plans = Plans();
    ASSERT_EQ(plans.size(), 3);
    const QList<int> rows = plans.values();

    // The store refuses to remove the second one (as a full disk or another
    // program's lock would refuse it, halfway through).
    const QString second = plans.keys().at(1);
    ASSERT_TRUE(OnTheFile(QStringLiteral("create trigger refuse_plan before delete on user_project_scene "
                                         "when old.name = '%1' begin select raise(abort, 'refused'); end")
                              .arg(second)));
    bool all = true;
    ASSERT_TRUE(Delete(rows, &all));
    EXPECT_FALSE(all);
    EXPECT_EQ(Plans().keys(), plans.keys()) << "a removal that failed halfway left some plans gone";
    OffThreadJob::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(KeptForThePlayer(), 0) << "the player heard of a plan that is still there";

    // Allowed again: all three go, and the player hears of each.
    ASSERT_TRUE(OnTheFile(QStringLiteral("drop trigger refuse_plan")));
    ASSERT_TRUE(Delete(rows, &all));
    EXPECT_TRUE(all);
    EXPECT_TRUE(Plans().isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return KeptForThePlayer() == 3; })) << KeptForThePlayer();
}

} // namespace plandeletes
