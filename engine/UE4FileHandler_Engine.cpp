// The engine preparation after login: the player's engine copy in the download
// folder, the clean-up of downloaded packages, and on a first run the engine's
// prerequisites.
#include "engine/UE4FileHandler.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/ProcessTable.h"
#include "store/LocalStoreDataDriver.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QSet>

#include <boost/thread/thread.hpp>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString Text(const std::string &constant)
{
    return QString::fromStdString(constant);
}

QString ShippedEngineDir()
{
    return ProgramDir() + Text(UE4_ENGINE_DIR);
}

QString ShippedEngineExe()
{
    return ShippedEngineDir() + Text(UE4_BUILD_DIR) + Text(UE4_EXE_NAME);
}

bool EngineCopyIsCurrent(const QString &installedExe)
{
    const QFileInfo installed(installedExe);
    // A missing shipped executable has no valid time, so it always differs.
    return installed.exists() && installed.lastModified() == QFileInfo(ShippedEngineExe()).lastModified();
}

// After a copy that stopped half-way the executable may already carry the
// shipped time; set it back a second so the next login copies again.
void MarkEngineCopyStale(const QString &installedExe)
{
    if (!EngineCopyIsCurrent(installedExe))
        return;
    struct stat info;
    const QByteArray path = QFile::encodeName(installedExe);
    if (::stat(path.constData(), &info) != 0)
        return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = info.st_mtim;
    times[1].tv_sec -= 1;
    ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

void StartInstaller(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        LogWarn(QStringLiteral("InstallUE4Prerequisites: %1 is missing").arg(path));
        return;
    }
    ThisSystemCommon::RunExe(path, QStringList{QStringLiteral("/q")});
}

} // namespace

void CheckAndUpdateUE4Engine()
{
    UpdateEngineToLocal();
    DeleteUnusedScenePackages();
    // What an earlier run set aside for removal and did not get to remove.
    UE4FileHandler::RemoveSetAsidePackagesOffThread(UiHub::Instance()->GetModelDownloadDir());
}

void UpdateEngineToLocal()
{
    const QString installedExe =
        ScenePlayerPaths::Program(UiHub::Instance()->GetModelDownloadDir(), ProgramDir(), QStringLiteral("4.8"));
    if (EngineCopyIsCurrent(installedExe))
        return;
    const QString target = UiHub::Instance()->GetModelDownloadDir() + Text(UE4_ENGINE_DIR);
    if (ThisFileCommon::CopyDirRecursive(ShippedEngineDir(), target, true, false, true)) {
        qDebug() << "SUCC###Update Engine To Local";
        return;
    }
    MarkEngineCopyStale(installedExe);
    LogWarn(QStringLiteral("UpdateEngineToLocal: copying %1 to %2 failed").arg(ShippedEngineDir(), target));
    UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("错误：播放引擎安装失败，具体请联系客服。"), true);
}

void DeleteUnusedScenePackages()
{
    const QString root = UiHub::Instance()->GetModelDownloadDir();
    QDir dir(root);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QStringList{QStringLiteral("*") + Text(SCENE_PACKAGE_EXT)},
                                                    QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    if (entries.isEmpty())
        return;

    QList<QPair<TransferDataModel, QString>> records;
    if (!MMSCMibSingleton<LocalStoreDataDriver>::instance()->GetSceneDownloadRecords(records)) {
        LogWarn(QStringLiteral("DeleteUnusedScenePackages: the download records cannot be read; nothing deleted"));
        return;
    }
    // Names compare without case for what an unfinished download (of any
    // user) still writes, as on the file system the packages were named for;
    // a file goes only when a record names it as the program's own, by its
    // own name. A package of the user's, named by no record, stays.
    QSet<QString> keep;
    QMultiMap<QString, TransferDataModel> named;
    for (const auto &record : qAsConst(records)) {
        const TransferDataModel &download = record.first;
        if (!ScenePackageFiles::IsUnfinishedDownload(download)) {
            if (!download.Get_PackageFile().isEmpty())
                named.insert(download.Get_PackageFile(), download);
            continue;
        }
        QString own = download.Get_PackageFile();
        if (!download.IsPackageNamed()) {
            // A record from before names were kept writes its address's name.
            std::string text;
            MMSCMibSingleton<Cache_DataDriver>::instance()->GetItemJsonText(download.Get_Id(), &text);
            Json::Value scene;
            if (!ThisJsonCommon::Parse(text, &scene)) {
                LogWarn(QStringLiteral("DeleteUnusedScenePackages: the record of scene %1 cannot be read; nothing deleted")
                            .arg(download.Get_Id()));
                return;
            }
            own = ScenePackagePaths::FileName(ThisJsonCommon::GetString(scene, "ue4Uri"));
        }
        if (!own.isEmpty())
            keep.insert(own.toLower());
    }
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (keep.contains(name.toLower()) || !named.contains(name) || !QFile::remove(root + name))
            continue;
        // Gone: the records name it no more, so a file of that name found
        // later is not taken for the program's.
        for (TransferDataModel record : named.values(name)) {
            record.Set_PackageFile(QString());
            MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveTransferOwnFields(record);
            MMSCMibSingleton<TransferHistory_DataDriver>::instance()->ForgetScenePackage(record.Get_Id(), root + name);
        }
    }
}

void CheckAndFixUE4EngineerDependency()
{
    const bool wow64 = ThisSystemCommon::IsWow64();
    const QString source = ProgramDir() + Text(UE4_SHIPPED_ENGINE_DIR)
                           + Text(wow64 ? UE4_RUNTIME_DLL_DIR_X64 : UE4_RUNTIME_DLL_DIR_X86) + Text(UE4_RUNTIME_DLL_NAME);
    qDebug().noquote() << (wow64 ? "IsWow64(void)==64," : "IsWow32(void)==32,") << source;
    // The library belongs in the Windows system folder; this system has none
    // and the program folder's copy serves the player.
    LogInfo(QStringLiteral("CheckAndFixUE4EngineerDependency: %1 is not copied into a system folder").arg(source));

    boost::thread installers([] { ThisSystemCommon::RunCaught("InstallUE4Prerequisites", InstallUE4Prerequisites); });
    installers.join();
}

void InstallUE4Prerequisites()
{
    const QString folder = ProgramDir() + Text(UE4_SHIPPED_ENGINE_DIR);
    qDebug() << "安装-dx";
    StartInstaller(folder + ProcessTable::NativeExecutableName(Text(UE4_PREREQ_SETUP_NAME)));
    qDebug() << "安装-vs2013运行时";
    StartInstaller(folder + Text(UE4_RUNTIME_SETUP_NAME));
}
