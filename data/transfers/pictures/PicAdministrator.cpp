#include "data/transfers/pictures/PicAdministrator.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/ToolConstants.h"
#include "app/UserConfig.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimerEvent>

#include <sys/stat.h>

const char PicAdministrator::kRecordFile[] = ".thumbs.lst";

namespace {

QString WithSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString FirstSegment(const QString &text)
{
    return text.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
}

QString CleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

PicAdministrator::PicAdministrator()
{
    SetPictureFolder(UserConfig().imagesDir);
}

PicAdministrator::~PicAdministrator()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void PicAdministrator::SetPictureFolder(const QString &folder)
{
    m_pictureFolder = WithSlash(folder);
    RefreshDownloadFolder();
}

void PicAdministrator::RefreshDownloadFolder()
{
    // A model download folder below the picture folder is download content as
    // a whole.
    const QString download = WithSlash(ModelDownloadFolder::Current());
    m_downloadFolder = (download != m_pictureFolder && download.startsWith(m_pictureFolder)) ? download : QString();
}

QStringList PicAdministrator::ProtectedFolders()
{
    auto top = [](const std::string &constant) { return FirstSegment(QString::fromStdString(constant)); };
    return {top(UE4_ENGINE_DIR), top(FR_PLAN_CONFIG_DIR), top(NB_PLAN_CONFIG_DIR), QStringLiteral("cache"),
            top(BACKUP_DOWNLOAD_DIR)};
}

QString PicAdministrator::RelativePath(const QString &path) const
{
    return CleanAbsolute(path).mid(m_pictureFolder.size());
}

bool PicAdministrator::IsOutsideDownloads(const QString &path) const
{
    if (!TransferPaths::IsInside(m_pictureFolder, path))
        return false;
    const QString full = CleanAbsolute(path);
    if (!m_downloadFolder.isEmpty() && full.startsWith(m_downloadFolder))
        return false;
    const QString relative = RelativePath(path);
    if (!relative.contains(QLatin1Char('/')))
        return relative != QLatin1String(kRecordFile);  // directly in the picture folder
    return !ProtectedFolders().contains(FirstSegment(relative));
}

bool PicAdministrator::IsCachePicture(const QString &path) const
{
    return IsOutsideDownloads(path) && IsRemembered(path);
}

void PicAdministrator::Start()
{
    RefreshDownloadFolder();
    LoadRecord();
    LoadCurrentQueue();
    SaveRecord();
    if (m_timerId == 0)
        m_timerId = startTimer(kTickMs);
}

void PicAdministrator::Slot_Thumb_Finishedloading(QString _local_path)
{
    // Only the thumbnail downloaders report here: what they saved is the
    // cache's, unless it lies where downloads keep their files.
    if (!IsOutsideDownloads(_local_path))
        return;
    const QString path = CleanAbsolute(_local_path);
    // The size it was saved with: a picture found shorter or longer later was
    // cut or changed, and is fetched again.
    const QFileInfo info(path);
    Remember(path, info.isFile() ? info.size() : -1);
    QMutexLocker guard(&m_queueLock);
    // Saved again: it is the newest now, so it goes last.
    m_queue.removeAll(path);
    m_queue.append(path);
    MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("qqueue_local_pic_path.size=%1").arg(m_queue.size()),
                                                  0);
}

void PicAdministrator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    CutQueue();
}

void PicAdministrator::CutQueue()
{
    int surplus = 0;
    {
        QMutexLocker guard(&m_queueLock);
        surplus = m_queue.size() > kKeep ? m_queue.size() - kKeep : 0;
        for (int i = 0; i < surplus; ++i)
            m_deleteList.append(m_queue.takeFirst());
    }
    if (surplus > 0) {
        RefreshDownloadFolder();  // the user may have chosen another one meanwhile
        SweepUnnecessaryPic();
        SaveRecord();
    }
}

void PicAdministrator::SweepUnnecessaryPic()
{
    QMutexLocker guard(&m_deleteLock);
    MMSCMibSingleton<FileLogger>::instance()->Log(
        QStringLiteral("PicAdministrator::SweepUnnecessaryPic(),待删除=%1").arg(m_deleteList.size()), 0);
    for (const QString &path : qAsConst(m_deleteList))
        DeleteOnePic(path);
    m_deleteList.clear();
}

bool PicAdministrator::DeleteOnePic(const QString &path)
{
    const bool removed = IsCachePicture(path) && !QFileInfo(path).isSymLink() && QFile::remove(path);
    if (removed)
        Forget(path);
    MMSCMibSingleton<FileLogger>::instance()->Log(
        removed ? QStringLiteral("PicAdministrator::DeleteOnePic,删除了=%1").arg(path)
                : QStringLiteral("PicAdministrator::DeleteOnePic,删除了=%1，失败").arg(path),
        0);
    return removed;
}

QStringList PicAdministrator::QueuedPaths()
{
    QMutexLocker guard(&m_queueLock);
    return m_queue;
}

// ---- the record ----------------------------------------------------------------

void PicAdministrator::LoadRecord()
{
    QFile file(m_pictureFolder + kRecordFile);
    QHash<QString, qint64> thumbs;
    if (!QFileInfo(file.fileName()).isSymLink() && file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            // A line is a relative path; one that would lead out of the
            // folder, or names something that is not a file, is dropped.
            QByteArray bytes = file.readLine();
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            QString line = QString::fromUtf8(bytes);
            qint64 size = -1;
            const int tab = line.lastIndexOf(QLatin1Char('\t'));
            if (tab > 0) {
                bool number = false;
                const qint64 value = line.midRef(tab + 1).toLongLong(&number);
                if (number && value >= 0) {
                    size = value;
                    line.truncate(tab);
                }
            }
            const QString path = TransferPaths::JoinInside(m_pictureFolder, line);
            const QFileInfo info(path);
            if (!path.isEmpty() && !info.isSymLink() && info.isFile() && IsOutsideDownloads(path))
                thumbs.insert(RelativePath(path), size);  // a later line of the same path wins
        }
    }
    QMutexLocker guard(&m_recordLock);
    m_thumbs = thumbs;
}

void PicAdministrator::SaveRecord()
{
    // The record is replaced as a whole: a handle of the old one must not
    // take the next line.
    m_recordAppend.reset();
    const QString name = m_pictureFolder + kRecordFile;
    if (QFileInfo(name).isSymLink() || !QFileInfo(m_pictureFolder).isDir())
        return;
    QByteArray text;
    {
        QMutexLocker guard(&m_recordLock);
        QStringList lines = m_thumbs.keys();
        lines.sort();
        for (const QString &line : qAsConst(lines)) {
            const qint64 size = m_thumbs.value(line, -1);
            text += line.toUtf8() + (size >= 0 ? '\t' + QByteArray::number(size) : QByteArray()) + '\n';
        }
    }
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return;
    MakePrivateFile(name);
}

void PicAdministrator::Remember(const QString &path, qint64 size)
{
    const QString relative = RelativePath(path);
    {
        QMutexLocker guard(&m_recordLock);
        const auto known = m_thumbs.constFind(relative);
        if (known != m_thumbs.constEnd() && known.value() == size)
            return;
        m_thumbs.insert(relative, size);
    }
    AppendRecordLine(relative.toUtf8() + (size >= 0 ? '\t' + QByteArray::number(size) : QByteArray()) + '\n');
}

void PicAdministrator::AppendRecordLine(const QByteArray &line)
{
    const QString name = m_pictureFolder + kRecordFile;
    if (m_recordAppend) {
        // The handle is good while it names the record of this folder: a
        // record removed or replaced meanwhile (the folder emptied by hand)
        // is opened again, so no line goes to a file that is gone.
        struct stat held {}, named {};
        if (m_recordAppend->fileName() != name || ::fstat(m_recordAppend->handle(), &held) != 0
            || ::lstat(QFile::encodeName(name).constData(), &named) != 0 || held.st_ino != named.st_ino
            || held.st_dev != named.st_dev)
            m_recordAppend.reset();
    }
    if (!m_recordAppend) {
        if (QFileInfo(name).isSymLink())
            return;
        auto file = std::make_unique<QFile>(name);
        const bool existed = file->exists();
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        if (!existed)
            MakePrivateFile(name);
        m_recordAppend = std::move(file);
    }
    if (m_recordAppend->write(line) != line.size())
        m_recordAppend.reset();
}

void PicAdministrator::Forget(const QString &path)
{
    QMutexLocker guard(&m_recordLock);
    m_thumbs.remove(RelativePath(path));
}

bool PicAdministrator::IsRemembered(const QString &path) const
{
    QMutexLocker guard(&m_recordLock);
    return m_thumbs.contains(RelativePath(path));
}

qint64 PicAdministrator::RecordedSize(const QString &path) const
{
    QMutexLocker guard(&m_recordLock);
    return m_thumbs.value(RelativePath(path), -1);
}

void PicAdministrator::SetRemembered(const QStringList &paths)
{
    QMutexLocker guard(&m_recordLock);
    // The sizes already known stay with their paths.
    QHash<QString, qint64> thumbs;
    for (const QString &path : paths) {
        const QString relative = RelativePath(path);
        thumbs.insert(relative, m_thumbs.value(relative, -1));
    }
    m_thumbs = thumbs;
}

#include "moc_PicAdministrator.cpp"
