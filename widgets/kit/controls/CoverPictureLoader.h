#pragma once

#include <QMap>
#include <QPointer>
#include <QString>

class QObject;
class UtilityLoopDownloader;

// The cover pictures of one album card: each picture (a key the card chooses,
// an address) is either already in the picture cache, or fetched by one
// downloader of the card's own, made on the first miss and released once
// nothing is awaited. The card decides where each picture shows; this only
// loads. The downloader reports to the receiver's slot, which hands each
// saved file to Take.
class CoverPictureLoader
{
public:
    enum Outcome { Cached, Queued, Refused };

    // slot in the SLOT() form, taking the saved file's path (QString).
    CoverPictureLoader(QObject *receiver, const char *slot);
    ~CoverPictureLoader();
    CoverPictureLoader(const CoverPictureLoader &) = delete;
    CoverPictureLoader &operator=(const CoverPictureLoader &) = delete;

    // *path becomes the cache file. Cached: it exists; Queued: it is being
    // fetched (under the download id key + 1, at the front with first); Refused: the address would
    // leave the picture folder, nothing is fetched.
    Outcome Request(int key, const QString &url, bool first, QString *path);
    // A saved file: true with its key when it was awaited (then no longer).
    bool Take(const QString &path, int *key);
    // The card shows another item: nothing awaited so far is taken any more.
    void Forget() { m_pending.clear(); }

    QMap<QString, int> Pending() const { return m_pending; }
    bool HasDownloader() const { return !m_downloader.isNull(); }

private:
    QObject *m_receiver = nullptr;
    const char *m_slot = nullptr;
    QPointer<UtilityLoopDownloader> m_downloader;
    QMap<QString, int> m_pending;
};
