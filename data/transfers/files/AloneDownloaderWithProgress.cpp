#include "data/transfers/files/AloneDownloaderWithProgress.h"

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QRunnable>
#include <QUrl>


namespace {

// The path of the real address in a URL text (which may carry a byte range in
// front of "http:" or "https:").
QString UrlPath(const QString &url)
{
    const int at = TransferPaths::AddressStart(url);
    if (at < 0)
        return QString();
    return QUrl(url.mid(at)).path();
}

} // namespace

AloneDownloaderWithProgress::AloneDownloaderWithProgress(const QString &tmpFolder, const QString &finalFolder,
                                                         int workerCount, int timeoutSeconds)
    : SkpFileLoopDownloader2(workerCount)
{
    SetFolders(tmpFolder, finalFolder);
    Start(timeoutSeconds);
    connect(this, &SkpFileLoopDownloader::Signal_one_file_download_finished, this,
            &AloneDownloaderWithProgress::slot_ModelFile_Finishedloading, Qt::QueuedConnection);
    connect(this, &PicLoopDownLoader::signal_download_progress_changed, this,
            &AloneDownloaderWithProgress::slot_DownloadProgressChanged);
    connect(this, &AloneDownloaderWithProgress::signal_CancelDownloading, this,
            &PicLoopDownLoader::Slot_CancelDownload);
}

void AloneDownloaderWithProgress::StartDownload(int id, const QString &url)
{
    m_currentId = id;
    m_currentUrl = url;
    if (!AddUrl(id, url, true)) {
        // Refused by the failure limits: answered at once all the same.
        OnDownloadFailed(id);
        return;
    }
    StartLoop();
    Wake();
}

void AloneDownloaderWithProgress::SetProgressWidget(QProgressBar *bar)
{
    m_progressBar = bar;
}

void AloneDownloaderWithProgress::slot_ModelFile_Finishedloading(int id, bool ok)
{
    Q_UNUSED(ok);
    if (id == m_currentId)
        StopLoop();
}

void AloneDownloaderWithProgress::slot_DownloadProgressChanged(int id, qint64 received, qint64 total)
{
    if (id != m_currentId || !m_progressBar)
        return;
    m_progressBar->setValue(total > 1000 ? int(received * 100 / total) : 0);
}

QString AloneDownloaderWithProgress::GetTmpPath(QString url)
{
    const QString name = ThisUrlCommon::GetUrlFileName(url);
    if (name.isEmpty())
        return QString();
    // Judged on the text: the disk's half is the download thread's (BeforeOpen).
    return TransferPaths::JoinInsideAsText(m_tmpFolder, name + m_tmpSuffix);
}

QString AloneDownloaderWithProgress::GetFinalPath(QString url)
{
    // Judged on the text: the disk's half is the move's (PlaceFile).
    if (m_keepUrlFileName)
        return TransferPaths::JoinInsideAsText(m_finalFolder, ThisUrlCommon::GetUrlFileName(url));
    const QString path = UrlPath(url);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? path.mid(dot + 1) : QString();
    return TransferPaths::JoinInsideAsText(m_finalFolder, QStringLiteral("%1.%2").arg(m_currentId).arg(suffix));
}

void AloneDownloaderWithProgress::BeforeFinish()
{
    // The folders given at construction stay.
}

void AloneDownloaderWithProgress::AfterDownload(QString tmpPath, QString finalPath, int id, QString url,
                                                bool hasError)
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
        if (finalPath.isEmpty()) {
            Log(QStringLiteral("%1改名失败:%2").arg(QString(), MoveFailureReason(0)), 2);
            OffThreadJob::Pool()->start(QRunnable::create([tmpPath] { QFile::remove(tmpPath); }));
            OnDownloadFailed(id);
            return;
        }
        PlaceFile(tmpPath, finalPath, id, true, [this, id, finalPath](bool moved, int error) {
            if (moved) {
                OnDownloadSucceeded(id);
                OnFileSaved(finalPath);
                return;
            }
            // Not in place: an older file may still be there, so this is no success.
            Log(QStringLiteral("%1改名失败:%2").arg(QFileInfo(finalPath).fileName(), MoveFailureReason(error)), 2);
            OnDownloadFailed(id);
        });
    });
}

#include "moc_AloneDownloaderWithProgress.cpp"
