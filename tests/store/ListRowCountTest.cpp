// The numbers of rows the store keeps for its long lists (downloaded scenes,
// scene downloads, saved plans): right after every add, change and delete,
// by this connection or another one, unchanged by writes that fail, counted
// once when a store written without them is opened; and the pages read with
// them, in any order, are the slices a plain OFFSET read gives.
#include "app/helpers/ThisStringCommon.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/records/TransferDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "support/PlayerPlan.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// Brings ExecBound and StoreTransaction into the public part, whatever their access in the base,
// so a test can run a statement of its own or undo several writes on the same connection the
// driver uses.
class CountDriver : public LocalStoreDataDriver
{
public:
    using LocalStoreDataDriver::ExecBound;
    using LocalStoreDataDriver::StoreTransaction;
};

// Owner of the rows that must stay out of the session user's lists. It has to differ from the
// logged-in id: the step that moves a row to this user skips rows it already owns, so with equal
// ids it would move nothing.
const int kOtherUser = 77;

// The driver's add and save calls take no user argument, and the rows they write are expected
// under this id, so expectations look it up here rather than assume a number.
int SessionUser()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

std::string SceneJson(int id)
{
    Json::Value json;
    json["id"] = id;
    // Gives neighbouring ids different player types: id 4 gets 1 + 0 = 1 and id 3 gets 1 + 1 = 2.
    // The type-filtered reads rely on this split.
    json["ue4Type"] = 1 + id % 2;
    json["ue4Version"] = "4.18";
    json["styles"] = Json::Value(Json::arrayValue);
    return Json::FastWriter().write(json);
}

// The same id gives the same content, so saving Scene(2) twice is a plain repeat. A number that
// goes up after it has counted the save and not the row.
ItemDataModel Scene(int id)
{
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(id);
    scene.Set_Name(QString("scene %1").arg(id));
    scene.Set_CategoryId(3);
    scene.Set_ExpandJson(SceneJson(id));
    return scene;
}

// The record number identifies the transfer, while the scene id joins it to cache_scenes. With the
// default type 1 the row belongs to the downloads list unless its result is 2 or 6; another type
// keeps it out whatever the result.
TransferDataModel Transfer(int recordId, int sceneId, int result, int type = 1)
{
    TransferDataModel record;
    record.Set_RecordId(recordId);
    record.Set_Id(sceneId);
    record.Set_Name(QString("scene %1").arg(sceneId));
    record.Set_LocalPath(QString("/tmp/scene%1").arg(sceneId));
    record.Set_FileType(0);
    record.Set_TransferType(type);
    record.Set_ResultType(result);
    record.Set_LoadedSize(10);
    record.Set_TotalSize(20);
    return record;
}


using Counts = std::map<std::pair<QString, QString>, int>;

// What the store keeps, leaving out owners kept at zero.
Counts KeptCounts(StoreInspector &db)
{
    // Zeros are dropped because a group-by over the lists yields no row for an owner who has
    // nothing left. Without this, a kept 0 and a missing group would compare as different.
    Counts counts;
    for (const QVariantList &row : db.Rows("select list, owner, kept_rows from list_row_count"))
        if (row.at(2).toInt() != 0)
            counts[{row.at(0).toString(), row.at(1).toString()}] = row.at(2).toInt();
    return counts;
}

// The same numbers counted afresh from the lists' rows, as the pages read them.
Counts FreshCounts(StoreInspector &db)
{
    Counts counts;
    // The first text of a pair is the list's name in list_row_count, so both maps have the same
    // keys. The two scene lists join cache_scenes: a downloaded or downloading scene that is not
    // cached is not counted, and it counts again once it is cached.
    const std::vector<std::pair<QString, QString>> lists = {
        {"loaded_scenes",
         "select a.uid, count(*) from loaded_scenes a, cache_scenes b where a.scene_id = b.id group by a.uid"},
        {"downloading_scenes",
         "select a.uid, count(*) from my_transfer_history a, cache_scenes b where a.transfer_type = 1 "
         "and a.result_type <> 2 and a.result_type <> 6 and a.id = b.id group by a.uid"},
        {"user_project_scene", "select userId, count(*) from user_project_scene group by userId"},
    };
    for (const auto &list : lists)
        for (const QVariantList &row : db.Rows(list.second))
            counts[{list.first, row.at(0).toString()}] = row.at(1).toInt();
    // The downloaded scenes of each kept player type.
    for (const QVariantList &row : db.Rows("select t.ue4_type, a.uid, count(*) from loaded_scenes a, scene_ue4_type t "
                                           "where a.scene_id = t.id group by t.ue4_type, a.uid"))
        counts[{"loaded_scenes_type_" + row.at(0).toString(), row.at(1).toString()}] = row.at(2).toInt();
    // The type entries come from scenes that have a kept type at this moment. If a scene's type
    // has been dropped, its row is in no type entry until the type is read again, and the kept
    // numbers have to agree with that.
    return counts;
}

// Kept player types that are not those of their cached scene's text now
// (a kept type without its cached scene counts as one).
QStringList StaleTypes(StoreInspector &db)
{
    QStringList stale;
    for (const QVariantList &row : db.Rows("select t.id, t.ue4_type, b.expand_json from scene_ue4_type t "
                                           "left join cache_scenes b on b.id = t.id")) {
        // The text may be stored with backslashes before its quotes, as one of the steps writes it
        // by hand, so it is unescaped and converted before the type is taken from it.
        QString stored = row.at(2).toString();
        // The left join gives null where no cached scene has this id. The -1 then differs from a
        // kept type of 1 or 2, which reports the leftover as stale.
        const int type = row.at(2).isNull()
                             ? -1
                             : LocalStoreDataDriver::GetUe4TypeFromJson(
                                   GbkToQString(LocalStoreDataDriver::UnescapeJsonText(stored)));
        if (type != row.at(1).toInt())
            stale << row.at(0).toString();
    }
    return stale;
}

// The map is ordered by list and owner, so equal maps give equal texts, and a failed comparison
// prints readable entries such as user_project_scene/demo=2 instead of raw pairs.
std::string CountsText(const Counts &counts)
{
    std::string text;
    for (const auto &entry : counts)
        text += entry.first.first.toStdString() + "/" + entry.first.second.toStdString() + "="
                + std::to_string(entry.second) + " ";
    return text;
}

// Every row of every table but the counts and the kept player types (both
// read from the other tables), as text: what users keep.
QStringList StoredRows(StoreInspector &db)
{
    // Tables are taken by name and rows by rowid, so two dumps of an unchanged store are equal
    // line by line. A row that was rewritten, lost or added makes them differ.
    QStringList dump;
    for (const QVariantList &table :
         db.Rows("select name from sqlite_master where type='table' and name <> 'list_row_count' "
                 "and name <> 'scene_ue4_type' order by name")) {
        // A table name cannot be a bound value in SQL, so it is joined into the statement; it
        // comes from the store's own schema.
        const QString name = table.at(0).toString();
        for (const QVariantList &row : db.Rows("select * from " + name + " order by rowid")) {
            QStringList values;
            for (const QVariant &value : row)
                values << value.toString();
            dump << name + ": " + values.join('|');
        }
    }
    return dump;
}

int LoadedPages(LocalStoreDataDriver &driver, int user, int pageSize)
{
    QMap<int, ListItemDataModel> page;
    // Starts at -1, which no expected page count equals, so a read that leaves the number unset
    // shows up as a mismatch.
    int pages = -1;
    EXPECT_TRUE(driver.QueryLoadedScenes(user, StringMap(), page, pages, 1, pageSize));
    return pages;
}

// A page of the session user's downloaded scenes of one player type.
bool TypedPageRead(LocalStoreDataDriver &driver, int ue4Type)
{
    // The page itself is thrown away and only success is returned. Callers want the read to
    // happen, since kept types that were dropped are read again when a filtered page needs them.
    QMap<int, ListItemDataModel> page;
    int pages = -1;
    return driver.QueryLoadedScenes(SessionUser(), {{"ue4_type", QString::number(ue4Type)}}, page, pages, 1, 2);
}

} // namespace

TEST(ListRowCount, CountsFollowEveryAddChangeAndDelete)
{
    // Declared before the driver and therefore destroyed after it. Its Exec plays the other
    // connection: such writes bypass the driver's methods, so the store itself has to keep the
    // numbers right.
    StoreInspector db;
    CountDriver driver;
    ASSERT_TRUE(driver.IsStoreOpen());
    const QString user = QString::number(SessionUser());
    // The steps run in this order on one store, and each starts from what the earlier ones left.
    // Moving or removing one changes what the later ones test, for example scene 3 becoming 30
    // before rows for scene 30 are added.
    const struct
    {
        const char *label;
        std::function<bool()> change;
    } steps[] = {
        {"three scenes downloaded",
         [&] {
             return driver.AddLoadedScene(Scene(1)) && driver.AddLoadedScene(Scene(2))
                    && driver.AddLoadedScene(Scene(3));
         }},
        {"a scene downloaded again", [&] { return driver.AddLoadedScene(Scene(2)); }},
        {"a cached scene saved again", [&] { return driver.SaveCacheScene(Scene(1)); }},
        {"a cached scene deleted by another connection",
         [&] { return db.Exec("delete from cache_scenes where id = 3"); }},
        {"the cached scene back", [&] { return driver.SaveCacheScene(Scene(3)); }},
        {"a type-filtered page read", [&] { return TypedPageRead(driver, 1) && TypedPageRead(driver, 2); }},
        {"a cached scene's text changed by another connection",
         [&] {
             // Scene 2 was saved with type 1, and this text says 2, so a kept type that survived
             // the update would be reported as stale. The C++ escapes leave a backslash before
             // each quote in the stored text.
             return db.Exec("update cache_scenes set expand_json = '{\\\"id\\\": 2, \\\"ue4Type\\\": 2}' where id = 2");
         }},
        {"its type read again", [&] { return TypedPageRead(driver, 1); }},
        {"a cached scene's id changed", [&] { return db.Exec("update cache_scenes set id = 30 where id = 3"); }},
        {"the types read again", [&] { return TypedPageRead(driver, 2); }},
        {"a scene removed", [&] { return driver.RemoveLoadedScene(2); }},
        {"another user's scenes written by another connection",
         [&] {
             // Scene 1 is cached and 30 is the new id of cached scene 3, but 99 is not cached, so
             // three rows raise this user's number by two.
             return db.Exec(QString("insert into loaded_scenes (scene_id,status,uid) values (1,0,%1),(30,0,%1),(99,0,%1)")
                                .arg(kOtherUser));
         }},
        {"a downloaded row moved to another user",
         [&] {
             // Changes the owner without adding or deleting a row. The session user's number goes
             // from 1 to 0, as scene 3 is no longer cached under that id, and the other user's
             // goes from 2 to 3 with scene 1 held twice.
             return db.Exec(
                 QString("update loaded_scenes set uid = %1 where scene_id = 1 and uid <> %1").arg(kOtherUser));
         }},
        {"a download running, one waiting, one finished, one upload",
         [&] {
             // Two of the four rows count. Records 1 and 2 are type 1 with results 0 and 5 and
             // cached scenes; record 3 has result 2, and record 4 has type 3.
             return driver.SaveTransferHistoryData(Transfer(1, 1, 0)) && driver.SaveTransferHistoryData(Transfer(2, 30, 5))
                    && driver.SaveTransferHistoryData(Transfer(3, 2, 2)) && driver.SaveTransferHistoryData(Transfer(4, 3, 0, 3));
         }},
        {"a download of a scene not cached", [&] { return driver.SaveTransferHistoryData(Transfer(5, 500, 0)); }},
        {"the scene of that download cached", [&] { return driver.SaveCacheScene(Scene(500)); }},
        {"a download finished", [&] { return driver.DeleteTransferHistoryData(1, 2, 20, 20); }},
        {"a download removed", [&] { return driver.DeleteTransferHistoryData(2, 6, 0, 20); }},
        {"a finished download failed again",
         [&] { return db.Exec("update my_transfer_history set result_type = 3 where record_id = 1"); }},
        {"a download saved again for its item", [&] { return driver.SaveTransferHistoryData(Transfer(6, 500, 0)); }},
        {"two plans saved",
         [&] {
             // The first argument becomes the plan's id and the second its account, which later
             // steps use to save the plan again, move it or remove it. Saving the same id again
             // must not raise the number.
             return driver.SaveLoadedScene(PlayerPlan("2024-01-01 10:00:00", "demo"))
                    && driver.SaveLoadedScene(PlayerPlan("2024-01-01 11:00:00", "demo"));
         }},
        {"a plan saved again", [&] { return driver.SaveLoadedScene(PlayerPlan("2024-01-01 10:00:00", "demo")); }},
        {"a plan of another account",
         [&] { return driver.SaveLoadedScene(PlayerPlan("2024-01-02 10:00:00", "other")); }},
        {"a plan moved to another account",
         [&] { return db.Exec("update user_project_scene set userId = 'other' where id = '2024-01-01 11:00:00'"); }},
        {"a plan removed", [&] { return driver.RemoveMyProjectScene("2024-01-01 10:00:00"); }},
        {"the cached scenes cleared", [&] { return driver.ClearTable("cache_scenes"); }},
        {"a scene downloaded after the clear", [&] { return driver.AddLoadedScene(Scene(7)); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.label);
        // A step that fails ends the test, because the ones after it would run on a store in the
        // wrong state and report misleading differences.
        ASSERT_TRUE(step.change());
        const Counts fresh = FreshCounts(db);
        EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(fresh));
        const auto loaded = fresh.find({"loaded_scenes", user});
        // An owner without rows has no entry in the fresh map, so a missing key means zero rows,
        // not an error.
        const int rows = loaded == fresh.end() ? 0 : loaded->second;
        // Rounds up for pages of two: 3 rows give 4 / 2 = 2 pages, 1 row gives 1, and none gives
        // 0. Asked after each step, it also shows that the driver does not go on using a page
        // count from before another connection's write.
        EXPECT_EQ(LoadedPages(driver, SessionUser(), 2), (rows + 1) / 2);
        EXPECT_EQ(StaleTypes(db), QStringList());
    }
    EXPECT_EQ(db.Value("select count(*) from list_row_count where kept_rows < 0").toInt(), 0);
    EXPECT_FALSE(driver.ClearTable("list_row_count")) << "the counts are never emptied alone";
}

TEST(ListRowCount, WritesThatFailLeaveTheCountsAsTheyWere)
{
    StoreInspector db;
    CountDriver driver;
    ASSERT_TRUE(driver.AddLoadedScene(Scene(1)));
    ASSERT_TRUE(driver.AddLoadedScene(Scene(2)));
    ASSERT_TRUE(driver.SaveTransferHistoryData(Transfer(1, 1, 0)));
    ASSERT_TRUE(driver.SaveLoadedScene(PlayerPlan("2024-01-01 10:00:00", "demo")));
    // Taken once, after the successful writes. The failures below share one store, and since each
    // must leave it as it was, this one copy serves for all of them.
    const Counts before = KeptCounts(db);
    ASSERT_EQ(CountsText(before), CountsText(FreshCounts(db)));
    // The key of a row that stays in the list throughout, used below to make an insert collide
    // with it.
    const int takenId = db.Value("select max(id) from loaded_scenes").toInt();

    const struct
    {
        const char *label;
        std::function<void()> write;
    } failures[] = {
        {"a transaction undone",
         [&] {
             // The writes inside report success, and the rollback then takes them back. The
             // triggers' changes to the counts belong to the same transaction, so they have to go
             // back together with the rows.
             CountDriver::StoreTransaction transaction(&driver);
             EXPECT_TRUE(driver.AddLoadedScene(Scene(3)));
             EXPECT_TRUE(driver.RemoveLoadedScene(1));
             EXPECT_TRUE(driver.SaveTransferHistoryData(Transfer(2, 2, 0)));
             EXPECT_TRUE(driver.RemoveMyProjectScene("2024-01-01 10:00:00"));
             EXPECT_TRUE(transaction.Rollback());
         }},
        {"an add on a taken key",
         [&] {
             // The statement is meant to fail, so whatever is printed meanwhile is captured and
             // dropped to keep it out of the test's output.
             testing::internal::CaptureStdout();
             EXPECT_FALSE(driver.ExecBound("insert into loaded_scenes (id,scene_id,status,uid) values (?,?,?,?)",
                                           {takenId, 2, 0, SessionUser()}));
             testing::internal::GetCapturedStdout();
         }},
        {"a statement whose second row fails",
         [&] {
             testing::internal::CaptureStdout();
             // The first selected row has a free key and goes in, firing the add trigger; the
             // second hits the taken key. SQLite then undoes the whole statement, including the
             // first row and what its trigger added to the count.
             EXPECT_FALSE(driver.ExecBound("insert into loaded_scenes (id,scene_id,status,uid) "
                                           "select ?, 1, 0, ? union all select ?, 2, 0, ?",
                                           {takenId + 100, SessionUser(), takenId, SessionUser()}));
             testing::internal::GetCapturedStdout();
         }},
        {"a download on a record number of another item", [&] { EXPECT_FALSE(driver.SaveTransferHistoryData(Transfer(1, 2, 0))); }},
        {"a cached scene whose text does not parse",
         [&] {
             // Uses the id of a scene that is already cached and downloaded. If the old row were
             // removed before the text turned out to be cut short, the fresh count would drop and
             // show it.
             ItemDataModel broken = Scene(1);
             broken.Set_ExpandJson("{\"id\": ");
             EXPECT_FALSE(driver.SaveCacheScene(broken));
         }},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.label);
        failure.write();
        // Both sides are compared with the starting numbers. Comparing them just with each other
        // would miss a failed write that changed the rows and the counts alike.
        EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(before));
        EXPECT_EQ(CountsText(FreshCounts(db)), CountsText(before));
    }
}

TEST(ListRowCount, APageReadInsideAnUndoneTransactionIsNotKept)
{
    // A page read while a transaction is open sees its changes; once they
    // are undone, the next read must count the list as it is again.
    StoreInspector db;
    CountDriver driver;
    ASSERT_TRUE(driver.AddLoadedScene(Scene(1)));
    ASSERT_TRUE(driver.AddLoadedScene(Scene(2)));
    const int user = SessionUser();
    // This first read gives the driver a page count of 2 that it may remember, so the reads that
    // follow test whether it is renewed at the right moments.
    EXPECT_EQ(LoadedPages(driver, user, 1), 2);
    {
        CountDriver::StoreTransaction transaction(&driver);
        ASSERT_TRUE(driver.AddLoadedScene(Scene(3)));
        EXPECT_EQ(LoadedPages(driver, user, 1), 3);
        ASSERT_TRUE(transaction.Rollback());
    }
    // Confirms that the rows themselves are back to two. A wrong number from the next read would
    // then come from something the driver kept from inside the transaction, not from the rollback.
    EXPECT_EQ(db.Value("select count(*) from loaded_scenes").toInt(), 2);
    EXPECT_EQ(LoadedPages(driver, user, 1), 2);
}

TEST(ListRowCount, StoreWrittenWithoutTheCountsIsCountedOnItsFirstOpen)
{
    const struct
    {
        const char *label;
        // Statements run in this order on a complete store. The triggers are dropped before the
        // tables they write to, since a trigger that names a missing table would make the plain
        // inserts below fail. In the second case deletes are still counted but adds are not, so
        // the kept numbers fall behind.
        QStringList takeAway;
    } stores[] = {
        {"no count table, no triggers",
         {"drop trigger list_row_count_loaded_add", "drop trigger list_row_count_loaded_delete",
          "drop trigger list_row_count_loaded_change", "drop trigger list_row_count_transfer_add",
          "drop trigger list_row_count_transfer_delete", "drop trigger list_row_count_transfer_change",
          "drop trigger list_row_count_cache_add", "drop trigger list_row_count_cache_delete",
          "drop trigger list_row_count_cache_change", "drop trigger list_row_count_plan_add",
          "drop trigger list_row_count_plan_delete", "drop trigger list_row_count_plan_change",
          "drop trigger list_row_count_typed_cache_add", "drop trigger list_row_count_typed_cache_delete",
          "drop trigger list_row_count_typed_cache_change", "drop trigger list_row_count_typed_add",
          "drop trigger list_row_count_typed_delete", "drop trigger list_row_count_typed_change",
          "drop trigger list_row_count_typed_loaded_add", "drop trigger list_row_count_typed_loaded_delete",
          "drop trigger list_row_count_typed_loaded_change", "drop table list_row_count",
          "drop table scene_ue4_type"}},
        {"one trigger missing", {"drop trigger list_row_count_loaded_add"}},
    };
    for (const auto &older : stores) {
        SCOPED_TRACE(older.label);
        // Made anew for each case: both insert rows with the same ids, so they cannot share one
        // store.
        StoreInspector db;
        {
            // This driver sets the store up with its current tables and triggers and adds one row.
            // The block closes it before anything is taken away, so the next driver starts with a
            // real open.
            CountDriver first;
            ASSERT_TRUE(first.AddLoadedScene(Scene(1)));
        }
        for (const QString &statement : older.takeAway)
            ASSERT_TRUE(db.Exec(statement)) << statement.toStdString();
        // Rows an older build writes: scenes of two users, one without its
        // cached scene, downloads and plans.
        for (int id = 2; id <= 40; ++id) {
            // Scenes 9, 18, 27 and 36 get no cached row, so a count that ignores the join with
            // cache_scenes comes out too high.
            if (id % 9 != 0) {
                ASSERT_TRUE(db.Exec(QString("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                                            "values (%1,'scene %1',3,'_3_','4.18','{}')")
                                        .arg(id)));
            }
            // Multiples of 4 go to the other user. With scene 1 from the driver, the session user
            // holds 30 rows, 27 of them cached, and the other user holds 10, of which 9 are
            // cached.
            ASSERT_TRUE(db.Exec(QString("insert into loaded_scenes (scene_id,status,uid) values (%1,1,%2)")
                                    .arg(id)
                                    .arg(id % 4 == 0 ? kOtherUser : SessionUser())));
            // Results run through 0, 1 and 2, and those with 2 are left out of the downloads list.
            // Record number and scene id are the same here.
            ASSERT_TRUE(db.Exec(QString("insert into my_transfer_history "
                                        "(record_id,title,local_path,total_size,file_type,transfer_type,result_type,uid,id) "
                                        "values (%1,'t','','1|2',0,1,%2,%3,%1)")
                                    .arg(id)
                                    .arg(id % 3)
                                    .arg(SessionUser())));
            ASSERT_TRUE(db.Exec(QString("insert into user_project_scene "
                                        "(id,userId,name,thumb,style,status,createTime,lastModify,sceneId,sceneName) "
                                        "values ('t%1','%2','p','','s',0,'t%1','t',1,'s')")
                                    .arg(id, 3, 10, QChar('0'))
                                    .arg(id % 5 == 0 ? "other" : "demo")));
        }
        // Both copies are taken before the second driver opens the store, as opening it is the
        // step under test and must leave these rows alone.
        const QStringList stored = StoredRows(db);
        const Counts fresh = FreshCounts(db);

        CountDriver second;
        ASSERT_TRUE(second.IsStoreOpen());
        // (Counted afresh again: the kept player types, read from the texts,
        // are dropped with the triggers and read again when needed.)
        EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(FreshCounts(db)));
        EXPECT_EQ(StoredRows(db), stored) << "no stored row is lost or changed";
        // Seven groups of three triggers, for add, delete and change. This number and the drop
        // statements above have to be updated together when a trigger is added or removed.
        EXPECT_EQ(db.Value("select count(*) from sqlite_master where type='trigger'").toInt(), 21);
        // Rounds up for pages of five: 27 rows give 31 / 5 = 6 pages. The at call throws if the
        // session user has no entry, so an empty list cannot pass unnoticed.
        EXPECT_EQ(LoadedPages(second, SessionUser(), 5), (fresh.at({"loaded_scenes", QString::number(SessionUser())}) + 4) / 5);

        // Kept from then on.
        ASSERT_TRUE(second.AddLoadedScene(Scene(41)));
        ASSERT_TRUE(second.RemoveLoadedScene(2));
        EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(FreshCounts(db)));
    }
}

// A store whose count triggers are an earlier build's (the same names, other
// statements that keep the same numbers): the current ones take their place
// on the next open, and the kept numbers go on as they were.
TEST(ListRowCount, TriggersOfAnEarlierBuildAreReplacedAndTheCountsStay)
{
    StoreInspector db;
    {
        CountDriver first;
        for (int id = 1; id <= 6; ++id)
            ASSERT_TRUE(first.AddLoadedScene(Scene(id)));
        // Puts scene 2 in the downloads list as well as the downloaded one, so replacing its
        // cached row at the end touches both numbers.
        ASSERT_TRUE(first.SaveTransferHistoryData(Transfer(1, 2, 1)));
    }
    // The earlier form of one trigger: the owner's rows walked by their user.
    ASSERT_TRUE(db.Exec("drop trigger list_row_count_cache_delete"));
    // Stands under a name the current build also uses, so a check for names alone would take it
    // for up to date. Only the text of the statement tells the two apart.
    ASSERT_TRUE(db.Exec("create trigger list_row_count_cache_delete after delete on cache_scenes begin "
                        "update list_row_count set kept_rows = kept_rows - (select count(*) from loaded_scenes r "
                        "where r.scene_id = old.id and r.uid = list_row_count.owner) "
                        "where list = 'loaded_scenes' and owner in (select uid from loaded_scenes r "
                        "where r.scene_id = old.id); end"));
    const Counts before = KeptCounts(db);

    CountDriver second;
    ASSERT_TRUE(second.IsStoreOpen());
    QStringList stored;
    // The first two words are cut off before comparing, because SQLite keeps them as CREATE
    // TRIGGER in capitals however they were typed. What is left starts at the trigger's name.
    for (const QVariantList &row : db.Rows("select sql from sqlite_master where type='trigger' order by name"))
        stored << row.at(0).toString().section(' ', 2);
    QStringList expected;
    for (const QString &trigger : LocalStoreDataDriver::ListCountTriggers())
        expected << trigger.section(' ', 2);
    // Both lists are sorted because the comparison goes element by element, and the driver need
    // not list its triggers by name.
    expected.sort();
    stored.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(before));
    EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(FreshCounts(db)));

    // Kept by the new triggers: a cached scene replaced, one removed.
    ASSERT_TRUE(second.SaveCacheScene(Scene(2)));
    // Runs the very trigger that was replaced: scene 3 is still in the downloaded list, so
    // removing its cached row must lower that number from 6 to 5.
    ASSERT_TRUE(second.ExecBound("delete from cache_scenes where id = ?", {3}));
    EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(FreshCounts(db)));
}

namespace {

// One list of the store read page by page, against a plain OFFSET read of the
// same rows.
struct PagedList
{
    const char *name;
    // The ids of a page as the driver gives them, with their positions.
    std::function<bool(int pageNo, int pageSize, int &pages, QList<int> &positions, QStringList &ids)> read;
    // The ids of the same rows, read with LIMIT/OFFSET.
    QString offsetSql;
    // Bound to the first placeholder of offsetSql, ahead of limit and offset. It is a variant
    // because the scene lists belong to a numeric user and the plans to an account name.
    QVariant owner;
    bool positioned = true;  // the page is keyed by position in the list
};

} // namespace

TEST(ListRowCount, PagesInAnyOrderAreThoseOfAPlainOffsetRead)
{
    StoreInspector db;
    CountDriver driver;
    const int user = SessionUser();
    for (int id = 1; id <= 157; ++id) {
        // Every thirteenth scene is not cached, which leaves holes in the downloaded and
        // downloading lists. Paging by key distance instead of by listed rows would give pages of
        // the wrong length.
        if (id % 13 != 0) {
            ASSERT_TRUE(db.Exec(QString("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                                        "values (%1,'scene %1',3,'_3_','4.18','{}')")
                                    .arg(id)));
        }
        ASSERT_TRUE(db.Exec(QString("insert into loaded_scenes (scene_id,status,uid) values (%1,1,%2)")
                                .arg(id)
                                .arg(id % 10 == 0 ? kOtherUser : user)));
        // Record numbers fall as scene ids rise, 999 for scene 1 and 843 for scene 157, so a page
        // in insertion or scene order does not match one ordered by record number. Results of 2
        // are left out of the list.
        ASSERT_TRUE(db.Exec(QString("insert into my_transfer_history "
                                    "(record_id,title,local_path,total_size,file_type,transfer_type,result_type,uid,id) "
                                    "values (%1,'t','','1|2',0,1,%2,%3,%4)")
                                .arg(1000 - id)
                                .arg(id % 4)
                                .arg(user)
                                .arg(id)));
        // As 157 is prime, id * 7 % 157 takes each value from 0 to 156 once, in mixed order: id 1
        // gives t007 and id 23 gives t004. The three digits make text order agree with number
        // order.
        ASSERT_TRUE(db.Exec(QString("insert into user_project_scene "
                                    "(id,userId,name,thumb,style,status,createTime,lastModify,sceneId,sceneName) "
                                    "values ('t%1','demo','plan %1','','s',0,'t%1','t',1,'s')")
                                .arg(id * 7 % 157, 3, 10, QChar('0'))));
    }

    const std::vector<PagedList> lists = {
        {"downloaded scenes",
         [&](int pageNo, int pageSize, int &pages, QList<int> &positions, QStringList &ids) {
             QMap<int, ListItemDataModel> page;
             const bool ok = driver.QueryLoadedScenes(user, StringMap(), page, pages, pageNo, pageSize);
             // QMap keeps its keys in ascending order, and the loop over its values follows the
             // same order, so positions and ids line up entry by entry.
             positions = page.keys();
             for (const ListItemDataModel &item : page)
                 ids << QString::number(item.Get_Id());
             return ok;
         },
         "select b.id from loaded_scenes a, cache_scenes b where a.scene_id = b.id and a.uid = ? "
         "order by a.id desc limit ? offset ?",
         user, true},
        {"scene downloads",
         [&](int pageNo, int pageSize, int &pages, QList<int> &positions, QStringList &ids) {
             QMap<int, TransferDataModel> page;
             const bool ok = driver.QueryDownloadingScenes(user, StringMap(), page, pages, pageNo, pageSize);
             // Keyed by record number, which is also the list's order.
             positions.clear();
             for (const TransferDataModel &record : page)
                 ids << QString::number(record.Get_RecordId());
             return ok;
         },
         "select a.record_id from my_transfer_history a, cache_scenes b where a.transfer_type = 1 "
         "and a.result_type <> 2 and a.result_type <> 6 and a.id = b.id and a.uid = ? "
         "order by a.record_id limit ? offset ?",
         user, false},
        {"plans",
         [&](int pageNo, int pageSize, int &pages, QList<int> &positions, QStringList &ids) {
             QMap<int, ListItemDataModel> page;
             const bool ok = driver.QueryMyProjectScenes("demo", StringMap(), page, pages, pageNo, pageSize);
             positions = page.keys();
             for (const ListItemDataModel &item : page)
                 ids << item.Get_Name();
             return ok;
         },
         "select a.name from user_project_scene a where a.userId = ? order by a.id desc limit ? offset ?", "demo", true},
    };

    for (const PagedList &list : lists) {
        // Covers a page for each row, sizes that leave a short last page, and 500, which is larger
        // than any of the lists and puts everything on one page.
        for (int pageSize : {1, 7, 20, 64, 500}) {
            const QString countSql = "select count(*) from (" + QString(list.offsetSql).replace(" limit ? offset ?", "") + ")";
            const int rows = db.Value(countSql, {list.owner}).toInt();
            // Makes sure there are enough rows to page through; on an empty list no page would be
            // wrong and the comparisons would prove little.
            ASSERT_GT(rows, 60) << list.name;
            // Rounds up: the 131 downloaded scenes in pages of 7 give 137 / 7 = 19 pages, the last
            // with 5 rows.
            const int last = (rows + pageSize - 1) / pageSize;
            QList<int> forward, backward, jumps;
            for (int p = 1; p <= last; ++p) {
                forward << p;
                backward.prepend(p);
            }
            // Mixes far jumps, neighbours in both directions and returns to pages already read.
            // With 19 pages it is 19, 1, 10, 9, 11, 18, 19, 2, 1.
            jumps = {last, 1, (last + 1) / 2, (last + 1) / 2 - 1, (last + 1) / 2 + 1, last - 1, last, 2, 1};
            const std::vector<std::pair<const char *, QList<int>>> orders = {
                {"forward", forward}, {"backward", backward}, {"jumping about", jumps}};
            for (const auto &order : orders) {
                for (int pageNo : order.second) {
                    // With a single page the sequence above contains 0, which is skipped. It also
                    // contains 2, which is read on purpose: a page past the end must be empty
                    // while the page count stays 1.
                    if (pageNo < 1)
                        continue;
                    SCOPED_TRACE(testing::Message() << list.name << ", pages of " << pageSize << ", " << order.first
                                                    << ", page " << pageNo);
                    int pages = -1;
                    QList<int> positions;
                    QStringList ids;
                    ASSERT_TRUE(list.read(pageNo, pageSize, pages, positions, ids));
                    EXPECT_EQ(pages, last);
                    QStringList expected;
                    for (const QVariantList &row : db.Rows(list.offsetSql, {list.owner, pageSize, (pageNo - 1) * pageSize}))
                        expected << row.at(0).toString();
                    // Positions count from 0 over the whole list, not within the page: page 3 of 7
                    // starts at 14. The number of them follows the rows really found, so a short
                    // last page is covered.
                    QList<int> expectedPositions;
                    for (int i = 0; i < expected.size(); ++i)
                        expectedPositions << (pageNo - 1) * pageSize + i;
                    ASSERT_EQ(ids, expected);
                    if (list.positioned) {
                        ASSERT_EQ(positions, expectedPositions);
                    }
                }
            }
        }
    }

    // A change between two pages: the next page is read afresh, not from the
    // edge of the page before it.
    QMap<int, ListItemDataModel> page;
    int pages = 0;
    ASSERT_TRUE(driver.QueryLoadedScenes(user, StringMap(), page, pages, 1, 10));
    // Removes the three newest rows, those of scenes 157, 156 and 155, from the other connection.
    // Scene 156 was not cached and so not listed, which means the list moves up by two and page 2
    // now starts at what was position 12.
    ASSERT_TRUE(db.Exec(QString("delete from loaded_scenes where id in "
                                "(select id from loaded_scenes where uid = %1 order by id desc limit 3)")
                            .arg(user)));
    // Emptied so that nothing from page 1 can be mixed into the ids compared below.
    page.clear();
    ASSERT_TRUE(driver.QueryLoadedScenes(user, StringMap(), page, pages, 2, 10));
    QStringList ids;
    for (const ListItemDataModel &item : page)
        ids << QString::number(item.Get_Id());
    QStringList expected;
    for (const QVariantList &row : db.Rows(lists.front().offsetSql, {user, 10, 10}))
        expected << row.at(0).toString();
    EXPECT_EQ(ids, expected);
}

// A type-filtered page reads the player types the store keeps, each read once
// from its scene's text when the scene was saved, not every text again after
// each change; a scene saved again has its type read again.
TEST(ListRowCount, TypeFilteredPagesReadTheKeptTypes)
{
    StoreInspector db;
    CountDriver driver;
    for (int id = 1; id <= 6; ++id)
        ASSERT_TRUE(driver.AddLoadedScene(Scene(id)));  // odd ids type 2, even ones type 1
    auto typed = [&](int type) {
        QMap<int, ListItemDataModel> page;
        int pages = -1;
        EXPECT_TRUE(driver.QueryLoadedScenes(SessionUser(), {{"ue4_type", QString::number(type)}}, page, pages, 1, 10));
        QList<int> ids;
        for (const ListItemDataModel &item : page)
            ids << item.Get_Id();
        // Ten rows to a page hold the six scenes at once, so the filtered page count can be just 0
        // or 1. It must follow the filter and not the length of the whole list.
        EXPECT_EQ(pages, ids.isEmpty() ? 0 : 1);
        return ids;
    };
    EXPECT_EQ(typed(2), (QList<int>{5, 3, 1}));
    EXPECT_EQ(db.Value("select count(*) from scene_ue4_type").toInt(), 6);
    // Scene 4's kept type says 2 while its text says 1: the page follows the kept type.
    ASSERT_TRUE(db.Exec("update scene_ue4_type set ue4_type = 2 where id = 4"));
    EXPECT_EQ(typed(2), (QList<int>{5, 4, 3, 1}));
    // Changing the kept type by hand must move the scene between the per-type numbers too: type 1
    // goes from 3 to 2 and type 2 from 3 to 4.
    EXPECT_EQ(CountsText(KeptCounts(db)), CountsText(FreshCounts(db)));
    // Saving the scene puts the type from its text, 1, back in place of the altered one, so scene
    // 4 leaves the type 2 page and returns to the type 1 page.
    ASSERT_TRUE(driver.SaveCacheScene(Scene(4)));
    EXPECT_EQ(typed(2), (QList<int>{5, 3, 1}));
    EXPECT_EQ(typed(1), (QList<int>{6, 4, 2}));
    EXPECT_EQ(StaleTypes(db), QStringList());
}
