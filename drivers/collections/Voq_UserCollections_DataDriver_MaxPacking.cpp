// The collections driver: 3ds Max models packed into ".3vq" archives for
// upload, from the 3ds Max plug-in's notice file or from a key map.
#include "drivers/collections/Voq_UserCollections_DataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/ToolConstants.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "platform/archives/Format7zHandler.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTextStream>

namespace {

namespace FILE_LOCAL {
// Joined to UserDataDir both where the file is watched and where it is read, so the two places
// must keep sharing this one name.
const char kNoticeFileName[] = "t_max";
} // namespace FILE_LOCAL

// Starts each log line of the key-map method; the ending tells which exit was taken: -0 for too
// few keys, -1 for a missing model file, -2 for the end of the run.
const char kMapLog[] = "Convert3rdMaxPluginNoticeToUploadFileTask: ";

// Appended straight to a folder's path, so the archive lies beside the folder and not in it, and
// 7-Zip does not meet its own output while packing. The constant has to bring its own dot: folder
// "w/chair" with ".3vq" gives "w/chair.3vq".
QString ArchiveExt()
{
    return QString::fromStdString(MODEL_ARCHIVE_EXT);
}

} // namespace

void Voq_UserCollections_DataDriver::ClearMaxModelScriptFolder()
{
    ThisFileCommon::RemoveDirRecursive(ProgramDir() + QString::fromStdString(MAX_MODEL_SCRIPT_DIR), true);
}

// ----- Packing -----------------------------------------------------------------------

bool Voq_UserCollections_DataDriver::PackFolder(const QString &folder, const QString &archive)
{
    // The shipped program's name; the wrapper takes the configured 7-Zip
    // program when there is none beside the client.
    QString program = ProgramDir() + QString::fromStdString(EXT_TOOLS_DIR) + QString::fromStdString(MODEL_7Z_EXE_NAME);
    program.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // 7-Zip adds to an archive that is there: a leftover would carry old files.
    if (QFileInfo::exists(archive))
        QFile::remove(archive);
    // Lives on the stack of PackFolder, so the method must not return before the packer has
    // reported its end.
    Format7zHandler packer(program, QString::fromStdString(ServerConfig::ModelArchivePassword()), nullptr);
    QEventLoop loop;
    // Set by the handler, since the result may arrive while Call7zWithArgs is still running. A
    // quit() before exec() has no effect, and entering the loop then would wait for a signal that
    // has already passed.
    bool ended = false;
    bool success = false;
    connect(&packer, &Format7zHandler::Signal_return_back_handle_result, &loop, [&](bool ok, QString) {
        success = ok;
        ended = true;
        loop.quit();
    });
    packer.Call7zWithArgs(true, folder, archive);
    if (!ended)
        loop.exec();
    // Both are needed: the packer's own result and an archive that is really on disk.
    if (success && QFileInfo(archive).isFile())
        return true;
    LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::PackFolder: %1 was not packed into %2").arg(folder, archive));
    return false;
}

void Voq_UserCollections_DataDriver::CopySideFile(const QString &packingFolder, const QString &sideFile)
{
    // The side file keeps its place below the drive inside the packing folder.
    QString below = ThisStringCommon::TextAfterColon(sideFile);
    below.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes go, so that the rest is a relative path: "/maps/wood.jpg" becomes
    // "maps/wood.jpg" and lands in the maps folder below the packing folder.
    while (below.startsWith(QLatin1Char('/')))
        below.remove(0, 1);
    // An empty result means the joined path would leave the packing folder, for instance through
    // ".." parts; such a file is logged and left out, and the other side files still go in.
    const QString target = TransferPaths::JoinInside(packingFolder, below);
    if (target.isEmpty()) {
        LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::CreateUploadTaskFromMaxFolder skipped %1: it leads out of %2")
                    .arg(sideFile, packingFolder));
        return;
    }
    // The side file may sit several folders deep, so its parent folders must exist before the
    // copy.
    MakeFolderPath(QFileInfo(target).absolutePath());
    ThisFileCommon::CopyFileTo(sideFile, target, false);
}

// ----- The plug-in's notice file -----------------------------------------------------

void Voq_UserCollections_DataDriver::WatchMaxPluginNoticeFile()
{
    m_noticeFilePath = UserDataDir + QLatin1String(FILE_LOCAL::kNoticeFileName);
    // Notices written while the client was not running are handled at once; otherwise an empty
    // file is created, because QFileSystemWatcher cannot watch a path that does not exist.
    if (QFileInfo::exists(m_noticeFilePath)) {
        ReadMaxPluginNoticeFile();
    } else {
        QFile empty(m_noticeFilePath);
        if (empty.open(QIODevice::WriteOnly))
            empty.close();
    }
    // Made once, so a second call does not connect the slot twice and read each change twice.
    if (!m_noticeWatcher) {
        m_noticeWatcher = new QFileSystemWatcher(this);
        connect(m_noticeWatcher, &QFileSystemWatcher::fileChanged, this,
                &Voq_UserCollections_DataDriver::slot_noticefileChanged);
    }
    // Added last: on the first call the emptying done by ReadMaxPluginNoticeFile above does not
    // yet come back as a change.
    m_noticeWatcher->addPath(m_noticeFilePath);
}

void Voq_UserCollections_DataDriver::slot_noticefileChanged(QString path)
{
    LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::slot_noticefileChanged:%1").arg(path));
    if (path.size() < 3)
        return;
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("开始上传MAX新模型到云客户端..."));
    ReadMaxPluginNoticeFile();
}

void Voq_UserCollections_DataDriver::slot_noticefromMaxPlugin(QByteArray data)
{
    Q_UNUSED(data);
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("开始上传MAX新模型到云客户端..."));
}

void Voq_UserCollections_DataDriver::ReadMaxPluginNoticeFile()
{
    // The member is empty until WatchMaxPluginNoticeFile has run, so the same path is built here
    // for a reading without a watch.
    const QString path =
        m_noticeFilePath.isEmpty() ? UserDataDir + QLatin1String(FILE_LOCAL::kNoticeFileName) : m_noticeFilePath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("上传MAX新模型失败:error 0"));
        LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::ReadMaxPluginNoticeFile cannot open %1").arg(path));
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (in.status() != QTextStream::Ok) {
            UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("上传MAX新模型失败:error 1"));
            LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::ReadMaxPluginNoticeFile cannot read %1").arg(path));
            break;
        }
        lines << line;
    }
    // Closed here because the same QFile object is opened again below for writing.
    file.close();
    LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::ReadMaxPluginNoticeFile last line:%1")
                .arg(lines.isEmpty() ? QString() : lines.last()));
    // Emptied before the models are packed: packing waits in the event loop,
    // where a notice the plug-in adds meanwhile is read on its own, once, and
    // a trailing empty line does not keep the notices for a second reading.
    bool any = false;
    for (const QString &line : qAsConst(lines))
        any = any || !line.isEmpty();
    // Truncating is itself a change the watcher reports, which leads back into this method. That
    // second reading finds no text and so does not truncate again, which ends the chain.
    if (any && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    for (const QString &line : qAsConst(lines))
        CreateUploadTaskFromMaxFolder(line);
}

void Voq_UserCollections_DataDriver::CreateUploadTaskFromMaxFolder(const QString &line)
{
    // Empty parts are kept so that the positions hold. In "a|b|D:/m/chair.max||D:/m/wood.jpg"
    // field 2 is the model, field 3 is empty and skipped, and field 4 is a side file. Blank lines
    // give one field and drop out at the size check.
    const QStringList fields = line.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (fields.size() < 3)
        return;
    const QFileInfo model(fields.at(2));
    if (!model.isFile())
        return;
    // The packing folder takes the model's name up to its first dot: "chair.v2.max" is packed in
    // "chair" below the user's temporary folder.
    const QString folder = TransferPaths::JoinInside(UserConfig().tempLocalsDir, model.baseName());
    if (folder.isEmpty()) {
        LogWarn(QStringLiteral("Voq_UserCollections_DataDriver::CreateUploadTaskFromMaxFolder: no folder for %1")
                    .arg(model.filePath()));
        return;
    }
    MakeFolderPath(folder);
    const QString copied = folder + QLatin1Char('/') + model.fileName();
    ThisFileCommon::CopyFileTo(model.filePath(), copied, false);
    for (int i = 3; i < fields.size(); ++i) {
        if (!fields.at(i).isEmpty())
            CopySideFile(folder, fields.at(i));
    }

    const QString archive = folder + ArchiveExt();
    PackFolder(folder, archive);  // a failure shows as the upload's failure
    // Album 0, no name and type 2. The MD5 is that of the archive, so it can only be taken after
    // packing; the empty name is later filled from the archive's base name by
    // ApiUploadFileToAlbum.
    UploadTaskDataModel task(0, QString(), archive, QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(archive)), 2);
    int recordId = 0;
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->AddUploadRecord(
        recordId, UploadTitle(QFileInfo(archive).baseName()), archive);
    // Ties the queued task to its history record, so the record has to be added before the task is
    // appended.
    task.Set_Id(recordId);
    task.Set_ThumbPath(ThisImageCommon::MakeMaxThumb(copied));
    // Marks the archive and this folder as the packing's own: ApiUploadFileToAlbum deletes both
    // once the upload has ended, whether it succeeded or not.
    task.Set_PackingFolder(folder);
    AppendUploadTask(task);
    StartUploadTimer();
}

// ----- The key map -------------------------------------------------------------------

void Voq_UserCollections_DataDriver::Convert3rdMaxPluginNoticeToUploadFileTask(StringMap notice)
{
    // Refused before any folder is made or any file is moved.
    if (notice.size() < 5) {
        LogWarn(QLatin1String(kMapLog) + QStringLiteral("error -0."));
        return;
    }
    const QString modelFile = notice.value(QStringLiteral("model_file"));
    const QString thumbFile = notice.value(QStringLiteral("thumb_file"));
    const QString modelName = notice.value(QStringLiteral("model_name"));
    const int category = notice.value(QStringLiteral("model_ctg")).toInt();  // 0 when not a number
    if (!QFileInfo(modelFile).isFile()) {
        LogWarn(QLatin1String(kMapLog) + QStringLiteral("error -1:%1").arg(modelFile));
        return;
    }

    // M and the folder beside it that keeps the export and the picture.
    const QString modelFolder = QFileInfo(modelFile).absolutePath();
    // For a model in "w/chair" this is "w/chair_etc", and the archive becomes "w/chair.3vq". Lying
    // beside the model folder, it stays out of the archive and survives the removal of that
    // folder.
    const QString etcFolder = modelFolder + QStringLiteral("_etc");
    MakeFolderPath(etcFolder);
    const QString dae = modelFolder + QStringLiteral("/main.max.dae");
    // The export leaves the model folder before packing, so the archive does not carry it. The
    // source is deleted only after the copy has succeeded.
    if (ThisFileCommon::CopyFileTo(dae, etcFolder + QStringLiteral("/main.dae"), false))
        QFile::remove(dae);
    // The complete suffix is everything after the first dot: "shot.v2.png" is stored as
    // "model_voq.v2.png".
    const QString thumb = etcFolder + QStringLiteral("/model_voq.") + QFileInfo(thumbFile).completeSuffix();
    // A picture the user chose elsewhere is only copied: it is not ours to delete.
    if (ThisFileCommon::CopyFileTo(thumbFile, thumb, false) && TransferPaths::IsInside(modelFolder, thumbFile))
        QFile::remove(thumbFile);

    const QString archive = modelFolder + ArchiveExt();
    const bool packed = PackFolder(modelFolder, archive);
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    const int albumId = cache->GetCurrentAlbumId();
    // The MD5 is that of the model file, not of the archive, and must be taken before the model
    // folder is removed below. The server lookup further down uses the same value.
    UploadTaskDataModel task(albumId, modelName, archive, QString::fromLatin1(ThisFileCommon::GetFileMd5Hex(modelFile)),
                             2);
    task.Set_Category(category);
    // After a failed packing the folder may be the only place that holds the model, so it is
    // removed only when the archive exists.
    if (packed)
        ThisFileCommon::RemoveDirRecursive(modelFolder, false);
    else
        LogWarn(QLatin1String(kMapLog) + QStringLiteral("the model folder %1 stays: it was not packed").arg(modelFolder));

    QMap<QString, ShowItemDataModel> known;
    ApiGetModelDetailListByMd5(QStringList{task.Get_FileMd5()}, known);
    // A failed lookup leaves the map empty, and the model then counts as new. An empty MD5 is
    // ruled out first, so that it cannot match a record that came without one.
    if (!task.Get_FileMd5().isEmpty() && known.contains(task.Get_FileMd5())) {
        task.Set_Row(known.value(task.Get_FileMd5()));
        task.Set_OnServer(true);
    }
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("开始上传MAX新模型到云端，可以从客户端传输记录中查看进度。"));
    const QString title = UploadTitle(modelName);
    bool queued = false;
    if (task.Get_OnServer()) {
        AddKnownModelToAlbum(task, title);  // the archive and the etc folder stay
    } else {
        int recordId = 0;
        MMSCMibSingleton<TransferHistory_DataDriver>::instance()->AddUploadRecord(recordId, title, archive);
        task.Set_Id(recordId);
        task.Set_ThumbPath(QFileInfo(thumb).isFile() ? thumb : QString());  // none: the default picture
        // The etc folder, not the model folder, is what the upload removes at its end together
        // with the archive; the thumbnail in it is needed until then.
        task.Set_PackingFolder(etcFolder);
        AppendUploadTask(task);
        queued = true;
    }
    // The list is only announced as changed when the album on show is the one this task belongs
    // to.
    if (cache->GetCurrentAlbumId() == albumId)
        emit signal_file_upload_list_changed();
    if (queued)
        StartUploadTimer();
    LogWarn(QLatin1String(kMapLog) + QStringLiteral("succ -2."));
}
