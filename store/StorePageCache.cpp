#include "store/StorePageCache.h"

#include <algorithm>

const StorePageCache::Entry *StorePageCache::Find(const QString &read, const QString &stamp)
{
    if (stamp.isEmpty() || stamp != m_stamp) {
        m_entries.clear();
        m_stamp = stamp;
        return nullptr;
    }
    const auto it = m_entries.constFind(read);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

const StorePageCache::Entry *StorePageCache::Put(const QString &read, const QString &stamp, Entry entry)
{
    if (stamp != m_stamp) {
        m_entries.clear();
        m_stamp = stamp;
    }
    // Many filters in one unchanged store: start again rather than grow.
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
    auto it = m_entries.insert(read, std::move(entry));
    return &it.value();
}

const StorePageCache::Mark *StorePageCache::MarkBefore(const Entry &entry, int kept)
{
    // Marks are in scan order, so their kept counts never fall.
    const auto after = std::upper_bound(entry.marks.begin(), entry.marks.end(), kept,
                                        [](int value, const Mark &mark) { return value < mark.keptBefore; });
    if (after == entry.marks.begin())
        return nullptr;
    return &*(after - 1);
}
