#pragma once

#include "data/transfers/loops/SkpFileLoopDownloader.h"

#include <QMap>
#include <QMutex>

#include <functional>

// Model files (and, in the running program, scene packages) by id from its own
// id-to-URL map, written straight into the model download folder under the
// URL's file name. The download is not moved afterwards: it is written under a
// private name and renamed over that path when complete, so an older copy of
// the file stays whole until the new one has fully arrived. Only when the model
// download folder changed while it ran is the finished file moved into the
// folder that is current at its end (on the thread of the moves, see PlaceFile).
class SkpFileLoopDownloader2 : public SkpFileLoopDownloader
{
    Q_OBJECT
public:
    explicit SkpFileLoopDownloader2(int workerCount);

    // fileName: the file in the download folder the download writes; "" is
    // the address's own name (ScenePackagePaths::FileName). validator: that
    // of the answer that started the file kept there, as the download's
    // record keeps it (signal_download_validator), which a resume sends as
    // "If-Range"; "" leaves the one this run knows, if any.
    bool AddUrl(int id, const QString &url, bool first, const QString &fileName = QString(),
                const QByteArray &validator = QByteArray());
    int PendingUrlCount();
    // Called on a worker's download thread when the id's file holds the
    // whole download (a whole file, or a resume that ran to the file's end),
    // before the loop hears of it; see iHttpDownloadS::SetOnSaved.
    using WholeHook = std::function<void(int id, const QString &file)>;
    void SetOnWhole(WholeHook hook);

    // Both folders become the model download folder.
    void RefreshFolders() override;

protected:
    QString GetUrl(int id) override;
    void OnDownloadSucceeded(int id) override;
    void OnDownloadFailed(int id) override;
    bool ResumeFromTmpFile() override;
    // The validator given with the id, else the one this run knows.
    QByteArray ResumeValidator(int id, const QString &tmpPath) override;
    // The file name given with the id, else the package's name from
    // ScenePackagePaths, as its users look for it.
    QString GetTmpPath(QString url) override;
    QString GetFinalPath(QString url) override;
    void AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError) override;

    // Takes the id's URL out of the map, unless the id is queued again; true
    // when it was taken.
    bool TakeUrl(int id);

    QMap<int, QString> m_urls;
    QMap<int, QString> m_fileNames;  // by id, when one was given; under m_urlLock
    QMap<int, QByteArray> m_validators;  // by id, when one was given; under m_urlLock
    QMutex m_urlLock;
};
