#include "engine/FR_SceneMatDownloader.h"

#include "app/AppPaths.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "engine/VRFrandle_Caller.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

using namespace ThisJsonCommon;

FR_SceneMatDownloader::FR_SceneMatDownloader(int workerCount)
    : StandardSceneMatDownloader(workerCount)
{
    FR_SceneMatDownloader::RefreshFolders();
}

void FR_SceneMatDownloader::RefreshFolders()
{
    m_tmpFolder = MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    m_finalFolder = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetCachePath();
}

void FR_SceneMatDownloader::FetchMaterials(const Json::Value &list)
{
    QStringList ids;
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        ids << QString::number(GetInt(list[i], "id"));
    if (!ids.isEmpty())
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialsByIds(ids.join(QLatin1Char(',')));
}

Json::Value FR_SceneMatDownloader::MaterialEntry(const Json::Value &element)
{
    const int id = GetInt(element, "id");
    Json::Value material;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMaterialJson(QString::number(id), material);
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    entry["name"] = GetString(element, "name").toStdString();
    entry["downloadUrl"] = GetString(material, "materialAddress").toStdString();
    entry["category"] = GetInt(material, "category");
    entry["versionNo"] = GetString(material, "versionNo").toStdString();
    return entry;
}

QString FR_SceneMatDownloader::TargetPath(const Json::Value &entry)
{
    const QString url = GetString(entry, "downloadUrl");
    return MMSCMibSingleton<VRFrandle_Caller>::instance()->GetResourceDirByType(GetInt(entry, "category"))
           + QString::number(GetInt(entry, "id")) + FileExtension(url);
}

QString FR_SceneMatDownloader::InvalidLine(const Json::Value &entry)
{
    return QStringLiteral("InValid_%1_%2_%3_%4")
        .arg(QStringLiteral("FrMat"))
        .arg(GetInt(entry, "id"))
        .arg(GetString(entry, "downloadUrl"))
        .arg(GetInt(entry, "category"));
}

bool FR_SceneMatDownloader::SetMatList(const Json::Value &list, bool checkOnly)
{
    if (!list.isArray() || list.empty())
        return true;
    FetchMaterials(list);
    m_matList = Json::Value(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        m_matList.append(MaterialEntry(list[i]));
    for (Json::ArrayIndex i = 0; i < m_matList.size(); ++i) {
        const Json::Value &entry = m_matList[i];
        const int id = GetInt(entry, "id");
        const QString url = GetString(entry, "downloadUrl");
        if (id <= 0 || !QUrl(url).isValid()) {
            Log(InvalidLine(entry), 2);
            continue;
        }
        if (!QFileInfo::exists(TargetPath(entry)))
            AddUrl(id, url, false);
    }
    return EndListOperation(*this, checkOnly);
}

QString FR_SceneMatDownloader::GetFinalPath(QString url)
{
    return FinalPathOf(0, url);
}

QString FR_SceneMatDownloader::FinalPathOf(int id, const QString &url)
{
    const Json::Value *found = nullptr;
    for (Json::ArrayIndex i = 0; i < m_matList.size() && !found; ++i) {
        if (GetInt(m_matList[i], "id") == id && GetString(m_matList[i], "downloadUrl") == url)
            found = &m_matList[i];
    }
    for (Json::ArrayIndex i = 0; i < m_matList.size() && !found; ++i) {
        if (GetString(m_matList[i], "downloadUrl") == url)
            found = &m_matList[i];
    }
    if (!found)
        return QString();
    const QString target = TargetPath(*found);
    MakeFolderPath(QFileInfo(target).absolutePath());
    return target;
}

#include "moc_FR_SceneMatDownloader.cpp"
