#include "store/LocalStoreDataDriver.h"

#include "app/FileLogger.h"
#include "app/ProgramEndBudget.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "store/BaseStoreModel.h"
#include "store/StoreCheckpointer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtAlgorithms>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>

namespace {

// Left to right, each backslash + double quote pair becomes a double quote,
// in one pass over the text (the list pages do this for every row).
void UnescapeQuotes(QString &text)
{
    const int size = text.size();
    const int first = text.indexOf(QLatin1String("\\\""));
    if (first < 0)
        return;
    QChar *data = text.data();
    int kept = first;
    for (int i = first; i < size; ++i) {
        if (data[i] == QLatin1Char('\\') && i + 1 < size && data[i + 1] == QLatin1Char('"'))
            ++i;
        data[kept++] = data[i];
    }
    text.truncate(kept);
}

namespace FILE_LOCAL {
// Prepared statements kept at most; more are dropped all at once.
const int kKeptStatements = 64;
} // namespace FILE_LOCAL

// Converted JSON texts kept at most (a few pages of a list); more are
// dropped all at once.
const int kKeptJsonTexts = 512;

// Whether every byte is below 0x80, eight at a time.
bool IsAscii(const char *bytes, int size)
{
    int i = 0;
    quint64 high = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof(word));
        high |= word;
    }
    for (; i < size; ++i)
        high |= quint8(bytes[i]);
    return (high & Q_UINT64_C(0x8080808080808080)) == 0;
}

// The first backslash of a block copied whole from bytes + i to out + kept,
// at place at of the block: a backslash followed by a double quote stands
// for the quote. The next block starts after it (and after its quote).
inline void PassBackslash(const char *bytes, int size, int at, char *out, int &i, size_t &kept)
{
    if (i + at + 1 < size && bytes[i + at + 1] == '"') {
        out[kept + size_t(at)] = '"';
        i += at + 2;
    } else {
        i += at + 1;
    }
    kept += size_t(at) + 1;
}

// UnescapeQuotes on plain ASCII bytes, whose local 8-bit form is themselves;
// false when a byte is not ASCII. One pass, sixteen (or eight) bytes at a
// time: each block is copied whole, then the first backslash in it (if any)
// is dealt with and the next block starts after it; whether every byte was
// ASCII is known at the end.
bool UnescapeAscii(const char *bytes, int size, std::string &text)
{
    text.resize(size_t(size));
    char *out = &text[0];
    size_t kept = 0;  // never past i, so a whole block always fits
    quint64 high = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i backslashes = _mm_set1_epi8('\\');
    __m128i highs = _mm_setzero_si128();
    while (i + 16 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        highs = _mm_or_si128(highs, block);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + kept), block);
        const unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, backslashes)));
        if (marks == 0) {
            kept += 16;
            i += 16;
            continue;
        }
        PassBackslash(bytes, size, int(qCountTrailingZeroBits(marks)), out, i, kept);
    }
    if (_mm_movemask_epi8(highs) != 0)
        high = Q_UINT64_C(0x80);
#endif
    while (i + 8 <= size) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof(word));
        high |= word;
        std::memcpy(out + kept, &word, sizeof(word));
        // The lowest marked byte is the first backslash (a borrow only
        // marks bytes above a true one).
        const quint64 slashes = word ^ Q_UINT64_C(0x5C5C5C5C5C5C5C5C);
        const quint64 marks = (slashes - Q_UINT64_C(0x0101010101010101)) & ~slashes & Q_UINT64_C(0x8080808080808080);
        if (marks == 0) {
            kept += sizeof(word);
            i += 8;
            continue;
        }
        PassBackslash(bytes, size, int(qCountTrailingZeroBits(marks) / 8), out, i, kept);
    }
    for (; i < size; ++i) {
        high |= quint8(bytes[i]);
        if (bytes[i] == '\\' && i + 1 < size && bytes[i + 1] == '"')
            ++i;
        out[kept++] = bytes[i];
    }
    if (high & Q_UINT64_C(0x8080808080808080))
        return false;
    text.resize(kept);
    return true;
}

// Binds a value as Qt's SQLite driver binds it (after the store's own rule
// that a null text is an empty text); false for a type the list reads never
// bind, which then go through Qt.
bool BindAsQtDoes(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), text.size() * int(sizeof(QChar)), SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::Bool:
        return sqlite3_bind_int(statement, index, value.toInt()) == SQLITE_OK;
    case QVariant::UInt:
    case QVariant::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QVariant::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default:
        return false;
    }
}

// The column's text as Qt's driver reads it (UTF-16 from SQLite).
QString Utf16Column(sqlite3_stmt *statement, int column)
{
    const void *text = sqlite3_column_text16(statement, column);
    const int bytes = sqlite3_column_bytes16(statement, column);
    return QString(static_cast<const QChar *>(text), bytes / int(sizeof(QChar)));
}

// A column as Qt's driver gives it: an integer as qlonglong, a real as
// double, NULL as a null text, a blob as bytes, a text as QString (plain
// ASCII taken straight from its bytes, the rest from SQLite's UTF-16).
QVariant ColumnAsQtGives(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default: {
        const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (IsAscii(bytes, size))
            return QVariant(QString::fromLatin1(bytes, size));
        return QVariant(Utf16Column(statement, column));
    }
    }
}

} // namespace

namespace {

std::atomic<int> g_programEndWaitMs{ProgramEndBudget::kStoreMs};

} // namespace

LocalStoreDataDriver::LocalStoreDataDriver()
{
    Init();
    // The program's driver is never taken down: what was handed off is
    // written before the program ends, within the store's share of the end.
    if (QCoreApplication *app = QCoreApplication::instance())
        quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] {
            ProgramEndBudget::Begin();
            WaitAtProgramEnd(ProgramEndBudget::Left(ProgramEndWaitMs()));
        });
}

// The program's driver lives until the process ends; a driver that does end
// (in tests) runs the jobs still waiting and closes its store. Its jobs use
// the driver, the queue itself among it: they have all run, and the queue's
// thread has ended, before any of it goes.
LocalStoreDataDriver::~LocalStoreDataDriver()
{
    QObject::disconnect(quitConnection);
    if (writeQueue)
        writeQueue->EndWithin(SerialExecutor::kUntilDone);
}

void LocalStoreDataDriver::Stop()
{
}

// ----- Work handed off the GUI thread -----

namespace {

// Store locks the calling thread holds: a thread inside a store operation
// does not wait for the writer, which may be waiting for that very lock.
thread_local int t_storeLocksHeld = 0;
// The connection of the innermost store lock the calling thread holds.
thread_local const LocalStore *t_connection = nullptr;

} // namespace

void LocalStoreDataDriver::PostJob(std::function<void(LocalStoreDataDriver *store)> job)
{
    writeQueue->Post([this, job = std::move(job)] { job(this); });
}

void LocalStoreDataDriver::WaitForPostedJobs()
{
    if (writeQueue && t_storeLocksHeld == 0)
        writeQueue->WaitForPostedJobs();
}

int LocalStoreDataDriver::WaitAtProgramEnd(int boundMs)
{
    if (!writeQueue)
        return 0;
    QElapsedTimer clock;
    clock.start();
    // The store's own statements among them (a first start's end) are no
    // writes handed off: not counted.
    const int posted = qMax(0, writeQueue->PendingJobs() - storeOwnJobs.load());
    const int notDone = qMax(0, writeQueue->EndWithin(boundMs) - storeOwnJobs.load());
    // What is left of the share takes the log back into the file: the next
    // start finds it there, and no page a write replaced stays in the file.
    bool checkpointed = true;
    if (StoreCheckpointer *checkpoints = Checkpointer()) {
        checkpoints->Ask();
        checkpointed = checkpoints->WaitUntilIdle(int(qMax<qint64>(0, boundMs - clock.elapsed())));
    }
    if (!checkpointed)
        LogWarn(QStringLiteral("LocalStoreDataDriver: the store's log is not back in its file at the program's end; "
                               "the next start takes it back"));
    if (notDone > 0) {
        LogWarn(QStringLiteral("LocalStoreDataDriver: the program ends with %1 of %2 store writes not done after %3 ms "
                               "(the disk holds them up); they are not written, and the store stays as it was before them")
                    .arg(notDone)
                    .arg(qMax(posted, notDone))
                    .arg(clock.elapsed()));
    } else if (posted > 0) {
        LogInfo(QStringLiteral("LocalStoreDataDriver: %1 store writes done at the program's end in %2 ms")
                    .arg(posted)
                    .arg(clock.elapsed()));
    }
    return notDone;
}

int LocalStoreDataDriver::ProgramEndWaitMs()
{
    return g_programEndWaitMs.load();
}

void LocalStoreDataDriver::SetProgramEndWaitMs(int milliseconds)
{
    g_programEndWaitMs = qMax(0, milliseconds);
}

bool LocalStoreDataDriver::IsStoreOpen() const
{
    return store && store->IsOpen();
}

StoreCheckpointer *LocalStoreDataDriver::Checkpointer() const
{
    return store ? store->Checkpointer() : nullptr;
}

// ----- Connections, locks and transactions -----

LocalStore *LocalStoreDataDriver::Reader() const
{
    if (LocalStore *open = readerOpen.load())
        return open;
    QMutexLocker guard(&readerMutex);
    if (readerOpen.load() || readerRefused || !store || !store->IsOpen())
        return readerOpen.load();
    reader = LocalStore::OpenReader(store->FilePath());
    readerRefused = !reader;
    // Opened on a list's short-lived thread: it belongs to the store's own
    // thread, as the store does, and goes with it.
    QCoreApplication *app = QCoreApplication::instance();
    if (reader && app && reader->thread() != app->thread())
        reader->MoveToThread(app->thread());
    readerOpen = reader.get();
    return reader.get();
}

LocalStore *LocalStoreDataDriver::Connection() const
{
    LocalStore *open = readerOpen.load();
    if (open && t_connection == open)
        return open;
    return store.get();
}

LocalStoreDataDriver::ConnectionKept &LocalStoreDataDriver::Kept()
{
    LocalStore *open = readerOpen.load();
    return open && t_connection == open ? readerKept : ownKept;
}

LocalStore *LocalStoreDataDriver::ConnectionForReads() const
{
    // Inside a lock of either connection: on that one (a read inside a
    // write sees the write).
    LocalStore *open = readerOpen.load();
    if (t_connection && (t_connection == store.get() || (open && t_connection == open)))
        return const_cast<LocalStore *>(t_connection);
    // The writer's jobs read what they wrote; the GUI thread's reads (the
    // start-up's) keep to one connection.
    QCoreApplication *app = QCoreApplication::instance();
    if ((writeQueue && writeQueue->IsOwnThread()) || !app || QThread::currentThread() == app->thread())
        return store.get();
    LocalStore *made = Reader();
    return made ? made : store.get();
}

LocalStoreDataDriver::StoreLock::StoreLock(const LocalStoreDataDriver *driver, Kind kind)
{
    LocalStore *connection = kind == Reading ? driver->ConnectionForReads() : driver->store.get();
    m_mutex = connection->Mutex();
    m_mutex->lock();
    ++t_storeLocksHeld;
    m_previous = t_connection;
    t_connection = connection;
}

LocalStoreDataDriver::StoreLock::~StoreLock()
{
    t_connection = m_previous;
    --t_storeLocksHeld;
    m_mutex->unlock();
}

LocalStoreDataDriver::StoreTransaction::StoreTransaction(LocalStoreDataDriver *driver, Kind kind)
    : m_lock(driver, kind == Reading ? StoreLock::Reading : StoreLock::Writing)
    , m_store(driver->Connection())
{
    if (!m_store->InTransaction())
        m_owner = kind == Reading ? m_store->ReadTransaction() : m_store->Transaction();
}

LocalStoreDataDriver::StoreTransaction::~StoreTransaction()
{
    Commit();
}

bool LocalStoreDataDriver::StoreTransaction::Commit()
{
    if (!m_owner)
        return false;
    m_owner = false;
    return m_store->Commit();
}

bool LocalStoreDataDriver::StoreTransaction::Rollback()
{
    if (!m_owner)
        return false;
    m_owner = false;
    return m_store->Rollback();
}

// ----- Statement helpers -----

bool LocalStoreDataDriver::ExecBound(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = -1;
    StoreLock lock(this);
    QSqlQuery query = store->NewQuery();
    const bool ok = store->ExeBound(query, sql, values);
    if (ok && rowsAffected)
        *rowsAffected = query.numRowsAffected();
    return ok;
}

bool LocalStoreDataDriver::SelectRows(const QString &sql, const QVariantList &values, StoreRows &rows)
{
    StoreLock lock(this, StoreLock::Reading);
    LocalStore *connection = Connection();
    QSqlQuery query = connection->NewQuery();
    if (!connection->ExeBound(query, sql, values))
        return false;
    while (query.next()) {
        const int columns = query.record().count();
        StoreRow row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        rows.push_back(row);
    }
    return true;
}

namespace {

enum class KeptRun { Ran, Failed, NotPrepared };

// Runs the kept statement of sql with values, preparing and keeping it on its
// first use (all kept ones are dropped when there are too many); one whose
// run fails is dropped. Not prepared: the caller runs sql as usual, which
// says why it fails. `query` is the statement that ran; under the store lock.
KeptRun RunKept(QHash<QString, QSqlQuery> &kept, LocalStore &store, const QString &sql, const QVariantList &values,
                QSqlQuery *&query)
{
    auto it = kept.find(sql);
    if (it == kept.end()) {
        QSqlQuery prepared = store.NewQuery();
        if (!store.IsOpen() || !prepared.prepare(sql))
            return KeptRun::NotPrepared;
        if (kept.size() >= FILE_LOCAL::kKeptStatements)
            kept.clear();
        it = kept.insert(sql, prepared);
    }
    if (!store.ExeBoundAgain(it.value(), values)) {
        kept.erase(it);
        return KeptRun::Failed;
    }
    query = &it.value();
    return KeptRun::Ran;
}

} // namespace

bool LocalStoreDataDriver::SelectKeptRows(const QString &sql, const QVariantList &values, StoreRows &rows)
{
    StoreLock lock(this, StoreLock::Reading);
    QSqlQuery *query = nullptr;
    const KeptRun run = RunKept(Kept().reads, *Connection(), sql, values, query);
    if (run != KeptRun::Ran)
        return run == KeptRun::NotPrepared && SelectRows(sql, values, rows);
    const int columns = query->record().count();
    while (query->next()) {
        StoreRow row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query->value(i);
        rows.push_back(row);
    }
    // Reset now, so the kept statement holds no read open on the file.
    query->finish();
    return true;
}

bool LocalStoreDataDriver::ExecKept(const QString &sql, const QVariantList &values, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = -1;
    StoreLock lock(this);
    QSqlQuery *query = nullptr;
    const KeptRun run = RunKept(ownKept.reads, *store, sql, values, query);
    if (run != KeptRun::Ran)
        return run == KeptRun::NotPrepared && ExecBound(sql, values, rowsAffected);
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    query->finish();
    return true;
}

bool LocalStoreDataDriver::ForEachRow(const QString &sql, const QVariantList &values,
                                      const std::function<bool(const QSqlQuery &)> &each)
{
    StoreLock lock(this, StoreLock::Reading);
    LocalStore *connection = Connection();
    QSqlQuery query = connection->NewQuery();
    if (!connection->ExeBound(query, sql, values))
        return false;
    while (query.next()) {
        if (!each(query))
            break;
    }
    return true;
}

// ----- Paged reads -----

namespace {

int PageCount(int rows, int pageSize)
{
    return rows / pageSize + (rows % pageSize ? 1 : 0);
}

// The bound values as part of a cache key: type and text of each.
QString ValuesText(const QVariantList &values)
{
    QString text;
    for (const QVariant &value : values)
        text += QString::number(int(value.type())) + QLatin1Char(':') + value.toString() + QChar(0x1f);
    return text;
}

// "ue4Type" of a stored JSON text: the same as GetUe4TypeFromJson of its
// unescaped local 8-bit text (which only turns characters inside texts into
// others), without the trip through the local encoding.
// "ue4Type" of a stored JSON text read as its UTF-8 bytes: the same as
// GetUe4TypeFromJson of the unescaped text (which parses the text's UTF-8
// form), without the trips through other encodings.
int Ue4TypeOfStoredBytes(QByteArray stored)
{
    const int size = stored.size();
    const int first = stored.indexOf("\\\"");
    if (first >= 0) {
        char *data = stored.data();
        int kept = first;
        for (int i = first; i < size; ++i) {
            if (data[i] == '\\' && i + 1 < size && data[i + 1] == '"')
                ++i;
            data[kept++] = data[i];
        }
        stored.truncate(kept);
    }
    Json::Value json;
    if (!ThisJsonCommon::Parse(stored.toStdString(), &json))
        return 0;
    return ThisJsonCommon::GetInt(json, "ue4Type");
}

} // namespace

bool LocalStoreDataDriver::ReadStampAndCount(const QString &list, const QVariant &owner, QString &stamp, int &count)
{
    stamp.clear();
    count = -1;
    StoreLock lock(this, StoreLock::Reading);
    LocalStore *connection = Connection();
    // The first statement takes the read lock, and the file's change counter
    // is looked at: the count when the list keeps one, a header value else.
    const bool counted = listCountsKept && !list.isEmpty();
    sqlite3_stmt *statement =
        connection->KeptStatement(counted ? QStringLiteral("select kept_rows from list_row_count where list = ? and owner = ?")
                                     : QStringLiteral("pragma schema_version"));
    if (!statement)
        return false;
    bool ok = !counted || (BindAsQtDoes(statement, 1, list) && BindAsQtDoes(statement, 2, owner));
    int step = SQLITE_DONE;
    if (ok)
        step = sqlite3_step(statement);
    if (step == SQLITE_ROW && counted)
        count = sqlite3_column_int(statement, 0);
    else if (step == SQLITE_DONE && counted)
        count = 0;  // no row: none kept
    if (ok && step != SQLITE_ROW && step != SQLITE_DONE) {
        connection->ReportHandleFailure();
        ok = false;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // Rows this connection changed, and the version of the file's content,
    // which changes with every change by this or any other connection.
    unsigned int version = 0;
    if (!ok || !connection->DataVersion(version)) {
        count = -1;
        return false;
    }
    stamp = QString::number(connection->TotalChanges()) + QLatin1Char('/') + QString::number(version);
    return true;
}

std::string LocalStoreDataDriver::LocalJsonText(const char *bytes, int size, const std::function<QString()> &utf16)
{
    std::string ascii;
    if (UnescapeAscii(bytes, size, ascii))
        return ascii;
    QHash<QByteArray, std::string> &converted = Kept().localJsonTexts;
    const auto found = converted.constFind(QByteArray::fromRawData(bytes, size));
    if (found != converted.constEnd())
        return found.value();
    // Copied first: reading the UTF-16 form may free these bytes.
    const QByteArray key(bytes, size);
    QString text = utf16();
    std::string local = UnescapeJsonText(text);
    if (converted.size() >= kKeptJsonTexts)
        converted.clear();
    converted.insert(key, local);
    return local;
}

bool LocalStoreDataDriver::SelectPageRows(const QString &sql, const QVariantList &values, int jsonColumn,
                                          const PageRowTake &each)
{
    StoreLock lock(this, StoreLock::Reading);
    LocalStore *connection = Connection();
    sqlite3_stmt *statement = connection->IsOpen() ? connection->KeptStatement(sql) : nullptr;
    bool bound = statement != nullptr;
    for (int i = 0; bound && i < values.size(); ++i)
        bound = BindAsQtDoes(statement, i + 1, values.at(i));
    if (!bound) {
        // Through Qt, which also says why it fails.
        if (statement)
            sqlite3_clear_bindings(statement);
        StoreRows rows;
        if (!SelectKeptRows(sql, values, rows))
            return false;
        for (StoreRow &row : rows) {
            QString stored = row[jsonColumn].toString();
            std::string json = UnescapeJsonText(stored);
            row[jsonColumn] = QVariant(QVariant::String);
            each(row, json);
        }
        return true;
    }
    const int columns = sqlite3_column_count(statement);
    // One row at a time, in one vector whose room is kept from row to row.
    StoreRow row;
    row.reserve(columns);
    std::string json;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        row.resize(0);
        json.clear();
        for (int i = 0; i < columns; ++i) {
            if (i != jsonColumn) {
                row << ColumnAsQtGives(statement, i);
                continue;
            }
            row << QVariant(QVariant::String);
            if (sqlite3_column_type(statement, i) == SQLITE_TEXT) {
                const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                json = LocalJsonText(bytes, sqlite3_column_bytes(statement, i),
                                     [&] { return Utf16Column(statement, i); });
            } else {
                QString stored = ColumnAsQtGives(statement, i).toString();
                json = UnescapeJsonText(stored);
            }
        }
        each(row, json);
    }
    if (step != SQLITE_DONE)
        connection->ReportHandleFailure();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return step == SQLITE_DONE;
}

const LocalStoreDataDriver::PageStatements &LocalStoreDataDriver::PageStatementsOf(const PagedRead &read)
{
    const QString shape = read.columns + QChar(0x1e) + read.from + QChar(0x1e) + read.key
                          + (read.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    QHash<QString, PageStatements> &pageStatements = Kept().pageStatements;
    auto found = pageStatements.constFind(shape);
    if (found != pageStatements.constEnd())
        return found.value();
    const QString order = QStringLiteral(" order by %1 %2").arg(read.key, read.descending ? "DESC" : "ASC");
    const QString reverse = QStringLiteral(" order by %1 %2").arg(read.key, read.descending ? "ASC" : "DESC");
    // The key rides along as the last column, for the edges.
    const QString select = "select " + read.columns + "," + read.key + " " + read.from;
    PageStatements statements;
    statements.count = "select count(*) " + read.from;
    statements.forward = select + order + " limit ? offset ?";
    statements.backward = select + reverse + " limit ? offset ?";
    statements.afterEdge =
        select + QStringLiteral(" and %1 %2 ?").arg(read.key, read.descending ? "<" : ">") + order + " limit ?";
    statements.beforeEdge =
        select + QStringLiteral(" and %1 %2 ?").arg(read.key, read.descending ? ">" : "<") + reverse + " limit ?";
    if (pageStatements.size() >= FILE_LOCAL::kKeptStatements)
        pageStatements.clear();
    return pageStatements.insert(shape, statements).value();
}

bool LocalStoreDataDriver::ReadPage(const PagedRead &read, int ue4Type, int pageNo, int pageSize, int &pageCount,
                                   const PageTake &take)
{
    pageCount = 0;
    if (pageSize <= 0)
        return false;
    StoreLock lock(this, StoreLock::Reading);
    if (ue4Type > 0 && !read.typedList.isEmpty() && listCountsKept) {
        // The kept types stand for the JSON texts: the read is plain SQL, its
        // count kept like the list's own, and nothing is parsed after a change.
        // (No transaction around both: the read keeps its own stamp.)
        if (KeepSceneTypes(read)) {
            PagedRead typed = read;
            typed.from += QStringLiteral(" and exists (select 1 from scene_ue4_type t where t.id = b.id and t.ue4_type = ?)");
            typed.values << ue4Type;
            if (!read.countList.isEmpty())
                typed.countList = read.typedList + QString::number(ue4Type);
            typed.typedList.clear();
            return ReadPage(typed, 0, pageNo, pageSize, pageCount, take);
        }
    }
    // Inside a caller's transaction the read sees changes that may still be
    // undone, and an undo leaves the change counters as they were: what it
    // counts is used for this read only (an empty stamp is never found again).
    const bool insideCallersTransaction = Connection() && Connection()->InTransaction();
    // One read transaction: the stamp, the count and the rows come from one
    // state of the file, which is locked and checked once rather than once
    // a statement (joins the caller's transaction when one is open).
    StoreTransaction reading(this, StoreTransaction::Reading);
    QString stamp;
    int keptCount = -1;
    if (!ReadStampAndCount(ue4Type <= 0 ? read.countList : QString(), read.countOwner, stamp, keptCount)
        || insideCallersTransaction)
        stamp.clear();
    const qint64 first = (qint64(pageNo) - 1) * pageSize;
    StorePageCache &pageCache = Kept().pageCache;

    if (ue4Type <= 0) {
        // Counted once under a stamp (by the kept count where the list has
        // one), then only the page's rows read.
        const PageStatements statements = PageStatementsOf(read);
        const QString cacheKey = statements.count + QChar(0x1e) + ValuesText(read.values);
        StorePageCache::Entry *entry = pageCache.Find(cacheKey, stamp);
        if (!entry) {
            StorePageCache::Entry fresh;
            fresh.count = keptCount;
            if (keptCount < 0) {
                StoreRows counted;
                if (!SelectKeptRows(statements.count, read.values, counted) || counted.empty())
                    return false;
                fresh.count = counted.front().at(0).toInt();
            }
            entry = pageCache.Put(cacheKey, stamp, std::move(fresh));
        }
        const int count = entry->count;
        pageCount = PageCount(count, pageSize);
        if (pageNo < 1 || first >= count)
            return true;
        const int size = int(std::min<qint64>(pageSize, count - first));
        const auto before = entry->edges.constFind(int(first) - 1);
        const auto after = entry->edges.constFind(int(first) + size);
        QVariantList values = read.values;
        const QString *sql = nullptr;
        bool backwards = false;
        if (before != entry->edges.constEnd()) {
            // The page after one read before: from that page's last key on.
            values << before.value() << size;
            sql = &statements.afterEdge;
        } else if (after != entry->edges.constEnd()) {
            // The page before one read before: back from that page's first key.
            values << after.value() << size;
            sql = &statements.beforeEdge;
            backwards = true;
        } else if (first <= count - first - size) {
            values << size << first;
            sql = &statements.forward;
        } else {
            // Nearer the end: read back from the last row (the last page skips none).
            values << size << (count - first - size);
            sql = &statements.backward;
            backwards = true;
        }
        // Each row is taken as it comes: a backwards read's rows come last first.
        int taken = 0;
        QVariant firstKey, lastKey;
        const bool ok = SelectPageRows(*sql, values, read.jsonColumn, [&](StoreRow &row, std::string &json) {
            const int position = backwards ? int(first) + size - 1 - taken : int(first) + taken;
            ++taken;
            if (position == int(first))
                firstKey = row.back();
            if (position == int(first) + size - 1)
                lastKey = row.back();
            row.removeLast();
            take(position, row, json);
        });
        if (!ok) {
            pageCount = 0;
            return false;
        }
        // The edges only of a page read whole.
        if (taken == size) {
            StorePageCache::KeepEdge(*entry, int(first), firstKey);
            StorePageCache::KeepEdge(*entry, int(first) + size - 1, lastKey);
        }
        return true;
    }

    // The type test runs here, not in SQL, so it reads each JSON text exactly
    // as every other reader of the store does. The first read under a stamp
    // scans the keys and texts once, counting and marking; a page then starts
    // at the mark before its first row.
    const QString order = QStringLiteral(" order by %1 %2").arg(read.key, read.descending ? "DESC" : "ASC");
    const QString jsonColumn = read.columns.section(',', read.jsonColumn, read.jsonColumn);
    const QString scanSql = "select " + read.key + ",CAST(" + jsonColumn + " AS BLOB) " + read.from + order;
    const QString cacheKey = scanSql + QChar(0x1e) + QString::number(ue4Type) + QChar(0x1e) + ValuesText(read.values);
    const StorePageCache::Entry *entry = pageCache.Find(cacheKey, stamp);
    if (!entry) {
        StorePageCache::Entry fresh;
        const bool ok = ForEachRow(scanSql, read.values, [&](const QSqlQuery &row) {
            if (fresh.kept.size() % StorePageCache::kMarkEvery == 0)
                fresh.marks.push_back({row.value(0).toLongLong(), fresh.count});
            const bool kept = Ue4TypeOfStoredBytes(row.value(1).toByteArray()) == ue4Type;
            fresh.kept.push_back(kept);
            fresh.count += kept ? 1 : 0;
            return true;
        });
        if (!ok)
            return false;
        entry = pageCache.Put(cacheKey, stamp, std::move(fresh));
    }
    pageCount = PageCount(entry->count, pageSize);
    StorePageCache::Span span;
    if (pageNo < 1 || first >= entry->count || !StorePageCache::FindSpan(*entry, int(first), pageSize, span))
        return true;
    // The scan again from the mark, as far as the page's last row; which of
    // its rows the test keeps is known.
    QVariantList values = read.values;
    values << span.markKey << span.rows << span.skip;
    const QString from = read.from + QStringLiteral(" and %1 %2 ?").arg(read.key, read.descending ? "<=" : ">=");
    qint64 position = first;
    size_t scanned = size_t(span.firstScanned);
    if (!SelectPageRows("select " + read.columns + " " + from + order + " limit ? offset ?", values, read.jsonColumn,
                        [&](StoreRow &row, std::string &json) {
                            if (scanned < entry->kept.size() && entry->kept[scanned])
                                take(int(position++), row, json);
                            ++scanned;
                        })) {
        pageCount = 0;
        return false;
    }
    return true;
}

bool LocalStoreDataDriver::KeepSceneTypes(const PagedRead &read)
{
    StoreLock lock(this, StoreLock::Reading);
    if (!read.countList.isEmpty()) {
        // The list's kept count against the kept counts of its types: equal
        // when every row's scene has its type kept, the usual case, found
        // without reading the rows.
        StoreRows counted;
        const QString prefix = read.typedList;
        if (!SelectKeptRows("select (select kept_rows from list_row_count where list = ? and owner = ?),"
                            "(select total(kept_rows) from list_row_count where list > ? and list < ? and owner = ?)",
                            {read.countList, read.countOwner, prefix, prefix + QChar(0x7f), read.countOwner},
                            counted)
            || counted.empty())
            return false;
        if (counted.front().at(0).toLongLong() == counted.front().at(1).toLongLong())
            return true;
    }
    // The rows whose scene has no kept type: read once with the store's JSON
    // reader, as the texts are read everywhere else.
    std::vector<std::pair<int, int>> types;
    const bool ok = ForEachRow("select b.id,CAST(b.expand_json AS BLOB) " + read.from
                                   + " and not exists (select 1 from scene_ue4_type t where t.id = b.id)",
                               read.values, [&](const QSqlQuery &row) {
                                   types.emplace_back(row.value(0).toInt(),
                                                      Ue4TypeOfStoredBytes(row.value(1).toByteArray()));
                                   return true;
                               });
    if (!ok)
        return false;
    StoreTransaction transaction(this);
    for (const auto &type : types) {
        if (!KeepSceneType(type.first, type.second)) {
            transaction.Rollback();
            return false;
        }
    }
    return true;
}

bool LocalStoreDataDriver::KeepSceneType(int sceneId, int ue4Type)
{
    // "or ignore": a scene listed twice in a read is typed once.
    return ExecBound("insert or ignore into scene_ue4_type (id,ue4_type) values (?,?)", {sceneId, ue4Type});
}

// ----- Stored JSON text form -----

QString LocalStoreDataDriver::EscapeJsonText(const std::string &jsonText)
{
    return EscapeJsonText(GbkToQString(jsonText));
}

QString LocalStoreDataDriver::EscapeJsonText(const QString &jsonText)
{
    QString stored = jsonText;
    stored.replace(QLatin1String("\""), QLatin1String("\\\""));
    return stored;
}

std::string LocalStoreDataDriver::UnescapeJsonText(QString &storedText)
{
    UnescapeQuotes(storedText);
    return QStringToGbk(storedText);
}

std::string LocalStoreDataDriver::StyledJsonText(const Json::Value &value)
{
    // Json::StyledWriter reads every text as UTF-8 and mangles local 8-bit
    // (GBK) bytes; the stream writer can pass them through unchanged. It puts
    // an object or array that is a member's value on a line of its own, where
    // the styled writer keeps it after the " : "; join those lines back.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    builder["commentStyle"] = "None";
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream out;
    writer->write(value, &out);
    const std::string raw = out.str();

    std::string styled;
    styled.reserve(raw.size() + 1);
    const std::string memberBreak = " : \n";
    size_t pos = 0;
    while (pos < raw.size()) {
        const size_t found = raw.find(memberBreak, pos);
        if (found == std::string::npos) {
            styled.append(raw, pos, std::string::npos);
            break;
        }
        size_t next = found + memberBreak.size();
        while (next < raw.size() && raw[next] == ' ')
            ++next;
        if (next < raw.size() && (raw[next] == '{' || raw[next] == '[')) {
            styled.append(raw, pos, found - pos);
            styled += " : ";
            pos = next;
        } else {
            styled.append(raw, pos, next - pos);
            pos = next;
        }
    }
    styled += '\n';
    return styled;
}

bool LocalStoreDataDriver::ParseJsonText(const std::string &jsonText, Json::Value &value)
{
    Json::Value parsed;
    if (!ThisJsonCommon::Parse(jsonText, &parsed))
        return false;
    value.swap(parsed);
    return true;
}

void LocalStoreDataDriver::MapToJsonText(const StringMap &map, QString &storedText)
{
    if (map.isEmpty()) {
        storedText = QString::fromLatin1("");
        return;
    }
    Json::Value object(Json::objectValue);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object[QStringToGbk(it.key())] = QStringToGbk(it.value());
    storedText = EscapeJsonText(StyledJsonText(object));
}

void LocalStoreDataDriver::JsonTextToMap(StringMap &map, QString &storedText)
{
    Json::Value object;
    if (!ParseJsonText(UnescapeJsonText(storedText), object) || !object.isObject())
        return;
    for (const std::string &name : object.getMemberNames()) {
        const Json::Value &member = object[name];
        std::string text;
        if (member.isString() || member.isBool() || member.isNumeric())
            text = member.asString();
        else if (member.isArray() || member.isObject())
            text = StyledJsonText(member);
        map.insert(GbkToQString(name), GbkToQString(text));
    }
}
