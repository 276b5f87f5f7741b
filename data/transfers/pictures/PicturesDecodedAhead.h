#pragma once

#include "app/helpers/ThisImageCommon.h"

#include <QImage>
#include <QString>

#include <functional>

class QByteArray;

// Pictures decoded as their downloads saved them, kept for the label that
// shows them. A picture downloader hands over the file it has just saved; its
// bytes are read, decoded and fitted on a pool thread, while the downloader's
// end still travels to the GUI thread. The label that then shows
// the same file at the same size takes the result instead of decoding the
// file again. Process-wide, bounded (a download whose file the loop then
// refused is never asked for, and the oldest go first), safe from any thread.
class PicturesDecodedAhead
{
public:
    // How a picture fills its box (see ThisImageCommon::FitPicture); by
    // default it covers it: a smaller picture enlarged, the centre cut out.
    // centredSquare instead takes the picture's centred square, scaled to
    // fit the box (ThisImageCommon::CentredSquare).
    struct Fit
    {
        bool enlargeSmall = true;
        bool fitInside = false;
        bool cropCentre = true;
        bool centredSquare = false;
    };

    // The picture of a file's path or of its bytes, read at the size it is
    // shown (ThisImageCommon::ReadPicture) and fitted to width x height; a
    // null picture when it is not decoded (*read says why).
    static QImage DecodeFitted(const QString &file, int width, int height, const Fit &fit,
                               ThisImageCommon::PictureRead *read = nullptr);
    static QImage DecodeFitted(const QByteArray &bytes, int width, int height, const Fit &fit,
                               ThisImageCommon::PictureRead *read = nullptr);

    // The downloader's thread, `file` just saved for the cache file `path`:
    // its bytes are read (from `file`, or from `path` once the file was moved
    // there) and decoded on a pool thread; nothing of the disk is touched on
    // the calling thread. A newer start for the same path and fit replaces
    // an earlier result.
    static void Start(const QString &path, const QString &file, int width, int height, Fit fit);

    enum class Taken { None, Decoded, Decoding };
    // Takes what was started for the path and fit: Decoded with the picture
    // (null when the bytes did not decode), Decoding when the decode still
    // runs (`whenDecoded` then gets its picture on the pool thread, once), or
    // None (nothing started, or only waited for by WhenDecoded: the taker
    // decodes the file itself).
    static Taken Take(const QString &path, int width, int height, const Fit &fit, QImage *picture,
                      std::function<void(const QImage &)> whenDecoded);
    // Leaves what was started for the path and fit in place and answers its
    // picture (true, null when the bytes did not decode) when it has been
    // decoded; otherwise `whenDecoded` gets the picture on the pool thread as
    // soon as a download's decode of the file ends, including a download that
    // has not saved it yet (false).
    static bool WhenDecoded(const QString &path, int width, int height, const Fit &fit, QImage *picture,
                            std::function<void(const QImage &)> whenDecoded);
    // Takes the picture only when it has been decoded, and decoded to a
    // picture; false (and nothing taken) otherwise.
    static bool TakeDecoded(const QString &path, int width, int height, const Fit &fit, QImage *picture);
};
