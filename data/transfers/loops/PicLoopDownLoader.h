#pragma once

#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/base/TransferLane.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <utility>

class MyHttpDownloader;

// Fetches files by id in the background. Callers queue ids (and, for most
// kinds, the id's URL), and each id starts on a free worker of a small pool
// as soon as one is free: when it is queued or the loop is woken, when a worker
// comes back, and on every tick of a 500 ms timer on the owning thread, which
// starts as many ids as there are free workers. Each file is downloaded
// to a temporary path and moved to its final path when complete, on the
// thread of the moves (PlaceFile): a move across file systems copies and
// syncs the whole file, which the owning thread never waits for. Failures are counted per id
// and in total, and ids that failed too often are refused. When the queue
// runs dry the loop sleeps for 3600 ticks (30 minutes) unless a caller wakes
// it.
//
// Every id that is taken off the queue gets exactly one answer: a success or a
// failure through the subclass's hooks. Failed ids are not queued again; the
// callers decide.
//
// The timer, the steps and the ends of downloads run on the owning thread;
// add, remove, wake and the counters may be used from other threads.
class PicLoopDownLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;
    static constexpr int kSleepTicks = 3600;
    static constexpr int kMaxFailuresPerId = 5;
    static constexpr int kMaxFailuresTotal = 5000;

    explicit PicLoopDownLoader(int workerCount);
    ~PicLoopDownLoader() override;

    // Creates the workers with the time-out and starts the loop. Once per object.
    void Start(int timeoutSeconds);
    // Downloads that fail leave what arrived in their file, for a resume by
    // byte range (iHttpDownloadS::SetKeepPartial). Off by default.
    void SetKeepsPartialFiles(bool on) { m_keepsPartialFiles = on; }
    // Whether finished files are synced to disk before they are renamed into
    // place (iHttpDownloadS::SetSyncOnSave). On by default; the picture cache
    // turns it off.
    void SetSyncsFiles(bool on) { m_syncsFiles = on; }
    // The loop fetches pictures: a body longer than kMostPictureBytes is cut
    // and fails, and a saved body that declares more than
    // kMostPicturePixels, is no picture (a web page) or is a picture cut
    // short is refused and dropped instead of put in place
    // (ThisImageCommon::MeasureFetchedPicture). Off by default; the picture
    // loops turn it on.
    void SetPicturesOnly(bool on) { m_picturesOnly = on; }
    // The lane the loop's downloads and their moves into place run in
    // (TransferLane): the background's (pictures) by default; a loop of
    // files the user asked for takes the user's, whose threads no picture
    // holds. Applies to the downloads started after it.
    void SetLane(TransferLane lane) { m_lane = lane; }
    TransferLane GetLane() const { return m_lane; }
    // Called on a worker's download thread when an address's file has come
    // whole into the temporary folder (the file's path there), before the
    // loop hears of it and moves it into place; see iHttpDownloadS::SetOnSaved.
    using SavedHook = std::function<void(const QString &url, const QString &tmpFile)>;
    void SetOnSaved(SavedHook hook) { m_onSaved = std::move(hook); }
    void StartLoop();
    void StopLoop();
    bool IsLoopRunning() const { return m_timerId != 0; }
    void Wake();
    // Wake, and the queued ids start on free workers before this returns
    // instead of at the event loop's next turn (which a window's build may
    // hold for a while). For callers on the downloader's thread; inside one
    // of its own steps or answers it is Wake.
    void WakeNow();
    void Sleep();
    int GetSleepCountdown() const { return m_sleepCountdown; }
    bool HasBusyWorker();

    // Queue operations; false when the limits refuse the id.
    bool AddId(int id);
    bool AddIdFirst(int id);
    void AddIds(const QList<int> &ids);
    void AddIdsFirst(const QList<int> &ids);
    bool RemoveId(int id);
    QList<int> QueuedIds();
    // Fewer ids waiting than there are workers.
    bool IsQueueShort();

    bool CheckLimits(int id);
    void CountFailure(int id);
    int GetFailureCount(int id);
    int GetTotalFailures();
    // Why the id's last download failed (not known after a success, or for an
    // id taken off the queue before it started).
    DownloadFailure GetLastFailure(int id);
    // A worker is downloading the id, or saving what it downloaded, or the
    // download is being moved into place.
    bool IsDownloading(int id);

    bool ReturnWorker(MyHttpDownloader *worker);
    int FreeWorkerCount();

    QString GetTmpFolder() const { return m_tmpFolder; }
    QString GetFinalFolder() const { return m_finalFolder; }
    void SetFolders(const QString &tmpFolder, const QString &finalFolder);

    // The time-out of every worker, in milliseconds (tests use short ones).
    void SetWorkerTimeoutMilliseconds(int milliseconds);

    // One step of the loop: takes the first id and starts it on a free worker.
    // False when no further step can start anything now (the queue ran dry and
    // the loop went to sleep, or every worker is busy).
    bool RunStep();
    // What a tick does when awake: steps while workers are free, at most one
    // per worker free at the call.
    void RunSteps();

signals:
    void signal_download_progress_changed(int id, qint64 received, qint64 total);
    // The id's range download took its whole file instead (see
    // iHttpDownloadS::DownloadFromFirstByte): its progress counts from the
    // file's first byte from the next report on.
    void signal_download_from_first_byte(int id);
    // The file the id's download writes is now the one of an answer with
    // this validator (iHttpDownloadS::FileValidatorChanged; empty: none
    // given): what a resume of what it keeps sends as "If-Range". Where
    // partial files are kept, whoever keeps the download's record keeps it
    // there, so that a resume after the program's restart is checked too.
    void signal_download_validator(int id, const QByteArray &validator);

public slots:
    void AfterPicDownFinished(int id, QString url, bool _is_has_error, MyHttpDownloader *_loader);
    void Slot_CancelDownload(int id);

protected:
    virtual bool LoadPendingIds(QList<int> &ids) = 0;
    virtual QString GetUrl(int id) = 0;
    virtual void OnDownloadSucceeded(int id) = 0;
    virtual void OnDownloadFailed(int id) = 0;
    virtual void OnFileSaved(QString finalPath) = 0;
    // Name of the final file below the final folder: the server's relative path.
    virtual QString GetFileName(QString url);
    virtual void BeforeFinish();
    // Puts a finished download in place (tmpPath is the file the download wrote).
    virtual void AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError);
    // Whether a file already at the temporary path is kept (the base deletes it).
    virtual bool ResumeFromTmpFile();
    // The validator a download of the id into tmpPath (a file kept from an
    // earlier one) resumes with: the one its last download in this run
    // reported; empty when none is known.
    virtual QByteArray ResumeValidator(int id, const QString &tmpPath);
    // "" when no safe path can be formed from the URL.
    virtual QString GetTmpPath(QString url);
    virtual QString GetFinalPath(QString url);

    void timerEvent(QTimerEvent *event) override;
    // Asks the owning thread to start queued ids at once (from any thread; one
    // request stands at a time).
    void RequestStart();

    // Writes a log line through the file logger.
    static void Log(const QString &text, int level);
    // What a log line says of the download that AfterDownload is putting in
    // place and that failed: the worker's error and its cause, or, when the
    // worker knew none, that nothing was left at the temporary path.
    QString FailureReason() const;
    // The address of the download AfterDownload is putting in place (empty
    // outside of it and of the answer after its move, see PlaceFile).
    QString FinishingUrl() const { return m_finishingUrl; }
    // What a log line says of a file that could not be moved into place, by
    // the errno of the move (0: the file was not there).
    static QString MoveFailureReason(int error);
    // PlaceFile's errors for a picture refused for its size, and for a body
    // that is no picture or a picture cut short (SetPicturesOnly).
    static constexpr int kRefusedPicture = -2;
    static constexpr int kNotAPicture = -3;
    // What the download thread does before a download's file is opened
    // (iHttpDownloadS::SetBeforeOpen): the temporary folder made, the path
    // judged on the disk, a leftover dropped.
    std::function<int(const QString &)> BeforeOpen();
    // Moves the download AfterDownload is putting in place over finalPath
    // (TransferPaths::MoveReplacing; its folder made first and the path
    // judged on the disk, there) on the thread of the moves (FileMoveThread),
    // and, when that failed and dropOnFailure, removes tmpPath there; a
    // picture refused for its size (SetPicturesOnly) is removed and answered
    // with kRefusedPicture, a body that is no whole picture with
    // kNotAPicture. placed(moved, error) then runs
    // on this object's thread, queued, with the errno of the move (0: the
    // file was not there) and the download's finishing state (FinishingUrl,
    // FailureReason) as AfterDownload had it; not at all when this object is
    // gone by then. Until then the id counts as downloading (IsDownloading,
    // HasBusyWorker), and a download into the same temporary path waits.
    void PlaceFile(const QString &tmpPath, const QString &finalPath, int id, bool dropOnFailure,
                   std::function<void(bool moved, int error)> placed);
    // Whether the download AfterDownload is putting in place left a file at
    // tmpPath, looked at as PlaceFile moves (the same thread, the same
    // bookkeeping and finishing state); looked(arrived) runs on this
    // object's thread, queued, and not at all when this object is gone.
    void LookWhatArrived(const QString &tmpPath, int id, std::function<void(bool arrived)> looked);

    int m_timerId = 0;
    std::atomic<int> m_sleepCountdown{0};  // ticks still to skip; set from any thread
    int m_workerCount = 0;
    QList<int> m_queue;
    QMutex m_queueLock;
    QList<MyHttpDownloader *> m_freeWorkers;
    QMutex m_freeLock;
    QMap<MyHttpDownloader *, MyHttpDownloader *> m_busyWorkers;
    QMutex m_busyLock;
    QHash<int, int> m_failureCounts;
    QHash<int, DownloadFailure> m_lastFailures;  // under the failure lock
    QMutex m_failureLock;
    int m_totalFailures = 0;
    QString m_tmpFolder;
    QString m_finalFolder;
    // Marks this downloader's temporary names: every card has a downloader of
    // its own over the one temporary folder, and two of them fetching one
    // picture must not write, move or delete each other's file.
    const QString m_tmpTag;

private:
    // Starts queued ids now when the loop runs, is awake and has work.
    void StartRequested();
    // Runs work with the finishing state of one download set, and puts back
    // what was set before (a download finishing inside another's answer).
    void WhileFinishing(const QString &error, const DownloadFailure &failure, const QString &url,
                        const std::function<void()> &work);
    // Runs work on the thread of the moves of the loop's lane with tmpPath
    // counted as being placed, then answer(work's pair) on this object's
    // thread inside the finishing state the call was made in (PlaceFile,
    // LookWhatArrived).
    void FinishOnMoveThread(const QString &tmpPath, int id, std::function<std::pair<bool, int>()> work,
                            std::function<void(bool done, int error)> answer);
    // Whether a finished download at the path is being moved into place.
    bool IsBeingPlaced(const QString &tmpPath);

    std::atomic<bool> m_startRequested{false};
    int m_inside = 0;  // steps or an answer under way: WakeNow does not nest in them
    MyHttpDownloader *m_startingWorker = nullptr;  // the worker whose start is under way
    QList<MyHttpDownloader *> m_allWorkers;
    // Keeps (or, after a success, forgets) why the id's download failed.
    void KeepFailure(int id, const DownloadFailure &failure);
    // Keeps the validator of a partial file a failed download left (see
    // iHttpDownloadS::GetFileValidator), for its resume's "If-Range";
    // forgets it when nothing is kept.
    void KeepFileValidator(const QString &file, bool failed, const QByteArray &validator);
    // A worker's download reported the validator of the file it writes.
    void TakeFileValidator(MyHttpDownloader *worker, const QByteArray &validator);

    SavedHook m_onSaved;
    bool m_keepsPartialFiles = false;
    // Per kept partial file (its path), the validator of the answer that
    // started it; on the owning thread. Across runs, the downloads' records
    // keep it (signal_download_validator, ResumeValidator).
    QHash<QString, QByteArray> m_fileValidators;
    // Finished downloads being moved into place: temporary path to id; under
    // the busy lock.
    QHash<QString, int> m_placing;
    bool m_syncsFiles = true;
    bool m_picturesOnly = false;
    TransferLane m_lane = TransferLane::Background;
    // The worker's error and its cause while its download is put in place
    // (WhileFinishing; the owning thread's alone).
    QString m_finishingError;
    DownloadFailure m_finishingFailure;
    QString m_finishingUrl;
};
