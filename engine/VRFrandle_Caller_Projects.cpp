// The sibling tool's project files below its cache folder: packages, plan
// files and folders, and which of a plan's materials are in the tool's
// resource folders.
#include "engine/VRFrandle_Caller.h"

#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/paths/TransferPaths.h"
#include "app/OffThreadJob.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace ThisJsonCommon;

namespace {

// "<account id>/<project id>_<project name>"; names are joined, not filled
// in (a name from the server may hold "%").
QString ProjectPart(qint64 projectId, const QString &projectName)
{
    return QString::number(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId()) + "/"
           + QString::number(projectId) + "_" + projectName;
}

// The project's name as the tool's server gave it; false when the project is not known.
bool ProjectName(int projectId, QString &name)
{
    Json::Value record;
    if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetCustomProjectJson(projectId, record))
        return false;
    name = GetString(record, "proName");
    return true;
}

// Whether the project's package is a file below the cache folder; looks at
// the disk.
bool PackageIsFile(const QString &cache, const QString &projectPart, qint64 projectId)
{
    const QString path =
        TransferPaths::JoinInside(cache, projectPart + "/" + QString::number(projectId) + ".pak");
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The folder made, with a final "/"; "" when it lies outside the cache folder.
QString MadeFolder(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return QString();
    return path + "/";
}

} // namespace

QString VRFrandle_Caller::ProjectPackagePath(qint64 projectId, const QString &projectName) const
{
    return TransferPaths::JoinInside(GetCachePath(), ProjectPart(projectId, projectName) + "/"
                                                         + QString::number(projectId) + ".pak");
}

QString VRFrandle_Caller::ProjectPlanPath(qint64 projectId, const QString &projectName, const QString &planName) const
{
    return TransferPaths::JoinInside(GetCachePath(), ProjectPart(projectId, projectName) + "/" + planName + "/"
                                                         + planName + ".json");
}

bool VRFrandle_Caller::GetProjectPakPath(int projectId)
{
    QString name;
    if (!ProjectName(projectId, name))
        return false;
    return PackageIsFile(GetCachePath(), ProjectPart(projectId, name), projectId);
}

void VRFrandle_Caller::LookForProjectPak(QObject *context, int projectId, std::function<void(bool there)> answer)
{
    // Named here from what memory holds (the project's record, the session,
    // the tool's settings); the disk is the worker's to look at.
    QString name;
    const bool known = ProjectName(projectId, name);
    const QString cache = known ? GetCachePath() : QString();
    const QString part = known ? ProjectPart(projectId, name) : QString();
    OffThreadJob::Run(
        context, [known, cache, part, projectId] { return known && PackageIsFile(cache, part, projectId); },
        std::move(answer));
}

bool VRFrandle_Caller::GetProjectJsonPath(int projectId, QString planName)
{
    QString name;
    if (!ProjectName(projectId, name))
        return false;
    const QString path = ProjectPlanPath(projectId, name, planName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString VRFrandle_Caller::GetProjectDir(int projectId, QString projectName)
{
    return MadeFolder(TransferPaths::JoinInside(GetCachePath(), ProjectPart(projectId, projectName)));
}

QString VRFrandle_Caller::GetProjectSubDir(int projectId, QString projectName, QString planName)
{
    return MadeFolder(TransferPaths::JoinInside(GetCachePath(), ProjectPart(projectId, projectName) + "/" + planName));
}

unsigned int VRFrandle_Caller::BuildProjectMatDownloadList(QString ids, int &present, int &total,
                                                           StringMap &firstMissing)
{
    firstMissing.clear();
    unsigned int result = 0;
    if (ids.isEmpty())
        return result;
    QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("0"));
    total = parts.size();
    for (const QString &id : qAsConst(parts)) {
        Json::Value material;
        if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMaterialJson(id, material))
            return result;
        const QString address = GetString(material, "materialAddress");
        const QString folder = GetResourceDirByType(GetInt(material, "category"));
        const QString file = TransferPaths::JoinInside(folder, id + "." + QFileInfo(QUrl(address).path()).suffix());
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            ++present;
            continue;
        }
        if (firstMissing.isEmpty()) {
            result = id.toUInt();
            firstMissing.insert(QStringLiteral("id"), id);
            firstMissing.insert(QStringLiteral("target_dir"), folder);
            firstMissing.insert(QStringLiteral("file_url"), address);
        }
    }
    return result;
}
