#include "store/LocalStoreDataDriver.h"

#include "app/helpers/ThisStringCommon.h"
#include "store/BaseStoreModel.h"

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

// The program's driver lives until the process ends; a driver that does end
// (in tests) closes its store.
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
    , m_store(driver->store.get())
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
