#pragma once

#include <QHash>
#include <QString>

#include <vector>

// What the paged reads of the store found when they last ran, kept while the
// store has not changed since: the number of rows a read gives and, for reads
// that a test outside SQL thins out, marks along its scan, so that a later
// page starts near its first row instead of at the first row of all.
//
// Entries are tied to a change stamp of the store; a read under another stamp
// finds nothing and the entries of the old stamp are dropped. Not locked: the
// store lock guards it like the connection.
class StorePageCache
{
public:
    // A row of the scan: its sort key and how many rows the test kept before it.
    struct Mark
    {
        qint64 key = 0;
        int keptBefore = 0;
    };
    struct Entry
    {
        int count = 0;            // rows the read gives (kept rows, for a thinned read)
        std::vector<Mark> marks;  // every kMarkEvery-th scanned row, in scan order
    };

    static constexpr int kMarkEvery = 256;

    // The entry of a read under this stamp, or null. An empty stamp (the
    // store could not tell it) never finds anything.
    const Entry *Find(const QString &read, const QString &stamp);
    // Keeps the entry of a read under this stamp and returns it.
    const Entry *Put(const QString &read, const QString &stamp, Entry entry);

    // The last mark whose kept rows before it are at most `kept` (the scan
    // then starts there); null when there is none.
    static const Mark *MarkBefore(const Entry &entry, int kept);

private:
    static constexpr int kMaxEntries = 64;

    QString m_stamp;
    QHash<QString, Entry> m_entries;
};
