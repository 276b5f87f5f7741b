#pragma once

#include <QMap>
#include <QMutex>
#include <QString>

#include <json/value.h>

// Two small in-memory stores addressed by a group name and a key: one for
// texts, one for JSON values. Drivers derive from it to keep the current query
// parameters of their lists and values remembered per item. Nothing is kept
// on disk. Values are copied in and out; each store has its own lock, so the
// two can be used at once from different threads.
class DataCache
{
public:
    DataCache();
    virtual ~DataCache();
    DataCache(const DataCache &) = delete;
    DataCache &operator=(const DataCache &) = delete;

    virtual void SetText(const QString &group, const QString &key, const QString &text);
    // Empty when the group or the key is absent; never creates the group.
    virtual QString GetText(const QString &group, const QString &key);
    virtual void SetJson(const QString &group, const QString &key, const Json::Value &value);
    // Null when the group or the key is absent.
    virtual Json::Value GetJson(const QString &group, const QString &key);
    virtual bool HasJson(const QString &group, const QString &key);

private:
    QMap<QString, QMap<QString, QString>> m_texts;
    QMutex m_textLock;
    QMap<QString, QMap<QString, Json::Value>> m_values;
    QMutex m_valueLock;
};
