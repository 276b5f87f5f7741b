/*
 * Binds an upload to the transfer history and offers a blocking send on top of the signal-driven
 * upload base. One of the two binding methods is called first, depending on whether the file has
 * its own record or is part of a folder record; both set the task id that the signals carry. The
 * end signal is queued, so the object must outlive the send until the event loop has run again.
 */
#include "drivers/projects/Voq_UserProject_Uploader.h"

#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/session/UiHub.h"

#include <QEventLoop>
#include <QUrl>

int Voq_UserProject_Uploader::ConnectTransferSignals(const QString &title, const QString &localPath, int recordId)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    if (recordId == 0)
        history->AddUploadRecord(recordId, title, localPath);
    // Set after the record is made, because a new record's id is not known earlier.
    SetTask(recordId, QString());
    UiHub::Instance()->Slot_transfer_history_page_switch(3);
    connect(this, &MyHttpUploader::Signal_one_thing_load_finished, history,
            &TransferHistory_DataDriver::slot_ModelFile_Finishedloading, Qt::QueuedConnection);
    connect(this, &MyHttpUploader::Signal_ProgressChanged, history,
            &TransferHistory_DataDriver::slot_DownloadProgressChanged);
    return recordId;
}

void Voq_UserProject_Uploader::ConnectFolderTransferSignals(int taskId)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    SetTask(taskId, QString());
    UiHub::Instance()->Slot_transfer_history_page_switch(3);
    connect(this, &MyHttpUploader::Signal_one_thing_load_finished, history,
            &TransferHistory_DataDriver::slot_FolderFile_Finishedloading, Qt::QueuedConnection);
    connect(this, &MyHttpUploader::Signal_ProgressChanged, history,
            &TransferHistory_DataDriver::slot_FolderFile_DownloadProgressChanged);
}

bool Voq_UserProject_Uploader::UploadMultipartAndWait(const QUrl &url, const StringMap &fields,
                                                      const StringMap &files, const QString &token)
{
    QEventLoop loop;
    // The end may come while UploadMultipart is still running. Quitting a loop that has not
    // started has no effect, so without this flag exec would then wait for a signal that has
    // already passed.
    bool ended = false;
    connect(this, &iHttpUploadS::signal_loop_quit, &loop, [&] {
        ended = true;
        loop.quit();
    });
    if (!UploadMultipart(url, fields, files, token, false))
        return false;
    if (!ended)
        loop.exec();
    return true;
}

#include "moc_Voq_UserProject_Uploader.cpp"
