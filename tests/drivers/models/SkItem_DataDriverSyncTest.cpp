// The catalogue mirror: the list and update loops against the stand-in's
// catalogue pages, into a real store file.
#include "app/AppPaths.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "platform-sim/CatalogueRoutes.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/SimFaults.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs the catalogue driver's list and update loops against simulated catalogue pages, then checks
// which pages were requested, which rows reached the store file and which update time was kept.
// The fixture signs in and empties the simulated models and textures; a test then adds its own,
// may arrange a failing page, a stop or a refused row, and runs a loop. The driver and the store
// are singletons, so a stop request left behind would reach the next test. Times are compared as
// text, which gives their true order because this format runs from year down to second with padded
// numbers.
const char kStamp[] = "yyyy-MM-dd hh:mm:ss";

// A connection of the test's own to the store file, to see what reached it
// and to make the database refuse rows.
class StoreFile
{
public:
    // Qt keeps connections by name, and adding one under a name already in use replaces the older
    // one. The counter gives each object a name of its own: mirror-1, mirror-2 and so on.
    StoreFile()
    {
        static std::atomic<int> counter{0};
        m_name = QString("mirror-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(UserDataDir + "u");
        db.open();
    }
    ~StoreFile()
    {
        // The handle fetched here is a temporary that is gone at the end of the statement. Qt
        // expects no handle or query on a connection to be alive when it is removed, which is why
        // the class keeps only the name.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool Exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql);
    }
    // Returns -1 when the query fails, so a missing or unreadable table cannot pass for an empty
    // one, which gives 0.
    int Count(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec("select count(*) from " + table) && query.next() ? query.value(0).toInt() : -1;
    }

private:
    QString m_name;
};

class CatalogueMirror : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        store->Init();
        file = std::make_unique<StoreFile>();
        l2 = MMSCMibSingleton<Login2_DataDriver>::instance();
        l1 = MMSCMibSingleton<Login_DataDriver>::instance();
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        driver = MMSCMibSingleton<SkItem_DataDriver>::instance();
        driver->ClearStopRequest();
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        auto &catalogue = server->sim().area<sim::CatalogueState>();
        catalogue.models.clear();
        catalogue.textures.clear();
    }
    void TearDown() override
    {
        // The stop request outlives the fixture because the driver does. The test's own connection
        // is closed before the base class tears down, so it is not still open on the store file
        // during that cleanup.
        driver->ClearStopRequest();
        l1->ClearSession();
        l2->ClearSession();
        file.reset();
        DemoPlatformTest::TearDown();
    }

    sim::CatalogueState &State() { return server->sim().area<sim::CatalogueState>(); }

    // Models (or textures) first..first+n-1 on the stand-in, changed at `updated`.
    void Add(int first, int n, const std::string &updated = "2016-01-01 00:00:00", bool textures = false)
    {
        for (int id = first; id < first + n; ++id) {
            if (textures)
                sim::addCatalogueTexture(server->sim(), sim::catalogueTexture(id, "t", "/t.jpg"), updated);
            else
                sim::addCatalogueModel(server->sim(), sim::catalogueModel(id, "m", "/t.png", "/f.skp"), updated);
        }
    }

    // The "mid" of every page request to the path, in order.
    QList<int> Mids(const std::string &path)
    {
        QList<int> mids;
        for (const auto &r : server->sim().requestsTo("/rest/" + path))
            mids << std::stoi(r.param("mid"));
        return mids;
    }

    // The last argument picks the direction: true reads the stored time into the string, false
    // stores the string's value. Kind 1 is the models' time and kind 2 the textures'. A kind with
    // nothing stored gives an empty string.
    QString StoredTime(int kind)
    {
        QString time;
        store->LastCatalogUpdateTime(kind, time, true);
        return time;
    }

    LocalStoreDataDriver *store = nullptr;
    std::unique_ptr<StoreFile> file;
    Login2_DataDriver *l2 = nullptr;
    Login_DataDriver *l1 = nullptr;
    SkItem_DataDriver *driver = nullptr;
};

TEST_F(CatalogueMirror, ListLoopPagesUntilAShortPage)
{
    struct Case
    {
        int elements;
        QList<int> mids;
    };
    // A page of 2000 asks for the next; 1999 ends the loop.
    const Case cases[] = {{0, {0}}, {1999, {0}}, {2000, {0, 2000}}, {4001, {0, 2000, 4000}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elements);
        {
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            State().models.clear();
        }
        // Emptying the simulated models is not enough: the loop starts after the largest id in the
        // store, so rows left from the case before would move the first mid away from 0.
        ASSERT_TRUE(store->ClearTable("models"));
        server->sim().clearRequests();
        Add(1, c.elements);
        driver->LoopDownloadModelList();
        EXPECT_EQ(Mids("model/api/list"), c.mids);
        EXPECT_EQ(file->Count("models"), c.elements);
        EXPECT_EQ(driver->GetLocalModelCount(), c.elements);
        // The high id is the one the last page was asked after, not the largest id stored: 1999
        // models leave it at 0, and 4001 models leave it at 4000.
        EXPECT_EQ(driver->GetModelHighId(), c.mids.last());
    }
    // Requests are cleared for each case, so this is the first page of the 4001 case. The header
    // is compared exactly, with two spaces before the token.
    const auto request = server->sim().requestsTo("/rest/model/api/list").front();
    EXPECT_EQ(request.target, "/rest/model/api/list?format=json&mid=0");
    EXPECT_EQ(request.header("Authorization"), "Token  " + l1->GetToken().toStdString());

    // Textures page the same way, from their own table.
    Add(1, 2000, "2016-01-01 00:00:00", true);
    driver->LoopDownloadTextureList();
    // Exactly 2000 textures fill the first page, so the loop needs a second, empty page to learn
    // that it has reached the end.
    EXPECT_EQ(Mids("maps/api/list"), (QList<int>{0, 2000}));
    EXPECT_EQ(driver->GetLocalTextureCount(), 2000);
}

TEST_F(CatalogueMirror, AFailingPageEndsTheLoopAndTheNextRunResumes)
{
    Add(1, 4001);
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        State().failingMids = {2000};
    }
    driver->LoopDownloadModelList();
    // The failing page is asked for once and not retried within the run. Ids 1 to 2000 from the
    // page before it stay stored.
    EXPECT_EQ(Mids("model/api/list"), (QList<int>{0, 2000}));
    EXPECT_EQ(file->Count("models"), 2000);
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        State().failingMids.clear();
    }
    server->sim().clearRequests();
    driver->LoopDownloadModelList();
    // The largest stored id is 2000, so the new run goes on from there: 2001 to 4000 is a full
    // page, and 4001 alone is a short one that ends the loop.
    EXPECT_EQ(Mids("model/api/list"), (QList<int>{2000, 4000}));
    EXPECT_EQ(file->Count("models"), 4001);

    // A page that is not JSON ends it the same way.
    server->sim().clearRequests();
    server->sim().addFault("/rest/model/api/list", NotJsonFault());
    driver->LoopDownloadModelList();
    EXPECT_EQ(Mids("model/api/list"), QList<int>{4001});
}

TEST_F(CatalogueMirror, APageTheStoreRefusesEndsTheLoop)
{
    Add(1, 4001);
    // The database refuses a row of the first page: the page is not whole,
    // and asking again from the largest stored id could go on for ever.
    ASSERT_TRUE(file->Exec("create trigger refuse1500 before insert on models when NEW.id = 1500 "
                           "begin select raise(abort, 'refused'); end"));
    driver->LoopDownloadModelList();
    EXPECT_EQ(Mids("model/api/list"), QList<int>{0});
    // The abort cancels only the insert of row 1500; the other 1999 rows of the page stay. A
    // trigger belongs to the database file, so it also acts on the store's own connection.
    EXPECT_EQ(file->Count("models"), 1999);
    EXPECT_TRUE(LogText().contains("SkItem_DataDriver::LoopDownloadModelList: a page after id 0 was not stored whole"));
}

TEST_F(CatalogueMirror, AStopEndsTheLoopAfterThePageInHand)
{
    Add(1, 6001);
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        // Asked for while the second page is on its way (as logout would, from another thread).
        State().onPage = [this](const std::string &, int mid) {
            if (mid == 2000)
                driver->RequestStop();
        };
    }
    driver->LoopDownloadModelList();
    // Page 2000 is already being answered when the stop arrives, so its rows are still stored,
    // making 4000. Without the stop the loop would go on to ask after 4000 and 6000.
    EXPECT_EQ(Mids("model/api/list"), (QList<int>{0, 2000}));
    EXPECT_EQ(file->Count("models"), 4000);
    // Until the request is cleared, a loop ends before its first page.
    server->sim().clearRequests();
    driver->LoopDownloadModelList();
    driver->LoopUpdateModelList();
    EXPECT_TRUE(server->sim().requests().empty());
}

TEST_F(CatalogueMirror, TheFirstUpdateRunFetchesNothingAndStoresTheTime)
{
    const QString before = QDateTime::currentDateTime().toString(kStamp);
    driver->LoopUpdateModelList();
    const QString after = QDateTime::currentDateTime().toString(kStamp);
    EXPECT_EQ(server->sim().hits("/rest/model/api/list/update"), 0);
    const QString stored = StoredTime(1);
    // Stamps have whole seconds, so before, stored and after are often equal and the bounds have
    // to include equality.
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);
    EXPECT_EQ(StoredTime(2), "");
    driver->LoopUpdateTextureList();
    EXPECT_GE(StoredTime(2), before);
}

TEST_F(CatalogueMirror, UpdatesPageByTheLargestIdAndStoreTheRunsStart)
{
    // 2500 changed models among older ones; ids spaced so a page's largest
    // id is not its count.
    for (int i = 0; i < 2500; ++i)
        sim::addCatalogueModel(server->sim(), sim::catalogueModel(10 + i * 3, "new", "/t.png", "/f.skp"),
                               "2016-07-01 00:00:00");
    Add(100000, 5, "2016-01-01 00:00:00");
    QString since = "2016-06-01 00:00:00";
    // Passing false stores the time, so the run has a point to ask for changes from. Without one
    // it would fetch nothing, as a first run does.
    store->LastCatalogUpdateTime(1, since, false);

    const QString before = QDateTime::currentDateTime().toString(kStamp);
    driver->LoopUpdateModelList();
    // The 2000th changed model has id 10 + 1999 * 3 = 6007. Paging by count would ask after 2000
    // instead and fetch many rows twice. The 500 models left make a short page, which ends the
    // run.
    const int largestOfFirst = 10 + 1999 * 3;
    EXPECT_EQ(Mids("model/api/list/update"), (QList<int>{0, largestOfFirst}));
    const auto request = server->sim().requestsTo("/rest/model/api/list/update").front();
    EXPECT_EQ(request.param("last_time"), "2016-06-01 00:00:00");
    // The five models from id 100000 on changed before last_time, so they are not sent and do not
    // add to the count.
    EXPECT_EQ(file->Count("models"), 2500);
    EXPECT_GE(StoredTime(1), before);
}

TEST_F(CatalogueMirror, AnUpdateRunThatDoesNotReachItsEndKeepsTheTime)
{
    for (int i = 1; i <= 4500; ++i)
        sim::addCatalogueModel(server->sim(), sim::catalogueModel(i, "new", "/t.png", "/f.skp"), "2016-07-01 00:00:00");
    const QString since = "2016-06-01 00:00:00";
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> undo;
        QList<int> mids;
    };
    // Each case breaks the run at its second page, ids 2001 to 4000, so the page after 4000 is
    // never asked for and the mids are the same in all three.
    const std::vector<Case> cases = {
        {"a failing page",
         [&] {
             std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
             State().failingMids = {2000};
         },
         [&] {
             std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
             State().failingMids.clear();
         },
         {0, 2000}},
        {"a stop",
         [&] {
             std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
             State().onPage = [this](const std::string &, int mid) {
                 if (mid == 2000)
                     driver->RequestStop();
             };
         },
         [&] {
             std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
             State().onPage = nullptr;
             // A stop request stays set until it is cleared; left in place, it would end the next
             // case before its first page.
             driver->ClearStopRequest();
         },
         {0, 2000}},
        {"a row the store refuses",
         [&] {
             // ASSERT_TRUE returns from this lambda only. If the trigger cannot be made, the test
             // is marked as failed but the loop below still runs.
             ASSERT_TRUE(file->Exec("create trigger refuse3000 before insert on models when NEW.id = 3000 "
                                    "begin select raise(abort, 'refused'); end"));
         },
         [&] { ASSERT_TRUE(file->Exec("drop trigger refuse3000")); }, {0, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store takes the string by reference and may write to it, so each case passes a copy
        // and keeps since as the value to compare with.
        QString time = since;
        store->LastCatalogUpdateTime(1, time, false);
        ASSERT_TRUE(store->ClearTable("models"));
        server->sim().clearRequests();
        c.arrange();
        driver->LoopUpdateModelList();
        c.undo();
        EXPECT_EQ(Mids("model/api/list/update"), c.mids);
        // The changes not fetched come again next time.
        EXPECT_EQ(StoredTime(1), since);
    }
    // A run that reaches its end moves the time on.
    server->sim().clearRequests();
    driver->LoopUpdateModelList();
    // An update run pages from 0 even with models already in the table, unlike the list loop. Rows
    // that are there already are not doubled: the count ends at 4500.
    EXPECT_EQ(Mids("model/api/list/update"), (QList<int>{0, 2000, 4000}));
    EXPECT_GT(StoredTime(1), since);
    EXPECT_EQ(file->Count("models"), 4500);
}

} // namespace
