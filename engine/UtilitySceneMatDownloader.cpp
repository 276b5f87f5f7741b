#include "engine/UtilitySceneMatDownloader.h"

#include "app/OffThreadJob.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <climits>

using namespace ThisJsonCommon;

UtilitySceneMatDownloader::UtilitySceneMatDownloader(const QString &tmpFolder, const QString &finalFolder)
    : AloneDownloaderWithProgress(tmpFolder, finalFolder, 1, 130)
{
    SetKeepUrlFileName(true);
    m_tmpSuffix = QStringLiteral("_TmpMat");
}

namespace {

// The index of the list's first entry whose file is missing and may be
// fetched, or -1. Looks at the disk: a worker's.
int FirstMissing(const Json::Value &list, const QSet<QString> &givenUp, QStringList &invalid)
{
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const Json::Value &entry = list[i];
        const qint64 id = GetInt64(entry, "id");
        const QString url = GetString(entry, "downloadUrl");
        const QString target = GetString(entry, "targetfile");
        if (id <= 0 || id > INT_MAX || !QUrl(url).isValid()) {
            invalid << QStringLiteral("InValid_%1_%2_%3").arg(QStringLiteral("UtilitySceneMat")).arg(id).arg(url);
            continue;
        }
        if (target.isEmpty() || givenUp.contains(target) || QFileInfo(target).isFile())
            continue;
        return int(i);
    }
    return -1;
}

struct Missing
{
    int index = -1;
    QStringList invalid;  // log lines of the entries skipped for their address
};

} // namespace

void UtilitySceneMatDownloader::SetMatList(const Json::Value &list)
{
    m_matList = list;
    LookForNextMissing();
}

void UtilitySceneMatDownloader::LookForNextMissing()
{
    QSet<QString> givenUp;
    for (auto it = m_failures.constBegin(); it != m_failures.constEnd(); ++it) {
        if (it.value() >= kMaxAttemptsPerFile)
            givenUp.insert(it.key());
    }
    const quint64 look = ++m_looks;
    OffThreadJob::Run(
        this,
        [list = m_matList, givenUp] {
            Missing missing;
            missing.index = FirstMissing(list, givenUp, missing.invalid);
            return missing;
        },
        [this, look](const Missing &missing) {
            // A newer list or the end of another file asked again since.
            if (look != m_looks)
                return;
            for (const QString &line : missing.invalid)
                Log(line, 2);
            if (missing.index < 0 || !m_matList.isArray() || Json::ArrayIndex(missing.index) >= m_matList.size()) {
                Leave();
                return;
            }
            SetOneData(m_matList[Json::ArrayIndex(missing.index)]);
        });
}

void UtilitySceneMatDownloader::SetOneData(const Json::Value &entry)
{
    m_currentId = int(GetInt64(entry, "id"));
    m_currentUrl = GetString(entry, "downloadUrl");
    m_currentTarget = GetString(entry, "targetfile");
    AddUrl(m_currentId, m_currentUrl, false);
    Log(QStringLiteral("SetOneData:targetfile:%1").arg(m_currentTarget), 1);
    StartLoop();
    Wake();
}

void UtilitySceneMatDownloader::Leave()
{
    MMSCMibSingleton<AloneDownloaderManager>::instance()->Remove(m_taskKey);
    deleteLater();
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
    LookForNextMissing();
}

QString UtilitySceneMatDownloader::GetFinalPath(QString url)
{
    QString target = url == m_currentUrl ? m_currentTarget : QString();
    for (Json::ArrayIndex i = 0; target.isEmpty() && m_matList.isArray() && i < m_matList.size(); ++i) {
        if (GetString(m_matList[i], "downloadUrl") == url)
            target = GetString(m_matList[i], "targetfile");
    }
    // The list names the places; none may lie outside the folder given. Its
    // folder is made, and the path judged on the disk, where the file is
    // moved (PlaceFile).
    if (target.isEmpty() || !TransferPaths::IsInside(m_finalFolder, target)) {
        Log(QStringLiteral("UtilitySceneMatDownloader: no place inside %1 for %2").arg(m_finalFolder, url), 2);
        return QString();
    }
    return target;
}

void UtilitySceneMatDownloader::OnDownloadSucceeded(int id)
{
    TakeUrl(id);
    emit Signal_one_file_download_finished(id, true);
}

#include "moc_UtilitySceneMatDownloader.cpp"
