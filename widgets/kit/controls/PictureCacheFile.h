#pragma once

#include "data/transfers/UtilityLoopDownloader.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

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

    // A card's picture: shown at once when the cache holds it, else fetched by
    // the card's own downloader (made at the first need, a child of the card)
    // whose finished picture reaches the card's loaded slot.
    template <class Card>
    static void ShowOrFetch(Card *card, QPointer<UtilityLoopDownloader> &loader, const QString &url,
                            void (Card::*show)(const QString &), void (Card::*loaded)(QString))
    {
        const QString path = LocalPath(url);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).isFile()) {
            (card->*show)(path);
            return;
        }
        if (!loader) {
            loader = NewDownloader(card);
            QObject::connect(loader.data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, card, loaded);
        }
        Fetch(loader, url);
    }
    // Lets a card's downloader go once its picture has come.
    static void Release(QPointer<UtilityLoopDownloader> &loader);
};
