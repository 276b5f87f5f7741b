#include "data/transfers/loops/SkpFileLoopDownloader2.h"

#include "app/AppPaths.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "store/LocalStoreDataDriver.h"

#include <QFileInfo>
#include <QMutexLocker>


SkpFileLoopDownloader2::SkpFileLoopDownloader2(int workerCount)
    : SkpFileLoopDownloader(workerCount)
{
    SkpFileLoopDownloader2::RefreshFolders();
}

void SkpFileLoopDownloader2::RefreshFolders()
{
    const QString folder = ModelDownloadFolder::Current();
    m_tmpFolder = folder;
    m_finalFolder = folder;
}

bool SkpFileLoopDownloader2::AddUrl(int id, const QString &url, bool first, const QString &fileName,
                                    const QByteArray &validator)
{
    {
        QMutexLocker guard(&m_urlLock);
        m_urls.insert(id, url);
        if (fileName.isEmpty())
            m_fileNames.remove(id);
        else
            m_fileNames.insert(id, fileName);
        if (validator.isEmpty())
            m_validators.remove(id);
        else
            m_validators.insert(id, validator);
    }
    return first ? AddIdFirst(id) : AddId(id);
}

void SkpFileLoopDownloader2::SetOnWhole(WholeHook hook)
{
    if (!hook) {
        SetOnSaved(nullptr);
        return;
    }
    // The worker knows its address (a resume's with its range in front): the
    // id whose address it is.
    SetOnSaved([this, hook](const QString &url, const QString &file) {
        int id = 0;
        {
            QMutexLocker guard(&m_urlLock);
            for (auto it = m_urls.constBegin(); it != m_urls.constEnd() && id == 0; ++it) {
                if (it.value() == url)
                    id = it.key();
            }
        }
        if (id != 0)
            hook(id, file);
    });
}

int SkpFileLoopDownloader2::PendingUrlCount()
{
    QMutexLocker guard(&m_urlLock);
    return m_urls.size();
}

bool SkpFileLoopDownloader2::TakeUrl(int id)
{
    // An id queued again while its last download was ending (a pause, then
    // a resume before the pause's end came back) keeps its URL: it is the
    // queued request's now.
    if (QueuedIds().contains(id))
        return false;
    QMutexLocker guard(&m_urlLock);
    m_fileNames.remove(id);
    m_validators.remove(id);
    return m_urls.remove(id) > 0;
}

QString SkpFileLoopDownloader2::GetUrl(int id)
{
    QMutexLocker guard(&m_urlLock);
    return m_urls.value(id);
}

void SkpFileLoopDownloader2::OnDownloadSucceeded(int id)
{
    // Marked on the store's writer thread: a scene package arrives on the
    // GUI thread, which does not wait for the store.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob(
        [id](LocalStoreDataDriver *store) { store->SetModelSkpLoaded(id); });
    TakeUrl(id);
    emit Signal_one_file_download_finished(id, true);
}

void SkpFileLoopDownloader2::OnDownloadFailed(int id)
{
    Log(QStringLiteral("SkpFileLoopDownloader下载失败：_id=%1").arg(id), 0);
    TakeUrl(id);
    emit Signal_one_file_download_finished(id, false);
}

bool SkpFileLoopDownloader2::ResumeFromTmpFile()
{
    return true;
}

QByteArray SkpFileLoopDownloader2::ResumeValidator(int id, const QString &tmpPath)
{
    {
        QMutexLocker guard(&m_urlLock);
        const QByteArray given = m_validators.value(id);
        if (!given.isEmpty())
            return given;
    }
    return SkpFileLoopDownloader::ResumeValidator(id, tmpPath);
}

QString SkpFileLoopDownloader2::GetTmpPath(QString url)
{
    // The loop asks by address: the id's given name is the one of the id
    // whose address this is.
    QString fileName;
    {
        QMutexLocker guard(&m_urlLock);
        for (auto it = m_urls.constBegin(); it != m_urls.constEnd(); ++it) {
            if (it.value() == url) {
                fileName = m_fileNames.value(it.key());
                break;
            }
        }
    }
    if (fileName.isEmpty())
        return ScenePackagePaths::DownloadedPath(m_tmpFolder, url);
    // A given name is judged on its text: the disk's half is the download
    // thread's (BeforeOpen) and the move's (PlaceFile).
    return TransferPaths::IsPlainFileName(fileName) ? TransferPaths::JoinInsideAsText(m_tmpFolder, fileName) : QString();
}

QString SkpFileLoopDownloader2::GetFinalPath(QString url)
{
    return GetTmpPath(url);
}

void SkpFileLoopDownloader2::AfterDownload(QString tmpPath, QString finalPath, int id, QString url, bool hasError)
{
    Q_UNUSED(url);
    if (hasError) {
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:%2").arg(id).arg(FailureReason()), 2);
        return;
    }
    // Whether the file is there is the thread of the moves' to find out.
    LookWhatArrived(tmpPath, id, [this, tmpPath, finalPath, id](bool arrived) {
        if (!arrived) {
            OnDownloadFailed(id);
            Log(QStringLiteral("%1下载失败:%2").arg(id).arg(FailureReason()), 2);
            return;
        }
        // The file is where the download wrote it, unless the download folder
        // changed meanwhile: then it joins the folder that is current now, where
        // its users look for it. A move that fails leaves it where it is.
        if (!finalPath.isEmpty() && finalPath != tmpPath) {
            PlaceFile(tmpPath, finalPath, id, false, [this, id, finalPath](bool moved, int error) {
                if (!moved) {
                    OnDownloadFailed(id);
                    Log(QStringLiteral("%1改名失败:%2").arg(QFileInfo(finalPath).fileName(), MoveFailureReason(error)),
                        2);
                    return;
                }
                OnDownloadSucceeded(id);
                OnFileSaved(finalPath);
            });
            return;
        }
        OnDownloadSucceeded(id);
        OnFileSaved(tmpPath);
    });
}

#include "moc_SkpFileLoopDownloader2.cpp"
