#pragma once

#include "app/MMSCMibSingleton.h"
#include "app/OffThreadJob.h"
#include "app/SerialExecutor.h"
#include "data/net/DataDriver.h"
#include "data/net/StringMap.h"
#include "data/records/ItemDataModel.h"
#include "data/records/ListItemDataModel.h"
#include "data/records/TransferDataModel.h"
#include "store/LocalStore.h"
#include "store/StorePageCache.h"

#include <QVector>

#include <json/json.h>

#include <QList>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QMutex>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <type_traits>
#include <list>
#include <memory>
#include <string>
#include <vector>

class BaseStoreModel;
class CategoryDataModel;
class IdNameRecord;
class ItemQueryDataModel;
class ShowItemDataModel;
class StoreCheckpointer;

// The process-wide driver of the local database: the only place that writes
// SQL. Every read and write of every table is one of its operations; the
// operations are grouped by table in the sections below, each section in its
// own source file (LocalStoreDataDriver_<Section>.cpp).
//
// Rules every operation follows:
// - Values reach SQLite only as bound parameters (ExecBound, SelectRows);
//   statement texts are fixed, and only table and column names are written
//   into them.
// - An operation that runs more than one statement, or walks a query itself,
//   holds the store lock for all of it (StoreLock), so statements of other
//   threads cannot come in between. A transaction is a StoreTransaction: it
//   holds the lock until it commits. Statements that succeeded stay when
//   others fail. While holding the lock, take no other component's lock
//   (caches, queues, drivers): gather what is needed from them first, so no
//   two locks are ever taken in opposite orders.
// - Two connections: the store's own, which every write and every statement
//   of the writer's thread and the GUI thread runs on, and a reader (opened
//   at the first read that needs it), on which the reads of the other
//   threads run that hold no lock of the store's own connection: a list's
//   page, a search. Each has its lock; a read there sees the last commit
//   and waits for no write. A lock that only reads (StoreLock::Reading)
//   takes the reader's on those threads; a thread inside a lock goes on on
//   that lock's connection, and a write inside a read takes the store's own
//   (always in that order: reader, then own).
// - JSON texts are kept in the stored JSON text form: every double quote
//   written as backslash + double quote (EscapeJsonText / UnescapeJsonText).
// - Results: a bool (the last statement's), a count, or rows into the
//   caller's variables; a read that finds nothing leaves them as they were.
class LocalStoreDataDriver : public DataDriver, public MMSCMibSingleton<LocalStoreDataDriver>
{
public:
    LocalStoreDataDriver();
    ~LocalStoreDataDriver() override;

    // The end of a session. The connection stays open until the process
    // ends, and the jobs handed off (below) run on in their order: nothing
    // waits for them here, and every read of what they write waits for them.
    void Stop();

    // True when the database file could be opened at start.
    bool IsStoreOpen() const;
    // The checkpoints of the store's write-ahead log; null without the log.
    StoreCheckpointer *Checkpointer() const;

    // ===== Work handed off the GUI thread (LocalStoreDataDriver.cpp) =====
    // A write commits with the disk's syncs; the GUI thread hands off the
    // writes of the transfer history and of the downloaded scenes (and the
    // reads that must see them) as jobs, which run on the store's writer
    // thread one after another, in the order they were posted. Every read and
    // write of those tables (my_transfer_history, cache_scenes, loaded_scenes,
    // user_operation_sum) waits for the jobs posted before it, so each caller
    // sees what it handed off. A job is given this driver; it names the user
    // it writes for, as the session was when it was posted. The jobs still
    // waiting run when the driver ends, and when the application quits
    // within the store's share of the program's end (WaitAtProgramEnd).
    void PostJob(std::function<void(LocalStoreDataDriver *store)> job);
    // job (returning a value) runs as PostJob's do; done(that value) then runs
    // on the thread of context (its event loop), unless context is gone.
    template <typename Job, typename Done>
    void PostRead(QObject *context, Job job, Done done);
    // Returns once every job posted before has run (at once on the writer's
    // thread, and inside a store operation, where they have or must wait).
    void WaitForPostedJobs();
    // The program's end (the application's aboutToQuit): the jobs posted so
    // far get at most boundMs; what is not done by then is logged by count
    // and not written, and later jobs are dropped. The store stays whole
    // (SQLite's journal) whatever a job still running was doing when the
    // process ends. What is left of boundMs takes the write-ahead log back
    // into the file. Returns the number of jobs not done.
    int WaitAtProgramEnd(int boundMs);
    // The store's share of the program's end that aboutToQuit waits
    // (ProgramEndBudget::kStoreMs unless set; tests make it short).
    static int ProgramEndWaitMs();
    static void SetProgramEndWaitMs(int milliseconds);

    // ===== Schema and table creation (LocalStoreDataDriver_Schema.cpp) =====

    // Creates the store objects, the missing tables and the top category names.
    // Called again (no other thread using the store), it closes the store's
    // connection and opens a new one on the file of the current user data
    // folder.
    void Init();
    // Creates every table of the schema that the database does not hold yet;
    // tables already there stay as they are.
    void CreateTables();
    bool IsTableExist(const QString &tableName);
    // Puts the ten top categories (id 1 to 10) into topCategoryNames.
    void FillTopCategoryNames();
    // The create statements of the 21 tables, by table name.
    static QMap<QString, QString> TableStatements();
    // The indexes the reads and deletes by key need, each created when missing.
    static QStringList IndexStatements();
    // The lists whose number of rows the store keeps: "list_row_count" holds
    // one row per list and owner, and triggers on the listed tables change it
    // in the same statement (so in the same transaction) as every add, delete
    // and change of a row. A store without the table or one of the triggers
    // gets them, counted once from its rows; a trigger of an earlier build
    // (same name, other statements) is replaced, the numbers stay.
    static QStringList ListCountTriggers();
    // Puts them in place where missing (inside the caller's transaction);
    // false when the store's tables do not allow them.
    bool KeepListCounts();

    // ===== Stored JSON text form (LocalStoreDataDriver.cpp) =====

    // The text (local 8-bit) with every double quote written as \".
    static QString EscapeJsonText(const std::string &jsonText);
    // The same for a text that is already a QString (server replies).
    static QString EscapeJsonText(const QString &jsonText);
    // Turns every \" of the caller's text back into a double quote, in place,
    // and returns the result as local 8-bit text.
    static std::string UnescapeJsonText(QString &storedText);
    // jsoncpp's styled text of the value, with texts kept byte for byte
    // (local 8-bit texts are not valid UTF-8 and must not be re-encoded).
    static std::string StyledJsonText(const Json::Value &value);
    // Parses a JSON text; false (and value unchanged) when it does not parse.
    static bool ParseJsonText(const std::string &jsonText, Json::Value &value);
    // An object with one text member per entry, styled and escaped; "" for an
    // empty map.
    static void MapToJsonText(const StringMap &map, QString &storedText);
    // Unescapes the text in place and adds every member of the object to map.
    static void JsonTextToMap(StringMap &map, QString &storedText);

    // ===== Settings, saved logins and client info (LocalStoreDataDriver_Settings.cpp) =====

    // kv_user_setting: insert each pair, or update it when the key is there.
    bool SaveUserSettings(const StringMap &settings);
    bool LoadUserSettings(StringMap &out);

    // local_login: the password is kept as its MD5 hex text.
    bool SaveLocalLogin(const QString &email, const QString &password, const QString &nick);
    bool CheckLocalLogin(const QString &email, const QString &password, QString &nick);
    bool GetLocalNickByEmail(const QString &email, QString &nick);
    // Every saved login's nick, by its email.
    bool GetLocalNicks(QMap<QString, QString> &nicks);
    bool GetLocalLoginCount(int &count);

    // soft_info: one JSON array a row, its first element holding named values.
    bool WriteSoftInfo(int row, const Json::Value &value);
    bool ReadSoftInfo(int row, Json::Value &out);
    // Read or write one member of element 0 of a row; the other members stay.
    // A text member is kept as the text's local 8-bit form.
    void SoftInfoInt(int row, const std::string &member, int &value, bool read);
    void SoftInfoText(int row, const std::string &member, QString &value, bool read);
    void LastPushMsgId(int &value, bool read);
    void LastTimeLoadHotNews(QString &value, bool read);
    void ModelFileDownloadDirPath(QString &value, bool read);
    void LastLoginSourceType(int &value, bool read);
    void ThumbFuncOnOffStatus(int &value, bool read);
    void ActiveDesktopOnOffStatus(int &value, bool read);
    void ModelType(int &value, bool read);

    // Empties a table of the schema; other names are refused.
    bool ClearTable(const QString &table);

    // ===== Catalogue mirror, searches and downloaded models (LocalStoreDataDriver_Catalogue.cpp) =====
    // Server texts and the user's keyword reach SQLite as bound values. Saves
    // return false when the store is not open or a well-formed element could
    // not be stored; malformed elements (not an object, no positive id) are
    // logged and skipped. Wrong-typed members read as 0 or "" and never throw.

    // One transaction per page. largestId rises to the largest id of the page,
    // but never past an element that could not be stored, so that element is
    // fetched again by the next page request.
    bool SaveModels(const Json::Value &models, int &largestId, bool update);
    bool InsertModel(const Json::Value &model);
    // Rewrites a stored model (its loaded flags go back to 0 where the file
    // address changed), or inserts it when it is not stored.
    bool UpdateModel(const Json::Value &model);
    bool SaveTextures(const Json::Value &textures, int &largestId, bool update);
    bool InsertTexture(const Json::Value &texture);
    bool UpdateTexture(const Json::Value &texture);
    bool GetModelsMaxId(int &maxId);
    bool GetTexturesMaxId(int &maxId);
    bool GetModelsCount(int &count);
    bool GetTexturesCount(int &count);
    // Ids whose thumbnail is missing (not withdrawn), largest first.
    bool GetModelIdsWithoutThumb(std::list<int> &ids, int limit);
    bool GetTextureIdsWithoutThumb(std::list<int> &ids, int limit);
    bool GetModelThumbsToLoad(QMap<int, QString> &thumbs);
    bool GetModelThumb(int id, QString &thumb);
    bool GetTextureThumb(int id, QString &thumb);
    bool SetModelThumbLoaded(int id);
    bool SetTextureThumbLoaded(int id);
    bool GetModelSkpPath(int id, QString &path);
    bool SetModelSkpLoaded(int id);
    bool SetModelSkpLoadedFlag(int id, bool loaded);
    bool GetModelGoodUrl(int id, QString &url);
    // soft_info row 0: "last_update_model" (kind 1) or "last_update_texture".
    void LastCatalogUpdateTime(int kind, QString &time, bool read);

    // Filter lists and categories. Kinds: 1 space, 2 color, 3 style,
    // 4 model_category, 5 texture_category, 6 model_category_rel.
    bool SaveCategoryList(const Json::Value &list, int kind);
    bool InsertSpace(const Json::Value &element);
    bool InsertColor(const Json::Value &element);
    bool InsertStyle(const Json::Value &element);
    bool InsertModelCategory(const Json::Value &element);
    bool InsertTextureCategory(const Json::Value &element);
    bool SaveModelCategories(const QMap<int, CategoryDataModel> &categories);
    bool SaveModelCategoryRel(const Json::Value &relations);
    bool ClearCategoryTable(int kind);
    bool GetSpaces(QMap<int, IdNameRecord> &spaces);
    bool GetStyles(QMap<int, IdNameRecord> &styles);
    bool GetColors(QMap<int, IdNameRecord> &colors);
    bool GetModelCategories(QMap<int, CategoryDataModel> &categories);
    bool GetTextureCategories(QMap<int, CategoryDataModel> &categories);
    bool GetModelCategoryRels(QMap<QString, QSet<int>> &relations);
    // Model categories whose id list holds the id (whole ids: 5 is not 15).
    bool GetChildCategoryIds(int categoryId, std::list<int> &ids);
    QString GetTopCategoryName(int topCategoryId);
    QString GetTopCategoryIdList(int topCategoryId);

    // Searches of the catalogue (kind 2 textures, 13 the user's models, other
    // kinds the models) and of the downloaded models. Rows go into the map
    // under 0, 1, 2, ... An id inside a list text (space_ids, style_ids)
    // matches whole ids only; the keyword matches literally ("%" and "_" are
    // no wildcards).
    bool SearchCatalog(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows);
    bool SearchLoadedModels(const ItemQueryDataModel &query, QMap<int, ShowItemDataModel> &rows);
    bool GetModelsWithThumb(QMap<int, ShowItemDataModel> &rows);
    bool SaveLoadedModel(const ItemDataModel &item);
    bool GetLoadedModels(QMap<int, ItemDataModel> &items);
    bool DeleteLoadedModel(int id);

    // ===== News, tasks, transfer history, scenes, project scenes and player outbox (LocalStoreDataDriver_Records.cpp) =====
    // The user is the session's (Login2_DataDriver::GetUserId) unless one is passed.

    // user_news: the news of the push messages; one row per news id.
    bool SaveUserNews(const Json::Value &news);
    // Adds every unread item ("id", "title", "summary", "url", "pic", "time") under its id.
    bool ReadUserNews(QMap<int, StringMap> &items);
    bool GetUserNewsCount(int &count);
    bool SetUserNewsRead(int newsId);

    // my_tasks: an upload task per project title (type 0), a download task per project id (type 1).
    bool MyTasks_SaveUploadingProject(int projectId, const QString &title, const QString &localPath);
    bool MyTasks_CancelUploadingProject(const QString &title);
    bool MyTasks_UpdateUploadingProjectStatus(const QString &title, int failMark);
    bool MyTasks_GetProjectDownLoadLocalPathById(int projectId, QString &localPath);
    bool MyTasks_SaveDownloadingProject(int projectId, const QString &title, const QString &localPath);

    // my_transfer_history: one row per item and user. A save whose record
    // number another row holds is refused and the item's earlier row stays.
    bool SaveTransferHistoryData(const TransferDataModel &record);
    bool SaveTransferHistoryData(const TransferDataModel &record, int userId);
    bool UpdateTransferingProgress(int itemId, qint64 loadedSize, qint64 totalSize);
    bool UpdateTransferingProgress(int itemId, qint64 loadedSize, qint64 totalSize, int userId);
    bool DeleteTransferHistoryData(int recordId, int resultType, qint64 loadedSize, qint64 totalSize);
    bool DeleteTransferHistoryData(int recordId, int resultType, qint64 loadedSize, qint64 totalSize, int userId);
    // The user's running single-file download of the item reads finished
    // with size bytes of size; a paused, cancelled or ended one stays as it is.
    bool FinishRunningDownload(int itemId, qint64 size, int userId);
    // Marks the user's unfinished transfers failed, reads them by record id,
    // and gives the largest record id of all users. waitingSceneIds, when
    // given, receives the scene downloads that were still waiting (running
    // without a byte stored) before they were marked.
    bool ReadTransferHistoryData(QMap<int, TransferDataModel> &records, int &maxRecordId,
                                 QList<int> *waitingSceneIds = nullptr);

    // cache_scenes, loaded_scenes, user_operation_sum. A scene whose JSON does
    // not parse is not saved, and its earlier row stays.
    bool SaveCacheScene(const ItemDataModel &scene);
    bool GetCacheScenes(QMap<int, ItemDataModel> &scenes);
    bool AddLoadedScene(const ItemDataModel &scene);
    bool AddLoadedScene(const ItemDataModel &scene, int userId);
    bool GetLoadedScenes(int userId, QMap<int, ItemDataModel> &scenes);
    bool DeleteLoadedScene(int sceneId);
    // Deletes the scene's downloaded rows and counts one operation of the user.
    bool RemoveLoadedScene(int sceneId);
    bool RemoveLoadedScene(int sceneId, int userId);
    bool GetAllLoadedScenes(QMap<int, ListItemDataModel> &scenes);
    // One page (from 1) of the user's downloaded scenes, newest first, keyed
    // by position from 0; filters "name", "ctg_id", "style_id", "ue4_type".
    bool QueryLoadedScenes(int userId, const StringMap &filters, QMap<int, ListItemDataModel> &page,
                           int &pageCount, int pageNo, int pageSize);
    // One page of the user's unfinished scene downloads by record id.
    bool QueryDownloadingScenes(int userId, const StringMap &filters, QMap<int, TransferDataModel> &page,
                                int &pageCount, int pageNo, int pageSize);
    // Scene downloads not finished nor cancelled; withFailed false leaves out
    // those that failed or were cut off (they are downloaded again by hand).
    bool GetDownloadingSceneIds(int userId, QList<int> &ids, bool onlyUser, bool withFailed = true);
    bool CountScenes(int userId, int &loaded, int &downloading);
    // The single-file download records of every user (running, finished,
    // failed, paused or removed) with their package file and install outcome:
    // which files of the download folder the program wrote (a package file on
    // this computer serves every account). The package URL of each, from its
    // cached scene, when there is one ("" otherwise).
    bool GetSceneDownloadRecords(QList<QPair<TransferDataModel, QString>> &records);
    // Writes the record's package file and install outcome into its row (of
    // whichever user), leaving the rest of the row as it is.
    bool SaveTransferOwnFields(const TransferDataModel &record);
    bool GetOperationSum(int userId, int &total);
    bool IncOperationSum(int userId);
    bool GetSceneTotal(int userId, int &total);
    static int GetUe4TypeFromJson(const QString &jsonText);

    // user_project_scene: the plans saved in the scene player, keyed by "createTime".
    bool SaveLoadedScene(const Json::Value &plan);
    bool RemoveMyProjectScene(const QString &planId);
    bool GetMyProjectSceneByRow(int row, StringMap &plan);
    // Removes the plans of these row ids together, in one transaction: a
    // reader sees all of them or none. Every plan that is there goes, or
    // (the store refused a statement) none does and false is returned.
    // removed gets each plan that went (as GetMyProjectSceneByRow reads it),
    // in the order given; allThere is false when a row id named no plan.
    bool RemoveMyProjectScenesByRows(const QList<int> &rows, QList<StringMap> &removed, bool &allThere);
    // GetMyProjectSceneByRow as a job of the store's writer: done gets the
    // plan (empty when there is none) on context's thread, unless context
    // is gone by then.
    void ReadMyProjectSceneByRow(QObject *context, int row, std::function<void(const StringMap &plan)> done);
    bool QueryMyProjectScenes(const QString &account, const StringMap &filters, QMap<int, ListItemDataModel> &page,
                              int &pageCount, int pageNo, int pageSize);

    // ue4_unhandled_msg: the player's outbox ("id", "cmd", "userId", "msg_json").
    bool SaveUE4UnhandledMsg(const StringMap &message);
    bool RemoveUE4UnhandledMsg(const QString &messageId, int cmd, const QString &userId);
    bool RemoveUE4UnhandledMsgByRow(int row);
    bool ReadUE4UnhandledMsgs(const QString &userId, QMap<int, QString> &messages);
    // The same for the rows of one command only.
    bool ReadUE4UnhandledMsgs(const QString &userId, QMap<int, QString> &messages, int cmd);


protected:
    // ===== Statement helpers shared by every section =====

    // One row of a read: the columns by position (a NULL reads as 0 or "");
    // a vector, so a row is one allocation rather than one a column.
    using StoreRow = QVector<QVariant>;
    using StoreRows = std::vector<StoreRow>;

    // Holds the store lock for its lifetime: the lock of the store's own
    // connection (Writing), or of the connection the calling thread reads on
    // (Reading: see the rules above). The statements of the calling thread
    // run on that connection meanwhile (Connection()).
    class StoreLock
    {
    public:
        enum Kind { Writing, Reading };
        explicit StoreLock(const LocalStoreDataDriver *driver, Kind kind = Writing);
        ~StoreLock();
        StoreLock(const StoreLock &) = delete;
        StoreLock &operator=(const StoreLock &) = delete;

    private:
        QRecursiveMutex *m_mutex;
        const LocalStore *m_previous;
    };

    // Holds the store lock and a transaction for its lifetime, and commits at
    // the end. Inside another StoreTransaction it joins that one (SQLite has
    // no nested transactions): only the outermost begins and ends it. One
    // that writes holds the file's write lock from its start (LocalStore::
    // Transaction); one that only reads is Reading.
    class StoreTransaction
    {
    public:
        enum Kind { Writing, Reading };
        explicit StoreTransaction(LocalStoreDataDriver *driver, Kind kind = Writing);
        ~StoreTransaction();
        StoreTransaction(const StoreTransaction &) = delete;
        StoreTransaction &operator=(const StoreTransaction &) = delete;

        // Ends the transaction now by undoing it; false when this one did
        // not begin it (it joined an outer one) or the store refused.
        bool Rollback();
        bool Commit();

    private:
        StoreLock m_lock;
        LocalStore *m_store;
        bool m_owner = false;
    };

    // The connection the calling thread's statements run on (inside a
    // StoreLock; the store's own outside one), and what is kept for it.
    struct ConnectionKept;
    LocalStore *Connection() const;
    ConnectionKept &Kept();
    // The connection a read lock takes on this thread (see the rules above).
    LocalStore *ConnectionForReads() const;
    // The reader, opened on first use; null when the store is not open or
    // the file cannot be opened so (the reads then run on the store's own
    // connection).
    LocalStore *Reader() const;

    // Runs one statement with the values bound in order (QString as text,
    // int/qlonglong as integer, double as real, QVariant() as NULL). Failures
    // are reported on standard output. rowsAffected, when given, receives the
    // number of rows the statement changed (-1 when it failed).
    bool ExecBound(const QString &sql, const QVariantList &values = QVariantList(), int *rowsAffected = nullptr);
    // Runs a read and copies every row it returns into rows (appended).
    bool SelectRows(const QString &sql, const QVariantList &values, StoreRows &rows);
    // SelectRows for the reads that run again and again with other values
    // (the paged reads): the statement is prepared once and kept.
    bool SelectKeptRows(const QString &sql, const QVariantList &values, StoreRows &rows);
    // ExecBound for the writes that run again and again with other values
    // (the catalogue mirror's rows): the statement is prepared once and kept.
    bool ExecKept(const QString &sql, const QVariantList &values, int *rowsAffected = nullptr);
    // The catalogue's statements on one table each, built once from a table
    // of their parts (LocalStoreDataDriver_Catalogue.cpp) and kept prepared;
    // which is the statement's place in that table, values are bound.
    bool CatalogueRead(int which, const QVariantList &values, StoreRows &rows);
    bool CatalogueWrite(int which, const QVariantList &values);
    // The update statement which with its values under the store lock, then
    // insert when it changed no row.
    bool CatalogueUpdateOrInsert(int which, const QVariantList &values, const std::function<bool()> &insert);
    // SaveModels and SaveTextures: one transaction over a page, each element
    // handed to store; an insert that fails on a known id (the read idOf
    // finds it) counts as stored.
    bool SaveCataloguePage(const Json::Value &page, int &largestId, bool update, int idOf, const char *what,
                           const std::function<bool(const Json::Value &)> &store);
    // Runs a read and hands its rows one at a time to each, which returns
    // false to stop early; rows are not kept.
    bool ForEachRow(const QString &sql, const QVariantList &values, const std::function<bool(const QSqlQuery &)> &each);

    // A paged read: "select " + columns + " " + from + " order by " + key.
    // from holds the tables and every condition, with its values bound in
    // order; key is an integer column (a text column only without the type test).
    struct PagedRead
    {
        QString columns;
        QString from;
        QVariantList values;
        QString key;
        bool descending = false;
        int jsonColumn = 0;  // the stored JSON text among the columns
        // When set, the read holds exactly the rows of this kept list of this
        // owner, and the kept number stands for counting them.
        QString countList;
        QVariant countOwner;
        // When set, the rows are cached scenes "b" whose player type the store
        // keeps in scene_ue4_type, and the kept lists of each type are named
        // this text followed by the type: a type-filtered read runs in SQL.
        QString typedList;
    };
    // Row on the asked page, with its position among all rows of the read and
    // its JSON text unescaped (local 8-bit); the row's own JSON column is left
    // empty, json holds it (the take may move it away).
    using PageTake = std::function<void(int position, const StoreRow &row, std::string &json)>;
    // Cuts one page (from 1) of pageSize rows out of the read, counting all of
    // its rows for pageCount (0, and some rows may have been taken, when the
    // read fails). With ue4Type above 0 only rows whose JSON has
    // that "ue4Type" count. The database reads only what the page needs once
    // the read has been counted under the store's current change stamp. A
    // page next to one read before under the same stamp starts from that
    // page's edge key; any other page is read from the nearer end of the list
    // (the last page without skipping any row).
    bool ReadPage(const PagedRead &read, int ue4Type, int pageNo, int pageSize, int &pageCount, const PageTake &take);
    // Keeps the player type of every row of a typed read whose scene has none
    // kept yet (a store written before the types were kept, or a scene
    // changed by another connection); false when it cannot.
    bool KeepSceneTypes(const PagedRead &read);
    // The player type the store keeps for a cached scene's JSON text.
    bool KeepSceneType(int sceneId, int ue4Type);
    // The store's change stamp, which changes whenever any connection has
    // changed the store, and the kept number of rows of a list (when list is
    // given and the store keeps the counts; count is -1 else), read by one
    // statement; false (stamp "") when the store cannot tell.
    bool ReadStampAndCount(const QString &list, const QVariant &owner, QString &stamp, int &count);
    // A row of a page read and its JSON text; both may be changed or moved away.
    using PageRowTake = std::function<void(StoreRow &row, std::string &json)>;
    // SelectKeptRows for the rows of a page, each handed to each as it is
    // read: the statement runs on the connection's handle, each column read
    // as Qt's driver would give it but the JSON column (jsonColumn), which is
    // left empty and handed over unescaped in its local form, without the
    // trip through UTF-16 where its text is plain ASCII or was converted
    // before. False (after the rows read so far) when the read fails.
    bool SelectPageRows(const QString &sql, const QVariantList &values, int jsonColumn, const PageRowTake &each);
    // The local form of a stored JSON text read as its UTF-8 bytes (the
    // store's encoding); utf16 gives the same text as Qt reads it, asked for
    // only when the bytes are not plain ASCII and were not converted before.
    std::string LocalJsonText(const char *bytes, int size, const std::function<QString()> &utf16);

    std::unique_ptr<LocalStore> store;
    std::unique_ptr<BaseStoreModel> userSettingModel;
    QMap<int, QString> topCategoryNames;
    QMutex mutex;
    // The statements of a paged read's shape (its columns, rows, key and
    // order), built once; by that shape.
    struct PageStatements
    {
        QString count;       // counts the read's rows
        QString forward;     // a page by offset, in the read's order
        QString backward;    // a page by offset from the last row
        QString afterEdge;   // the page after a known key
        QString beforeEdge;  // the page before a known key, backwards
    };
    const PageStatements &PageStatementsOf(const PagedRead &read);
    bool listCountsKept = false;  // list_row_count and its triggers are in place
    // What the statements of one connection keep, guarded by its lock.
    struct ConnectionKept
    {
        StorePageCache pageCache;
        QHash<QString, PageStatements> pageStatements;
        QHash<QString, QSqlQuery> reads;  // prepared statements by text
        // Local forms of the stored JSON texts that are not plain ASCII, by
        // their stored bytes (so a changed text is another entry).
        QHash<QByteArray, std::string> localJsonTexts;
    };
    ConnectionKept ownKept;
    ConnectionKept readerKept;
    // The reader (declared after the store: it closes first).
    mutable std::unique_ptr<LocalStore> reader;
    mutable std::atomic<LocalStore *> readerOpen{nullptr};
    mutable bool readerRefused = false;  // under readerMutex
    mutable QMutex readerMutex;          // guards the reader's opening
    QMetaObject::Connection quitConnection;  // the application's quit runs the jobs still waiting
    // The store's own statements queued on the writer (a first start's end),
    // not writes handed off: the program's end does not count them as such.
    std::atomic<int> storeOwnJobs{0};
    // Declared last: it ends first, running its jobs while the store is there.
    std::unique_ptr<SerialExecutor> writeQueue;

public:
    // ===== Removals set aside, and downloads not installed (LocalStoreDataDriver_SetAside.cpp) =====
    // The table set_aside_removal is made by the first of these that runs.

    // One file set aside for removal: the folder made for it, the token its
    // mark holds, and the file's name in it. The program removes a folder
    // of that kind only when such a row names it and its mark holds the token.
    struct SetAsideRow
    {
        QString folder;
        QString token;
        QString fileName;
    };
    bool RecordSetAside(const SetAsideRow &row);
    bool ForgetSetAside(const QString &folder);
    bool GetSetAsides(QList<SetAsideRow> &rows);
    // The finished scene downloads (record id and user) whose user has no
    // downloaded-scene row of the scene: their install never finished.
    bool GetUninstalledFinishedDownloads(QList<QPair<int, int>> &recordsAndUsers);

    // An install under way: the scene, the user it installs for, and the
    // player package it makes in the scene folder. Recorded before the
    // install makes its first file and forgotten once its end is recorded
    // (table scene_install_under_way, made by the first of these that runs),
    // so a row found at a sign-in names an install the program's end cut.
    struct InstallUnderWayRow
    {
        int sceneId = 0;
        int userId = 0;
        QString pak;
    };
    bool RecordInstallBegins(const InstallUnderWayRow &row);
    bool RecordInstallEnds(int sceneId, int userId);
    bool GetInstallsUnderWay(QList<InstallUnderWayRow> &rows);
    // The scenes another user than userId has among the downloaded ones.
    bool GetScenesLoadedByOthers(int userId, QSet<int> &sceneIds);
};

template <typename Job, typename Done>
void LocalStoreDataDriver::PostRead(QObject *context, Job job, Done done)
{
    OffThreadJob::RunThrough([this](auto work) { PostJob([work](LocalStoreDataDriver *) mutable { work(); }); }, context,
                             [this, job]() mutable { return job(this); }, std::move(done));
}
