#include "app/helpers/KeptPictures.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisImageCommon.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QMovie>
#include <QResource>
#include <QThread>

#include <atomic>
#include <functional>

namespace {

struct Kept
{
    QHash<QString, QByteArray> bytes;
    QHash<QString, QPixmap> pixmaps;
};

// Never deleted: pixmaps may not outlive the application object, and a
// static's end comes after it.
Kept &TheKept()
{
    static auto *kept = new Kept();
    return *kept;
}

std::atomic<quint64> g_decodes{0};

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The resource's own name ("/images/x.png"), whichever way the path spells it.
QString ResourceName(const QString &path)
{
    QString name = path.startsWith(QLatin1String("qrc:")) ? path.mid(4) : path.mid(1);
    if (!name.startsWith(QLatin1Char('/')))
        name.prepend(QLatin1Char('/'));
    return name;
}

// The picture the key names, made once and kept (on the GUI thread; made
// each time elsewhere, which nothing of the program does).
QPixmap KeptPixmap(const QString &key, const std::function<QPixmap()> &make)
{
    if (!OnGuiThread())
        return make();
    Kept &kept = TheKept();
    const auto found = kept.pixmaps.constFind(key);
    if (found != kept.pixmaps.constEnd())
        return found.value();
    const QPixmap made = make();
    kept.pixmaps.insert(key, made);
    return made;
}

QImage Decoded(const QString &path, const ThisImageCommon::Reading &reading)
{
    ++g_decodes;
    QImage image;
    if (ThisImageCommon::ReadPicture(KeptPictures::Bytes(path), reading, &image)
        != ThisImageCommon::PictureRead::Decoded)
        return QImage();
    return image;
}

} // namespace

bool KeptPictures::IsCompiledIn(const QString &path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

QByteArray KeptPictures::ResourceBytes(const QString &path)
{
    if (!IsCompiledIn(path))
        return QByteArray();
    const QResource resource(QLatin1Char(':') + ResourceName(path));
    // A folder's data is empty.
    if (!resource.isValid())
        return QByteArray();
    return resource.uncompressedData();
}

QByteArray KeptPictures::Bytes(const QString &path)
{
    if (!OnGuiThread())
        return ResourceBytes(path);
    Kept &kept = TheKept();
    const QString name = ResourceName(path);
    const auto found = kept.bytes.constFind(name);
    if (found != kept.bytes.constEnd())
        return found.value();
    const QByteArray bytes = ResourceBytes(path);
    kept.bytes.insert(name, bytes);
    return bytes;
}

QPixmap KeptPictures::Pixmap(const QString &path)
{
    if (!IsCompiledIn(path))
        return QPixmap();
    return KeptPixmap(QStringLiteral("own|") + ResourceName(path), [&path] {
        const QImage image = Decoded(path, ThisImageCommon::Reading());
        return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    });
}

QPixmap KeptPictures::Fitted(const QString &path, int width, int height, bool enlargeSmall, bool fitInside,
                             bool cropCentre)
{
    if (!IsCompiledIn(path) || width <= 0 || height <= 0)
        return QPixmap();
    const QString key = QStringLiteral("fit|%1|%2x%3|%4%5%6")
                            .arg(ResourceName(path))
                            .arg(width)
                            .arg(height)
                            .arg(int(enlargeSmall))
                            .arg(int(fitInside))
                            .arg(int(cropCentre));
    return KeptPixmap(key, [&] {
        const QImage fitted = ThisImageCommon::FitPicture(
            Decoded(path, ThisImageCommon::FittedReading(width, height, fitInside)), width, height, enlargeSmall,
            fitInside, cropCentre);
        return fitted.isNull() ? QPixmap() : QPixmap::fromImage(fitted);
    });
}

QPixmap KeptPictures::Square(const QString &path, int width, int height)
{
    if (!IsCompiledIn(path) || width <= 0 || height <= 0)
        return QPixmap();
    const QString key = QStringLiteral("square|%1|%2x%3").arg(ResourceName(path)).arg(width).arg(height);
    return KeptPixmap(key, [&] {
        const QImage picture = Decoded(path, ThisImageCommon::SquareReading(width, height));
        return picture.isNull() ? QPixmap()
                                : QPixmap::fromImage(ThisImageCommon::CentredSquare(picture, width, height));
    });
}

QIcon KeptPictures::Icon(const QString &path)
{
    const QPixmap picture = Pixmap(path);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QMovie *KeptPictures::Movie(const QString &path, QObject *parent)
{
    QByteArray bytes;
    if (IsCompiledIn(path))
        bytes = Bytes(path);
    else
        LogWarn(QStringLiteral("KeptPictures: a movie is made of the program's own pictures only, not %1").arg(path));
    auto *buffer = new QBuffer();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto *movie = new QMovie(buffer, ThisImageCommon::SniffedFormat(bytes.left(16)), parent);
    buffer->setParent(movie);
    return movie;
}

quint64 KeptPictures::Decodes()
{
    return g_decodes.load();
}
