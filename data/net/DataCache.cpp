/*
 * Every setter and getter holds its store's mutex until it returns, so a result is copied out
 * before another thread can change the map.
 */
#include "data/net/DataCache.h"

#include <QMutexLocker>

DataCache::DataCache() = default;
DataCache::~DataCache() = default;

void DataCache::SetText(const QString &group, const QString &key, const QString &text)
{
    QMutexLocker guard(&m_textLock);
    // operator[] creates a missing group; insert replaces any text already under the key.
    m_texts[group].insert(key, text);
}

QString DataCache::GetText(const QString &group, const QString &key)
{
    QMutexLocker guard(&m_textLock);
    auto it = m_texts.constFind(group);
    if (it == m_texts.constEnd())
        return QString();
    return it->value(key);
}

void DataCache::SetJson(const QString &group, const QString &key, const Json::Value &value)
{
    QMutexLocker guard(&m_valueLock);
    m_values[group].insert(key, value);
}

Json::Value DataCache::GetJson(const QString &group, const QString &key)
{
    QMutexLocker guard(&m_valueLock);
    auto it = m_values.constFind(group);
    if (it == m_values.constEnd())
        return Json::Value();
    return it->value(key);
}

bool DataCache::HasJson(const QString &group, const QString &key)
{
    QMutexLocker guard(&m_valueLock);
    auto it = m_values.constFind(group);
    // True even for a stored JSON null, which GetJson alone can't tell from an absent key.
    return it != m_values.constEnd() && it->contains(key);
}
