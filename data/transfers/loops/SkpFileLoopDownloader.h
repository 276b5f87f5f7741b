#pragma once

#include "data/transfers/loops/PicLoopDownLoader.h"

// Base of the model-file downloaders: an id's URL is the static-file host
// followed by the catalogue model's file path in the local store, and the file
// lands in the model download folder at its server-relative path. The final
// folder is taken again from the model download folder before every finish.
// The user asked for these files: they run in the user's lane (TransferLane).
class SkpFileLoopDownloader : public PicLoopDownLoader
{
    Q_OBJECT
public:
    explicit SkpFileLoopDownloader(int workerCount);

    // The final folder becomes the model download folder.
    virtual void RefreshFolders();

signals:
    void Signal_one_file_download_finished(int id, bool success);

protected:
    bool LoadPendingIds(QList<int> &ids) override;
    QString GetUrl(int id) override;
    void OnDownloadSucceeded(int id) override;
    void OnDownloadFailed(int id) override;
    void OnFileSaved(QString finalPath) override;
    void BeforeFinish() override;
};
