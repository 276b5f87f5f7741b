// A store file made by this start is written without syncs until the event
// loop's first turn (or the end of the transaction open then), and syncs as
// always afterwards; a store that existed syncs from the start. What was
// written meanwhile is all there.

#include "store/LocalStore.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// The store connection's own "PRAGMA synchronous" (0 = off).
int SyncLevel(LocalStore &store)
{
    QMutexLocker lock(store.Mutex());
    QSqlQuery query = store.NewQuery();
    if (!query.exec("PRAGMA synchronous") || !query.next())
        return -1;
    return query.value(0).toInt();
}

// What a connection syncs with when nobody changed it.
int DefaultSyncLevel(StoreInspector &db)
{
    const auto rows = db.Rows("PRAGMA synchronous");
    return rows.empty() ? -1 : rows.front().value(0).toInt();
}

void Turn()
{
    QCoreApplication::processEvents();
}

} // namespace

TEST(LocalStoreFreshStart, ANewFileSyncsFromTheEventLoopsFirstTurnOnAndKeepsWhatWasWritten)
{
    StoreInspector db;
    LocalStore store;
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.IsFreshAndUnsynced());
    EXPECT_EQ(SyncLevel(store), 0);
    ASSERT_TRUE(store.ExeSql("insert into kv_user_setting (key, value) values ('made', 'at start')"));
    Turn();
    EXPECT_FALSE(store.IsFreshAndUnsynced());
    const int level = DefaultSyncLevel(db);
    EXPECT_GT(level, 0);
    EXPECT_EQ(SyncLevel(store), level);
    ASSERT_TRUE(store.ExeSql("insert into kv_user_setting (key, value) values ('later', 'synced')"));
    const auto rows = db.Rows("select key, value from kv_user_setting order by key");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(0).toString(), "later");
    EXPECT_EQ(rows[1].value(1).toString(), "at start");
}

TEST(LocalStoreFreshStart, AFileThatExistedSyncsFromTheStart)
{
    StoreInspector db;
    {
        LocalStore first;
        ASSERT_TRUE(first.IsOpen());
        Turn();
    }
    LocalStore again;
    ASSERT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.IsFreshAndUnsynced());
    EXPECT_EQ(SyncLevel(again), DefaultSyncLevel(db));
    EXPECT_GT(SyncLevel(again), 0);
}

TEST(LocalStoreFreshStart, AnEndAskedForInATransactionComesWithItsEnd)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        StoreInspector db;
        LocalStore store;
        ASSERT_TRUE(store.IsFreshAndUnsynced());
        ASSERT_TRUE(store.Transaction());
        ASSERT_TRUE(store.ExeSql("insert into kv_user_setting (key, value) values ('in', 'transaction')"));
        store.EndFreshStart();
        EXPECT_TRUE(store.IsFreshAndUnsynced());
        EXPECT_EQ(SyncLevel(store), 0);
        ASSERT_TRUE(commit ? store.Commit() : store.Rollback());
        EXPECT_FALSE(store.IsFreshAndUnsynced());
        EXPECT_EQ(SyncLevel(store), DefaultSyncLevel(db));
        EXPECT_EQ(db.Rows("select key from kv_user_setting").size(), commit ? 1u : 0u);
        Turn();
    }
}
