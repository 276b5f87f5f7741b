/*
 * Feeds the picture loop with textures the local store lists as lacking a thumbnail. A success is
 * marked in the store, while a failure is only logged and leaves the store as it was.
 */
#include "data/transfers/loops/TexturePicLoopDownloader.h"

#include "store/LocalStoreDataDriver.h"

#include <list>

TexturePicLoopDownloader::TexturePicLoopDownloader(int workerCount)
    : PicLoopDownLoader(workerCount)
{
}

bool TexturePicLoopDownloader::LoadPendingIds(QList<int> &ids)
{
    std::list<int> found;
    const bool ok = MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetTextureIdsWithoutThumb(found, 5);
    for (int id : found)
        ids.append(id);
    // This is the query's own result, not whether ids were found; ids already in the caller's list
    // stay in front.
    return ok;
}

QString TexturePicLoopDownloader::GetUrl(int id)
{
    QString thumb;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetTextureThumb(id, thumb);
    return thumb;
}

void TexturePicLoopDownloader::OnDownloadSucceeded(int id)
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->SetTextureThumbLoaded(id);
}

void TexturePicLoopDownloader::OnDownloadFailed(int id)
{
    Log(QStringLiteral("TexturePicLoopDownloader下载失败：_id=%1").arg(id), 1);
}

void TexturePicLoopDownloader::OnFileSaved(QString finalPath)
{
    emit Signal_one_pic_download_finished(finalPath);
}

#include "moc_TexturePicLoopDownloader.cpp"
