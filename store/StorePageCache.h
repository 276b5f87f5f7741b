#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

// What the paged reads of the store found when they last ran, kept while the
// store has not changed since: the number of rows a read gives and, for reads
// that a test outside SQL thins out, which scanned rows the test kept (one bit
// a row) with marks along the scan, so that a later page is read from near its
// first row, without the test, instead of from the first row of all.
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
        std::vector<bool> kept;   // per scanned row: whether the test kept it
        // Sort keys of the rows at the edges of pages read, by position, so
        // that the page before or after starts from its neighbour's edge.
        QHash<int, QVariant> edges;
    };
    // Where a page of a thinned read lies in its scan.
    struct Span
    {
        qint64 markKey = 0;  // scan from this key on
        int skip = 0;        // scanned rows to pass over from the mark
        int rows = 0;        // scanned rows from there up to the page's last kept row
        int firstScanned = 0;  // scan index of the page's first row
    };

    static constexpr int kMarkEvery = 256;

    // The entry of a read under this stamp, or null. An empty stamp (the
    // store could not tell it) never finds anything.
    Entry *Find(const QString &read, const QString &stamp);
    // Keeps the entry of a read under this stamp and returns it.
    Entry *Put(const QString &read, const QString &stamp, Entry entry);
    // Keeps the sort key of the row at a position of the entry's read.
    static void KeepEdge(Entry &entry, int position, const QVariant &key);

    // The scanned rows that hold the kept rows [first, first + size) of a
    // thinned read; false when the read has no such row.
    static bool FindSpan(const Entry &entry, int first, int size, Span &span);

private:
    static constexpr int kMaxEntries = 64;
    static constexpr int kMaxEdges = 4096;

    QString m_stamp;
    QHash<QString, Entry> m_entries;
};
