#include "data/transfers/pictures/PicturesDecodedAhead.h"

#include "app/OffThreadJob.h"
#include "app/helpers/ThisImageCommon.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRunnable>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct DecodedAhead
{
    bool started = false;  // its file saved and handed to a decode
    bool done = false;
    QImage picture;
    std::vector<std::function<void(const QImage &)>> waiting;
};

const int kMostDecodedAhead = 64;


struct Ahead
{
    QMutex lock;
    QHash<QString, std::shared_ptr<DecodedAhead>> pictures;
    QList<QString> order;
};

// Never deleted: a decode on a pool thread may still run as the program's
// statics go.
Ahead &TheAhead()
{
    static auto *ahead = new Ahead();
    return *ahead;
}

QString AheadKey(const QString &path, int width, int height, const PicturesDecodedAhead::Fit &fit)
{
    return QStringLiteral("%1|%2x%3|%4%5%6%7")
        .arg(path)
        .arg(width)
        .arg(height)
        .arg(int(fit.enlargeSmall))
        .arg(int(fit.fitInside))
        .arg(int(fit.cropCentre))
        .arg(int(fit.centredSquare));
}

// The entry of the key, made (and the oldest dropped) when there is none;
// the newest in the order either way. Under the lock.
std::shared_ptr<DecodedAhead> Entry(const QString &key)
{
    Ahead &all = TheAhead();
    std::shared_ptr<DecodedAhead> ahead = all.pictures.value(key);
    if (!ahead) {
        ahead = std::make_shared<DecodedAhead>();
        all.pictures.insert(key, ahead);
    }
    all.order.removeAll(key);
    all.order.append(key);
    while (all.order.size() > kMostDecodedAhead)
        all.pictures.remove(all.order.takeFirst());
    return ahead;
}

template <class Source>
QImage Decode(const Source &source, int width, int height, const PicturesDecodedAhead::Fit &fit,
              ThisImageCommon::PictureRead *read)
{
    QImage picture;
    const ThisImageCommon::Reading reading = fit.centredSquare
                                                 ? ThisImageCommon::SquareReading(width, height)
                                                 : ThisImageCommon::FittedReading(width, height, fit.fitInside);
    const ThisImageCommon::PictureRead result = width > 0 && height > 0
                                                    ? ThisImageCommon::ReadPicture(source, reading, &picture)
                                                    : ThisImageCommon::PictureRead::NotAPicture;
    if (read)
        *read = result;
    if (result != ThisImageCommon::PictureRead::Decoded)
        return QImage();
    if (fit.centredSquare)
        return ThisImageCommon::CentredSquare(picture, width, height);
    return ThisImageCommon::FitPicture(picture, width, height, fit.enlargeSmall, fit.fitInside, fit.cropCentre);
}

} // namespace

QImage PicturesDecodedAhead::DecodeFitted(const QString &file, int width, int height, const Fit &fit,
                                          ThisImageCommon::PictureRead *read)
{
    return Decode(file, width, height, fit, read);
}

QImage PicturesDecodedAhead::DecodeFitted(const QByteArray &bytes, int width, int height, const Fit &fit,
                                          ThisImageCommon::PictureRead *read)
{
    return Decode(bytes, width, height, fit, read);
}

namespace {

// The saved picture's bytes: the download's file, or, once the loop has
// moved it into place, the cache file. Empty when neither can be read or
// the file is longer than a picture may be.
QByteArray ReadSaved(const QString &file, const QString &path)
{
    for (const QString &name : {file, path}) {
        QFile saved(name);
        if (!saved.open(QIODevice::ReadOnly))
            continue;
        if (saved.size() > kMostPictureBytes)
            return QByteArray();
        const QByteArray bytes = saved.read(kMostPictureBytes + 1);
        return bytes.size() > kMostPictureBytes ? QByteArray() : bytes;
    }
    return QByteArray();
}

} // namespace

void PicturesDecodedAhead::Start(const QString &path, const QString &file, int width, int height, Fit fit)
{
    // Nothing of the disk here: the caller is the download thread, which
    // the other downloads share. The file is read on the pool, with the
    // decode.
    std::shared_ptr<DecodedAhead> ahead;
    const QString key = AheadKey(path, width, height, fit);
    {
        QMutexLocker lock(&TheAhead().lock);
        // One waited for before its file was saved keeps its waiters.
        ahead = Entry(key);
        if (ahead->done) {
            ahead = std::make_shared<DecodedAhead>();
            TheAhead().pictures.insert(key, ahead);
        }
        ahead->started = true;
    }
    OffThreadJob::Pool()->start(QRunnable::create([ahead, file, path, width, height, fit] {
        // Bytes that do not decode (or could not be read) leave the asker to
        // decode the cache file itself (and to discard it). A picture cut
        // short is not shown: its download's file is refused before it is kept.
        const QByteArray bytes = ReadSaved(file, path);
        const QImage fitted = bytes.isEmpty() || !ThisImageCommon::EndsWhole(bytes)
                                  ? QImage()
                                  : Decode(bytes, width, height, fit, nullptr);
        std::vector<std::function<void(const QImage &)>> waiting;
        {
            QMutexLocker lock(&TheAhead().lock);
            ahead->done = true;
            ahead->picture = fitted;
            waiting.swap(ahead->waiting);
        }
        for (const auto &deliver : waiting)
            deliver(fitted);
    }));
}

PicturesDecodedAhead::Taken PicturesDecodedAhead::Take(const QString &path, int width, int height, const Fit &fit,
                                                       QImage *picture,
                                                       std::function<void(const QImage &)> whenDecoded)
{
    Ahead &all = TheAhead();
    QMutexLocker lock(&all.lock);
    const QString key = AheadKey(path, width, height, fit);
    const std::shared_ptr<DecodedAhead> ahead = all.pictures.take(key);
    if (!ahead)
        return Taken::None;
    all.order.removeAll(key);
    // Only waited for, its file not saved by a download: it is decoded by
    // the taker (its waiters hear nothing; they wait for a download's decode).
    if (!ahead->started)
        return Taken::None;
    if (!ahead->done) {
        ahead->waiting.push_back(std::move(whenDecoded));
        return Taken::Decoding;
    }
    *picture = ahead->picture;
    return Taken::Decoded;
}

bool PicturesDecodedAhead::TakeDecoded(const QString &path, int width, int height, const Fit &fit, QImage *picture)
{
    Ahead &all = TheAhead();
    QMutexLocker lock(&all.lock);
    const QString key = AheadKey(path, width, height, fit);
    const auto found = all.pictures.constFind(key);
    if (found == all.pictures.constEnd() || !found.value()->done || found.value()->picture.isNull())
        return false;
    *picture = found.value()->picture;
    all.pictures.remove(key);
    all.order.removeAll(key);
    return true;
}

bool PicturesDecodedAhead::WhenDecoded(const QString &path, int width, int height, const Fit &fit, QImage *picture,
                                       std::function<void(const QImage &)> whenDecoded)
{
    QMutexLocker lock(&TheAhead().lock);
    // An entry made here, before the file is saved, is taken up by the
    // decode its download starts.
    const std::shared_ptr<DecodedAhead> ahead = Entry(AheadKey(path, width, height, fit));
    if (!ahead->done) {
        ahead->waiting.push_back(std::move(whenDecoded));
        return false;
    }
    *picture = ahead->picture;
    return true;
}
