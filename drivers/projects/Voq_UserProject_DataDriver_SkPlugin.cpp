// The project driver: whole projects handed over by the SketchUp plug-in
// through its notice file "t" and task code 900.
#include "drivers/projects/Voq_UserProject_DataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/projects/Voq_UserProject_Uploader.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/session/UiHub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTextStream>

namespace {

namespace FILE_LOCAL {
// The name is appended to UserDataDir directly, with no separator in between, so UserDataDir has
// to end with one.
const char kNoticeFileName[] = "t";
} // namespace FILE_LOCAL

// Size limit for the start-up check in InitCheckRun: a notice of 10 bytes is passed over, one of
// 11 is handled. The change slot does not use it and tests for an empty line instead.
const qint64 kNoticeMinBytes = 10;

// The failure in the tray and, when given, the warning in the log.
void Fail(const QString &message, const char *warning)
{
    UiHub::Instance()->ShowTaskTrayMessage(message);
    if (warning)
        LogWarn(QString::fromUtf8(warning));
}

// Reads UTF-8 lines to the end; false when reading failed on the way.
bool ReadLines(QFile &file, QStringList &lines)
{
    QTextStream in(&file);
    // Set before the first read, because Qt 5 otherwise decodes with the locale's codec and
    // Chinese paths and titles could come out garbled.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (in.status() != QTextStream::Ok)
            return false;
        lines << line;
    }
    return true;
}

} // namespace

// Stores the notice path, makes sure the file exists and puts it under watch. The watcher is
// created and connected once, so a repeated call adds the path again without a second connection
// that would run the slot twice per change.
void Voq_UserProject_DataDriver::WatchSkPluginNoticeFile()
{
    m_noticeFilePath = UserDataDir + QLatin1String(FILE_LOCAL::kNoticeFileName);
    // QFileSystemWatcher refuses a path that does not exist, hence the empty file. The existence
    // test matters as well: opening with WriteOnly truncates, which would wipe a notice already
    // waiting for InitCheckRun.
    if (!QFileInfo::exists(m_noticeFilePath)) {
        QFile empty(m_noticeFilePath);
        if (empty.open(QIODevice::WriteOnly))
            empty.close();
    }
    if (!m_noticeWatcher) {
        m_noticeWatcher = new QFileSystemWatcher();
        connect(m_noticeWatcher, &QFileSystemWatcher::fileChanged, this,
                &Voq_UserProject_DataDriver::slot_noticefileChanged);
    }
    m_noticeWatcher->addPath(m_noticeFilePath);
}

// Picks up a notice that was written while nobody was watching, by calling the change slot
// directly. A missing file has size 0 and gives false. True means that the slot ran, not that a
// project was uploaded.
bool Voq_UserProject_DataDriver::InitCheckRun()
{
    const QString path =
        m_noticeFilePath.isEmpty() ? UserDataDir + QLatin1String(FILE_LOCAL::kNoticeFileName) : m_noticeFilePath;
    if (QFileInfo(path).size() <= kNoticeMinBytes)
        return false;
    // The slot logs this text and checks its length, but reads the notice from its own path. The
    // 13 characters pass its minimum of 3.
    slot_noticefileChanged(QStringLiteral("InitCheckRun!"));
    return true;
}

// Turns the notice into a task: takes the last line as the path of the main model, hands it to
// UiHub under the plug-in task code and empties the file. The upload itself is not done here.
// Emptying the file is a change too, so the watcher can call the slot once more; that run stops at
// the empty line.
void Voq_UserProject_DataDriver::slot_noticefileChanged(const QString &path)
{
    LogDebug(QStringLiteral("Voq_UserProject_DataDriver::slot_noticefileChanged:%1").arg(path));
    if (path.size() < 3)
        return;
    UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("开始上传新项目..."));
    int biz = 0;
    // A failed query and any value other than 1 both end here. The notice keeps its content, so a
    // later InitCheckRun can find it again.
    if (!ApiIsBizUser(biz) || biz != 1) {
        UiHub::Instance()->ShowTaskTrayMessage(QStringLiteral("上传新项目失败,因为不是企业用户。"));
        return;
    }

    const QString noticePath =
        m_noticeFilePath.isEmpty() ? UserDataDir + QLatin1String(FILE_LOCAL::kNoticeFileName) : m_noticeFilePath;
    QString line;
    QFile notice(noticePath);
    if (!notice.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // No return is needed in this branch: the line stays empty and the test further down ends
        // the run.
        Fail(QStringLiteral("上传新项目失败:error 0"),
             "Voq_UserProject_DataDriver::slot_noticefileChanged:open file error -0.");
    } else {
        QStringList lines;
        if (!ReadLines(notice, lines)) {
            Fail(QStringLiteral("上传新项目失败:error 1"),
                 "Voq_UserProject_DataDriver::slot_noticefileChanged:read file error -1");
            return;
        }
        // The last line counts. "A" followed by "B" gives B, and a line break after B adds no
        // further line, but a blank line at the end makes the result empty and nothing is posted.
        if (!lines.isEmpty())
            line = lines.last();
    }
    notice.close();
    LogWarn(QStringLiteral("Voq_UserProject_DataDriver::slot_noticefileChanged:_recent_txt=") + line);
    if (line.isEmpty())
        return;

    StringMap args;
    args.insert(QStringLiteral("main_skp_path"), line);
    UiHub::Instance()->slot_ui_refresh_request_to_data_driver_args(AllDataDriverManager::TaskProjectFromSkPlugin, args,
                                                                   true);
    // Emptied, so the same project is not posted twice.
    QFile truncate(noticePath);
    if (truncate.open(QIODevice::WriteOnly | QIODevice::Truncate))
        truncate.close();
}

// Reads the project from a fixed layout beside the main model. For D:\work\house.skp the texts are
// in D:/work/house/house.txt, title on the first line and brief on the second, and the other
// components are the .skp files in D:/work/house. Each check that fails shows its own error number
// in the tray and returns false before anything is sent.
bool Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin(const QString &path)
{
    QString mainSkpPath = path;
    // Brings the path to the slash form that absoluteFilePath returns, so that both kinds of key
    // in the component map compare equal for the same file.
    mainSkpPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo main(mainSkpPath);
    const QString name = main.completeBaseName();
    const QString dir = main.absolutePath();
    const QString projectFolder = QStringLiteral("%1/%2").arg(dir, name);
    const QString textPath = QStringLiteral("%1/%2/%3.txt").arg(dir, name, name);

    QFile text(textPath);
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Fail(QStringLiteral("上传新项目失败:error 2"),
             "Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin:open file error -0");
        return false;
    }
    QStringList lines;
    if (!ReadLines(text, lines)) {
        Fail(QStringLiteral("上传新项目失败:error 3"),
             "Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin:read file error -1");
        return false;
    }
    text.close();
    // value() gives an empty string for a missing line, so a text file with one line reaches the
    // title and brief check as an empty brief instead of reading out of range.
    const QString title = lines.value(0);
    const QString brief = lines.value(1);

    const QDir folder(projectFolder);
    if (!folder.exists()) {
        Fail(QStringLiteral("上传新项目失败:error 4,无效的组件目录"),
             "Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin:read file error -3");
        return false;
    }
    const QFileInfoList listed = folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    if (listed.isEmpty()) {
        Fail(QStringLiteral("上传新项目失败:error 5,无效的组件"),
             "Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin:read file error -4");
        return false;
    }
    // Path to main flag: 1 for the main model, 0 for the others. The main model is inserted after
    // the loop so that its 1 replaces a 0 if the listing held the same path.
    QMap<QString, int> components;
    for (const QFileInfo &file : listed) {
        if (file.suffix().compare(QLatin1String("skp"), Qt::CaseInsensitive) == 0)
            components.insert(file.absoluteFilePath(), 0);
    }
    components.insert(mainSkpPath, 1);
    if (title.isEmpty() || brief.isEmpty()) {
        Fail(QStringLiteral("上传新项目失败:error 6,无效的标题(或简介)"),
             "Voq_UserProject_DataDriver::CreateMyProjectFromSkPlugin:read file error -5");
        return false;
    }

    // The server has given no id yet, so the attempt is noted with project id 0;
    // UploadProjectFolder saves it again with the real id. Success removes the note by title,
    // failure keeps it with status 1.
    SaveUploadingProject(0, title, mainSkpPath);
    const bool ok = UploadProjectFolder(title, brief, mainSkpPath, components);
    if (ok) {
        CancelUploadingProject(title);
    } else {
        Fail(QStringLiteral("上传新项目失败:error 8"), nullptr);
        UpdateUploadingProjectStatus(title, 1);
    }
    return ok;
}

// Works in three passes: create the project and its components on the server, register all files
// as one folder record, then send the files one after another. The first failure returns false at
// once; later files are not sent, and what was already created on the server is not removed here.
bool Voq_UserProject_DataDriver::UploadProjectFolder(const QString &title, const QString &brief,
                                                     const QString &mainSkpPath, const QMap<QString, int> &components)
{
    int projectId = 0;
    if (!ApiCreateProject(title, brief, projectId)) {
        LogDebug(QStringLiteral("ApiCreateProject:fail"));
        return false;
    }
    SaveUploadingProject(projectId, title, mainSkpPath);

    TransferHistory_DataDriver *history = MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    QMap<int, StringMap> entries;
    for (auto it = components.constBegin(); it != components.constEnd(); ++it) {
        QString jpegPath = it.key();
        // The thumbnail is expected beside its model under the same name: Door.SKP leads to
        // Door.jpeg.
        jpegPath.replace(QLatin1String(".skp"), QLatin1String(".jpeg"), Qt::CaseInsensitive);
        const QString componentName = QFileInfo(it.key()).baseName();
        int componentId = 0;
        if (!ApiCreateComponent(projectId, it.value() == 1 ? 1 : 0, componentName, componentId)) {
            LogDebug(QStringLiteral("ApiCreateComponent:fail"));
            return false;
        }
        StringMap entry;
        entry.insert(QStringLiteral("component_id"), QString::number(componentId));
        entry.insert(QStringLiteral("componet_name"), componentName);
        entry.insert(QStringLiteral("is_main"), it.value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        entry.insert(QStringLiteral("skp_path"), it.key());
        entry.insert(QStringLiteral("jpeg_path"), jpegPath);
        // The new task id ties the three passes together: it keys the size in the history record
        // and is the id that the file's uploader reports under.
        entries.insert(history->NewTaskId(), entry);
    }

    QMap<int, qint64> sizes;
    // The size of a task is model plus thumbnail, as both travel in one form: 4,000,000 and 50,000
    // bytes make 4,050,000. A file that is missing adds 0. The record is made before the first
    // upload so that progress signals find their task.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        qint64 size = 0;
        for (const char *key : {"skp_path", "jpeg_path"}) {
            const QFileInfo file(it->value(QLatin1String(key)));
            if (file.isFile())
                size += file.size();
        }
        sizes.insert(it.key(), size);
    }
    history->AddFolderUploadRecord(sizes, QStringLiteral("项目:%1").arg(title), mainSkpPath);

    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        auto *uploader = new Voq_UserProject_Uploader();
        // Bound before the call, because ApiCreateSkp makes a single-file record of its own only
        // when it gets no uploader.
        uploader->ConnectFolderTransferSignals(it.key());
        int skpId = 0;
        const bool sent = ApiCreateSkp(it->value(QStringLiteral("component_id")).toInt(),
                                       it->value(QStringLiteral("componet_name")), 1,
                                       it->value(QStringLiteral("skp_path")), it->value(QStringLiteral("jpeg_path")),
                                       skpId, uploader);
        // Its end is on its queued way to the transfer history.
        uploader->deleteLater();
        if (!sent) {
            LogDebug(QStringLiteral("ApiCreateSkp:fail"));
            return false;
        }
    }
    // Reached only when all files were accepted. The folder is passed with a closing slash:
    // D:/work/house.skp gives D:/work/.
    SaveDownloadingProject(projectId, title, QFileInfo(mainSkpPath).absolutePath() + QLatin1Char('/'));
    return true;
}
