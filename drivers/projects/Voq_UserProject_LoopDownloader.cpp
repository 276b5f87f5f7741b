/*
 * Turns a map of URLs and file entries into queued downloads under one folder record, then ends
 * the object when the queue has drained. Title and project id have to be set before the files are
 * queued, because the record takes the title at that moment. File names are looked up by URL in
 * the stored map, and the history gets progress and ends through signals.
 */
#include "drivers/projects/Voq_UserProject_LoopDownloader.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/session/UiHub.h"

Voq_UserProject_LoopDownloader::Voq_UserProject_LoopDownloader(const QString &tmpFolder, const QString &finalFolder,
                                                               int ignored, int workerCount, int timeoutSeconds)
    : ModelPicLoopDownloader(workerCount)
{
    Q_UNUSED(ignored);
    // The user asked for the project's files: no picture holds them.
    SetLane(TransferLane::User);
    // Lane and folders come before Start, so that the loop does not begin without them.
    SetFolders(tmpFolder, finalFolder);
    Start(timeoutSeconds);
}

void Voq_UserProject_LoopDownloader::SetTaskInfo(const QString &title, int projectId)
{
    m_title = title;
    m_projectId = projectId;
}

void Voq_UserProject_LoopDownloader::ConnectTransferSignals(const QMap<QString, ProjectFileEntry> &files)
{
    // Stored before any URL is queued, since GetFileName answers from this map.
    m_files = files;
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QMap<int, qint64> sizes;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const int taskId = history->NewTaskId();
        sizes.insert(taskId, it.value().size);
        AddUrl(taskId, it.key(), true);
    }
    history->AddFolderDownloadRecord(sizes, m_title, GetFinalFolder());
    UiHub::Instance()->Slot_transfer_history_page_switch(1);
    connect(this, &ModelPicLoopDownloader::Signal_one_thing_download_finished, history,
            &TransferHistory_DataDriver::slot_FolderFile_Finishedloading, Qt::QueuedConnection);
    connect(this, &PicLoopDownLoader::signal_download_progress_changed, history,
            &TransferHistory_DataDriver::slot_FolderFile_DownloadProgressChanged);
}

QString Voq_UserProject_LoopDownloader::GetFileName(QString url)
{
    return m_files.value(url).fileName;
}

void Voq_UserProject_LoopDownloader::slot_one_thing_download_finished(QString savedPath)
{
    Q_UNUSED(savedPath);
    // Returns while files are pending, and also after the end was announced, so a second call
    // cannot repeat the message or the release.
    if (m_ended || PendingUrlCount() != 0)
        return;
    m_ended = true;  // one end message, however the caller connected
    UiHub::Instance()->ShowTaskTrayMessage(m_title + QStringLiteral("完成"));
    MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveDownloadingProjectId(m_projectId);
    deleteLater();
}

#include "moc_Voq_UserProject_LoopDownloader.cpp"
