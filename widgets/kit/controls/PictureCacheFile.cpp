#include "widgets/kit/controls/PictureCacheFile.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/MyPicAdministrator.h"
#include "data/transfers/OffThreadJob.h"
#include "data/transfers/TransferPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "drivers/models/SkItem_DataDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QRunnable>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Pictures decoded as their downloads saved them, by cache file and fit, until
// a ShowFitted of the same takes them (a few dozen at most: a download whose
// file the loop then refused is never asked for, and the oldest go first).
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

QString AheadKey(const QString &path, int width, int height, const PictureCacheFile::Fit &fit)
{
    return QStringLiteral("%1|%2x%3|%4%5%6")
        .arg(path)
        .arg(width)
        .arg(height)
        .arg(int(fit.enlargeSmall))
        .arg(int(fit.fitInside))
        .arg(int(fit.cropCentre));
}

// Pictures larger than this are left to the usual decode.
const qint64 kMostBytesDecodedAhead = 32 * 1024 * 1024;

// A file's path or its bytes.
template <class Source>
QImage DecodeFitted(const Source &source, int width, int height, const PictureCacheFile::Fit &fit)
{
    QImage picture;
    if (!ThisImageCommon::LoadImageToCover(source, width, height, picture))
        return QImage();
    return ThisImageCommon::FitPicture(picture, width, height, fit.enlargeSmall, fit.fitInside, fit.cropCentre);
}

// The download's thread, the file just saved. Its bytes are read here, before
// the loop moves the file into place, and decoded on a pool thread. A newer
// download of the same file replaces an earlier result.
void StartDecodeAhead(const QString &path, const QString &file, int width, int height, PictureCacheFile::Fit fit)
{
    QFile saved(file);
    if (saved.size() > kMostBytesDecodedAhead || !saved.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = saved.readAll();
    saved.close();
    std::shared_ptr<DecodedAhead> ahead;
    const QString key = AheadKey(path, width, height, fit);
    Ahead &all = TheAhead();
    {
        QMutexLocker lock(&all.lock);
        // One waited for before its file was saved keeps its waiters.
        ahead = all.pictures.value(key);
        if (!ahead || ahead->done)
            ahead = std::make_shared<DecodedAhead>();
        ahead->started = true;
        all.pictures.insert(key, ahead);
        all.order.removeAll(key);
        all.order.append(key);
        while (all.order.size() > kMostDecodedAhead)
            all.pictures.remove(all.order.takeFirst());
    }
    OffThreadJob::Pool()->start(QRunnable::create([ahead, bytes, width, height, fit] {
        // Bytes that do not decode leave the asker to decode the cache file
        // itself (and to discard it).
        const QImage fitted = DecodeFitted(bytes, width, height, fit);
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

} // namespace

QString PictureCacheFile::LocalPath(const QString &url)
{
    const UserConfig config;
    const QString path = TransferPaths::JoinInside(config.imagesDir, ThisUrlCommon::ToRelativePath(url));
    if (path.isEmpty())
        LogWarn("PictureCacheFile::LocalPath:refused a picture address outside the picture folder");
    return path;
}

UtilityLoopDownloader *PictureCacheFile::NewDownloader(QObject *owner)
{
    const UserConfig config;
    auto *downloader = new UtilityLoopDownloader(config.tempImagesDir, config.imagesDir, true, 1, 130);
    downloader->setParent(owner);
    // A cache picture is renamed into place without a sync: one cut by a
    // crash is found by its size or its decoding and fetched again.
    downloader->SetSyncsFiles(false);
    // The pictures it saves are thumbnails of the cache: the picture janitor
    // keeps their number bounded (and deletes nothing it was not told of).
    if (PicAdministrator *janitor = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetPicAdministrator())
        QObject::connect(downloader, &UtilityLoopDownloader::Signal_one_pic_download_finished, janitor,
                         &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);
    return downloader;
}

bool PictureCacheFile::Fetch(UtilityLoopDownloader *downloader, const QString &url)
{
    if (!downloader->AddUrl(1, url, true))
        return false;
    // At once: a card's picture need not wait for the rest of its page's build.
    downloader->WakeNow();
    return true;
}

void PictureCacheFile::Release(QPointer<UtilityLoopDownloader> &loader)
{
    if (!loader)
        return;
    loader->deleteLater();
    loader = nullptr;
}

bool PictureCacheFile::IsWhole(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const PicAdministrator *janitor = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetPicAdministrator();
    const qint64 recorded = janitor ? janitor->RecordedSize(path) : -1;
    return recorded < 0 || recorded == info.size();
}

void PictureCacheFile::Discard(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return;
    if (QFile::remove(path))
        LogWarn(QStringLiteral("PictureCacheFile::Discard:a cut or unreadable picture is fetched again: %1").arg(path));
}

void PictureCacheFile::ShowCovering(QLabel *label, int width, int height, const QString &path,
                                    std::function<void()> undecodable)
{
    ShowFitted(label, width, height, path, Fit(), std::move(undecodable));
}

void PictureCacheFile::DecodeWhenSaved(UtilityLoopDownloader *downloader, const QString &url, const QString &path,
                                       int width, int height, Fit fit)
{
    if (!downloader || path.isEmpty() || width <= 0 || height <= 0)
        return;
    downloader->SetOnSaved([url, path, width, height, fit](const QString &savedUrl, const QString &file) {
        if (savedUrl == url)
            StartDecodeAhead(path, file, width, height, fit);
    });
}

bool PictureCacheFile::ShowDecodedAhead(QLabel *label, int width, int height, const QString &path, Fit fit)
{
    if (!label || path.isEmpty())
        return false;
    QImage picture;
    {
        Ahead &all = TheAhead();
        QMutexLocker lock(&all.lock);
        const QString key = AheadKey(path, width, height, fit);
        const auto found = all.pictures.constFind(key);
        if (found == all.pictures.constEnd() || !found.value()->done || found.value()->picture.isNull())
            return false;
        picture = found.value()->picture;
        all.pictures.remove(key);
        all.order.removeAll(key);
    }
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void PictureCacheFile::WhenDecodedAhead(QObject *owner, int width, int height, const QString &path, Fit fit,
                                        std::function<void(const QImage &)> shown)
{
    if (!owner || path.isEmpty() || width <= 0 || height <= 0)
        return;
    // Delivered through the application object, on the window's thread,
    // which alone reads the owner's guard; the pool thread only hands it on.
    auto guard = std::make_shared<const QPointer<QObject>>(owner);
    auto deliver = [guard, shown](const QImage &fitted) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || fitted.isNull())
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, shown, fitted] {
                if (guard->data())
                    shown(fitted);
            },
            Qt::QueuedConnection);
    };
    QImage decoded;
    {
        Ahead &all = TheAhead();
        QMutexLocker lock(&all.lock);
        const QString key = AheadKey(path, width, height, fit);
        std::shared_ptr<DecodedAhead> ahead = all.pictures.value(key);
        if (!ahead) {
            // Its file is not saved yet: the decode that comes takes it up.
            ahead = std::make_shared<DecodedAhead>();
            all.pictures.insert(key, ahead);
            all.order.removeAll(key);
            all.order.append(key);
            while (all.order.size() > kMostDecodedAhead)
                all.pictures.remove(all.order.takeFirst());
        }
        if (!ahead->done) {
            ahead->waiting.push_back(deliver);
            return;
        }
        decoded = ahead->picture;
    }
    if (!decoded.isNull())
        shown(decoded);
}

void PictureCacheFile::ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                                  std::function<void()> undecodable)
{
    if (!label || width <= 0 || height <= 0 || path.isEmpty())
        return;
    std::shared_ptr<DecodedAhead> ahead;
    {
        Ahead &all = TheAhead();
        QMutexLocker lock(&all.lock);
        const QString key = AheadKey(path, width, height, fit);
        ahead = all.pictures.take(key);
        if (ahead && !ahead->started)
            ahead.reset();  // only waited for: its file is decoded here
        if (ahead) {
            all.order.removeAll(key);
            if (!ahead->done) {
                // Decoding still: the result is posted to the application
                // object, on the window's thread, which alone reads the
                // label's guard (labels are deleted there); the pool thread
                // only hands the guard on.
                auto shown = std::make_shared<const QPointer<QLabel>>(label);
                ahead->waiting.push_back([shown, width, height, path, fit, undecodable](const QImage &fitted) {
                    QCoreApplication *app = QCoreApplication::instance();
                    if (!app)
                        return;
                    QMetaObject::invokeMethod(
                        app,
                        [shown, fitted, width, height, path, fit, undecodable] {
                            QLabel *target = shown->data();
                            if (!target)
                                return;
                            if (fitted.isNull())
                                ShowFitted(target, width, height, path, fit, undecodable);
                            else
                                target->setPixmap(QPixmap::fromImage(fitted));
                        },
                        Qt::QueuedConnection);
                });
                return;
            }
        }
    }
    if (ahead && !ahead->picture.isNull()) {
        label->setPixmap(QPixmap::fromImage(ahead->picture));
        return;
    }
    OffThreadJob::Run(
        label,
        [path, width, height, fit] { return DecodeFitted(path, width, height, fit); },
        [label, path, undecodable](const QImage &fitted) {
            if (fitted.isNull()) {
                Discard(path);
                if (undecodable)
                    undecodable();
                return;
            }
            label->setPixmap(QPixmap::fromImage(fitted));
        });
}
