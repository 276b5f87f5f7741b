#include "drivers/projects/Voq_UserProject_Uploader.h"

#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "shell/UiDriverManager.h"

int Voq_UserProject_Uploader::ConnectTransferSignals(const QString &title, const QString &localPath, int recordId)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    if (recordId == 0)
        history->AddUploadRecord(recordId, title, localPath);
    SetTask(recordId, QString());
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_transfer_history_page_switch(3);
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
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_transfer_history_page_switch(3);
    connect(this, &MyHttpUploader::Signal_one_thing_load_finished, history,
            &TransferHistory_DataDriver::slot_FolderFile_Finishedloading, Qt::QueuedConnection);
    connect(this, &MyHttpUploader::Signal_ProgressChanged, history,
            &TransferHistory_DataDriver::slot_FolderFile_DownloadProgressChanged);
}
