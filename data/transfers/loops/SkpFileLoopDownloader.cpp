/*
 * Works through ids handed to it, since it loads no pending ones from the store itself. An id's
 * path is looked up only when its URL is asked for. The outcome comes back as one signal with the
 * id and a success flag, after a success is marked in the store or a failure is logged.
 */
#include "data/transfers/loops/SkpFileLoopDownloader.h"

#include "app/ServerConfig.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "store/LocalStoreDataDriver.h"

SkpFileLoopDownloader::SkpFileLoopDownloader(int workerCount)
    : PicLoopDownLoader(workerCount)
{
    // Model files and scene packages are fetched because the user asked.
    SetLane(TransferLane::User);
}

void SkpFileLoopDownloader::RefreshFolders()
{
    m_finalFolder = ModelDownloadFolder::Current();
}

bool SkpFileLoopDownloader::LoadPendingIds(QList<int> &)
{
    return false;
}

QString SkpFileLoopDownloader::GetUrl(int id)
{
    QString path;
    // No stored file: answered as such, not fetched from the bare host.
    if (!MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetModelSkpPath(id, path) || path.trimmed().isEmpty())
        return QString();
    // The path is appended as stored, untrimmed and with no slash added, so the host and path must
    // bring the separator themselves.
    return QString::fromStdString(HOST_STATIC) + path;
}

void SkpFileLoopDownloader::OnDownloadSucceeded(int id)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SetModelSkpLoaded(id);
    emit Signal_one_file_download_finished(id, true);
}

void SkpFileLoopDownloader::OnDownloadFailed(int id)
{
    Log(QStringLiteral("SkpFileLoopDownloader下载失败：_id=%1").arg(id), 1);
    emit Signal_one_file_download_finished(id, false);
}

void SkpFileLoopDownloader::OnFileSaved(QString)
{
}

void SkpFileLoopDownloader::BeforeFinish()
{
    RefreshFolders();
}

#include "moc_SkpFileLoopDownloader.cpp"
