#include "data/transfers/files/AloneDownloaderManager.h"

#include "data/transfers/files/AloneDownloaderWithProgress.h"

#include <QMutexLocker>

AloneDownloaderManager::AloneDownloaderManager()
{
    Clear();
}

AloneDownloaderWithProgress *AloneDownloaderManager::GetOrCreate(const QString &key, const QString &tmpFolder,
                                                                 const QString &finalFolder)
{
    // Looked up and registered under one lock, so two callers of one key
    // cannot each make a downloader.
    QMutexLocker guard(&m_mutex);
    AloneDownloaderWithProgress *existing = m_downloaders.value(key, nullptr);
    if (existing)
        return existing;
    auto *created = new AloneDownloaderWithProgress(tmpFolder, finalFolder, 1, 130);
    m_downloaders.insert(key, created);
    return created;
}

void AloneDownloaderManager::Insert(const QString &key, AloneDownloaderWithProgress *downloader)
{
    QMutexLocker guard(&m_mutex);
    m_downloaders.insert(key, downloader);
}

void AloneDownloaderManager::Remove(const QString &key)
{
    AloneDownloaderWithProgress *taken = nullptr;
    {
        QMutexLocker guard(&m_mutex);
        taken = m_downloaders.take(key);
    }
    if (taken)
        taken->deleteLater();
}

bool AloneDownloaderManager::Contains(const QString &key)
{
    QMutexLocker guard(&m_mutex);
    return m_downloaders.contains(key);
}

bool AloneDownloaderManager::ContainsKeyPart(const QString &text)
{
    QMutexLocker guard(&m_mutex);
    for (auto it = m_downloaders.constBegin(); it != m_downloaders.constEnd(); ++it) {
        if (it.key().contains(text, Qt::CaseSensitive))
            return true;
    }
    return false;
}

void AloneDownloaderManager::Clear()
{
    QMap<QString, AloneDownloaderWithProgress *> taken;
    {
        QMutexLocker guard(&m_mutex);
        taken.swap(m_downloaders);
    }
    // The registered downloaders belong to the manager: they go with their
    // keys, also one still fetching (it stops its workers as it goes).
    qDeleteAll(taken);
}
