#pragma once

#include <QString>
#include <QStringList>

// Cache files a worker looked for before the GUI thread asks for them (a
// list's load, as its rows come): those found missing are kept, so the card
// that then shows the picture starts its fetch at once instead of after a
// worker's look and a turn of the GUI thread, which the page's build holds.
// A file found there is looked at again by the worker that reads it; a
// verdict is taken once. Process-wide, bounded (the oldest go first), safe
// from any thread.
class PicturesLookedAhead
{
public:
    static constexpr int kMostKept = 64;

    // Any thread but the GUI thread (it looks at the disk): each path, a
    // file of the folder, judged on the disk (a path that leads out of the
    // folder through a link is left to the reader, which refuses it) and,
    // when no file is there, kept as missing. Empty paths are skipped.
    static void Look(const QString &folder, const QStringList &paths);
    // Whether a look found the path missing; the verdict is taken.
    static bool TakeMissing(const QString &path);
    // A fetch of the path has started, or saved its file (any thread): a
    // verdict on it, kept or still being made by a look that began before,
    // is stale and dropped, so the picture is not fetched a second time.
    static void Fetching(const QString &path);
    // Forgets every verdict (tests).
    static void Clear();
};
