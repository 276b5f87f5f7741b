#include "data/transfers/pictures/MyPicAdministrator.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

void MyPicAdministrator::ScanFolder(const QString &folder, QList<QFileInfo> &files)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;  // a link may lead anywhere
        if (entry.isDir()) {
            if (IsOutsideDownloads(entry.absoluteFilePath() + QStringLiteral("/x")))
                ScanFolder(entry.absoluteFilePath(), files);
            continue;
        }
        const QString suffix = entry.completeSuffix();
        if ((suffix.contains(QLatin1String("png")) || suffix.contains(QLatin1String("jpg")))
            && IsCachePicture(entry.absoluteFilePath()))
            files.append(entry);
    }
}

void MyPicAdministrator::LoadCurrentQueue()
{
    QList<QFileInfo> files;
    ScanFolder(m_pictureFolder, files);
    MMSCMibSingleton<FileLogger>::instance()->Log(
        QStringLiteral("MyPicAdministrator::LoadCurrentQueue().size()=%1").arg(files.size()), 0);
    std::stable_sort(files.begin(), files.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    // The newest kKeep stay, queued oldest first so that they go in age order.
    QList<QString> kept;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir::cleanPath(files.at(i).absoluteFilePath());
        if (i < kKeep)
            kept.prepend(path);
        else
            DeleteOnePic(path);
    }
    // The record holds what is kept, and nothing that is gone.
    SetRemembered(kept);
    QMutexLocker guard(&m_queueLock);
    m_queue = kept;
}

#include "moc_MyPicAdministrator.cpp"
