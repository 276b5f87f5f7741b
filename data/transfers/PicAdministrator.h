#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// Keeps the picture cache bounded: remembers the paths of the pictures it
// keeps and, every 10 seconds, deletes the oldest remembered ones until no
// more than 1000 are left.
//
// It deletes only inside its picture folder, and never inside the folders that
// downloads keep there: the model download folder may be the picture folder
// itself, and the engine, plan and cache folders below it hold pictures that
// belong to downloaded scenes, not to the cache.
class PicAdministrator : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeep = 1000;
    static constexpr int kTickMs = 10000;

    PicAdministrator();
    ~PicAdministrator() override;

    // Fills the queue (LoadCurrentQueue), then starts the 10-second timer.
    void Start();

    // The folder whose pictures it keeps ("/" at the end).
    QString GetPictureFolder() const { return m_pictureFolder; }
    void SetPictureFolder(const QString &folder);
    // Top-level folders of the picture folder that belong to downloads.
    static QStringList ProtectedFolders();
    // True when the path is a picture of the cache: inside the picture folder,
    // outside the download folders.
    bool IsCachePicture(const QString &path) const;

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

    int m_timerId = 0;
    QList<QString> m_queue;  // front = first to go
    QMutex m_queueLock;
    QList<QString> m_deleteList;
    QMutex m_deleteLock;
    QString m_pictureFolder;
    QString m_downloadFolder;  // the model download folder when it lies in the picture folder
};
