#include "data/transfers/MyPicAdministrator.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

namespace {

bool IsPictureName(const QFileInfo &entry)
{
    const QString suffix = entry.completeSuffix();
    return suffix.contains(QLatin1String("png")) || suffix.contains(QLatin1String("jpg"));
}

} // namespace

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
        if (IsPictureName(entry) && IsCachePicture(entry.absoluteFilePath()))
            files.append(entry);
    }
}

void MyPicAdministrator::LoadCurrentQueue()
{
    QList<QFileInfo> files;
    if (IsSharedWithDownloads()) {
        for (const QString &path : RememberedPaths()) {
            const QFileInfo entry(path);
            if (IsPictureName(entry))
                files.append(entry);
        }
    } else {
        ScanFolder(m_pictureFolder, files);
    }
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
    // Every picture kept is the cache's: remembered, should the download
    // folder come to share the picture folder later.
    SetRemembered(kept);
    QMutexLocker guard(&m_queueLock);
    m_queue = kept;
}
