#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

// The album picture a card or detail shows when it has no picture of its own.
inline constexpr char kDefaultAlbumPicture[] = ":images/voq/collections/bg_default_album.png";
// The folder of the sibling tool's pictures (its buttons and its notice).
inline constexpr char kFrandlePictureFolder[] = ":images/voqvr/plugins/VRFrandle/";

// A picture from outside (a server's, the cache's, a file the user picks) is
// measured before it is decoded: one that declares more pixels than this is
// refused. The pictures shown are a few hundred pixels a side; 5000 x 5000 is
// what the pickers take from the user.
inline constexpr qint64 kMostPicturePixels = 5000LL * 5000LL;
// A picture's download longer than this is cut and refused (the largest real
// one is well under a mebibyte).
inline constexpr qint64 kMostPictureBytes = 8LL * 1024 * 1024;
// A picture file is read whole into memory before it is measured and
// decoded: one longer than this is refused unread. It is far above what any
// picture the program shows or takes holds (a fetched one is bounded by
// kMostPictureBytes, a picked one by its picker's 5 MB), and bounds what a
// file named as a picture costs in memory.
inline constexpr qint64 kMostPictureFileBytes = 64LL * 1024 * 1024;
// A picture is decoded at up to this many times the box it is shown in, so
// a high-density screen still gets its pixels.
inline constexpr int kShownPictureScale = 2;

class QIODevice;
class QLabel;
class QPixmap;
class QWidget;

// Picture and mask helpers. GUI thread only.
class ThisImageCommon
{
public:
    // Shows the picture in the label scaled into a width x height box:
    // a larger picture is scaled to fit inside (fitInside) or to cover the box;
    // a smaller one is enlarged to touch the box only with enlargeSmall;
    // cropCentre then cuts the centred width x height part.
    static bool SetLabelPicture(QLabel *label, int width, int height, const QString &path, bool fixLabelSize,
                                bool enlargeSmall, bool fitInside, bool cropCentre);
    // The picture's centred square, scaled to width x height.
    static bool SetLabelSquarePicture(QLabel *label, int width, int height, const QString &path);
    // Every picture given to a label counts as a request (the two above
    // make one): a picture read and decoded off the GUI thread is shown
    // only while its request is still the label's newest, so a label given
    // another picture meanwhile (a placeholder, another item's) keeps it.
    static quint64 NewPictureRequest(QLabel *label);
    static bool IsNewestPictureRequest(const QLabel *label, quint64 request);
    // The label's newest request (0 before its first).
    static quint64 PictureRequest(const QLabel *label);
    static void SetRoundedMask(QWidget *widget, qreal radius);
    // The pixels of a rounded rectangle filling the size, as a mask painted
    // with that rectangle shows them (SetRoundedMask cuts the same pixels).
    static QRegion PaintedRoundedRegion(const QSize &size, qreal radius);
    static void SetEllipseMask(QWidget *widget, int x, int y, int width, int height);
    static bool DesaturatePixmap(QPixmap &picture);

    // How a picture's read ended: decoded; no file or device to read;
    // refused for the pixels it declares (kMostPicturePixels), or for
    // declaring none; or not a picture (no header, or it does not decode).
    enum class PictureRead { Decoded, Unreadable, TooLarge, NotAPicture };
    // How a picture is read: the box it is shown in (empty: at its own size)
    // and how it fills it (KeepAspectRatioByExpanding covers the box,
    // KeepAspectRatio fits inside it), only a part of it (clip, in its own
    // pixels; empty: all of it), the format when it is known (else read
    // from the content), and how many times the box it is decoded at (1
    // where the picture is then fitted to the box itself: more pixels would
    // only be scaled away).
    struct Reading
    {
        QSize box;
        Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding;
        QRect clip;
        QByteArray format;
        int scale = kShownPictureScale;
    };
    // The one decode of the program: every picture it shows or takes is read
    // here. The declared size is read first (the header alone), a picture
    // over kMostPicturePixels is refused with a log line before anything is
    // decoded, and the rest is decoded at the reading's scale times the box
    // (a JPEG by the decoder's own 1/2, 1/4 or 1/8 that still covers that, a
    // fraction of a whole decode). *declared gets the declared size (of the
    // whole picture) when there is one. Any thread.
    //
    // Qt's picture readers share one process-wide lock while they look for
    // a picture's handler, and that look reads from the reader's device: a
    // reader here only ever reads bytes in memory. A file (or any device but
    // a buffer) is first read whole into memory (ReadPictureFile), and the
    // format its first bytes name is given to the reader (SniffedFormat), so
    // the handler is found without asking every plug-in to probe the bytes.
    static PictureRead ReadPicture(QIODevice *device, const Reading &reading, QImage *image,
                                   QSize *declared = nullptr);
    static PictureRead ReadPicture(const QString &path, const Reading &reading, QImage *image,
                                   QSize *declared = nullptr);
    static PictureRead ReadPicture(const QByteArray &bytes, const Reading &reading, QImage *image,
                                   QSize *declared = nullptr);
    // A picture file's bytes, read whole into memory before any reader sees
    // them (a compiled-in one's from the resources): Unreadable when there
    // is nothing to read, TooLarge (with a log line) when it is longer than
    // `most` bytes, else Decoded with *bytes filled. Any thread; a file on
    // the disk never on the GUI thread.
    static PictureRead ReadPictureFile(const QString &path, qint64 most, QByteArray *bytes);
    // The format a picture's first bytes name ("png", "jpeg", "gif", "bmp",
    // "ico", "webp"); empty when they name none of those.
    static QByteArray SniffedFormat(const QByteArray &head);
    // The reading of a picture that FitPicture then fits into width x height
    // (inside it, or covering it), or that CentredSquare then shows: at the
    // box's own size (scale 1), since the fitted picture has no more pixels.
    static Reading FittedReading(int width, int height, bool fitInside);
    static Reading SquareReading(int width, int height);
    // The header alone: Decoded when the file's picture may be decoded.
    static PictureRead MeasurePicture(const QString &path, QSize *declared = nullptr);
    // A picture fetched from outside, before it is kept or shown: its
    // header measured as MeasurePicture does, and its bytes whole
    // (EndsWhole); one cut short is NotAPicture (with a log line), as is a
    // body that is no picture at all (a web page). The file is read once,
    // whole: a fetched picture is bounded by kMostPictureBytes, and a
    // longer file is TooLarge. Any thread but the GUI thread.
    static PictureRead MeasureFetchedPicture(const QString &path);
    static PictureRead MeasureFetchedPicture(const QByteArray &bytes, const QString &what);
    // Whether a picture's bytes reach its end: a JPEG has its end-of-image
    // marker after the start of its last scan (neither can stand inside
    // the compressed data); a PNG's chunks run whole up to its end chunk.
    // Other formats are not judged here (true).
    static bool EndsWhole(const QByteArray &bytes);
    // A picture file at its own size (through ReadPicture); null when it is
    // refused or does not load. The program's own pictures on the GUI
    // thread: a compiled-in one is decoded once and kept (KeptPictures).
    static QPixmap PixmapOf(const QString &path);

    // ReadPicture at the picture's own size; false when nothing was decoded.
    // Any thread.
    static bool LoadImage(const QString &path, QImage &image);
    // ReadPicture for a picture that will cover width x height. Any thread.
    static bool LoadImageToCover(const QString &path, int width, int height, QImage &image);
    // The picture as SetLabelPicture shows it (without fixing the label's
    // size); a null image when it is empty. Any thread.
    static QImage FitPicture(const QImage &picture, int width, int height, bool enlargeSmall, bool fitInside,
                             bool cropCentre);
    // The picture as SetLabelSquarePicture shows it: its centred square,
    // scaled to fit width x height, smooth. Any thread.
    static QImage CentredSquare(const QImage &picture, int width, int height);

    // Model-file thumbnails (ThisImageCommonThumbnails.cpp); any thread.
    // The preview inside a ".max" file saved as <folder>/<name before the
    // first dot>.png; the PNG's path, or empty when there is none or it cannot
    // be saved.
    static QString MakeMaxThumb(const QString &path);
    // The PNG embedded in a ".skp" file written beside it as <name>.png; false
    // when none is found or it cannot be written.
    static bool MakeThumbFromFile(const QString &path);
};
