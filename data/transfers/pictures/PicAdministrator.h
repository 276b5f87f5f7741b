#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

// Keeps the picture cache bounded: remembers the paths of the pictures it
// keeps and, every 10 seconds, deletes the oldest remembered ones until no
// more than 1000 are left.
//
// It deletes only the cache's own thumbnails, never what a download put into
// the model download folder. Nothing tells a thumbnail from a downloaded
// texture or preview by its place or name (an older installation keeps its
// downloads in the picture folder itself, and the store that knows where the
// downloads go may have been lost), so the cache's pictures are those the
// thumbnail downloaders reported as saved: they are remembered across starts in
// a record file beside them. Pictures in the folders downloads keep (a download
// folder below the picture folder, the engine, plan and cache folders of one
// that is or was the picture folder) are never taken, even when reported.
class PicAdministrator : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeep = 1000;
    static constexpr int kTickMs = 10000;
    // The record of the thumbnails saved into the picture folder, one path
    // relative to it a line, followed by a tab and the size it had when it
    // was saved (lines of older records have no size).
    static const char kRecordFile[];

    PicAdministrator();
    ~PicAdministrator() override;

    // Fills the queue (LoadCurrentQueue), then starts the 10-second timer.
    void Start();

    // The folder whose pictures it keeps ("/" at the end).
    QString GetPictureFolder() const { return m_pictureFolder; }
    void SetPictureFolder(const QString &folder);
    // Top-level folders of the picture folder that belong to downloads.
    static QStringList ProtectedFolders();
    // True when the path is a picture of the cache: remembered, and outside
    // the folders of downloads.
    bool IsCachePicture(const QString &path) const;
    // The size the picture had when its download saved it; -1 when unknown.
    qint64 RecordedSize(const QString &path) const;

    // What a tick does: moves the surplus over kKeep to the delete list and
    // deletes it.
    void CutQueue();
    void SweepUnnecessaryPic();
    // Removes one file of the cache; anything else is refused.
    bool DeleteOnePic(const QString &path);

    QStringList QueuedPaths();

public slots:
    void Slot_Thumb_Finishedloading(QString _local_path);

protected:
    virtual void LoadCurrentQueue() = 0;
    void RefreshDownloadFolder();
    void timerEvent(QTimerEvent *event) override;

    // Inside the picture folder and outside every folder downloads keep.
    bool IsOutsideDownloads(const QString &path) const;
    QString RelativePath(const QString &path) const;

    // The record: read at start (entries whose file is gone are dropped),
    // grown as thumbnails are saved, written again after deleting.
    void LoadRecord();
    void SaveRecord();
    void Remember(const QString &path, qint64 size = -1);
    // Appends one line to the record, through a handle kept open between
    // thumbnails (a cache filling makes one line a picture).
    void AppendRecordLine(const QByteArray &line);
    void Forget(const QString &path);
    bool IsRemembered(const QString &path) const;
    void SetRemembered(const QStringList &paths);

    int m_timerId = 0;
    QList<QString> m_queue;  // front = first to go
    QMutex m_queueLock;
    QList<QString> m_deleteList;
    QMutex m_deleteLock;
    QString m_pictureFolder;
    QString m_downloadFolder;  // the model download folder when it lies below the picture folder
    QHash<QString, qint64> m_thumbs;  // relative paths of the record, with their sizes (-1: unknown)
    mutable QMutex m_recordLock;
    std::unique_ptr<QFile> m_recordAppend;  // the record open for appending; on the owning thread
};
