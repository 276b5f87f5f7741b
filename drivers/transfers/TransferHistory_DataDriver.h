#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/records/TransferDataModel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

class I_TransferHistory_P_Bar;

// The user's transfer history: one record per download or upload the user
// started, kept by record id in memory and written through to the local store,
// from which it is read again after each login. Downloaders report progress
// and ends through its slots; it passes them on to the transfer lists through
// its own signals.
//
// The store gets a transfer's state when it starts, pauses, fails, ends or is
// removed, and its progress at most once a progress interval (a second); the
// lists and rings get every report at once. The writes are handed off to the
// store's writer thread (LocalStoreDataDriver::PostJob), for the user the
// session named when they were made, so a commit's syncs never hold up the
// window. A resume takes what is on disk, so progress stored a moment late
// costs nothing.
//
// Record codes: transfer type 1 download running, 2 download finished, 3
// upload running, 4 upload finished; result type 0 running, 2 finished, 3
// failed, 5 paused, 6 cancelled (loaded size 0).
class TransferHistory_DataDriver : public QObject, public MMSCMibSingleton<TransferHistory_DataDriver>
{
    Q_OBJECT

public:
    TransferHistory_DataDriver();

    void Init();
    // Reads the session user's records from the store and continues the
    // record numbers after the largest of the whole table.
    bool LoadTransferHistory();
    void GetTransferRecords(QMap<int, TransferDataModel> *out);
    bool GetTransferRecord(int recordId, TransferDataModel *out);
    // The item's download (single file) that has not finished and was not
    // deleted: running, failed or paused.
    bool GetUnfinishedDownload(int id, TransferDataModel *out);
    // The items whose newest record is a download neither finished nor
    // cancelled (running, paused, and failed or cut off unless withFailed
    // is false), each once: what the store keeps of the session user's
    // downloads, from memory, so the GUI thread decides without the store.
    QList<int> GetDownloadingIds(bool withFailed) const;

    // A scene download record; an unfinished download of the scene (running,
    // failed or paused) continues its record. keptBytes: what is already on
    // disk when the run starts (a resume), from which the downloader counts.
    // packageFile: the file the download writes, which the record names from
    // now on (ScenePackageFiles); "" keeps the name the record has. A start
    // clears an earlier install's failure, and one from the first byte the
    // validator of the file kept before.
    void AddSceneDownloadRecord(int sceneId, qint64 keptBytes = 0, const QString &packageFile = QString());
    // The same, the record committed by the store's writer before anything
    // else is: committed(whether the store took it) runs on context's thread
    // once it is, and nothing of the download's file may be made before
    // then, so that no file of a download is without its record. Not at all
    // when context is gone or the program's end dropped the write. The
    // record's id.
    int AddSceneDownloadRecord(int sceneId, qint64 keptBytes, const QString &packageFile, QObject *context,
                               std::function<void(bool)> committed);
    // Whether recordId is still the scene's download record, running (no
    // pause, cancel or failure came since it started).
    bool IsRunningRecord(int sceneId, int recordId);
    // The newest single-file download record of the item, finished or not
    // (a cancelled one too); false when there is none.
    bool GetNewestDownload(int id, TransferDataModel *out);
    // The end of the install of the scene's downloaded package, on its newest
    // download record. Installed: the record reads finished and names the
    // package until its removal forgets it (ForgetScenePackage). Failed: the record reads failed with the
    // cause (transfer type 1, result 3), and keeps naming the package only when
    // it is kept (packageKept). Nothing without a record. The counts are the
    // caller's to update (the bridge does once the end is told).
    void SetSceneInstallOutcome(int sceneId, int installFailure, bool packageKept);
    // The scene's unfinished download whose file was found to hold every
    // byte its record names (the program ended between its last byte and
    // its record): its record reads finished with those sizes, as a download
    // that ends does. The caller then tells the end as a download's.
    void FinishWholeDownload(int sceneId);
    // The id's running download has its whole file (at `file`), as its
    // download thread sees it before the end reaches this driver: the stored
    // row reads finished now, with the file's size, unless it was paused or
    // cancelled before, so a program's end that comes before the end is heard
    // still finds it finished. Any thread, and nothing of the disk on it: the
    // store's writer looks at the file's size. The record in memory follows
    // with the end.
    void RecordWholeDownload(int id, const QString &file);
    // The program removed the scene's package file at path: its newest
    // download record names it no more (a file of that name found later is
    // not the program's). Nothing when the record names another file.
    void ForgetScenePackage(int sceneId, const QString &path);
    // A model file download of the older catalogue, named by title (the file
    // it becomes) with where it lands; it goes on in an unfinished download
    // record of the id as a scene's does.
    void AddModelDownloadRecord(int modelId, const QString &title, const QString &localPath);
    // The scenes whose download waited without a byte when the program ended,
    // as the last LoadTransferHistory found them; taken once.
    QList<int> TakeWaitingSceneIds();
    // Logout: every running or waiting scene download of the session's
    // account is stored paused (5) with its sizes and stopped. Returns the
    // scene ids.
    QList<int> PauseSceneDownloads();
    void AddUploadRecord(int &recordId, const QString &title, const QString &localPath);
    // One record for a folder of files, sizes by file task id.
    void AddFolderDownloadRecord(const QMap<int, qint64> &sizes, const QString &title, const QString &localPath);
    void AddFolderUploadRecord(const QMap<int, qint64> &sizes, const QString &title, const QString &localPath);
    int NewTaskId();
    int NewRecordId();

    // Cancel (6) or another result with sizes 0; with the record's sizes.
    // The record in memory changes at once; the store's row follows.
    void SetTransferResult(int recordId, int result);
    void SetTransferResultWithSizes(const TransferDataModel &record, int result);
    void CancelDownloading(int id);
    void UpdateTransferRecord(int recordId, const TransferDataModel &record);
    // True: the record is kept and handed to the store. The package file and
    // the install's failure stay the driver's own: a list's copy of the
    // record may be older than they are.
    bool SetDownloadRecordAndSave(int recordId, const TransferDataModel &record);

    // Progress reaches the store at most once per interval (1000 ms; tests
    // shorten it).
    static constexpr int kProgressSaveIntervalMs = 1000;
    void SetProgressSaveInterval(int ms);
    // Hands the progress not stored yet to the store now.
    void SaveUnsavedProgress();

    // Binds the progress sink of a scene's download (the scene id, as the
    // progress reports name it; a scene's record id is a number of its own),
    // replacing an earlier one; a null sink unbinds. A sink bound while the
    // download runs gets its last percentage at once. GUI thread.
    void SetProgressSink(int sceneId, I_TransferHistory_P_Bar *sink);
    I_TransferHistory_P_Bar *GetProgressSink(int sceneId) const { return m_progressSinks.value(sceneId, nullptr); }

    // The time of the last pause or start on any transfer card: one value for
    // all cards, so a double click does not pause and resume at once.
    QDateTime GetLastOperationTime() const;
    void SetLastOperationTime(const QDateTime &time);

signals:
    void signal_File_Finishedloading(int, bool);
    void signal_DownloadProgressChanged(int, qint64, qint64);
    void signal_CancelDownloading(int);

public slots:
    // Single-file transfers, by item id.
    void slot_ModelFile_Finishedloading(int id, bool ok);
    void slot_DownloadProgressChanged(int id, qint64 loaded, qint64 total);
    // The id's download took the whole file in place of the kept bytes it
    // was resuming: its reports count from the first byte, not from them.
    void slot_DownloadFromFirstByte(int id);
    // The file the id's running download writes is now the one of an answer
    // with this validator: its unfinished record keeps it (stored now), for
    // the "If-Range" of a resume, also after the program's restart, until
    // the file has arrived whole.
    void slot_DownloadValidator(int id, const QByteArray &validator);
    // Files of a folder transfer, by file task id.
    void slot_FolderFile_Finishedloading(int taskId, bool ok);
    void slot_FolderFile_DownloadProgressChanged(int taskId, qint64 loaded, qint64 total);

private:
    // Hands the record's row to the store, for the session's user.
    void SaveLater(const TransferDataModel &record);
    // The progress of the item not stored yet is left out: a state carries its own sizes.
    void DropUnsavedProgress(int id);
    // Keeps a report for the store and makes sure the interval runs.
    void KeepUnsavedProgress(int id, qint64 loaded, qint64 total);
    void ArmProgressSave();
    void AddFolderRecord(int transferType, const QMap<int, qint64> &sizes, const QString &title,
                         const QString &localPath);
    void InsertAndSave(const TransferDataModel &record);
    // The single-file download record of the id, running from keptBytes:
    // an unfinished download of the id goes on in its record, else a new one.
    TransferDataModel StartDownloadRecord(int id, qint64 keptBytes, const QString &title, const QString &localPath,
                                          const QString &packageFile = QString());
    // The newest single-file record of the id that has not finished and is
    // not cancelled.
    bool FindUnfinishedRecord(int id, TransferDataModel *out);
    bool SetResult(int recordId, int result, qint64 loaded, qint64 total);
    // The folder record a file task belongs to; false for a task of no record.
    bool RecordIdOfFileTask(int taskId, int &recordId);

    // The percentage of loaded of total as decimal text ("0" without a total).
    static QString Percent(qint64 loaded, qint64 total);

    QMap<int, TransferDataModel> m_records;
    // The last sizes a download reported, by item id: its record keeps them
    // when the download ends.
    QMap<int, QPair<qint64, qint64>> m_lastProgress;
    // Progress not stored yet, by item id, with the user it belongs to.
    struct UnsavedProgress
    {
        qint64 loaded = 0;
        qint64 total = 0;
        int userId = 0;
    };
    QMap<int, UnsavedProgress> m_unsavedProgress;
    QMutex m_unsavedMutex;  // guards m_unsavedProgress
    // Single shot, on the driver's thread: runs while progress waits to be stored.
    QTimer m_progressSaveTimer;
    QMap<int, I_TransferHistory_P_Bar *> m_progressSinks;
    QList<int> m_waitingSceneIds;  // under the records mutex
    mutable QMutex m_recordsMutex;
    int m_lastRecordId = 0;
    QMutex m_recordIdMutex;
    QMap<int, int> m_fileRecords;
    QMutex m_fileRecordsMutex;
    int m_lastTaskId = 0;
    QMutex m_taskIdMutex;
    QDateTime m_lastOperationTime;  // GUI thread
    // The user whose downloads run: the session's at the last start, read by
    // the download threads (RecordWholeDownload).
    std::atomic<int> m_downloadsUserId{0};
};
