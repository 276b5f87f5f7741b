#pragma once

#include <QMap>
#include <QMutex>

// A map with its own mutex, held only around each access: the id sets,
// small tables and list filters of the process-wide memory, which pages set
// on the GUI thread while list loads read them on theirs. Nothing is handed
// out by reference; a read is a copy.
template <class Key, class Value>
class LockedMap
{
public:
    void Insert(const Key &key, const Value &value)
    {
        QMutexLocker guard(&m_mutex);
        m_map.insert(key, value);
    }

    void Remove(const Key &key)
    {
        QMutexLocker guard(&m_mutex);
        m_map.remove(key);
    }

    // Every entry replaced by those of map.
    void Assign(const QMap<Key, Value> &map)
    {
        QMutexLocker guard(&m_mutex);
        m_map = map;
    }

    bool Contains(const Key &key) const
    {
        QMutexLocker guard(&m_mutex);
        return m_map.contains(key);
    }

    // The value of key, or fallback when there is none.
    Value Get(const Key &key, const Value &fallback) const
    {
        QMutexLocker guard(&m_mutex);
        return m_map.value(key, fallback);
    }

    // A copy of the whole map.
    QMap<Key, Value> Copy() const
    {
        QMutexLocker guard(&m_mutex);
        return m_map;
    }

    // Whether key has a value; *out (when given) becomes a copy of it.
    bool Find(const Key &key, Value *out) const
    {
        QMutexLocker guard(&m_mutex);
        const auto it = m_map.constFind(key);
        if (it == m_map.constEnd())
            return false;
        if (out)
            *out = *it;
        return true;
    }

private:
    mutable QMutex m_mutex;
    QMap<Key, Value> m_map;
};
