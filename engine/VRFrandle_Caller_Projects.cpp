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
#include <QPair>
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

// Whether the file below the cache folder is a file; looks at the disk.
bool IsFileInside(const QString &cache, const QString &relative)
{
    const QString path = TransferPaths::JoinInside(cache, relative);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString PackagePart(const QString &projectPart, qint64 projectId)
{
    return projectPart + "/" + QString::number(projectId) + ".pak";
}

QString PlanPart(const QString &projectPart, const QString &planName)
{
    return projectPart + "/" + planName + "/" + planName + ".json";
}

// The folder below the cache folder made, with a final "/"; "" when it lies
// outside the cache folder. Looks at the disk.
QString MadeFolder(const QString &cache, const QString &relative)
{
    const QString path = TransferPaths::JoinInside(cache, relative);
    if (path.isEmpty() || !QDir().mkpath(path))
        return QString();
    return path + "/";
}

} // namespace

QString VRFrandle_Caller::ProjectPackagePath(qint64 projectId, const QString &projectName) const
{
    return TransferPaths::JoinInside(GetCachePath(), PackagePart(ProjectPart(projectId, projectName), projectId));
}

QString VRFrandle_Caller::ProjectPlanPath(qint64 projectId, const QString &projectName, const QString &planName) const
{
    return TransferPaths::JoinInside(GetCachePath(), PlanPart(ProjectPart(projectId, projectName), planName));
}

VRFrandle_Caller::PathLook VRFrandle_Caller::ProjectPackagePathLook(qint64 projectId, const QString &projectName) const
{
    return [cache = GetCachePath(), part = PackagePart(ProjectPart(projectId, projectName), projectId)] {
        return TransferPaths::JoinInside(cache, part);
    };
}

VRFrandle_Caller::DiskLook VRFrandle_Caller::ProjectPakLook(int projectId)
{
    QString name;
    if (!ProjectName(projectId, name))
        return [] { return false; };
    return [cache = GetCachePath(), part = PackagePart(ProjectPart(projectId, name), projectId)] {
        return IsFileInside(cache, part);
    };
}

VRFrandle_Caller::DiskLook VRFrandle_Caller::ProjectJsonLook(int projectId, const QString &planName)
{
    QString name;
    if (!ProjectName(projectId, name))
        return [] { return false; };
    return [cache = GetCachePath(), part = PlanPart(ProjectPart(projectId, name), planName)] {
        return IsFileInside(cache, part);
    };
}

bool VRFrandle_Caller::GetProjectPakPath(int projectId)
{
    return ProjectPakLook(projectId)();
}

bool VRFrandle_Caller::GetProjectJsonPath(int projectId, QString planName)
{
    return ProjectJsonLook(projectId, planName)();
}

void VRFrandle_Caller::LookForProjectPak(QObject *context, int projectId, std::function<void(bool there)> answer)
{
    // Named here from what memory holds; the disk is the worker's to look at.
    OffThreadJob::Run(context, ProjectPakLook(projectId), std::move(answer));
}

void VRFrandle_Caller::LookForProjectFiles(QObject *context, int projectId, const QString &planName,
                                           std::function<void(bool packageThere, bool planThere)> answer)
{
    // An opening is the user's own work: ahead of the pictures' and the cards' looks.
    OffThreadJob::RunFirst(
        context,
        [package = ProjectPakLook(projectId), plan = ProjectJsonLook(projectId, planName)] {
            return QPair<bool, bool>(package(), plan());
        },
        [answer = std::move(answer)](const QPair<bool, bool> &there) { answer(there.first, there.second); });
}

VRFrandle_Caller::FolderMaking VRFrandle_Caller::ProjectDirMaking(int projectId, const QString &projectName)
{
    return [cache = GetCachePath(), part = ProjectPart(projectId, projectName)] { return MadeFolder(cache, part); };
}

VRFrandle_Caller::FolderMaking VRFrandle_Caller::ProjectSubDirMaking(int projectId, const QString &projectName,
                                                                      const QString &planName)
{
    return [cache = GetCachePath(), part = ProjectPart(projectId, projectName) + "/" + planName] {
        return MadeFolder(cache, part);
    };
}

QString VRFrandle_Caller::ProjectSubDirText(int projectId, const QString &projectName, const QString &planName)
{
    const QString path =
        TransferPaths::JoinInsideAsText(GetCachePath(), ProjectPart(projectId, projectName) + "/" + planName);
    return path.isEmpty() ? QString() : path + "/";
}

QString VRFrandle_Caller::GetProjectDir(int projectId, QString projectName)
{
    return ProjectDirMaking(projectId, projectName)();
}

QString VRFrandle_Caller::GetProjectSubDir(int projectId, QString projectName, QString planName)
{
    return ProjectSubDirMaking(projectId, projectName, planName)();
}

VRFrandle_Caller::PlanMaterials VRFrandle_Caller::DescribeProjectMaterials(const QString &ids)
{
    PlanMaterials materials;
    QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("0"));
    materials.total = parts.size();
    for (const QString &id : qAsConst(parts)) {
        Json::Value material;
        if (!MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMaterialJson(id, material))
            break;
        PlanMaterial described;
        described.id = id;
        described.url = GetString(material, "materialAddress");
        described.folder = GetResourceDirByType(GetInt(material, "category"));
        described.fileName = id + "." + QFileInfo(QUrl(described.url).path()).suffix();
        materials.described << described;
    }
    return materials;
}

VRFrandle_Caller::MaterialCount VRFrandle_Caller::CountMaterialFiles(const PlanMaterials &materials)
{
    MaterialCount count;
    count.total = materials.total;
    for (const PlanMaterial &material : materials.described) {
        const QString file = TransferPaths::JoinInside(material.folder, material.fileName);
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            ++count.present;
            continue;
        }
        if (count.firstMissing.isEmpty()) {
            count.firstMissing.insert(QStringLiteral("id"), material.id);
            count.firstMissing.insert(QStringLiteral("target_dir"), material.folder);
            count.firstMissing.insert(QStringLiteral("file_url"), material.url);
        }
    }
    return count;
}

unsigned int VRFrandle_Caller::BuildProjectMatDownloadList(QString ids, int &present, int &total,
                                                           StringMap &firstMissing)
{
    firstMissing.clear();
    if (ids.isEmpty())
        return 0;
    const MaterialCount count = CountMaterialFiles(DescribeProjectMaterials(ids));
    present += count.present;
    total = count.total;
    firstMissing = count.firstMissing;
    return firstMissing.value(QStringLiteral("id")).toUInt();
}
