#include "app/helpers/ThisFileCommon.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/UnpackFolders.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every entry of a folder: dot-files are ordinary files here, and "System"
// brings in dangling links so they are removed and copied like the others.
const QDir::Filters kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Something at the path, a dangling link included.
bool Occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool RemoveTree(const QString &dir, bool keepRoot, const QStringList *keepFiles, const QStringList *keepDirs)
{
    const QFileInfo rootInfo(dir);
    if (rootInfo.isSymLink()) // a link is removed as a link; where it points is not ours
        return keepRoot || QFile::remove(dir);
    if (!rootInfo.isDir())
        return false;

    const QFileInfoList entries = QDir(dir).entryInfoList(kAllEntries);
    for (const QFileInfo &entry : entries) {
        const QString path = dir + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (keepDirs) {
                qDebug() << entry.fileName();
                if (keepDirs->contains(entry.fileName()))
                    continue;
            }
            RemoveTree(path, false, keepFiles, keepDirs);
            continue;
        }
        if (keepFiles && keepFiles->contains(entry.fileName()))
            continue;
        QFile::remove(path); // single failures are not reported
    }
    if (keepRoot)
        return true;
    QDir().rmdir(dir);
    return !Occupied(dir);
}

// Makes way for a copy at path: with overwrite an old file or link goes
// (never what a link points at); a folder in the way stays and fails the copy.
bool ClearForCopy(const QString &path, bool overwrite)
{
    if (!Occupied(path))
        return true;
    if (!overwrite)
        return false;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}

bool CopyLinkEntry(const QFileInfo &link, const QString &target, bool overwrite)
{
    if (!ClearForCopy(target, overwrite))
        return false;
    const QByteArray from = QFile::encodeName(link.absoluteFilePath());
    char buffer[4096];
    const ssize_t length = ::readlink(from.constData(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return false;
    buffer[length] = '\0';
    return ::symlink(buffer, QFile::encodeName(target).constData()) == 0;
}

// Gives the copy the source's access and modification times (to the
// nanosecond), as a copy made by the system's own tools keeps them.
bool CopyFileTimes(const QString &source, const QString &target)
{
    struct stat info;
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

bool CopyTree(const QString &source, const QString &target, bool overwrite, bool continueOnFailure,
              bool moveTopFiles, bool keepTimes, bool isRoot)
{
    const QFileInfo targetInfo(target);
    if (!isRoot && targetInfo.isSymLink()) {
        // A link where a folder goes would carry the copy out of the tree.
        if (!overwrite || !QFile::remove(target))
            return false;
    }
    if (!QFileInfo(target).isDir() && !QDir().mkdir(target))
        return false;

    const QFileInfoList entries = QDir(source).entryInfoList(kAllEntries);
    for (const QFileInfo &entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        bool ok = true;
        if (entry.isSymLink()) {
            ok = CopyLinkEntry(entry, to, overwrite);
        } else if (entry.isDir()) {
            ok = CopyTree(entry.absoluteFilePath(), to, overwrite, false, false, keepTimes, false);
        } else if (entry.isFile()) {
            ok = ClearForCopy(to, overwrite) && QFile::copy(entry.absoluteFilePath(), to);
            if (ok && keepTimes)
                ok = CopyFileTimes(entry.absoluteFilePath(), to);
            if (ok && moveTopFiles)
                QFile::remove(entry.absoluteFilePath());
        } else {
            continue; // pipes, sockets and devices are not copied: reading one could block
        }
        if (!ok && !continueOnFailure)
            return false;
    }
    return true;
}

} // namespace

namespace {

// Feeds the file into an MD5 in pieces of 4096 bytes up to the size it had
// when opened, stopping at a failed or empty read. Empty when it cannot be
// opened; `whole` tells whether every byte was read.
QByteArray FileMd5Hex(const QString &path, bool *whole)
{
    *whole = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "file open error.";
        return QByteArray();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 size = file.size();
    qint64 fed = 0;
    while (fed < size) {
        const QByteArray chunk = file.read(std::min<qint64>(4096, size - fed));
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
        fed += chunk.size();
    }
    *whole = fed == size;
    return hash.result().toHex();
}

} // namespace

QByteArray ThisFileCommon::GetFileMd5Hex(const QString &path)
{
    bool whole = false;
    return FileMd5Hex(path, &whole);
}

QByteArray ThisFileCommon::GetWholeFileMd5Hex(const QString &path)
{
    bool whole = false;
    const QByteArray digest = FileMd5Hex(path, &whole);
    return whole ? digest : QByteArray();
}

bool ThisFileCommon::CheckFileMd5AndSize(const QString &path, const QString &md5, const QString &sizeText)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return QString::fromLatin1(GetFileMd5Hex(path)) == md5 && QString::number(info.size()) == sizeText;
}

bool ThisFileCommon::IsSameFile(const QString &first, const QString &second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    const QByteArray digest = GetFileMd5Hex(first);
    return !digest.isEmpty() && digest == GetFileMd5Hex(second);
}

QString ThisFileCommon::ReadTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "_file_target_path Open failed.";
        return QString();
    }
    QTextStream in(&file);
    in.setCodec(GbkCodec());
    in.setAutoDetectUnicode(true); // a byte-order mark wins over GBK
    return in.readAll();
}

void ThisFileCommon::WriteTextFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const std::string message = QStringToGbk(QStringLiteral("Cannot open file for writing: ") + file.errorString());
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    QTextStream out(&file);
    out.setCodec(GbkCodec());
    out.setGenerateByteOrderMark(false);
    out << text;
}

QString ThisFileCommon::UnpackFolderOf(const QString &archivePath)
{
    const QFileInfo info(archivePath);
    const QString name = info.fileName();
    if (archivePath.isEmpty() || name.isEmpty())
        return QString();
    // Only the name changes: folder names along the path stay as they are.
    const int dot = name.indexOf(QLatin1Char('.'));
    const bool plainZip = dot > 0 && name.mid(dot) == QLatin1String(".zip");
    const QString folder = plainZip ? name.left(dot) : name + QLatin1String(".files");
    return QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + folder);
}

QString ThisFileCommon::FindMaxFile(const QString &path)
{
    // Only the folder the program unpacked the archive into: a folder of the
    // user's under the archive's name is not the model's.
    const QString folder = UnpackFolders::Current(path, UnpackFolders::Model);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return path;

    QStringList found;
    QDirIterator it(folder, QStringList{QStringLiteral("*.max")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            found << it.fileInfo().absoluteFilePath();
    }
    if (found.isEmpty())
        return path;
    std::sort(found.begin(), found.end()); // the folder's listing order differs between systems
    return found.last();
}

bool ThisFileCommon::RemoveDirRecursive(const QString &dir, bool keepRoot)
{
    return RemoveTree(dir, keepRoot, nullptr, nullptr);
}

namespace {

// The path as it stands on disk: its nearest existing level with its links
// resolved, and the levels below that, which do not exist yet, as written.
QString ResolvedPath(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = absolute;
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return absolute;
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return absolute;
    for (const QString &level : qAsConst(missing))
        resolved += QLatin1Char('/') + level;
    return QDir::cleanPath(resolved);
}

} // namespace

bool ThisFileCommon::IsSameOrInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString outer = ResolvedPath(folder);
    const QString inner = ResolvedPath(path);
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

bool ThisFileCommon::CopyDirRecursive(const QString &source, const QString &target, bool overwrite,
                                      bool continueOnFailure, bool keepTimes)
{
    // Onto itself each file (the target) would be cleared before it is read
    // (the source); below itself the copy would copy its own copies.
    if (IsSameOrInside(source, target)) {
        LogWarn(QStringLiteral("ThisFileCommon::CopyDirRecursive:refused to copy %1 into itself").arg(source));
        return false;
    }
    return CopyTree(source, target, overwrite, continueOnFailure, false, keepTimes, true);
}

bool ThisFileCommon::FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool ThisFileCommon::CopyFileTo(const QString &source, const QString &target, bool overwrite)
{
    QString to = target;
    to.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (source == to)
        return true;
    if (!QFileInfo::exists(source))
        return false;
    if (overwrite && Occupied(to))
        QFile::remove(to);
    return QFile::copy(source, to);
}

bool ThisFileCommon::RemoveDirExcept(const QString &dir, bool keepRoot, const QStringList &keepFiles,
                                     const QStringList &keepDirs)
{
    return RemoveTree(dir, keepRoot, &keepFiles, &keepDirs);
}

bool ThisFileCommon::MoveDirRecursive(const QString &source, const QString &target, bool overwrite,
                                      bool continueOnFailure)
{
    if (IsSameOrInside(source, target)) {
        LogWarn(QStringLiteral("ThisFileCommon::MoveDirRecursive:refused to move %1 into itself").arg(source));
        return false;
    }
    return CopyTree(source, target, overwrite, continueOnFailure, true, false, true);
}
