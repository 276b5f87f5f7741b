#pragma once

#include "data/DataDriver.h"
#include "data/MMSCMibSingleton.h"
#include "data/StringMap.h"
#include "store/LocalStore.h"

#include <json/json.h>

#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariantList>

#include <string>
#include <vector>

class BaseStoreModel;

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
//   others fail.
// - JSON texts are kept in the stored JSON text form: every double quote
//   written as backslash + double quote (EscapeJsonText / UnescapeJsonText).
// - Results: a bool (the last statement's), a count, or rows into the
//   caller's variables; a read that finds nothing leaves them as they were.
class LocalStoreDataDriver : public DataDriver, public MMSCMibSingleton<LocalStoreDataDriver>
{
public:
    LocalStoreDataDriver();
    ~LocalStoreDataDriver() override;

    // Nothing to stop: the connection stays open until the process ends.
    void Stop();

    // True when the database file could be opened at start.
    bool IsStoreOpen() const;

    // ===== Schema and table creation (LocalStoreDataDriver_Schema.cpp) =====

    // Creates the store objects, the missing tables and the top category names.
    void Init();
    // Creates every table of the schema that the database does not hold yet;
    // tables already there stay as they are.
    void CreateTables();
    bool IsTableExist(const QString &tableName);
    // Puts the ten top categories (id 1 to 10) into topCategoryNames.
    void FillTopCategoryNames();
    // The create statements of the 20 tables, by table name.
    static QMap<QString, QString> TableStatements();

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

    // ===== News, tasks, transfer history, scenes, project scenes and player outbox (LocalStoreDataDriver_Records.cpp) =====

protected:
    // ===== Statement helpers shared by every section =====

    // One row of a read: the columns by position (a NULL reads as 0 or "").
    using StoreRow = QVariantList;
    using StoreRows = std::vector<StoreRow>;

    // Holds the store lock for its lifetime.
    class StoreLock
    {
    public:
        explicit StoreLock(const LocalStoreDataDriver *driver);
        ~StoreLock();
        StoreLock(const StoreLock &) = delete;
        StoreLock &operator=(const StoreLock &) = delete;

    private:
        QRecursiveMutex *m_mutex;
    };

    // Holds the store lock and a transaction for its lifetime, and commits at
    // the end. Inside another StoreTransaction it joins that one (SQLite has
    // no nested transactions): only the outermost begins and ends it.
    class StoreTransaction
    {
    public:
        explicit StoreTransaction(LocalStoreDataDriver *driver);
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

    // Runs one statement with the values bound in order (QString as text,
    // int/qlonglong as integer, double as real, QVariant() as NULL). Failures
    // are reported on standard output. rowsAffected, when given, receives the
    // number of rows the statement changed (-1 when it failed).
    bool ExecBound(const QString &sql, const QVariantList &values = QVariantList(), int *rowsAffected = nullptr);
    // Runs a read and copies every row it returns into rows (appended).
    bool SelectRows(const QString &sql, const QVariantList &values, StoreRows &rows);

    LocalStore *store = nullptr;
    BaseStoreModel *userSettingModel = nullptr;
    QMap<int, QString> topCategoryNames;
    QMutex mutex;
};
