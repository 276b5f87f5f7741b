/*
 * Checks for remaining work after a file fails or is saved, and ends the downloader when none is
 * left; without the flag it keeps running.
 */
#include "data/transfers/loops/UtilityOneTimeLoopDownloader.h"

UtilityOneTimeLoopDownloader::UtilityOneTimeLoopDownloader(const QString &tmpFolder, const QString &finalFolder,
                                                           bool oneTime)
    : UtilityLoopDownloader(tmpFolder, finalFolder, true, 1, 130)
    , m_oneTime(oneTime)
{
}

void UtilityOneTimeLoopDownloader::CheckFinished()
{
    // Once released, later calls return here, so deletion is requested only once.
    if (m_released || PendingUrlCount() > 0 || HasBusyWorker())
        return;
    m_released = true;
    StopLoop();
    // Deferred because this runs inside the object's own callbacks, which must still return
    // through it.
    deleteLater();
}

void UtilityOneTimeLoopDownloader::OnDownloadFailed(int id)
{
    UtilityLoopDownloader::OnDownloadFailed(id);
    if (m_oneTime)
        CheckFinished();
}

void UtilityOneTimeLoopDownloader::OnFileSaved(QString finalPath)
{
    UtilityLoopDownloader::OnFileSaved(finalPath);
    if (m_oneTime)
        CheckFinished();
}

#include "moc_UtilityOneTimeLoopDownloader.cpp"
