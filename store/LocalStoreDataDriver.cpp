#include "store/LocalStoreDataDriver.h"

#include "app/helpers/ThisStringCommon.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <memory>
#include <sstream>

LocalStoreDataDriver::LocalStoreDataDriver()
{
    Init();
}

// The driver lives until the process ends; the store objects are never freed.
LocalStoreDataDriver::~LocalStoreDataDriver() = default;

void LocalStoreDataDriver::Stop()
{
}

bool LocalStoreDataDriver::IsStoreOpen() const
{
    return store && store->IsOpen();
}

// ----- Locks and transactions -----

LocalStoreDataDriver::StoreLock::StoreLock(const LocalStoreDataDriver *driver)
    : m_mutex(driver->store->Mutex())
{
    m_mutex->lock();
}

LocalStoreDataDriver::StoreLock::~StoreLock()
{
    m_mutex->unlock();
}

LocalStoreDataDriver::StoreTransaction::StoreTransaction(LocalStoreDataDriver *driver)
    : m_lock(driver)
    , m_store(driver->store)
{
    if (!m_store->InTransaction())
        m_owner = m_store->Transaction();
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
    StoreLock lock(this);
    QSqlQuery query = store->NewQuery();
    if (!store->ExeBound(query, sql, values))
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

bool LocalStoreDataDriver::ForEachRow(const QString &sql, const QVariantList &values,
                                      const std::function<bool(const QSqlQuery &)> &each)
{
    StoreLock lock(this);
    QSqlQuery query = store->NewQuery();
    if (!store->ExeBound(query, sql, values))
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
int Ue4TypeOfStored(QString stored)
{
    stored.replace(QLatin1String("\\\""), QLatin1String("\""));
    return LocalStoreDataDriver::GetUe4TypeFromJson(stored);
}

} // namespace

QString LocalStoreDataDriver::ChangeStamp()
{
    // Rows this connection changed, and whether another connection committed.
    StoreRows rows;
    if (!SelectRows("select total_changes(), (select data_version from pragma_data_version())", QVariantList(), rows)
        || rows.empty() || rows.front().size() < 2)
        return QString();
    return rows.front().at(0).toString() + QLatin1Char('/') + rows.front().at(1).toString();
}

bool LocalStoreDataDriver::ReadPage(const PagedRead &read, int ue4Type, int pageNo, int pageSize, int &pageCount,
                                   const PageTake &take)
{
    pageCount = 0;
    if (pageSize <= 0)
        return false;
    StoreLock lock(this);
    const QString stamp = ChangeStamp();
    const QString order = QStringLiteral(" order by %1 %2").arg(read.key, read.descending ? "DESC" : "ASC");
    const qint64 first = (qint64(pageNo) - 1) * pageSize;
    auto takeRow = [&](qint64 position, const StoreRow &row) {
        QString stored = row.at(read.jsonColumn).toString();
        take(int(position), row, UnescapeJsonText(stored));
    };

    if (ue4Type <= 0) {
        // Counted by the database, then only the page's rows read.
        const QString countSql = "select count(*) " + read.from;
        const QString cacheKey = countSql + QChar(0x1e) + ValuesText(read.values);
        const StorePageCache::Entry *entry = pageCache.Find(cacheKey, stamp);
        if (!entry) {
            StoreRows counted;
            if (!SelectRows(countSql, read.values, counted) || counted.empty())
                return false;
            StorePageCache::Entry fresh;
            fresh.count = counted.front().at(0).toInt();
            entry = pageCache.Put(cacheKey, stamp, std::move(fresh));
        }
        const int count = entry->count;
        pageCount = PageCount(count, pageSize);
        if (pageNo < 1 || first >= count)
            return true;
        StoreRows rows;
        QVariantList values = read.values;
        values << pageSize << first;
        if (!SelectRows("select " + read.columns + " " + read.from + order + " limit ? offset ?", values, rows)) {
            pageCount = 0;
            return false;
        }
        qint64 position = first;
        for (const StoreRow &row : rows)
            takeRow(position++, row);
        return true;
    }

    // The type test runs here, not in SQL, so it reads each JSON text exactly
    // as every other reader of the store does. The first read under a stamp
    // scans the keys and texts once, counting and marking; a page then starts
    // at the mark before its first row.
    const QString scanSql = "select " + read.key + "," + read.columns.section(',', read.jsonColumn, read.jsonColumn)
                            + " " + read.from + order;
    const QString cacheKey = scanSql + QChar(0x1e) + QString::number(ue4Type) + QChar(0x1e) + ValuesText(read.values);
    const StorePageCache::Entry *entry = pageCache.Find(cacheKey, stamp);
    if (!entry) {
        StorePageCache::Entry fresh;
        int scanned = 0;
        const bool ok = ForEachRow(scanSql, read.values, [&](const QSqlQuery &row) {
            if (scanned++ % StorePageCache::kMarkEvery == 0)
                fresh.marks.push_back({row.value(0).toLongLong(), fresh.count});
            if (Ue4TypeOfStored(row.value(1).toString()) == ue4Type)
                ++fresh.count;
            return true;
        });
        if (!ok)
            return false;
        entry = pageCache.Put(cacheKey, stamp, std::move(fresh));
    }
    pageCount = PageCount(entry->count, pageSize);
    if (pageNo < 1 || first >= entry->count)
        return true;
    const StorePageCache::Mark *mark = StorePageCache::MarkBefore(*entry, int(first));
    if (!mark)
        return true;
    QVariantList values = read.values;
    values << mark->key;
    const QString from = read.from + QStringLiteral(" and %1 %2 ?").arg(read.key, read.descending ? "<=" : ">=");
    qint64 position = mark->keptBefore;
    const qint64 end = first + pageSize;
    const int columns = read.columns.count(',') + 1;
    const bool ok = ForEachRow("select " + read.columns + " " + from + order, values, [&](const QSqlQuery &query) {
        if (Ue4TypeOfStored(query.value(read.jsonColumn).toString()) != ue4Type)
            return true;
        if (position >= first) {
            StoreRow row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
            takeRow(position, row);
        }
        return ++position < end;
    });
    if (!ok)
        pageCount = 0;
    return ok;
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
    storedText.replace(QLatin1String("\\\""), QLatin1String("\""));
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
    try {
        Json::Reader reader;
        if (!reader.parse(jsonText, parsed, false))
            return false;
    } catch (const std::exception &) {
        // Nesting deeper than the reader allows.
        return false;
    }
    value = parsed;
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
