#include "widgets/kit/controls/PictureCacheFile.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/MyPicAdministrator.h"
#include "data/transfers/TransferPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "drivers/models/SkItem_DataDriver.h"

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
