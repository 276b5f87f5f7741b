#pragma once

#include "app/MMSCMibSingleton.h"

#include <QMap>
#include <QMutex>
#include <QString>

class AloneDownloaderWithProgress;

// The process-wide registry of single-file downloaders by task key
// ("NB_MAT_%1", "FR_MAT_PLAN_%1", "FR_%1", "DOWNLOADING_FR_SETUP"), so a page
// can find the download it started earlier: to show its progress again, to
// refuse a second download of the same thing, or to cancel and release it.
// Registered downloaders are not owned; Remove releases the one it takes out.
class AloneDownloaderManager : public MMSCMibSingleton<AloneDownloaderManager>
{
public:
    AloneDownloaderManager();

    // The key's downloader; a new one (one worker, 130 s) when there is none.
    AloneDownloaderWithProgress *GetOrCreate(const QString &key, const QString &tmpFolder,
                                             const QString &finalFolder);
    void Insert(const QString &key, AloneDownloaderWithProgress *downloader);
    // Takes the key's downloader out and releases it (deferred).
    void Remove(const QString &key);
    bool Contains(const QString &key);
    // Whether any registered key contains the text (case-sensitive).
    bool ContainsKeyPart(const QString &text);
    // Deletes every registered downloader at once; never from inside one of
    // their own signals.
    void Clear();

private:
    QMap<QString, AloneDownloaderWithProgress *> m_downloaders;
    QMutex m_mutex;
};
