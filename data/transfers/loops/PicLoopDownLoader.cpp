#include "data/transfers/loops/PicLoopDownLoader.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/paths/FileMoveThread.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRunnable>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {
QString NextTmpTag()
{
    // Counted from 1 in every run: a name left by a run that ended during a
    // download comes round again, and the start of that download removes it.
    static std::atomic<int> count{0};
    return QString::number(++count);
}
}  // namespace

PicLoopDownLoader::PicLoopDownLoader(int workerCount)
    : m_workerCount(workerCount)
    , m_tmpTag(NextTmpTag())
{
    UserConfig config;
    m_tmpFolder = config.tempImagesDir;
    m_finalFolder = config.imagesDir;
}

PicLoopDownLoader::~PicLoopDownLoader()
{
    StopLoop();
    {
        QMutexLocker guard(&m_queueLock);
        m_queue.clear();
    }
    // Running downloads die with their workers, without reports; the files
    // they were writing are dropped by the download base.
    for (MyHttpDownloader *worker : qAsConst(m_allWorkers)) {
        disconnect(worker, nullptr, this, nullptr);
        delete worker;
    }
}

void PicLoopDownLoader::Log(const QString &text, int level)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, level);
}

void PicLoopDownLoader::Start(int timeoutSeconds)
{
    if (!m_allWorkers.isEmpty())
        return;  // once per object
    for (int i = 0; i < m_workerCount; ++i) {
        auto *worker = new MyHttpDownloader();
        worker->SetTimeoutSeconds(timeoutSeconds);
        connect(worker, &MyHttpDownloader::DownAllFinished, this, &PicLoopDownLoader::AfterPicDownFinished);
        connect(worker, &MyHttpDownloader::Signal_ProgressChanged, this,
                &PicLoopDownLoader::signal_download_progress_changed);
        connect(worker, &iHttpDownloadS::DownloadFromFirstByte, this,
                [this, worker] { emit signal_download_from_first_byte(worker->GetTaskId()); });
        connect(worker, &iHttpDownloadS::FileValidatorChanged, this,
                [this, worker](const QByteArray &validator) { TakeFileValidator(worker, validator); });
        m_allWorkers.append(worker);
        QMutexLocker guard(&m_freeLock);
        m_freeWorkers.append(worker);
    }
    StartLoop();
}

void PicLoopDownLoader::SetWorkerTimeoutMilliseconds(int milliseconds)
{
    for (MyHttpDownloader *worker : qAsConst(m_allWorkers))
        worker->SetTimeoutMilliseconds(milliseconds);
}

void PicLoopDownLoader::StartLoop()
{
    if (m_timerId == 0)
        m_timerId = startTimer(kTickMs);
}

void PicLoopDownLoader::StopLoop()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void PicLoopDownLoader::Wake()
{
    m_sleepCountdown = 0;
    RequestStart();
}

void PicLoopDownLoader::WakeNow()
{
    m_sleepCountdown = 0;
    if (m_inside > 0 || m_timerId == 0 || QThread::currentThread() != thread()) {
        RequestStart();
        return;
    }
    RunSteps();
}

void PicLoopDownLoader::Sleep()
{
    m_sleepCountdown = kSleepTicks;
}

bool PicLoopDownLoader::HasBusyWorker()
{
    {
        QMutexLocker guard(&m_busyLock);
        if (!m_placing.isEmpty())
            return true;
    }
    QMutexLocker guard(&m_freeLock);
    return m_freeWorkers.size() < m_workerCount;
}

void PicLoopDownLoader::SetFolders(const QString &tmpFolder, const QString &finalFolder)
{
    m_tmpFolder = tmpFolder;
    m_finalFolder = finalFolder;
}

bool PicLoopDownLoader::AddId(int id)
{
    if (!CheckLimits(id))
        return false;
    {
        QMutexLocker guard(&m_queueLock);
        if (!m_queue.contains(id))
            m_queue.append(id);
    }
    RequestStart();
    return true;
}

bool PicLoopDownLoader::AddIdFirst(int id)
{
    if (!CheckLimits(id))
        return false;
    {
        QMutexLocker guard(&m_queueLock);
        m_queue.removeAll(id);
        m_queue.prepend(id);
    }
    RequestStart();
    return true;
}

void PicLoopDownLoader::AddIds(const QList<int> &ids)
{
    for (int id : ids)
        AddId(id);
}

void PicLoopDownLoader::AddIdsFirst(const QList<int> &ids)
{
    for (int id : ids)
        AddIdFirst(id);
}

bool PicLoopDownLoader::RemoveId(int id)
{
    bool removed = false;
    {
        QMutexLocker guard(&m_queueLock);
        removed = m_queue.removeAll(id) > 0;
    }
    if (removed)
        Log(QStringLiteral("删除-下载队列:%1").arg(id), 0);
    return removed;
}

QList<int> PicLoopDownLoader::QueuedIds()
{
    QMutexLocker guard(&m_queueLock);
    return m_queue;
}

bool PicLoopDownLoader::IsQueueShort()
{
    QMutexLocker guard(&m_queueLock);
    return m_queue.size() < m_workerCount;
}

bool PicLoopDownLoader::CheckLimits(int id)
{
    int total = 0;
    int count = 0;
    {
        QMutexLocker guard(&m_failureLock);
        total = m_totalFailures;
        count = m_failureCounts.value(id, 0);
    }
    if (total >= kMaxFailuresTotal) {
        Log(QStringLiteral("总体下载数=%1超标").arg(total), 0);
        return false;
    }
    if (count >= kMaxFailuresPerId) {
        Log(QStringLiteral("%1单体下载数=%2超标").arg(id).arg(count), 0);
        return false;
    }
    return true;
}

void PicLoopDownLoader::CountFailure(int id)
{
    QMutexLocker guard(&m_failureLock);
    m_failureCounts[id] += 1;
    m_totalFailures += 1;
}

int PicLoopDownLoader::GetFailureCount(int id)
{
    QMutexLocker guard(&m_failureLock);
    return m_failureCounts.value(id, 0);
}

int PicLoopDownLoader::GetTotalFailures()
{
    QMutexLocker guard(&m_failureLock);
    return m_totalFailures;
}

DownloadFailure PicLoopDownLoader::GetLastFailure(int id)
{
    QMutexLocker guard(&m_failureLock);
    return m_lastFailures.value(id);
}

void PicLoopDownLoader::KeepFailure(int id, const DownloadFailure &failure)
{
    QMutexLocker guard(&m_failureLock);
    if (failure.IsKnown())
        m_lastFailures.insert(id, failure);
    else
        m_lastFailures.remove(id);
}

void PicLoopDownLoader::KeepFileValidator(const QString &file, bool failed, const QByteArray &validator)
{
    // A finished file is not resumed; a failed one keeps its part only where
    // partial files are kept.
    if (!m_keepsPartialFiles || !failed || validator.isEmpty())
        m_fileValidators.remove(file);
    else
        m_fileValidators.insert(file, validator);
}

void PicLoopDownLoader::TakeFileValidator(MyHttpDownloader *worker, const QByteArray &validator)
{
    // Kept as the download goes, not only at its end: a download the
    // program's end cuts has none.
    if (m_keepsPartialFiles)
        m_fileValidators.insert(worker->GetTargetPath(), validator);
    emit signal_download_validator(worker->GetTaskId(), validator);
}

QByteArray PicLoopDownLoader::ResumeValidator(int id, const QString &tmpPath)
{
    Q_UNUSED(id);
    return m_fileValidators.value(tmpPath);
}

bool PicLoopDownLoader::IsDownloading(int id)
{
    QMutexLocker guard(&m_busyLock);
    for (MyHttpDownloader *worker : qAsConst(m_busyWorkers)) {
        if (worker->GetTaskId() == id)
            return true;
    }
    for (const int placing : qAsConst(m_placing)) {
        if (placing == id)
            return true;
    }
    return false;
}

bool PicLoopDownLoader::IsBeingPlaced(const QString &tmpPath)
{
    QMutexLocker guard(&m_busyLock);
    return m_placing.contains(tmpPath);
}

QString PicLoopDownLoader::MoveFailureReason(int error)
{
    return error != 0 ? DownloadFailure::OfFile(error).LogText() : QStringLiteral("tmp_file已经不存在");
}

void PicLoopDownLoader::WhileFinishing(const QString &error, const DownloadFailure &failure, const QString &url,
                                       const std::function<void()> &work)
{
    // An answer may run an event loop in which another download finishes:
    // the state is put back afterwards, not cleared, and no lock is held.
    const QString outerError = std::exchange(m_finishingError, error);
    const DownloadFailure outerFailure = std::exchange(m_finishingFailure, failure);
    const QString outerUrl = std::exchange(m_finishingUrl, url);
    work();
    m_finishingError = outerError;
    m_finishingFailure = outerFailure;
    m_finishingUrl = outerUrl;
}

QString PicLoopDownLoader::FailureReason() const
{
    if (m_finishingError.isEmpty())
        return QStringLiteral("tmp_file已经不存在");
    const QString cause = m_finishingFailure.LogText();
    return cause.isEmpty() ? m_finishingError : QStringLiteral("%1(%2)").arg(m_finishingError, cause);
}

bool PicLoopDownLoader::ReturnWorker(MyHttpDownloader *worker)
{
    if (!worker)
        return false;
    {
        QMutexLocker guard(&m_freeLock);
        if (!m_freeWorkers.contains(worker))
            m_freeWorkers.append(worker);
    }
    QMutexLocker guard(&m_busyLock);
    m_busyWorkers.remove(worker);
    return true;
}

int PicLoopDownLoader::FreeWorkerCount()
{
    QMutexLocker guard(&m_freeLock);
    return m_freeWorkers.size();
}

void PicLoopDownLoader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    if (m_sleepCountdown > 0) {
        --m_sleepCountdown;
        return;
    }
    RunSteps();
}

void PicLoopDownLoader::RequestStart()
{
    // Queued, never nested: the answers of a step run a caller's code, which
    // may queue again; and adds may come from other threads.
    if (m_startRequested.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this] { StartRequested(); }, Qt::QueuedConnection);
}

void PicLoopDownLoader::StartRequested()
{
    m_startRequested = false;
    // A stopped or sleeping loop waits for its owner, as a tick would.
    if (m_timerId == 0 || m_sleepCountdown > 0)
        return;
    {
        QMutexLocker guard(&m_queueLock);
        if (m_queue.isEmpty())
            return;  // the next tick puts the loop to sleep
    }
    RunSteps();
}

void PicLoopDownLoader::RunSteps()
{
    // Bounded by the workers free now, so an id that is answered at once and
    // queued again by its caller cannot keep the loop here.
    // An answer may stop the loop (a one-time downloader that is done): then
    // nothing more starts.
    const bool running = m_timerId != 0;
    ++m_inside;
    for (int steps = FreeWorkerCount(); steps > 0; --steps) {
        if (!RunStep() || (running && m_timerId == 0))
            break;
    }
    --m_inside;
}

bool PicLoopDownLoader::RunStep()
{
    int id = 0;
    {
        QMutexLocker guard(&m_queueLock);
        if (!m_queue.isEmpty())
            id = m_queue.takeFirst();
    }
    if (id <= 0) {
        Sleep();
        return false;
    }

    MyHttpDownloader *worker = nullptr;
    {
        QMutexLocker guard(&m_freeLock);
        if (!m_freeWorkers.isEmpty())
            worker = m_freeWorkers.takeFirst();
    }
    if (!worker) {
        // All workers busy: the id keeps its place at the front. It was
        // accepted when queued, so the limits are not asked again.
        QMutexLocker guard(&m_queueLock);
        if (!m_queue.contains(id))
            m_queue.prepend(id);
        return false;
    }
    {
        QMutexLocker guard(&m_busyLock);
        m_busyWorkers.insert(worker, worker);
    }

    // On the failures below the worker goes back before the answer: a
    // receiver may ask whether any worker is still busy (a one-time
    // downloader releases itself on that).
    const QString url = GetUrl(id);
    if (url.isEmpty()) {
        ReturnWorker(worker);
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:url为空").arg(id), 2);
        return true;
    }

    const QString tmp = GetTmpPath(url);
    if (tmp.isEmpty() || QFileInfo(tmp).fileName().isEmpty()) {
        // No file name in the address, or one that would lead out of the folder.
        ReturnWorker(worker);
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:本地路径无效").arg(id), 2);
        return true;
    }
    if (IsBeingPlaced(tmp)) {
        // The last download into this file is still being moved into place:
        // this one starts once that is over (which asks for a start).
        ReturnWorker(worker);
        QMutexLocker guard(&m_queueLock);
        if (!m_queue.contains(id))
            m_queue.prepend(id);
        return false;
    }

    worker->SetTask(id, url);
    worker->SetKeepPartial(m_keepsPartialFiles);
    worker->SetSyncOnSave(m_syncsFiles);
    worker->SetMostBodyBytes(m_picturesOnly ? kMostPictureBytes : -1);
    worker->SetBeforeOpen(BeforeOpen());
    worker->SetLane(m_lane);
    worker->SetResumeValidator(ResumeValidator(id, tmp));
    if (m_onSaved)
        worker->SetOnSaved([hook = m_onSaved, url](const QString &file) { hook(url, file); });
    else
        worker->SetOnSaved(nullptr);
    m_startingWorker = worker;
    const bool started = worker->StartDownload(QUrl(url), tmp);
    m_startingWorker = nullptr;
    if (started)
        return true;
    // The worker reported its end during the start; that report was let
    // through untouched (AfterPicDownFinished), so this is the only one.
    const QString error = worker->GetErrorText();
    const DownloadFailure failure = worker->GetFailure();
    ReturnWorker(worker);
    KeepFailure(id, failure);
    OnDownloadFailed(id);
    const QString cause = failure.LogText();
    Log(QStringLiteral("%1下载失败:%2").arg(id).arg(cause.isEmpty() ? error : QStringLiteral("%1(%2)").arg(error, cause)),
        2);
    CountFailure(id);
    return true;
}

void PicLoopDownLoader::AfterPicDownFinished(int id, QString url, bool _is_has_error, MyHttpDownloader *_loader)
{
    if (_loader && _loader == m_startingWorker)
        return;  // a refused start: RunStep reports it once
    // The file the download actually wrote: the temporary path may depend on
    // a folder that changed while it ran.
    const QString written = _loader ? _loader->GetTargetPath() : GetTmpPath(url);
    const DownloadFailure failure = _loader && _is_has_error ? _loader->GetFailure() : DownloadFailure();
    const QString error = _loader && _is_has_error ? _loader->GetErrorText() : QString();
    ReturnWorker(_loader);
    // Kept before the answer, so its receivers can ask why.
    KeepFailure(id, failure);
    KeepFileValidator(written, _is_has_error, _loader ? _loader->GetFileValidator() : QByteArray());
    ++m_inside;
    WhileFinishing(error, failure, url, [&] {
        BeforeFinish();
        const QString finalPath = GetFinalPath(url);
        AfterDownload(written, finalPath, id, url, _is_has_error);
    });
    --m_inside;
    // The worker is free: the next id need not wait for a tick.
    RequestStart();
}

void PicLoopDownLoader::Slot_CancelDownload(int id)
{
    if (RemoveId(id)) {
        // Taken off the queue before it started: its caller still hears of it.
        OnDownloadFailed(id);
        return;
    }
    MyHttpDownloader *running = nullptr;
    {
        QMutexLocker guard(&m_busyLock);
        for (MyHttpDownloader *worker : qAsConst(m_busyWorkers)) {
            if (worker->GetTaskId() == id) {
                running = worker;
                break;
            }
        }
    }
    if (running)
        running->CancelDownload();
}

QString PicLoopDownLoader::GetFileName(QString url)
{
    return ThisUrlCommon::ToRelativePath(url);
}

void PicLoopDownLoader::BeforeFinish()
{
}

std::function<int(const QString &)> PicLoopDownLoader::BeforeOpen()
{
    // On the download's own thread: the folder made, the path judged on the
    // disk as it is then, and (where nothing is resumed) a finished leftover
    // of this name, never moved on, dropped: downloads write under a name of
    // their own until they are complete.
    return [tmpFolder = m_tmpFolder, dataFolder = UserDataDir, dropLeftover = !ResumeFromTmpFile()](
               const QString &file) -> int {
        if (!tmpFolder.isEmpty() && !MakeFolderPath(tmpFolder, dataFolder))
            return errno != 0 ? errno : EACCES;
        if (!tmpFolder.isEmpty() && TransferPaths::IsInside(tmpFolder, file)
            && !TransferPaths::StaysInsideOnDisk(tmpFolder, file))
            return EACCES;
        if (dropLeftover && QFileInfo(file).isFile())
            QFile::remove(file);
        return 0;
    };
}

void PicLoopDownLoader::AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError)
{
    Q_UNUSED(url);
    if (hasError) {
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:%2").arg(id).arg(FailureReason()), 2);
        CountFailure(id);
        return;
    }
    if (finalPath.isEmpty()) {
        OffThreadJob::Pool()->start(QRunnable::create([tmpPath] { QFile::remove(tmpPath); }));
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:本地路径无效").arg(id), 2);
        CountFailure(id);
        return;
    }
    PlaceFile(tmpPath, finalPath, id, true, [this, id, finalPath](bool moved, int error) {
        if (!moved && error == kRefusedPicture) {
            OnDownloadFailed(id);
            Log(QStringLiteral("%1下载失败:图片的像素超出上限,未保存").arg(id), 2);
            CountFailure(id);
            return;
        }
        if (!moved && error == kNotAPicture) {
            OnDownloadFailed(id);
            Log(QStringLiteral("%1下载失败:不是完整的图片,未保存").arg(id), 2);
            CountFailure(id);
            return;
        }
        if (!moved) {
            OnDownloadFailed(id);
            Log(QStringLiteral("%1改名失败:%2").arg(QFileInfo(finalPath).fileName(), MoveFailureReason(error)), 2);
            CountFailure(id);
            return;
        }
        OnDownloadSucceeded(id);
        OnFileSaved(finalPath);
    });
}

void PicLoopDownLoader::PlaceFile(const QString &tmpPath, const QString &finalPath, int id, bool dropOnFailure,
                                  std::function<void(bool moved, int error)> placed)
{
    // The user data folder's rules are read here (they are this thread's);
    // the folder is made, the path judged on the disk, a picture measured
    // and the file moved on the thread of the moves.
    const QString folder = TransferPaths::IsInside(m_finalFolder, finalPath) ? m_finalFolder
                                                                              : QFileInfo(finalPath).absolutePath();
    FinishOnMoveThread(
        tmpPath, id,
        [tmpPath, finalPath, dropOnFailure, folder, dataFolder = UserDataDir, picture = m_picturesOnly] {
            errno = 0;
            int moveError = 0;
            bool moved = false;
            const ThisImageCommon::PictureRead measured =
                picture ? ThisImageCommon::MeasureFetchedPicture(tmpPath) : ThisImageCommon::PictureRead::Decoded;
            if (measured == ThisImageCommon::PictureRead::TooLarge) {
                moveError = kRefusedPicture;
            } else if (measured == ThisImageCommon::PictureRead::NotAPicture) {
                moveError = kNotAPicture;
            } else if (!MakeFolderPath(QFileInfo(finalPath).absolutePath(), dataFolder)) {
                moveError = errno != 0 ? errno : EACCES;
            } else if (!TransferPaths::StaysInsideOnDisk(folder, finalPath)) {
                moveError = EACCES;
            } else {
                moved = TransferPaths::MoveReplacing(tmpPath, finalPath);
                moveError = moved ? 0 : errno;
            }
            // A refused picture is never kept, whatever the caller keeps.
            if (!moved && (dropOnFailure || moveError == kRefusedPicture || moveError == kNotAPicture))
                QFile::remove(tmpPath);
            return std::make_pair(moved, moveError);
        },
        std::move(placed));
}

void PicLoopDownLoader::LookWhatArrived(const QString &tmpPath, int id, std::function<void(bool arrived)> looked)
{
    FinishOnMoveThread(
        tmpPath, id, [tmpPath] { return std::make_pair(QFileInfo(tmpPath).isFile(), 0); },
        [looked](bool arrived, int) { looked(arrived); });
}

void PicLoopDownLoader::FinishOnMoveThread(const QString &tmpPath, int id, std::function<std::pair<bool, int>()> work,
                                           std::function<void(bool done, int error)> answer)
{
    {
        QMutexLocker guard(&m_busyLock);
        m_placing.insert(tmpPath, id);
    }
    const QString error = m_finishingError;
    const DownloadFailure failure = m_finishingFailure;
    const QString url = m_finishingUrl;
    // On the thread of the moves of the loop's lane, or, when there is
    // none, on the job pool.
    const auto post = [lane = m_lane](std::function<void()> job) {
        if (!FileMoveThread::Post(job, lane))
            OffThreadJob::Pool()->start(QRunnable::create(std::move(job)),
                                        lane == TransferLane::User ? OffThreadJob::kUserWorkPriority : 0);
    };
    OffThreadJob::RunThrough(
        post, this, [work] { return work(); },
        [this, tmpPath, error, failure, url, answer](std::pair<bool, int> result) {
            {
                QMutexLocker guard(&m_busyLock);
                m_placing.remove(tmpPath);
            }
            ++m_inside;
            WhileFinishing(error, failure, url, [&] { answer(result.first, result.second); });
            --m_inside;
            // A download into the same file may wait for this.
            RequestStart();
        });
}

bool PicLoopDownLoader::ResumeFromTmpFile()
{
    return false;
}

QString PicLoopDownLoader::GetTmpPath(QString url)
{
    // A name that would lead out of the folder stays refused as it is. Judged
    // on the text: the disk's half is the download thread's (BeforeOpen).
    const QString name = ThisUrlCommon::GetUrlFileName(url);
    if (TransferPaths::JoinInsideAsText(m_tmpFolder, name).isEmpty())
        return QString();
    return TransferPaths::JoinInsideAsText(m_tmpFolder, name + QLatin1Char('~') + m_tmpTag);
}

QString PicLoopDownLoader::GetFinalPath(QString url)
{
    // The disk's half is the move's (PlaceFile).
    return TransferPaths::JoinInsideAsText(m_finalFolder, GetFileName(url));
}

#include "moc_PicLoopDownLoader.cpp"
