#include "platform/archives/ArchiveEntryGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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

bool IsInvisibleCharacter(uint c)
{
    // Unicode's default-ignorable code points: a reader sees nothing there,
    // and some encoders write nothing for them.
    static const struct
    {
        uint first;
        uint last;
    } ranges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto &r : ranges) {
        if (c >= r.first && c <= r.last)
            return true;
    }
    return false;
}

bool FaithfulComponent(const QString &component)
{
    if (component.isEmpty())
        return false;
    // ASCII reaches the disk byte for byte and holds nothing invisible: only
    // the names that are no names remain (an archive lists thousands).
    bool ascii = true;
    for (const QChar c : component) {
        if (c.unicode() == 0 || c.unicode() > 0x7F) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return !component.contains(QLatin1Char('/')) && component != QLatin1String(".")
               && component != QLatin1String("..");
    const QByteArray bytes = QFile::encodeName(component);
    if (bytes.isEmpty() || bytes == "." || bytes == ".." || bytes.contains('/') || bytes.contains('\0'))
        return false;
    if (QFile::decodeName(bytes) != component)
        return false; // the disk would get another name
    QString visible;
    for (const uint c : component.toUcs4()) {
        if (!IsInvisibleCharacter(c))
            visible += QString::fromUcs4(&c, 1);
    }
    return !visible.isEmpty() && visible != QLatin1String(".") && visible != QLatin1String("..");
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
        if (part == QLatin1String("..") || !FaithfulComponent(part))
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
    if (HasDrive(target))
        return true;
    // Each named component must reach the disk as written, as entry names must.
    for (const QString &part : SplitComponents(target)) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        if (!FaithfulComponent(part))
            return true;
    }
    return false;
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

// What a walk from the root as it is named finds: every level plain (or
// missing, and nothing below it), a link somewhere, or no root at all.
enum class PlainWalk { Clear, LinkSeen, NoRoot };

static PlainWalk WalkWithoutLinks(const QString &root, const QString &relPath)
{
    QString level = root;
    bool first = true;
    for (const QString &part : relPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level += QLatin1Char('/') + part;
        const QFileInfo info(level);
        if (info.isSymLink())
            return PlainWalk::LinkSeen;
        if (!info.exists()) {
            // Only a missing first level leaves the root itself in doubt.
            if (first && !QFileInfo::exists(root))
                return PlainWalk::NoRoot;
            return PlainWalk::Clear;
        }
        first = false;
    }
    return first && !QFileInfo::exists(root) ? PlainWalk::NoRoot : PlainWalk::Clear;
}

bool ExistingPathStaysInside(const QString &root, const QString &relPath, KnownLevels *known)
{
    if (!known) {
        // A single path (a picture of the cache, a file of a download): most
        // have no link on the way, and one look at each level settles it
        // without resolving the root. Only a link needs the whole judgement.
        switch (WalkWithoutLinks(root, relPath)) {
        case PlainWalk::Clear:
            return true;
        case PlainWalk::NoRoot:
            return false;
        case PlainWalk::LinkSeen:
            break;
        }
    }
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

unsigned UserUmask()
{
    // Read where the kernel shows it: setting the mask to learn it would
    // change it for every thread meanwhile.
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mask & 0777;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return unsigned(mask) & 0777;
}

unsigned OrdinaryMode(unsigned storedMode, bool folder, unsigned umask)
{
    const unsigned own = folder ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return ((storedMode & 0777) | own) & ~umask & ~unsigned(S_IWOTH) & 0777;
}

int TidyModes(const QString &root, const QStringList &relPaths, unsigned umask)
{
    QSet<QString> seen;
    int failed = 0;
    for (const QString &relPath : relPaths) {
        // The entry, then each folder above it up to (not including) root.
        for (QString level = relPath; !level.isEmpty(); level = level.left(qMax(0, level.lastIndexOf(QLatin1Char('/'))))) {
            if (seen.contains(level))
                break; // its folders were seen with it
            seen.insert(level);
            const QByteArray path = QFile::encodeName(root + QLatin1Char('/') + level);
            struct stat st;
            if (::lstat(path.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
                continue;
            const unsigned mode = OrdinaryMode(st.st_mode, S_ISDIR(st.st_mode), umask);
            if ((st.st_mode & 07777) != mode && ::chmod(path.constData(), mode) != 0)
                ++failed;
        }
    }
    return failed;
}

} // namespace ArchiveEntryGuard
