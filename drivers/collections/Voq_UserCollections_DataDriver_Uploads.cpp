// The collections driver: the user's model uploads and their queue.
#include "drivers/collections/Voq_UserCollections_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/session/UiHub.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimerEvent>
#include <QUrl>

using namespace ThisJsonCommon;

namespace {

// Each tick takes one task and waits for its upload, so this is the pause before the next look at
// the queue and not a limit on the upload time.
const int kUploadTickMs = 500;
// Sent when a task's category is below 1, which is also what a missing or non-numeric category in
// the key map turns into.
const int kDefaultCategory = 597;

// Guards g_picker, which is shared by all instances of the driver.
QMutex g_uploadPickerMutex;
Voq_UserCollections_DataDriver::FilePicker g_picker;

TransferHistory_DataDriver *History()
{
    return MMSCMibSingleton<TransferHistory_DataDriver>::instance();
}

// Asked anew at each use, because the user can switch to another album while an upload is running.
int CurrentAlbumId()
{
    return MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
}

// The form's names for a file type: the file field and the MD5 field.
void FieldsOfType(int fileType, QString &fileField, QString &md5Field)
{
    switch (fileType) {
    case 2:
        fileField = QStringLiteral("max_model");
        md5Field = QStringLiteral("max_md5");
        break;
    case 3:
        fileField = QStringLiteral("ue4_model");
        md5Field = QStringLiteral("ue4_md5");
        break;
    // Type 1 and every number not listed above use the SketchUp names.
    default:
        fileField = QStringLiteral("skp_model");
        md5Field = QStringLiteral("md5");
        break;
    }
}

} // namespace

// Hands back the previous picker so that the caller can put it back later. An empty one restores
// the normal file dialog in PickFiles.
Voq_UserCollections_DataDriver::FilePicker Voq_UserCollections_DataDriver::SetFilePicker(FilePicker picker)
{
    QMutexLocker guard(&g_uploadPickerMutex);
    FilePicker previous = g_picker;
    g_picker = std::move(picker);
    return previous;
}

QStringList Voq_UserCollections_DataDriver::PickFiles(const QString &caption, const QString &nameFilter)
{
    FilePicker picker;
    {
        // The picker is copied under the lock and called outside it. It may stay open for long or
        // call SetFilePicker itself, which would deadlock on a mutex that is still held.
        QMutexLocker guard(&g_uploadPickerMutex);
        picker = g_picker;
    }
    if (picker)
        return picker(caption, nameFilter);
    return MessageAsker::PickOpenFiles(nullptr, caption, QString(), nameFilter, MessageAsker::NameListing);
}

// Stands in when a task has no thumbnail of its own; types other than 2 and 3 get the SketchUp
// picture.
QString Voq_UserCollections_DataDriver::DefaultThumbnail(int fileType)
{
    const char *name = fileType == 2 ? "bg_max_file.png" : fileType == 3 ? "bg_ue4_file.png" : "bg_skp_file.png";
    return ProgramDir() + QStringLiteral("etc/") + QLatin1String(name);
}

QString Voq_UserCollections_DataDriver::UploadTitle(const QString &name)
{
    return QStringLiteral("我的模型上传:%1").arg(name);
}

// ----- Producers -------------------------------------------------------------------

int Voq_UserCollections_DataDriver::PickSkpFilesToUpload()
{
    const QStringList files = PickFiles(tr("选择要上传的模型文件-可多项选择,同名的缩略图片文件请放同一目录下"),
                                        QStringLiteral("SketchUp Files (*.skp)"));
    if (files.isEmpty())
        return 0;
    // Taken once, before the hashing and the server lookup, so the whole batch goes to the album
    // that was open when the files were picked.
    const int albumId = CurrentAlbumId();
    QList<UploadTaskDataModel> tasks;
    for (const QString &file : files)
        tasks << UploadTaskDataModel(albumId, QString(), file, QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(file)), 1);
    // QueueUploadBatch calls this only for files the server does not know yet; returning false
    // stops the rest of the batch.
    QueueUploadBatch(tasks, [this](UploadTaskDataModel &task) {
        const QString path = task.Get_FilePath();
        // The last ".skp" in any letter case. For "D:/m/chair.skp" it is at 10, so the first 10
        // characters plus ".png" give "D:/m/chair.png".
        const int suffix = path.lastIndexOf(QLatin1String(".skp"), -1, Qt::CaseInsensitive);
        if (suffix < 0) {
            task.Set_ThumbPath(DefaultThumbnail(2));
            task.Set_FileType(2);
            return true;
        }
        // The picture beside the file, or the one stored in it, written as
        // <name>.png (never over the SketchUp file itself).
        QString picture = path.left(suffix) + QStringLiteral(".png") + path.mid(suffix + 4);
        // The check redirects picture to the image it finds. Only when there is none is the one
        // stored in the model written out, and picture then still names the .png file.
        if (!HasThumbnailBeside(picture) && !ThisImageCommon::MakeThumbFromFile(path)) {
            const QString text = QStringLiteral("操作失败:ApiUploadFileToAlbum.生成缩略图失败");
            LogWarn(text);
            UiHub::Instance()->ShowTaskTrayMessage(text);
            return false;
        }
        task.Set_ThumbPath(picture);
        return true;
    });
    // The number of files picked, which can be higher than the number queued: known models go
    // straight to the album, and a missing thumbnail ends the batch early.
    return files.size();
}

int Voq_UserCollections_DataDriver::PickZipFilesToUpload(const QString &file, const QString &name)
{
    // A path given by the caller is used as it is, without a dialog.
    const QStringList files = file.isEmpty()
                                  ? PickFiles(tr("选择要上传的模型文件-可多项选择,同名的缩略图片文件请放同一目录下"),
                                              QStringLiteral("ZIP Files (*.zip)"))
                                  : QStringList{file};
    if (files.isEmpty())
        return 0;
    const int albumId = CurrentAlbumId();
    QList<UploadTaskDataModel> tasks;
    for (const QString &path : files)
        tasks << UploadTaskDataModel(albumId, name, path, QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(path)), 3);
    QueueUploadBatch(tasks, [this](UploadTaskDataModel &task) {
        QString picture = task.Get_FilePath();
        picture.replace(QLatin1String(".zip"), QLatin1String(".png"));
        // An empty path is allowed here: ApiUploadFileToAlbum puts in the default picture for the
        // type, so a missing thumbnail does not stop a ZIP batch.
        task.Set_ThumbPath(HasThumbnailBeside(picture) ? picture : QString());
        return true;
    });
    return files.size();
}

// Tries the endings in a fixed order and the first file found wins: for "chair.png" it looks for
// chair.jpg, chair.jpeg, chair.png and chair.bmp. The path is changed only on success, and
// PickSkpFilesToUpload relies on that when it has a picture made.
bool Voq_UserCollections_DataDriver::HasThumbnailBeside(QString &picturePath)
{
    QString stem = picturePath;
    stem.replace(QLatin1String(".png"), QLatin1String("."));
    for (const char *ending : {"jpg", "jpeg", "png", "bmp"}) {
        const QString candidate = stem + QLatin1String(ending);
        if (QFileInfo(candidate).isFile()) {
            picturePath = candidate;
            return true;
        }
    }
    return false;
}

// Looks up the whole batch with one request, then settles file by file: a known model is only
// added to the album, a new one gets a history record, a thumbnail and a place in the queue.
void Voq_UserCollections_DataDriver::QueueUploadBatch(QList<UploadTaskDataModel> tasks,
                                                      const std::function<bool(UploadTaskDataModel &)> &settleThumb)
{
    QStringList md5s;
    for (const UploadTaskDataModel &task : qAsConst(tasks))
        md5s << task.Get_FileMd5();
    // A failed lookup leaves every file new.
    QMap<QString, ShowItemDataModel> known;
    ApiGetModelDetailListByMd5(md5s, known);
    bool queued = false;
    for (UploadTaskDataModel &task : tasks) {
        const QString title = UploadTitle(QFileInfo(task.Get_FilePath()).baseName());
        if (!task.Get_FileMd5().isEmpty() && known.contains(task.Get_FileMd5())) {
            task.Set_Row(known.value(task.Get_FileMd5()));
            task.Set_OnServer(true);
            AddKnownModelToAlbum(task, title);
            continue;
        }
        int recordId = 0;
        // Added before the thumbnail is settled, so a file that fails there still appears in the
        // history.
        History()->AddUploadRecord(recordId, title, task.Get_FilePath());
        task.Set_Id(recordId);
        if (!settleThumb(task)) {
            // The batch stops here; the record of this file does not wait on.
            History()->SetTransferResult(recordId, 3);
            // Files queued before this one are still uploaded, since the timer is started after
            // the loop; later files get neither a record nor a task.
            break;
        }
        AppendUploadTask(task);
        queued = true;
    }
    if (queued)
        StartUploadTimer();
}

void Voq_UserCollections_DataDriver::AddKnownModelToAlbum(const UploadTaskDataModel &task, const QString &title)
{
    UiHub::ApiStartLoading();
    // Uses the server's model id from the row, so Set_Row must have been called on the task
    // before.
    const bool added = ApiAddModelToAlbum(task.Get_AlbumId(), task.Get_Row().Get_Id());
    UiHub::Instance()->ShowTaskTrayMessage(title + (added ? QStringLiteral(",成功")
                                              : QStringLiteral(",失败;error:server add fail.可能已经收藏了")));
    UiHub::ApiCloseLoading();
}

void Voq_UserCollections_DataDriver::AppendUploadTask(const UploadTaskDataModel &task)
{
    // The lock covers just the append, so a task can be added while timerEvent is waiting for an
    // upload.
    QMutexLocker guard(&m_uploadQueueMutex);
    m_uploadQueue.append(task);
}

QList<UploadTaskDataModel> Voq_UserCollections_DataDriver::GetUploadQueue()
{
    QMutexLocker guard(&m_uploadQueueMutex);
    // Returns a copy taken under the lock; changing it does not touch the queue.
    return m_uploadQueue;
}

// Numbers only the tasks of the given album, from 1 on. With queued albums 5, 7, 5 a call for
// album 5 fills keys 1 and 2 and returns 2, which ApiGetAlbumModels uses as the offset for its
// server rows.
int Voq_UserCollections_DataDriver::GetAlbumUploadTasks(int albumId, QMap<int, ShowItemDataModel> &rows)
{
    QMutexLocker guard(&m_uploadQueueMutex);
    int k = 0;
    for (const UploadTaskDataModel &task : qAsConst(m_uploadQueue)) {
        if (task.Get_AlbumId() != albumId)
            continue;
        ++k;
        ShowItemDataModel row = task.GetTaskRow();
        row.Set_Name(k == 1 ? QStringLiteral("正在上传") : QStringLiteral("等待上传"));
        rows.insert(k, row);
    }
    return k;
}

// ----- The queue and the upload ------------------------------------------------------

void Voq_UserCollections_DataDriver::StartUploadTimer()
{
    // An id of 0 means that no timer runs, so repeated calls from the producers do not start a
    // second one.
    if (m_uploadTimerId == 0)
        m_uploadTimerId = startTimer(kUploadTickMs);
}

void Voq_UserCollections_DataDriver::KillUploadTimer()
{
    if (m_uploadTimerId != 0) {
        killTimer(m_uploadTimerId);
        // Back to 0, or StartUploadTimer would take the dead timer for a running one and later
        // tasks would stay in the queue.
        m_uploadTimerId = 0;
    }
}

void Voq_UserCollections_DataDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_uploadTimerId || m_uploadTimerId == 0) {
        QObject::timerEvent(event);
        return;
    }
    UploadTaskDataModel head;
    int queued = 0;
    {
        // The head is copied and the lock released before the upload, which can take long. The
        // task itself stays in the queue meanwhile, so the album view goes on showing it.
        QMutexLocker guard(&m_uploadQueueMutex);
        queued = m_uploadQueue.size();
        if (queued > 0)
            head = m_uploadQueue.first();
    }
    // The timer ends itself on the first tick that finds nothing; each producer starts it again
    // after appending.
    if (queued == 0) {
        KillUploadTimer();
        return;
    }
    // Waits for the end; the timer does not tick into this object meanwhile.
    ApiUploadFileToAlbum(head.Get_AlbumId(), head.Get_Category(), head.Get_Name(), head.Get_FilePath(),
                         head.Get_FileMd5(), head.Get_ThumbPath(), head.Get_Id(), head.Get_FileType(),
                         head.Get_PackingFolder());
    // Done either way: a failed upload is not tried again.
    QMutexLocker guard(&m_uploadQueueMutex);
    // The first task is still the one just uploaded, because new tasks are appended only at the
    // end.
    if (!m_uploadQueue.isEmpty())
        m_uploadQueue.removeFirst();
}

// Sends one file as a multipart form and returns when the transfer has ended. True means that the
// server now has the model, whether through this upload or from before.
bool Voq_UserCollections_DataDriver::ApiUploadFileToAlbum(int albumId, int category, QString name,
                                                          const QString &filePath, const QString &fileMd5,
                                                          const QString &thumbPath, int recordId, int fileType,
                                                          const QString &packingFolder)
{
    // False announces the start and true, further down, the end; both go out only while the task's
    // album is the one on show.
    if (CurrentAlbumId() == albumId)
        emit signal_file_upload_done(false, fileMd5, QString());
    if (name.isEmpty() && QFileInfo::exists(filePath))
        name = QFileInfo(filePath).baseName();

    QString fileField, md5Field;
    FieldsOfType(fileType, fileField, md5Field);
    StringMap fields;
    fields.insert(QStringLiteral("name"), name);
    fields.insert(QStringLiteral("category"), QString::number(category < 1 ? kDefaultCategory : category));
    // The MD5 goes under the field that belongs to the file type, for instance max_md5 beside
    // max_model for type 2.
    fields.insert(md5Field, fileMd5);
    StringMap files;
    files.insert(fileField, filePath);
    files.insert(QStringLiteral("thumb"), thumbPath.isEmpty() ? DefaultThumbnail(fileType) : thumbPath);
    const QUrl url(QString::fromStdString(HOST_REST) + QString::fromStdString(API_MODEL_ALBUM)
                   + QStringLiteral("/%1").arg(albumId));

    auto *uploader = new Voq_UserProject_Uploader();
    // Connected before sending, so that no progress or end signal is missed. The returned record
    // is the one marked as failed when the upload is refused below.
    const int boundRecord = uploader->ConnectTransferSignals(QString(), filePath, recordId);
    const QString token = MMSCMibSingleton<Login_DataDriver>::instance()->GetToken();
    if (!uploader->UploadMultipartAndWait(url, fields, files, token)) {
        // Refused before anything was sent (a missing or empty file, a bad
        // address): no end will come, so the wait ends here and the record
        // shows the failure.
        LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::ApiUploadFileToAlbum refused %1: %2")
                    .arg(filePath, uploader->GetErrorText()));
        History()->slot_ModelFile_Finishedloading(boundRecord, false);
    }
    const QString reply = QString::fromUtf8(uploader->GetReplyData());
    // Deleted through the event loop and not at once, so events still pending for the uploader do
    // not reach a destroyed object. The reply has been copied out before.
    uploader->deleteLater();

    bool ok = false;
    Json::Value root;
    if (Parse(reply, &root)) {
        // The status is read from the JSON body of the reply.
        const int status = GetInt(root, "status");
        // 403: the server has the model already, which is what was wanted.
        ok = status == 200 || status == 201 || status == 403;
        if (ok)
            UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("我的模型上传:%1,成功").arg(name));
    } else {
        ReportFailure(QStringLiteral("ApiUploadFileToAlbum"), reply);
    }

    // Compared again after the wait, since the user may have opened another album during the
    // upload.
    if (CurrentAlbumId() == albumId) {
        emit signal_file_upload_done(true, fileMd5, reply);
        if (fileType != 1)
            emit signal_file_upload_list_changed();
    }
    // Album 0 is what models from the plug-in's notice file are queued with; this signal goes out
    // whichever album is on show.
    if (albumId == 0)
        emit signal_look_album(0);

    // Only tasks made by packing carry a folder. The removal comes last, when the transfer no
    // longer needs the archive or the thumbnail, and it also follows a failure, because the task
    // is not tried again.
    if (!packingFolder.isEmpty()) {
        // The packing's own archive and folder; a file the user picked is
        // never deleted, whatever its name.
        QFile::remove(filePath);
        ThisFileCommon::RemoveDirRecursive(packingFolder, false);
    }
    return ok;
}
