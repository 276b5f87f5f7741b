// The signed-in user's records in the local store: news and tasks, transfer
// history, scenes with their pages and counters, plans and the player outbox.
// The user is a real session on the stand-in platform.
#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "data/records/TransferDataModel.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreCheckpointer.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <json/json.h>

#include <climits>
#include <functional>
#include <map>
#include <utility>

namespace {

// The user ids that go with the accounts "demo" and "brand". SignIn gets them with name and
// password, and the raw SQL checks compare them with the uid columns.
const int kDemoId = 1001;
const int kBrandId = 1002;

// Texts that have broken stores: quotes, markers QString::arg would fill,
// LIKE wildcards, backslashes, CJK text and an empty text.
const QStringList kAwkwardTexts = {
    QString::fromUtf8("it's \"quoted\""), "%1 and %2", "100% _under_", "back\\slash \\\" pair",
    QString::fromUtf8("现代客厅 设计"), "", "'; drop table user_news; --",
};

// Gives each test an open store with "demo" signed in. Tests write and read through the store,
// then check the tables through a second connection, so that an answer the store gets right only
// in memory does not pass for a stored row.
class RecordsTest : public DemoPlatformTest
{
protected:
    // A fatal assertion leaves only the function it stands in, so each nested call is wrapped to
    // stop SetUp as well. The store is checked for being open before the sign-in, and the tests
    // rely on both.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        ASSERT_TRUE(store->IsStoreOpen());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", kDemoId));
    }

    // The inspection connection goes before the base class tears down. The member must be
    // overwritten with an empty QSqlDatabase first, because Qt reports a connection as still in
    // use while a handle to it exists. A test that never called Rows has nothing to remove.
    void TearDown() override
    {
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        if (db.isOpen()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("records-inspect");
        }
        DemoPlatformTest::TearDown();
    }

    // What really reached the database, through a connection of its own.
    std::vector<QVariantList> Rows(const QString &sql, const QVariantList &values = QVariantList())
    {
        // Opened on first use and kept for the rest of the test. It names the same database file
        // the store writes, but through a named connection, so the store's own connection is not
        // disturbed.
        if (!db.isOpen()) {
            db = QSqlDatabase::addDatabase("QSQLITE", "records-inspect");
            db.setDatabaseName(UserDataDir + "u");
            EXPECT_TRUE(db.open());
        }
        std::vector<QVariantList> rows;
        QSqlQuery query(db);
        // Values are bound by position to the question marks, so awkward texts need no quoting in
        // a test's SQL.
        query.prepare(sql);
        for (const QVariant &v : values)
            query.addBindValue(v);
        // A fatal assertion cannot stand in a function that returns a value, so a failing
        // statement is only recorded and gives no rows. Callers that take front() therefore need a
        // query that surely returns a row.
        EXPECT_TRUE(query.exec()) << sql.toStdString();
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    // Builds the JSON text a scene carries, with each style as an object holding its id. Equal
    // arguments give an equal text, so a test can call it again to get the expected text of a
    // page. The optional extra text is added as "note" only when it is not empty.
    static std::string SceneJson(int id, const std::vector<int> &styles, int ue4Type = 1,
                                 const std::string &extra = std::string())
    {
        Json::Value json;
        json["id"] = id;
        json["ue4Uri"] = "/static/scenes/scene_" + std::to_string(id) + ".voqvr";
        json["ue4Version"] = "4.18";
        json["ue4Type"] = ue4Type;
        // Typed as an array from the start so that a scene without styles is written with an empty
        // list and not with null.
        Json::Value list(Json::arrayValue);
        for (int s : styles) {
            Json::Value style;
            style["id"] = s;
            list.append(style);
        }
        json["styles"] = list;
        if (!extra.empty())
            json["note"] = extra;
        Json::StyledWriter writer;
        return writer.write(json);
    }

    // A scene with category 3, style 3 and player type 1 unless told otherwise. Styles and player
    // type exist only inside the JSON text, so a test that changes them has to go through
    // SceneJson, not through a setter.
    static ItemDataModel Scene(int id, const QString &name, int category = 3, const std::vector<int> &styles = {3},
                               int ue4Type = 1)
    {
        ItemDataModel scene;
        scene.Set_Kind(1);
        scene.Set_Id(id);
        scene.Set_Name(name);
        scene.Set_CategoryId(category);
        scene.Set_ExpandJson(SceneJson(id, styles, ue4Type));
        return scene;
    }

    // The record id is the key of the history row, while itemId is the thing being transferred;
    // many tests depend on keeping the two apart. The fixed sizes are stored as one text,
    // "1048576|5242880", loaded part first.
    static TransferDataModel Transfer(int recordId, int itemId, int result, int type = 1)
    {
        TransferDataModel record;
        record.Set_RecordId(recordId);
        record.Set_Id(itemId);
        record.Set_Name(QString("item %1").arg(itemId));
        record.Set_LocalPath(QString("/tmp/item%1").arg(itemId));
        record.Set_FileType(0);
        record.Set_TransferType(type);
        record.Set_ResultType(result);
        record.Set_LoadedSize(1048576);
        record.Set_TotalSize(5242880);
        return record;
    }

    // QMap returns its keys in ascending order, so the result can be compared with a list of
    // positions directly.
    static QList<int> Keys(const QMap<int, ListItemDataModel> &page) { return page.keys(); }

    // Statements on the test's own connection, in one transaction.
    void Write(const std::vector<std::pair<QString, QVariantList>> &statements)
    {
        Rows("select 1");  // opens the connection
        // With one transaction the store sees either none or all of the statements. Callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE, since a failure here only returns from Write.
        ASSERT_TRUE(db.transaction());
        for (const auto &statement : statements) {
            QSqlQuery query(db);
            query.prepare(statement.first);
            for (const QVariant &v : statement.second)
                query.addBindValue(v);
            ASSERT_TRUE(query.exec()) << statement.first.toStdString();
        }
        ASSERT_TRUE(db.commit());
    }

    LocalStoreDataDriver *store = nullptr;
    // Stays an unopened handle until Rows needs it; Write opens it the same way, and TearDown
    // looks at it to decide whether there is a connection to remove.
    QSqlDatabase db;
};

// ===================== News and tasks =====================

TEST_F(RecordsTest, NewsIsSavedOnceListedWhileUnreadAndKeepsAwkwardTexts)
{
    // Ids start at 1 and go up after use, so the text at list index i belongs to the news item
    // with id i + 1. The checks below rely on that shift.
    int id = 1;
    for (const QString &text : kAwkwardTexts) {
        Json::Value news;
        news["id"] = id++;
        news["title"] = text.toStdString();
        news["summary"] = text.toStdString();
        news["url"] = "http://x/" + std::to_string(id);
        news["pic"] = text.toStdString();
        ASSERT_TRUE(store->SaveUserNews(news)) << text.toStdString();
        // The same item again is refused by its key and changes nothing.
        EXPECT_FALSE(store->SaveUserNews(news));
    }
    QMap<int, StringMap> items;
    ASSERT_TRUE(store->ReadUserNews(items));
    ASSERT_EQ(items.size(), kAwkwardTexts.size());
    for (int i = 0; i < kAwkwardTexts.size(); ++i) {
        EXPECT_EQ(items[i + 1].value("title"), kAwkwardTexts[i]);
        EXPECT_EQ(items[i + 1].value("pic"), kAwkwardTexts[i]);
        EXPECT_EQ(items[i + 1].value("id"), QString::number(i + 1));
        // The time is set by the store, so only its shape can be checked: date, hours and minutes,
        // without seconds. exactMatch covers the whole text, so a longer form would fail too.
        EXPECT_TRUE(QRegExp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d").exactMatch(items[i + 1].value("time")));
    }
    // Starting at -1 makes a call that returns true without setting the count fail the comparison.
    // Other tests preset their outputs for the same reason.
    int count = -1;
    ASSERT_TRUE(store->GetUserNewsCount(count));
    EXPECT_EQ(count, kAwkwardTexts.size());

    // Reading an item takes it out of the list and out of the count, but its row stays in the
    // table with is_del set to 1, as the raw query further down shows.
    ASSERT_TRUE(store->SetUserNewsRead(2));
    items.clear();
    ASSERT_TRUE(store->ReadUserNews(items));
    EXPECT_FALSE(items.contains(2));
    EXPECT_EQ(items.size(), kAwkwardTexts.size() - 1);
    ASSERT_TRUE(store->GetUserNewsCount(count));
    EXPECT_EQ(count, kAwkwardTexts.size() - 1);

    // Saved again later, a read item stays read.
    Json::Value again;
    again["id"] = 2;
    again["title"] = "new title";
    EXPECT_FALSE(store->SaveUserNews(again));
    // The row still has the text of its first save: the refused save changed neither the title nor
    // the read mark.
    EXPECT_EQ(Rows("select is_del, title from user_news where id = 2").front(),
              (QVariantList{1, kAwkwardTexts[1]}));
}

// Wrong types are not converted. The text "seven" gives id 0, and the number 12 gives an empty
// title rather than "12". Missing members end up as empty texts, and uid and is_del as 0.
TEST_F(RecordsTest, NewsWithMissingOrWrongTypedMembersReadsDefaults)
{
    Json::Value news;
    news["id"] = "seven";  // not a number
    news["title"] = 12;    // not a text
    ASSERT_TRUE(store->SaveUserNews(news));
    EXPECT_EQ(Rows("select id, title, summary, url, uid, is_del from user_news").front(),
              (QVariantList{0, "", "", "", 0, 0}));
}

// An upload is known by its title until it gets a project id. Saving with pid 0 adds a row; saving
// with a real pid fills that id into the user's rows of the same title and leaves their path
// alone, so "/p/a" survives "ignored".
TEST_F(RecordsTest, UploadTasksFollowTheirTitleAndUser)
{
    ASSERT_TRUE(store->MyTasks_SaveUploadingProject(0, "plan 'A'", "/p/a"));
    ASSERT_TRUE(store->MyTasks_SaveUploadingProject(57, "plan 'A'", "ignored"));
    EXPECT_EQ(Rows("select pid, title, local_path, is_fail, type, uid from my_tasks").front(),
              (QVariantList{57, "plan 'A'", "/p/a", 0, 0, kDemoId}));

    // A second upload of the same title gets its own row; a later id reaches both.
    ASSERT_TRUE(store->MyTasks_SaveUploadingProject(0, "plan 'A'", "/p/a2"));
    ASSERT_TRUE(store->MyTasks_SaveUploadingProject(58, "plan 'A'", ""));
    EXPECT_EQ(Rows("select pid from my_tasks order by id").size(), 2u);
    EXPECT_EQ(Rows("select count(*) from my_tasks where pid = 58").front().front().toInt(), 2);
    // The status is set by title as well, so both rows are marked failed by one call.
    ASSERT_TRUE(store->MyTasks_UpdateUploadingProjectStatus("plan 'A'", 1));
    EXPECT_EQ(Rows("select count(*) from my_tasks where is_fail = 1").front().front().toInt(), 2);

    // Another user's upload of the same title is not touched by this user's cancel.
    SignIn("brand", "brand123", kBrandId);
    ASSERT_TRUE(store->MyTasks_SaveUploadingProject(0, "plan 'A'", "/b"));
    SignIn("demo", "demo123", kDemoId);
    ASSERT_TRUE(store->MyTasks_CancelUploadingProject("plan 'A'"));
    // The cancel deletes both rows of "demo" with that title at once. The only row left is the one
    // "brand" saved, although its title is the same.
    EXPECT_EQ(Rows("select uid, local_path from my_tasks"), (std::vector<QVariantList>{{kBrandId, "/b"}}));
}

TEST_F(RecordsTest, DownloadTasksAreReplacedPerProjectAndUser)
{
    // Asking for a project that was never downloaded counts as success and leaves the caller's
    // text as it was, so a caller has to preset the path to recognise this case.
    QString path = "unchanged";
    ASSERT_TRUE(store->MyTasks_GetProjectDownLoadLocalPathById(9, path));
    EXPECT_EQ(path, "unchanged");

    // Two saves of project 9 leave one download row, the later one. Its quotes and the "%1" in its
    // path must come back literally, which would fail if the values were pasted into the SQL by
    // QString::arg.
    ASSERT_TRUE(store->MyTasks_SaveDownloadingProject(9, "first", "/d/1"));
    ASSERT_TRUE(store->MyTasks_SaveDownloadingProject(9, QString::fromUtf8("第二 \"x\""), "/d/2 %1"));
    ASSERT_TRUE(store->MyTasks_GetProjectDownLoadLocalPathById(9, path));
    EXPECT_EQ(path, "/d/2 %1");
    EXPECT_EQ(Rows("select title from my_tasks where type = 1"),
              (std::vector<QVariantList>{{QString::fromUtf8("第二 \"x\"")}}));

    // Another account sees none of them.
    SignIn("brand", "brand123", kBrandId);
    path = "brand's";
    ASSERT_TRUE(store->MyTasks_GetProjectDownLoadLocalPathById(9, path));
    EXPECT_EQ(path, "brand's");
}

// ===================== Transfer history =====================

TEST_F(RecordsTest, TransferSaveReplacesTheItemsEarlierRecord)
{
    // An item has one history row per user. Saving record 2 for item 40 removes record 1, and the
    // remaining row carries the new record id and result.
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(1, 40, 1)));
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(2, 40, 2)));
    EXPECT_EQ(Rows("select record_id, id, result_type, total_size, uid from my_transfer_history"),
              (std::vector<QVariantList>{{2, 40, 2, "1048576|5242880", kDemoId}}));
}

// Replacing an item's record is all or nothing. When the new row cannot be inserted, the removal
// of the old one must not remain either, or item 40 would lose its history through a save that
// returned false.
TEST_F(RecordsTest, TransferSaveOnATakenRecordIdKeepsTheEarlierRow)
{
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(1, 40, 2)));
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(2, 41, 2)));
    // Record 2 belongs to item 41: the new record of item 40 is refused and
    // item 40 keeps its record 1.
    EXPECT_FALSE(store->SaveTransferHistoryData(Transfer(2, 40, 1)));
    EXPECT_EQ(Rows("select record_id, id from my_transfer_history order by record_id"),
              (std::vector<QVariantList>{{1, 40}, {2, 41}}));

    // Taken by another user's row, likewise.
    SignIn("brand", "brand123", kBrandId);
    // Record ids are unique over all users, not per user: record 1 of "demo" blocks record 1 for
    // "brand", although "brand" has no record of item 40 yet.
    EXPECT_FALSE(store->SaveTransferHistoryData(Transfer(1, 40, 1)));
    EXPECT_EQ(Rows("select count(*) from my_transfer_history").front().front().toInt(), 2);
}

// Both users have a record of item 40, so an update by item id alone would hit two rows. Record 1
// of "demo" must keep its sizes and result while "brand" is signed in.
TEST_F(RecordsTest, TransferProgressAndResultTouchOnlyThisUsersRow)
{
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(1, 40, 1)));
    SignIn("brand", "brand123", kBrandId);
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(2, 40, 1)));
    ASSERT_TRUE(store->UpdateTransferingProgress(40, 7, 9));
    // Despite its name, this call keeps the row: it sets the given result and sizes, here 6 and
    // "0|0", on record 2. The sizes written by the progress update just before are replaced with
    // it.
    ASSERT_TRUE(store->DeleteTransferHistoryData(2, 6, 0, 0));
    EXPECT_EQ(Rows("select record_id, total_size, result_type from my_transfer_history order by record_id"),
              (std::vector<QVariantList>{{1, "1048576|5242880", 1}, {2, "0|0", 6}}));
}

TEST_F(RecordsTest, TransfersRunningAtTheLastStopReadBackFailed)
{
    // Only waiting (0) and running (1) transfers turn into failed (3) when the history is read,
    // for downloads and uploads alike. Paused, finished, removed and already failed ones keep
    // their result.
    const struct
    {
        int record;
        int item;
        int result;
        int type;
        int readBack;
    } rows[] = {
        {1, 10, 1, 1, 3},  // running download
        {2, 11, 5, 1, 5},  // paused
        {3, 12, 2, 3, 2},  // finished upload
        {4, 13, 6, 1, 6},  // removed from the list
        {5, 14, 0, 3, 3},  // waiting upload
        {6, 15, 3, 1, 3},  // failed
    };
    for (const auto &r : rows)
        ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(r.record, r.item, r.result, r.type)));
    QMap<int, TransferDataModel> records;
    int largest = -1;
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    // The second output is the highest record id found, here the sixth row's.
    EXPECT_EQ(largest, 6);
    ASSERT_EQ(records.size(), 6);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.record);
        EXPECT_EQ(records[r.record].Get_ResultType(), r.readBack);
        EXPECT_EQ(records[r.record].Get_Id(), r.item);
        EXPECT_EQ(records[r.record].Get_LoadedSize(), 1048576);
        EXPECT_EQ(records[r.record].Get_TotalSize(), 5242880);
        // The failed result is written to the table as well, not just put into the returned map,
        // so a later look at the table agrees with what the caller was given.
        EXPECT_EQ(Rows("select result_type from my_transfer_history where record_id = ?", {r.record}).front().front().toInt(),
                  r.readBack);
    }
}

// Type 7 is neither of the two types used in the table of the test before. Its running transfer
// still reads back as 3, so the marking of interrupted transfers does not depend on the type.
TEST_F(RecordsTest, TransferReadOfAnotherTransferTypeKeepsItsResult)
{
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(1, 10, 1, 7)));
    QMap<int, TransferDataModel> records;
    int largest = 0;
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    // The marking update turned it failed in the table, so the map says 3 too.
    EXPECT_EQ(records[1].Get_ResultType(), 3);
    // A row written with result 1 behind the marking update keeps it for
    // transfer type 7 and reads 3 for a download.
    Rows("update my_transfer_history set result_type = 1");
    Rows("insert into my_transfer_history (record_id,id,title,total_size,file_type,transfer_type,result_type,uid) "
         "values (2, 11, 't', '0|0', 0, 1, 1, ?)",
         {kDemoId});
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    EXPECT_EQ(records[1].Get_ResultType(), 3);
}

TEST_F(RecordsTest, TransferSizePairsReadAsThePartSays)
{
    // The size text is split at the bar. A part that is no number counts as 0 without spoiling the
    // other part, as "abc|9" shows. The last pair lies above the 32-bit limit of 2147483647, so
    // both sizes must be handled as 64-bit numbers.
    const struct
    {
        const char *text;
        qint64 loaded;
        qint64 total;
    } cases[] = {
        {"0|0", 0, 0},
        {"1048576|5242880", 1048576, 5242880},
        {"12", 777, 888},  // no bar: the record's defaults stay
        {"abc|9", 0, 9},
        {"6442450944|8589934592", 6442450944LL, 8589934592LL},
    };
    int record = 1;
    for (const auto &c : cases) {
        // The rows are inserted past the store, whose own save writes a proper pair of numbers and
        // could not produce these texts. Result 2 keeps the marking of interrupted transfers away
        // from them.
        Rows("insert into my_transfer_history (record_id,id,title,total_size,file_type,transfer_type,result_type,uid) "
             "values (?, ?, 't', ?, 0, 1, 2, ?)",
             {record, record, c.text, kDemoId});
        ++record;
    }
    QMap<int, TransferDataModel> records;
    int largest = 0;
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    record = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Record ids were given in the order of the cases, starting at 1, so counting up again
        // matches each record with its case.
        const TransferDataModel r = records.value(record++);
        if (QString(c.text).contains('|')) {
            EXPECT_EQ(r.Get_LoadedSize(), c.loaded);
            EXPECT_EQ(r.Get_TotalSize(), c.total);
        } else {
            // Without a bar nothing is taken from the text, not even the 12, and both sizes stay
            // at 0.
            EXPECT_EQ(r.Get_LoadedSize(), 0);
            EXPECT_EQ(r.Get_TotalSize(), 0);
        }
    }
}

TEST_F(RecordsTest, TransferReadOnEmptyAndForeignTables)
{
    QMap<int, TransferDataModel> records;
    // An entry left over from an earlier use of the map. The read has to empty the map even when
    // the table has no rows.
    records.insert(99, TransferDataModel());
    int largest = -1;
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(largest, 0);

    SignIn("brand", "brand123", kBrandId);
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(31, 5, 2)));
    SignIn("demo", "demo123", kDemoId);
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    EXPECT_TRUE(records.isEmpty());
    // The largest record id is taken over all users although the map holds only the current user's
    // records. It has to be so, because a record id used by anyone is refused: counting on from 0
    // would run into the 31 of "brand" sooner or later.
    EXPECT_EQ(largest, 31);
}

TEST_F(RecordsTest, TransferTitlesAndPathsKeepAwkwardTexts)
{
    // One number serves as record id and item id. Distinct item ids matter here, since a second
    // record of the same item would replace the first.
    int record = 1;
    for (const QString &text : kAwkwardTexts) {
        TransferDataModel t = Transfer(record, record, 2);
        t.Set_Name(text);
        t.Set_LocalPath(text);
        ASSERT_TRUE(store->SaveTransferHistoryData(t));
        ++record;
    }
    QMap<int, TransferDataModel> records;
    int largest = 0;
    ASSERT_TRUE(store->ReadTransferHistoryData(records, largest));
    for (int i = 0; i < kAwkwardTexts.size(); ++i) {
        EXPECT_EQ(records[i + 1].Get_Name(), kAwkwardTexts[i]);
        EXPECT_EQ(records[i + 1].Get_LocalPath(), kAwkwardTexts[i]);
    }
}

// ===================== Scenes =====================

TEST_F(RecordsTest, CacheSceneKeepsItsJsonStylesAndVersion)
{
    ItemDataModel scene = Scene(7, QString::fromUtf8("茶室 'x' \"y\""), 5, {3, 12});
    scene.Set_ExpandJson(SceneJson(7, {3, 12}, 1, "say \"hi\" 100%"));
    ASSERT_TRUE(store->SaveCacheScene(scene));
    const QVariantList row = Rows("select id, name, ctg_id, style_ids, ue4Version from cache_scenes").front();
    // The style ids are taken from the JSON and stored with an underscore on both sides of each,
    // "_3_12_". Looking for "_2_" then cannot hit the 12. The version column comes from the JSON
    // too, not from a field of the model.
    EXPECT_EQ(row, (QVariantList{7, QString::fromUtf8("茶室 'x' \"y\""), 5, "_3_12_", "4.18"}));
    // Stored with every double quote escaped, read back as it was.
    const QString stored = Rows("select expand_json from cache_scenes").front().front().toString();
    EXPECT_EQ(stored, LocalStoreDataDriver::EscapeJsonText(scene.Get_ExpandJson()));
    QMap<int, ItemDataModel> cached;
    ASSERT_TRUE(store->GetCacheScenes(cached));
    EXPECT_EQ(cached[7].Get_ExpandJson(), scene.Get_ExpandJson());
    EXPECT_EQ(cached[7].Get_Kind(), 1);

    ItemDataModel bare = Scene(8, "no styles");
    // Valid JSON without styles or version is accepted. The empty style list is stored as "__",
    // just the two outer underscores, and the version as an empty text.
    bare.Set_ExpandJson("{\"id\": 8}");
    ASSERT_TRUE(store->SaveCacheScene(bare));
    EXPECT_EQ(Rows("select style_ids, ue4Version from cache_scenes where id = 8").front(), (QVariantList{"__", ""}));
}

// A scene whose JSON cannot be parsed is refused before its row changes, so the name "good" stays
// along with the old text.
TEST_F(RecordsTest, CacheSceneWithBrokenJsonKeepsTheEarlierRow)
{
    ASSERT_TRUE(store->SaveCacheScene(Scene(7, "good")));
    ItemDataModel broken = Scene(7, "broken");
    broken.Set_ExpandJson("{\"id\": 7, ");
    EXPECT_FALSE(store->SaveCacheScene(broken));
    EXPECT_EQ(Rows("select name from cache_scenes where id = 7"), (std::vector<QVariantList>{{"good"}}));

    // Added as downloaded, a scene without a cache row is left out of every list.
    broken.Set_Id(9);
    // Adding succeeds although the scene's JSON cannot be cached: the row in loaded_scenes is
    // written on its own. The list joins both tables and so omits scene 9, while the count below
    // looks at loaded_scenes alone and gives 1.
    EXPECT_TRUE(store->AddLoadedScene(broken));
    EXPECT_TRUE(Rows("select id from cache_scenes where id = 9").empty());
    QMap<int, ItemDataModel> loaded;
    ASSERT_TRUE(store->GetLoadedScenes(kDemoId, loaded));
    EXPECT_TRUE(loaded.isEmpty());
    int count = 0;
    int downloading = 0;
    ASSERT_TRUE(store->CountScenes(kDemoId, count, downloading));
    EXPECT_EQ(count, 1);  // the count does not join
}

// loaded_scenes has one row per scene, not per user and scene. Adding scene 5 as "brand" therefore
// takes it away from "demo" and replaces the status 2 with 0.
TEST_F(RecordsTest, LoadedScenesBelongToTheLastUserWhoAddedThem)
{
    ItemDataModel scene = Scene(5, "shared");
    scene.Set_Status(2);
    ASSERT_TRUE(store->AddLoadedScene(scene));
    SignIn("brand", "brand123", kBrandId);
    scene.Set_Status(0);
    ASSERT_TRUE(store->AddLoadedScene(scene));
    EXPECT_EQ(Rows("select scene_id, status, uid from loaded_scenes"), (std::vector<QVariantList>{{5, 0, kBrandId}}));

    QMap<int, ItemDataModel> mine;
    ASSERT_TRUE(store->GetLoadedScenes(kBrandId, mine));
    ASSERT_EQ(mine.size(), 1);
    // Name and JSON come from the cached scene row, which AddLoadedScene wrote along with the
    // loaded row.
    EXPECT_EQ(mine[5].Get_Name(), "shared");
    EXPECT_EQ(mine[5].Get_ExpandJson(), scene.Get_ExpandJson());
    QMap<int, ItemDataModel> theirs;
    ASSERT_TRUE(store->GetLoadedScenes(kDemoId, theirs));
    EXPECT_TRUE(theirs.isEmpty());
}

// One step of the paging test. rows is the total number of scenes by then, page counts from 1,
// pages is the expected page count, and positions are the expected map keys, which count from 0
// over the whole list and not per page.
struct PageCase
{
    int rows;
    int page;
    int pages;
    QList<int> positions;
};

TEST_F(RecordsTest, LoadedScenePagesAtTheirEdges)
{
    const PageCase cases[] = {
        {0, 1, 0, {}},
        {8, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {8, 2, 1, {}},
        {9, 2, 2, {8}},
        {20, 3, 3, {16, 17, 18, 19}},
        {20, 4, 3, {}},
    };
    int added = 0;
    for (const PageCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " scenes, page " << c.page);
        // Scenes are only ever added, never removed, so the cases must stay sorted by their row
        // count. Going from 8 to 9 rows adds a single scene.
        while (added < c.rows) {
            ++added;
            ASSERT_TRUE(store->AddLoadedScene(Scene(100 + added, QString("scene %1").arg(added))));
        }
        QMap<int, ListItemDataModel> page;
        // An entry from an earlier page; the query must clear it, even when the page asked for
        // lies past the end.
        page.insert(42, ListItemDataModel());
        int pages = -1;
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, StringMap(), page, pages, c.page, 8));
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(Keys(page), c.positions);
        // Newest first.
        for (int position : c.positions)
            EXPECT_EQ(page[position].Get_Id(), 100 + c.rows - position);
    }
}

TEST_F(RecordsTest, LoadedSceneFilters)
{
    // The three scenes are chosen so that filters could hit too much: style 3 is also a digit of
    // 13 and 23, style 2 a digit of 12 and 23, and the names contain the LIKE wildcards. The
    // player type, 1, 2 and 2, is found only in the JSON.
    ASSERT_TRUE(store->AddLoadedScene(Scene(1, QString::fromUtf8("现代客厅"), 3, {3, 12}, 1)));
    ASSERT_TRUE(store->AddLoadedScene(Scene(2, "Modern 100% room", 4, {13, 23}, 2)));
    ASSERT_TRUE(store->AddLoadedScene(Scene(3, "modern_loft", 3, {}, 2)));
    // Filters are combined with "and", as the last case shows: the name leaves 3 and 2, and
    // category 3 then drops scene 2. A name matches in any part and any case, while a style or
    // category has to match as a whole id.
    const struct
    {
        const char *label;
        StringMap filters;
        QList<int> ids;  // newest first
    } cases[] = {
        {"no filter", {}, {3, 2, 1}},
        {"name part, any case", {{"name", "MODERN"}}, {3, 2}},
        {"percent is a character", {{"name", "100%"}}, {2}},
        {"underscore is a character", {{"name", "n_l"}}, {3}},
        {"CJK name part", {{"name", QString::fromUtf8("客厅")}}, {1}},
        {"style 3 whole id", {{"style_id", "3"}}, {1}},
        {"style 12", {{"style_id", "12"}}, {1}},
        {"style 2 matches nothing", {{"style_id", "2"}}, {}},
        {"category", {{"ctg_id", "3"}}, {3, 1}},
        {"ue4 type 2", {{"ue4_type", "2"}}, {3, 2}},
        {"ue4 type 0 is any", {{"ue4_type", "0"}}, {3, 2, 1}},
        {"quote in a filter", {{"name", "x' or '1'='1"}}, {}},
        {"all together", {{"name", "modern"}, {"ctg_id", "3"}, {"ue4_type", "2"}}, {3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, c.filters, page, pages, 1, 8));
        QList<int> ids;
        // The map is walked by rising position, so the ids come out in list order and the
        // comparison also checks the sorting.
        for (const ListItemDataModel &item : page)
            ids << item.Get_Id();
        EXPECT_EQ(ids, c.ids);
        // At most three scenes match and a page takes eight, so there is one page, or none when
        // nothing matches.
        EXPECT_EQ(pages, c.ids.isEmpty() ? 0 : 1);
    }
}

TEST_F(RecordsTest, LoadedScenePagesCountOnlyKeptScenes)
{
    // Every third scene gets type 2. That leaves 1, 2, 4, 5, 7 and 8, six scenes of type 1.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(store->AddLoadedScene(Scene(i, QString("s%1").arg(i), 3, {3}, i % 3 == 0 ? 2 : 1)));
    QMap<int, ListItemDataModel> page;
    int pages = 0;
    ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, {{"ue4_type", "1"}}, page, pages, 1, 5));
    EXPECT_EQ(pages, 2);  // 6 kept scenes of 5 a page
    EXPECT_EQ(page.size(), 5);
    // Page numbers and sizes at the edge of int.
    for (const StringMap &filters : {StringMap(), StringMap{{"ue4_type", "1"}}}) {
        const int kept = filters.isEmpty() ? 9 : 6;
        // The offset of this page, (INT_MAX - 1) * 5, does not fit an int. The page has to come
        // back empty instead of wrapping round to some valid position, and the page count stays 2
        // for both 9 and 6 scenes at 5 a page.
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, INT_MAX, 5));
        EXPECT_TRUE(page.isEmpty());
        EXPECT_EQ(pages, 2);
        // Rounding the page count up as rows + size - 1 would leave the int range here: 9 +
        // 2147483646. The expected answer is one page with all the kept scenes, and nothing on
        // page 2.
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, 1, INT_MAX));
        EXPECT_EQ(page.size(), kept);
        EXPECT_EQ(pages, 1);
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, 2, INT_MAX));
        EXPECT_TRUE(page.isEmpty());
    }
    // A page size of 0 gives no meaningful page count, so the query is refused. The outputs are
    // still reset, and no data of the previous query stays in them.
    EXPECT_FALSE(store->QueryLoadedScenes(kDemoId, StringMap(), page, pages, 1, 0));
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(pages, 0);
}

// Scenes of mixed player types, some with texts only the store's JSON reader
// takes (a comment) or none takes, some without a cached record, and rows of
// another user in between: enough of them that pages lie far from the start.
TEST_F(RecordsTest, EveryPageOfALargeListIsTheRightSlice)
{
    // Written directly to the tables in one transaction, because the store's own save refuses
    // broken JSON. The divisors 3, 50, 61, 97, 11 and 13 spread the special cases unevenly over
    // the list, so a page boundary meets them in many combinations.
    const int kScenes = 700;
    std::vector<std::pair<QString, QVariantList>> writes;
    for (int i = 1; i <= kScenes; ++i) {
        QString json = QString::fromStdString(SceneJson(i, {i % 5}, i % 3 == 0 ? 2 : 1));
        if (i % 50 == 0)
            json = "/* picked */ {\"ue4Type\": 2, \"id\": " + QString::number(i) + "}";
        // Comes after the case with the comment and replaces its text if both apply. Such a scene
        // has no readable type: it shows in the list without a type filter and in neither filtered
        // one.
        if (i % 61 == 0)
            json = "{\"ue4Type\": 2,";
        // Every 97th scene has no cached row. The lists join on that row, so these scenes must
        // appear on no page and must not count towards the number of pages.
        if (i % 97 != 0)
            writes.push_back({"insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                              "values (?,?,?,?,?,?)",
                              {i, QString("scene %1").arg(i), i % 4, QString("_%1_").arg(i % 5), "4.18",
                               LocalStoreDataDriver::EscapeJsonText(json)}});
        writes.push_back({"insert into loaded_scenes (scene_id,status,uid) values (?,?,?)",
                          {i, i % 7, i % 11 == 0 ? kBrandId : kDemoId}});
        // Record ids are shifted by 1000 against the scene ids, so mixing up the two shows at
        // once. Every 13th download is finished and has to be missing from the list of downloads.
        writes.push_back({"insert into my_transfer_history "
                          "(record_id,title,local_path,total_size,file_type,transfer_type,result_type,uid,id) "
                          "values (?,?,?,?,?,?,?,?,?)",
                          {1000 + i, QString("t%1").arg(i), "", "1|2", 0, 1, i % 13 == 0 ? 2 : 1,
                           i % 11 == 0 ? kBrandId : kDemoId, i}});
    }
    ASSERT_NO_FATAL_FAILURE(Write(writes));

    // What the pages must show: every row of the user, filtered here.
    auto expected = [&](const QString &sql, int ue4Type) {
        QList<int> ids;
        for (const QVariantList &row : Rows(sql, {kDemoId})) {
            QString stored = row.at(1).toString();
            const QString json = GbkToQString(LocalStoreDataDriver::UnescapeJsonText(stored));
            if (ue4Type <= 0 || LocalStoreDataDriver::GetUe4TypeFromJson(json) == ue4Type)
                ids << row.at(0).toInt();
        }
        return ids;
    };
    // Loaded scenes are ordered by the row id of loaded_scenes, newest first, so the order of the
    // inserts above decides the expected order.
    const QString loadedSql = "select b.id,b.expand_json from loaded_scenes a,cache_scenes b "
                              "where a.scene_id = b.id and a.uid = ? order by a.id desc";
    // Downloads run the other way, by rising record id. Only transfer type 1 counts, and finished
    // (2) and removed (6) ones are left out.
    const QString downloadingSql = "select a.record_id,b.expand_json from my_transfer_history a,cache_scenes b "
                                   "where a.transfer_type = 1 and a.result_type <> 2 and a.result_type <> 6 "
                                   "and a.id = b.id and a.uid = ? order by a.record_id";
    for (int ue4Type : {0, 1, 2}) {
        for (int pageSize : {8, 30}) {
            SCOPED_TRACE(testing::Message() << "ue4_type " << ue4Type << ", page size " << pageSize);
            const StringMap filters{{"ue4_type", QString::number(ue4Type)}};
            const QList<int> loaded = expected(loadedSql, ue4Type);
            const QList<int> downloading = expected(downloadingSql, ue4Type);
            // In whole numbers the bound is 170. It makes sure that each type filter leaves a list
            // long enough to test pages far from its start.
            ASSERT_GT(loaded.size(), 2 * 256 / 3);
            const int loadedPages = (loaded.size() + pageSize - 1) / pageSize;
            // Also asks for page 0 and the page after the last one. Both must be empty while the
            // page count stays right.
            for (int pageNo = 0; pageNo <= loadedPages + 1; ++pageNo) {
                QMap<int, ListItemDataModel> page;
                int pages = -1;
                ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, pageNo, pageSize));
                EXPECT_EQ(pages, loadedPages);
                QList<int> positions, ids;
                // Page 2 at 8 a page covers positions 8 to 15. For page 0 the loop would start at
                // -8 and read outside the list, hence the check of the page number in its
                // condition.
                for (int p = (pageNo - 1) * pageSize; pageNo > 0 && p < qMin(pageNo * pageSize, loaded.size()); ++p) {
                    positions << p;
                    ids << loaded.at(p);
                }
                QList<int> gotIds;
                for (const ListItemDataModel &item : page)
                    gotIds << item.Get_Id();
                ASSERT_EQ(page.keys(), positions) << "page " << pageNo;
                ASSERT_EQ(gotIds, ids) << "page " << pageNo;
            }
            const int downloadingPages = (downloading.size() + pageSize - 1) / pageSize;
            for (int pageNo = 1; pageNo <= downloadingPages + 1; ++pageNo) {
                QMap<int, TransferDataModel> page;
                int pages = -1;
                ASSERT_TRUE(store->QueryDownloadingScenes(kDemoId, filters, page, pages, pageNo, pageSize));
                EXPECT_EQ(pages, downloadingPages);
                // This map is keyed by record id, not by position as for loaded scenes. mid() cuts
                // off at the end of the list and gives an empty one past it, so the last and the
                // extra page need no special case.
                EXPECT_EQ(page.keys(), downloading.mid((pageNo - 1) * pageSize, pageSize)) << "page " << pageNo;
            }
        }
    }
}

// Runs the same two queries after every change, one without a filter and one by type, so that any
// answer the store kept from before the change shows up as a wrong page or page count.
TEST_F(RecordsTest, PagesFollowEveryChangeOfTheStore)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(store->AddLoadedScene(Scene(i, QString("s%1").arg(i), 3, {3}, 2)));
    // Fetches the first page at two scenes a page and returns the page count with the ids in list
    // order. The small page makes a single added or removed scene change the result.
    auto pageIds = [&](const StringMap &filters) {
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        EXPECT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, 1, 2));
        QList<int> ids;
        for (const ListItemDataModel &item : page)
            ids << item.Get_Id();
        return std::make_pair(pages, ids);
    };
    const StringMap all;
    const StringMap type2{{"ue4_type", "2"}};
    // Each step builds on the state the one before left, so their order matters. After the type
    // change, for example, scenes 1 and 2 are of type 2 and scenes 3 and 4 of type 1; the type 2
    // list shrinks to one page with 2 and 1.
    const struct
    {
        const char *label;
        std::function<void()> change;
        std::pair<int, QList<int>> all;
        std::pair<int, QList<int>> type2;
    } steps[] = {
        {"as added", [] {}, {2, {3, 2}}, {2, {3, 2}}},
        {"a scene added", [&] { ASSERT_TRUE(store->AddLoadedScene(Scene(4, "s4", 3, {3}, 1))); }, {2, {4, 3}}, {2, {3, 2}}},
        {"a scene's type changed", [&] { ASSERT_TRUE(store->SaveCacheScene(Scene(3, "s3", 3, {3}, 1))); },
         {2, {4, 3}}, {1, {2, 1}}},
        {"types changed by another connection",
         [&] {
             // These writes bypass the store, which has to notice them by itself. Both texts
             // change in place, and no row is added or removed, so a check on row counts or ids
             // alone would miss them. All four scenes are then of type 2.
             ASSERT_NO_FATAL_FAILURE(Write({{"update cache_scenes set expand_json = ? where id = ?",
                                             {LocalStoreDataDriver::EscapeJsonText(SceneJson(3, {3}, 2)), 3}},
                                            {"update cache_scenes set expand_json = ? where id = ?",
                                             {LocalStoreDataDriver::EscapeJsonText(SceneJson(4, {3}, 2)), 4}}}));
         },
         {2, {4, 3}}, {2, {4, 3}}},
        {"rows deleted by another connection",
         [&] { ASSERT_NO_FATAL_FAILURE(Write({{"delete from loaded_scenes where scene_id in (3, 4)", {}}})); },
         {1, {2, 1}}, {1, {2, 1}}},
        {"a scene removed", [&] { ASSERT_TRUE(store->RemoveLoadedScene(2)); }, {1, {1}}, {1, {1}}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        EXPECT_EQ(pageIds(all), step.all);
        EXPECT_EQ(pageIds(type2), step.type2);
    }
}

// The JSON text a page gives is the scene's text as last saved (unescaped, in
// the local 8-bit form), through every list that pages scenes: also after the
// text changed in place by this connection or another, when one scene takes a
// text another scene had, and when a scene gets back a text it had before.
TEST_F(RecordsTest, PagesGiveEachScenesJsonTextAsLastSaved)
{
    // Put together by hand instead of by a JSON writer, so that the exact bytes are known. The
    // note must already be escaped for JSON; it is turned into the local 8-bit form here.
    auto json = [](int id, const QString &note) {
        return "{\"id\": " + std::to_string(id) + ", \"ue4Type\": 1, \"note\": \"" + QStringToGbk(note) + "\"}";
    };
    const QString hall = QString::fromUtf8("现代客厅 设计");
    const QString tea = QString::fromUtf8("茶室 \\\"静\\\" 100%");
    const QString plain = "say \\\"hi\\\" back\\\\slash";
    for (int id : {1, 2}) {
        ItemDataModel scene = Scene(id, QString("s%1").arg(id));
        scene.Set_ExpandJson(json(id, id == 1 ? hall : plain));
        ASSERT_TRUE(store->AddLoadedScene(scene));
        // A running download for each scene puts both into the downloading list as well, with
        // record ids 11 and 12.
        ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(10 + id, id, 1)));
    }
    auto saveHere = [&](int id, const QString &note) {
        ItemDataModel scene = Scene(id, QString("s%1").arg(id));
        scene.Set_ExpandJson(json(id, note));
        ASSERT_TRUE(store->SaveCacheScene(scene));
    };
    // The same change through the test's own connection. It has to apply the escaping itself,
    // since the column holds escaped text and the store undoes that on reading.
    auto saveThere = [&](int id, const QString &note) {
        ASSERT_NO_FATAL_FAILURE(Write({{"update cache_scenes set expand_json = ? where id = ?",
                                        {LocalStoreDataDriver::EscapeJsonText(json(id, note)), id}}}));
    };
    // Each list's texts by scene id.
    auto loaded = [&](const StringMap &filters) {
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        EXPECT_TRUE(store->QueryLoadedScenes(kDemoId, filters, page, pages, 1, 10));
        std::map<int, std::string> texts;
        for (const ListItemDataModel &item : page)
            texts[item.Get_Id()] = item.GetJson();
        return texts;
    };
    auto downloading = [&] {
        QMap<int, TransferDataModel> page;
        int pages = -1;
        EXPECT_TRUE(store->QueryDownloadingScenes(kDemoId, StringMap(), page, pages, 1, 10));
        std::map<int, std::string> texts;
        for (const TransferDataModel &record : page)
            texts[record.Get_Id()] = record.Get_ExpandJson();
        return texts;
    };
    // The steps build on each other. They go back to earlier texts on purpose: a text remembered
    // under the wrong scene, or one not dropped after a change, would look plausible but not match
    // the expected note.
    const struct
    {
        const char *label;
        std::function<void()> change;
        QString note1, note2;
    } steps[] = {
        {"as saved", [] {}, hall, plain},
        {"scene 1 changed here", [&] { saveHere(1, tea); }, tea, plain},
        {"scene 2 takes scene 1's earlier text, there", [&] { saveThere(2, hall); }, tea, hall},
        {"scene 1 back to its first text, there", [&] { saveThere(1, hall); }, hall, hall},
        {"scene 2 back to plain text, here", [&] { saveHere(2, plain); }, hall, plain},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        // Whole texts are compared. They contain the scene's id, so the two differ even when both
        // scenes have the same note, and a swap between them is noticed.
        const std::map<int, std::string> expected{{1, json(1, step.note1)}, {2, json(2, step.note2)}};
        EXPECT_EQ(loaded(StringMap()), expected);
        EXPECT_EQ(loaded(StringMap{{"ue4_type", "1"}}), expected);
        EXPECT_EQ(downloading(), expected);
    }
}

// A page reads the stored texts eight bytes at a time: quotes, backslashes
// and a non-ASCII character at every place of a word, and at a text's end,
// come back as saved.
TEST_F(RecordsTest, PageTextsAreWholeWhereverTheirEscapesFall)
{
    // The text's own closing quote, JSON string escapes (a quote, a
    // backslash, both) and a CJK note.
    const std::string tails[] = {"", "\\\"", "\\\\", "\\\\\\\"", "\\\"x\\\\\\\"y", "\\\\n\\\\\\\\",
                                 QStringToGbk(QString::fromUtf8("客\\\"厅"))};
    std::map<int, std::string> saved;
    // Counted up before use, so the ids run from 101 to 338: 7 tails, 17 fill lengths and 2 trails
    // make 238 scenes. All have three digits, which keeps the text before the fill equally long.
    int id = 100;
    for (const std::string &tail : tails) {
        // Each step moves the tail on by one byte. Lengths 0 to 16 cover every offset within a
        // block of sixteen and one more beyond it.
        for (int fill = 0; fill < 17; ++fill) {
            // The stored quotes and backslashes land at each place of a block
            // the text is read by (sixteen bytes, and eight near its end).
            for (const size_t trail : {size_t(0), size_t(24)}) {
                // With no trailing blanks the escapes lie at the very end of the text; with 24 of
                // them at least one more block follows. The blanks stand outside the quoted value,
                // so the JSON stays valid.
                const std::string json = "{\"id\": " + std::to_string(++id) + ", \"n\": \"" + std::string(size_t(fill), 'a')
                                         + tail + "\"" + std::string(trail, ' ') + "}";
                ItemDataModel scene = Scene(id, QString("s%1").arg(id));
                scene.Set_ExpandJson(json);
                ASSERT_TRUE(store->AddLoadedScene(scene));
                ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(id, id, 1)));
                saved[id] = json;
            }
        }
    }
    std::map<int, std::string> read;
    // Collects all pages; the page count comes from the query itself. 238 scenes at 20 a page take
    // 12 rounds.
    for (int pageNo = 1;; ++pageNo) {
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        ASSERT_TRUE(store->QueryLoadedScenes(kDemoId, StringMap(), page, pages, pageNo, 20));
        for (const ListItemDataModel &item : page)
            read[item.Get_Id()] = item.GetJson();
        if (pageNo >= pages)
            break;
    }
    // Comparing the two maps also catches a scene that is missing or appears under a wrong id.
    EXPECT_EQ(read, saved);
}

TEST_F(RecordsTest, DownloadingScenesAndCounts)
{
    // The scene number is stored as the transferred item's id. cached decides whether a cached
    // scene row is saved for it, which is what the paged list needs and the plain counts do not.
    const struct
    {
        int record;
        int scene;
        int result;
        int type;
        bool cached;
    } rows[] = {
        {1, 11, 1, 1, true},   // running
        {2, 12, 2, 1, true},   // finished: not downloading
        {3, 13, 6, 1, true},   // removed: not downloading
        {4, 14, 5, 1, true},   // paused
        {5, 15, 3, 1, true},   // failed
        {6, 16, 1, 3, true},   // an upload
        {7, 17, 1, 1, false},  // a download of something that is no scene
    };
    for (const auto &r : rows) {
        if (r.cached) {
            ASSERT_TRUE(store->SaveCacheScene(Scene(r.scene, QString("scene %1").arg(r.scene))));
        }
        ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(r.record, r.scene, r.result, r.type)));
    }
    ASSERT_TRUE(store->AddLoadedScene(Scene(30, "loaded")));

    QMap<int, TransferDataModel> page;
    int pages = -1;
    ASSERT_TRUE(store->QueryDownloadingScenes(kDemoId, StringMap(), page, pages, 1, 2));
    EXPECT_EQ(pages, 2);
    // Of the seven records only 1, 4 and 5 qualify. Record 7 is a running download too, but has no
    // cached scene, so it drops out of the pages and of their count: 3 records at 2 a page make 2
    // pages.
    EXPECT_EQ(page.keys(), (QList<int>{1, 4}));
    EXPECT_EQ(page[1].Get_ExpandJson(), SceneJson(11, {3}));
    EXPECT_EQ(page[4].Get_ResultType(), 5);
    ASSERT_TRUE(store->QueryDownloadingScenes(kDemoId, StringMap(), page, pages, 2, 2));
    EXPECT_EQ(page.keys(), (QList<int>{5}));
    ASSERT_TRUE(store->QueryDownloadingScenes(kDemoId, StringMap(), page, pages, 3, 2));
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(pages, 2);

    int loaded = -1;
    int downloading = -1;
    ASSERT_TRUE(store->CountScenes(kDemoId, loaded, downloading));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(downloading, 4);  // 11, 14, 15 and the download of 17

    // The ids found are appended and the 99 already in the list stays. Unlike the pages, this list
    // includes 17, which has no cached scene.
    QList<int> ids{99};
    ASSERT_TRUE(store->GetDownloadingSceneIds(kDemoId, ids, true));
    EXPECT_EQ(ids, (QList<int>{99, 11, 14, 15, 17}));

    // Another account's downloads count only without the user limit.
    SignIn("brand", "brand123", kBrandId);
    ASSERT_TRUE(store->SaveTransferHistoryData(Transfer(8, 18, 1)));
    QList<int> mine;
    ASSERT_TRUE(store->GetDownloadingSceneIds(kBrandId, mine, true));
    EXPECT_EQ(mine, (QList<int>{18}));
    QList<int> all;
    // Without the user limit the four downloads of "demo", 11, 14, 15 and 17, are added to 18 of
    // "brand", although the id passed in is that of "brand".
    ASSERT_TRUE(store->GetDownloadingSceneIds(kBrandId, all, false));
    EXPECT_EQ(all.size(), 5);
}

TEST_F(RecordsTest, OperationCounterStartsAtTheLoadedCountAndGrowsPerRemoval)
{
    ASSERT_TRUE(store->AddLoadedScene(Scene(1, "a")));
    ASSERT_TRUE(store->AddLoadedScene(Scene(2, "b")));
    int total = -1;
    // No counter has been read before, so this call sets it up from the two scenes loaded now. It
    // must come before the removals, because its starting value is what they add to.
    ASSERT_TRUE(store->GetOperationSum(kDemoId, total));
    EXPECT_EQ(total, 2);
    ASSERT_TRUE(store->RemoveLoadedScene(1));
    // The scene is already gone, yet the call succeeds and counts: 2 at the start plus two
    // removals give 4. The counter follows the calls, not the rows deleted.
    ASSERT_TRUE(store->RemoveLoadedScene(1));
    ASSERT_TRUE(store->GetOperationSum(kDemoId, total));
    EXPECT_EQ(total, 4);
    int sceneTotal = 0;
    ASSERT_TRUE(store->GetSceneTotal(kDemoId, sceneTotal));
    // The counter at 4, scene 2 still loaded, and no download.
    EXPECT_EQ(sceneTotal, 4 + 1 + 0);
    // The counter is one row that is updated, not a new row for each change.
    EXPECT_EQ(Rows("select count(*) from user_operation_sum").front().front().toInt(), 1);
}

// Only a real number under "ue4Type" counts. A missing member, the text "2", broken JSON and an
// empty text all give 0, so such a scene matches neither type 1 nor type 2 in a filter.
TEST_F(RecordsTest, Ue4TypeFromJson)
{
    EXPECT_EQ(LocalStoreDataDriver::GetUe4TypeFromJson("{\"ue4Type\": 2}"), 2);
    EXPECT_EQ(LocalStoreDataDriver::GetUe4TypeFromJson("{\"other\": 2}"), 0);
    EXPECT_EQ(LocalStoreDataDriver::GetUe4TypeFromJson("{\"ue4Type\": \"2\"}"), 0);
    EXPECT_EQ(LocalStoreDataDriver::GetUe4TypeFromJson("not json"), 0);
    EXPECT_EQ(LocalStoreDataDriver::GetUe4TypeFromJson(""), 0);
}

// ===================== Plans and the player outbox =====================

Json::Value RecordPlan(const std::string &createTime, const std::string &name, const std::string &style,
                 const std::string &frdl = std::string())
{
    // Sample plan for the tests below. The creation time is what a plan is saved, replaced and
    // removed by; the account ends up in the userId column and "time" in lastModify.
    Json::Value plan;
    plan["createTime"] = createTime;
    plan["planName"] = name;
    plan["account"] = "demo";
    plan["img"] = "/img/" + createTime + ".jpg";
    plan["planStyle"] = style;
    plan["time"] = "2024-01-02 03:04:05";
    plan["sceneName"] = "scene \"one\"";
    // The missing inner objects are created by the access itself. The scene id is read from this
    // nested place into the sceneId column.
    plan["attribute"]["sceneInfo"]["id"] = 77;
    if (!frdl.empty())
        plan["frdlPath"] = frdl;
    return plan;
}

TEST_F(RecordsTest, PlansAreKeyedByCreationTime)
{
    ASSERT_TRUE(store->SaveLoadedScene(RecordPlan("2024-01-01 10:00:00", "first", "modern")));
    // This second plan keeps the highest row id in use. SQLite by default gives a new row one more
    // than the largest id present, so with the first plan alone the replaced row could get its old
    // id back and the comparison of row ids below would fail. It is removed only after the
    // replacement.
    ASSERT_TRUE(store->SaveLoadedScene(RecordPlan("2024-01-01 11:00:00", "other", "modern")));
    const int firstRow = Rows("select rowid from user_project_scene where name = 'first'").front().front().toInt();
    ASSERT_TRUE(store->SaveLoadedScene(RecordPlan("2024-01-01 10:00:00", "renamed 'x'", "modern", "C:/fr/plan.frdl")));
    ASSERT_TRUE(store->RemoveMyProjectScene("2024-01-01 11:00:00"));
    const auto rows = Rows("select rowid, id, userId, name, style, status, remark, lastModify, sceneId, sceneName "
                           "from user_project_scene");
    ASSERT_EQ(rows.size(), 1u);
    // Saving a plan with a known creation time deletes the old row and inserts a new one. A row id
    // remembered from before the save no longer finds the plan.
    EXPECT_NE(rows.front().at(0).toInt(), firstRow);
    EXPECT_EQ(rows.front().mid(1), (QVariantList{"2024-01-01 10:00:00", "demo", "renamed 'x'", "modern", 1, "", "2024-01-02 03:04:05",
                                                 77, "scene \"one\""}));

    StringMap byRow{{"untouched", "yes"}};
    // A row id that does not exist is no error: the call returns true and leaves the map alone, so
    // callers must look for the expected keys.
    ASSERT_TRUE(store->GetMyProjectSceneByRow(rows.front().at(0).toInt() + 100, byRow));
    EXPECT_EQ(byRow, (StringMap{{"untouched", "yes"}}));
    ASSERT_TRUE(store->GetMyProjectSceneByRow(rows.front().at(0).toInt(), byRow));
    EXPECT_EQ(byRow.value("name"), "renamed 'x'");
    EXPECT_EQ(byRow.value("status"), "1");
    // The JSON text comes back as it was written, double quotes included.
    Json::Value back;
    // Parsed and compared as values, so the test does not depend on blanks or line breaks in the
    // stored text.
    ASSERT_TRUE(LocalStoreDataDriver::ParseJsonText(byRow.value("expand_json").toStdString(), back));
    EXPECT_EQ(back, RecordPlan("2024-01-01 10:00:00", "renamed 'x'", "modern", "C:/fr/plan.frdl"));

    ASSERT_TRUE(store->RemoveMyProjectScene("2024-01-01 10:00:00"));
    EXPECT_TRUE(Rows("select id from user_project_scene").empty());
}

TEST_F(RecordsTest, PlanPagesAndFilters)
{
    // Days are padded to two digits, "2024-01-01" to "2024-01-09", so each of the nine plans has
    // its own key. Five are odd and four even; the first three have the style "modern".
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(store->SaveLoadedScene(RecordPlan(QString("2024-01-%1").arg(i, 2, 10, QChar('0')).toStdString(),
                                                i % 2 ? "odd plan" : "even 100% plan", i <= 3 ? "modern" : "modern2")));
    // Pages hold eight plans, newest first, so page 1 runs from plan 9 down to 2 and page 2 has
    // only plan 1. The filter "modern" must not match "modern2", which leaves plans 3, 2 and 1.
    const struct
    {
        const char *label;
        StringMap filters;
        int page;
        int pages;
        QStringList names;
    } cases[] = {
        {"first page, newest first", {}, 1, 2, {"odd plan", "even 100% plan", "odd plan", "even 100% plan", "odd plan",
                                                "even 100% plan", "odd plan", "even 100% plan"}},
        {"one more", {}, 2, 2, {"odd plan"}},
        {"past the end", {}, 3, 2, {}},
        {"style is exact", {{"style_id", "modern"}}, 1, 1, {"odd plan", "even 100% plan", "odd plan"}},
        {"name part", {{"name", "100%"}}, 1, 1, {"even 100% plan", "even 100% plan", "even 100% plan", "even 100% plan"}},
        {"nothing", {{"name", "none"}}, 1, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        ASSERT_TRUE(store->QueryMyProjectScenes("demo", c.filters, page, pages, c.page, 8));
        EXPECT_EQ(pages, c.pages);
        QStringList names;
        for (const ListItemDataModel &item : page)
            names << item.Get_Name();
        EXPECT_EQ(names, c.names);
    }
    QMap<int, ListItemDataModel> page;
    int pages = -1;
    // Plans are looked up by account name, not by the numeric user id. An account without plans is
    // a success with an empty page and 0 pages.
    ASSERT_TRUE(store->QueryMyProjectScenes("someone else", StringMap(), page, pages, 1, 8));
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(pages, 0);
}

TEST_F(RecordsTest, OutboxKeepsOneMessagePerIdCommandAndAccount)
{
    const QString json = "{\"cmd\": 5, \"name\": \"plan \\\"a\\\" 100%\"}";
    const StringMap message{{"id", "plan 'a'"}, {"cmd", "5"}, {"userId", "demo"}, {"msg_json", json}};
    ASSERT_TRUE(store->SaveUE4UnhandledMsg(message));
    // Saving the same message twice leaves one row, so repeated requests do not pile up for the
    // player.
    ASSERT_TRUE(store->SaveUE4UnhandledMsg(message));
    QMap<int, QString> messages;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", messages));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), json);

    // The id is the table's key: the same id with another command is refused
    // and the waiting message stays.
    StringMap other = message;
    other["cmd"] = "6";
    other["msg_json"] = "{}";
    EXPECT_FALSE(store->SaveUE4UnhandledMsg(other));
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", messages));
    EXPECT_EQ(messages.values(), QStringList{json});

    ASSERT_TRUE(store->SaveUE4UnhandledMsg({{"id", "b"}, {"cmd", "1"}, {"userId", "brand"}, {"msg_json", "{\"x\":1}"}}));
    ASSERT_TRUE(store->SaveUE4UnhandledMsg({{"id", "c"}, {"cmd", "2"}, {"userId", "demo"}, {"msg_json", "{\"y\":2}"}}));
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", messages));
    EXPECT_EQ(messages.values(), (QStringList{json, "{\"y\":2}"}));
    // The map's keys are row ids. This one is kept to check at the end that the other removals
    // left the first message's row in place.
    const int first = messages.firstKey();
    // One command's rows only: what a player's bridge loads.
    QMap<int, QString> ofCommand;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", ofCommand, 2));
    EXPECT_EQ(ofCommand.values(), QStringList{"{\"y\":2}"});
    // The only message of "brand" has command 1, so asking for command 2 finds nothing, and the
    // result of the previous read must be gone from the map.
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("brand", ofCommand, 2));
    EXPECT_TRUE(ofCommand.isEmpty());

    // Removing by row works whoever the row belongs to.
    QMap<int, QString> brandMessages;
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("brand", brandMessages));
    ASSERT_EQ(brandMessages.size(), 1);
    // "demo" is signed in while the row belongs to "brand". The removal by id, command and account
    // on the next line takes only the message that matches all three.
    ASSERT_TRUE(store->RemoveUE4UnhandledMsgByRow(brandMessages.firstKey()));
    ASSERT_TRUE(store->RemoveUE4UnhandledMsg("c", 2, "demo"));
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("demo", messages));
    EXPECT_EQ(messages.keys(), QList<int>{first});
    ASSERT_TRUE(store->ReadUE4UnhandledMsgs("brand", brandMessages));
    EXPECT_TRUE(brandMessages.isEmpty());
}

// Each save below is one write transaction, however many statements it
// runs: one commit frame in the store's write-ahead log (a frame's header
// names the file's size in pages where it ends a commit, and the log's own
// salts), counted while no checkpoint starts the log over.
TEST_F(RecordsTest, EachSaveIsOneWriteOfTheFile)
{
    StoreCheckpointer *checkpoints = store->Checkpointer();
    ASSERT_NE(checkpoints, nullptr);
    // A checkpoint still running could let the log start over in the middle of the counting.
    ASSERT_TRUE(checkpoints->WaitUntilIdle(30000));
    // The pauses between the saves start no checkpoint meanwhile.
    struct NoCheckpointOnAPause
    {
        // The setting is static and would outlast this test. Restoring it in the destructor also
        // covers a test that ends early through a fatal assertion.
        NoCheckpointOnAPause() { StoreCheckpointer::SetQuietMs(24 * 3600 * 1000); }
        ~NoCheckpointOnAPause() { StoreCheckpointer::SetQuietMs(StoreCheckpointer::kQuietMs); }
    } noCheckpoint;
    // Counts the commits now in the log: -1 if the file cannot be opened, 0 if it is shorter than
    // its header of 32 bytes. Only differences between two counts are used, so earlier commits do
    // not matter.
    auto writes = [] {
        QFile file(UserDataDir + "u-wal");
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray log = file.readAll();
        if (log.size() < 32)
            return 0;
        // The log's numbers are big-endian. Each byte goes through quint8 first, as a negative
        // char would otherwise fill the upper bits with ones.
        auto word = [&log](int at) {
            return (quint32(quint8(log[at])) << 24) | (quint32(quint8(log[at + 1])) << 16)
                   | (quint32(quint8(log[at + 2])) << 8) | quint32(quint8(log[at + 3]));
        };
        const int pageSize = int(word(8));
        int commits = 0;
        // A frame is a header of 24 bytes and one page. At a page size of 4096, frames start at
        // 32, 4152 and so on. A frame not completely in the file is not counted, and a page size
        // of 0 ends the loop at once.
        for (int at = 32; pageSize > 0 && at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
            if (word(at + 8) != word(16) || word(at + 12) != word(20))
                break;  // a frame of an earlier round of the log
            if (word(at + 4) != 0)
                ++commits;
        }
        return commits;
    };
    // Scene 1 exists before the counting starts, so the first case measures a save that replaces
    // rows. The plan, message and download saved further down serve the same purpose for their
    // cases.
    ASSERT_TRUE(store->AddLoadedScene(Scene(1, "one")));
    StringMap message{{"id", "m"}, {"cmd", "3"}, {"userId", "demo"}, {"msg_json", "{\"CMD\": 3}"}};
    // The cases run in this order on one store: scene 2 has to be added before the next case can
    // remove it.
    const struct
    {
        const char *label;
        std::function<bool()> save;
    } saves[] = {
        {"a scene added again", [&] { return store->AddLoadedScene(Scene(1, "one")); }},
        {"a new scene added", [&] { return store->AddLoadedScene(Scene(2, "two")); }},
        {"a scene removed", [&] { return store->RemoveLoadedScene(2); }},
        {"settings, old and new keys",
         [&] { return store->SaveUserSettings({{"a", "1"}, {"b", "2"}, {"c", "3"}}) &&
                      store->SaveUserSettings({{"a", "4"}, {"d", "5"}}); }},
        {"a login", [&] { return store->SaveLocalLogin("x@y", "pw", "nick"); }},
        {"a plan saved again", [&] { return store->SaveLoadedScene(RecordPlan("2024-01-01", "p", "s")); }},
        {"a message for the player", [&] { return store->SaveUE4UnhandledMsg(message); }},
        {"a project download", [&] { return store->MyTasks_SaveDownloadingProject(5, "t", "/p"); }},
    };
    ASSERT_TRUE(store->SaveLoadedScene(RecordPlan("2024-01-01", "p", "s")));
    ASSERT_TRUE(store->SaveUE4UnhandledMsg(message));
    ASSERT_TRUE(store->MyTasks_SaveDownloadingProject(5, "t", "/p"));
    for (const auto &save : saves) {
        SCOPED_TRACE(save.label);
        const int before = writes();
        // Stops here if the log could not be opened, since a count of -1 would make the difference
        // below meaningless.
        ASSERT_GE(before, 0);
        ASSERT_TRUE(save.save());
        // The settings case saves twice.
        EXPECT_EQ(writes() - before, QString(save.label).startsWith("settings") ? 2 : 1);
    }
}

} // namespace
