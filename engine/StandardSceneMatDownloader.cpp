#include "engine/StandardSceneMatDownloader.h"

#include "app/AppPaths.h"
#include "app/ToolConstants.h"
#include "data/net/ThisJsonCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

#include <climits>

StandardSceneMatDownloader::StandardSceneMatDownloader(int workerCount)
    : SkpFileLoopDownloader2(workerCount)
{
}

QString StandardSceneMatDownloader::FileExtension(const QString &url)
{
    const QString suffix = QFileInfo(url).suffix();
    return suffix.startsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
}

QString StandardSceneMatDownloader::PlayerFolder(const QString &root, const QString &kind)
{
    QString scenes = QString::fromStdString(UE4_SCENE_CONTENT_DIR);
    scenes.replace(QStringLiteral("vray_scene/"), kind);
    return root + QString::fromStdString(UE4_ENGINE_DIR) + scenes;
}

QString StandardSceneMatDownloader::PlayerFilePath(const QString &root, const QString &kind, const QString &prefix,
                                                   quint64 id, const QString &url)
{
    return PlayerFolder(root, kind) + prefix + QString::number(id) + FileExtension(url);
}

bool StandardSceneMatDownloader::EndListOperation(SkpFileLoopDownloader2 &downloader, bool checkOnly)
{
    if (downloader.PendingUrlCount() == 0)
        return true;
    if (!checkOnly) {
        downloader.StartLoop();
        downloader.Wake();
    }
    return false;
}

bool StandardSceneMatDownloader::SetMatList(const Json::Value &list, bool checkOnly)
{
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const Json::Value &element = list[i];
        const qint64 id = ThisJsonCommon::GetInt64(element, "id");
        const QString url = ThisJsonCommon::GetString(element, "downloadUrl");
        // The queue takes ids from 1 to INT_MAX.
        if (id <= 0 || id > INT_MAX || !QUrl(url).isValid()) {
            Log(QStringLiteral("InValid_%1_%2_%3").arg(LogTag()).arg(id).arg(url), 2);
            continue;
        }
        if (!QFileInfo::exists(PlayerFilePath(GetFinalFolder(), FolderKind(), FilePrefix(), quint64(id), url)))
            AddUrl(int(id), url, false);
    }
    return EndListOperation(*this, checkOnly);
}

int StandardSceneMatDownloader::IdOfUrl(const QString &url)
{
    QMutexLocker guard(&m_urlLock);
    for (auto it = m_urls.constBegin(); it != m_urls.constEnd(); ++it) {
        if (it.value() == url)
            return it.key();
    }
    return 0;
}

QString StandardSceneMatDownloader::GetFileName(QString url)
{
    return FilePrefix() + QString::number(IdOfUrl(url)) + FileExtension(url);
}

QString StandardSceneMatDownloader::GetFinalPath(QString url)
{
    const QString folder = PlayerFolder(GetFinalFolder(), FolderKind());
    MakeFolderPath(folder);
    return folder + GetFileName(url);
}

QString StandardSceneMatDownloader::FinalPathOf(int id, const QString &url)
{
    const QString path = PlayerFilePath(GetFinalFolder(), FolderKind(), FilePrefix(), quint64(qMax(id, 0)), url);
    MakeFolderPath(QFileInfo(path).absolutePath());
    return path;
}

void StandardSceneMatDownloader::AfterDownload(QString tmpPath, QString finalPath, int id, QString url,
                                               bool hasError)
{
    Q_UNUSED(finalPath);
    const QString target = FinalPathOf(id, url);
    if (target.isEmpty() && !hasError) {
        // No place for it: not a success, and nothing is left behind.
        QFile::remove(tmpPath);
        OnDownloadFailed(id);
        Log(QStringLiteral("%1下载失败:本地路径无效").arg(id), 2);
        return;
    }
    SkpFileLoopDownloader2::AfterDownload(tmpPath, target, id, url, hasError);
}

bool StandardSceneMatDownloader::ResumeFromTmpFile()
{
    return false;
}

void StandardSceneMatDownloader::OnDownloadSucceeded(int id)
{
    FinishFile(id, true);
}

void StandardSceneMatDownloader::OnDownloadFailed(int id)
{
    Log(QStringLiteral("SkpFileLoopDownloader下载失败：_id=%1").arg(id), 0);
    FinishFile(id, false);
}

void StandardSceneMatDownloader::FinishFile(int id, bool ok)
{
    TakeUrl(id);
    emit Signal_one_file_download_finished(id, ok);
    if (PendingUrlCount() == 0)
        StopLoop();
}

#include "moc_StandardSceneMatDownloader.cpp"
