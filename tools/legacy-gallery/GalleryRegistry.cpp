/*
 * Keeps one process-wide list of entries, filled as other files register, and answers from it with
 * a copy sorted by name or a single entry.
 */
#include "GalleryRegistry.h"

#include <algorithm>

namespace gallery {

// A function-local static is built on first use, so registering works whichever file's
// initialisers run first.
static std::vector<Entry> &Table()
{
    static std::vector<Entry> table;  // filled by static initialisers, before main
    return table;
}

bool Register(const Entry &entry)
{
    Table().push_back(entry);
    return true;
}

std::vector<Entry> Entries()
{
    std::vector<Entry> sorted = Table();
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry &a, const Entry &b) { return a.className < b.className; });
    return sorted;
}

const Entry *Find(const QString &className)
{
    for (const Entry &entry : Table())
        if (entry.className == className)
            return &entry;
    return nullptr;
}

}  // namespace gallery
