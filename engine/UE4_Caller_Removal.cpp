// The bridge's removal of a scene's files: one road for a delete in the
// window, a package the server replaced at sign-in, and a program without
// the windows.
#include "engine/UE4_Caller.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisSystemCommon.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/ScenePackageFiles.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4FileHandler.h"

#include <QRunnable>

namespace {

using Removal = UE4FileHandler::Removal;

// A removal's files, each set aside (moved off its name) by the worker.
struct FilesSetAside
{
    UE4FileHandler::SetAside pak;
    UE4FileHandler::SetAside package;
};

// What was set aside is removed by another worker: the names are free
// meanwhile.
void RemoveSetAsideOffThread(const FilesSetAside &aside)
{
    OffThreadJob::Pool()->start(QRunnable::create([aside] {
        ThisSystemCommon::RunCaught("UE4_Caller: removal of what was set aside", [&] {
            for (const UE4FileHandler::SetAside &file : {aside.pak, aside.package}) {
                if (file.outcome == Removal::Gone)
                    UE4FileHandler::RemoveSetAside(file);
            }
        });
    }));
}

} // namespace

void UE4_Caller::RemoveSceneFilesAside(int sceneId, const QString &pak, const QString &package,
                                       const QString &downloadFolder)
{
    if (pak.isEmpty() && package.isEmpty())
        return;
    // Freeing a package's gigabytes is the disk's work, not the window's: a
    // worker first moves both files off their names, and only then may an
    // install put a package under the player package's name again (it waits
    // meanwhile); the record forgets the package once it is off its name.
    // What was moved is removed after that, and only that.
    BeginPakRemoval(pak);
    OffThreadJob::Run(
        this,
        [pak, package, downloadFolder] {
            FilesSetAside aside;
            const bool judged = !downloadFolder.isEmpty();
            const QString sceneFolder = judged ? ScenePlayerPaths::SceneFolder(downloadFolder) : QString();
            if (!pak.isEmpty() && (!judged || TransferPaths::StaysInsideOnDisk(sceneFolder, pak)))
                aside.pak = UE4FileHandler::SetAsidePackage(pak);
            if (!package.isEmpty() && (!judged || TransferPaths::StaysInsideOnDisk(downloadFolder, package)))
                aside.package = UE4FileHandler::SetAsidePackage(package);
            return aside;
        },
        [this, sceneId, pak, package](const FilesSetAside &aside) {
            EndPakRemoval(pak);
            if (aside.pak.outcome == Removal::Failed)
                LogWarn(QStringLiteral("SceneLoadedListView_RowItem::slot_btn_operation_delete_clicked():_url_file_name:"
                                       "delete fail-%1").arg(pak));
            if (aside.package.outcome == Removal::Failed)
                LogWarn(QStringLiteral("SceneLoadedListView_RowItem::slot_btn_operation_delete_clicked():"
                                       "_url_down_file_name:delete fail-%1").arg(package));
            else if (!package.isEmpty())
                // Off its name now, or not there as the program's file (an
                // install moved it into place, or something else stands
                // there): the record names it no more.
                MMSCMibSingleton<TransferHistory_DataDriver>::instance()->ForgetScenePackage(sceneId, package);
            RemoveSetAsideOffThread(aside);
        });
}

void UE4_Caller::RemoveScenePackageFiles(int sceneId, const QString &url)
{
    UiHub *hub = UiHub::Instance();
    // As text: the worker that moves them judges them on the disk.
    const QString folder = hub->GetModelDownloadDir();
    // The address's file name is outside input: only a plain one names our files.
    const QString name = ScenePackagePaths::FileName(url);
    if (folder.isEmpty() || name.isEmpty() || TransferPaths::JoinInsideAsText(folder, name).isEmpty()) {
        LogWarn(QStringLiteral("UE4_Caller::RemoveScenePackageFiles: refused file name of %1").arg(url));
        return;
    }
    const QString pak =
        TransferPaths::JoinInsideAsText(ScenePlayerPaths::SceneFolder(folder), ScenePackagePaths::PakName(url));
    // Only a downloaded package the scene's record names is the program's.
    const QString own = sceneId > 0 ? ScenePackageFiles::OwnName(sceneId, url) : QString();
    const QString package = own.isEmpty() ? QString() : TransferPaths::JoinInsideAsText(folder, own);
    MMSCMibSingleton<UE4_Caller>::instance()->RemoveSceneFilesAside(sceneId, pak, package, folder);
}
