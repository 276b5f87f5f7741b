#pragma once

// The incremental update's world for a test: a temporary HOME, the stand-in
// platform serving real zip packages, a program folder full of the kinds of
// entries an update meets, the fake process table, and file operations that
// fail at chosen calls.

#include "platform/ProcessTable.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "updater/UpdateFileOps.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>


namespace updatertest {

// Sets the modification (and access) time of an entry itself, links included.
bool SetEntryTime(const QString &path, qint64 seconds);
bool MakeLink(const QString &target, const QString &path);
// Writes a file with the mode bits and the time given.
void PutFile(const QString &path, const QByteArray &bytes, int mode, qint64 seconds);

// The program folder before an update: the main program "VOQVR" (executable),
// a folder "libs" of three files with a dot-file and a link that the package
// replaces by one file, a file "res.bin" it replaces, and entries it leaves
// alone: dot-files, a file and a link to it, a dangling link, a folder "data".
void MakeProgramFolder(const QString &dir);

struct PackageOptions
{
    bool withMainProgram = true;  // holds a new "VOQVR" (another time than the installed one)
};
// The package's folder: "libs/new.so", a new "res.bin", a file and a folder
// the package adds, a link, hidden entries at the top and inside "libs".
void MakePackageFolder(const QString &dir, const PackageOptions &options);

// File operations that count every call and fail the ones whose number is
// in `failAt` (from 1); `log` keeps "<number> <operation> <path>".
class FailingFileOps : public UpdateFileOps
{
public:
    QSet<int> failAt;
    int calls = 0;
    QStringList log;
    // Copies to a path below this folder write as on a nearly full disk:
    // no file may grow beyond fullDiskBytes (FileSizeLimit).
    QString fullDiskBelow;
    unsigned long long fullDiskBytes = 0;

    bool MakeFolder(const QString &path, const QString &like) override;
    bool List(const QString &folder, QStringList *names) override;
    bool Copy(const QString &from, const QString &to) override;
    bool Remove(const QString &path) override;
    bool Rename(const QString &from, const QString &to) override;
    bool SetTime(const QString &path, const QString &like) override;

private:
    bool Next(const char *operation, const QString &path);
};

// Installs a process table for the life of the object.
struct UseProcessTable
{
    explicit UseProcessTable(ProcessTable *table) { ProcessTable::SetCurrent(table); }
    ~UseProcessTable() { ProcessTable::SetCurrent(nullptr); }
};

// Zips a folder (its entries at the top of the archive) into bytes.
QByteArray ZipOf(const QString &folder);

} // namespace updatertest
