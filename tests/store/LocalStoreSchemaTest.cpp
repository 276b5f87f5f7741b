/*
 * Pins the SQLite format of the local store and the contract of the calls that write to it. The
 * store tests build a StoreInspector first and then a SchemaDriver: work goes in through the
 * driver or its LocalStore, and the inspector reads the result back, so expectations are checked
 * against what is stored as well as what a call returns. kSchema is the expected format, compared
 * with the real tables through TableNames and ColumnText. The last test needs no store, since it
 * looks only at the SQL text the models build. A deliberate change of the format has to be made
 * here too.
 */
#include "store/BaseStoreModel.h"
#include "store/LocalStore.h"
#include "store/LocalStoreDataDriver.h"
#include "store/UserSettingStoreModel.h"
#include "tests/store/StoreInspector.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <map>

#include <sys/stat.h>

namespace {

// The database format, column by column: "name type [nn] [d0] [pk]" where nn is
// "not null", d0 "default 0" and pk the table's key column.
const std::map<QString, QStringList> kSchema = {
    {"kv_user_setting", {"key varchar(50) pk", "value varchar(400)"}},
    {"local_login", {"id integer nn pk", "email varchar(50) nn", "psw varchar(50)", "nick varchar(200)"}},
    {"soft_info", {"id integer nn pk", "json_str varchar(500) nn"}},
    {"space", {"id integer nn pk", "name varchar(30) nn"}},
    {"color", {"id integer nn pk", "name varchar(30) nn"}},
    {"style", {"id integer nn pk", "name varchar(30) nn"}},
    {"model_category",
     {"id integer nn pk", "name varchar(70) nn", "parent_id integer nn d0", "category_ids varchar(30) nn"}},
    {"models",
     {"id integer nn pk", "name varchar(70) nn", "type integer nn", "model_ctg_id integer nn",
      "space_ids varchar(30) nn", "style_ids varchar(30) nn", "color_id integer nn", "thumb varchar(265) nn",
      "max_model varchar(265) nn", "skp_model varchar(265) nn", "third_model_category_id integer nn",
      "is_del integer nn", "is_thumb_loaded boolean nn d0", "is_max_model_loaded boolean nn d0",
      "is_skp_model_loaded boolean nn d0", "good_id integer nn d0", "good_name varchar(265)",
      "good_url varchar(265)"}},
    {"texture_category", {"id integer nn pk", "name varchar(70) nn", "parent_id integer nn d0"}},
    {"textures",
     {"id integer nn pk", "name varchar(265) nn", "length integer nn", "width integer nn", "color_id integer nn",
      "skin_ctg_id integer nn", "space_ids varchar(30) nn", "style_ids varchar(30) nn", "thumb varchar(265) nn",
      "third_model_category_id integer nn", "is_del integer nn", "is_thumb_loaded boolean nn d0"}},
    {"model_category_rel", {"id integer nn pk", "key varchar(70) nn", "ids varchar(300) nn"}},
    {"loaded_models",
     {"id integer nn pk", "name varchar(70) nn", "ctg_id integer nn", "thumb varchar(265) nn",
      "skp_model varchar(265) nn", "cloud_model varchar(265) nn", "max_model varchar(265) nn", "price double nn",
      "status integer nn", "type integer nn", "sortIndex integer nn", "is_del integer nn", "isFree integer nn",
      "isPublic integer nn", "userId integer nn", "userName varchar(130) nn", "createUserId integer nn",
      "createUserName varchar(130) nn", "createDate datetime nn", "modifiedDate datetime nn",
      "content varchar(300)", "expand_json varchar(1000)", "has_goods integer nn d0"}},
    {"user_news",
     {"id integer nn pk", "title varchar(50) nn", "summary varchar(300)", "url varchar(300) nn",
      "pic varchar(300)", "create_time varchar(50)", "uid integer nn", "is_del integer nn",
      "expand_json varchar(1000)"}},
    {"my_tasks",
     {"id integer nn pk", "pid integer nn", "title varchar(100) nn", "local_path varchar(300)",
      "is_fail integer nn", "type integer nn", "uid integer nn", "expand_json varchar(500)"}},
    {"my_transfer_history",
     {"record_id integer nn pk", "id integer nn", "title varchar(100) nn", "local_path varchar(300)",
      "total_size varchar(80)", "file_type integer nn", "transfer_type integer nn", "result_type integer nn",
      "uid integer nn", "expand_json varchar(500)"}},
    {"cache_scenes",
     {"id integer nn pk", "name varchar(70) nn", "ctg_id integer nn", "style_ids varchar(150)",
      "ue4Version varchar(70) nn", "expand_json varchar(1000)"}},
    {"loaded_scenes",
     {"id integer nn pk", "scene_id integer nn", "status integer nn", "uid integer nn", "remark varchar(150)"}},
    {"user_project_scene",
     {"id varchar(150) nn pk", "userId varchar(50) nn", "name varchar(250) nn", "thumb varchar(260) nn",
      "style varchar(50) nn", "status integer nn", "remark varchar(150)", "createTime varchar(50) nn",
      "lastModify varchar(50) nn", "sceneId integer nn", "sceneName varchar(250) nn", "expand_json varchar(500)",
      "expand_1 varchar(50)", "expand_2 varchar(50)", "expand_3 varchar(50)"}},
    {"ue4_unhandled_msg",
     {"id varchar(150) nn pk", "cmd integer nn", "userId varchar(50) nn", "msg_json varchar(500)",
      "expand_json varchar(500)", "expand_1 varchar(50)", "expand_2 varchar(50)", "expand_3 varchar(50)"}},
    // The kept numbers of rows of the long lists, by list and owner (the
    // owner column takes the owner's value as it is stored).
    {"list_row_count", {"list varchar(40) nn pk", "owner  nn pk", "kept_rows integer nn"}},
    // The player type read from each cached scene's JSON text, kept beside it.
    {"scene_ue4_type", {"id integer nn pk", "ue4_type integer nn"}},
    {"user_operation_sum",
     {"id integer nn pk", "type integer nn", "uid integer nn", "total integer", "expand_json varchar(500)"}},
};

// One column as PRAGMA table_info reports it, in the notation of kSchema.
QString ColumnText(const QVariantList &info)
{
    // SQLite reports the standard type names in upper case.
    QString text = info.value(1).toString() + " " + info.value(2).toString().toLower();
    // A table_info row holds cid, name, type, notnull, dflt_value and pk, so index 3 is the
    // not-null flag. The order of these checks fixes the order of the marks: good_id of models
    // becomes "good_id integer nn d0".
    if (info.value(3).toInt())
        text += " nn";
    // Without a default clause the value is NULL, so the test is for null and not for zero: a
    // default of 0 is a value and has to yield "d0".
    if (!info.value(4).isNull())
        text += " d" + info.value(4).toString();
    // pk is the column's place in the key, counted from 1, and 0 outside it. In list_row_count,
    // list has 1 and owner 2, and both become "pk"; the order of the key columns is therefore not
    // compared.
    if (info.value(5).toInt())
        text += " pk";
    // A column declared without a type leaves an empty word between two spaces, which is why
    // kSchema spells "owner  nn pk" with a double space.
    return text;
}

// SQLite sorts the names by bytes, which for these ASCII names is also the order of the keys in
// the std::map kSchema, so both can be compared as joined text. SQLite's internal tables would be
// listed as well: a key declared AUTOINCREMENT would add sqlite_sequence.
QStringList TableNames(StoreInspector &db)
{
    QStringList names;
    for (const QVariantList &row : db.Rows("select name from sqlite_master where type='table' order by name"))
        names << row.value(0).toString();
    return names;
}

// Reaches the driver's protected members.
class SchemaDriver : public LocalStoreDataDriver
{
public:
    using LocalStoreDataDriver::ExecBound;
    using LocalStoreDataDriver::topCategoryNames;
    // The pointer is borrowed from the driver's smart pointer: don't delete it, and don't use it
    // after the driver is gone.
    LocalStore *Store() { return store.get(); }
};

} // namespace

TEST(LocalStoreSchema, NewDataFolderGetsFileUWithExactlyTheTablesOfItsFormat)
{
    StoreInspector db;
    // Shows that the inspector alone makes no store file, so the file found further down comes
    // from the driver.
    ASSERT_FALSE(QFile::exists(db.StoreFile()));
    SchemaDriver driver;
    ASSERT_TRUE(driver.IsStoreOpen());
    ASSERT_TRUE(QFile::exists(db.StoreFile()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(db.StoreFile()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 leaves reading and writing
    // to the owner and nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the store holds the remembered login";

    QStringList expected;
    for (const auto &table : kSchema)
        expected << table.first;
    // Comparing the whole list catches a surplus table as well as a missing one.
    EXPECT_EQ(TableNames(db).join(",").toStdString(), expected.join(",").toStdString());

    for (const auto &table : kSchema) {
        QStringList columns;
        for (const QVariantList &info : db.Rows("pragma table_info(" + table.first + ")"))
            columns << ColumnText(info);
        EXPECT_EQ(columns.join(", ").toStdString(), table.second.join(", ").toStdString()) << table.first.toStdString();
    }
    // SQLite keeps the statement as sent, with only its first words in upper case.
    EXPECT_EQ(db.Value("select sql from sqlite_master where name='kv_user_setting'").toString(),
              "CREATE TABLE kv_user_setting(key varchar(50), value varchar(400),PRIMARY KEY (key))");
    EXPECT_EQ(db.Value("select sql from sqlite_master where name='local_login'").toString(),
              "CREATE TABLE local_login(id integer not null,email varchar(50) not null,psw varchar(50),"
              "nick varchar(200),primary key (id))");
    // Beside the tables, only the indexes the reads and deletes by key need.
    QStringList indexes;
    // SQLite makes an index of its own for a key such as the varchar one of kv_user_setting and
    // records it with a null sql. The condition leaves those out and keeps the indexes made by a
    // statement.
    for (const QVariantList &row :
         db.Rows("select name || ' on ' || tbl_name from sqlite_master where type='index' and sql is not null order by name"))
        indexes << row.value(0).toString();
    EXPECT_EQ(indexes.join(", ").toStdString(),
              "loaded_scenes_by_scene on loaded_scenes, loaded_scenes_by_user on loaded_scenes, "
              "my_transfer_history_by_item on my_transfer_history, my_transfer_history_by_user on my_transfer_history, "
              "user_project_scene_by_user on user_project_scene");
}

TEST(LocalStoreSchema, ExistingTablesStayAndOnlyMissingOnesAreCreatedAgain)
{
    StoreInspector db;
    {
        // The inner scope destroys the first driver before the tables are changed, so the second
        // one starts on a store that already has content.
        SchemaDriver first;
        ASSERT_TRUE(first.ExecBound("insert into color (id,name) values (?,?)", {7, QString("red")}));
        ASSERT_TRUE(first.ExecBound("insert into space (id,name) values (?,?)", {3, QString("hall")}));
    }
    ASSERT_TRUE(db.Exec("drop table space"));
    // A table from an older build with other columns is left as it is.
    ASSERT_TRUE(db.Exec("drop table style"));
    ASSERT_TRUE(db.Exec("create table style(id integer, legacy text)"));
    // A store of an older build had no indexes: it gets them.
    ASSERT_TRUE(db.Exec("drop index loaded_scenes_by_user"));

    SchemaDriver second;
    // 22 is the number of tables in kSchema: style counts in its old form and space counts again
    // after being dropped. A table added to the format changes this number too.
    EXPECT_EQ(TableNames(db).size(), 22);
    EXPECT_EQ(db.Value("select name from color where id = 7").toString(), "red");
    // The row (3, hall) went with the dropped table; the new one starts empty, while color above
    // kept its row.
    EXPECT_EQ(db.Value("select count(*) from space").toInt(), 0);
    EXPECT_EQ(db.Value("select sql from sqlite_master where name='style'").toString(),
              "CREATE TABLE style(id integer, legacy text)");
    EXPECT_EQ(db.Value("select count(*) from sqlite_master where name='loaded_scenes_by_user'").toInt(), 1);
}

// An integer column that is the whole primary key is SQLite's rowid, so an insert without an id
// gets the largest present id plus one. Here 40 is given, the next row gets 41, and after 41 is
// deleted the largest is 40 again, so 41 is handed out a second time. An id can thus come back
// after a delete and doesn't identify a row for good.
TEST(LocalStoreSchema, IntegerKeyIsAssignedOneAboveTheLargest)
{
    StoreInspector db;
    SchemaDriver driver;
    const QString insert = "insert into loaded_scenes (scene_id,status,uid) values (?,?,?)";
    ASSERT_TRUE(driver.ExecBound(insert, {11, 0, 5}));
    ASSERT_TRUE(driver.ExecBound("insert into loaded_scenes (id,scene_id,status,uid) values (?,?,?,?)", {40, 12, 0, 5}));
    ASSERT_TRUE(driver.ExecBound(insert, {13, 0, 5}));
    EXPECT_EQ(db.Value("select id from loaded_scenes where scene_id = 13").toInt(), 41);
    ASSERT_TRUE(driver.ExecBound("delete from loaded_scenes where id = ?", {41}));
    ASSERT_TRUE(driver.ExecBound(insert, {14, 0, 5}));
    EXPECT_EQ(db.Value("select id from loaded_scenes where scene_id = 14").toInt(), 41);
}

TEST(LocalStoreSchema, IsTableExistTakesTheNameAsAValue)
{
    StoreInspector db;
    SchemaDriver driver;
    EXPECT_TRUE(driver.IsTableExist("models"));
    EXPECT_FALSE(driver.IsTableExist("nothing"));
    // Pasted into a quoted SQL string, this name would close the quote and add a condition that is
    // true for any row, giving true. Taken as a value it is merely a name no table has.
    EXPECT_FALSE(driver.IsTableExist("x' OR '1'='1"));
    EXPECT_FALSE(driver.IsTableExist(""));
}

TEST(LocalStoreSchema, TopCategoryNamesAreTheTenOfTheCatalogue)
{
    StoreInspector db;
    SchemaDriver driver;
    // The key lists are compared in order, so the keys have to come out ascending; the names
    // themselves are checked for 2 and 10.
    EXPECT_EQ(driver.topCategoryNames.keys(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(driver.topCategoryNames.value(2), QString::fromUtf8("材质贴图"));
    EXPECT_EQ(driver.topCategoryNames.value(10), QString::fromUtf8("节点详图"));
}

TEST(LocalStoreSchema, StoreThatCannotOpenRefusesEverythingQuietly)
{
    StoreInspector db;
    // SQLite can create a missing file but not the folders above it, so opening fails. The path
    // has to be set before the driver is constructed, which is when the store is opened.
    UserDataDir = db.DataDir() + "missing/folder/";
    SchemaDriver driver;
    EXPECT_FALSE(driver.IsStoreOpen());
    // The table belongs to the format, so false here means that the store could not be asked, not
    // that the table is known to be absent.
    EXPECT_FALSE(driver.IsTableExist("kv_user_setting"));

    // The log's echoes of what came before are on the console first.
    FlushProgramLog();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(driver.Store()->ExeSql("select 1"));
    EXPECT_FALSE(driver.Store()->Transaction());
    EXPECT_FALSE(driver.Store()->Commit());
    EXPECT_FALSE(driver.SaveUserSettings({{"k", "v"}}));
    StringMap settings{{"old", "kept?"}};
    EXPECT_FALSE(driver.LoadUserSettings(settings));
    EXPECT_FALSE(driver.SaveLocalLogin("a@b.c", "pw", "nick"));
    // Log lines still waiting have to reach the capture before it is read, or the empty output
    // would not prove that the refusals were quiet.
    FlushProgramLog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LocalStore, FailedStatementIsReportedOnStandardOutputAndConnectionStaysUsable)
{
    StoreInspector db;
    SchemaDriver driver;
    FlushProgramLog();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(driver.Store()->ExeSql("select * from no_such_table"));
    // Nothing is flushed between the call and this read, so the report has to be on standard
    // output by the time ExeSql returns.
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" check.
    EXPECT_EQ(out.rfind("LocalStore::ExeSql,_err:", 0), 0u) << out;
    EXPECT_NE(out.find("no_such_table"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_TRUE(driver.Store()->ExeSql("insert into color (id,name) values (1,'x')"));
}

TEST(LocalStore, PreparedValuesBindAsTheirKind)
{
    StoreInspector db;
    SchemaDriver driver;
    LocalStore *store = driver.Store();
    struct Case {
        StoreFieldValue value;
        QVariant stored;
    };
    // The conversions at the edges matter most: text that is no number binds as 0 under Integer, a
    // quote needs no escaping, and a null QString under Text is stored as an empty string and not
    // as NULL.
    const std::vector<Case> cases = {
        {StoreFieldValue("42", StoreFieldValue::Integer), QVariant(42)},
        {StoreFieldValue("abc", StoreFieldValue::Integer), QVariant(0)},
        {StoreFieldValue("it's", StoreFieldValue::Text), QVariant(QString("it's"))},
        {StoreFieldValue(QString(), StoreFieldValue::Text), QVariant(QString(""))},
    };
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        // The values fill the placeholders in order. A new id for each case avoids a key clash,
        // and the literal zeros satisfy the not-null columns type and uid.
        ASSERT_TRUE(store->ExePrepared("insert into user_operation_sum (id,type,uid,expand_json) values (?,0,0,?)",
                                       {StoreFieldValue(QString::number(id), StoreFieldValue::Integer), c.value}));
        const QVariant stored = db.Value("select expand_json from user_operation_sum where id = ?", {id});
        // A NULL would also read as "" through toString, so without this check the null QString
        // case would pass even if NULL had been stored. The comparison is by text because the
        // varchar column turns the integer 42 into '42'.
        EXPECT_FALSE(stored.isNull()) << id;
        EXPECT_EQ(stored.toString(), c.stored.toString()) << id;
    }
    // A kind that binds nothing leaves a placeholder without a value.
    EXPECT_FALSE(store->ExePrepared("insert into color (id,name) values (?,?)",
                                    {StoreFieldValue("9", StoreFieldValue::Integer), StoreFieldValue("x", 2)}));
    // The id 9 was a good value, yet the statement is refused as a whole and leaves no row behind.
    EXPECT_EQ(db.Value("select count(*) from color").toInt(), 0);
}

TEST(LocalStore, TransactionKeepsStatementsThatSucceeded)
{
    StoreInspector db;
    SchemaDriver driver;
    LocalStore *store = driver.Store();
    ASSERT_TRUE(store->Transaction());
    EXPECT_TRUE(store->ExeSql("insert into color (id,name) values (1,'a')"));
    testing::internal::CaptureStdout();
    // The second row with id 1 breaks the primary key. By default SQLite undoes just the failing
    // statement and keeps the transaction open, so the row before it survives and the one after it
    // can still be written.
    EXPECT_FALSE(store->ExeSql("insert into color (id,name) values (1,'duplicate')"));
    // Ends the capture and drops the expected error report; GoogleTest allows just one capture of
    // standard output at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(store->ExeSql("insert into color (id,name) values (2,'b')"));
    ASSERT_TRUE(store->Commit());
    // The inner select sorts by id before the names are joined. "a,b" shows that row 1 kept its
    // first name and that both good inserts were committed.
    EXPECT_EQ(db.Value("select group_concat(name, ',') from (select name from color order by id)").toString(), "a,b");
}

TEST(BaseStoreModel, StatementTexts)
{
    UserSettingStoreModel model;
    QString insert = "unchanged";
    QString update;
    QString select;
    model.BuildInsertSql(insert);
    model.BuildUpdateSql(update);
    model.BuildSelectSql(select);
    EXPECT_EQ(insert, "insert into kv_user_setting (key,value) values (?,?)");
    // The key moves into the where clause, so an update binds value and then key, the reverse of
    // the insert. Values bound in insert order would look for the wrong row.
    EXPECT_EQ(update, "update kv_user_setting set value=? where key=?");
    EXPECT_EQ(select, "select key,value from kv_user_setting");

    // A list that lost an entry is described again before the text is built.
    model.fieldNames.pop_back();
    model.BuildUpdateSql(update);
    // The text equals the one built from the full list, so the lost entry did not reach the
    // statement.
    EXPECT_EQ(update, "update kv_user_setting set value=? where key=?");

    // A plain base model describes no table, and its insert and update builders then leave the
    // caller's string as it was. Text left from an earlier build would stay there and look like a
    // fresh statement.
    BaseStoreModel empty;
    QString text = "unchanged";
    empty.BuildInsertSql(text);
    EXPECT_EQ(text, "unchanged");
    empty.BuildUpdateSql(text);
    EXPECT_EQ(text, "unchanged");
}
