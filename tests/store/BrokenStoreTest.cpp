// A store file that cannot be used: logged once, the user told once through
// the asker, the file left as it is unless the user agrees to move it aside,
// and no statement of the start-up complaining about it on the console.

#include "store/LocalStore.h"
#include "store/LocalStoreDataDriver.h"
#include "support/TestFiles.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

struct Asked
{
    QString file;
    QString reason;
    bool canMoveAside = false;
};

// Answers the store's question as the test tells it and keeps what was asked.
class AskerSeam
{
public:
    explicit AskerSeam(bool answer)
    {
        m_previous = LocalStore::SetBrokenStoreAsker([this, answer](const QString &file, const QString &reason,
                                                                    bool canMoveAside) {
            asked.push_back({file, reason, canMoveAside});
            return answer;
        });
    }
    ~AskerSeam() { LocalStore::SetBrokenStoreAsker(m_previous); }

    std::vector<Asked> asked;

private:
    LocalStore::BrokenStoreAsker m_previous;
};

int Count(const QString &text, const QString &what)
{
    return text.count(what);
}

// A store with its tables and enough rows to span many pages, cut in half.
QByteArray TruncatedStore(StoreInspector &db)
{
    { LocalStoreDataDriver first; }
    {
        // A connection of its own, closed before the file is cut.
        QSqlDatabase fill = QSqlDatabase::addDatabase("QSQLITE", "fill");
        fill.setDatabaseName(db.StoreFile());
        EXPECT_TRUE(fill.open());
        fill.transaction();
        QSqlQuery insert(fill);
        for (int i = 0; i < 400; ++i)
            insert.exec(QString("insert into user_news (id,title,url,uid,is_del) values (%1,'%2','u',1,0)")
                            .arg(i + 1)
                            .arg(QString(200, QChar('n'))));
        insert.finish();
        fill.commit();
        fill.close();
    }
    QSqlDatabase::removeDatabase("fill");
    QByteArray whole = ReadBytes(db.StoreFile());
    EXPECT_GT(whole.size(), 8 * 4096);
    whole.truncate(whole.size() / 2);
    return whole;
}

// Lines written to the console while f runs, standard output and error.
QStringList ConsoleLines(const std::function<void()> &f)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    return (out + err).split('\n', Qt::SkipEmptyParts);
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
    return QString::fromLocal8Bit(ReadBytes(db.DataDir() + "LOG_TEXT/test_log.pk"));
}

} // namespace

TEST(BrokenStore, EachCaseIsLoggedOnceToldOnceAndLeftAsItIs)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QByteArray bytes = c.make(db);
        AskerSeam seam(false);
        std::unique_ptr<LocalStoreDataDriver> driver;
        const QStringList console = ConsoleLines([&] { driver = std::make_unique<LocalStoreDataDriver>(); });

        EXPECT_FALSE(driver->IsStoreOpen());
        ASSERT_EQ(seam.asked.size(), 1u);
        EXPECT_EQ(seam.asked[0].file, db.StoreFile());
        EXPECT_FALSE(seam.asked[0].reason.isEmpty());
        EXPECT_TRUE(seam.asked[0].canMoveAside);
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

TEST(BrokenStore, MovedAsideWhenTheUserAgreesAndAnEmptyStoreTakesItsPlace)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreInspector db;
        const QByteArray bytes = c.make(db);
        AskerSeam seam(true);
        LocalStoreDataDriver driver;
        ASSERT_EQ(seam.asked.size(), 1u);
        EXPECT_TRUE(driver.IsStoreOpen());
        EXPECT_TRUE(driver.IsTableExist("local_login"));
        EXPECT_TRUE(driver.SaveUserSettings({{"k", "v"}}));
        EXPECT_EQ(db.Value("select count(*) from sqlite_master where type='table'").toInt(), 22);

        // The old one is kept beside, whole.
        const QStringList aside = QDir(db.DataDir()).entryList({"u.broken-*"}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << aside.join(",").toStdString();
        const QString moved = db.DataDir() + aside.first();
        EXPECT_TRUE(QRegularExpression("^u\\.broken-\\d{8}-\\d{6}$").match(aside.first()).hasMatch());
        if (c.folder) {
            EXPECT_EQ(ReadBytes(moved + "/inside/keep"), "kept");
        } else if (!bytes.isEmpty()) {
            EXPECT_EQ(ReadBytes(moved), bytes);
        }
        const QString log = LogOf(db);
        EXPECT_EQ(Count(log, "cannot be used"), 1);
        EXPECT_EQ(Count(log, "moved aside to " + moved), 1) << log.toStdString();
    }
}

TEST(BrokenStore, NobodyToAskLeavesTheFileAndRunsWithoutAStore)
{
    StoreInspector db;
    const QByteArray bytes = QByteArray("not a database").repeated(100);
    WriteBytes(db.StoreFile(), bytes);
    const LocalStore::BrokenStoreAsker previous = LocalStore::SetBrokenStoreAsker(nullptr);
    LocalStoreDataDriver driver;
    LocalStore::SetBrokenStoreAsker(previous);
    EXPECT_FALSE(driver.IsStoreOpen());
    EXPECT_EQ(ReadBytes(db.StoreFile()), bytes);
    EXPECT_EQ(Count(LogOf(db), "cannot be used"), 1);
}

TEST(BrokenStore, ADataFolderThatCannotHoldTheFileIsToldButOfferedNoMove)
{
    // The data folder is a file: nothing can be made in it, by anyone, and
    // there is nothing to move aside.
    StoreInspector db;
    const QString notAFolder = db.DataDir() + "plain";
    WriteBytes(notAFolder, "plain");
    UserDataDir = notAFolder + "/";
    AskerSeam seam(true);
    LocalStoreDataDriver driver;
    UserDataDir = db.DataDir();
    EXPECT_FALSE(driver.IsStoreOpen());
    ASSERT_EQ(seam.asked.size(), 1u);
    EXPECT_EQ(seam.asked[0].file, notAFolder + "/u");
    EXPECT_FALSE(seam.asked[0].canMoveAside);
    EXPECT_EQ(ReadBytes(notAFolder), "plain");
}

TEST(BrokenStore, AGoodStoreAsksNothing)
{
    StoreInspector db;
    AskerSeam seam(true);
    { LocalStoreDataDriver first; }
    LocalStoreDataDriver again;
    EXPECT_TRUE(again.IsStoreOpen());
    EXPECT_TRUE(seam.asked.empty());
    EXPECT_EQ(Count(LogOf(db), "[Warn]"), 0);
}
