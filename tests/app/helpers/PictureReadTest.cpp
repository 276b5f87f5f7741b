// Every picture is read through one decode that reads the declared size
// first: a picture that declares more pixels than the bound is refused from
// its header, before anything is decoded, and the rest are decoded at the
// size they are shown.

#include "app/helpers/ThisImageCommon.h"
#include "platform-sim/FileRoutes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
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

ThisImageCommon::Reading Box(int width, int height, Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding)
{
    ThisImageCommon::Reading reading;
    reading.box = QSize(width, height);
    reading.mode = mode;
    return reading;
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

} // namespace
