#include "widgets/kit/controls/CoverPictureLoader.h"

#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QFileInfo>

CoverPictureLoader::CoverPictureLoader(QObject *receiver, const char *slot)
    : m_receiver(receiver)
    , m_slot(slot)
{
}

CoverPictureLoader::~CoverPictureLoader()
{
    if (m_downloader)
        m_downloader->deleteLater();
}

CoverPictureLoader::Outcome CoverPictureLoader::Request(int key, const QString &url, bool first, QString *path)
{
    const QString local = PictureCacheFile::LocalPath(url);
    if (path)
        *path = local;
    if (local.isEmpty())
        return Refused;
    if (QFileInfo(local).isFile())
        return Cached;
    if (!m_downloader) {
        m_downloader = PictureCacheFile::NewDownloader(m_receiver);
        QObject::connect(m_downloader.data(), SIGNAL(Signal_one_pic_download_finished(QString)), m_receiver, m_slot);
    }
    m_pending.insert(local, key);
    if (m_downloader->AddUrl(key + 1, url, first))
        m_downloader->Wake();
    return Queued;
}

bool CoverPictureLoader::Take(const QString &path, int *key)
{
    auto it = m_pending.find(path);
    if (it == m_pending.end())
        return false;
    if (key)
        *key = it.value();
    m_pending.erase(it);
    if (m_pending.isEmpty() && m_downloader) {
        m_downloader->deleteLater();
        m_downloader = nullptr;
    }
    return true;
}
