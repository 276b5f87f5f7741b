// The engine preparation after login: the player's engine copy in the download
// folder, the clean-up of downloaded packages, and on a first run the engine's
// prerequisites. The window asks for each and goes on: workers do the disk's
// part, and the records follow on the GUI thread once they report.
#include "engine/UE4FileHandler.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisSystemCommon.h"
#include "data/records/InstallFailure.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/LocalEngineCopy.h"
#include "engine/UE4_Caller.h"
#include "platform/ProcessTable.h"
#include "store/LocalStoreDataDriver.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QRunnable>
#include <QSet>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A download record's result: finished.
const int kResultFinished = 2;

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

void StartInstaller(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        LogWarn(QStringLiteral("InstallUE4Prerequisites: %1 is missing").arg(path));
        return;
    }
    ThisSystemCommon::RunExe(path, QStringList{QStringLiteral("/q")});
}

// An open file, closed with the last copy of what holds it.
class HeldFile
{
public:
    explicit HeldFile(int fd) : m_fd(fd) {}
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    int Fd() const { return m_fd; }

private:
    const int m_fd;
};

// A package file in the download folder as the listing found it, held open
// until the removal: the removal takes that very file and no other. While it
// is held, a file made under its name since (a download that took the name
// once it was free) cannot be the same one on disk.
struct PackageOnDisk
{
    QString name;
    std::shared_ptr<const HeldFile> held;
    qint64 size = 0;
};
using PackagesOnDisk = QList<PackageOnDisk>;

// The worker's listing: the regular files directly in root named like a
// package or a player package (links left out). Only packages are ever
// removed; a finished download of either kind is installed again.
PackagesOnDisk ListPackages(const QString &root)
{
    PackagesOnDisk found;
    const QFileInfoList entries =
        QDir(root).entryInfoList(QStringList{QStringLiteral("*") + Text(SCENE_PACKAGE_EXT), QStringLiteral("*.pak")},
                                 QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const int fd = ::open(QFile::encodeName(entry.absoluteFilePath()).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        auto held = std::make_shared<const HeldFile>(fd);
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            found.append(PackageOnDisk{entry.fileName(), held, qint64(info.st_size)});
    }
    return found;
}

// The worker's removal: each file that is still the one listed. The names
// of those removed.
QStringList RemovePackages(const QString &root, const PackagesOnDisk &packages)
{
    QStringList removed;
    for (const PackageOnDisk &package : packages) {
        const QString path = root + package.name;
        struct stat there;
        struct stat listed;
        if (::lstat(QFile::encodeName(path).constData(), &there) != 0 || !S_ISREG(there.st_mode)
            || ::fstat(package.held->Fd(), &listed) != 0 || there.st_dev != listed.st_dev
            || there.st_ino != listed.st_ino)
            continue;
        if (TransferPaths::RemoveFileInside(root, path))
            removed << package.name;
    }
    return removed;
}

// The scene download records of every user, as the store's writer thread
// read them, and which finished ones (by record id) their user has not got
// installed, with that user.
struct SceneDownloadRecords
{
    bool read = false;
    QList<QPair<TransferDataModel, QString>> records;
    QMap<int, int> notInstalled;
    // Installs the program's end cut (of every user), the scenes other
    // users than the signed-in one have downloaded, and the cached scenes.
    QList<LocalStoreDataDriver::InstallUnderWayRow> underWay;
    QSet<int> loadedByOthers;
    QMap<int, ItemDataModel> cachedScenes;
};

// Of the records, the package names a finished or removed download names as
// the program's own and no unfinished one (of any user) still writes, each
// with the records that name it. A finished download whose user has not got
// its scene installed (notInstalled) keeps its package like an unfinished
// one: the install is still to read it; those records go to awaiting. False,
// with nothing, when the file of an unfinished download cannot be told.
bool UnusedPackageNames(const QList<QPair<TransferDataModel, QString>> &records, const QMap<int, int> &notInstalled,
                        const QSet<QString> &installing, QMultiMap<QString, TransferDataModel> *unused,
                        QList<TransferDataModel> *awaiting)
{
    // Names compare without case for what an unfinished download (of any
    // user) still writes, as on the file system the packages were named for;
    // a file goes only when a record names it as the program's own, by its
    // own name. A package of the user's, named by no record, stays.
    QSet<QString> keep;
    for (const QString &name : installing)
        keep.insert(name.toLower());
    QMultiMap<QString, TransferDataModel> named;
    for (const auto &record : records) {
        const TransferDataModel &download = record.first;
        if (!ScenePackageFiles::IsUnfinishedDownload(download)) {
            if (download.Get_PackageFile().isEmpty())
                continue;
            if (download.Get_ResultType() == kResultFinished && notInstalled.contains(download.Get_RecordId())) {
                keep.insert(download.Get_PackageFile().toLower());
                awaiting->append(download);
            } else {
                named.insert(download.Get_PackageFile(), download);
            }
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
                return false;
            }
            own = ScenePackagePaths::FileName(ThisJsonCommon::GetString(scene, "ue4Uri"));
        }
        if (!own.isEmpty())
            keep.insert(own.toLower());
    }
    for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
        if (!keep.contains(it.key().toLower()))
            unused->insert(it.key(), it.value());
    }
    return true;
}

// The package address of a scene the records read: its newest record's
// join with the stored scene, else the stored scene itself, else the scene
// in memory.
QString PackageUrlOf(const SceneDownloadRecords &read, int sceneId, int recordId)
{
    for (const auto &record : read.records) {
        if (record.first.Get_RecordId() == recordId && record.first.Get_Id() == sceneId && !record.second.isEmpty())
            return record.second;
    }
    Json::Value scene;
    ThisJsonCommon::Parse(read.cachedScenes.value(sceneId).Get_ExpandJson(), &scene);
    const QString stored = ThisJsonCommon::GetString(scene, "ue4Uri");
    return stored.isEmpty() ? UE4FileHandler::CachedPackageUrl(sceneId) : stored;
}

// The scene's item as the install asks for it (its package address): the
// store's cached scene when the sign-in's load has not put it in memory yet.
void CacheSceneFromStore(const SceneDownloadRecords &read, int sceneId)
{
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    if (cache->GetItem(sceneId).Get_Id() == 0 && read.cachedScenes.contains(sceneId))
        cache->CacheItem(read.cachedScenes.value(sceneId));
}

// A finished download whose install never finished (the program ended
// first) keeps its package, and the signed-in user's is installed again,
// once the clean-up has ended: the package is the user's download until
// its install has run. Each is logged.
void InstallAwaitingPackages(const QList<TransferDataModel> &awaiting, const SceneDownloadRecords &read,
                             int sessionUser, const QStringList &onDisk, UE4_Caller *bridge)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    for (const TransferDataModel &record : awaiting) {
        const int sceneId = record.Get_Id();
        const QString name = record.Get_PackageFile();
        TransferDataModel newest;
        const bool ownNewest = read.notInstalled.value(record.Get_RecordId()) == sessionUser
                               && history->GetNewestDownload(sceneId, &newest)
                               && newest.Get_RecordId() == record.Get_RecordId();
        if (!ownNewest || !onDisk.contains(name)) {
            LogInfo(QStringLiteral("DeleteUnusedScenePackages: %1, the finished download of scene %2, was never "
                                   "installed; kept for its install")
                        .arg(name)
                        .arg(sceneId));
            continue;
        }
        if (bridge->IsSceneInstalling(sceneId))
            continue;
        LogInfo(QStringLiteral("DeleteUnusedScenePackages: %1, the finished download of scene %2, was never "
                               "installed; kept and installed now")
                    .arg(name)
                    .arg(sceneId));
        CacheSceneFromStore(read, sceneId);
        bridge->InstallDownloadedPackage(sceneId, true);
    }
}

// An install of the signed-in user that the program's end cut (its record
// under way is still there): the scene, its address, the player package it
// made and the package it installs from.
struct CutInstall
{
    int sceneId = 0;
    QString url;
    QString pak;
    QString packageName;
    bool packageOnDisk = false;
};

QList<CutInstall> CutInstallsOf(const SceneDownloadRecords &read, int sessionUser, const QStringList &onDisk)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QList<CutInstall> cut;
    for (const LocalStoreDataDriver::InstallUnderWayRow &row : read.underWay) {
        if (row.userId != sessionUser)
            continue;  // another user's: taken up at that user's sign-in
        CutInstall install;
        install.sceneId = row.sceneId;
        TransferDataModel newest;
        const bool recorded = history->GetNewestDownload(row.sceneId, &newest);
        install.url = PackageUrlOf(read, row.sceneId, recorded ? newest.Get_RecordId() : 0);
        // The row is read back from a file: only the player package the
        // address gives in today's scene folder is taken from it.
        const QString pak = TransferPaths::JoinInsideAsText(ScenePlayerPaths::SceneFolder(UiHub::Instance()->GetModelDownloadDir()),
                                                            ScenePackagePaths::PakName(install.url));
        install.pak = !pak.isEmpty() && pak == row.pak ? pak : QString();
        install.packageName = recorded ? ScenePackageFiles::OwnName(row.sceneId, install.url) : QString();
        install.packageOnDisk = !install.packageName.isEmpty() && onDisk.contains(install.packageName);
        cut.append(install);
    }
    return cut;
}

// Finishes or undoes each install the program's end cut, once the clean-up
// has ended: from its package when that is still there (installed again);
// a player package moved into place is taken as it is (the move is one
// step); else what the install made is removed (unless another user has the
// scene downloaded) and the record reads failed with the package missing.
// Each is logged.
void FinishCutInstalls(const QList<CutInstall> &cut, const SceneDownloadRecords &read, int sessionUser,
                       UE4_Caller *bridge)
{
    for (const CutInstall &install : cut) {
        if (bridge->IsSceneInstalling(install.sceneId))
            continue;
        if (install.url.isEmpty()) {
            LogWarn(QStringLiteral("DeleteUnusedScenePackages: the install of scene %1 was cut by the program's end; "
                                   "its package address is not known, so it is left for a later sign-in")
                        .arg(install.sceneId));
            continue;
        }
        CacheSceneFromStore(read, install.sceneId);
        if (install.packageOnDisk || install.url.endsWith(QLatin1String(".pak"), Qt::CaseInsensitive)) {
            LogInfo(QStringLiteral("DeleteUnusedScenePackages: the install of scene %1 was cut by the program's end; "
                                   "installed again from %2")
                        .arg(install.sceneId)
                        .arg(install.packageOnDisk ? install.packageName : install.pak));
            bridge->InstallDownloadedPackage(install.sceneId, install.packageOnDisk, install.url);
            continue;
        }
        const bool othersHaveIt = read.loadedByOthers.contains(install.sceneId);
        LogInfo(QStringLiteral("DeleteUnusedScenePackages: the install of scene %1 was cut by the program's end and "
                               "its package is gone; %2")
                    .arg(install.sceneId)
                    .arg(othersHaveIt          ? QStringLiteral("its player package stays for another user's scene")
                         : install.pak.isEmpty() ? QStringLiteral("its record names no player package of this folder")
                                                 : QStringLiteral("its player package %1 is removed").arg(install.pak)));
        MMSCMibSingleton<TransferHistory_DataDriver>::instance()->SetSceneInstallOutcome(
            install.sceneId, InstallFailure::NoPackage, false);
        if (MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(install.sceneId))
            MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadedScene(install.sceneId);
        if (!othersHaveIt)
            bridge->RemoveSceneFilesAside(install.sceneId, install.pak, QString());
        const int sceneId = install.sceneId;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob(
            [sceneId, sessionUser](LocalStoreDataDriver *store) { store->RecordInstallEnds(sceneId, sessionUser); });
    }
}

// A download of the signed-in user that was left unfinished (the program
// ended between its last byte and its record) while its file holds every
// byte the record names: finished now and installed as a finished download
// is. Each is logged.
void FinishWholeDownloads(const SceneDownloadRecords &read, const QMap<QString, qint64> &sizes, UE4_Caller *bridge)
{
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QMap<int, TransferDataModel> records;
    history->GetTransferRecords(&records);
    for (const TransferDataModel &record : qAsConst(records)) {
        const int sceneId = record.Get_Id();
        TransferDataModel newest;
        // One whose install failed keeps its package for the user's 安装.
        if (!ScenePackageFiles::IsUnfinishedDownload(record) || record.Get_TotalSize() <= 0 || record.Get_InstallFailure() != 0
            || !history->GetNewestDownload(sceneId, &newest) || newest.Get_RecordId() != record.Get_RecordId()
            || bridge->IsSceneInstalling(sceneId) || MMSCMibSingleton<Cache_DataDriver>::instance()->IsModelFileLoading(sceneId))
            continue;
        const QString name = ScenePackageFiles::OwnName(sceneId, PackageUrlOf(read, sceneId, record.Get_RecordId()));
        if (name.isEmpty() || sizes.value(name, -1) != record.Get_TotalSize())
            continue;
        LogInfo(QStringLiteral("DeleteUnusedScenePackages: %1 of scene %2 holds all %3 bytes of its download; "
                               "the download is finished and installed")
                    .arg(name)
                    .arg(sceneId)
                    .arg(record.Get_TotalSize()));
        CacheSceneFromStore(read, sceneId);
        history->FinishWholeDownload(sceneId);
        UiHub::Instance()->Slot_SkpFile_Finishedloading(sceneId, true);
    }
}

// A finished download's package stays while its scene installs (or waits
// to): the install reads it.
bool NamesAnInstallingScene(const QList<TransferDataModel> &records, const UE4_Caller *bridge)
{
    for (const TransferDataModel &record : records) {
        if (bridge->IsSceneInstalling(record.Get_Id()))
            return true;
    }
    return false;
}

// The records that named the removed files name them no more, so a file of
// that name found later is not taken for the program's.
void ForgetRemovedPackages(const QString &root, const QStringList &removed,
                           const QMultiMap<QString, TransferDataModel> &named)
{
    struct Named
    {
        int recordId;
        int sceneId;
        QString name;
    };
    QList<Named> gone;
    for (const QString &name : removed) {
        for (const TransferDataModel &record : named.values(name))
            gone.append(Named{record.Get_RecordId(), record.Get_Id(), name});
    }
    if (gone.isEmpty())
        return;
    // Each row as it is by then: one that names another file now keeps it.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob([gone](LocalStoreDataDriver *store) {
        QList<QPair<TransferDataModel, QString>> rows;
        if (!store->GetSceneDownloadRecords(rows))
            return;
        for (const auto &row : qAsConst(rows)) {
            for (const Named &entry : gone) {
                if (row.first.Get_RecordId() != entry.recordId || row.first.Get_Id() != entry.sceneId
                    || row.first.Get_PackageFile() != entry.name)
                    continue;
                TransferDataModel record = row.first;
                record.Set_PackageFile(QString());
                store->SaveTransferOwnFields(record);
            }
        }
    });
    // The session's own record too, unless a newer download of the scene has
    // taken the freed name since.
    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    for (const Named &entry : qAsConst(gone)) {
        TransferDataModel newest;
        if (history->GetNewestDownload(entry.sceneId, &newest) && newest.Get_RecordId() == entry.recordId)
            history->ForgetScenePackage(entry.sceneId, root + entry.name);
    }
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
    const QString folder = UiHub::Instance()->GetModelDownloadDir();
    MMSCMibSingleton<UE4_Caller>::instance()->EngineCopy()->Start(
        ShippedEngineDir(), folder + Text(UE4_ENGINE_DIR),
        ScenePlayerPaths::Program(folder, ProgramDir(), QStringLiteral("4.8")), ShippedEngineExe());
}

void DeleteUnusedScenePackages(std::function<void()> ended)
{
    const QString root = UiHub::Instance()->GetModelDownloadDir();
    const int sessionUser = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    // Tied to the bridge: what is left to do when it is gone is dropped.
    UE4_Caller *context = MMSCMibSingleton<UE4_Caller>::instance();
    // Installs asked meanwhile wait for the end: the packages chosen stay
    // the ones no install reads.
    context->BeginPackageCleanUp();
    const auto end = [context, ended] {
        context->EndPackageCleanUp();
        if (ended)
            ended();
    };
    // The folder is listed first, then the records read (after every write
    // handed off before), then the chosen files removed: all by workers.
    const auto listed = [root, context, end, sessionUser](const PackagesOnDisk &found) {
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
            context,
            [sessionUser](LocalStoreDataDriver *store) {
                SceneDownloadRecords read;
                QList<QPair<int, int>> notInstalled;
                read.read = store->GetSceneDownloadRecords(read.records)
                            && store->GetUninstalledFinishedDownloads(notInstalled)
                            && store->GetInstallsUnderWay(read.underWay) && store->GetCacheScenes(read.cachedScenes)
                            && store->GetScenesLoadedByOthers(sessionUser, read.loadedByOthers);
                for (const auto &entry : qAsConst(notInstalled))
                    read.notInstalled.insert(entry.first, entry.second);
                return read;
            },
            [root, context, found, end, sessionUser](const SceneDownloadRecords &read) {
                if (!read.read) {
                    LogWarn(QStringLiteral("DeleteUnusedScenePackages: the download records cannot be read; nothing deleted"));
                    end();
                    return;
                }
                QStringList onDisk;
                QMap<QString, qint64> sizes;
                for (const PackageOnDisk &package : found) {
                    onDisk << package.name;
                    sizes.insert(package.name, package.size);
                }
                // The package of an install the program's end cut stays for
                // it, whatever its record says of the download.
                const QList<CutInstall> cut = CutInstallsOf(read, sessionUser, onDisk);
                QSet<QString> installing;
                for (const CutInstall &install : cut) {
                    if (install.packageOnDisk)
                        installing.insert(install.packageName);
                }
                QMultiMap<QString, TransferDataModel> unused;
                QList<TransferDataModel> awaiting;
                if (!UnusedPackageNames(read.records, read.notInstalled, installing, &unused, &awaiting)) {
                    end();
                    return;
                }
                // Asked now, they start once the clean-up has ended.
                FinishCutInstalls(cut, read, sessionUser, context);
                FinishWholeDownloads(read, sizes, context);
                InstallAwaitingPackages(awaiting, read, sessionUser, onDisk, context);
                PackagesOnDisk chosen;
                for (const PackageOnDisk &package : found) {
                    if (package.name.endsWith(Text(SCENE_PACKAGE_EXT), Qt::CaseInsensitive)
                        && unused.contains(package.name)
                        && !NamesAnInstallingScene(unused.values(package.name), context))
                        chosen.append(package);
                }
                if (chosen.isEmpty()) {
                    end();
                    return;
                }
                OffThreadJob::Run(
                    context, [root, chosen] { return RemovePackages(root, chosen); },
                    [root, unused, end](const QStringList &removed) {
                        ForgetRemovedPackages(root, removed, unused);
                        end();
                    });
            });
    };
    OffThreadJob::Run(context, [root] { return ListPackages(root); }, listed);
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

    // Started by a pool worker: the window waits not even for the starts. The
    // folder is taken here, where start-up set it.
    const QString folder = ProgramDir() + Text(UE4_SHIPPED_ENGINE_DIR);
    OffThreadJob::Pool()->start(QRunnable::create([folder] {
        ThisSystemCommon::RunCaught("InstallUE4Prerequisites", [&folder] { InstallUE4Prerequisites(folder); });
    }));
}

void InstallUE4Prerequisites(const QString &folder)
{
    qDebug() << "安装-dx";
    StartInstaller(folder + ProcessTable::NativeExecutableName(Text(UE4_PREREQ_SETUP_NAME)));
    qDebug() << "安装-vs2013运行时";
    StartInstaller(folder + Text(UE4_RUNTIME_SETUP_NAME));
}
