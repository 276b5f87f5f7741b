/*
 * Keeps transfer records in memory and mirrors their changes to the local store through posted
 * jobs. A start puts a record in the map, progress reports are added to the size that record
 * started from, and an end, pause or cancel settles its result. Progress waits in a separate map
 * for a timer, and a state change drops the waiting entry first so that older sizes cannot
 * overwrite the newer row. The records, the unsaved progress, the file tasks and the two counters
 * each have a mutex. These are not recursive and no method holds two at once, so a helper that
 * locks must be called unlocked.
 */
#include "drivers/transfers/TransferHistory_DataDriver.h"

#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/transfers/I_TransferHistory_P_Bar.h"
#include "store/LocalStoreDataDriver.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

namespace {

// The numbers reach the local store with the records, so renumbering them would change the meaning
// of rows already written.
enum { DownloadRunning = 1, DownloadFinished = 2, UploadRunning = 3, UploadFinished = 4 };
enum { ResultRunning = 0, ResultFinished = 2, ResultFailed = 3, ResultPaused = 5, ResultCancelled = 6 };

int SessionUserId()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
}

void UpdateSceneCounts()
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->UpdateSceneCounts();
}

// Only DownloadRunning becomes DownloadFinished; any other type, DownloadFinished included, comes
// out as UploadFinished. The record must therefore still be of a running type when it gets here.
// Only the copy passed in changes; the caller puts it back in the map and saves it.
void MarkFinished(TransferDataModel &record)
{
    record.Set_TransferType(record.Get_TransferType() == DownloadRunning ? DownloadFinished : UploadFinished);
    record.Set_ResultType(ResultFinished);
}

} // namespace

TransferHistory_DataDriver::TransferHistory_DataDriver()
{
    // Single shot: each firing empties the waiting progress, and the next report starts the timer
    // again, so an idle driver has no timer running.
    m_progressSaveTimer.setSingleShot(true);
    m_progressSaveTimer.setInterval(kProgressSaveIntervalMs);
    connect(&m_progressSaveTimer, &QTimer::timeout, this, &TransferHistory_DataDriver::SaveUnsavedProgress);
    Init();
}

void TransferHistory_DataDriver::SetProgressSaveInterval(int ms)
{
    m_progressSaveTimer.setInterval(ms);
}

// Drops waiting progress without storing it and restarts both counters, so the next numbers would
// be 1. The records themselves stay until LoadTransferHistory replaces them, which also sets the
// record counter past the numbers in use.
void TransferHistory_DataDriver::Init()
{
    {
        QMutexLocker guard(&m_unsavedMutex);
        m_unsavedProgress.clear();
    }
    {
        QMutexLocker guard(&m_recordIdMutex);
        m_lastRecordId = 0;
    }
    QMutexLocker guard(&m_taskIdMutex);
    m_lastTaskId = 0;
}

bool TransferHistory_DataDriver::LoadTransferHistory()
{
    // The read sees everything this process knows of the transfers.
    SaveUnsavedProgress();
    QMap<int, TransferDataModel> records;
    // Stays 0 for an empty table, so the first record gets number 1; with a largest of 41 the next
    // one gets 42.
    int largest = 0;
    QList<int> waiting;
    const bool ok = LocalStoreDataDriver::instance()->ReadTransferHistoryData(records, largest, &waiting);
    {
        QMutexLocker guard(&m_recordsMutex);
        m_records = records;
        // The last reports belong to the records just replaced; kept, they could lend their sizes
        // to a loaded record with the same item id.
        m_lastProgress.clear();
        m_waitingSceneIds = waiting;
    }
    QMutexLocker guard(&m_recordIdMutex);
    m_lastRecordId = largest;
    return ok;
}

// Hands out a copy made under the lock, so the caller can walk it freely but does not see later
// changes.
void TransferHistory_DataDriver::GetTransferRecords(QMap<int, TransferDataModel> *out)
{
    if (!out)
        return;
    QMutexLocker guard(&m_recordsMutex);
    *out = m_records;
}

// A null out makes this a plain test for existence.
bool TransferHistory_DataDriver::GetTransferRecord(int recordId, TransferDataModel *out)
{
    QMutexLocker guard(&m_recordsMutex);
    auto it = m_records.constFind(recordId);
    if (it == m_records.constEnd())
        return false;
    if (out)
        *out = *it;
    return true;
}

bool TransferHistory_DataDriver::GetUnfinishedDownload(int id, TransferDataModel *out)
{
    TransferDataModel record;
    // The newest unfinished record may be an upload with the same id, hence the check of the type
    // after the search.
    if (!FindUnfinishedRecord(id, &record) || record.Get_TransferType() != DownloadRunning)
        return false;
    if (out)
        *out = record;
    return true;
}

QList<int> TransferHistory_DataDriver::GetDownloadingIds(bool withFailed) const
{
    // The store keeps one row an item, its newest record's; the records come
    // in their numbers' order, the newest last.
    QMap<int, TransferDataModel> newest;
    {
        QMutexLocker guard(&m_recordsMutex);
        // A later insert replaces an earlier one of the same item. With records 4 and 9 both for
        // item 70, only 9 is left, so a finished download in 9 hides a failed one in 4. Filtering
        // by state inside this loop would bring the old one back.
        for (const TransferDataModel &record : m_records)
            newest.insert(record.Get_Id(), record);
    }
    QList<int> ids;
    for (const TransferDataModel &record : qAsConst(newest)) {
        const int result = record.Get_ResultType();
        if (record.Get_TransferType() == DownloadRunning && result != ResultFinished && result != ResultCancelled
            && (withFailed || result != ResultFailed))
            ids << record.Get_Id();
    }
    return ids;
}

int TransferHistory_DataDriver::NewTaskId()
{
    QMutexLocker guard(&m_taskIdMutex);
    return ++m_lastTaskId;
}

int TransferHistory_DataDriver::NewRecordId()
{
    QMutexLocker guard(&m_recordIdMutex);
    return ++m_lastRecordId;
}

void TransferHistory_DataDriver::InsertAndSave(const TransferDataModel &record)
{
    {
        // The lock ends before the save is posted, so the records are never locked while the store
        // is called.
        QMutexLocker guard(&m_recordsMutex);
        m_records.insert(record.Get_RecordId(), record);
    }
    SaveLater(record);
}

void TransferHistory_DataDriver::SaveLater(const TransferDataModel &record)
{
    // Read now and not in the job: by the time the writer runs it, the session may name another
    // user. The record is captured by value for the same reason.
    const int userId = SessionUserId();
    LocalStoreDataDriver::instance()->PostJob(
        [record, userId](LocalStoreDataDriver *store) { store->SaveTransferHistoryData(record, userId); });
}

void TransferHistory_DataDriver::DropUnsavedProgress(int id)
{
    QMutexLocker guard(&m_unsavedMutex);
    m_unsavedProgress.remove(id);
}

void TransferHistory_DataDriver::KeepUnsavedProgress(int id, qint64 loaded, qint64 total)
{
    {
        QMutexLocker guard(&m_unsavedMutex);
        // A newer report replaces the waiting one, so however many reports come within an
        // interval, one update per item reaches the store.
        m_unsavedProgress.insert(id, UnsavedProgress{loaded, total, SessionUserId()});
    }
    ArmProgressSave();
}

void TransferHistory_DataDriver::ArmProgressSave()
{
    // The timer belongs to the driver's thread; a report from another comes over.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { ArmProgressSave(); }, Qt::QueuedConnection);
        return;
    }
    // A running timer is left alone. Restarting it on each report would push the save back for as
    // long as reports kept coming faster than the interval.
    if (!m_progressSaveTimer.isActive())
        m_progressSaveTimer.start();
}

void TransferHistory_DataDriver::SaveUnsavedProgress()
{
    QMap<int, UnsavedProgress> unsaved;
    {
        QMutexLocker guard(&m_unsavedMutex);
        // The swap empties the shared map in one short lock. Reports that arrive while the job is
        // being posted go into the fresh map and wait for the next save.
        unsaved.swap(m_unsavedProgress);
    }
    // Happens when a direct call took the progress before the timer fired, or when a state change
    // dropped the last entry.
    if (unsaved.isEmpty())
        return;
    LocalStoreDataDriver::instance()->PostJob([unsaved](LocalStoreDataDriver *store) {
        for (auto it = unsaved.constBegin(); it != unsaved.constEnd(); ++it)
            store->UpdateTransferingProgress(it.key(), it->loaded, it->total, it->userId);
    });
}

QList<int> TransferHistory_DataDriver::TakeWaitingSceneIds()
{
    QMutexLocker guard(&m_recordsMutex);
    QList<int> ids;
    ids.swap(m_waitingSceneIds);
    return ids;
}

// Finished and cancelled records are passed over, while failed and paused ones count as
// unfinished. The result is a copy, so changes to it must be written back with
// UpdateTransferRecord. Unlike in the public getters, out must not be null.
bool TransferHistory_DataDriver::FindUnfinishedRecord(int id, TransferDataModel *out)
{
    // The newest: an older record of the id may be one that ended before.
    QMutexLocker guard(&m_recordsMutex);
    // The map is ordered by record number, so walking back from the end meets the newest first.
    // The iterator is stepped back before it is read because the end position holds no record.
    for (auto it = m_records.constEnd(); it != m_records.constBegin();) {
        --it;
        const int type = it->Get_TransferType();
        // File type 0 leaves out folder records: their id is their own record number, which may
        // equal the id of an item.
        if (it->Get_Id() == id && it->Get_FileType() == 0 && (type == DownloadRunning || type == UploadRunning)
            && it->Get_ResultType() != ResultCancelled) {
            *out = *it;
            return true;
        }
    }
    return false;
}

// Changes memory only; the callers choose how the returned record is saved. Empty texts keep what
// a continued record already has, so a resume need not repeat its name or path.
TransferDataModel TransferHistory_DataDriver::StartDownloadRecord(int id, qint64 keptBytes, const QString &title,
                                                                  const QString &localPath, const QString &packageFile)
{
    // A download of the id that has not finished (running, failed or paused)
    // goes on in its own record; otherwise a new one starts.
    TransferDataModel record;
    if (!FindUnfinishedRecord(id, &record) || record.Get_TransferType() != DownloadRunning) {
        record = TransferDataModel();
        record.Set_Id(id);
        record.Set_TransferType(DownloadRunning);
        record.Set_FileType(0);
        record.Set_RecordId(NewRecordId());
    }
    if (!title.isEmpty())
        record.Set_Name(title);
    if (!localPath.isEmpty())
        record.Set_LocalPath(localPath);
    if (!packageFile.isEmpty())
        record.Set_PackageFile(packageFile);
    // This run's package is installed afresh once it has arrived.
    record.Set_InstallFailure(0);
    // A download from the first byte starts a new file; its first answer
    // brings the validator.
    if (keptBytes <= 0)
        record.Set_ResumeValidator(QByteArray());
    record.Set_ResultType(ResultRunning);
    // What is on disk when this run starts: the downloader counts from there.
    record.Set_LoadedSize(qMax<qint64>(0, keptBytes));
    {
        QMutexLocker guard(&m_recordsMutex);
        // Sizes reported by the previous run must go before this one starts. Otherwise a pause
        // before the first new report would store the old run's sizes.
        m_lastProgress.remove(id);
    }
    // Progress of the previous run that is still waiting would be written after the new state and
    // overwrite it.
    DropUnsavedProgress(id);
    {
        QMutexLocker guard(&m_recordsMutex);
        m_records.insert(record.Get_RecordId(), record);
    }
    // Noted at each start so that RecordWholeDownload, on a download thread, can name the account
    // without asking the session.
    m_downloadsUserId = SessionUserId();
    return record;
}

void TransferHistory_DataDriver::AddModelDownloadRecord(int modelId, const QString &title, const QString &localPath)
{
    // Kept bytes are 0, so even a continued record counts from the first byte again and loses its
    // validator.
    SaveLater(StartDownloadRecord(modelId, 0, title, localPath));
}

void TransferHistory_DataDriver::AddSceneDownloadRecord(int sceneId, qint64 keptBytes, const QString &packageFile)
{
    AddSceneDownloadRecord(sceneId, keptBytes, packageFile, nullptr, nullptr);
}

// The record is in memory when this returns, before the store has taken it. A pause or cancel may
// come before committed runs, and IsRunningRecord with the returned number tells whether the start
// still holds.
int TransferHistory_DataDriver::AddSceneDownloadRecord(int sceneId, qint64 keptBytes, const QString &packageFile,
                                                       QObject *context, std::function<void(bool)> committed)
{
    const TransferDataModel record = StartDownloadRecord(sceneId, keptBytes, QString(), QString(), packageFile);
    // The list of downloads joins the scene's record, written first.
    const ItemDataModel scene = MMSCMibSingleton<Cache_DataDriver>::instance()->GetItem(sceneId);
    LocalStoreDataDriver *store = LocalStoreDataDriver::instance();
    store->PostJob([scene](LocalStoreDataDriver *store) { store->SaveCacheScene(scene); });
    // With nobody to tell, the record is saved like any other change.
    if (!context || !committed) {
        SaveLater(record);
        return record.Get_RecordId();
    }
    const int userId = SessionUserId();
    store->PostRead(
        context, [record, userId](LocalStoreDataDriver *store) { return store->SaveTransferHistoryData(record, userId); },
        std::move(committed));
    return record.Get_RecordId();
}

// The record number matters as well as the state: after a cancel and a new start the scene has a
// running record again, but with another number, and an answer meant for the first start must not
// act on it.
bool TransferHistory_DataDriver::IsRunningRecord(int sceneId, int recordId)
{
    TransferDataModel record;
    return FindUnfinishedRecord(sceneId, &record) && record.Get_RecordId() == recordId
           && record.Get_TransferType() == DownloadRunning && record.Get_ResultType() == ResultRunning;
}

bool TransferHistory_DataDriver::GetNewestDownload(int id, TransferDataModel *out)
{
    QMutexLocker guard(&m_recordsMutex);
    for (auto it = m_records.constEnd(); it != m_records.constBegin();) {
        --it;
        const int type = it->Get_TransferType();
        if (it->Get_Id() == id && it->Get_FileType() == 0 && (type == DownloadRunning || type == DownloadFinished)) {
            if (out)
                *out = *it;
            return true;
        }
    }
    return false;
}

void TransferHistory_DataDriver::SetSceneInstallOutcome(int sceneId, int installFailure, bool packageKept)
{
    TransferDataModel record;
    if (!GetNewestDownload(sceneId, &record))
        return;
    if (installFailure == 0) {
        // An install again after a failed one ends the record's download too.
        if (record.Get_InstallFailure() != 0) {
            // A failed install had set the type back to DownloadRunning, so this yields
            // DownloadFinished. Without a failure before, the type and result are left as the
            // download's end set them.
            MarkFinished(record);
            record.Set_InstallFailure(0);
        }
        // The package keeps its name until it is off it (ForgetScenePackage):
        // an end that comes first leaves it to the sign-in's clean-up, by
        // this record.
        record.Set_ResumeValidator(QByteArray());
    } else {
        // Not complete: the scene is still to be had, from the kept package
        // or by downloading it again.
        record.Set_TransferType(DownloadRunning);
        // Type DownloadRunning with ResultFailed is what FindUnfinishedRecord accepts, so the next
        // start continues this record instead of making a second one.
        record.Set_ResultType(ResultFailed);
        record.Set_InstallFailure(installFailure);
        if (!packageKept)
            record.Set_PackageFile(QString());
    }
    // The outcome is saved with the record's own sizes; waiting progress would be written over
    // them.
    DropUnsavedProgress(sceneId);
    UpdateTransferRecord(record.Get_RecordId(), record);
    SaveLater(record);
}

void TransferHistory_DataDriver::RecordWholeDownload(int id, const QString &file)
{
    // The account of the last start, since the session may have changed since. It is atomic, so a
    // download thread can read it without a lock.
    const int userId = m_downloadsUserId.load();
    LocalStoreDataDriver::instance()->PostJob([id, file, userId](LocalStoreDataDriver *store) {
        store->FinishRunningDownload(id, QFileInfo(file).size(), userId);
    });
}

void TransferHistory_DataDriver::FinishWholeDownload(int sceneId)
{
    TransferDataModel record;
    if (!GetUnfinishedDownload(sceneId, &record))
        return;
    MarkFinished(record);
    // The record in memory may still hold the size its run started from. One resumed at 300 of
    // 1000 now reads 1000 of 1000.
    record.Set_LoadedSize(record.Get_TotalSize());
    record.Set_ResumeValidator(QByteArray());
    DropUnsavedProgress(sceneId);
    UpdateTransferRecord(record.Get_RecordId(), record);
    SaveLater(record);
    UpdateSceneCounts();
}

void TransferHistory_DataDriver::ForgetScenePackage(int sceneId, const QString &path)
{
    TransferDataModel record;
    // Only the file name is compared, not the folder: /data/7.pkg matches a record that names
    // 7.pkg. A record without a name is ruled out first, since a path ending in a slash gives an
    // empty name too.
    if (!GetNewestDownload(sceneId, &record) || record.Get_PackageFile().isEmpty()
        || record.Get_PackageFile() != QFileInfo(path).fileName())
        return;
    record.Set_PackageFile(QString());
    record.Set_ResumeValidator(QByteArray());
    UpdateTransferRecord(record.Get_RecordId(), record);
    SaveLater(record);
}

void TransferHistory_DataDriver::AddUploadRecord(int &recordId, const QString &title, const QString &localPath)
{
    TransferDataModel record;
    recordId = NewRecordId();
    record.Set_RecordId(recordId);
    // An upload has no item id of its own, so its record number serves as one. Reports and ends
    // for it must carry the number returned through recordId.
    record.Set_Id(recordId);
    record.Set_Name(title);
    record.Set_LocalPath(localPath);
    record.Set_TransferType(UploadRunning);
    record.Set_FileType(0);
    InsertAndSave(record);
}

void TransferHistory_DataDriver::AddFolderRecord(int transferType, const QMap<int, qint64> &sizes, const QString &title,
                                                 const QString &localPath)
{
    TransferDataModel record;
    const int recordId = NewRecordId();
    record.Set_RecordId(recordId);
    // The folder goes by its record number, and its signals carry that number, while its files
    // report under their task ids.
    record.Set_Id(recordId);
    record.Set_FileType(1);
    record.Set_TransferType(transferType);
    record.Set_Name(title);
    record.Set_LocalPath(localPath);
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it) {
        {
            QMutexLocker guard(&m_fileRecordsMutex);
            // Links each file task to the folder's record. The links come before the record is in
            // the map; a report arriving in between finds no record and is ignored.
            m_fileRecords.insert(it.key(), recordId);
        }
        // The text form of the task id is the key that later reports use as well: task 12 is added
        // and updated as "12".
        record.AddFileSize(QString::number(it.key()), it.value());
    }
    InsertAndSave(record);
}

void TransferHistory_DataDriver::AddFolderDownloadRecord(const QMap<int, qint64> &sizes, const QString &title,
                                                         const QString &localPath)
{
    AddFolderRecord(DownloadRunning, sizes, title, localPath);
}

void TransferHistory_DataDriver::AddFolderUploadRecord(const QMap<int, qint64> &sizes, const QString &title,
                                                       const QString &localPath)
{
    AddFolderRecord(UploadRunning, sizes, title, localPath);
}

// Changes the result in memory and passes it on to the store. A cancelled record stays in the map,
// where FindUnfinishedRecord skips it, so the next start of the item makes a new one. For a number
// not in the map only the store is told.
bool TransferHistory_DataDriver::SetResult(int recordId, int result, qint64 loaded, qint64 total)
{
    int id = 0;
    bool known = false;
    {
        QMutexLocker guard(&m_recordsMutex);
        auto it = m_records.find(recordId);
        if (it != m_records.end()) {
            known = true;
            id = it->Get_Id();
            it->Set_ResultType(result);
            if (result == ResultCancelled)
                it->Set_LoadedSize(0);
        }
    }
    // The result stored now carries the sizes; progress of the run it ends
    // would only overwrite them.
    if (known)
        DropUnsavedProgress(id);
    const int userId = SessionUserId();
    LocalStoreDataDriver::instance()->PostJob([=](LocalStoreDataDriver *store) {
        // Despite its name this call takes every result set here, a pause included; the result
        // code and sizes go along with it.
        store->DeleteTransferHistoryData(recordId, result, loaded, total, userId);
    });
    UpdateSceneCounts();
    return true;
}

void TransferHistory_DataDriver::SetTransferResult(int recordId, int result)
{
    SetResult(recordId, result, 0, 0);
}

void TransferHistory_DataDriver::SetTransferResultWithSizes(const TransferDataModel &record, int result)
{
    SetResult(record.Get_RecordId(), result, record.Get_LoadedSize(), record.Get_TotalSize());
}

QList<int> TransferHistory_DataDriver::PauseSceneDownloads()
{
    // The running records are copied out first, because each pause below locks the same mutex and
    // changes the map.
    QList<TransferDataModel> running;
    {
        QMutexLocker guard(&m_recordsMutex);
        for (const TransferDataModel &record : qAsConst(m_records)) {
            if (record.Get_FileType() == 0 && record.Get_TransferType() == DownloadRunning
                && record.Get_ResultType() == ResultRunning)
                running.append(record);
        }
    }
    QList<int> ids;
    for (TransferDataModel record : qAsConst(running)) {
        {
            QMutexLocker guard(&m_recordsMutex);
            // The record holds the size at the start of the run, the last report how far it came.
            // Resumed at 300 and last reported at 400 of 1000, it is stored as paused at 400 of
            // 1000. Without a report it keeps its own sizes.
            auto last = m_lastProgress.constFind(record.Get_Id());
            if (last != m_lastProgress.constEnd()) {
                record.Set_LoadedSize(last->first);
                record.Set_TotalSize(last->second);
            }
        }
        // Stored with its sizes while the session still names the account;
        // then the download stops.
        SetTransferResultWithSizes(record, ResultPaused);
        {
            QMutexLocker guard(&m_recordsMutex);
            // SetResult changes only the result in memory here, so the sizes are written to the
            // map separately.
            auto it = m_records.find(record.Get_RecordId());
            if (it != m_records.end()) {
                it->Set_LoadedSize(record.Get_LoadedSize());
                it->Set_TotalSize(record.Get_TotalSize());
            }
        }
        // Must come after the paused result is set. The stop makes the downloader report a failed
        // end, and slot_ModelFile_Finishedloading leaves the record alone only if it finds it
        // paused; otherwise it would turn to failed.
        CancelDownloading(record.Get_Id());
        ids.append(record.Get_Id());
    }
    return ids;
}

// Only asks the downloaders to stop. The record's result is the caller's to set, before this call.
void TransferHistory_DataDriver::CancelDownloading(int id)
{
    emit signal_CancelDownloading(id);
}

// Changes memory only and replaces the whole record, adding it if the number is new. Pair it with
// SaveLater when the store must follow.
void TransferHistory_DataDriver::UpdateTransferRecord(int recordId, const TransferDataModel &record)
{
    QMutexLocker guard(&m_recordsMutex);
    m_records.insert(recordId, record);
}

bool TransferHistory_DataDriver::SetDownloadRecordAndSave(int recordId, const TransferDataModel &record)
{
    qDebug().noquote() << QString("@@@TransferHistory_DataDriver::SetDownloadRecordAndSave=_t_dm.Get_LoadedSize()=%1,id=%2")
                              .arg(record.Get_LoadedSize())
                              .arg(recordId);
    TransferDataModel kept = record;
    TransferDataModel own;
    // A record not yet in the map is taken as it was passed, with no fields to preserve.
    if (GetTransferRecord(recordId, &own)) {
        kept.Set_PackageFile(own.Get_PackageFile());
        kept.Set_PackageNamed(own.IsPackageNamed());
        kept.Set_InstallFailure(own.Get_InstallFailure());
        kept.Set_ResumeValidator(own.Get_ResumeValidator());
    }
    UpdateTransferRecord(recordId, kept);
    SaveLater(kept);
    return true;
}

void TransferHistory_DataDriver::slot_ModelFile_Finishedloading(int id, bool ok)
{
    // The end belongs to the running transfer of the id: a record that has
    // finished before keeps its result and its type.
    TransferDataModel record;
    // Nothing to update for an id without a live record: no empty record
    // reaches the store.
    if (!FindUnfinishedRecord(id, &record))
        return;
    const int before = record.Get_ResultType();
    DropUnsavedProgress(id);
    // Applies to a failed end only. If the last byte arrived before the stop took effect, ok is
    // true and the paused record still becomes finished below.
    if (!ok && (before == ResultPaused || before == ResultCancelled)) {
        // Stopped on purpose: the pause stored its sizes already, and the
        // session that paused it may be over by now.
        {
            QMutexLocker guard(&m_recordsMutex);
            m_lastProgress.remove(id);
        }
        emit signal_File_Finishedloading(id, ok);
        return;
    }
    // The record keeps the sizes the download last reported, so the stored
    // row and the lists show how far it came (a failed download resumes from there).
    {
        QMutexLocker guard(&m_recordsMutex);
        // Taken out as it is used, so these sizes cannot be applied to a later run of the same id.
        auto last = m_lastProgress.find(id);
        if (last != m_lastProgress.end()) {
            record.Set_LoadedSize(last->first);
            record.Set_TotalSize(last->second);
            m_lastProgress.erase(last);
        }
    }
    if (ok) {
        MarkFinished(record);
        // A file that arrived whole is not resumed.
        record.Set_ResumeValidator(QByteArray());
        // Complete: the last report may have come before the last bytes.
        if (record.Get_TotalSize() > record.Get_LoadedSize())
            record.Set_LoadedSize(record.Get_TotalSize());
    } else if (record.Get_ResultType() != ResultPaused && record.Get_ResultType() != ResultCancelled) {
        record.Set_ResultType(ResultFailed);
    }
    if (record.Get_FileType() == 0)
        UpdateTransferRecord(record.Get_RecordId(), record);
    SaveLater(record);
    // Sent after the map is updated and with no lock held, so a directly connected receiver can
    // read the final record from this driver.
    emit signal_File_Finishedloading(id, ok);
    UpdateSceneCounts();
}

void TransferHistory_DataDriver::slot_DownloadProgressChanged(int id, qint64 loaded, qint64 total)
{
    bool found = false;
    qint64 already = 0;
    {
        QMutexLocker guard(&m_recordsMutex);
        for (const TransferDataModel &candidate : m_records) {
            const int result = candidate.Get_ResultType();
            if (candidate.Get_Id() == id && (result == ResultPaused || result == ResultRunning)) {
                // The size this run started from. Reports must never be written back to the record
                // while it runs. From 300 kept bytes, reports of 100 and then 200 out of 700 give
                // 400 and 500 of 1000; had the first one set the record to 400, the second would
                // read 600.
                already = candidate.Get_LoadedSize();
                found = true;
                break;
            }
        }
    }
    // No running or paused record: receivers get zeros, and nothing is kept for the store or shown
    // on a sink.
    if (!found) {
        emit signal_DownloadProgressChanged(id, 0, 0);
        return;
    }
    // The downloader counts from where this run started.
    {
        QMutexLocker guard(&m_recordsMutex);
        m_lastProgress.insert(id, qMakePair(loaded + already, total + already));
    }
    KeepUnsavedProgress(id, loaded + already, total + already);
    if (I_TransferHistory_P_Bar *sink = m_progressSinks.value(id, nullptr))
        sink->SetProgressText(Percent(loaded + already, total + already));
    emit signal_DownloadProgressChanged(id, loaded + already, total + already);
}

void TransferHistory_DataDriver::slot_DownloadFromFirstByte(int id)
{
    TransferDataModel record;
    if (!FindUnfinishedRecord(id, &record) || record.Get_TransferType() != DownloadRunning)
        return;
    // The kept bytes no longer count. With 300 left in the record, a first report of 100 out of
    // 1000 would be shown as 400 of 1300.
    record.Set_LoadedSize(0);
    InsertAndSave(record);
}

void TransferHistory_DataDriver::slot_DownloadValidator(int id, const QByteArray &validator)
{
    TransferDataModel record;
    // An unchanged validator needs no write.
    if (!GetUnfinishedDownload(id, &record) || record.Get_ResumeValidator() == validator)
        return;
    record.Set_ResumeValidator(validator);
    // In memory the sizes stay where this run started (its reports count
    // from them); the row stored now takes the last ones reported.
    UpdateTransferRecord(record.Get_RecordId(), record);
    {
        QMutexLocker guard(&m_recordsMutex);
        auto last = m_lastProgress.constFind(id);
        if (last != m_lastProgress.constEnd()) {
            record.Set_LoadedSize(last->first);
            record.Set_TotalSize(last->second);
        }
    }
    SaveLater(record);
}

void TransferHistory_DataDriver::SetProgressSink(int sceneId, I_TransferHistory_P_Bar *sink)
{
    if (!sink) {
        m_progressSinks.remove(sceneId);
        return;
    }
    // The sink is not owned here. It has to be unbound before it is destroyed, because the next
    // report calls it through this pointer.
    m_progressSinks.insert(sceneId, sink);
    // A sink bound while the download runs shows where it is now, not only
    // from its next report on.
    QPair<qint64, qint64> last;
    {
        QMutexLocker guard(&m_recordsMutex);
        auto it = m_lastProgress.constFind(sceneId);
        // No report yet, so the sink's text is left as it is.
        if (it == m_lastProgress.constEnd())
            return;
        last = *it;
    }
    sink->SetProgressText(Percent(last.first, last.second));
}

QString TransferHistory_DataDriver::Percent(qint64 loaded, qint64 total)
{
    // Whole percent, rounded down and without a sign: 400 of 1000 gives "40", 999 of 1000 gives
    // "99". The check of the total also prevents a division by zero.
    return QString::number(total > 0 ? loaded * 100 / total : 0);
}

// On false recordId is left untouched.
bool TransferHistory_DataDriver::RecordIdOfFileTask(int taskId, int &recordId)
{
    QMutexLocker guard(&m_fileRecordsMutex);
    auto it = m_fileRecords.constFind(taskId);
    if (it == m_fileRecords.constEnd())
        return false;
    recordId = *it;
    return true;
}

void TransferHistory_DataDriver::slot_FolderFile_DownloadProgressChanged(int taskId, qint64 loaded, qint64 total)
{
    int recordId = 0;
    if (!RecordIdOfFileTask(taskId, recordId))
        return;
    TransferDataModel record;
    {
        QMutexLocker guard(&m_recordsMutex);
        auto it = m_records.find(recordId);
        if (it == m_records.end())
            return;
        // Updates the file's share in place under the lock, so reports from several files of one
        // folder do not overwrite each other. The copy taken next lets the signal go out unlocked.
        it->UpdateFileSizes(QString::number(taskId), loaded, total);
        record = *it;
    }
    // Carries the folder's record number instead of the task id, so receivers see one transfer.
    // Folder progress stays in memory; the store gets the row when the folder finishes.
    emit signal_DownloadProgressChanged(recordId, record.Get_LoadedSize(), record.Get_TotalSize());
}

void TransferHistory_DataDriver::slot_FolderFile_Finishedloading(int taskId, bool)
{
    int recordId = 0;
    if (!RecordIdOfFileTask(taskId, recordId))
        return;
    TransferDataModel record;
    {
        QMutexLocker guard(&m_recordsMutex);
        auto it = m_records.constFind(recordId);
        if (it == m_records.constEnd())
            return;
        record = *it;
    }
    // One file's end does not finish the folder; the record stays running until its loaded size
    // equals its total.
    if (record.Get_LoadedSize() != record.Get_TotalSize())
        return;
    MarkFinished(record);
    // The map is updated before the signal, so a receiver that looks the record up finds it
    // finished.
    UpdateTransferRecord(recordId, record);
    emit signal_File_Finishedloading(recordId, true);
    SaveLater(record);
}

QDateTime TransferHistory_DataDriver::GetLastOperationTime() const
{
    return m_lastOperationTime;
}

void TransferHistory_DataDriver::SetLastOperationTime(const QDateTime &time)
{
    m_lastOperationTime = time;
}

#include "moc_TransferHistory_DataDriver.cpp"
