#pragma once

#include <QMultiMap>
#include <QPointer>
#include <QString>

class QObject;
class UtilityLoopDownloader;

// The cover pictures of one album card: each picture (a key the card chooses,
// an address) is either already in the picture cache, or fetched by one
// downloader of the card's own, made on the first miss and released once
// nothing is awaited. Whether the cache holds it, a pool thread looks (the
// GUI thread never asks the disk); a cached one reaches the receiver's slot
// as a saved one does. The card decides where each picture shows; this only
// loads. The slot hands each file to Take.
class CoverPictureLoader
{
public:
    enum Outcome { Queued, Refused };

    // slot in the SLOT() form, taking the saved file's path (QString).
    CoverPictureLoader(QObject *receiver, const char *slot);
    ~CoverPictureLoader();
    CoverPictureLoader(const CoverPictureLoader &) = delete;
    CoverPictureLoader &operator=(const CoverPictureLoader &) = delete;

    // *path becomes the cache file. Queued: it is looked for in the cache,
    // and fetched (under the download id key + 1, at the front with first)
    // when it is not there; the slot gets it either way. Refused: the address
    // would leave the picture folder, nothing is fetched.
    Outcome Request(int key, const QString &url, bool first, QString *path);
    // A saved or cached file: true with a key it was awaited for (then no
    // longer for that key).
    bool Take(const QString &path, int *key);
    // The card shows another item: nothing awaited so far is taken any more.
    void Forget() { m_pending.clear(); }

    QMultiMap<QString, int> Pending() const { return m_pending; }
    bool HasDownloader() const { return !m_downloader.isNull(); }

private:
    // The picture is not in the cache: fetched.
    void Fetch(int key, const QString &url, bool first);
    // The receiver's slot, given the file cached for the key.
    void Deliver(const QString &path, int key);

    QObject *m_receiver = nullptr;
    const char *m_slot = nullptr;
    QPointer<UtilityLoopDownloader> m_downloader;
    QMultiMap<QString, int> m_pending;  // a file may be awaited for several keys
    int m_delivering = -1;              // the key of the cached file being delivered
};
