#pragma once

#include "data/transfers/loops/PicLoopDownLoader.h"

// Texture thumbnails of the SketchUp catalogue: the URL of an id is the
// texture's thumbnail address in the local store, and an arrived picture marks
// the texture's thumbnail loaded there.
class TexturePicLoopDownloader : public PicLoopDownLoader
{
    Q_OBJECT
public:
    explicit TexturePicLoopDownloader(int workerCount);

signals:
    void Signal_one_pic_download_finished(QString finalPath);

protected:
    bool LoadPendingIds(QList<int> &ids) override;
    QString GetUrl(int id) override;
    void OnDownloadSucceeded(int id) override;
    void OnDownloadFailed(int id) override;
    void OnFileSaved(QString finalPath) override;
};
