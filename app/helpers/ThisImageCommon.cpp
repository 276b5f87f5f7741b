#include "app/helpers/ThisImageCommon.h"

#include "app/FileLogger.h"
#include "app/helpers/KeptPictures.h"

#include <QBitmap>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

QString Named(const QIODevice *device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(device))
        return file->fileName();
    return QStringLiteral("a picture's bytes");
}

// The size the picture is decoded at: the box times the reading's scale as
// the reading fills it, never larger than the picture (nor its part).
QSize DecodeSize(const QSize &whole, const ThisImageCommon::Reading &reading)
{
    if (!reading.box.isValid() || reading.box.isEmpty())
        return whole;
    const int scale = std::max(1, reading.scale);
    const QSize wanted = whole.scaled(reading.box * scale, reading.mode).expandedTo(QSize(1, 1));
    return wanted.width() < whole.width() && wanted.height() < whole.height() ? wanted : whole;
}

// The header alone: nothing is decoded before the size is known. Decoded
// when the picture may be decoded; one over kMostPicturePixels is refused
// with a log line.
ThisImageCommon::PictureRead Measure(QImageReader &reader, const QString &what, QSize *declared)
{
    *declared = reader.size();
    if (!declared->isValid() || declared->isEmpty())
        return ThisImageCommon::PictureRead::NotAPicture;
    if (qint64(declared->width()) * declared->height() > kMostPicturePixels) {
        LogWarn(QStringLiteral("ThisImageCommon: refused %1: it declares %2 x %3 pixels, more than %4")
                    .arg(what)
                    .arg(declared->width())
                    .arg(declared->height())
                    .arg(kMostPicturePixels));
        return ThisImageCommon::PictureRead::TooLarge;
    }
    return ThisImageCommon::PictureRead::Decoded;
}

// The device's bytes, whole, into memory: at most `most` of them (more is
// TooLarge, with a log line). A file says its length first; a pipe or a
// socket is read until its end.
ThisImageCommon::PictureRead ReadWhole(QIODevice *device, const QString &what, qint64 most, QByteArray *bytes)
{
    const auto tooLarge = [&](qint64 length) {
        LogWarn(QStringLiteral("ThisImageCommon: refused %1: %2 bytes, more than a picture's %3")
                    .arg(what)
                    .arg(length)
                    .arg(most));
        bytes->clear();
        return ThisImageCommon::PictureRead::TooLarge;
    };
    bytes->clear();
    if (!device->isSequential()) {
        const qint64 length = device->size() - device->pos();
        if (length > most)
            return tooLarge(length);
        *bytes = device->read(length + 1);
    }
    // A file that grew meanwhile, or a device of no known length: read on to
    // its end, or to one byte past the bound.
    for (;;) {
        const qint64 left = most + 1 - bytes->size();
        if (left <= 0)
            return tooLarge(bytes->size());
        const QByteArray more = device->read(std::min<qint64>(left, 256 * 1024));
        if (more.isEmpty())
            break;
        bytes->append(more);
    }
    return ThisImageCommon::PictureRead::Decoded;
}

// The picture in the buffer, measured and decoded as ReadPicture says. The
// reader is given the format the bytes name, when they name one.
ThisImageCommon::PictureRead ReadFromMemory(QBuffer *buffer, const QString &what,
                                            const ThisImageCommon::Reading &reading, QImage *image,
                                            QSize *declaredSize)
{
    *image = QImage();
    const QByteArray format = reading.format.isEmpty() ? ThisImageCommon::SniffedFormat(buffer->peek(16))
                                                       : reading.format;
    QImageReader reader(buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    QSize declared;
    const ThisImageCommon::PictureRead measured = Measure(reader, what, &declared);
    if (declaredSize)
        *declaredSize = declared;
    if (measured != ThisImageCommon::PictureRead::Decoded)
        return measured;
    QSize whole = declared;
    if (reading.clip.isValid()) {
        const QRect part = reading.clip.intersected(QRect(QPoint(0, 0), declared));
        if (part.isEmpty())
            return ThisImageCommon::PictureRead::NotAPicture;
        reader.setClipRect(part);
        whole = part.size();
    }
    const QSize wanted = DecodeSize(whole, reading);
    if (wanted != whole) {
        // A JPEG by the decoder's own fraction that still covers it; other
        // pictures at the size itself.
        const bool jpeg = reader.format() == "jpeg" && !reading.clip.isValid();
        const QSize scaled = jpeg ? CoverDecodeSize(whole, wanted.width(), wanted.height()) : wanted;
        if (scaled != whole)
            reader.setScaledSize(scaled);
    }
    if (!reader.read(image) || image->isNull()) {
        *image = QImage();
        return ThisImageCommon::PictureRead::NotAPicture;
    }
    return ThisImageCommon::PictureRead::Decoded;
}

} // namespace

ThisImageCommon::PictureRead ThisImageCommon::ReadPicture(QIODevice *device, const Reading &reading, QImage *image,
                                                          QSize *declaredSize)
{
    *image = QImage();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return PictureRead::Unreadable;
    if (auto *buffer = qobject_cast<QBuffer *>(device))
        return ReadFromMemory(buffer, QStringLiteral("a picture's bytes"), reading, image, declaredSize);
    // Into memory first: the reader's look for its handler never waits on
    // the device.
    QByteArray bytes;
    const PictureRead read = ReadWhole(device, Named(device), kMostPictureFileBytes, &bytes);
    if (read != PictureRead::Decoded)
        return read;
    return ReadPicture(bytes, reading, image, declaredSize);
}

ThisImageCommon::PictureRead ThisImageCommon::ReadPicture(const QString &path, const Reading &reading, QImage *image,
                                                          QSize *declared)
{
    *image = QImage();
    QByteArray bytes;
    const PictureRead read = ReadPictureFile(path, kMostPictureFileBytes, &bytes);
    if (read != PictureRead::Decoded)
        return read;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFromMemory(&buffer, path, reading, image, declared);
}

ThisImageCommon::PictureRead ThisImageCommon::ReadPicture(const QByteArray &bytes, const Reading &reading,
                                                          QImage *image, QSize *declared)
{
    *image = QImage();
    if (bytes.isEmpty())
        return PictureRead::NotAPicture;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFromMemory(&buffer, QStringLiteral("a picture's bytes"), reading, image, declared);
}

ThisImageCommon::PictureRead ThisImageCommon::ReadPictureFile(const QString &path, qint64 most, QByteArray *bytes)
{
    bytes->clear();
    if (path.isEmpty())
        return PictureRead::Unreadable;
    if (KeptPictures::IsCompiledIn(path)) {
        *bytes = KeptPictures::ResourceBytes(path);
        return bytes->isEmpty() ? PictureRead::Unreadable : PictureRead::Decoded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PictureRead::Unreadable;
    return ReadWhole(&file, path, most, bytes);
}

QByteArray ThisImageCommon::SniffedFormat(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith(QByteArray("\0\0\1\0", 4)))
        return "ico";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    return QByteArray();
}

ThisImageCommon::PictureRead ThisImageCommon::MeasurePicture(const QString &path, QSize *declaredSize)
{
    QByteArray bytes;
    const PictureRead read = ReadPictureFile(path, kMostPictureFileBytes, &bytes);
    if (read != PictureRead::Decoded)
        return read;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = SniffedFormat(bytes);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    QSize declared;
    const PictureRead measured = Measure(reader, path, &declared);
    if (declaredSize)
        *declaredSize = declared;
    return measured;
}

ThisImageCommon::PictureRead ThisImageCommon::MeasureFetchedPicture(const QString &path)
{
    QByteArray bytes;
    const PictureRead read = ReadPictureFile(path, kMostPictureBytes, &bytes);
    if (read != PictureRead::Decoded)
        return read;
    return MeasureFetchedPicture(bytes, path);
}

ThisImageCommon::PictureRead ThisImageCommon::MeasureFetchedPicture(const QByteArray &bytes, const QString &what)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = SniffedFormat(bytes);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    QSize declared;
    const PictureRead measured = Measure(reader, what, &declared);
    if (measured != PictureRead::Decoded)
        return measured;
    if (!EndsWhole(bytes)) {
        LogWarn(QStringLiteral("ThisImageCommon: refused %1: the picture is cut short").arg(what));
        return PictureRead::NotAPicture;
    }
    return PictureRead::Decoded;
}

bool ThisImageCommon::EndsWhole(const QByteArray &bytes)
{
    static const QByteArray jpegStart("\xFF\xD8", 2);
    static const QByteArray pngSignature("\x89PNG\r\n\x1A\n", 8);
    if (bytes.startsWith(jpegStart)) {
        // Inside a scan every 0xFF byte is followed by 0x00 or a restart
        // marker: the last scan's start and the end-of-image are markers.
        const int lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
        const int end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
        return lastScan >= 0 && end > lastScan;
    }
    if (bytes.startsWith(pngSignature)) {
        // Length (4), type (4), data, check sum (4), chunk after chunk.
        qint64 at = pngSignature.size();
        while (at + 12 <= bytes.size()) {
            const auto byte = [&](qint64 i) { return quint32(quint8(bytes.at(int(i)))); };
            const qint64 length = qint64(byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3));
            if (length > 0x7FFFFFFF || at + 12 + length > bytes.size())
                return false;
            if (bytes.mid(int(at + 4), 4) == "IEND")
                return true;
            at += 12 + length;
        }
        return false;
    }
    return true;
}

ThisImageCommon::Reading ThisImageCommon::FittedReading(int width, int height, bool fitInside)
{
    Reading reading;
    reading.box = QSize(width, height);
    reading.mode = fitInside ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    reading.scale = 1;
    return reading;
}

ThisImageCommon::Reading ThisImageCommon::SquareReading(int width, int height)
{
    // The centred square is scaled to fit the box: it covers a square of
    // the box's shorter side.
    const int side = std::min(width, height);
    Reading reading;
    reading.box = QSize(side, side);
    reading.scale = 1;
    return reading;
}

QPixmap ThisImageCommon::PixmapOf(const QString &path)
{
    if (KeptPictures::IsCompiledIn(path))
        return KeptPictures::Pixmap(path);
    QImage image;
    if (ReadPicture(path, Reading(), &image) != PictureRead::Decoded)
        return QPixmap();
    return QPixmap::fromImage(std::move(image));
}

bool ThisImageCommon::LoadImage(const QString &path, QImage &image)
{
    return ReadPicture(path, Reading(), &image) == PictureRead::Decoded;
}

bool ThisImageCommon::LoadImageToCover(const QString &path, int width, int height, QImage &image)
{
    if (width <= 0 || height <= 0) {
        image = QImage();
        return false;
    }
    Reading reading;
    reading.box = QSize(width, height);
    return ReadPicture(path, reading, &image) == PictureRead::Decoded;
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
    // once, every card that shows it takes it kept.
    QPixmap result;
    if (KeptPictures::IsCompiledIn(path)) {
        result = KeptPictures::Fitted(path, width, height, enlargeSmall, fitInside, cropCentre);
        if (result.isNull())
            return false;
    } else {
        QImage picture;
        if (ReadPicture(path, FittedReading(width, height, fitInside), &picture) != PictureRead::Decoded)
            return false;
        const QImage fitted = FitPicture(picture, width, height, enlargeSmall, fitInside, cropCentre);
        if (fitted.isNull())
            return false;
        result = QPixmap::fromImage(fitted);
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
    if (width <= 0 || height <= 0)
        return false;
    if (KeptPictures::IsCompiledIn(path)) {
        const QPixmap kept = KeptPictures::Square(path, width, height);
        if (kept.isNull())
            return false;
        label->setPixmap(kept);
        return true;
    }
    QImage picture;
    if (ReadPicture(path, SquareReading(width, height), &picture) != PictureRead::Decoded)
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

quint64 ThisImageCommon::PictureRequest(const QLabel *label)
{
    return label ? label->property(kPictureRequest).toULongLong() : 0;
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
