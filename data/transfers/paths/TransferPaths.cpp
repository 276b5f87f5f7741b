#include "data/transfers/paths/TransferPaths.h"

#include "platform/archives/ArchiveEntryGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>

namespace {

// The folder joined with relative as its text allows (see JoinInside), and
// relative's normalised form in rel; both empty when the text is refused.
QString JoinedText(const QString &folder, const QString &relative, QString *rel)
{
    rel->clear();
    if (folder.isEmpty())
        return QString();
    // The archive entry rules: no NUL, not absolute, no "..", "\" a separator.
    const QString normalised = ArchiveEntryGuard::NormalisedEntryPath(relative);
    if (normalised.isEmpty())
        return QString();
    const QStringList segments = normalised.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        // A drive letter ("C:", "c:x") would name another root on Windows.
        if (segment.size() >= 2 && segment.at(1) == QLatin1Char(':') && segment.at(0).isLetter())
            return QString();
    }
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString joined = base + normalised;
    if (!TransferPaths::IsInside(folder, joined))
        return QString();
    *rel = normalised;
    return joined;
}

} // namespace

QString TransferPaths::JoinInside(const QString &folder, const QString &relative)
{
    QString rel;
    const QString joined = JoinedText(folder, relative, &rel);
    if (joined.isEmpty())
        return QString();
    // As the folder is on disk now: no existing level of the path may be a
    // link that leads out of it.
    if (QFileInfo(folder).isDir() && !ArchiveEntryGuard::ExistingPathStaysInside(folder, rel))
        return QString();
    return joined;
}

QString TransferPaths::JoinInsideAsText(const QString &folder, const QString &relative)
{
    QString rel;
    return JoinedText(folder, relative, &rel);
}

bool TransferPaths::StaysInsideOnDisk(const QString &folder, const QString &path)
{
    if (!IsInside(folder, path))
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString below = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).mid(root.size() + 1);
    return !QFileInfo(folder).isDir() || ArchiveEntryGuard::ExistingPathStaysInside(folder, below);
}

bool TransferPaths::IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && !HasControlCharacter(name)
           && ArchiveEntryGuard::FaithfulComponent(name);
}

bool TransferPaths::HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

bool TransferPaths::RemoveFileInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return false;
    // Whole components: "/a/b" holds "/a/b/x", never "/a/bx".
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!path.startsWith(base) || !IsPlainFileName(path.mid(base.length())))
        return false;
    return QFile::remove(path);
}

QString TransferPaths::NumberedName(const QString &baseName, const QString &suffix, int number)
{
    return number == 0 ? baseName + suffix : QStringLiteral("%1 (%2)").arg(baseName).arg(number) + suffix;
}

bool TransferPaths::IsTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool TransferPaths::IsInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // The path as the disk will get it: text the file-name encoding changes
    // names another file than the one judged here.
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!full.startsWith(prefix) || full.size() <= prefix.size())
        return false;
    // Judged as the file system gets it: every component below the folder
    // must reach the disk under the name the text shows.
    const QStringList below = full.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : below) {
        if (HasControlCharacter(component) || !ArchiveEntryGuard::FaithfulComponent(component))
            return false;
    }
    return true;
}

bool TransferPaths::MoveReplacing(const QString &source, const QString &destination)
{
    if (source.isEmpty() || destination.isEmpty() || !QFileInfo(source).isFile())
        return false;
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: copy piece by piece into a temporary name beside
    // the destination and rename that, then drop the source.
    QFile in(source);
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            out.commit();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            out.commit();
            return false;
        }
    }
    if (!out.commit())
        return false;
    in.close();
    QFile::remove(source);
    return true;
}

int TransferPaths::AddressStart(const QString &text, int from)
{
    const int plain = text.indexOf(QLatin1String("http:"), from, Qt::CaseInsensitive);
    const int secure = text.indexOf(QLatin1String("https:"), from, Qt::CaseInsensitive);
    if (plain < 0)
        return secure;
    if (secure < 0)
        return plain;
    return qMin(plain, secure);
}
