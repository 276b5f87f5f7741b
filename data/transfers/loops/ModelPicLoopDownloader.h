#pragma once

#include "data/transfers/loops/PicLoopDownLoader.h"

#include <QMap>
#include <QMutex>

// Pictures by id from its own id-to-URL map: the thumbnails of the SketchUp
// catalogue and, through its subclasses, the pictures of the user interface.
// A URL without "http://" is taken relative to the static-file host. The
// picture lands below the final folder at the URL's server-relative path.
class ModelPicLoopDownloader : public PicLoopDownLoader
{
    Q_OBJECT
public:
    explicit ModelPicLoopDownloader(int workerCount);

    // Stores the id's URL (replacing an earlier one) and queues the id, at the
    // front when first is set. A refused id keeps its URL in the map.
    bool AddUrl(int id, const QString &url, bool first);
    int PendingUrlCount();

signals:
    void Signal_one_pic_download_finished(QString finalPath);
    void Signal_one_thing_download_finished(int id, bool success);

protected:
    bool LoadPendingIds(QList<int> &ids) override;
    QString GetUrl(int id) override;
    void OnDownloadSucceeded(int id) override;
    void OnDownloadFailed(int id) override;
    void OnFileSaved(QString finalPath) override;

    QMap<int, QString> m_urls;
    QMutex m_urlLock;

private:
    // Drops the id's URL and reports the id's end.
    void FinishUrl(int id, bool success);
};
