// Every picture is read through one decode that reads the declared size
// first: a picture that declares more pixels than the bound is refused from
// its header, before anything is decoded, and the rest are decoded at the
// size they are shown.

#include "app/helpers/ThisImageCommon.h"
#include "platform-sim/FileRoutes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A device that counts the bytes a reader takes from it.
class CountingBuffer : public QBuffer
{
public:
    explicit CountingBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 taken = 0;

protected:
    qint64 readData(char *data, qint64 most) override
    {
        const qint64 read = QBuffer::readData(data, most);
        taken += qMax<qint64>(read, 0);
        return read;
    }
};

QByteArray Bomb(int width, int height)
{
    const std::string bytes = sim::makeBombPng(width, height);
    return QByteArray(bytes.data(), int(bytes.size()));
}

ThisImageCommon::Reading Box(int width, int height, Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding,
                             int scale = kShownPictureScale)
{
    ThisImageCommon::Reading reading;
    reading.box = QSize(width, height);
    reading.mode = mode;
    reading.scale = scale;
    return reading;
}

// A photograph-like picture (no two neighbouring pixels alike) in a format.
QByteArray Encoded(int width, int height, const char *format, bool progressive = false)
{
    QImage source(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(source);
    return bytes;
}

using Read = ThisImageCommon::PictureRead;

TEST(PictureRead, APictureThatDeclaresTooManyPixelsIsRefusedFromItsHeader)
{
    // 900 megapixels in a file of under a mebibyte: a whole decode would
    // read all of it and hold 900 MB.
    const QByteArray bomb = Bomb(30000, 30000);
    ASSERT_GT(bomb.size(), 500 * 1024);
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024);
    const struct
    {
        const char *name;
        ThisImageCommon::Reading reading;
    } rows[] = {
        {"a card's box", Box(173, 138)},
        {"inside a box", Box(402, 394, Qt::KeepAspectRatio)},
        {"at its own size", ThisImageCommon::Reading()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CountingBuffer device(bomb);
        QImage image(4, 4, QImage::Format_RGB32);
        QSize declared;
        EXPECT_EQ(ThisImageCommon::ReadPicture(&device, row.reading, &image, &declared), Read::TooLarge);
        EXPECT_EQ(declared, QSize(30000, 30000));
        EXPECT_TRUE(image.isNull());
        // Its header, and not the compressed pixels that follow.
        EXPECT_LT(device.taken, 64 * 1024) << "of " << bomb.size();
    }

    // The same as a file and as bytes read already; the header alone too.
    QTemporaryDir dir;
    const QString file = dir.filePath("bomb.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bomb), bomb.size());
    out.close();
    QImage image;
    EXPECT_EQ(ThisImageCommon::ReadPicture(file, Box(173, 138), &image), Read::TooLarge);
    EXPECT_EQ(ThisImageCommon::ReadPicture(bomb, Box(173, 138), &image), Read::TooLarge);
    EXPECT_EQ(ThisImageCommon::MeasurePicture(file), Read::TooLarge);
    EXPECT_FALSE(ThisImageCommon::LoadImage(file, image));
    EXPECT_FALSE(ThisImageCommon::LoadImageToCover(file, 173, 138, image));
    EXPECT_TRUE(ThisImageCommon::PixmapOf(file).isNull());
}

// The bound is the pixels: a picture of as many pixels is read, one more
// row is not; a picture that declares no size is none.
TEST(PictureRead, TheBoundCountsPixels)
{
    const int side = 5000;
    ASSERT_EQ(qint64(side) * side, kMostPicturePixels);
    QImage image;
    EXPECT_EQ(ThisImageCommon::ReadPicture(Bomb(side, side), Box(100, 100), &image), Read::Decoded);
    EXPECT_EQ(image.size(), QSize(200, 200)) << "read at twice the box it is shown in";
    EXPECT_EQ(ThisImageCommon::ReadPicture(Bomb(side, side + 1), Box(100, 100), &image), Read::TooLarge);
    EXPECT_EQ(ThisImageCommon::ReadPicture(Bomb(20000, 1251), Box(100, 100), &image), Read::TooLarge);
    EXPECT_EQ(ThisImageCommon::ReadPicture(QByteArray("\x89PNG\r\n\x1a\n but no header"), Box(100, 100), &image),
              Read::NotAPicture);
    EXPECT_EQ(ThisImageCommon::ReadPicture(QString("/nonexistent/x.png"), Box(100, 100), &image), Read::Unreadable);
}

// Decoded at twice the box it fills, never larger than the picture itself;
// a part of it at its own pixels.
TEST(PictureRead, APictureIsDecodedAtTheSizeItIsShown)
{
    QImage source(1200, 800, QImage::Format_RGB32);
    source.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(source.save(&buffer, "PNG"));
    const struct
    {
        const char *name;
        ThisImageCommon::Reading reading;
        QSize read;
    } rows[] = {
        {"covering a card", Box(173, 138), {414, 276}},
        {"inside a box", Box(300, 300, Qt::KeepAspectRatio), {600, 400}},
        {"a box larger than half the picture", Box(700, 500), {1200, 800}},
        {"at its own size", ThisImageCommon::Reading(), {1200, 800}},
        {"covering a card it is fitted to", ThisImageCommon::FittedReading(173, 138, false), {207, 138}},
        {"inside a box it is fitted to", ThisImageCommon::FittedReading(300, 300, true), {300, 200}},
        {"its centred square", ThisImageCommon::SquareReading(200, 150), {225, 150}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image;
        ASSERT_EQ(ThisImageCommon::ReadPicture(png, row.reading, &image), Read::Decoded);
        EXPECT_EQ(image.size(), row.read);
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::darkCyan));
    }
    ThisImageCommon::Reading part;
    part.clip = QRect(100, 50, 300, 200);
    QImage image;
    ASSERT_EQ(ThisImageCommon::ReadPicture(png, part, &image), Read::Decoded);
    EXPECT_EQ(image.size(), QSize(300, 200));
}

// A JPEG is decoded by the decoder's own fraction that still covers the
// size asked for: a card's picture fitted to the card itself needs half of
// a 640 x 480 photograph, one read at twice the card all of it.
TEST(PictureRead, AJpegIsDecodedByTheFractionThatCoversTheScaledBox)
{
    const QByteArray jpeg = Encoded(640, 480, "jpeg");
    const struct
    {
        const char *name;
        int scale;
        QSize read;
    } rows[] = {
        {"fitted to the card", 1, {320, 240}},
        {"at twice the card", 2, {640, 480}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image;
        ASSERT_EQ(ThisImageCommon::ReadPicture(jpeg, Box(173, 138, Qt::KeepAspectRatioByExpanding, row.scale), &image),
                  Read::Decoded);
        EXPECT_EQ(image.size(), row.read);
    }
}

// A fetched body is kept only as a whole picture: a web page, an empty body
// and a picture cut short are refused, whatever the decoder would make of
// them; bytes after a picture's end do not matter.
TEST(PictureRead, AFetchedPictureIsMeasuredAndJudgedWhole)
{
    const QByteArray jpeg = Encoded(320, 240, "jpeg");
    const QByteArray progressive = Encoded(320, 240, "jpeg", true);
    const QByteArray png = Encoded(64, 48, "png");
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8") && jpeg.endsWith("\xFF\xD9"));
    ASSERT_TRUE(progressive.startsWith("\xFF\xD8") && progressive.endsWith("\xFF\xD9"));
    ASSERT_NE(progressive, jpeg);
    // A JPEG that carries a small JPEG of its own (a camera's thumbnail, in
    // an APP1 segment) before its picture: the thumbnail's end is no end of
    // the picture.
    const QByteArray thumbnail = Encoded(16, 12, "jpeg");
    QByteArray app1("\xFF\xE1", 2);
    const int length = 2 + 6 + thumbnail.size();
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += QByteArray("Exif\0\0", 6) + thumbnail;
    const QByteArray withThumbnail = jpeg.left(2) + app1 + jpeg.mid(2);
    const QByteArray scan("\xFF\xDA", 2);

    const struct
    {
        const char *name;
        QByteArray bytes;
        Read read;
    } rows[] = {
        {"a whole JPEG", jpeg, Read::Decoded},
        {"a whole progressive JPEG", progressive, Read::Decoded},
        {"a whole JPEG with a thumbnail", withThumbnail, Read::Decoded},
        {"a JPEG with bytes after its end", jpeg + QByteArray(300, '\x5A'), Read::Decoded},
        {"a whole PNG", png, Read::Decoded},
        {"a PNG with bytes after its end", png + QByteArray(40, '\0'), Read::Decoded},
        {"a JPEG cut near its end", jpeg.left(jpeg.size() - 2), Read::NotAPicture},
        {"a JPEG cut in its middle", jpeg.left(jpeg.size() / 2), Read::NotAPicture},
        {"a JPEG cut right after its scan starts", jpeg.left(jpeg.indexOf(scan) + 20), Read::NotAPicture},
        {"a progressive JPEG cut after some of its scans", progressive.left(progressive.size() * 3 / 4),
         Read::NotAPicture},
        {"a JPEG with a thumbnail, cut in its picture", withThumbnail.left(withThumbnail.size() * 3 / 4),
         Read::NotAPicture},
        {"a PNG without its end", png.left(png.size() - 12), Read::NotAPicture},
        {"a PNG cut in its pixels", png.left(png.size() / 2), Read::NotAPicture},
        {"a web page", QByteArray("<!DOCTYPE html>\n<html><body>Not here.</body></html>\n"), Read::NotAPicture},
        {"nothing", QByteArray(), Read::NotAPicture},
        {"a picture of too many pixels", Bomb(30000, 30000), Read::TooLarge},
    };
    QTemporaryDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ThisImageCommon::MeasureFetchedPicture(row.bytes, row.name), row.read);
        const QString file = dir.filePath("fetched");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(row.bytes), row.bytes.size());
        out.close();
        EXPECT_EQ(ThisImageCommon::MeasureFetchedPicture(file), row.read);
    }
    // A file longer than any fetched picture is not read at all.
    const QString longFile = dir.filePath("long");
    QFile out(longFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(png), png.size());
    ASSERT_TRUE(out.resize(kMostPictureBytes + 1));
    out.close();
    EXPECT_EQ(ThisImageCommon::MeasureFetchedPicture(longFile), Read::TooLarge);
    EXPECT_EQ(ThisImageCommon::MeasureFetchedPicture(dir.filePath("none")), Read::Unreadable);
}

} // namespace
