#include "store/LocalStore.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "store/StoreCheckpointer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sys/vfs.h>

namespace {

const char kCreateUserSettingTable[] =
    "create table kv_user_setting(key varchar(50), value varchar(400),PRIMARY KEY (key))";

// A null QString would reach SQLite as NULL; the store keeps texts, so an
// empty text stays an empty text.
QVariant BindableValue(const QVariant &value)
{
    if (value.type() == QVariant::String && value.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    return value;
}

// The database holds the remembered login: create it readable by the user
// alone before SQLite opens it (its journal files take the same mode).
void CreatePrivateFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    MakePrivateFile(path);
}

namespace FILE_LOCAL {
// Statements kept on the handle at most; more are dropped all at once.
const int kKeptStatements = 32;
} // namespace FILE_LOCAL

// A failure because another connection holds the file's lock.
bool IsLockError(const QSqlError &error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    return number && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}

// The connection's SQLite handle; null when it has none.
sqlite3 *SqliteHandle(const QSqlDatabase &database)
{
    if (!database.isOpen())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Whether the file holds the size its header names (when its "valid for"
// counter matches the change counter, as every SQLite since 3.7 keeps it);
// empty when it does or cannot tell. Read through the connection's own file:
// a descriptor of our own on the file, once closed, would take every lock
// this process holds on it with it (POSIX locks belong to the process), the
// connections' too, and another program closing the store could then take
// the write-ahead log from under them.
QString CheckSize(const QSqlDatabase &database)
{
    sqlite3 *handle = SqliteHandle(database);
    sqlite3_file *file = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return QString();
    unsigned char header[100];
    sqlite3_int64 size = 0;
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return QString();
    auto number = [&header](int at, int bytes) {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | header[at + i];
        return value;
    };
    const quint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    const quint64 pages = number(28, 4);
    if (pages == 0 || number(24, 4) != number(92, 4))
        return QString();
    if (quint64(size) < pages * pageSize)
        return QStringLiteral("the file holds %1 of %2 bytes").arg(size).arg(pages * pageSize);
    return QString();
}

// SQLite opens a file lazily and takes any file for a database until it reads
// it; a file cut short is noticed only when a missing page is read. Both are
// checked once here, so that a broken file is reported once, not by every
// statement that fails on it. Both looks run in one transaction: while it
// holds the file's lock no other program's write changes the file between
// them, and a lock another program holds (waited for as long as the
// connection's busy time-out) makes the file in use, not broken. The write
// lock is asked for: with the write-ahead log another program's writing
// leaves reads free, and only its write lock tells that it is there (the
// lock asked for writes nothing). A file this connection cannot lock for
// writing for another reason is looked at with a read lock, as before.
QString CheckFile(QSqlDatabase &database, bool *inUse)
{
    *inUse = false;
    QSqlQuery probe(database);
    if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (IsLockError(probe.lastError())) {
            *inUse = true;
            return probe.lastError().text();
        }
        if (!probe.exec(QStringLiteral("BEGIN")))
            return probe.lastError().text();
    }
    QString found;
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        *inUse = IsLockError(probe.lastError());
        found = probe.lastError().text();
    } else {
        probe.finish();
        found = CheckSize(database);
    }
    probe.finish();
    probe.exec(QStringLiteral("ROLLBACK"));
    return found;
}

// The look and the opening wait only briefly for another program's lock
// (LocalStore::kInUseWaitMs); the store's statements wait as long as Qt's
// connections always have.
const int kStatementWaitMs = 5000;

QString ShortWaitOption()
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LocalStore::kInUseWaitMs);
}

// Each store has a connection of its own name: with Qt's default name a
// second store would take the first one's connection from under it (Qt drops
// the old driver, and SQLite cannot close a handle with statements kept on it).
QString NewConnectionName()
{
    static std::atomic<int> stores{0};
    return QStringLiteral("voq-local-store-%1").arg(++stores);
}

// File systems whose shared memory does not reach the other machines that
// use the share: SQLite's write-ahead log needs it (statfs's f_type).
bool OnNetworkShare(const QString &path)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
        return true;
    default:
        return false;
    }
}

QString NoFileReason()
{
    return QString::fromUtf8("无法打开或创建该文件");
}

QString BrokenFileReason()
{
    return QString::fromUtf8("它不是完整的本地数据文件（已损坏或不完整）");
}

QString InUseReason()
{
    return QString::fromUtf8("另一个程序正在使用它");
}

QString InUseDetail(const QString &error)
{
    return QStringLiteral("in use by another program: ") + error;
}

QString FolderReason()
{
    return QString::fromUtf8("它是一个文件夹，不是数据文件");
}

// Whether a new file can be made at the path (its folder is there and takes it).
bool CanBeMade(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

LocalStore::FileVerdict LocalStore::Examine(const QString &path)
{
    FileVerdict verdict;
    const QFileInfo info(path);
    const bool there = info.exists() || info.isSymLink();
    verdict.canMoveAside = there && QFileInfo(info.absolutePath()).isWritable();
    if (info.isDir()) {
        verdict.usable = false;
        verdict.reason = FolderReason();
        verdict.detail = QStringLiteral("a folder");
        return verdict;
    }
    if (!info.exists()) {
        // Made at the store's first start, where the path (or the link) leads.
        const QString made = info.isSymLink() ? info.symLinkTarget() : path;
        if (CanBeMade(made))
            return verdict;
        verdict.usable = false;
        verdict.reason = NoFileReason();
        verdict.detail = QStringLiteral("no file can be made at %1").arg(made);
        return verdict;
    }
    // A connection of its own, gone before the store opens its file. The file
    // is there, so opening it makes nothing, and the check only reads.
    static std::atomic<int> looks{0};
    const QString name = QStringLiteral("voq-local-store-look-%1").arg(++looks);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.setConnectOptions(ShortWaitOption());
        if (!database.open()) {
            verdict.usable = false;
            verdict.reason = NoFileReason();
            verdict.detail = database.lastError().text();
        } else {
            // The last connection to close takes a write-ahead log an
            // earlier run left back into the file, with its syncs: not this
            // look's (it writes nothing), the store's checkpoints do it. A
            // log the look itself made (empty) goes as it closes.
            if (QFileInfo(path + "-wal").size() > 0) {
                if (sqlite3 *handle = SqliteHandle(database))
                    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
            bool inUse = false;
            const QString found = CheckFile(database, &inUse);
            database.close();
            if (inUse) {
                // Another program's, and whole as far as anyone can tell.
                verdict.usable = false;
                verdict.inUse = true;
                verdict.canMoveAside = false;
                verdict.reason = InUseReason();
                verdict.detail = InUseDetail(found);
            } else if (!found.isEmpty()) {
                verdict.usable = false;
                verdict.reason = BrokenFileReason();
                verdict.detail = found;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return verdict;
}

LocalStore::LocalStore(QObject *parent)
    : QObject(parent)
    , database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName()))
{
    isOpen = Open();
    if (!isOpen)
        qDebug() << "db connect failed";
}

LocalStore::LocalStore(const ReaderOf &of)
    : QObject(nullptr)
    , database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName()))
    , reader(true)
    , filePath(of.path)
{
    QMutexLocker lock(&mutex);
    // Only a file that is there: a reader never makes one.
    const QFileInfo info(filePath);
    if (!info.isFile())
        return;
    database.setDatabaseName(filePath);
    database.setConnectOptions(ShortWaitOption());
    if (!database.open()) {
        LogWarn(QStringLiteral("LocalStore: no reader of %1 (%2)").arg(filePath, database.lastError().text()));
        return;
    }
    sqlite3 *handle = SqliteHandle(database);
    QSqlQuery query(database);
    // Its statements cannot write, and its close never takes the log back
    // into the file (the store's own connection, the last, does).
    if (!handle || !query.exec(QStringLiteral("PRAGMA query_only=1"))) {
        LogWarn(QStringLiteral("LocalStore: no reader of %1 (%2)").arg(filePath, query.lastError().text()));
        query.finish();
        database.close();
        return;
    }
    query.finish();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(handle, kStatementWaitMs);
    isOpen = true;
}

void LocalStore::MoveToThread(QThread *thread)
{
    QMutexLocker lock(&mutex);
    if (QSqlDriver *driver = database.driver())
        driver->moveToThread(thread);
    moveToThread(thread);
}

std::unique_ptr<LocalStore> LocalStore::OpenReader(const QString &path)
{
    std::unique_ptr<LocalStore> made(new LocalStore(ReaderOf{path}));
    if (!made->IsOpen())
        return nullptr;
    return made;
}

// The connection ends with the store, its kept statements first: SQLite
// will not close a connection that still has statements, and Qt would leave
// it open for good.
LocalStore::~LocalStore()
{
    QMutexLocker lock(&mutex);
    StopCheckpoints();
    DropKeptStatements();
    const QString name = database.connectionName();
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool LocalStore::Open()
{
    QMutexLocker lock(&mutex);
    if (reader)
        return false;
    // Opened again: the connection closes first, and SQLite closes it only
    // without statements kept on it.
    StopCheckpoints();
    DropKeptStatements();
    database.close();
    filePath = UserDataDir + "u";
    qDebug() << "db path:" << filePath;

    QString reason, detail;
    if (OpenFile(reason, detail))
        return true;
    qDebug() << "sqlite open failed~~~~~~~~~~~~~~~~~~~~~~~~";
    // Start-up has put it to the user already (CheckLocalStoreFile); here it
    // is only left, and the store runs without it.
    LogWarn(QStringLiteral("LocalStore::Open: the local data file %1 cannot be used (%2); it is left as it is")
                .arg(filePath, detail));
    return false;
}

bool LocalStore::OpenFile(QString &reason, QString &detail)
{
    const QFileInfo info(filePath);
    if (info.isDir()) {
        reason = FolderReason();
        detail = QStringLiteral("a folder");
        return false;
    }
    const bool existed = info.exists() || info.isSymLink();
    if (!existed)
        CreatePrivateFile(filePath);
    else
        MakePrivateFile(filePath);

    database.setDatabaseName(filePath);
    database.setConnectOptions(ShortWaitOption());
    if (!database.open()) {
        reason = NoFileReason();
        detail = database.lastError().text();
        return false;
    }
    bool inUse = false;
    const QString found = CheckFile(database, &inUse);
    if (!found.isEmpty()) {
        DropKeptStatements();
        database.close();
        reason = inUse ? InUseReason() : BrokenFileReason();
        detail = inUse ? InUseDetail(found) : found;
        return false;
    }
    if (sqlite3 *handle = SqliteHandle(database))
        sqlite3_busy_timeout(handle, kStatementWaitMs);
    UseWriteAheadLog(!existed);
    if (!existed) {
        QSqlQuery query(database);
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread() && query.exec("PRAGMA synchronous") && query.next()) {
            syncSetting = query.value(0).toString();
            query.finish();
            freshUnsynced = query.exec("PRAGMA synchronous=OFF");
            if (freshUnsynced)
                QTimer::singleShot(0, this, &LocalStore::AskToEndFreshStart);
        }
        query.exec(QString::fromLatin1(kCreateUserSettingTable));
    }
    return true;
}

void LocalStore::UseWriteAheadLog(bool fresh)
{
    writeAheadLogged = false;
    if (OnNetworkShare(filePath)) {
        LogInfo(QStringLiteral("LocalStore: %1 is on a network share: it keeps its rollback journal").arg(filePath));
        return;
    }
    QSqlQuery query(database);
    QString syncs;
    if (query.exec(QStringLiteral("PRAGMA synchronous")) && query.next())
        syncs = query.value(0).toString();
    query.finish();
    // NORMAL first, so that the switch itself (a write on a new file) does
    // not sync as FULL would; a file made just now switches without syncs,
    // as the rest of its fresh start writes (a new start makes it again).
    query.exec(fresh ? QStringLiteral("PRAGMA synchronous=OFF") : QStringLiteral("PRAGMA synchronous=NORMAL"));
    QString mode;
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next())
        mode = query.value(0).toString();
    query.finish();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        LogWarn(QStringLiteral("LocalStore: %1 keeps its rollback journal (%2)")
                    .arg(filePath, mode.isEmpty() ? query.lastError().text() : mode));
        if (!syncs.isEmpty())
            query.exec(QStringLiteral("PRAGMA synchronous=%1").arg(syncs));
        return;
    }
    writeAheadLogged = true;
    if (fresh)
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The checkpoints are the thread's: none on this connection's commits.
    sqlite3 *handle = SqliteHandle(database);
    if (handle)
        sqlite3_wal_hook(handle, &LocalStore::OnCommitToLog, this);
    checkpointer = std::make_unique<StoreCheckpointer>(filePath);
    // A log an earlier run left goes back into the file (a file made now has
    // none: its first writes wait for the pause after them).
    if (!fresh)
        checkpointer->Ask();
}

namespace {

std::atomic<int> g_checkpointPages{LocalStore::kCheckpointPages};

} // namespace

int LocalStore::CheckpointPages()
{
    return g_checkpointPages.load();
}

void LocalStore::SetCheckpointPages(int pages)
{
    g_checkpointPages = pages > 0 ? pages : kCheckpointPages;
}

int LocalStore::OnCommitToLog(void *store, sqlite3 *, const char *, int pages)
{
    // On the committing thread, inside its commit: only a word to the thread.
    auto *self = static_cast<LocalStore *>(store);
    if (!self->checkpointer)
        return SQLITE_OK;
    if (pages >= CheckpointPages())
        self->checkpointer->Ask();
    else
        self->checkpointer->AskWhenQuiet();
    return SQLITE_OK;
}

void LocalStore::StopCheckpoints()
{
    if (sqlite3 *handle = SqliteHandle(database))
        sqlite3_wal_hook(handle, nullptr, nullptr);
    checkpointer.reset();
}

void LocalStore::SetWriter(WriterPost post)
{
    writer = std::move(post);
}

void LocalStore::AskToEndFreshStart()
{
    // The writer may hold the lock across a slow disk's calls: the end waits
    // for it there, in the order of the writes posted before it, never here.
    if (writer) {
        writer([this] { EndFreshStart(); });
        return;
    }
    EndFreshStart();
}

void LocalStore::EndFreshStart()
{
    QMutexLocker lock(&mutex);
    if (!freshUnsynced)
        return;
    freshEnding = true;
    // SQLite keeps its sync setting for the length of a transaction.
    if (!inTransaction)
        RestoreSyncs();
}

void LocalStore::RestoreSyncs()
{
    if (!freshEnding)
        return;
    freshEnding = false;
    freshUnsynced = false;
    if (!isOpen && !database.isOpen())
        return;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA synchronous=%1").arg(syncSetting.isEmpty() ? QStringLiteral("FULL") : syncSetting)))
        ReportFailure(query);
}

namespace {

// The write-ahead log of a file moved aside and the log's index go with it:
// under the file's new name SQLite finds them again, and a new file made
// under the old name never takes a log that is not its own.
void MoveLogAside(const QString &path, const QString &aside)
{
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray from = QFile::encodeName(path + suffix);
        const QByteArray to = QFile::encodeName(aside + suffix);
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL && !QFileInfo::exists(aside + suffix) && !QFileInfo(aside + suffix).isSymLink())
            moved = std::rename(from.constData(), to.constData());  // a file system without the flag
        if (moved != 0 && errno != ENOENT)
            LogWarn(QStringLiteral("LocalStore::MoveAside: %1 stays where it is: %2")
                        .arg(path + suffix, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace

QString LocalStore::MoveAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = path + ".broken-" + stamp + (n > 1 ? "-" + QString::number(n) : QString());
        const QByteArray to = QFile::encodeName(aside);
        // A link is moved itself, not what it leads to; a name taken is
        // never replaced, also when it was taken a moment ago.
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL && !QFileInfo::exists(aside) && !QFileInfo(aside).isSymLink())
            moved = std::rename(from.constData(), to.constData());  // a file system without the flag
        if (moved == 0) {
            MoveLogAside(path, aside);
            return aside;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void LocalStore::ReportFailure(const QSqlQuery &query)
{
    std::cout << "LocalStore::ExeSql,_err:" << query.lastError().text().toUtf8().constData() << std::endl;
}

bool LocalStore::ExeSql(const QString &sql)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    QSqlQuery query = NewQuery();
    return ExeSql(sql, query);
}

bool LocalStore::ExeSql(const QString &sql, QSqlQuery &query)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    const bool ok = query.exec(sql);
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::ExePrepared(const QString &sql, const std::vector<StoreFieldValue> &values)
{
    // Without a database every statement fails; trying would only fill the
    // console with the same complaint.
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    QSqlQuery query = NewQuery();
    return SelectPrepared(query, sql, values);
}

bool LocalStore::SelectPrepared(QSqlQuery &query, const QString &sql, const std::vector<StoreFieldValue> &values)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    query.prepare(sql);
    for (const StoreFieldValue &value : values) {
        if (value.kind == StoreFieldValue::Text)
            query.addBindValue(BindableValue(value.text));
        else if (value.kind == StoreFieldValue::Integer)
            query.addBindValue(value.text.toLongLong());
    }
    return query.exec();
}

bool LocalStore::ExeBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    if (!query.prepare(sql)) {
        ReportFailure(query);
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(BindableValue(value));
    const bool ok = query.exec();
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::ExeBoundAgain(QSqlQuery &query, const QVariantList &values)
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, BindableValue(values.at(i)));
    const bool ok = query.exec();
    if (!ok)
        ReportFailure(query);
    return ok;
}

bool LocalStore::RunKept(const QString &sql, bool &ok)
{
    sqlite3_stmt *statement = KeptStatement(sql);
    if (!statement)
        return false;
    ok = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return true;
}

bool LocalStore::Transaction()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    bool ok = false;
    if (!RunKept(QStringLiteral("BEGIN IMMEDIATE"), ok))
        ok = ExeSql(QStringLiteral("BEGIN IMMEDIATE"));
    if (ok)
        inTransaction = true;
    return ok;
}

bool LocalStore::ReadTransaction()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    // Kept prepared: the list pages begin and end a read transaction each.
    bool ok = false;
    if (!RunKept(QStringLiteral("BEGIN"), ok))
        ok = database.transaction();
    if (ok)
        inTransaction = true;
    return ok;
}

bool LocalStore::Commit()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    bool ok = false;
    if (!RunKept(QStringLiteral("COMMIT"), ok))
        ok = database.commit();
    if (ok) {
        inTransaction = false;
        RestoreSyncs();
    }
    return ok;
}

bool LocalStore::Rollback()
{
    if (!isOpen)
        return false;
    QMutexLocker lock(&mutex);
    bool ok = false;
    if (!RunKept(QStringLiteral("ROLLBACK"), ok))
        ok = database.rollback();
    if (ok) {
        inTransaction = false;
        RestoreSyncs();
    }
    return ok;
}

QSqlQuery LocalStore::NewQuery() const
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    return query;
}

sqlite3 *LocalStore::Handle() const
{
    return isOpen ? SqliteHandle(database) : nullptr;
}

sqlite3_stmt *LocalStore::KeptStatement(const QString &sql)
{
    QMutexLocker lock(&mutex);
    const auto found = keptStatements.constFind(sql);
    if (found != keptStatements.constEnd())
        return found.value();
    sqlite3 *handle = Handle();
    if (!handle)
        return nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(handle, text.constData(), text.size() + 1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK
        || !statement) {
        ReportHandleFailure();
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (keptStatements.size() >= FILE_LOCAL::kKeptStatements)
        DropKeptStatements();
    keptStatements.insert(sql, statement);
    return statement;
}

void LocalStore::ReportHandleFailure() const
{
    sqlite3 *handle = Handle();
    std::cout << "LocalStore::ExeSql,_err:" << (handle ? sqlite3_errmsg(handle) : "the store is not open") << std::endl;
}

bool LocalStore::DataVersion(unsigned int &version) const
{
    sqlite3 *handle = Handle();
    return handle && sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
}

qint64 LocalStore::TotalChanges() const
{
    sqlite3 *handle = Handle();
    return handle ? qint64(sqlite3_total_changes64(handle)) : 0;
}

void LocalStore::DropKeptStatements()
{
    for (sqlite3_stmt *statement : qAsConst(keptStatements))
        sqlite3_finalize(statement);
    keptStatements.clear();
}

#include "moc_LocalStore.cpp"
