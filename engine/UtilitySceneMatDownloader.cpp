#include "engine/UtilitySceneMatDownloader.h"

#include "app/AppPaths.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/paths/TransferPaths.h"
#include "engine/StandardSceneMatDownloader.h"

#include <QFileInfo>
#include <QUrl>

#include <climits>

using namespace ThisJsonCommon;

UtilitySceneMatDownloader::UtilitySceneMatDownloader(const QString &tmpFolder, const QString &finalFolder)
    : AloneDownloaderWithProgress(tmpFolder, finalFolder, 1, 130)
{
    SetKeepUrlFileName(true);
    m_tmpSuffix = QStringLiteral("_TmpMat");
}

bool UtilitySceneMatDownloader::SetOneData(const Json::Value &list)
{
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const Json::Value &entry = list[i];
        const qint64 id = GetInt64(entry, "id");
        const QString url = GetString(entry, "downloadUrl");
        const QString target = GetString(entry, "targetfile");
        if (id <= 0 || id > INT_MAX || !QUrl(url).isValid()) {
            Log(QStringLiteral("InValid_%1_%2_%3").arg(QStringLiteral("UtilitySceneMat")).arg(id).arg(url), 2);
            continue;
        }
        if (target.isEmpty() || QFileInfo(target).isFile())
            continue;
        if (m_failures.value(target) >= kMaxAttemptsPerFile)
            continue;
        m_currentId = int(id);
        m_currentUrl = url;
        m_currentTarget = target;
        AddUrl(int(id), url, false);
        Log(QStringLiteral("SetOneData:targetfile:%1").arg(target), 1);
        return true;
    }
    return false;
}

bool UtilitySceneMatDownloader::SetMatList(const Json::Value &list, bool checkOnly)
{
    m_matList = list;
    SetOneData(m_matList);
    return StandardSceneMatDownloader::EndListOperation(*this, checkOnly);
}

void UtilitySceneMatDownloader::slot_ModelFile_Finishedloading(int id, bool ok)
{
    Q_UNUSED(id);
    StopLoop();
    if (!ok && !m_currentTarget.isEmpty()) {
        const int failures = ++m_failures[m_currentTarget];
        if (failures >= kMaxAttemptsPerFile)
            Log(QStringLiteral("UtilitySceneMatDownloader: %1 given up after %2 attempts")
                    .arg(m_currentTarget)
                    .arg(failures),
                2);
    }
    m_currentTarget.clear();
    if (SetOneData(m_matList)) {
        Log(QStringLiteral("SetOneData on!!!"), 1);
        StartLoop();
        Wake();
        return;
    }
    MMSCMibSingleton<AloneDownloaderManager>::instance()->Remove(m_taskKey);
    deleteLater();
}

QString UtilitySceneMatDownloader::GetFinalPath(QString url)
{
    QString target = url == m_currentUrl ? m_currentTarget : QString();
    for (Json::ArrayIndex i = 0; target.isEmpty() && m_matList.isArray() && i < m_matList.size(); ++i) {
        if (GetString(m_matList[i], "downloadUrl") == url)
            target = GetString(m_matList[i], "targetfile");
    }
    // The list names the places; none may lie outside the folder given.
    if (target.isEmpty() || !TransferPaths::IsInside(m_finalFolder, target)) {
        Log(QStringLiteral("UtilitySceneMatDownloader: no place inside %1 for %2").arg(m_finalFolder, url), 2);
        return QString();
    }
    MakeFolderPath(QFileInfo(target).absolutePath());
    return target;
}

void UtilitySceneMatDownloader::OnDownloadSucceeded(int id)
{
    TakeUrl(id);
    emit Signal_one_file_download_finished(id, true);
}

#include "moc_UtilitySceneMatDownloader.cpp"
