// A store file made by this start is written without syncs until the event
// loop's first turn (or the end of the transaction open then), and syncs as
// always afterwards (through its write-ahead log: synchronous=NORMAL); a
// store that existed syncs from the start. What was written meanwhile is all
// there.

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

// What the store's connection syncs with: NORMAL (1) through the write-ahead
// log, where a commit appends to the log and the checkpoints sync.
int StoreSyncLevel(LocalStore &store)
{
    return store.IsWriteAheadLogged() ? 1 : 2;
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
    EXPECT_TRUE(store.IsWriteAheadLogged());
    EXPECT_EQ(SyncLevel(store), StoreSyncLevel(store));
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
    EXPECT_EQ(SyncLevel(again), StoreSyncLevel(again));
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
        EXPECT_EQ(SyncLevel(store), StoreSyncLevel(store));
        EXPECT_EQ(db.Rows("select key from kv_user_setting").size(), commit ? 1u : 0u);
        Turn();
    }
}
