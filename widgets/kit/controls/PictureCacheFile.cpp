#include "widgets/kit/controls/PictureCacheFile.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/paths/TransferPaths.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "data/transfers/pictures/PicturesDecodedAhead.h"
#include "drivers/models/SkItem_DataDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <utility>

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

void PictureCacheFile::DiscardThen(QObject *context, const QString &path, std::function<void()> then)
{
    OffThreadJob::Run(
        context,
        [path] {
            Discard(path);
            return true;
        },
        [then](bool) {
            if (then)
                then();
        });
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
            PicturesDecodedAhead::Start(path, file, width, height, fit);
    });
}

bool PictureCacheFile::ShowDecodedAhead(QLabel *label, int width, int height, const QString &path, Fit fit)
{
    if (!label || path.isEmpty())
        return false;
    QImage picture;
    if (!PicturesDecodedAhead::TakeDecoded(path, width, height, fit, &picture))
        return false;
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void PictureCacheFile::WhenDecodedAhead(QObject *owner, int width, int height, const QString &path, Fit fit,
                                        std::function<void(const QImage &)> shown)
{
    if (!owner || path.isEmpty() || width <= 0 || height <= 0)
        return;
    // Delivered through the application object, on the GUI thread, which
    // alone reads the owner's guard; the pool thread only hands it on.
    auto guard = std::make_shared<const QPointer<QObject>>(owner);
    QImage decoded;
    const bool ready = PicturesDecodedAhead::WhenDecoded(path, width, height, fit, &decoded,
                                                         [guard, shown](const QImage &fitted) {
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
    });
    if (ready && !decoded.isNull())
        shown(decoded);
}

void PictureCacheFile::ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                                  std::function<void()> undecodable)
{
    if (!label || width <= 0 || height <= 0 || path.isEmpty())
        return;
    const quint64 request = ThisImageCommon::NewPictureRequest(label);
    // Still decoding: the result is posted to the application object, on the
    // GUI thread, which alone reads the label's guard (labels are deleted
    // there); the pool thread only hands the guard on.
    auto shown = std::make_shared<const QPointer<QLabel>>(label);
    QImage ahead;
    const PicturesDecodedAhead::Taken taken = PicturesDecodedAhead::Take(
        path, width, height, fit, &ahead,
        [shown, request, width, height, path, fit, undecodable](const QImage &fitted) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [shown, request, fitted, width, height, path, fit, undecodable] {
                    QLabel *target = shown->data();
                    if (!target || !ThisImageCommon::IsNewestPictureRequest(target, request))
                        return;
                    if (fitted.isNull())
                        ShowFitted(target, width, height, path, fit, undecodable);
                    else
                        target->setPixmap(QPixmap::fromImage(fitted));
                },
                Qt::QueuedConnection);
        });
    if (taken == PicturesDecodedAhead::Taken::Decoding)
        return;
    if (taken == PicturesDecodedAhead::Taken::Decoded && !ahead.isNull()) {
        label->setPixmap(QPixmap::fromImage(ahead));
        return;
    }
    OffThreadJob::Run(
        label,
        [path, width, height, fit] {
            const QImage fitted = PicturesDecodedAhead::DecodeFitted(path, width, height, fit);
            // One that does not decode goes here, before it is fetched again.
            if (fitted.isNull())
                Discard(path);
            return fitted;
        },
        [label, request, undecodable](const QImage &fitted) {
            if (!ThisImageCommon::IsNewestPictureRequest(label, request))
                return;
            if (fitted.isNull()) {
                if (undecodable)
                    undecodable();
                return;
            }
            label->setPixmap(QPixmap::fromImage(fitted));
        });
}
