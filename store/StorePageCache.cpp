#include "store/StorePageCache.h"

#include <algorithm>

StorePageCache::Entry *StorePageCache::Find(const QString &read, const QString &stamp)
{
    if (stamp.isEmpty() || stamp != m_stamp) {
        m_entries.clear();
        m_stamp = stamp;
        return nullptr;
    }
    const auto it = m_entries.find(read);
    return it == m_entries.end() ? nullptr : &it.value();
}

StorePageCache::Entry *StorePageCache::Put(const QString &read, const QString &stamp, Entry entry)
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

void StorePageCache::KeepEdge(Entry &entry, int position, const QVariant &key)
{
    // A reader that jumps about the list keeps the edges of the latest pages only.
    if (entry.edges.size() >= kMaxEdges)
        entry.edges.clear();
    entry.edges.insert(position, key);
}

bool StorePageCache::FindSpan(const Entry &entry, int first, int size, Span &span)
{
    if (first < 0 || size <= 0 || first >= entry.count)
        return false;
    // The last mark with at most `first` kept rows before it; marks are in
    // scan order, so their kept counts never fall.
    const auto after = std::upper_bound(entry.marks.begin(), entry.marks.end(), first,
                                        [](int value, const Mark &mark) { return value < mark.keptBefore; });
    if (after == entry.marks.begin())
        return false;
    const size_t markIndex = size_t(after - entry.marks.begin() - 1);
    const int start = int(markIndex) * kMarkEvery;
    const int last = int(std::min<qint64>(qint64(first) + size, entry.count)) - 1;
    int kept = entry.marks[markIndex].keptBefore;
    int firstScanned = -1;
    for (size_t i = size_t(start); i < entry.kept.size(); ++i) {
        if (!entry.kept[i])
            continue;
        if (kept == first)
            firstScanned = int(i);
        if (kept == last) {
            span.markKey = entry.marks[markIndex].key;
            span.skip = firstScanned - start;
            span.rows = int(i) - firstScanned + 1;
            span.firstScanned = firstScanned;
            return firstScanned >= 0;
        }
        ++kept;
    }
    return false;
}
