#include "data/transfers/loops/UtilityLoopDownloader.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/paths/TransferPaths.h"

UtilityLoopDownloader::UtilityLoopDownloader(const QString &tmpFolder, const QString &finalFolder,
                                             bool keepServerPath, int workerCount, int timeoutSeconds)
    : ModelPicLoopDownloader(workerCount)
    , m_keepServerPath(keepServerPath)
{
    SetFolders(tmpFolder, finalFolder);
    Start(timeoutSeconds);
}

QString UtilityLoopDownloader::GetFinalPath(QString url)
{
    if (m_keepServerPath)
        return PicLoopDownLoader::GetFinalPath(url);
    // Judged on the text: the disk's half is the move's, on the thread that
    // writes the file (PicLoopDownLoader::PlaceFile).
    return TransferPaths::JoinInsideAsText(m_finalFolder, ThisUrlCommon::GetUrlFileName(url));
}

#include "moc_UtilityLoopDownloader.cpp"
