#pragma once

#include <QString>

// Why a downloaded scene package could not be installed: the disk of the
// scene folder had no room for what it unpacks to, the scene folder could not
// be written, the package is broken (no archive, a wrong pass phrase, damaged
// data, an entry that would land outside the folder), the package is not
// there, or something else (the 7-Zip program would not run).
//
// A package that arrived whole is kept when the failure lies with this machine
// (room, rights, the program), so that installing again needs no download; a
// broken or missing one is not worth keeping, and the scene is downloaded again.
class InstallFailure
{
public:
    enum Cause { None = 0, NoRoom = 1, NoRight = 2, BrokenPackage = 3, NoPackage = 4, Other = 5 };

    InstallFailure() = default;
    explicit InstallFailure(Cause cause) : m_cause(cause) {}

    // A failed 7-Zip run, from everything it (and the unpacking around it)
    // wrote: the system's error where it names one ("errno=28", "No space
    // left on device"), else the archive errors it reports. Its exit code says
    // no more than "fatal" (2), so a run without such a word is Other.
    static InstallFailure OfUnpack(const QString &output);
    // A file that could not be read, written or moved, by its errno.
    static InstallFailure OfFile(int errorNumber);

    // The stored form: a short key ("noRoom", ...); "" for None. An unknown
    // key reads as Other, so a failure is never read back as none.
    QString Key() const;
    static InstallFailure FromKey(const QString &key);
    static InstallFailure FromCode(int code);

    Cause GetCause() const { return m_cause; }
    int Code() const { return int(m_cause); }
    bool IsFailure() const { return m_cause != None; }
    bool KeepsPackage() const { return m_cause == NoRoom || m_cause == NoRight || m_cause == Other; }

    // The cause for the user ("磁盘空间不足"); "" for None.
    QString UserText() const;
    // "场景文件安装失败：" + the cause ("场景文件安装失败" alone for None).
    QString NoticeText() const;

private:
    Cause m_cause = None;
};
