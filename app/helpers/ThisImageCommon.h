#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

// The album picture a card or detail shows when it has no picture of its own.
inline constexpr char kDefaultAlbumPicture[] = ":images/voq/collections/bg_default_album.png";
// The folder of the sibling tool's pictures (its buttons and its notice).
inline constexpr char kFrandlePictureFolder[] = ":images/voqvr/plugins/VRFrandle/";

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
    static void SetRoundedMask(QWidget *widget, qreal radius);
    // The pixels of a rounded rectangle filling the size, as a mask painted
    // with that rectangle shows them (SetRoundedMask cuts the same pixels).
    static QRegion PaintedRoundedRegion(const QSize &size, qreal radius);
    static void SetEllipseMask(QWidget *widget, int x, int y, int width, int height);
    static bool DesaturatePixmap(QPixmap &picture);

    // Loads a picture by content, retrying as JPG and PNG for a file that
    // exists but does not load; false when nothing loads.
    static bool LoadPicture(const QString &path, QPixmap &picture);
    // The same for an image; any thread.
    static bool LoadImage(const QString &path, QImage &image);
    // The same for a picture that will cover width x height: a JPEG is
    // decoded at the smallest of 1/2, 1/4 or 1/8 of its size that still
    // covers it (the decoder's own scaling, a fraction of a whole decode).
    // Any thread.
    static bool LoadImageToCover(const QString &path, int width, int height, QImage &image);
    // The same of a picture's bytes (a file read already).
    static bool LoadImageToCover(const QByteArray &bytes, int width, int height, QImage &image);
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
