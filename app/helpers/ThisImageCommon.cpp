#include "app/helpers/ThisImageCommon.h"

#include <QBitmap>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>

bool ThisImageCommon::LoadPicture(const QString &path, QPixmap &picture)
{
    if (path.isEmpty())
        return false;
    if (picture.load(path))
        return true;
    if (!QFileInfo::exists(path))
        return false;
    return picture.load(path, "JPG") || picture.load(path, "PNG");
}

bool ThisImageCommon::LoadImage(const QString &path, QImage &image)
{
    if (path.isEmpty())
        return false;
    if (image.load(path))
        return true;
    if (!QFileInfo::exists(path))
        return false;
    return image.load(path, "JPG") || image.load(path, "PNG");
}

namespace {

// The reader has the decoder scale by the largest of 1/8 .. 8/8 that the
// size asked for fits in; a side rounded up would not fit in a half (a
// quarter, an eighth) and would get 5/8 (3/8, 2/8) and a smooth scaling
// afterwards, slower than the whole decode. Rounded down it gets the
// fraction itself, and at most one pixel is scaled away.
QSize CoverDecodeSize(const QSize &whole, int width, int height)
{
    QSize reduced = whole;
    for (int denominator = 2; denominator <= 8; denominator *= 2) {
        const QSize next(whole.width() / denominator, whole.height() / denominator);
        if (next.width() < width || next.height() < height)
            break;
        reduced = next;
    }
    return reduced;
}

// A JPEG decoded at the size CoverDecodeSize gives; false for any other
// picture or a failed read, which the caller decodes whole.
bool ReadJpegToCover(QImageReader &reader, int width, int height, QImage &image)
{
    reader.setDecideFormatFromContent(true);
    const QSize whole = reader.size();
    if (reader.format() != "jpeg" || !whole.isValid())
        return false;
    const QSize reduced = CoverDecodeSize(whole, width, height);
    if (reduced != whole)
        reader.setScaledSize(reduced);
    return reader.read(&image);
}

} // namespace

bool ThisImageCommon::LoadImageToCover(const QString &path, int width, int height, QImage &image)
{
    if (path.isEmpty() || width <= 0 || height <= 0)
        return false;
    QImageReader reader(path);
    if (ReadJpegToCover(reader, width, height, image))
        return true;
    return LoadImage(path, image);
}

bool ThisImageCommon::LoadImageToCover(const QByteArray &bytes, int width, int height, QImage &image)
{
    if (bytes.isEmpty() || width <= 0 || height <= 0)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (ReadJpegToCover(reader, width, height, image))
        return true;
    return image.loadFromData(bytes) || image.loadFromData(bytes, "JPG") || image.loadFromData(bytes, "PNG");
}

QImage ThisImageCommon::FitPicture(const QImage &picture, int width, int height, bool enlargeSmall, bool fitInside,
                                   bool cropCentre)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0)
        return QImage();

    const double rw = double(w) / width;
    const double rh = double(h) / height;
    double r = 1.0;
    if (h > height || w > width)
        r = fitInside ? std::max(rw, rh) : std::min(rw, rh);
    else if (enlargeSmall)
        r = std::max(rw, rh);

    // Rounded, and scaled to exactly that: truncated (here or by the scaling's
    // own aspect arithmetic) a covering side came out a pixel short of the
    // label for some sizes, and the label showed a gap.
    const int sw = std::max(1, int(std::lround(w / r)));
    const int sh = std::max(1, int(std::lround(h / r)));
    QImage result = picture.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cropCentre && (sh > height || sw > width)) {
        const int left = sw > width ? (sw - width) / 2 : 0;
        const int top = sh > height ? (sh - height) / 2 : 0;
        result = result.copy(left, top, width, height);
    }
    return result;
}

bool ThisImageCommon::SetLabelPicture(QLabel *label, int width, int height, const QString &path, bool fixLabelSize,
                                      bool enlargeSmall, bool fitInside, bool cropCentre)
{
    if (!label)
        return false;
    NewPictureRequest(label);
    if (width <= 0 || height <= 0)
        return false;
    // A picture compiled into the program never changes: decoded and fitted
    // once, every card that shows it takes it from the pixmap cache.
    const bool compiledIn = path.startsWith(QLatin1Char(':'));
    const QString key = QStringLiteral("voq-label:%1:%2x%3:%4%5%6")
                            .arg(path)
                            .arg(width)
                            .arg(height)
                            .arg(int(enlargeSmall))
                            .arg(int(fitInside))
                            .arg(int(cropCentre));
    QPixmap result;
    if (!compiledIn || !QPixmapCache::find(key, &result)) {
        QImage picture;
        if (!LoadImage(path, picture))
            return false;
        const QImage fitted = FitPicture(picture, width, height, enlargeSmall, fitInside, cropCentre);
        if (fitted.isNull())
            return false;
        result = QPixmap::fromImage(fitted);
        if (compiledIn)
            QPixmapCache::insert(key, result);
    }
    label->setPixmap(result);
    if (fixLabelSize)
        label->setFixedSize(result.size());
    return true;
}

bool ThisImageCommon::SetLabelSquarePicture(QLabel *label, int width, int height, const QString &path)
{
    if (!label)
        return false;
    NewPictureRequest(label);
    QImage picture;
    if (!LoadImage(path, picture))
        return false;
    label->setPixmap(QPixmap::fromImage(CentredSquare(picture, width, height)));
    return true;
}

namespace {
const char kPictureRequest[] = "voqPictureRequest";
} // namespace

quint64 ThisImageCommon::NewPictureRequest(QLabel *label)
{
    if (!label)
        return 0;
    const quint64 request = label->property(kPictureRequest).toULongLong() + 1;
    label->setProperty(kPictureRequest, request);
    return request;
}

bool ThisImageCommon::IsNewestPictureRequest(const QLabel *label, quint64 request)
{
    return label && label->property(kPictureRequest).toULongLong() == request;
}

QImage ThisImageCommon::CentredSquare(const QImage &picture, int width, int height)
{
    const int w = picture.width();
    const int h = picture.height();
    const int s = std::min(w, h);
    return picture.copy((w - s) / 2, (h - s) / 2, s, s).scaled(width, height, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation);
}

QRegion ThisImageCommon::PaintedRoundedRegion(const QSize &size, qreal radius)
{
    QBitmap mask(size);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(mask.rect(), radius, radius);
    painter.end();
    return QRegion(mask);
}

void ThisImageCommon::SetRoundedMask(QWidget *widget, qreal radius)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return;
    const int w = widget->width();
    const int h = widget->height();
    // Only the corners are cut: they are painted on a small square (each
    // corner in its quarter) and cut from the whole rectangle, instead of
    // painting and reading back a mask of the window's size.
    const int corner = int(std::ceil(std::max<qreal>(radius, 0))) + 2;
    const int side = 2 * corner;
    if (w < side || h < side) {
        widget->setMask(PaintedRoundedRegion(widget->size(), radius));
        return;
    }
    const QRegion cut = QRegion(0, 0, side, side) - PaintedRoundedRegion(QSize(side, side), radius);
    QRegion shown(0, 0, w, h);
    shown -= cut & QRegion(0, 0, corner, corner);
    shown -= (cut & QRegion(corner, 0, corner, corner)).translated(w - side, 0);
    shown -= (cut & QRegion(0, corner, corner, corner)).translated(0, h - side);
    shown -= (cut & QRegion(corner, corner, corner, corner)).translated(w - side, h - side);
    widget->setMask(shown);
}

void ThisImageCommon::SetEllipseMask(QWidget *widget, int x, int y, int width, int height)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return;
    QBitmap mask(widget->size());
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(x, y, width, height);
    painter.end();
    widget->setMask(mask);
}

bool ThisImageCommon::DesaturatePixmap(QPixmap &picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QColor c = QColor::fromRgba(line[x]);
            c.setHsl(c.hslHue(), 10, c.lightness(), c.alpha());
            line[x] = c.rgba();
        }
    }
    picture = QPixmap::fromImage(image);
    return true;
}
