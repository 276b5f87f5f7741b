#pragma once

#include <QString>

class QObject;
class UtilityLoopDownloader;

// Where a picture of the platform lands in the local picture cache and how a
// missing one is fetched (cards, thumbnails, picture labels). The file is the
// picture folder ("Images/" of the user data folder) joined with the server
// path of the address; an address whose path would lead out of that folder
// has no file and is not fetched.
class PictureCacheFile
{
public:
    // The cache file of the address; empty when the address escapes the folder.
    static QString LocalPath(const QString &url);
    // A one-worker picture downloader from the temporary picture folder into
    // the picture folder, server paths kept, 130 s per picture, whose saved
    // pictures are reported to the picture janitor. A child of owner: it goes
    // with its owner at the latest, its workers' buffers with it.
    static UtilityLoopDownloader *NewDownloader(QObject *owner);
    // Queues the address under id 1 at the front and wakes the downloader.
    static bool Fetch(UtilityLoopDownloader *downloader, const QString &url);
};
