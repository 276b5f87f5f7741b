// The signed-in user's records: news and project tasks, transfer history,
// cached and downloaded scenes with their pages and counters, the plans saved
// in the scene player and the player's outbox.
#include "store/LocalStoreDataDriver.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/records/InstallFailure.h"
#include "store/LikePattern.h"

#include <QDateTime>
#include <QStringList>

namespace {

// A write's result; its debug line when it failed.
bool LoggedIfFailed(bool ok, const char *line)
{
    if (!ok)
        LogDebug(QString::fromUtf8(line));
    return ok;
}

// A scene of the scene cache from a row that begins with its id, name and
// stored JSON text.
ItemDataModel CachedScene(const QVector<QVariant> &row)
{
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(row.at(0).toInt());
    scene.Set_Name(row.at(1).toString());
    QString json = row.at(2).toString();
    scene.Set_ExpandJson(LocalStoreDataDriver::UnescapeJsonText(json));
    return scene;
}

// Result types of a transfer record.
enum TransferResult { ResultRunning = 0, ResultFinished = 2, ResultFailed = 3, ResultPaused = 5, ResultRemoved = 6 };
enum TransferKind { TransferDownload = 1, TransferUpload = 3 };
enum TaskType { TaskUpload = 0, TaskDownload = 1 };

int SessionUserId()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

// The size pair of the transfer table: loaded and total bytes joined by "|".
QString SizePair(qint64 loaded, qint64 total)
{
    return QString("%1|%2").arg(loaded).arg(total);
}

// A text without "|" leaves the record's sizes at their defaults; a part
// that is no number reads 0.
void ReadSizePair(const QString &text, TransferDataModel &record)
{
    const QStringList parts = text.split('|');
    if (parts.size() < 2)
        return;
    record.Set_LoadedSize(parts.at(0).toLongLong());
    record.Set_TotalSize(parts.at(1).toLongLong());
}

// A validator as a request header may carry it: printable ASCII, not too
// long; empty otherwise (a row is a file, and its text outside input).
QByteArray HeaderSafeValidator(const QByteArray &value)
{
    if (value.size() > 256)
        return QByteArray();
    for (const char c : value) {
        if (c < 0x20 || c > 0x7e)
            return QByteArray();
    }
    return value;
}

// What a transfer row keeps of its own in its expand_json column: the scene
// package's file name ("packageFile", "" when it names none any more), why
// its install failed ("installFailure") and the validator of the answer
// that started the file it keeps ("resumeValidator", for a resume's
// "If-Range" after a restart). NULL when there is none of them, as in rows
// written before they were kept.
QVariant TransferOwnJson(const TransferDataModel &record)
{
    const QString failure = InstallFailure::FromCode(record.Get_InstallFailure()).Key();
    const QByteArray validator = HeaderSafeValidator(record.Get_ResumeValidator());
    if (!record.IsPackageNamed() && failure.isEmpty() && validator.isEmpty())
        return QVariant(QVariant::String);
    Json::Value own(Json::objectValue);
    // Present, even empty: the record says which file is its own.
    if (record.IsPackageNamed())
        own["packageFile"] = record.Get_PackageFile().toStdString();
    if (!failure.isEmpty())
        own["installFailure"] = failure.toStdString();
    if (!validator.isEmpty())
        own["resumeValidator"] = validator.toStdString();
    return QString::fromStdString(ThisJsonCommon::Compact(own)).trimmed();
}

// The fields of TransferOwnJson; a row without them (or with text that is
// no object) leaves the record's as they are.
void ReadTransferOwnJson(const QVariant &value, TransferDataModel &record)
{
    Json::Value own;
    if (value.isNull() || !ThisJsonCommon::ParseObject(value.toString(), &own))
        return;
    if (own.isMember("packageFile"))
        record.Set_PackageFile(ThisJsonCommon::GetString(own, "packageFile"));
    record.Set_InstallFailure(InstallFailure::FromKey(ThisJsonCommon::GetString(own, "installFailure")).Code());
    record.Set_ResumeValidator(HeaderSafeValidator(ThisJsonCommon::GetString(own, "resumeValidator").toUtf8()));
}

// A transfer record from the columns record_id, title, local_path, total_size,
// file_type, transfer_type, result_type, id (in that order), and, at
// ownColumn when given, the row's own expand_json.
TransferDataModel TransferFromRow(const QVector<QVariant> &row, int ownColumn = -1)
{
    TransferDataModel record;
    record.Set_RecordId(row.at(0).toInt());
    record.Set_Name(row.at(1).toString());
    record.Set_LocalPath(row.at(2).toString());
    ReadSizePair(row.at(3).toString(), record);
    record.Set_FileType(row.at(4).toInt());
    record.Set_TransferType(row.at(5).toInt());
    record.Set_ResultType(row.at(6).toInt());
    record.Set_Id(row.at(7).toInt());
    if (ownColumn >= 0 && ownColumn < row.size())
        ReadTransferOwnJson(row.at(ownColumn), record);
    return record;
}

// Texts of a JSON value of the program's own 8-bit (GBK) texts.
QString LocalMember(const Json::Value &object, const char *key)
{
    const Json::Value &member = ThisJsonCommon::Member(object, key);
    return member.isString() ? GbkToQString(member.asString()) : QString();
}

// The "name" filter of a page: names containing the text, on the given column.
void NameFilter(const StringMap &filters, const char *column, QString &sql, QVariantList &values)
{
    const QString name = filters.value("name");
    if (name.isEmpty())
        return;
    sql += QString(" and %1 like ? escape '\\'").arg(QLatin1String(column));
    values << ContainsLikePattern(name);
}

// The filter text of the scene pages and the values it binds.
void SceneFilter(const StringMap &filters, QString &sql, QVariantList &values)
{
    NameFilter(filters, "b.name", sql, values);
    const QString category = filters.value("ctg_id");
    if (!category.isEmpty()) {
        sql += " and b.ctg_id = ?";
        values << category;
    }
    const QString style = filters.value("style_id");
    if (!style.isEmpty()) {
        // Whole ids only: the list is "_3_12_", so "_3_" finds 3 and not 13.
        sql += " and instr(b.style_ids, ?) > 0";
        values << ('_' + style + '_');
    }
}

// A row's column as an int, as QVariant::toInt gives it; a stored integer
// (which reads as qlonglong) without the variant's conversion machinery.
int RowInt(const QVariant &column)
{
    return column.type() == QVariant::LongLong ? int(column.toLongLong()) : column.toInt();
}

// A page's card from a row of id (at idColumn), name, the JSON text (moved
// in) and status (columns 1 and 4). A card is filled in its place: the page
// starts empty and a read's positions differ.
auto TakeListItem(QMap<int, ListItemDataModel> &page, int idColumn)
{
    return [&page, idColumn](int position, const QVector<QVariant> &row, std::string &json) {
        ListItemDataModel &item = page[position];
        item.Set_Id(RowInt(row.at(idColumn)));
        item.Set_Name(row.at(1).toString());
        item.SetJson(std::move(json));
        item.SetStatus(RowInt(row.at(4)));
    };
}

} // namespace

// ===================== News =====================

bool LocalStoreDataDriver::SaveUserNews(const Json::Value &news)
{
    using namespace ThisJsonCommon;
    const QVariantList values{GetInt(news, "id"), GetString(news, "title"), GetString(news, "summary"),
                              GetString(news, "url"), GetString(news, "pic"),
                              QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm"), 0, 0};
    const bool ok = ExecBound("insert into user_news (id,title,summary,url,pic,create_time,uid,is_del) "
                              "values (?,?,?,?,?,?,?,?)",
                              values);
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::SaveUserNews:error");
}

bool LocalStoreDataDriver::ReadUserNews(QMap<int, StringMap> &items)
{
    StoreRows rows;
    if (!SelectRows("select id,title,summary,url,pic,create_time from user_news where uid=0 and is_del=0",
                    QVariantList(), rows))
        return false;
    for (const StoreRow &row : rows) {
        StringMap item;
        item.insert("id", QString::number(row.at(0).toInt()));
        item.insert("title", row.at(1).toString());
        item.insert("summary", row.at(2).toString());
        item.insert("url", row.at(3).toString());
        item.insert("pic", row.at(4).toString());
        item.insert("time", row.at(5).toString());
        items.insert(row.at(0).toInt(), item);
    }
    return true;
}

bool LocalStoreDataDriver::GetUserNewsCount(int &count)
{
    StoreRows rows;
    if (!SelectRows("select count(id) from user_news where uid=0 and is_del=0", QVariantList(), rows))
        return false;
    if (!rows.empty())
        count = rows.front().at(0).toInt();
    return true;
}

bool LocalStoreDataDriver::SetUserNewsRead(int newsId)
{
    const bool ok = ExecBound("update user_news set is_del = 1 where id = ?", {newsId});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::SetUserNewsRead:error");
}

// ===================== Project tasks =====================

bool LocalStoreDataDriver::MyTasks_SaveUploadingProject(int projectId, const QString &title, const QString &localPath)
{
    const int uid = SessionUserId();
    bool ok = false;
    if (projectId <= 0) {
        ok = ExecBound("insert into my_tasks (pid,title,local_path,is_fail,type,uid) values (0,?,?,0,?,?)",
                       {title, localPath, int(TaskUpload), uid});
    } else {
        ok = ExecBound("update my_tasks set pid = ? where title = ? and type = ? and uid = ?",
                       {projectId, title, int(TaskUpload), uid});
    }
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::MyTasks_SaveUploadingProject:error");
}

bool LocalStoreDataDriver::MyTasks_CancelUploadingProject(const QString &title)
{
    const bool ok = ExecBound("delete from my_tasks where title = ? and type = ? and uid = ?",
                              {title, int(TaskUpload), SessionUserId()});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::MyTasks_CancelUploadingProject:error");
}

bool LocalStoreDataDriver::MyTasks_UpdateUploadingProjectStatus(const QString &title, int failMark)
{
    const bool ok = ExecBound("update my_tasks set is_fail = ? where title = ? and type = ? and uid = ?",
                              {failMark, title, int(TaskUpload), SessionUserId()});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::MyTasks_UpdateUploadingProjectStatus:error");
}

bool LocalStoreDataDriver::MyTasks_GetProjectDownLoadLocalPathById(int projectId, QString &localPath)
{
    StoreRows rows;
    const bool ok = SelectRows("select local_path from my_tasks where pid = ? and type = ? and uid = ?",
                               {projectId, int(TaskDownload), SessionUserId()}, rows);
    if (!ok) {
        LogDebug("@LocalStoreDataDriver::MyTasks_GetProjectDownLoadLocalPathById:error");
        return false;
    }
    if (!rows.empty())
        localPath = rows.front().at(0).toString();
    return true;
}

bool LocalStoreDataDriver::MyTasks_SaveDownloadingProject(int projectId, const QString &title, const QString &localPath)
{
    const int uid = SessionUserId();
    StoreTransaction transaction(this);
    ExecBound("delete from my_tasks where pid = ? and type = ? and uid = ?", {projectId, int(TaskDownload), uid});
    return ExecBound("insert into my_tasks (pid,title,local_path,is_fail,type,uid) values (?,?,?,0,?,?)",
                     {projectId, title, localPath, int(TaskDownload), uid});
}

// ===================== Transfer history =====================

bool LocalStoreDataDriver::SaveTransferHistoryData(const TransferDataModel &record)
{
    return SaveTransferHistoryData(record, SessionUserId());
}

bool LocalStoreDataDriver::SaveTransferHistoryData(const TransferDataModel &record, int uid)
{
    WaitForPostedJobs();
    StoreTransaction transaction(this);
    // A record number held by another item's or user's row would make the
    // insert fail after the item's own row was deleted: refuse it first.
    StoreRows taken;
    if (!SelectRows("select count(*) from my_transfer_history where record_id = ? and not (id = ? and uid = ?)",
                    {record.Get_RecordId(), record.Get_Id(), uid}, taken)
        || taken.empty() || taken.front().at(0).toInt() > 0) {
        LogDebug("@LocalStoreDataDriver::SaveTransferHistoryData:error 1");
        return false;
    }
    if (!ExecBound("delete from my_transfer_history where id = ? and uid = ?", {record.Get_Id(), uid}))
        LogDebug("@LocalStoreDataDriver::SaveTransferHistoryData:error 0");
    const bool ok = ExecBound("insert into my_transfer_history "
                              "(record_id,title,local_path,total_size,file_type,transfer_type,result_type,uid,id,"
                              "expand_json) values (?,?,?,?,?,?,?,?,?,?)",
                              {record.Get_RecordId(), record.Get_Name(), record.Get_LocalPath(),
                               SizePair(record.Get_LoadedSize(), record.Get_TotalSize()), record.Get_FileType(),
                               record.Get_TransferType(), record.Get_ResultType(), uid, record.Get_Id(),
                               TransferOwnJson(record)});
    if (!ok) {
        LogDebug("@LocalStoreDataDriver::SaveTransferHistoryData:error 1");
        // Keep the earlier record of the item rather than none.
        transaction.Rollback();
    }
    return ok;
}

bool LocalStoreDataDriver::UpdateTransferingProgress(int itemId, qint64 loadedSize, qint64 totalSize)
{
    return UpdateTransferingProgress(itemId, loadedSize, totalSize, SessionUserId());
}

bool LocalStoreDataDriver::UpdateTransferingProgress(int itemId, qint64 loadedSize, qint64 totalSize, int userId)
{
    WaitForPostedJobs();
    const bool ok = ExecBound("update my_transfer_history set total_size = ? where id = ? and uid = ?",
                              {SizePair(loadedSize, totalSize), itemId, userId});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::UpdateTransferingProgress:error 0");
}

bool LocalStoreDataDriver::DeleteTransferHistoryData(int recordId, int resultType, qint64 loadedSize, qint64 totalSize)
{
    return DeleteTransferHistoryData(recordId, resultType, loadedSize, totalSize, SessionUserId());
}

bool LocalStoreDataDriver::DeleteTransferHistoryData(int recordId, int resultType, qint64 loadedSize, qint64 totalSize,
                                                     int userId)
{
    WaitForPostedJobs();
    const bool ok = ExecBound("update my_transfer_history set result_type = ?, total_size = ? "
                              "where record_id = ? and uid = ?",
                              {resultType, SizePair(loadedSize, totalSize), recordId, userId});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::DeleteTransferHistoryData:error 0");
}

bool LocalStoreDataDriver::FinishRunningDownload(int itemId, qint64 size, int userId)
{
    WaitForPostedJobs();
    const bool ok = ExecBound("update my_transfer_history set transfer_type = ?, result_type = ?, total_size = ? "
                              "where id = ? and uid = ? and file_type = 0 and transfer_type = ? and result_type = ?",
                              {int(TransferDownload) + 1, int(ResultFinished), SizePair(size, size), itemId, userId,
                               int(TransferDownload), int(ResultRunning)});
    return LoggedIfFailed(ok, "@LocalStoreDataDriver::FinishRunningDownload:error 0");
}

bool LocalStoreDataDriver::ReadTransferHistoryData(QMap<int, TransferDataModel> &records, int &maxRecordId,
                                                   QList<int> *waitingSceneIds)
{
    const int uid = SessionUserId();
    WaitForPostedJobs();
    StoreLock lock(this);
    if (waitingSceneIds) {
        waitingSceneIds->clear();
        StoreRows waiting;
        if (SelectRows("select id,total_size from my_transfer_history "
                       "where transfer_type = ? and file_type = 0 and result_type = ? and uid = ? order by record_id",
                       {int(TransferDownload), int(ResultRunning), uid}, waiting)) {
            for (const StoreRow &row : waiting) {
                TransferDataModel sizes;
                ReadSizePair(row.at(1).toString(), sizes);
                if (sizes.Get_LoadedSize() <= 0)
                    waitingSceneIds->append(row.at(0).toInt());
            }
        }
    }
    // Transfers that were running or waiting when the program stopped have failed.
    ExecBound("update my_transfer_history set result_type = ? "
              "where result_type <> ? and result_type <> ? and result_type <> ? and uid = ?",
              {int(ResultFailed), int(ResultFinished), int(ResultRemoved), int(ResultPaused), uid});

    StoreRows rows;
    if (SelectRows("select record_id,title,local_path,total_size,file_type,transfer_type,result_type,id,expand_json "
                   "from my_transfer_history where uid = ?",
                   {uid}, rows)) {
        records.clear();
        for (const StoreRow &row : rows) {
            TransferDataModel record = TransferFromRow(row, 8);
            const int stored = record.Get_ResultType();
            int result = stored;
            if (record.Get_TransferType() == TransferDownload || record.Get_TransferType() == TransferUpload) {
                const bool ended = stored == ResultFinished || stored == ResultPaused || stored == ResultRemoved;
                result = ended ? stored : int(ResultFailed);
            }
            record.Set_ResultType(result);
            records.insert(record.Get_RecordId(), record);
        }
    } else {
        LogDebug("@LocalStoreDataDriver::ReadTransferHistoryData:error 1");
    }

    StoreRows largest;
    if (!SelectRows("select MAX(record_id) from my_transfer_history", QVariantList(), largest)) {
        LogDebug("@LocalStoreDataDriver::ReadTransferHistoryData:error 0");
        return false;
    }
    if (!largest.empty())
        maxRecordId = largest.front().at(0).toInt();
    return true;
}

// ===================== Scenes =====================

bool LocalStoreDataDriver::SaveCacheScene(const ItemDataModel &scene)
{
    // A scene whose JSON does not parse is not stored, and its earlier row stays.
    Json::Value json;
    if (!ParseJsonText(scene.Get_ExpandJson(), json)) {
        LogDebug("error");
        return false;
    }
    QStringList styles;
    const Json::Value &styleList = ThisJsonCommon::Member(json, "styles");
    if (styleList.isArray()) {
        for (Json::ArrayIndex i = 0; i < styleList.size(); ++i)
            styles << QString::number(ThisJsonCommon::GetInt(styleList[i], "id"));
    }
    const QString styleIds = '_' + styles.join('_') + '_';
    const QString version = ThisJsonCommon::GetString(json, "ue4Version");

    WaitForPostedJobs();
    StoreTransaction transaction(this);
    ExecBound("delete from cache_scenes where id = ?", {scene.Get_Id()});
    const bool ok = ExecBound("insert into cache_scenes (id,name,ctg_id,style_ids,ue4Version,expand_json) "
                              "values (?,?,?,?,?,?)",
                              {scene.Get_Id(), scene.Get_Name(), scene.Get_CategoryId(), styleIds, version,
                               EscapeJsonText(scene.Get_ExpandJson())});
    // The type read from the text just stored, so a type-filtered list needs no text.
    if (!ok || (listCountsKept && !KeepSceneType(scene.Get_Id(), ThisJsonCommon::GetInt(json, "ue4Type")))) {
        LogDebug("error");
        transaction.Rollback();
        return false;
    }
    return true;
}

bool LocalStoreDataDriver::GetCacheScenes(QMap<int, ItemDataModel> &scenes)
{
    WaitForPostedJobs();
    StoreRows rows;
    if (!SelectRows("select b.id,b.name,b.expand_json from cache_scenes b", QVariantList(), rows))
        return false;
    for (const StoreRow &row : rows) {
        const ItemDataModel scene = CachedScene(row);
        scenes.insert(scene.Get_Id(), scene);
    }
    return true;
}

bool LocalStoreDataDriver::AddLoadedScene(const ItemDataModel &scene)
{
    return AddLoadedScene(scene, SessionUserId());
}

bool LocalStoreDataDriver::AddLoadedScene(const ItemDataModel &scene, int uid)
{
    WaitForPostedJobs();
    StoreTransaction transaction(this);
    SaveCacheScene(scene);
    DeleteLoadedScene(scene.Get_Id());
    const bool ok = ExecBound("insert into loaded_scenes (scene_id,status,uid) values (?,?,?)",
                              {scene.Get_Id(), scene.Get_Status(), uid});
    return LoggedIfFailed(ok, "error");
}

bool LocalStoreDataDriver::GetLoadedScenes(int userId, QMap<int, ItemDataModel> &scenes)
{
    WaitForPostedJobs();
    StoreRows rows;
    if (!SelectRows("select b.id,b.name,b.expand_json,a.status from loaded_scenes a,cache_scenes b "
                    "where a.scene_id = b.id and a.uid = ? order by a.id",
                    {userId}, rows))
        return false;
    for (const StoreRow &row : rows) {
        ItemDataModel scene = CachedScene(row);
        scene.Set_Status(row.at(3).toInt());
        scenes.insert(scene.Get_Id(), scene);
    }
    return true;
}

bool LocalStoreDataDriver::DeleteLoadedScene(int sceneId)
{
    WaitForPostedJobs();
    const bool ok = ExecBound("delete from loaded_scenes where scene_id = ?", {sceneId});
    return LoggedIfFailed(ok, "error");
}

bool LocalStoreDataDriver::RemoveLoadedScene(int sceneId)
{
    return RemoveLoadedScene(sceneId, SessionUserId());
}

bool LocalStoreDataDriver::RemoveLoadedScene(int sceneId, int uid)
{
    WaitForPostedJobs();
    StoreTransaction transaction(this);
    DeleteLoadedScene(sceneId);
    return IncOperationSum(uid);
}

bool LocalStoreDataDriver::GetAllLoadedScenes(QMap<int, ListItemDataModel> &scenes)
{
    scenes.clear();
    WaitForPostedJobs();
    StoreRows rows;
    if (!SelectRows("select b.id,b.name,b.expand_json,a.id,a.status from loaded_scenes a,cache_scenes b "
                    "where a.scene_id = b.id order by a.id DESC",
                    QVariantList(), rows))
        return false;
    int position = 0;
    for (const StoreRow &row : rows) {
        ListItemDataModel item;
        item.Set_Id(row.at(0).toInt());
        item.Set_Name(row.at(1).toString());
        QString json = row.at(2).toString();
        item.SetJson(UnescapeJsonText(json));
        item.SetStatus(row.at(4).toInt());
        scenes.insert(position++, item);
    }
    return true;
}

int LocalStoreDataDriver::GetUe4TypeFromJson(const QString &jsonText)
{
    Json::Value json;
    if (!ThisJsonCommon::Parse(jsonText, &json))
        return 0;
    return ThisJsonCommon::GetInt(json, "ue4Type");
}

bool LocalStoreDataDriver::QueryLoadedScenes(int userId, const StringMap &filters, QMap<int, ListItemDataModel> &page,
                                             int &pageCount, int pageNo, int pageSize)
{
    page.clear();
    WaitForPostedJobs();
    PagedRead read;
    read.columns = "b.id,b.name,b.expand_json,a.id,a.status";
    read.from = "from loaded_scenes a,cache_scenes b where a.scene_id = b.id and a.uid = ?";
    read.values = {userId};
    SceneFilter(filters, read.from, read.values);
    if (read.values.size() == 1) {
        read.countList = "loaded_scenes";
        read.countOwner = userId;
    }
    read.key = "a.id";
    read.descending = true;
    read.jsonColumn = 2;
    read.typedList = "loaded_scenes_type_";
    // A read that fails shows no rows rather than some.
    if (ReadPage(read, filters.value("ue4_type").toInt(), pageNo, pageSize, pageCount, TakeListItem(page, 0)))
        return true;
    page.clear();
    return false;
}

bool LocalStoreDataDriver::QueryDownloadingScenes(int userId, const StringMap &filters,
                                                  QMap<int, TransferDataModel> &page, int &pageCount, int pageNo,
                                                  int pageSize)
{
    page.clear();
    WaitForPostedJobs();
    PagedRead read;
    read.columns = "a.record_id,a.title,a.local_path,a.total_size,a.file_type,a.transfer_type,a.result_type,"
                   "a.id,b.expand_json,a.expand_json";
    read.from = "from my_transfer_history a,cache_scenes b "
                "where a.transfer_type = ? and a.result_type <> ? and a.result_type <> ? and a.id = b.id "
                "and a.uid = ?";
    read.values = {int(TransferDownload), int(ResultFinished), int(ResultRemoved), userId};
    SceneFilter(filters, read.from, read.values);
    if (read.values.size() == 4) {
        read.countList = "downloading_scenes";
        read.countOwner = userId;
    }
    read.key = "a.record_id";
    read.descending = false;
    read.jsonColumn = 8;
    if (ReadPage(read, filters.value("ue4_type").toInt(), pageNo, pageSize, pageCount,
                 [&page](int, const StoreRow &row, std::string &json) {
                     TransferDataModel record = TransferFromRow(row, 9);
                     record.Set_ExpandJson(std::move(json));
                     page.insert(record.Get_RecordId(), record);
                 }))
        return true;
    page.clear();
    return false;
}

bool LocalStoreDataDriver::GetDownloadingSceneIds(int userId, QList<int> &ids, bool onlyUser, bool withFailed)
{
    QString sql = "select a.id from my_transfer_history a where a.transfer_type = ? and a.result_type <> ? "
                  "and a.result_type <> ?";
    QVariantList values{int(TransferDownload), int(ResultFinished), int(ResultRemoved)};
    if (!withFailed) {
        sql += " and a.result_type <> ?";
        values << int(ResultFailed);
    }
    if (onlyUser) {
        sql += " and a.uid = ?";
        values << userId;
    }
    WaitForPostedJobs();
    StoreRows rows;
    if (!SelectRows(sql, values, rows))
        return false;
    for (const StoreRow &row : rows)
        ids.append(row.at(0).toInt());
    return true;
}

bool LocalStoreDataDriver::CountScenes(int userId, int &loaded, int &downloading)
{
    WaitForPostedJobs();
    StoreLock lock(this, StoreLock::Reading);
    StoreRows rows;
    if (SelectRows("select count(a.id) from loaded_scenes a where a.uid = ?", {userId}, rows) && !rows.empty())
        loaded = rows.front().at(0).toInt();
    rows.clear();
    const bool ok = SelectRows("select count(*) from my_transfer_history where transfer_type = ? "
                               "and result_type <> ? and result_type <> ? and uid = ?",
                               {int(TransferDownload), int(ResultFinished), int(ResultRemoved), userId}, rows);
    if (ok && !rows.empty())
        downloading = rows.front().at(0).toInt();
    return ok;
}

bool LocalStoreDataDriver::GetSceneDownloadRecords(QList<QPair<TransferDataModel, QString>> &records)
{
    records.clear();
    WaitForPostedJobs();
    StoreLock lock(this, StoreLock::Reading);
    StoreRows rows;
    if (!SelectRows("select a.record_id,a.title,a.local_path,a.total_size,a.file_type,a.transfer_type,a.result_type,"
                    "a.id,a.expand_json,b.expand_json from my_transfer_history a left join cache_scenes b "
                    "on a.id = b.id where a.file_type = 0 and (a.transfer_type = ? or a.transfer_type = ?)",
                    {int(TransferDownload), int(TransferDownload) + 1}, rows))
        return false;
    for (const StoreRow &row : rows) {
        QString url;
        Json::Value scene;
        QString stored = row.at(9).toString();
        if (!row.at(9).isNull() && ThisJsonCommon::Parse(UnescapeJsonText(stored), &scene))
            url = ThisJsonCommon::GetString(scene, "ue4Uri");
        records.append(qMakePair(TransferFromRow(row, 8), url));
    }
    return true;
}

bool LocalStoreDataDriver::SaveTransferOwnFields(const TransferDataModel &record)
{
    WaitForPostedJobs();
    const bool ok = ExecBound("update my_transfer_history set expand_json = ? where record_id = ? and id = ?",
                              {TransferOwnJson(record), record.Get_RecordId(), record.Get_Id()});
    if (!ok)
        LogDebug("@LocalStoreDataDriver::SaveTransferOwnFields:error");
    return ok;
}

bool LocalStoreDataDriver::GetOperationSum(int userId, int &total)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    StoreRows rows;
    if (!SelectRows("select total from user_operation_sum where uid = ? and type = ?", {userId, 0}, rows))
        return false;
    if (!rows.empty()) {
        total = rows.front().at(0).toInt();
        return true;
    }
    // A user's counter starts at the number of scenes the user has downloaded.
    int loaded = 0;
    int downloading = 0;
    CountScenes(userId, loaded, downloading);
    const bool ok = ExecBound("insert into user_operation_sum (type,uid,total) values (?,?,?)", {0, userId, loaded});
    total = loaded;
    return ok;
}

bool LocalStoreDataDriver::IncOperationSum(int userId)
{
    WaitForPostedJobs();
    StoreTransaction transaction(this);
    int total = 0;
    GetOperationSum(userId, total);
    return ExecBound("update user_operation_sum set total = total+1 where uid = ? and type = ?", {userId, 0});
}

bool LocalStoreDataDriver::GetSceneTotal(int userId, int &total)
{
    WaitForPostedJobs();
    StoreLock lock(this);
    int loaded = 0;
    int downloading = 0;
    CountScenes(userId, loaded, downloading);
    int sum = 0;
    const bool ok = GetOperationSum(userId, sum);
    total = sum + loaded + downloading;
    return ok;
}

// ===================== Plans saved in the scene player =====================

bool LocalStoreDataDriver::SaveLoadedScene(const Json::Value &plan)
{
    const QString createTime = LocalMember(plan, "createTime");
    const int status = LocalMember(plan, "frdlPath").isEmpty() ? 0 : 1;
    const Json::Value &sceneInfo = ThisJsonCommon::Member(ThisJsonCommon::Member(plan, "attribute"), "sceneInfo");
    const int sceneId = ThisJsonCommon::GetInt(sceneInfo, "id");
    const QString json = EscapeJsonText(StyledJsonText(plan));

    StoreTransaction transaction(this);
    RemoveMyProjectScene(createTime);
    const bool ok = ExecBound("insert into user_project_scene "
                              "(id,userId,name,thumb,style,status,remark,createTime,lastModify,sceneId,sceneName,"
                              "expand_json) values (?,?,?,?,?,?,?,?,?,?,?,?)",
                              {createTime, LocalMember(plan, "account"), LocalMember(plan, "planName"),
                               LocalMember(plan, "img"), LocalMember(plan, "planStyle"), status, QString(""),
                               createTime, LocalMember(plan, "time"), sceneId, LocalMember(plan, "sceneName"), json});
    return LoggedIfFailed(ok, "error:LocalStoreDataDriver::SaveLoadedScene");
}

bool LocalStoreDataDriver::RemoveMyProjectScene(const QString &planId)
{
    const bool ok = ExecBound("delete from user_project_scene where id = ?", {planId});
    return LoggedIfFailed(ok, "error:LocalStoreDataDriver::RemoveMyProjectScene");
}

bool LocalStoreDataDriver::RemoveMyProjectScenesByRows(const QList<int> &rows, QList<StringMap> &removed,
                                                       bool &allThere)
{
    removed.clear();
    allThere = true;
    StoreTransaction transaction(this);
    if (!Connection()->InTransaction()) {
        LogWarn(QStringLiteral("LocalStoreDataDriver::RemoveMyProjectScenesByRows: no transaction; nothing removed"));
        return false;
    }
    for (int row : rows) {
        StringMap plan;
        if (!GetMyProjectSceneByRow(row, plan)) {
            transaction.Rollback();
            removed.clear();
            return false;
        }
        // No row: nothing to remove.
        if (!plan.contains(QStringLiteral("id"))) {
            allThere = false;
            continue;
        }
        if (!RemoveMyProjectScene(plan.value(QStringLiteral("id")))) {
            transaction.Rollback();
            removed.clear();
            return false;
        }
        removed << plan;
    }
    if (!transaction.Commit()) {
        if (Connection()->InTransaction())
            Connection()->Rollback();
        removed.clear();
        LogWarn(QStringLiteral("LocalStoreDataDriver::RemoveMyProjectScenesByRows: the removal did not commit"));
        return false;
    }
    return true;
}

void LocalStoreDataDriver::ReadMyProjectSceneByRow(QObject *context, int row,
                                                   std::function<void(const StringMap &plan)> done)
{
    PostRead(
        context,
        [row](LocalStoreDataDriver *store) {
            StringMap plan;
            if (!store->GetMyProjectSceneByRow(row, plan))
                plan.clear();
            return plan;
        },
        std::move(done));
}

bool LocalStoreDataDriver::GetMyProjectSceneByRow(int row, StringMap &plan)
{
    StoreRows rows;
    if (!SelectRows("select a.id,a.name,a.expand_json,a.rowid,a.status from user_project_scene a where a.rowid = ?",
                    {row}, rows))
        return false;
    if (rows.empty())
        return true;
    const StoreRow &found = rows.front();
    QString json = found.at(2).toString();
    plan.insert("id", found.at(0).toString());
    plan.insert("name", found.at(1).toString());
    UnescapeJsonText(json);
    plan.insert("expand_json", json);
    plan.insert("status", QString::number(found.at(4).toInt()));
    return true;
}

bool LocalStoreDataDriver::QueryMyProjectScenes(const QString &account, const StringMap &filters,
                                                QMap<int, ListItemDataModel> &page, int &pageCount, int pageNo,
                                                int pageSize)
{
    page.clear();
    PagedRead read;
    read.columns = "a.id,a.name,a.expand_json,a.rowid,a.status";
    read.from = "from user_project_scene a where a.userId = ?";
    read.values = {account};
    NameFilter(filters, "a.name", read.from, read.values);
    const QString style = filters.value("style_id");
    if (!style.isEmpty()) {
        read.from += " and a.style = ?";
        read.values << style;
    }
    if (read.values.size() == 1) {
        read.countList = "user_project_scene";
        read.countOwner = account;
    }
    read.key = "a.id";
    read.descending = true;
    read.jsonColumn = 2;
    read.typedList = "loaded_scenes_type_";
    if (ReadPage(read, 0, pageNo, pageSize, pageCount, TakeListItem(page, 3)))
        return true;
    page.clear();
    return false;
}

// ===================== Player outbox =====================

bool LocalStoreDataDriver::SaveUE4UnhandledMsg(const StringMap &message)
{
    const QString id = message.value("id");
    const int cmd = message.value("cmd").toInt();
    const QString userId = message.value("userId");
    StoreTransaction transaction(this);
    RemoveUE4UnhandledMsg(id, cmd, userId);
    const bool ok = ExecBound("insert into ue4_unhandled_msg (id,cmd,userId,msg_json) values (?,?,?,?)",
                              {id, cmd, userId, EscapeJsonText(message.value("msg_json"))});
    return LoggedIfFailed(ok, "error:LocalStoreDataDriver::SaveUE4UnhandledMsg");
}

bool LocalStoreDataDriver::RemoveUE4UnhandledMsg(const QString &messageId, int cmd, const QString &userId)
{
    const bool ok = ExecBound("delete from ue4_unhandled_msg where id = ? and cmd = ? and userId = ?",
                              {messageId, cmd, userId});
    return LoggedIfFailed(ok, "error:LocalStoreDataDriver::RemoveUE4UnhandledMsg");
}

bool LocalStoreDataDriver::RemoveUE4UnhandledMsgByRow(int row)
{
    const bool ok = ExecBound("delete from ue4_unhandled_msg where rowid = ?", {row});
    return LoggedIfFailed(ok, "error:LocalStoreDataDriver::RemoveUE4UnhandledMsgByRow");
}

bool LocalStoreDataDriver::ReadUE4UnhandledMsgs(const QString &userId, QMap<int, QString> &messages)
{
    return ReadUE4UnhandledMsgs(userId, messages, -1);
}

bool LocalStoreDataDriver::ReadUE4UnhandledMsgs(const QString &userId, QMap<int, QString> &messages, int cmd)
{
    messages.clear();
    StoreRows rows;
    const bool ok = cmd < 0 ? SelectRows("select a.rowid,a.msg_json from ue4_unhandled_msg a where a.userId = ?",
                                         {userId}, rows)
                            : SelectRows("select a.rowid,a.msg_json from ue4_unhandled_msg a "
                                         "where a.userId = ? and a.cmd = ?",
                                         {userId, cmd}, rows);
    if (!ok)
        return false;
    for (const StoreRow &row : rows) {
        QString json = row.at(1).toString();
        UnescapeJsonText(json);
        messages.insert(row.at(0).toInt(), json);
    }
    return true;
}
