#include "store/LocalStoreDataDriver.h"

#include "store/UserSettingStoreModel.h"

#include <QMutexLocker>

void LocalStoreDataDriver::Init()
{
    // Jobs handed off before write into the store they were handed to.
    if (writeQueue)
        writeQueue->WaitForPostedJobs();
    else
        writeQueue = std::make_unique<SerialExecutor>("LocalStoreDataDriver writer");
    // Init again opens a new connection: the old ones end first (the reader
    // before the store's own), with the statements kept on them and what was
    // read through them, so that one store is open at a time.
    ownKept = ConnectionKept();
    readerKept = ConnectionKept();
    {
        QMutexLocker guard(&readerMutex);
        readerOpen = nullptr;
        reader.reset();
        readerRefused = false;
    }
    store.reset();
    userSettingModel.reset(new UserSettingStoreModel());
    store.reset(new LocalStore());
    // The store's own later statements (a first start's end) run among the
    // writer's jobs, on the thread that holds the store's lock for them.
    SerialExecutor *writer = writeQueue.get();
    store->SetWriter([this, writer](std::function<void()> work) {
        ++storeOwnJobs;
        if (!writer->Post([this, work = std::move(work)] {
                work();
                --storeOwnJobs;
            }))
            --storeOwnJobs;
    });
    CreateTables();
    FillTopCategoryNames();
}

QMap<QString, QString> LocalStoreDataDriver::TableStatements()
{
    // No table is ever altered: a store made by an older build keeps its
    // tables, and only missing ones are added.
    QMap<QString, QString> tables;
    tables.insert("kv_user_setting",
                  "create table kv_user_setting(key varchar(50), value varchar(400),PRIMARY KEY (key))");
    tables.insert("local_login",
                  "create table local_login(id integer not null,email varchar(50) not null,psw varchar(50),"
                  "nick varchar(200),primary key (id))");
    tables.insert("soft_info",
                  "create table soft_info(id integer not null,json_str varchar(500) not null,primary key (id))");
    tables.insert("space", "create table space(id integer not null,name varchar(30) not null,primary key (id))");
    tables.insert("color", "create table color(id integer not null,name varchar(30) not null,primary key (id))");
    tables.insert("style", "create table style(id integer not null,name varchar(30) not null,primary key (id))");
    tables.insert("model_category",
                  "create table model_category(id integer not null,name varchar(70) not null,"
                  "parent_id integer not null default 0,category_ids varchar(30) not null,primary key (id))");
    tables.insert("models",
                  "create table models(id integer not null,name varchar(70) not null,type integer not null,"
                  "model_ctg_id integer not null,space_ids varchar(30) not null,style_ids varchar(30) not null,"
                  "color_id integer not null,thumb varchar(265) not null,max_model varchar(265) not null,"
                  "skp_model varchar(265) not null,third_model_category_id integer not null,is_del integer not null,"
                  "is_thumb_loaded boolean not null default 0,is_max_model_loaded boolean not null default 0,"
                  "is_skp_model_loaded boolean not null default 0,good_id integer not null default 0,"
                  "good_name varchar(265),good_url varchar(265),primary key (id))");
    tables.insert("texture_category",
                  "create table texture_category(id integer not null,name varchar(70) not null,"
                  "parent_id integer not null default 0,primary key (id))");
    tables.insert("textures",
                  "create table textures(id integer not null,name varchar(265) not null,length integer not null,"
                  "width integer not null,color_id integer not null,skin_ctg_id integer not null,"
                  "space_ids varchar(30) not null,style_ids varchar(30) not null,thumb varchar(265) not null,"
                  "third_model_category_id integer not null,is_del integer not null,"
                  "is_thumb_loaded boolean not null default 0,primary key (id))");
    tables.insert("model_category_rel",
                  "create table model_category_rel(id integer not null,key varchar(70) not null,"
                  "ids varchar(300) not null,primary key (id))");
    tables.insert("loaded_models",
                  "create table loaded_models(id integer not null,name varchar(70) not null,ctg_id integer not null,"
                  "thumb varchar(265) not null,skp_model varchar(265) not null,cloud_model varchar(265) not null,"
                  "max_model varchar(265) not null,price DOUBLE not null,status integer not null,"
                  "type integer not null,sortIndex integer not null,is_del integer not null,isFree integer not null,"
                  "isPublic integer not null,userId integer not null,userName varchar(130) not null,"
                  "createUserId integer not null,createUserName varchar(130) not null,createDate datetime not null,"
                  "modifiedDate datetime not null,content varchar(300),expand_json varchar(1000),"
                  "has_goods integer not null default 0,primary key (id))");
    tables.insert("user_news",
                  "create table user_news(id integer not null,title varchar(50) not null,summary varchar(300),"
                  "url varchar(300) not null,pic varchar(300),create_time varchar(50),uid integer not null,"
                  "is_del integer not null,expand_json varchar(1000),primary key (id))");
    tables.insert("my_tasks",
                  "create table my_tasks(id integer not null,pid integer not null,title varchar(100) not null,"
                  "local_path varchar(300),is_fail integer not null,type integer not null,uid integer not null,"
                  "expand_json varchar(500),primary key (id))");
    tables.insert("my_transfer_history",
                  "create table my_transfer_history(record_id integer not null,id integer not null,"
                  "title varchar(100) not null,local_path varchar(300),total_size varchar(80),"
                  "file_type integer not null,transfer_type integer not null,result_type integer not null,"
                  "uid integer not null,expand_json varchar(500),primary key (record_id))");
    tables.insert("cache_scenes",
                  "create table cache_scenes(id integer not null,name varchar(70) not null,ctg_id integer not null,"
                  "style_ids varchar(150),ue4Version varchar(70) not null,expand_json varchar(1000),"
                  "primary key (id))");
    tables.insert("loaded_scenes",
                  "create table loaded_scenes(id integer not null,scene_id integer not null,status integer not null,"
                  "uid integer not null,remark varchar(150),primary key (id))");
    tables.insert("user_project_scene",
                  "create table user_project_scene(id varchar(150) not null,userId varchar(50) not null,"
                  "name varchar(250) not null,thumb varchar(260) not null,style varchar(50) not null,"
                  "status integer not null,remark varchar(150),createTime varchar(50) not null,"
                  "lastModify varchar(50) not null,sceneId integer not null,sceneName varchar(250) not null,"
                  "expand_json varchar(500),expand_1 varchar(50),expand_2 varchar(50),expand_3 varchar(50),"
                  "primary key (id))");
    tables.insert("ue4_unhandled_msg",
                  "create table ue4_unhandled_msg(id varchar(150) not null,cmd integer not null,"
                  "userId varchar(50) not null,msg_json varchar(500),expand_json varchar(500),"
                  "expand_1 varchar(50),expand_2 varchar(50),expand_3 varchar(50),primary key (id))");
    // The "ue4Type" of a cached scene's JSON, read when the scene is saved
    // (or by the first type-filtered read that finds it missing), so that a
    // type-filtered list is read by SQL. A row lives only beside the
    // cache_scenes row it was read from: triggers drop it when that changes.
    tables.insert("scene_ue4_type",
                  "create table scene_ue4_type(id integer not null,ue4_type integer not null,primary key (id))");
    // Kept by triggers (ListCountTriggers), never written by statements here.
    tables.insert("list_row_count",
                  "create table list_row_count(list varchar(40) not null,owner not null,"
                  "kept_rows integer not null,primary key (list,owner))");
    tables.insert("user_operation_sum",
                  "create table user_operation_sum(id integer not null,type integer not null,uid integer not null,"
                  "total integer,expand_json varchar(500),primary key (id))");
    return tables;
}

QStringList LocalStoreDataDriver::IndexStatements()
{
    // Indexes only: the tables stay as they are, and a store from an older
    // build gets them on its next start.
    return {
        // The user's scenes newest first, read from the index alone.
        "create index if not exists loaded_scenes_by_user on loaded_scenes(uid,id,scene_id,status)",
        // A scene is deleted by its id.
        "create index if not exists loaded_scenes_by_scene on loaded_scenes(scene_id)",
        // The user's transfers by record id, and one item's record of a user.
        "create index if not exists my_transfer_history_by_user on my_transfer_history(uid)",
        "create index if not exists my_transfer_history_by_item on my_transfer_history(id,uid)",
        // The user's plans, newest creation time first.
        "create index if not exists user_project_scene_by_user on user_project_scene(userId,id)",
    };
}

namespace {

// The rows each kept list holds, as conditions on a row r of its main table.
// A downloaded scene counts while its cached scene is there (the list joins
// them); so does a running, waiting, paused or failed scene download.
const char kLoadedRow[] = "exists (select 1 from cache_scenes where id = r.scene_id)";
const char kDownloadingRow[] = "r.transfer_type = 1 and r.result_type <> 2 and r.result_type <> 6 "
                               "and exists (select 1 from cache_scenes where id = r.id)";

QString RowOf(const char *condition, const char *row)
{
    return QString::fromLatin1(condition).replace(QLatin1String("r."), QLatin1String(row) + QLatin1Char('.'));
}

// Adds one to a list's count of an owner when the condition holds.
QString AddOne(const char *list, const char *owner, const QString &condition)
{
    return QStringLiteral("insert into list_row_count (list,owner,kept_rows) select '%1', %2, 1 where %3 "
                          "on conflict (list,owner) do update set kept_rows = kept_rows + 1;")
        .arg(QLatin1String(list), QLatin1String(owner), condition);
}

QString TakeOne(const char *list, const char *owner, const QString &condition)
{
    return QStringLiteral("update list_row_count set kept_rows = kept_rows - 1 where list = '%1' and owner = %2 "
                          "and %3;")
        .arg(QLatin1String(list), QLatin1String(owner), condition);
}

// A cached scene that comes or goes adds or takes the rows of every owner
// that joins it.
QString AddJoined(const char *list, const char *table, const char *column, const QString &extra)
{
    return QStringLiteral("insert into list_row_count (list,owner,kept_rows) select '%1', uid, count(*) from %2 r "
                          "where r.%3 = new.id%4 group by uid "
                          "on conflict (list,owner) do update set kept_rows = kept_rows + excluded.kept_rows;")
        .arg(QLatin1String(list), QLatin1String(table), QLatin1String(column), extra);
}

QString TakeJoined(const char *list, const char *table, const char *column, const QString &extra)
{
    // "+r.uid": the rows of the scene are found by its column's index, not by
    // walking all rows of the owner.
    return QStringLiteral("update list_row_count set kept_rows = kept_rows - (select count(*) from %2 r "
                          "where r.%3 = old.id%4 and +r.uid = list_row_count.owner) "
                          "where list = '%1' and owner in (select uid from %2 r where r.%3 = old.id%4);")
        .arg(QLatin1String(list), QLatin1String(table), QLatin1String(column), extra);
}

const char kDownloadingExtra[] = " and r.transfer_type = 1 and r.result_type <> 2 and r.result_type <> 6";

// The downloaded scenes of one player type, a kept list each, named
// "loaded_scenes_type_" + the type: the rows whose scene has that type kept.
const char kTypedList[] = "'loaded_scenes_type_' || ";

QString AddTyped(const char *owner, const char *sceneId)
{
    return QStringLiteral("insert into list_row_count (list,owner,kept_rows) select %1t.ue4_type, %2, 1 "
                          "from scene_ue4_type t where t.id = %3 "
                          "on conflict (list,owner) do update set kept_rows = kept_rows + 1;")
        .arg(QLatin1String(kTypedList), QLatin1String(owner), QLatin1String(sceneId));
}

QString TakeTyped(const char *owner, const char *sceneId)
{
    return QStringLiteral("update list_row_count set kept_rows = kept_rows - 1 where owner = %2 "
                          "and list = (select %1t.ue4_type from scene_ue4_type t where t.id = %3);")
        .arg(QLatin1String(kTypedList), QLatin1String(owner), QLatin1String(sceneId));
}

// A kept type that comes or goes adds or takes the downloaded rows of its scene.
QString AddTypedScene(const char *row)
{
    return QStringLiteral("insert into list_row_count (list,owner,kept_rows) select %1%2.ue4_type, uid, count(*) "
                          "from loaded_scenes r where r.scene_id = %2.id group by uid "
                          "on conflict (list,owner) do update set kept_rows = kept_rows + excluded.kept_rows;")
        .arg(QLatin1String(kTypedList), QLatin1String(row));
}

QString TakeTypedScene(const char *row)
{
    return QStringLiteral("update list_row_count set kept_rows = kept_rows - (select count(*) from loaded_scenes r "
                          "where r.scene_id = %2.id and +r.uid = list_row_count.owner) "
                          "where list = %1%2.ue4_type and owner in (select uid from loaded_scenes r where r.scene_id = %2.id);")
        .arg(QLatin1String(kTypedList), QLatin1String(row));
}

} // namespace

QStringList LocalStoreDataDriver::ListCountTriggers()
{
    const QString loadedNew = RowOf(kLoadedRow, "new");
    const QString loadedOld = RowOf(kLoadedRow, "old");
    const QString downloadingNew = RowOf(kDownloadingRow, "new");
    const QString downloadingOld = RowOf(kDownloadingRow, "old");
    const QString joinedAdd = AddJoined("loaded_scenes", "loaded_scenes", "scene_id", QString())
                              + AddJoined("downloading_scenes", "my_transfer_history", "id", kDownloadingExtra);
    const QString joinedTake = TakeJoined("loaded_scenes", "loaded_scenes", "scene_id", QString())
                               + TakeJoined("downloading_scenes", "my_transfer_history", "id", kDownloadingExtra);
    return {
        "create trigger list_row_count_loaded_add after insert on loaded_scenes begin "
            + AddOne("loaded_scenes", "new.uid", loadedNew) + " end",
        "create trigger list_row_count_loaded_delete after delete on loaded_scenes begin "
            + TakeOne("loaded_scenes", "old.uid", loadedOld) + " end",
        "create trigger list_row_count_loaded_change after update of scene_id,uid on loaded_scenes begin "
            + TakeOne("loaded_scenes", "old.uid", loadedOld) + AddOne("loaded_scenes", "new.uid", loadedNew) + " end",
        "create trigger list_row_count_transfer_add after insert on my_transfer_history begin "
            + AddOne("downloading_scenes", "new.uid", downloadingNew) + " end",
        "create trigger list_row_count_transfer_delete after delete on my_transfer_history begin "
            + TakeOne("downloading_scenes", "old.uid", downloadingOld) + " end",
        "create trigger list_row_count_transfer_change after update of id,uid,transfer_type,result_type "
        "on my_transfer_history begin "
            + TakeOne("downloading_scenes", "old.uid", downloadingOld)
            + AddOne("downloading_scenes", "new.uid", downloadingNew) + " end",
        "create trigger list_row_count_cache_add after insert on cache_scenes begin " + joinedAdd + " end",
        "create trigger list_row_count_cache_delete after delete on cache_scenes begin " + joinedTake + " end",
        "create trigger list_row_count_cache_change after update of id on cache_scenes begin " + joinedTake
            + joinedAdd + " end",
        // A kept type goes with any change of its cached scene (by this
        // program or another): the type is read again when next needed.
        "create trigger list_row_count_typed_cache_add after insert on cache_scenes begin "
        "delete from scene_ue4_type where id = new.id; end",
        "create trigger list_row_count_typed_cache_delete after delete on cache_scenes begin "
        "delete from scene_ue4_type where id = old.id; end",
        "create trigger list_row_count_typed_cache_change after update on cache_scenes begin "
        "delete from scene_ue4_type where id = old.id or id = new.id; end",
        "create trigger list_row_count_typed_add after insert on scene_ue4_type begin " + AddTypedScene("new")
            + " end",
        "create trigger list_row_count_typed_delete after delete on scene_ue4_type begin " + TakeTypedScene("old")
            + " end",
        "create trigger list_row_count_typed_change after update on scene_ue4_type begin " + TakeTypedScene("old")
            + AddTypedScene("new") + " end",
        "create trigger list_row_count_typed_loaded_add after insert on loaded_scenes begin "
            + AddTyped("new.uid", "new.scene_id") + " end",
        "create trigger list_row_count_typed_loaded_delete after delete on loaded_scenes begin "
            + TakeTyped("old.uid", "old.scene_id") + " end",
        "create trigger list_row_count_typed_loaded_change after update of scene_id,uid on loaded_scenes begin "
            + TakeTyped("old.uid", "old.scene_id") + AddTyped("new.uid", "new.scene_id") + " end",
        "create trigger list_row_count_plan_add after insert on user_project_scene begin "
            + AddOne("user_project_scene", "new.userId", "1") + " end",
        "create trigger list_row_count_plan_delete after delete on user_project_scene begin "
            + TakeOne("user_project_scene", "old.userId", "1") + " end",
        "create trigger list_row_count_plan_change after update of userId on user_project_scene begin "
            + TakeOne("user_project_scene", "old.userId", "1") + AddOne("user_project_scene", "new.userId", "1")
            + " end",
    };
}

bool LocalStoreDataDriver::KeepListCounts()
{
    if (!store || !store->IsOpen())
        return false;
    StoreTransaction transaction(this);
    const QStringList triggers = ListCountTriggers();
    auto triggerNames = [&] {
        StoreRows rows;
        SelectRows("select name, sql from sqlite_master where type='trigger' and name like 'list_row_count\\_%' "
                   "escape '\\'",
                   QVariantList(), rows);
        return rows;
    };
    const StoreRows present = triggerNames();
    if (IsTableExist("list_row_count") && int(present.size()) == triggers.size()) {
        QHash<QString, QString> presentSql;
        for (const StoreRow &row : present)
            presentSql.insert(row.at(0).toString(), row.at(1).toString());
        QStringList changed;
        bool sameNames = true;
        for (const QString &trigger : triggers) {
            const QString name = trigger.section(' ', 2, 2);
            sameNames = sameNames && presentSql.contains(name);
            // SQLite keeps "CREATE TRIGGER" in capitals; the rest as written.
            if (presentSql.value(name).section(' ', 2) != trigger.section(' ', 2))
                changed << trigger;
        }
        if (sameNames) {
            // Triggers of an earlier build that keep the same numbers by
            // other statements: replaced, the kept numbers stay. Should that
            // fail, the earlier ones still keep them.
            if (changed.isEmpty() || !store->ExeSql("savepoint list_row_count_triggers"))
                return true;
            bool replaced = true;
            for (const QString &trigger : changed)
                replaced = replaced && store->ExeSql("drop trigger " + trigger.section(' ', 2, 2))
                           && store->ExeSql(trigger);
            if (!replaced)
                store->ExeSql("rollback to list_row_count_triggers");
            store->ExeSql("release list_row_count_triggers");
            return true;
        }
    }
    // A store written without the counts (or with only some of the triggers):
    // every trigger again, and every list counted once from its rows. Inside
    // a savepoint, so that a store this cannot be done in keeps none of it
    // (and a first start still writes its store in one transaction).
    if (!store->ExeSql("savepoint list_row_count"))
        return false;
    bool ok = true;
    for (const StoreRow &row : present)
        ok = ok && store->ExeSql("drop trigger if exists " + row.at(0).toString());
    ok = ok && (IsTableExist("list_row_count") || store->ExeSql(TableStatements().value("list_row_count")));
    ok = ok && store->ExeSql("delete from list_row_count");
    // Types kept while the triggers were away may be stale: read again when needed.
    ok = ok && (!IsTableExist("scene_ue4_type") || store->ExeSql("delete from scene_ue4_type"));
    for (const QString &trigger : triggers)
        ok = ok && store->ExeSql(trigger);
    ok = ok
         && store->ExeSql("insert into list_row_count (list,owner,kept_rows) select 'loaded_scenes', a.uid, count(*) "
                          "from loaded_scenes a, cache_scenes b where a.scene_id = b.id group by a.uid")
         && store->ExeSql("insert into list_row_count (list,owner,kept_rows) "
                          "select 'downloading_scenes', a.uid, count(*) from my_transfer_history a, cache_scenes b "
                          "where a.transfer_type = 1 and a.result_type <> 2 and a.result_type <> 6 and a.id = b.id "
                          "group by a.uid")
         && store->ExeSql("insert into list_row_count (list,owner,kept_rows) "
                          "select 'user_project_scene', userId, count(*) from user_project_scene group by userId");
    if (!ok) {
        // Tables of another shape: the lists are counted as they are read.
        store->ExeSql("rollback to list_row_count");
        store->ExeSql("release list_row_count");
        return false;
    }
    return store->ExeSql("release list_row_count");
}

void LocalStoreDataDriver::CreateTables()
{
    listCountsKept = false;
    if (!store || !store->IsOpen())
        return;
    {
        // One transaction: a new store is written (and synced) once, not once per table.
        StoreTransaction transaction(this);
        const QMap<QString, QString> tables = TableStatements();
        for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
            if (!IsTableExist(it.key()))
                store->ExeSql(it.value());
        }
        for (const QString &statement : IndexStatements())
            store->ExeSql(statement);
        const bool counted = KeepListCounts();
        listCountsKept = transaction.Commit() && counted;
    }
}

bool LocalStoreDataDriver::IsTableExist(const QString &tableName)
{
    StoreLock lock(this);
    QSqlQuery query = store->NewQuery();
    const std::vector<StoreFieldValue> values{StoreFieldValue(tableName)};
    if (!store->SelectPrepared(query, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?;", values))
        return false;
    return query.next() && query.value(0).toInt() > 0;
}

void LocalStoreDataDriver::FillTopCategoryNames()
{
    QMutexLocker lock(&mutex);
    topCategoryNames.insert(1, QString::fromUtf8("商品模型"));
    topCategoryNames.insert(2, QString::fromUtf8("材质贴图"));
    topCategoryNames.insert(3, QString::fromUtf8("建筑模型"));
    topCategoryNames.insert(4, QString::fromUtf8("规划模型"));
    topCategoryNames.insert(5, QString::fromUtf8("景观园林"));
    topCategoryNames.insert(6, QString::fromUtf8("展览道具"));
    topCategoryNames.insert(7, QString::fromUtf8("工业游戏"));
    topCategoryNames.insert(8, QString::fromUtf8("室内空间"));
    topCategoryNames.insert(9, QString::fromUtf8("其它单品"));
    topCategoryNames.insert(10, QString::fromUtf8("节点详图"));
}
