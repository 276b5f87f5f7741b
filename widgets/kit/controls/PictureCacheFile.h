#pragma once

#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/pictures/PicturesDecodedAhead.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <functional>

class QImage;
class QLabel;

// Where a picture of the platform lands in the local picture cache and how a
// missing one is fetched (cards, thumbnails, picture labels). The file is the
// picture folder ("Images/" of the user data folder) joined with the server
// path of the address; an address whose path would lead out of that folder
// has no file and is not fetched.
class PictureCacheFile
{
public:
    // How a picture fills its label; by default it covers it: a smaller
    // picture enlarged, the centre cut out.
    using Fit = PicturesDecodedAhead::Fit;

    // The cache file of the address; empty when the address escapes the folder.
    static QString LocalPath(const QString &url);
    // A one-worker picture downloader from the temporary picture folder into
    // the picture folder, server paths kept, 130 s per picture, whose saved
    // pictures are reported to the picture janitor. A child of owner: it goes
    // with its owner at the latest, its workers' buffers with it.
    static UtilityLoopDownloader *NewDownloader(QObject *owner);
    // Queues the address under id 1 at the front and wakes the downloader.
    static bool Fetch(UtilityLoopDownloader *downloader, const QString &url);

    // Whether the cache file is there and whole: as long as when its download
    // saved it (when that is known).
    static bool IsWhole(const QString &path);
    // Deletes a cache file that is cut or does not decode, so it is fetched
    // again. It touches the disk: a pool thread's call.
    static void Discard(const QString &path);
    // The same on a pool thread; `then` runs on the GUI thread afterwards
    // while context lives.
    static void DiscardThen(QObject *context, const QString &path, std::function<void()> then);
    // Decodes the picture on a pool thread, scaled to cover width x height
    // (a smaller picture enlarged, the centre cut out), and shows it in the
    // label when it comes back; nothing when the label is gone by then, or
    // has been given another picture meanwhile. A file that does not decode
    // is discarded (on the pool thread) and `undecodable` runs.
    static void ShowCovering(QLabel *label, int width, int height, const QString &path,
                             std::function<void()> undecodable = {});
    // The same, fitted as given.
    static void ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                           std::function<void()> undecodable = {});

    // A card's picture: shown (decoded off the GUI thread, fitted as
    // given) when the cache holds it whole, else fetched by the card's own
    // downloader (made at the first need, a child of the card) whose finished
    // picture reaches the card's loaded slot. A cached picture that turns out
    // not to decode is fetched again the same way.
    // Answers the cache file (empty when the address has none).
    template <class Card>
    static QString ShowOrFetch(Card *card, QPointer<UtilityLoopDownloader> &loader, const QString &url, QLabel *label,
                               int width, int height, void (Card::*loaded)(QString), Fit fit = Fit())
    {
        const QString path = LocalPath(url);
        if (path.isEmpty())
            return path;
        // The loader member lives as long as the card, and the label (a child
        // of the card) as well: the fetch below never outlives either.
        QPointer<UtilityLoopDownloader> *slot = &loader;
        auto fetch = [card, slot, url, path, width, height, fit, loaded] {
            if (!*slot) {
                *slot = NewDownloader(card);
                QObject::connect(slot->data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, card, loaded);
            }
            DecodeWhenSaved(*slot, url, path, width, height, fit);
            Fetch(*slot, url);
        };
        if (IsWhole(path)) {
            ShowFitted(label, width, height, path, fit, fetch);
            return path;
        }
        // Not there: fetched at once. Cut: removed first, off the GUI thread.
        if (!QFileInfo(path).isFile())
            fetch();
        else
            DiscardThen(card, path, fetch);
        return path;
    }
    // Shows the picture DecodeWhenSaved decoded from the cache file's
    // download when it is ready now (before the downloader has told of its
    // end); false when it is not.
    static bool ShowDecodedAhead(QLabel *label, int width, int height, const QString &path, Fit fit);
    // Hands the picture DecodeWhenSaved decodes from the cache file to
    // shown (on the GUI thread, while owner lives) as soon as it is decoded,
    // before the downloader's end has travelled to the window; nothing when
    // it does not decode (the downloader's end then decodes the file).
    static void WhenDecodedAhead(QObject *owner, int width, int height, const QString &path, Fit fit,
                                 std::function<void(const QImage &)> shown);
    // The picture of the address is decoded and fitted as soon as its
    // download has saved it, on a pool thread, while the downloader's end
    // still travels to the GUI thread; ShowFitted of that cache file at
    // that size takes the result instead of decoding the file again.
    static void DecodeWhenSaved(UtilityLoopDownloader *downloader, const QString &url, const QString &path, int width,
                                int height, Fit fit);

    // Lets a card's downloader go once its picture has come.
    static void Release(QPointer<UtilityLoopDownloader> &loader);
};
