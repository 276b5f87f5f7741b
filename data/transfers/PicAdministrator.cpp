#include "data/transfers/PicAdministrator.h"

#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "data/transfers/TransferPaths.h"
#include "drivers/settings/UserSetting_DataDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimerEvent>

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
    // a whole; when it is the picture folder itself, its download folders are
    // protected by name (ProtectedFolders).
    const QString download = WithSlash(MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir());
    m_downloadFolder = (download != m_pictureFolder && download.startsWith(m_pictureFolder)) ? download : QString();
}

QStringList PicAdministrator::ProtectedFolders()
{
    auto top = [](const std::string &constant) { return FirstSegment(QString::fromStdString(constant)); };
    return {top(UE4_ENGINE_DIR), top(FR_PLAN_CONFIG_DIR), top(NB_PLAN_CONFIG_DIR), QStringLiteral("cache"),
            top(BACKUP_DOWNLOAD_DIR)};
}

bool PicAdministrator::IsCachePicture(const QString &path) const
{
    if (!TransferPaths::IsInside(m_pictureFolder, path))
        return false;
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!m_downloadFolder.isEmpty() && full.startsWith(m_downloadFolder))
        return false;
    const QString relative = full.mid(m_pictureFolder.size());
    if (!relative.contains(QLatin1Char('/')))
        return true;  // directly in the picture folder
    return !ProtectedFolders().contains(FirstSegment(relative));
}

void PicAdministrator::Start()
{
    RefreshDownloadFolder();
    LoadCurrentQueue();
    if (m_timerId == 0)
        m_timerId = startTimer(kTickMs);
}

void PicAdministrator::Slot_Thumb_Finishedloading(QString _local_path)
{
    if (!IsCachePicture(_local_path))
        return;
    const QString path = QDir::cleanPath(QFileInfo(_local_path).absoluteFilePath());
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
