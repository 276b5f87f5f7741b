#include "widgets/kit/controls/CoverPictureLoader.h"

#include "app/OffThreadJob.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QFileInfo>
#include <QMetaMethod>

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
    m_pending.insert(local, key);
    OffThreadJob::Run(
        m_receiver, [local] { return QFileInfo(local).isFile(); },
        [this, key, url, first, local](bool cached) {
            // Forgotten meanwhile (the card shows another item): nothing.
            if (!m_pending.contains(local, key))
                return;
            if (cached)
                Deliver(local, key);
            else
                Fetch(key, url, first);
        });
    return Queued;
}

void CoverPictureLoader::Fetch(int key, const QString &url, bool first)
{
    if (!m_downloader) {
        m_downloader = PictureCacheFile::NewDownloader(m_receiver);
        QObject::connect(m_downloader.data(), SIGNAL(Signal_one_pic_download_finished(QString)), m_receiver, m_slot);
    }
    if (m_downloader->AddUrl(key + 1, url, first))
        m_downloader->Wake();
}

void CoverPictureLoader::Deliver(const QString &path, int key)
{
    m_delivering = key;
    // The slot in the SLOT() form: a code character, then its signature.
    const QByteArray signature = QMetaObject::normalizedSignature(m_slot + 1);
    const int index = m_receiver->metaObject()->indexOfSlot(signature.constData());
    if (index >= 0)
        m_receiver->metaObject()->method(index).invoke(m_receiver, Qt::DirectConnection, Q_ARG(QString, path));
    m_delivering = -1;
}

bool CoverPictureLoader::Take(const QString &path, int *key)
{
    // A cached file delivered for one key goes to that key.
    auto it = m_delivering >= 0 ? m_pending.find(path, m_delivering) : m_pending.find(path);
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
