// A store file that cannot be used: the store logs it once, leaves it as it
// is and runs without local data, and asks nobody: its construction runs under
// the store driver's creation lock. Start-up looks at the file first
// (LocalStore::Examine, which changes nothing) and moves it aside when the
// user agrees (LocalStore::MoveAside, which keeps it whole and replaces
// nothing).

#include "store/LocalStore.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreCheckpointer.h"
#include "support/AnsweringAsker.h"
#include "support/StoreLockHolder.h"
#include "support/StoreNewsRows.h"
#include "support/TestFiles.h"
#include "tests/store/StoreInspector.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

int Count(const QString &text, const QString &what)
{
    return text.count(what);
}

// A store with its tables and enough rows to span many pages, cut in half.
QByteArray TruncatedStore(StoreInspector &db)
{
    { LocalStoreDataDriver first; }
    EXPECT_TRUE(FillStoreWithNewsRows(db.StoreFile()));
    QByteArray whole = ReadBytes(db.StoreFile());
    EXPECT_GT(whole.size(), 8 * 4096);
    whole.truncate(whole.size() / 2);
    return whole;
}

// Lines written to the console while f runs, standard output and error.
QStringList ConsoleLines(const std::function<void()> &f)
{
    // The log echoes its lines from a thread of its own: those of before go
    // out first, those of f are in.
    FlushProgramLog();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    FlushProgramLog();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    return (out + err).split('\n', Qt::SkipEmptyParts);
}

// A store as a program that ended under its writes leaves it: the file and
// its write-ahead log, the last write ("in the log") in the log alone.
void StoreWithAWriteInItsLog(StoreInspector &db)
{
    QTemporaryDir before;
    {
        LocalStore store;
        ASSERT_TRUE(store.IsWriteAheadLogged());
        ASSERT_TRUE(store.Checkpointer()->WaitUntilIdle(30000));
        // No checkpoint takes the write into the file before it is copied.
        struct NoCheckpointOnAPause
        {
            NoCheckpointOnAPause() { StoreCheckpointer::SetQuietMs(24 * 3600 * 1000); }
            ~NoCheckpointOnAPause() { StoreCheckpointer::SetQuietMs(StoreCheckpointer::kQuietMs); }
        } noCheckpoint;
        ASSERT_TRUE(store.ExeSql("insert into kv_user_setting (key, value) values ('in the log', '1')"));
        for (const char *name : {"u", "u-wal"})
            ASSERT_TRUE(QFile::copy(db.DataDir() + name, before.path() + "/" + name)) << name;
    }
    // The store's end took the log back into the file: the copies go back.
    for (const char *name : {"u", "u-wal"}) {
        QFile::remove(db.DataDir() + name);
        ASSERT_TRUE(QFile::copy(before.path() + "/" + name, db.DataDir() + name)) << name;
    }
}

struct Case
{
    const char *name;
    // Prepares the broken store in the data folder; the bytes of the file ("u")
    // that must stay as they were.
    std::function<QByteArray(StoreInspector &)> make;
    bool folder;  // "u" is a folder
};

const Case kCases[] = {
    {"garbage", [](StoreInspector &db) {
         const QByteArray bytes = QByteArray("this is no database\n").repeated(300);
         WriteBytes(db.StoreFile(), bytes);
         return bytes;
     }, false},
    {"truncated", [](StoreInspector &db) {
         const QByteArray half = TruncatedStore(db);
         WriteBytes(db.StoreFile(), half);
         return half;
     }, false},
    {"a folder", [](StoreInspector &db) {
         EXPECT_TRUE(QDir().mkpath(db.StoreFile() + "/inside"));
         WriteBytes(db.StoreFile() + "/inside/keep", "kept");
         return QByteArray();
     }, true},
    // A file that cannot be made: its name leads into a folder that is not there.
    {"cannot be created", [](StoreInspector &db) {
         EXPECT_EQ(::symlink(QFile::encodeName(db.DataDir() + "gone/u").constData(),
                             QFile::encodeName(db.StoreFile()).constData()),
                   0);
         return QByteArray();
     }, false},
};

QString LogOf(StoreInspector &db)
{
    FlushProgramLog();
    return QString::fromLocal8Bit(ReadBytes(db.DataDir() + "LOG_TEXT/test_log.pk"));
}

} // namespace

TEST(BrokenStore, EachCaseIsLoggedOnceLeftAsItIsAndNobodyIsAsked)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QByteArray bytes = c.make(db);
        AnsweringAsker asker(0);
        std::unique_ptr<LocalStoreDataDriver> driver;
        const QStringList console = ConsoleLines([&] { driver = std::make_unique<LocalStoreDataDriver>(); });

        EXPECT_FALSE(driver->IsStoreOpen());
        EXPECT_TRUE(asker.questions().isEmpty()) << asker.texts().join("|").toStdString();
        const QString log = LogOf(db);
        EXPECT_EQ(Count(log, "[Warn]LocalStore::Open: the local data file " + db.StoreFile() + " cannot be used"), 1)
            << log.toStdString();
        EXPECT_EQ(Count(log, "[Warn]"), 1) << log.toStdString();
        // No statement complains on the console, and no line comes twice.
        EXPECT_EQ(console.filter("ExeSql").size(), 0) << console.join('\n').toStdString();
        EXPECT_EQ(console.size(), QSet<QString>(console.begin(), console.end()).size())
            << console.join('\n').toStdString();

        // The file is as it was; nothing was put beside it.
        if (c.folder) {
            EXPECT_EQ(ReadBytes(db.StoreFile() + "/inside/keep"), "kept");
        } else if (!bytes.isEmpty()) {
            EXPECT_EQ(ReadBytes(db.StoreFile()), bytes);
        }
        EXPECT_TRUE(QDir(db.DataDir()).entryList({"u.*"}, QDir::AllEntries | QDir::System).isEmpty());

        // Without a store every operation says no, quietly.
        const QStringList later = ConsoleLines([&] {
            StringMap settings;
            EXPECT_FALSE(driver->LoadUserSettings(settings));
            EXPECT_FALSE(driver->SaveUserSettings({{"k", "v"}}));
            EXPECT_FALSE(driver->IsTableExist("kv_user_setting"));
        });
        EXPECT_TRUE(later.isEmpty()) << later.join('\n').toStdString();
        EXPECT_EQ(Count(LogOf(db), "[Warn]"), 1);
    }
}

// What start-up learns before the store is made: the same verdict the store
// would reach, with the file left byte for byte and nothing made.
TEST(BrokenStore, ExamineTellsWhatTheStoreWouldFindAndChangesNothing)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QByteArray bytes = c.make(db);
        const LocalStore::FileVerdict verdict = LocalStore::Examine(db.StoreFile());
        EXPECT_FALSE(verdict.usable);
        EXPECT_FALSE(verdict.reason.isEmpty());
        EXPECT_FALSE(verdict.detail.isEmpty());
        EXPECT_TRUE(verdict.canMoveAside);
        if (c.folder) {
            EXPECT_EQ(ReadBytes(db.StoreFile() + "/inside/keep"), "kept");
        } else if (!bytes.isEmpty()) {
            EXPECT_EQ(ReadBytes(db.StoreFile()), bytes);
        }
        EXPECT_TRUE(QDir(db.DataDir()).entryList({"u*"}, QDir::AllEntries | QDir::System).size() == 1);
        EXPECT_FALSE(QFileInfo::exists(db.DataDir() + "gone"));
        LocalStoreDataDriver driver;
        EXPECT_FALSE(driver.IsStoreOpen());
    }

    // No file yet: usable, and not made by the look.
    StoreInspector db;
    EXPECT_TRUE(LocalStore::Examine(db.StoreFile()).usable);
    EXPECT_FALSE(QFileInfo::exists(db.StoreFile()));
    // A good store: usable, its bytes as they were.
    { LocalStoreDataDriver first; }
    const QByteArray good = ReadBytes(db.StoreFile());
    EXPECT_TRUE(LocalStore::Examine(db.StoreFile()).usable);
    EXPECT_EQ(ReadBytes(db.StoreFile()), good);
    // One whose last write is still in its log: the look leaves both as they
    // were (the store's checkpoints take the log back, not the look, which
    // would sync for it).
    {
        StoreInspector logged;
        ASSERT_NO_FATAL_FAILURE(StoreWithAWriteInItsLog(logged));
        const QByteArray file = ReadBytes(logged.StoreFile());
        const QByteArray log = ReadBytes(logged.StoreFile() + "-wal");
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(LocalStore::Examine(logged.StoreFile()).usable);
        EXPECT_EQ(ReadBytes(logged.StoreFile()), file);
        EXPECT_EQ(ReadBytes(logged.StoreFile() + "-wal"), log);
    }
    // A folder that cannot take the file: not usable, and nothing to move.
    const QString notAFolder = db.DataDir() + "plain";
    WriteBytes(notAFolder, "plain");
    const LocalStore::FileVerdict none = LocalStore::Examine(notAFolder + "/u");
    EXPECT_FALSE(none.usable);
    EXPECT_FALSE(none.canMoveAside);
}

TEST(BrokenStore, MovedAsideWholeUnderANewNameAndAnEmptyStoreTakesItsPlace)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QByteArray bytes = c.make(db);
        const QString moved = LocalStore::MoveAside(db.StoreFile());
        ASSERT_FALSE(moved.isEmpty());
        EXPECT_TRUE(QRegularExpression("/u\\.broken-\\d{8}-\\d{6}$").match(moved).hasMatch()) << moved.toStdString();
        if (c.folder) {
            EXPECT_EQ(ReadBytes(moved + "/inside/keep"), "kept");
        } else if (!bytes.isEmpty()) {
            EXPECT_EQ(ReadBytes(moved), bytes);
        }
        LocalStoreDataDriver driver;
        EXPECT_TRUE(driver.IsStoreOpen());
        EXPECT_TRUE(driver.IsTableExist("local_login"));
        EXPECT_TRUE(driver.SaveUserSettings({{"k", "v"}}));
        EXPECT_EQ(db.Value("select count(*) from sqlite_master where type='table'").toInt(), 22);
        EXPECT_FALSE(LogOf(db).contains("cannot be used"));
    }
}

// A store moved aside takes its write-ahead log and the log's index with it,
// under its new name: the moved store keeps the writes its log held, and the
// store made in its place starts without them.
TEST(BrokenStore, ItsWriteAheadLogGoesAsideWithIt)
{
    StoreInspector db;
    ASSERT_NO_FATAL_FAILURE(StoreWithAWriteInItsLog(db));

    const QString moved = LocalStore::MoveAside(db.StoreFile());
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(moved + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(db.StoreFile() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(db.StoreFile() + "-shm"));
    {
        LocalStoreDataDriver made;
        ASSERT_TRUE(made.IsStoreOpen());
        StringMap settings;
        ASSERT_TRUE(made.LoadUserSettings(settings));
        EXPECT_FALSE(settings.contains("in the log"));
    }
    {
        QSqlDatabase aside = QSqlDatabase::addDatabase("QSQLITE", "moved-aside");
        aside.setDatabaseName(moved);
        ASSERT_TRUE(aside.open());
        QSqlQuery query(aside);
        ASSERT_TRUE(query.exec("select value from kv_user_setting where key = 'in the log'"));
        EXPECT_TRUE(query.next());
    }
    QSqlDatabase::removeDatabase("moved-aside");
}

TEST(BrokenStore, MovingAsideNeverReplacesAName)
{
    StoreInspector db;
    // Whatever second the move takes (within the next ten), its first name is
    // taken already.
    QStringList taken;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 10; ++s) {
        taken << db.StoreFile() + ".broken-" + now.addSecs(s).toString("yyyyMMdd-hhmmss");
        WriteBytes(taken.last(), "earlier " + QByteArray::number(s));
    }
    WriteBytes(db.StoreFile(), "now");
    const QString moved = LocalStore::MoveAside(db.StoreFile());
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_FALSE(taken.contains(moved));
    EXPECT_TRUE(taken.contains(moved.left(moved.size() - 2)) && moved.endsWith("-2")) << moved.toStdString();
    EXPECT_EQ(ReadBytes(moved), "now");
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(ReadBytes(taken.at(s)), "earlier " + QByteArray::number(s));
    EXPECT_FALSE(QFileInfo::exists(db.StoreFile()));
    // Nothing there: nothing moved.
    EXPECT_EQ(LocalStore::MoveAside(db.StoreFile()), QString());
}

TEST(BrokenStore, AGoodStoreAsksNothing)
{
    StoreInspector db;
    AnsweringAsker asker(0);
    { LocalStoreDataDriver first; }
    LocalStoreDataDriver again;
    EXPECT_TRUE(again.IsStoreOpen());
    EXPECT_TRUE(asker.questions().isEmpty());
    EXPECT_EQ(Count(LogOf(db), "[Warn]"), 0);
}

// A sound store whose lock another program holds is in use, not broken: the
// look says so and offers no move, the store made meanwhile runs without it
// and logs why, and once the lock is let go the file is whole and opens with
// its data.
TEST(BrokenStore, AStoreAnotherProgramHoldsIsInUseAndNeverCalledBroken)
{
    StoreInspector db;
    {
        LocalStoreDataDriver first;
        ASSERT_TRUE(first.SaveUserSettings({{"k", "v"}}));
    }
    const QByteArray bytes = ReadBytes(db.StoreFile());
    {
        StoreLockHolder holder(db.StoreFile());
        ASSERT_TRUE(holder.IsHolding()) << holder.WhyNot();

        const LocalStore::FileVerdict verdict = LocalStore::Examine(db.StoreFile());
        EXPECT_FALSE(verdict.usable);
        EXPECT_TRUE(verdict.inUse);
        EXPECT_FALSE(verdict.canMoveAside);
        EXPECT_TRUE(verdict.reason.contains(QString::fromUtf8("另一个程序"))) << verdict.reason.toStdString();
        EXPECT_FALSE(verdict.reason.contains(QString::fromUtf8("损坏"))) << verdict.reason.toStdString();
        EXPECT_TRUE(verdict.detail.startsWith("in use by another program: ")) << verdict.detail.toStdString();

        AnsweringAsker asker(0);
        LocalStoreDataDriver meanwhile;
        EXPECT_FALSE(meanwhile.IsStoreOpen());
        EXPECT_TRUE(asker.questions().isEmpty());
        const QString log = LogOf(db);
        EXPECT_EQ(Count(log, "[Warn]LocalStore::Open: the local data file " + db.StoreFile()
                                 + " cannot be used (in use by another program: "),
                  1)
            << log.toStdString();
        EXPECT_EQ(Count(log, "[Warn]"), 1) << log.toStdString();
    }
    EXPECT_EQ(ReadBytes(db.StoreFile()), bytes);
    EXPECT_TRUE(QDir(db.DataDir()).entryList({"u.*"}, QDir::AllEntries | QDir::System).isEmpty());

    EXPECT_TRUE(LocalStore::Examine(db.StoreFile()).usable);
    LocalStoreDataDriver after;
    ASSERT_TRUE(after.IsStoreOpen());
    StringMap settings;
    ASSERT_TRUE(after.LoadUserSettings(settings));
    EXPECT_EQ(settings.value("k"), "v");
}
