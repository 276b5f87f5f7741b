#include "app/helpers/EarlyPictures.h"

#include "app/helpers/ThisImageCommon.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <future>

namespace {

struct Started
{
    QMutex mutex;
    QMap<QString, std::shared_future<QImage>> pictures;
};

Started &Table()
{
    static Started table;
    return table;
}

QImage Decode(const QString &path)
{
    // The format named: the reader does not ask every image plugin to probe the file.
    ThisImageCommon::Reading reading;
    reading.format = "png";
    QImage image;
    if (ThisImageCommon::ReadPicture(path, reading, &image) != ThisImageCommon::PictureRead::Decoded)
        return QImage();
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A pixmap keeps a picture without see-through pixels as opaque.
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return image;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void EarlyPictures::Start(const QStringList &paths)
{
    Started &table = Table();
    QMutexLocker lock(&table.mutex);
    for (const QString &path : paths) {
        if (path.isEmpty() || table.pictures.contains(path))
            continue;
        table.pictures.insert(path, std::async(std::launch::async, Decode, path).share());
    }
}

QImage EarlyPictures::Take(const QString &path)
{
    std::shared_future<QImage> picture;
    {
        Started &table = Table();
        QMutexLocker lock(&table.mutex);
        const auto it = table.pictures.find(path);
        if (it == table.pictures.end())
            return QImage();
        picture = it.value();
        table.pictures.erase(it);
    }
    return picture.get();
}

bool EarlyPictures::Pending(const QString &path)
{
    Started &table = Table();
    QMutexLocker lock(&table.mutex);
    return table.pictures.contains(path);
}

void EarlyPictures::Settle()
{
    QList<std::shared_future<QImage>> running;
    {
        Started &table = Table();
        QMutexLocker lock(&table.mutex);
        running = table.pictures.values();
    }
    for (const std::shared_future<QImage> &picture : running)
        picture.wait();
}
