#pragma once

#include "app/helpers/ThisImageCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/pictures/PicturesDecodedAhead.h"
#include "data/transfers/pictures/PicturesLookedAhead.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QImage;
class QLabel;

// Where a picture of the platform lands in the local picture cache and how a
// missing one is fetched (cards, thumbnails, picture labels). The file is the
// picture folder ("Images/" of the user data folder) joined with the server
// path of the address; an address whose path would lead out of that folder
// has no file and is not fetched.
//
// The GUI thread never looks at the disk here: the path is judged on its
// text, and the worker that reads the file (or the downloader that writes
// it) judges it on the disk, finds whether it is there and whole (as long as
// the picture record says its download saved it), and decodes it. A cached
// file that is cut, no picture, or refused for the pixels it declares is
// removed through the picture record (PicAdministrator: only a file the
// record names) before anything else; a refused one is not fetched again.
class PictureCacheFile
{
public:
    // How a picture fills its label; by default it covers it: a smaller
    // picture enlarged, the centre cut out.
    using Fit = PicturesDecodedAhead::Fit;

    // The cache file of the address, judged on its text; empty when the
    // address escapes the folder.
    static QString LocalPath(const QString &url);
    // Whether the path lies in the picture folder (judged on its text).
    static bool IsCacheFile(const QString &path);
    // A one-worker picture downloader from the temporary picture folder into
    // the picture folder, server paths kept, 130 s per picture, bounded as
    // pictures are (PicLoopDownLoader::SetPicturesOnly), whose saved
    // pictures are reported to the picture janitor. A child of owner: it goes
    // with its owner at the latest, its workers' buffers with it.
    static UtilityLoopDownloader *NewDownloader(QObject *owner);
    // Queues the address under id 1 at the front and wakes the downloader.
    static bool Fetch(UtilityLoopDownloader *downloader, const QString &url);

    // Removes a cache file through the picture record (only one it names),
    // on the janitor's worker after its earlier jobs; `then` runs on the GUI
    // thread afterwards while context lives.
    static void DiscardThen(QObject *context, const QString &path, std::function<void()> then);
    // Which of the paths are files, looked at on the job pool (an empty path
    // is none); `seen` gets one answer a path, in their order, on the
    // context's thread while it lives.
    static void LookForFiles(QObject *context, const QStringList &paths,
                             std::function<void(const QVector<bool> &)> seen);
    // Decodes the picture on a pool thread, scaled to cover width x height
    // (a smaller picture enlarged, the centre cut out), and shows it in the
    // label when it comes back; nothing when the label is gone by then, or
    // has been given another picture meanwhile. `missing` runs when the file
    // is not there, cut, or no picture (the last two discarded first): the
    // caller fetches it. A picture refused for its pixels is discarded, and
    // `missing` does not run.
    static void ShowCovering(QLabel *label, int width, int height, const QString &path,
                             std::function<void()> missing = {});
    // The same, fitted as given; `shown` runs once the label shows it.
    static void ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                           std::function<void()> missing = {}, std::function<void()> shown = {});

    // A card's picture: shown (decoded off the GUI thread, fitted as
    // given) when the cache holds it whole, else fetched by the card's own
    // downloader (made at the first need, a child of the card) whose finished
    // picture reaches the card's loaded slot; which of the two, the worker
    // that reads the file finds out, unless a list's load found the file
    // missing already (PicturesLookedAhead): then it is fetched at once. A
    // cached picture that turns out cut or not to decode is fetched again
    // the same way. A picture refused (a cached one for its pixels; a fetch
    // that failed, or whose picture was cut, no picture or too large) leaves
    // the card's loading placeholder for the no-picture one (ShowNoPicture),
    // while it is still the label's newest request. `fetching` runs (with
    // the cache file) as a fetch starts. Answers the cache file (empty when
    // the address has none).
    template <class Card>
    static QString ShowOrFetch(Card *card, QPointer<UtilityLoopDownloader> &loader, const QString &url, QLabel *label,
                               int width, int height, void (Card::*loaded)(QString), Fit fit = Fit(),
                               std::function<void(const QString &)> fetching = {})
    {
        const QString path = LocalPath(url);
        if (path.isEmpty())
            return path;
        // The loader member lives as long as the card, and the label (a child
        // of the card) as well: the fetch below never outlives either.
        QPointer<UtilityLoopDownloader> *slot = &loader;
        auto fetch = [card, slot, url, path, label, width, height, fit, loaded, fetching] {
            if (!*slot) {
                *slot = NewDownloader(card);
                QObject::connect(slot->data(), &UtilityLoopDownloader::Signal_one_pic_download_finished, card, loaded);
                WhenFetchRefused(*slot, card, label, width, height, fit);
            }
            // A look of the list still under way must not mark it missing
            // once more: it is on its way.
            PicturesLookedAhead::Fetching(path);
            DecodeWhenSaved(*slot, url, path, width, height, fit);
            FetchFor(*slot, url, label);
            if (fetching)
                fetching(path);
        };
        auto refused = [label, width, height, fit] { ShowNoPicture(label, width, height, fit); };
        if (!PicturesLookedAhead::TakeMissing(path)) {
            ShowWholeOrElse(label, width, height, path, fit, fetch, refused);
            return path;
        }
        // No look of its own: what an earlier request of the label still
        // reads is dropped, and the fetched picture is the label's.
        ThisImageCommon::NewPictureRequest(label);
        fetch();
        return path;
    }
    // A list's worker, as the list's rows come: looks for the cache files of
    // the addresses in the picture folder (Folder(), taken on the GUI
    // thread), so that the cards then fetch the missing ones at once.
    static void LookAhead(const QString &folder, const QStringList &urls);
    // The picture folder of the cache (GUI thread).
    static QString Folder();
    // ShowFitted of a file that must also be as long as the picture record
    // says its download saved it: one that is not is cut, discarded and
    // fetched (`missing`). `refused` runs (while the request is the label's
    // newest) for a picture refused for its pixels, which is not fetched.
    static void ShowWholeOrElse(QLabel *label, int width, int height, const QString &path, Fit fit,
                                std::function<void()> missing, std::function<void()> refused = {});
    // The picture a card shows when it has none of its own (kDefaultAlbumPicture),
    // fitted into the label as given; a new request of the label.
    static void ShowNoPicture(QLabel *label, int width, int height, Fit fit);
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

private:
    // ShowFitted; with whole, the file's length judged against the record too.
    static void Show(QLabel *label, int width, int height, const QString &path, Fit fit,
                     std::function<void()> missing, std::function<void()> shown, bool whole,
                     std::function<void()> refused = {});
    // Fetch, the label's newest request noted on the downloader: a fetch
    // that fails answers that request only.
    static bool FetchFor(UtilityLoopDownloader *downloader, const QString &url, QLabel *label);
    // A card's downloader whose fetch failed or was refused, with no other
    // fetch queued behind it, shows the no-picture placeholder in the label
    // while the label's newest request is still the fetch's.
    static void WhenFetchRefused(UtilityLoopDownloader *downloader, QObject *card, QLabel *label, int width,
                                 int height, Fit fit);
};
