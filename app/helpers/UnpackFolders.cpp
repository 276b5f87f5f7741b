#include "app/helpers/UnpackFolders.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisFileCommon.h"
#include "platform/archives/ArchiveEntryGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a finished folder's mark holds; a folder still being unpacked has an
// empty mark, and no other unpack of the archive ever removes it.
const char kFinished[] = "finished\n";

QString Infix(UnpackFolders::Kind kind)
{
    return kind == UnpackFolders::Model ? QStringLiteral(".unpack-") : QStringLiteral(".import-");
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

// "<unpack folder name><infix>" followed by the six characters QTemporaryDir draws.
bool IsMadeName(const QString &name, const QString &unpackName, UnpackFolders::Kind kind)
{
    const QString prefix = unpackName + Infix(kind);
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
        return false;
    for (const QChar c : name.mid(prefix.size())) {
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

bool IsFinished(const QString &folder, UnpackFolders::Kind kind)
{
    QFile mark(folder + QLatin1Char('/') + UnpackFolders::MarkName(kind));
    return mark.open(QIODevice::ReadOnly) && mark.read(64) == QByteArray(kFinished);
}

qint64 MarkTime(const QString &folder, UnpackFolders::Kind kind)
{
    struct stat st;
    if (::lstat(Native(folder + QLatin1Char('/') + UnpackFolders::MarkName(kind)).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The mark written anew: whatever an archive put under its name goes first
// (it lies in the folder made for this unpack).
bool WriteFinishedMark(const QString &folder, UnpackFolders::Kind kind)
{
    const QString path = folder + QLatin1Char('/') + UnpackFolders::MarkName(kind);
    struct stat st;
    if (::lstat(Native(path).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            ThisFileCommon::RemoveDirRecursive(path, false);
        else
            ::unlink(Native(path).constData());
    }
    QFile mark(path);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return mark.write(kFinished) == qint64(sizeof kFinished - 1) && mark.flush();
}

// Moves folder to name unless something holds that name already (an empty
// folder of the user's included, which a plain rename would replace).
bool RenameIfFree(const QString &folder, const QString &name)
{
    const QByteArray from = Native(folder);
    const QByteArray to = Native(name);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without that rename: the name is claimed with a
        // folder of this program's, which a rename may then replace (a rename
        // never replaces a folder that is not empty).
        if (::mkdir(to.constData(), S_IRWXU) == 0) {
            if (std::rename(from.constData(), to.constData()) == 0)
                return true;
            ::rmdir(to.constData());
        }
    }
    if (errno != EEXIST)
        LogInfo(QStringLiteral("UnpackFolders:%1 keeps its name (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

} // namespace

QString UnpackFolders::MarkName(Kind kind)
{
    return kind == Model ? QStringLiteral(".voq-unpack") : QStringLiteral(".voq-import");
}

bool UnpackFolders::IsMarked(const QString &folder, Kind kind)
{
    struct stat st;
    if (folder.isEmpty() || ::lstat(Native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ::lstat(Native(folder + QLatin1Char('/') + MarkName(kind)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString UnpackFolders::MakeNew(const QString &archivePath, Kind kind)
{
    const QString unpackFolder = ThisFileCommon::UnpackFolderOf(archivePath);
    if (unpackFolder.isEmpty())
        return QString();
    // Made new (never a folder that is there already), readable by the user alone.
    QTemporaryDir folder(unpackFolder + Infix(kind) + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        LogWarn(QStringLiteral("UnpackFolders::MakeNew:no folder beside %1: %2").arg(archivePath, folder.errorString()));
        return QString();
    }
    folder.setAutoRemove(false);
    QFile mark(folder.filePath(MarkName(kind)));
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        folder.remove();
        return QString();
    }
    mark.close();
    return QDir::cleanPath(folder.path());
}

QStringList UnpackFolders::Own(const QString &archivePath, Kind kind)
{
    const QString unpackFolder = ThisFileCommon::UnpackFolderOf(archivePath);
    if (unpackFolder.isEmpty())
        return QStringList();
    const QFileInfo unpack(unpackFolder);
    const QString unpackName = unpack.fileName();
    // Listed whole: the archive's name may hold characters a name filter
    // would read as wildcards.
    const QDir beside = unpack.absoluteDir();
    QStringList found;
    for (const QString &name : beside.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const bool named = (kind == Model && name == unpackName) || IsMadeName(name, unpackName, kind);
        const QString path = QDir::cleanPath(beside.absoluteFilePath(name));
        if (named && IsMarked(path, kind))
            found << path;
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString UnpackFolders::Current(const QString &archivePath, Kind kind)
{
    const QString unpackFolder = ThisFileCommon::UnpackFolderOf(archivePath);
    if (unpackFolder.isEmpty())
        return QString();
    // Where a model's folder usually is, without listing the download folder.
    if (kind == Model && IsMarked(unpackFolder, kind) && IsFinished(unpackFolder, kind))
        return unpackFolder;
    QString newest;
    qint64 newestTime = -1;
    for (const QString &folder : Own(archivePath, kind)) {
        if (!IsFinished(folder, kind))
            continue;
        const qint64 time = MarkTime(folder, kind);
        if (time > newestTime) {
            newest = folder;
            newestTime = time;
        }
    }
    return newest;
}

QString UnpackFolders::Finish(const QString &folder, const QString &archivePath, Kind kind)
{
    const QString made = QDir::cleanPath(folder);
    if (!WriteFinishedMark(made, kind)) {
        LogWarn(QStringLiteral("UnpackFolders::Finish:cannot mark %1").arg(made));
        return QString();
    }
    // The archive's earlier unpacks go; one still running (its mark not
    // finished) is left to its own end.
    for (const QString &earlier : Own(archivePath, kind)) {
        if (earlier != made && IsFinished(earlier, kind))
            ThisFileCommon::RemoveDirRecursive(earlier, false);
    }
    ::chmod(Native(made).constData(), ArchiveEntryGuard::OrdinaryMode(0777, true, ArchiveEntryGuard::UserUmask()));
    const QString unpackFolder = ThisFileCommon::UnpackFolderOf(archivePath);
    if (kind == Model && made != unpackFolder && RenameIfFree(made, unpackFolder))
        return unpackFolder;
    return made;
}

void UnpackFolders::RemoveAll(const QString &archivePath, Kind kind)
{
    for (const QString &folder : Own(archivePath, kind))
        ThisFileCommon::RemoveDirRecursive(folder, false);
}
