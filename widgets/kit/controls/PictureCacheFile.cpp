#include "widgets/kit/controls/PictureCacheFile.h"

#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/TransferPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"

QString PictureCacheFile::LocalPath(const QString &url)
{
    const UserConfig config;
    const QString path = TransferPaths::JoinInside(config.imagesDir, ThisUrlCommon::ToRelativePath(url));
    if (path.isEmpty())
        LogWarn("PictureCacheFile::LocalPath:refused a picture address outside the picture folder");
    return path;
}

UtilityLoopDownloader *PictureCacheFile::NewDownloader()
{
    const UserConfig config;
    return new UtilityLoopDownloader(config.tempImagesDir, config.imagesDir, true, 1, 130);
}

bool PictureCacheFile::Fetch(UtilityLoopDownloader *downloader, const QString &url)
{
    if (!downloader->AddUrl(1, url, true))
        return false;
    downloader->Wake();
    return true;
}
