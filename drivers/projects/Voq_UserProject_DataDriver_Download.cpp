// The project driver: a project's default versions, or one version, fetched
// from the static-file host into a local folder; and the dialogs that ask
// for files and folders.
#include "drivers/projects/Voq_UserProject_DataDriver.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/projects/Voq_UserProject_LoopDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Holds text beyond ASCII, so it has to go through fromUtf8 before it is shown.
const char kTaskTitle[] = "Quorvan云设计_我的任务:";
const int kDownloadWorkers = 1;
const int kDownloadTimeoutSeconds = 130;

// Guards the two pickers below and is held only while one is copied or replaced.
QMutex g_downloadPickerMutex;
Voq_UserProject_DataDriver::FilePicker g_filePicker;
Voq_UserProject_DataDriver::FolderPicker g_folderPicker;

void ShowTaskBubble(const QString &message)
{
    UiHub::Instance()->ShowMessageToTrayIconBubble(1, QString::fromUtf8(kTaskTitle), message, QString());
}

QString UploadUrl(const QString &relative)
{
    // Nothing is put between the two parts, so a relative path from the server is appended as it
    // stands.
    return QString::fromStdString(URL_STATIC_UPLOAD) + relative;
}

// The folder a dialog answered, with "/" and a final "/".
QString AsFolder(QString answer)
{
    // "D:\work" becomes "D:/work/". Callers test for a cancelled dialog first, since an empty
    // answer would turn into "/" here and look like a real folder.
    answer.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return answer + QLatin1Char('/');
}

} // namespace

// ----- Dialogs ---------------------------------------------------------------------------

Voq_UserProject_DataDriver::FilePicker Voq_UserProject_DataDriver::SetFilePicker(FilePicker picker)
{
    QMutexLocker guard(&g_downloadPickerMutex);
    // The old picker is returned so that a caller can put it back when done.
    FilePicker previous = g_filePicker;
    g_filePicker = std::move(picker);
    return previous;
}

Voq_UserProject_DataDriver::FolderPicker Voq_UserProject_DataDriver::SetFolderPicker(FolderPicker picker)
{
    QMutexLocker guard(&g_downloadPickerMutex);
    FolderPicker previous = g_folderPicker;
    g_folderPicker = std::move(picker);
    return previous;
}

QString Voq_UserProject_DataDriver::PickFile(const QString &caption, const QString &startFolder,
                                             const QString &nameFilter)
{
    // Copied under the lock and called after it is released. A dialog can stay open for long, and
    // a picker that itself called SetFilePicker would otherwise wait forever for this
    // non-recursive mutex.
    FilePicker picker;
    {
        QMutexLocker guard(&g_downloadPickerMutex);
        picker = g_filePicker;
    }
    if (picker)
        return picker(caption, startFolder, nameFilter);
    return MessageAsker::PickOpenFile(nullptr, caption, startFolder, nameFilter);
}

QString Voq_UserProject_DataDriver::PickFolder(const QString &caption, const QString &startFolder)
{
    // The same pattern as in PickFile: copy under the lock, ask without it.
    FolderPicker picker;
    {
        QMutexLocker guard(&g_downloadPickerMutex);
        picker = g_folderPicker;
    }
    if (picker)
        return picker(caption, startFolder);
    return MessageAsker::PickFolder(nullptr, caption, startFolder);
}

// ----- Downloads -----------------------------------------------------------------------------

bool Voq_UserProject_DataDriver::AddVersionFiles(const QString &folder, const QString &localName,
                                                 const ProjectDataModel &version,
                                                 QMap<QString, ProjectFileEntry> &files)
{
    const StringMap fields = version.GetFields();
    const QString skpUrl = UploadUrl(fields.value(QStringLiteral("skp_file")));
    const QString picUrl = UploadUrl(fields.value(QStringLiteral("skp_pic")));
    // The local file takes the component's name and the extension of the server's file: "Door"
    // with a URL ending in "a1.skp" gives "Door.skp".
    const QString skpName = localName + QLatin1Char('.') + QFileInfo(skpUrl).suffix();
    const QString picName = localName + QLatin1Char('.') + QFileInfo(picUrl).suffix();
    // Names come from the server's titles: "/" makes a sub-folder, but
    // nothing may land outside the folder.
    if (TransferPaths::JoinInside(folder, skpName).isEmpty() || TransferPaths::JoinInside(folder, picName).isEmpty()) {
        LogWarn(QStringLiteral("Voq_UserProject_DataDriver: %1 leaves the folder %2, skipped").arg(localName, folder));
        return false;
    }
    ProjectFileEntry skp;
    skp.fileName = skpName;
    skp.size = fields.value(QStringLiteral("size")).toLongLong();
    // The list is keyed by URL: two versions that share a file on the server make one entry, and
    // the later local name wins.
    files.insert(skpUrl, skp);
    // The picture's entry gets no size, unlike the .skp above.
    ProjectFileEntry pic;
    pic.fileName = picName;
    files.insert(picUrl, pic);
    return true;
}

void Voq_UserProject_DataDriver::StartDownload(const QString &folder, const QMap<QString, ProjectFileEntry> &files,
                                               const QString &title, int projectId)
{
    // Files pass through the "tmp/" folder below the user's image folder; folder is where they end
    // up.
    auto *loader = new Voq_UserProject_LoopDownloader(UserConfig().imagesDir + QStringLiteral("tmp/"), folder, 1,
                                                      kDownloadWorkers, kDownloadTimeoutSeconds);
    connect(loader, &ModelPicLoopDownloader::Signal_one_pic_download_finished, loader,
            &Voq_UserProject_LoopDownloader::slot_one_thing_download_finished);
    // The order matters: title and project id are set before the transfer signals are connected,
    // and the loader is woken last, once it knows its files.
    loader->SetTaskInfo(title, projectId);
    loader->ConnectTransferSignals(files);
    loader->Wake();
}

// Settles the folder, refreshes the project, lists the default versions that differ from the local
// files, starts their download and stores the folder. It returns once the download is started, not
// when it ends.
bool Voq_UserProject_DataDriver::DownloadingProjectToLocal(int projectId)
{
    QString folder;
    if (!GetProjectDownLoadLocalPathById(projectId, folder)) {
        LogWarn(QStringLiteral("@Voq_UserProject_DataDriver::DownloadingProjectToLocal:read_sql_data_error"));
        return false;
    }
    // A stored folder may have been deleted or moved since, so it is checked on disk. Cancelling
    // the dialog ends here, before any request is sent.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString answer = PickFolder(QStringLiteral("选择下载目录:"), QDir::homePath());
        if (answer.isEmpty())
            return false;
        folder = AsFolder(answer);
    }
    if (folder.isEmpty())
        return false;

    // A failed refresh leaves the last state read (nothing when never read).
    ApiGetProject(projectId);
    ProjectDataModel project;
    GetProject(projectId, project);
    const QMap<int, ProjectDataModel> components = project.GetChildren();
    // Needed before the file loop: components come in order of id, so the main one may follow
    // those whose path is built from its name. The first main component wins here, while the
    // project's main-component title takes the last.
    QString mainTitle;
    for (const ProjectDataModel &component : components) {
        if (component.GetFields().value(QStringLiteral("is_main")).toInt() == 1) {
            mainTitle = component.Get_Name();
            break;
        }
    }

    QMap<QString, ProjectFileEntry> files;
    for (const ProjectDataModel &component : components) {
        const bool isMain = component.GetFields().value(QStringLiteral("is_main")).toInt() == 1;
        // With a main component "House" and another one "Door", the files are "House.skp" and
        // "House/Door.skp".
        const QString localName = isMain ? component.Get_Name() : mainTitle + QLatin1Char('/') + component.Get_Name();
        for (const ProjectDataModel &version : component.GetChildren()) {
            const StringMap fields = version.GetFields();
            if (fields.value(QStringLiteral("is_default")).toInt() != 1)
                continue;
            const QString skpUrl = UploadUrl(fields.value(QStringLiteral("skp_file")));
            // Must build the same name as AddVersionFiles, or the comparison would look at a
            // different file from the one the download writes.
            const QString localPath = TransferPaths::JoinInside(
                folder, localName + QLatin1Char('.') + QFileInfo(skpUrl).suffix());
            const QString md5 = fields.value(QStringLiteral("md5"));
            const QString size = fields.value(QStringLiteral("size"));
            // A match of the .skp skips the version's picture as well. An empty path, one outside
            // the folder, is not skipped here: it goes on to AddVersionFiles, which logs and
            // refuses it.
            if (!localPath.isEmpty() && ThisFileCommon::CheckFileMd5AndSize(localPath, md5, size)) {
                LogDebug(QStringLiteral("文件一致：%1,%2,%3").arg(localPath, md5, size));
                continue;
            }
            AddVersionFiles(folder, localName, version, files);
            // Ends with the first default version that needs fetching, so a component adds at most
            // one version to the list.
            break;
        }
    }

    const QString title = project.Get_Name();
    ShowTaskBubble(title + QStringLiteral(" 项目开始同步"));
    if (files.isEmpty()) {
        // Nothing to fetch: no downloader and no transfer record, which would
        // never end.
        UiHub::Instance()->ShowTaskTrayMessage(title + QStringLiteral(" 项目完成同步"));
    } else {
        StartDownload(folder, files, QStringLiteral("项目:") + title, projectId);
    }
    // Stored as soon as the download is started. The result says whether this write worked and
    // nothing about the files.
    return SaveDownloadingProject(projectId, title, folder);
}

// Works from the cache without a request. The project must have been read by ApiGetProject before,
// because ApiGetProjectList keeps components without their versions.
bool Voq_UserProject_DataDriver::DownloadComponentFiles(int projectId, int componentId, int versionId)
{
    const QString answer = PickFolder(QStringLiteral("选择另存的目录:"), QDir::homePath());
    if (answer.isEmpty())
        return false;
    const QString folder = AsFolder(answer);
    ProjectDataModel project;
    GetProject(projectId, project);
    // An unknown id gives an empty record here and in the next line, not an error.
    const ProjectDataModel component = project.GetChildren().value(componentId);
    const ProjectDataModel version = component.GetChildren().value(versionId);
    QMap<QString, ProjectFileEntry> files;
    if (!AddVersionFiles(folder, component.Get_Name(), version, files))
        return false;
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("组件:") + component.Get_Name() + QStringLiteral(",开始下载"));
    // Passes 0 instead of the project's id, and the chosen folder is not stored, so the project's
    // own download folder stays as it was.
    StartDownload(folder, files, QStringLiteral("组件:") + component.Get_Name() + QStringLiteral(",下载"), 0);
    return true;
}

void Voq_UserProject_DataDriver::Slot_tasks_file_loaded(QString path)
{
    Q_UNUSED(path);
    if (!m_currentDownloader || m_currentDownloader->PendingUrlCount() != 0)
        return;
    // Title and project id are read before the loader is given up; clearing the pointer afterwards
    // makes a later call return at the check above.
    ShowTaskBubble(m_currentDownloader->GetTitle() + QStringLiteral("完成"));
    MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveDownloadingProjectId(m_currentDownloader->GetProjectId());
    m_currentDownloader->deleteLater();
    m_currentDownloader = nullptr;
}
