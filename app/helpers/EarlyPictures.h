#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures of the first window decoded on worker threads while the start-up
// goes on. The widget that shows one takes it when it is built (waiting for
// its worker when that has not finished); a picture nobody started is loaded
// by its user as before.
class EarlyPictures
{
public:
    // Starts one worker per picture (PNG files or resources). A path started
    // and not yet taken is not started again.
    static void Start(const QStringList &paths);
    // The decoded picture of a started path, in the format a pixmap keeps it
    // in (premultiplied, or opaque when no pixel is see-through), so it
    // becomes a pixmap without a conversion; the path is forgotten. A null
    // image for a path not started (or taken before) or not decodable.
    static QImage Take(const QString &path);
    // Whether a started picture is still waiting to be taken.
    static bool Pending(const QString &path);
    // Waits for every worker still decoding, the pictures left untaken: a
    // program that ends before its first window (a second copy, an end signal
    // during start-up) ends them before the application object goes, which a
    // decode still running would use.
    static void Settle();
};
