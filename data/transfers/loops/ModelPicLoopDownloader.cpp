#include "data/transfers/loops/ModelPicLoopDownloader.h"

#include "app/ServerConfig.h"
#include "data/transfers/paths/TransferPaths.h"
#include "store/LocalStoreDataDriver.h"

#include <QMutexLocker>

#include <list>

ModelPicLoopDownloader::ModelPicLoopDownloader(int workerCount)
    : PicLoopDownLoader(workerCount)
{
}

bool ModelPicLoopDownloader::AddUrl(int id, const QString &url, bool first)
{
    {
        QMutexLocker guard(&m_urlLock);
        m_urls.insert(id, url);
    }
    return first ? AddIdFirst(id) : AddId(id);
}

int ModelPicLoopDownloader::PendingUrlCount()
{
    QMutexLocker guard(&m_urlLock);
    return m_urls.size();
}

bool ModelPicLoopDownloader::LoadPendingIds(QList<int> &ids)
{
    std::list<int> found;
    const bool ok = MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetModelIdsWithoutThumb(found, 5);
    for (int id : found)
        ids.append(id);
    return ok;
}

namespace {

// A path of the static host is fetched from it.
QString WithStaticHost(const QString &url)
{
    if (url.isEmpty() || TransferPaths::AddressStart(url) >= 0)
        return url;  // no address is answered as such, not fetched from the bare host
    return QString::fromStdString(HOST_STATIC) + url;
}

} // namespace

QString ModelPicLoopDownloader::GetUrl(int id)
{
    QString url;
    {
        QMutexLocker guard(&m_urlLock);
        url = m_urls.value(id);
    }
    return WithStaticHost(url);
}

void ModelPicLoopDownloader::OnDownloadSucceeded(int id)
{
    FinishUrl(id, true);
}

void ModelPicLoopDownloader::OnDownloadFailed(int id)
{
    FinishUrl(id, false);
}

void ModelPicLoopDownloader::FinishUrl(int id, bool success)
{
    {
        QMutexLocker guard(&m_urlLock);
        // An address queued again under the id while an earlier one ran
        // keeps its place for its own turn.
        const QString finished = FinishingUrl();
        if (finished.isEmpty() || WithStaticHost(m_urls.value(id)) == finished)
            m_urls.remove(id);
    }
    emit Signal_one_thing_download_finished(id, success);
}

void ModelPicLoopDownloader::OnFileSaved(QString finalPath)
{
    emit Signal_one_pic_download_finished(finalPath);
}

#include "moc_ModelPicLoopDownloader.cpp"
