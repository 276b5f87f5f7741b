#pragma once

#include "data/transfers/loops/SkpFileLoopDownloader2.h"

#include <QPointer>

class QProgressBar;

// One file at a time, shown with a progress bar and cancellable: the material
// files of a scene or plan before it opens, the sibling tool's set-up program.
// The loop timer stops as soon as the current file is done. The final file is
// named after the task id (17.jpg), or keeps the URL's file name.
//
// Every StartDownload is answered by exactly one
// Signal_one_file_download_finished(id, success), also when the id is refused
// or cancelled before it started, so a caller waiting for it can always
// unregister the downloader.
class AloneDownloaderWithProgress : public SkpFileLoopDownloader2
{
    Q_OBJECT
public:
    AloneDownloaderWithProgress(const QString &tmpFolder, const QString &finalFolder, int workerCount = 1,
                                int timeoutSeconds = 130);

    void StartDownload(int id, const QString &url);
    void SetProgressWidget(QProgressBar *bar);
    void SetKeepUrlFileName(bool keep) { m_keepUrlFileName = keep; }
    int GetCurrentId() const { return m_currentId; }

signals:
    void signal_CancelDownloading(int id);

public slots:
    virtual void slot_ModelFile_Finishedloading(int id, bool ok);
    void slot_DownloadProgressChanged(int id, qint64 received, qint64 total);

protected:
    QString GetTmpPath(QString url) override;
    QString GetFinalPath(QString url) override;
    void BeforeFinish() override;
    void AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError) override;

    QPointer<QProgressBar> m_progressBar;  // not owned; forgotten when the widget goes
    int m_currentId = 0;
    QString m_currentUrl;
    bool m_keepUrlFileName = false;
    // Put after the address's file name for the file under download.
    QString m_tmpSuffix = QStringLiteral("tmp");
};
