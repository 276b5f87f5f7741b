#pragma once

#include "data/transfers/pictures/PicCacheRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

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
//
// The record lives in memory (PicCacheRecord). Everything that touches the
// disk (reading the record, listing the folder, removing pictures, saving the
// record) runs on the janitor's worker, one job after another in the order
// the GUI thread asked for them; the GUI thread only posts.
class PicAdministrator : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeep = 1000;
    static constexpr int kTickMs = 10000;
    static constexpr const char *kRecordFile = PicCacheRecord::kFile;

    PicAdministrator();
    ~PicAdministrator() override;

    // Starts the 10-second timer and hands the start's work to the worker:
    // the record read, the folder's pictures listed, all but the newest
    // kKeep of the cache removed, the record saved. Returns at once.
    void Start();

    // The folder whose pictures it keeps ("/" at the end).
    QString GetPictureFolder() const { return m_record->PictureFolder(); }
    void SetPictureFolder(const QString &folder);
    // Top-level folders of the picture folder that belong to downloads.
    static QStringList ProtectedFolders() { return PicCacheRecord::ProtectedFolders(); }
    // True when the path is a picture of the cache: remembered, and outside
    // the folders of downloads.
    bool IsCachePicture(const QString &path) const { return m_record->IsCachePicture(path); }
    // The size the picture had when its download saved it; -1 when unknown.
    qint64 RecordedSize(const QString &path) const { return m_record->RecordedSize(path); }

    // What a tick does, handed to the worker: the surplus over kKeep deleted
    // and the record saved.
    void CutQueue();
    // Removes one file of the cache; anything else is refused. It touches the
    // disk: the worker's, and tests'.
    bool DeleteOnePic(const QString &path) { return m_record->DeleteOnePic(path); }
    // The same on the worker, after the jobs asked before it (the record's
    // read at the start among them): a picture found cut, undecodable or
    // refused. `then` runs on the GUI thread afterwards while context lives.
    void Discard(const QString &path, QObject *context, std::function<void()> then);

    QStringList QueuedPaths() const { return m_record->Queue(); }
    // No job of this janitor is waiting or running (tests wait for it).
    bool IsSettled() const { return m_jobs->load() == 0; }

public slots:
    void Slot_Thumb_Finishedloading(QString _local_path);

protected:
    void RefreshDownloadFolder();
    void timerEvent(QTimerEvent *event) override;

private:
    // Runs the job on the janitor's worker, after those posted before it.
    void Post(std::function<void()> job);
    // The job as the worker runs it: counted until it ends, the record saved
    // after the last one asked.
    std::function<void()> Job(std::function<void()> job);

    int m_timerId = 0;
    QString m_pictureFolder;
    // Shared with the jobs still on their way when the janitor goes.
    std::shared_ptr<PicCacheRecord> m_record = std::make_shared<PicCacheRecord>();
    std::shared_ptr<std::atomic<int>> m_jobs = std::make_shared<std::atomic<int>>(0);
};
