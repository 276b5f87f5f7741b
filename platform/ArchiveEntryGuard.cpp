#include "platform/ArchiveEntryGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ArchiveEntryGuard {

// "C:..." : a drive-qualified name.
static bool HasDrive(const QString &name)
{
    if (name.size() < 2 || name.at(1) != QLatin1Char(':'))
        return false;
    const ushort c = name.at(0).unicode();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static QStringList SplitComponents(const QString &text)
{
    QString unified = text;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified.split(QLatin1Char('/'), Qt::KeepEmptyParts);
}

QString NormalisedEntryPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return QString();
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return QString();
    if (HasDrive(name))
        return QString();

    QStringList kept;
    for (const QString &part : SplitComponents(name)) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return QString();
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

static bool IsRefusedTarget(const QString &target)
{
    if (target.isEmpty() || target.contains(QChar(0)))
        return true;
    if (target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return true;
    return HasDrive(target);
}

static bool Resolve(QStringList &current, const QString &target,
                    const QHash<QString, QString> &links, int &budget);

// When current names one of the archive's links, replaces it by where that
// link leads, as the system would before going further.
static bool FollowIfLink(QStringList &current, const QHash<QString, QString> &links, int &budget)
{
    while (!current.isEmpty()) {
        const auto it = links.constFind(current.join(QLatin1Char('/')));
        if (it == links.constEnd())
            return true;
        if (--budget < 0)
            return false; // a loop, or a chain no real archive needs
        current.removeLast();
        if (!Resolve(current, it.value(), links, budget))
            return false;
    }
    return true;
}

static bool Resolve(QStringList &current, const QString &target,
                    const QHash<QString, QString> &links, int &budget)
{
    if (IsRefusedTarget(target))
        return false;
    for (const QString &part : SplitComponents(target)) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (!FollowIfLink(current, links, budget))
            return false;
        if (part == QLatin1String("..")) {
            if (current.isEmpty())
                return false;
            current.removeLast();
            continue;
        }
        current << part;
    }
    return FollowIfLink(current, links, budget);
}

bool LinkStaysInside(const QString &entryPath, const QString &target,
                     const QHash<QString, QString> &links)
{
    QStringList current = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (current.isEmpty())
        return false;
    current.removeLast(); // a relative target starts at the link's own folder
    int budget = 256; // links followed in all; a hostile chain must not spin
    return Resolve(current, target, links, budget);
}

bool PassesThroughLink(const QString &path, const QSet<QString> &linkPaths)
{
    if (linkPaths.isEmpty())
        return false;
    if (linkPaths.contains(path))
        return true;
    int slash = path.indexOf(QLatin1Char('/'));
    while (slash > 0) {
        if (linkPaths.contains(path.left(slash)))
            return true;
        slash = path.indexOf(QLatin1Char('/'), slash + 1);
    }
    return false;
}

static bool Inside(const QString &rootCanonical, const QString &path)
{
    return path == rootCanonical || path.startsWith(rootCanonical + QLatin1Char('/'));
}

bool ExistingPathStaysInside(const QString &root, const QString &relPath, KnownLevels *known)
{
    KnownLevels local;
    KnownLevels &seen = known ? *known : local;
    if (seen.rootCanonical.isEmpty() || seen.root != root) {
        seen.root = root;
        seen.rootCanonical = QFileInfo(root).canonicalFilePath();
        seen.levels.clear();
    }
    const QString &rootCanonical = seen.rootCanonical;
    if (rootCanonical.isEmpty())
        return false;

    // What a level holds: a link leading out, nothing (nor anything below),
    // or something to go through.
    enum : char { LeadsOut = 'o', Missing = 'm', Through = 't' };
    QString level = rootCanonical;
    for (const QString &part : relPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level += QLatin1Char('/') + part;
        char found = seen.levels.value(level, 0);
        if (!found) {
            const QFileInfo info(level);
            if (info.isSymLink()) {
                QString resolved = info.canonicalFilePath();
                if (resolved.isEmpty()) // dangling: judge where it points
                    resolved = QDir::cleanPath(info.symLinkTarget());
                found = Inside(rootCanonical, resolved) ? Through : LeadsOut;
            } else {
                found = info.exists() ? Through : Missing;
            }
            seen.levels.insert(level, found);
        }
        if (found == LeadsOut)
            return false;
        if (found == Missing)
            return true; // nothing further down exists yet
    }
    return true;
}

} // namespace ArchiveEntryGuard
