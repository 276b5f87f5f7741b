#include "data/session/Login2_DataDriver.h"
#include "store/LocalStore.h"
#include "store/LocalStoreDataDriver.h"
#include "support/WaitUntil.h"
#include "support/ProcessSingletons.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QMutexLocker>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

class ConnectionDriver : public LocalStoreDataDriver
{
public:
    LocalStore *Store() { return store.get(); }
};

// Qt's connections that were not there before, and which of them are open.
struct Connections
{
    QStringList added;
    QStringList open;
};

Connections ConnectionsSince(const QStringList &before)
{
    Connections now;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (before.contains(name))
            continue;
        now.added << name;
        if (QSqlDatabase::database(name, false).isOpen())
            now.open << name;
    }
    return now;
}

// The process's open files that are the store's file: one per SQLite handle
// on it, whether Qt still lists the handle's connection or not.
int OpenHandlesOn(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    int handles = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++handles;
    }
    return handles;
}

// The process's descriptors on a file, and how many of them hold a lock on it
// (POSIX locks are the process's, but the kernel lists each under the
// descriptor that took it).
struct Descriptors
{
    int open = 0;
    int locking = 0;
};

Descriptors DescriptorsOn(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    Descriptors seen;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (target.isEmpty() || QFileInfo(fds.filePath(fd)).symLinkTarget() != target)
            continue;
        ++seen.open;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains("\nlock:"))
            ++seen.locking;
    }
    return seen;
}

// Exactly one connection of the store is open, seen in its descriptors: one
// on the log and one on its index, the open connection's, and on the file
// one that holds the file's shared lock, the same connection's. SQLite may
// keep more descriptors on the file, without a lock: those of connections
// closed while another of this process held the file's lock (closing one
// would drop the lock, which is the process's); it hands them to the next
// connection it opens and closes them when the last one goes. A checkpoint's
// connection of its own holds one of each while it runs: the check is met
// once none runs (a connection left open never lets it be met).
void ExpectOneConnectionOpen(const QString &file)
{
    QString seen;
    EXPECT_TRUE(WaitUntil([&] {
        const int locking = DescriptorsOn(file).locking;
        const int log = DescriptorsOn(file + "-wal").open;
        const int index = DescriptorsOn(file + "-shm").open;
        seen = QStringLiteral("locking the file %1, on the log %2, on its index %3").arg(locking).arg(log).arg(index);
        return locking == 1 && log == 1 && index == 1;
    })) << seen.toStdString();
}

// Statements kept on the connection's SQLite handle right now.
int StatementsOn(const QString &connection)
{
    const QVariant handle = QSqlDatabase::database(connection, false).driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    int statements = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        ++statements;
    return statements;
}

// Leaves statements kept on the driver's connection: the transaction's BEGIN
// and COMMIT, a catalogue read and a list page.
void KeepStatements(LocalStoreDataDriver &driver)
{
    ASSERT_TRUE(driver.SaveUserSettings({{"before", "kept"}}));
    int largest = -1;
    ASSERT_TRUE(driver.GetModelsMaxId(largest));
    QMap<int, ListItemDataModel> page;
    int pages = -1;
    ASSERT_TRUE(driver.QueryLoadedScenes(1, StringMap(), page, pages, 1, 8));
}

} // namespace

// The store's connection is its own, never Qt's default one, and goes with it.
TEST(LocalStoreConnection, StoreOwnsANamedConnectionAndRemovesItWhenItEnds)
{
    StoreInspector db;
    const QStringList before = QSqlDatabase::connectionNames();
    {
        ConnectionDriver driver;
        ASSERT_TRUE(driver.IsStoreOpen());
        const Connections now = ConnectionsSince(before);
        EXPECT_EQ(now.added, QStringList{driver.Store()->ConnectionName()});
        EXPECT_EQ(now.open, now.added);
        EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)));
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_EQ(OpenHandlesOn(db.StoreFile()), 0);
}

// Init again, or another driver in place of one, while statements are kept on
// the connection: the old connection closes (its statements first), and one
// connection stays open, which serves the driver as before.
TEST(LocalStoreConnection, ANewConnectionLeavesExactlyOneOpen)
{
    using Driver = std::unique_ptr<ConnectionDriver>;
    struct Case
    {
        const char *name;
        std::function<void(Driver &)> replace;
    };
    const Case cases[] = {
        {"Init twice", [](Driver &driver) { driver->Init(); }},
        {"a new driver made before the old one goes",
         [](Driver &driver) {
             Driver next(new ConnectionDriver());
             driver = std::move(next);
         }},
        {"the old driver gone before a new one comes",
         [](Driver &driver) {
             driver.reset();
             driver.reset(new ConnectionDriver());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QStringList before = QSqlDatabase::connectionNames();
        Driver driver(new ConnectionDriver());
        KeepStatements(*driver);
        const QString first = driver->Store()->ConnectionName();
        ASSERT_GT(StatementsOn(first), 0);
        ExpectOneConnectionOpen(db.StoreFile());

        c.replace(driver);

        ASSERT_TRUE(driver->IsStoreOpen());
        const Connections now = ConnectionsSince(before);
        EXPECT_EQ(now.added, QStringList{driver->Store()->ConnectionName()});
        EXPECT_EQ(now.open, now.added);
        EXPECT_NE(driver->Store()->ConnectionName(), first);
        ExpectOneConnectionOpen(db.StoreFile());

        ASSERT_TRUE(driver->SaveUserSettings({{"after", "written"}}));
        StringMap settings;
        ASSERT_TRUE(driver->LoadUserSettings(settings));
        EXPECT_EQ(settings.value("before"), "kept");
        EXPECT_EQ(settings.value("after"), "written");
        // The kept reads run again, now on the new connection.
        int largest = -1;
        EXPECT_TRUE(driver->GetModelsMaxId(largest));
        EXPECT_EQ(largest, 0);

        // Every descriptor goes with the last connection, those SQLite kept too.
        driver.reset();
        EXPECT_EQ(QSqlDatabase::connectionNames(), before);
        EXPECT_EQ(OpenHandlesOn(db.StoreFile()), 0);
    }
}

// Every connection of a store in the write-ahead log keeps a shared lock on
// the file while it is open, so that no other program, closing the store as
// what it takes for its last connection, takes the log and its index away.
// The lock is the process's (POSIX): a look at the file through a descriptor
// of its own, once closed, would drop it. The store's open looks at the file
// (its header and size) and must leave the lock held.
TEST(LocalStoreConnection, TheOpenStoreKeepsItsSharedLockOnTheFile)
{
    StoreInspector db;
    ConnectionDriver driver;
    ASSERT_TRUE(driver.IsStoreOpen());
    ASSERT_TRUE(driver.Store()->IsWriteAheadLogged());
    // The look at the file before an open, as a start makes it.
    EXPECT_TRUE(LocalStore::Examine(db.StoreFile()).usable);
    // An open file description's lock conflicts with the process's own
    // record locks: asking for SQLite's shared range finds the store's.
    const int fd = ::open(QFile::encodeName(db.StoreFile()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000002;  // SQLite's shared bytes, after its pending and reserved bytes
    lock.l_len = 510;
    ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &lock), 0);
    // Kept open until the end of the test: its close would drop the locks too.
    EXPECT_EQ(lock.l_type, F_RDLCK);
    // The store still takes writes and reads them back.
    EXPECT_TRUE(db.Exec("insert into kv_user_setting (key, value) values ('locked', '1')"));
    ::close(fd);
}

// The fixtures' way: the process-wide driver is made (and opened) on first
// use and initialised once more.
TEST(LocalStoreConnection, TheProcessWideDriverInitialisedTwiceKeepsOneConnection)
{
    StoreInspector db;
    const QStringList before = QSqlDatabase::connectionNames();
    LocalStoreDataDriver *driver = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    KeepStatements(*driver);
    driver->Init();
    EXPECT_EQ(ConnectionsSince(before).open.size(), 1);
    ExpectOneConnectionOpen(db.StoreFile());
    StringMap settings;
    ASSERT_TRUE(driver->LoadUserSettings(settings));
    EXPECT_EQ(settings.value("before"), "kept");

    ResetSingleton<LocalStoreDataDriver>();
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_EQ(OpenHandlesOn(db.StoreFile()), 0);
}

// Init again after the user data folder changed opens that folder's file, and
// what the reads through the old connection kept (the lists' row counts) is
// not taken for the new file's, even where both files went through the same
// steps.
TEST(LocalStoreConnection, InitOnAnotherDataFolderReadsOnlyThatFolder)
{
    const int user = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    // Three downloaded scenes, the first `rooms` of them named "room".
    auto addScenes = [](LocalStoreDataDriver &driver, int rooms) {
        for (int id = 1; id <= 3; ++id) {
            ItemDataModel scene;
            scene.Set_Kind(1);
            scene.Set_Id(id);
            scene.Set_Name(QString("%1 %2").arg(id <= rooms ? "room" : "hall").arg(id));
            scene.Set_ExpandJson("{\"id\":" + std::to_string(id) + "}");
            ASSERT_TRUE(driver.AddLoadedScene(scene));
        }
    };
    auto rooms = [user](LocalStoreDataDriver &driver) {
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        EXPECT_TRUE(driver.QueryLoadedScenes(user, {{"name", "room"}}, page, pages, 1, 1));
        return pages;
    };

    StoreInspector first;
    std::unique_ptr<ConnectionDriver> driver(new ConnectionDriver());
    addScenes(*driver, 3);
    EXPECT_EQ(rooms(*driver), 3);
    {
        StoreInspector second;
        driver->Init();
        EXPECT_EQ(driver->Store()->FilePath(), second.StoreFile());
        addScenes(*driver, 1);
        EXPECT_EQ(rooms(*driver), 1);
        driver.reset();
    }
}

// The reader only reads: every kind of write through it is refused, and the
// file stays as the store's own connection left it; its reads still answer.
TEST(LocalStoreConnection, TheReaderRefusesEveryWrite)
{
    StoreInspector db;
    LocalStore store;
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.ExeSql("insert into kv_user_setting (key, value) values ('kept', 'as written')"));
    std::unique_ptr<LocalStore> reader = LocalStore::OpenReader(store.FilePath());
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->IsReader());

    const struct
    {
        const char *what;
        std::function<bool(LocalStore &)> write;
    } writes[] = {
        {"an insert", [](LocalStore &r) { return r.ExeSql("insert into kv_user_setting (key, value) values ('r', '1')"); }},
        {"a bound update",
         [](LocalStore &r) {
             QMutexLocker lock(r.Mutex());
             QSqlQuery query = r.NewQuery();
             return r.ExeBound(query, "update kv_user_setting set value = ? where key = ?", {"changed", "kept"});
         }},
        {"a delete", [](LocalStore &r) { return r.ExeSql("delete from kv_user_setting"); }},
        {"a table made", [](LocalStore &r) { return r.ExeSql("create table reader_made (a integer)"); }},
        {"an insert in a transaction",
         [](LocalStore &r) {
             QMutexLocker lock(r.Mutex());
             const bool began = r.Transaction();
             const bool wrote = r.ExeSql("insert into kv_user_setting (key, value) values ('t', '1')");
             const bool committed = began && r.Commit();
             if (!committed && r.InTransaction())
                 r.Rollback();
             return wrote && committed;
         }},
        {"a kept statement",
         [](LocalStore &r) {
             QMutexLocker lock(r.Mutex());
             sqlite3_stmt *statement = r.KeptStatement("insert into kv_user_setting (key, value) values ('k', '1')");
             if (!statement)
                 return false;
             const bool done = sqlite3_step(statement) == SQLITE_DONE;
             sqlite3_reset(statement);
             return done;
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_FALSE(w.write(*reader)) << "the reader wrote";
        const auto rows = db.Rows("select key, value from kv_user_setting");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(0).toString(), "kept");
        EXPECT_EQ(rows[0].value(1).toString(), "as written");
        EXPECT_TRUE(db.Rows("select name from sqlite_master where name = 'reader_made'").empty());
    }
    // It reads what the store wrote.
    QMutexLocker lock(reader->Mutex());
    QSqlQuery query = reader->NewQuery();
    ASSERT_TRUE(reader->ExeSql("select value from kv_user_setting where key = 'kept'", query));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "as written");
}
