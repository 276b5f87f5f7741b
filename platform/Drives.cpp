/*
 * Derives drive letters from the mount table and translates between letters and paths. FixedDrives
 * is the base: it asks the current MountTableSource for the mounts, filters them through
 * IsFixedDevice and hands out letters from C on. The lookups by letter and by path build on it and
 * keep no cache, so a lookup reads the table anew and a letter can move when a mount comes or
 * goes.
 */
#include "platform/Drives.h"

#include "platform/SourceSlot.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cctype>

namespace {

// /proc/self/mounts writes blanks and some other characters as octal escapes.
QString Unescape(const QString &field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        // 0x5c is the backslash. In "\040" the octal 040 is 32, a blank; skipping three more
        // characters passes the whole escape. A backslash without three octal digits after it is
        // kept as it stands.
        if (field[i] == QLatin1Char(0x5c) && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsFixedDevice(const MountEntry &m)
{
    if (!m.device.startsWith("/dev/"))
        return false;
    static const char *const kRemovable[] = {"/dev/loop", "/dev/sr", "/dev/fd", "/dev/ram", "/dev/zram"};
    for (const char *prefix : kRemovable) {
        if (m.device.startsWith(QLatin1String(prefix)))
            return false;
    }
    static const char *const kSystemPlaces[] = {"/boot", "/proc", "/sys", "/dev", "/run", "/snap", "/etc"};
    for (const char *place : kSystemPlaces) {
        // The place itself or anything below it; the added "/" keeps /bootstrap from counting as
        // /boot.
        const QString p = QLatin1String(place);
        if (m.mountPoint == p || m.mountPoint.startsWith(p + "/"))
            return false;
    }
    static const char *const kSkippedTypes[] = {"squashfs", "iso9660", "udf", "swap"};
    for (const char *type : kSkippedTypes) {
        if (m.fsType == QLatin1String(type))
            return false;
    }
    return true;
}

SourceSlot<MountTableSource, SystemMountTableSource> g_mountSource;

} // namespace

bool SystemMountTableSource::Mounts(QList<MountEntry> &mounts)
{
    QFile file("/proc/self/mounts");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    mounts.clear();
    QTextStream in(&file);
    // An empty line is not a null string, so only the end of the table ends the loop.
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        mounts.append({Unescape(fields[0]), Unescape(fields[1]), fields[2]});
    }
    return true;
}

bool FakeMountTableSource::Mounts(QList<MountEntry> &out)
{
    if (!readable)
        return false;
    out = mounts;
    return true;
}

namespace Drives {

std::shared_ptr<MountTableSource> Source()
{
    return g_mountSource.Get();
}

void SetSource(std::shared_ptr<MountTableSource> source)
{
    g_mountSource.Set(std::move(source));
}

QList<FixedDrive> FixedDrives()
{
    QList<FixedDrive> drives;
    QList<MountEntry> mounts;
    // An unreadable table gives an empty list, without even C.
    if (!Source()->Mounts(mounts))
        return drives;

    // The root is drive C whatever device holds it, and even when the table
    // does not list it (a chroot, some containers): the program's default
    // folders are on C.
    QStringList others;
    for (const MountEntry &m : mounts) {
        // A mount point listed twice, as with stacked mounts, gets one letter.
        if (m.mountPoint != "/" && IsFixedDevice(m) && !others.contains(m.mountPoint))
            others.append(m.mountPoint);
    }
    // Sorting makes the letters independent of the order of mounting: /data and /home become D and
    // E either way.
    std::sort(others.begin(), others.end());

    char letter = 'C';
    drives.append({letter++, "/"});
    for (const QString &point : others) {
        // C to Z leaves room for 23 mounts besides the root; those sorted after them get no
        // letter.
        if (letter > 'Z')
            break;
        drives.append({letter++, point});
    }
    return drives;
}

QString MountPointOf(char letter)
{
    // toupper is undefined for negative values, which a plain char may hold.
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    for (const FixedDrive &d : FixedDrives()) {
        if (d.letter == upper)
            return d.mountPoint;
    }
    return QString();
}

char LetterOf(const QString &path)
{
    // Resolves ".." before the comparison, so /home/../etc is looked up as /etc.
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith('/'))
        return 0;
    char best = 0;
    int bestLength = -1;
    for (const FixedDrive &d : FixedDrives()) {
        // Both / and /home hold /home/a, and the longer one wins below. The added "/" keeps /home2
        // out of /home.
        const bool holds = d.mountPoint == "/" || clean == d.mountPoint || clean.startsWith(d.mountPoint + "/");
        if (holds && d.mountPoint.size() > bestLength) {
            best = d.letter;
            bestLength = d.mountPoint.size();
        }
    }
    return best;
}

QString ToLocalPath(const QString &path)
{
    // Only ASCII letters pass, since the character is narrowed to char for the lookup.
    if (path.size() < 2 || path.at(1) != ':' || !path.at(0).isLetter() || path.at(0).unicode() > 127)
        return path;
    const QString mount = MountPointOf(char(path.at(0).unicode()));
    if (mount.isEmpty())
        return path;
    QString rest = path.mid(2);
    rest.replace('\\', '/');
    // "D:a" is taken as "D:/a", and a bare "C:" becomes "/".
    if (!rest.startsWith('/'))
        rest.prepend('/');
    // Joining would double the slash here: "/" and "/a" would give "//a".
    if (mount == "/")
        return rest;
    return mount + rest;
}

} // namespace Drives

std::string ListFixedDrives()
{
    std::string letters;
    for (const FixedDrive &d : Drives::FixedDrives())
        letters += d.letter;
    return letters;
}
