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

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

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
    downloader->Wake();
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

void PictureCacheFile::ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                                  std::function<void()> undecodable)
{
    if (!label || width <= 0 || height <= 0 || path.isEmpty())
        return;
    OffThreadJob::Run(
        label,
        [path, width, height, fit] {
            QImage picture;
            if (!ThisImageCommon::LoadImageToCover(path, width, height, picture))
                return QImage();
            return ThisImageCommon::FitPicture(picture, width, height, fit.enlargeSmall, fit.fitInside, fit.cropCentre);
        },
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
