#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// What the picture janitor knows of the picture cache: the thumbnails the
// thumbnail downloaders saved into the picture folder (the record: relative
// paths with the size each had when saved), and the queue of those it keeps,
// oldest first. Kept in memory; the record file beside the pictures is read
// at start and replaced whole by each save.
//
// The GUI thread asks it (IsCachePicture, RecordedSize) and sets its folders;
// the calls marked "worker" touch the disk (a read, a listing, a removal, a
// save) and run on the janitor's worker alone, one after another. Every call
// is safe from any thread.
class PicCacheRecord
{
public:
    // The record of the thumbnails, one path relative to the picture folder
    // a line, followed by a tab and the size it had when it was saved (lines
    // of older records have no size).
    static const char kFile[];

    // The picture folder ("/" at the end) and the model download folder when
    // it lies below it (empty otherwise).
    void SetFolders(const QString &pictureFolder, const QString &downloadFolder);
    QString PictureFolder() const;
    // Top-level folders of the picture folder that belong to downloads.
    static QStringList ProtectedFolders();

    // Inside the picture folder and outside every folder downloads keep.
    bool IsOutsideDownloads(const QString &path) const;
    // Remembered, and outside the folders of downloads.
    bool IsCachePicture(const QString &path) const;
    // The size the picture had when its download saved it; -1 when unknown.
    qint64 RecordedSize(const QString &path) const;
    QStringList Queue() const;

    // Worker: reads the record file (entries whose file is gone, or that
    // lead where the cache may not reach, are dropped).
    void Load();
    // Worker: lists the cache's pictures below the folder, keeps the `keep`
    // most recently modified (queued oldest first) and removes the rest; the
    // record then holds what is kept.
    void LoadCurrentQueue(int keep);
    // Worker: a thumbnail downloader saved the picture: remembered with its
    // size and queued as the newest (a picture where downloads keep their
    // files is not). True when the record changed.
    bool Saved(const QString &path);
    // Worker: removes what the queue holds beyond `keep`, oldest first;
    // answers how many it took off the queue.
    int CutQueue(int keep);
    // Worker: removes one file of the cache; anything else (not remembered,
    // where downloads keep their files, a link) is refused.
    bool DeleteOnePic(const QString &path);

    // Changed since the last save began (a record just read counts as
    // changed: the file may hold lines it dropped).
    bool IsDirty() const;
    // Worker: replaces the record file with the record as it is now.
    bool Save();

    // The most saves that ran at the same time in this process (tests).
    static int MostSavesAtOnce();

private:
    bool IsOutsideDownloadsLocked(const QString &path) const;
    QString RelativeLocked(const QString &path) const;
    void ScanFolder(const QString &folder, QStringList &files) const;

    mutable QMutex m_lock;
    QString m_pictureFolder;
    QString m_downloadFolder;
    QHash<QString, qint64> m_thumbs;  // relative paths of the record, with their sizes (-1: unknown)
    QList<QString> m_queue;           // front = first to go
    bool m_dirty = false;
};
