/*
 * Remembers which pictures belong to the cache and deletes the oldest when there are too many.
 * m_thumbs maps paths relative to the picture folder to saved sizes and decides what may be
 * deleted; m_queue holds absolute paths, oldest first, and decides the order. Load fills the map
 * from the record file, LoadCurrentQueue then matches it with the disk and builds the queue, Saved
 * and CutQueue keep both going, and Save writes the map back. m_lock guards the members, while
 * reading, writing and removing files happens outside it.
 */
#include "data/transfers/pictures/PicCacheRecord.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/ToolConstants.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <atomic>

const char PicCacheRecord::kFile[] = ".thumbs.lst";

namespace {

std::atomic<int> g_savesRunning{0};
std::atomic<int> g_mostSavesAtOnce{0};

QString FirstSegment(const QString &text)
{
    return text.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
}

// Works on the text only and resolves no links, so a linked file keeps the path it was asked
// under.
QString CleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// "a/b.png" with size 2048 becomes "a/b.png", a tab and "2048". An unknown size (-1) leaves the
// tab and number out, which Load reads back as -1.
QByteArray RecordLine(const QString &relative, qint64 size)
{
    return relative.toUtf8() + (size >= 0 ? '\t' + QByteArray::number(size) : QByteArray()) + '\n';
}

void Log(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, 0);
}

} // namespace

void PicCacheRecord::SetFolders(const QString &pictureFolder, const QString &downloadFolder)
{
    QMutexLocker guard(&m_lock);
    m_pictureFolder = pictureFolder;
    m_downloadFolder = downloadFolder;
}

QString PicCacheRecord::PictureFolder() const
{
    QMutexLocker guard(&m_lock);
    return m_pictureFolder;
}

QStringList PicCacheRecord::ProtectedFolders()
{
    auto top = [](const std::string &constant) { return FirstSegment(QString::fromStdString(constant)); };
    return {top(UE4_ENGINE_DIR), top(FR_PLAN_CONFIG_DIR), top(NB_PLAN_CONFIG_DIR), QStringLiteral("cache"),
            top(BACKUP_DOWNLOAD_DIR)};
}

// The caller holds m_lock, and path lies inside the picture folder. That folder ends in "/", so
// cutting its length off leaves no leading slash: "/p/a/b.png" in "/p/" gives "a/b.png".
QString PicCacheRecord::RelativeLocked(const QString &path) const
{
    return CleanAbsolute(path).mid(m_pictureFolder.size());
}

// The caller holds m_lock. The inside check comes first because the relative path below means
// something only for a path in the picture folder.
bool PicCacheRecord::IsOutsideDownloadsLocked(const QString &path) const
{
    if (!TransferPaths::IsInside(m_pictureFolder, path))
        return false;
    const QString full = CleanAbsolute(path);
    if (!m_downloadFolder.isEmpty() && full.startsWith(m_downloadFolder))
        return false;
    const QString relative = RelativeLocked(path);
    // The record file lies among the pictures, so it is excluded by name and can never be taken
    // for one of them.
    if (!relative.contains(QLatin1Char('/')))
        return relative != QLatin1String(kFile);  // directly in the picture folder
    return !ProtectedFolders().contains(FirstSegment(relative));
}

bool PicCacheRecord::IsOutsideDownloads(const QString &path) const
{
    QMutexLocker guard(&m_lock);
    return IsOutsideDownloadsLocked(path);
}

bool PicCacheRecord::IsCachePicture(const QString &path) const
{
    QMutexLocker guard(&m_lock);
    return IsOutsideDownloadsLocked(path) && m_thumbs.contains(RelativeLocked(path));
}

qint64 PicCacheRecord::RecordedSize(const QString &path) const
{
    QMutexLocker guard(&m_lock);
    return m_thumbs.value(RelativeLocked(path), -1);
}

QStringList PicCacheRecord::Queue() const
{
    QMutexLocker guard(&m_lock);
    return m_queue;
}

void PicCacheRecord::Load()
{
    // Works on a copy of the folder, so the lock is taken only briefly for each accepted line and
    // not across the file reading.
    const QString folder = PictureFolder();
    QFile file(folder + kFile);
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
            // The last tab splits off the size only when a number of 0 or more follows. Otherwise
            // the line stays whole, and JoinInside then refuses it because a tab is a control
            // character.
            if (tab > 0) {
                bool number = false;
                const qint64 value = line.midRef(tab + 1).toLongLong(&number);
                if (number && value >= 0) {
                    size = value;
                    line.truncate(tab);
                }
            }
            const QString path = TransferPaths::JoinInside(folder, line);
            const QFileInfo info(path);
            if (path.isEmpty() || info.isSymLink() || !info.isFile())
                continue;
            QMutexLocker guard(&m_lock);
            if (IsOutsideDownloadsLocked(path))
                thumbs.insert(RelativeLocked(path), size);  // a later line of the same path wins
        }
    }
    QMutexLocker guard(&m_lock);
    m_thumbs = thumbs;
    // Set even when nothing was dropped, so the janitor's job writes the record once after a
    // start.
    m_dirty = true;
}

void PicCacheRecord::ScanFolder(const QString &folder, QStringList &files) const
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;  // a link may lead anywhere
        if (entry.isDir()) {
            // The rule judges files, so a made-up child stands for the folder's content. "cache"
            // alone would look like a file directly in the picture folder and pass; "cache/x" has
            // the first segment "cache" and is refused.
            if (IsOutsideDownloads(entry.absoluteFilePath() + QStringLiteral("/x")))
                ScanFolder(entry.absoluteFilePath(), files);
            continue;
        }
        // Pictures: a complete suffix containing "png" or "jpg".
        const QString suffix = entry.completeSuffix();
        if ((suffix.contains(QLatin1String("png")) || suffix.contains(QLatin1String("jpg")))
            && IsCachePicture(entry.absoluteFilePath()))
            files.append(QDir::cleanPath(entry.absoluteFilePath()));
    }
}

void PicCacheRecord::LoadCurrentQueue(int keep)
{
    QStringList files;
    ScanFolder(PictureFolder(), files);
    Log(QStringLiteral("MyPicAdministrator::LoadCurrentQueue().size()=%1").arg(files.size()));
    // Newest first, by the time each was last written.
    QList<QPair<QDateTime, QString>> dated;
    // Each time is read once, before sorting, so the comparisons work on fixed values even if a
    // file is written meanwhile.
    dated.reserve(files.size());
    for (const QString &path : qAsConst(files))
        dated.append({QFileInfo(path).lastModified(), path});
    std::stable_sort(dated.begin(), dated.end(),
                     [](const QPair<QDateTime, QString> &a, const QPair<QDateTime, QString> &b) {
                         return a.first > b.first;
                     });
    // The newest `keep` stay, queued oldest first so that they go in age order.
    QList<QString> kept;
    // With keep 2 and c, b, a from newest to oldest, kept becomes [b, c] and a is deleted. The
    // front is then the oldest, which is the end CutQueue takes from.
    for (int i = 0; i < dated.size(); ++i) {
        if (i < keep)
            kept.prepend(dated.at(i).second);
        else
            DeleteOnePic(dated.at(i).second);
    }
    // The record holds what is kept (with the sizes known), and nothing that is gone.
    QMutexLocker guard(&m_lock);
    QHash<QString, qint64> thumbs;
    for (const QString &path : qAsConst(kept)) {
        const QString relative = RelativeLocked(path);
        thumbs.insert(relative, m_thumbs.value(relative, -1));
    }
    // The old flag is kept in the test: Load or DeleteOnePic may have set it, and an equal map
    // must not cancel their save.
    m_dirty = m_dirty || thumbs != m_thumbs;
    m_thumbs = thumbs;
    m_queue = kept;
}

// Returns whether the record changed, not whether the picture was accepted: a refused path and a
// picture saved again with the same size both give false.
bool PicCacheRecord::Saved(const QString &saved)
{
    const QString path = CleanAbsolute(saved);
    // The size it was saved with: a picture found shorter or longer later was
    // cut or changed, and is fetched again.
    const QFileInfo info(path);
    const qint64 size = info.isFile() ? info.size() : -1;
    int queued = 0;
    bool changed = false;
    {
        QMutexLocker guard(&m_lock);
        if (!IsOutsideDownloadsLocked(path))
            return false;
        const QString relative = RelativeLocked(path);
        const auto known = m_thumbs.constFind(relative);
        // Compared before the insert below, which overwrites the old size and may invalidate the
        // iterator.
        changed = known == m_thumbs.constEnd() || known.value() != size;
        m_dirty = m_dirty || changed;
        m_thumbs.insert(relative, size);
        // Saved again: it is the newest now, so it goes last.
        m_queue.removeAll(path);
        m_queue.append(path);
        queued = m_queue.size();
    }
    Log(QStringLiteral("qqueue_local_pic_path.size=%1").arg(queued));
    return changed;
}

// Returns how many paths left the queue, counting those whose file could not be removed. With 1003
// queued and keep 1000, the first three go.
int PicCacheRecord::CutQueue(int keep)
{
    QList<QString> surplus;
    {
        // The surplus is only taken out under the lock; DeleteOnePic locks for itself and touches
        // the disk, so it runs after the release.
        QMutexLocker guard(&m_lock);
        while (m_queue.size() > keep)
            surplus.append(m_queue.takeFirst());
    }
    if (surplus.isEmpty())
        return 0;
    Log(QStringLiteral("PicAdministrator::SweepUnnecessaryPic(),待删除=%1").arg(surplus.size()));
    for (const QString &path : qAsConst(surplus))
        DeleteOnePic(path);
    return surplus.size();
}

bool PicCacheRecord::DeleteOnePic(const QString &path)
{
    // The checks run before the removal, so a path that is not remembered, or is a link, never
    // reaches QFile::remove. The entry is forgotten only once the file is gone. m_queue is not
    // touched here: CutQueue has already taken its paths out, and LoadCurrentQueue replaces the
    // queue afterwards.
    const bool removed = IsCachePicture(path) && !QFileInfo(path).isSymLink() && QFile::remove(path);
    if (removed) {
        QMutexLocker guard(&m_lock);
        m_thumbs.remove(RelativeLocked(path));
        m_dirty = true;
    }
    Log(removed ? QStringLiteral("PicAdministrator::DeleteOnePic,删除了=%1").arg(path)
                : QStringLiteral("PicAdministrator::DeleteOnePic,删除了=%1，失败").arg(path));
    return removed;
}

bool PicCacheRecord::IsDirty() const
{
    QMutexLocker guard(&m_lock);
    return m_dirty;
}

bool PicCacheRecord::Save()
{
    QString folder;
    QByteArray text;
    {
        // What changes from here on is for the next save.
        QMutexLocker guard(&m_lock);
        // Cleared in the same locked section that copies the map, so a change made during the
        // writing sets it again and is not lost.
        m_dirty = false;
        folder = m_pictureFolder;
        QStringList lines = m_thumbs.keys();
        // A hash has no fixed order; sorting makes the same content give the same bytes.
        lines.sort();
        for (const QString &line : qAsConst(lines))
            text += RecordLine(line, m_thumbs.value(line, -1));
    }
    const QString name = folder + kFile;
    // A link under the record's name is not written through, and a missing picture folder is not
    // created.
    if (QFileInfo(name).isSymLink() || !QFileInfo(folder).isDir())
        return false;
    const int running = ++g_savesRunning;
    // Raises the maximum without a lock. A failed exchange reloads most, and the loop ends once
    // this count is stored or another thread has stored one at least as high.
    for (int most = g_mostSavesAtOnce.load(); running > most && !g_mostSavesAtOnce.compare_exchange_weak(most, running);) {
    }
    // Replaced as a whole: a reader finds the old record or the new one.
    QSaveFile file(name);
    // commit() is reached only after a complete write; otherwise QSaveFile drops its temporary
    // file and the old record stays.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    --g_savesRunning;
    if (saved)
        MakePrivateFile(name);
    return saved;
}

// The highest number of saves that overlapped since the process started, over all records; it
// never goes down.
int PicCacheRecord::MostSavesAtOnce()
{
    return g_mostSavesAtOnce.load();
}
