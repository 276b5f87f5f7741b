/*
 * Builds two directory trees with fixed contents, mode bits and times, one for an installed
 * program and one for an update package, and packs a folder into zip bytes. PutFile and MakeLink
 * create the entries and SetEntryTime stamps them, so a test can tell an old entry from a new one
 * by content, mode or time. The failing file operations all pass through Next, which numbers and
 * logs the call and decides whether the real operation of the base class runs.
 */
#include "tests/updater/UpdaterFixture.h"

#include "platform/archives/ZipLibrary.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updatertest {

bool SetEntryTime(const QString &path, qint64 seconds)
{
    // Access time first, modification time second; both get the same second. AT_SYMLINK_NOFOLLOW
    // below stamps a link itself; without it the time given for liba.so would land on a.so.
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool MakeLink(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

void PutFile(const QString &path, const QByteArray &bytes, int mode, qint64 seconds)
{
    WriteBytes(path, bytes);
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    // The time goes last, because writing the bytes sets the modification time anew.
    SetEntryTime(path, seconds);
}

void MakeProgramFolder(const QString &dir)
{
    const qint64 t = 1600000000;
    QDir().mkpath(dir);
    PutFile(dir + "/VOQVR", "old main program", 0755, t);
    PutFile(dir + "/libs/a.so", "old a", 0755, t + 1);
    PutFile(dir + "/libs/b.so", "old b", 0644, t + 2);
    PutFile(dir + "/libs/c.so", "old c", 0600, t + 3);
    PutFile(dir + "/libs/.cache", "a dot-file in a replaced folder", 0600, t + 4);
    MakeLink("a.so", dir + "/libs/liba.so");
    SetEntryTime(dir + "/libs/liba.so", t + 5);
    ::chmod(QFile::encodeName(dir + "/libs").constData(), 0750);
    // Stamped only after the entries exist: creating one changes the folder's own modification
    // time.
    SetEntryTime(dir + "/libs", t + 6);
    PutFile(dir + "/res.bin", QByteArray(3000, 'r'), 0640, t + 7);
    PutFile(dir + "/.settings", "top-level dot-file", 0600, t + 8);
    PutFile(dir + "/keep.txt", "left alone", 0644, t + 9);
    MakeLink("keep.txt", dir + "/keep_link");
    MakeLink("no-such-file", dir + "/dangling");
    PutFile(dir + "/data/d.txt", "data", 0644, t + 10);
    PutFile(dir + "/data/.d", "hidden data", 0600, t + 11);
    SetEntryTime(dir + "/data", t + 12);
}

void MakePackageFolder(const QString &dir, const PackageOptions &options)
{
    // Later than every time in the program folder, so replaced files differ in time too: res.bin
    // has 1600000007 there and 1700000003 here.
    const qint64 t = 1700000000;
    QDir().mkpath(dir);
    if (options.withMainProgram)
        PutFile(dir + "/VOQVR", "new main program", 0755, t);
    PutFile(dir + "/libs/new.so", "the one new library", 0755, t + 1);
    PutFile(dir + "/libs/.pkg_hidden", "hidden in the package", 0644, t + 2);
    PutFile(dir + "/res.bin", QByteArray(5000, 'n'), 0644, t + 3);
    PutFile(dir + "/added.txt", "a file the package adds", 0644, t + 4);
    PutFile(dir + "/addeddir/x.txt", "a folder the package adds", 0644, t + 5);
    PutFile(dir + "/addeddir/sub/y.txt", "deeper", 0600, t + 6);
    PutFile(dir + "/.hidden_top", "hidden at the top", 0644, t + 7);
    MakeLink("res.bin", dir + "/tool");
}

QByteArray ZipOf(const QString &folder)
{
    QTemporaryDir out;
    const QString zip = out.path() + "/p.zip";
    if (!ZipLibrary::Loaded() || ZipLibrary::Loaded()->ZipCompress(folder, zip, false) == 0)
        return QByteArray();
    // Read before returning, since `out` deletes its folder when it goes out of scope.
    return ReadBytes(zip);
}

bool FailingFileOps::Next(const char *operation, const QString &path)
{
    // One counter serves all operations, so with failAt {2} a mkdir (1) runs, the copy after it
    // (2) fails and a third call runs again. Failed calls are logged too.
    ++calls;
    log << QString("%1 %2 %3").arg(calls).arg(operation, path);
    return !failAt.contains(calls);
}

bool FailingFileOps::MakeFolder(const QString &path, const QString &like)
{
    // The && skips the real operation when the call is chosen to fail, so nothing on disk changes.
    return Next("mkdir", path) && UpdateFileOps::MakeFolder(path, like);
}

bool FailingFileOps::List(const QString &folder, QStringList *names)
{
    if (!Next("list", folder)) {
        names->clear();
        return false;
    }
    return UpdateFileOps::List(folder, names);
}

bool FailingFileOps::Copy(const QString &from, const QString &to)
{
    if (!Next("copy", to))
        return false;
    // The added slash keeps siblings out: "/a/b" covers "/a/b/x" but not "/a/bc/x". An empty
    // folder has to be ruled out first, or "/" would match every absolute path.
    if (!fullDiskBelow.isEmpty() && to.startsWith(fullDiskBelow + "/")) {
        FileSizeLimit limit(fullDiskBytes);
        return UpdateFileOps::Copy(from, to);
    }
    return UpdateFileOps::Copy(from, to);
}

bool FailingFileOps::Remove(const QString &path)
{
    return Next("remove", path) && UpdateFileOps::Remove(path);
}

bool FailingFileOps::Rename(const QString &from, const QString &to)
{
    // The log names the source here, while Copy logs the destination.
    return Next("rename", from) && UpdateFileOps::Rename(from, to);
}

bool FailingFileOps::SetTime(const QString &path, const QString &like)
{
    return Next("time", path) && UpdateFileOps::SetTime(path, like);
}

} // namespace updatertest
