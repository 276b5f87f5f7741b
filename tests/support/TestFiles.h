#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QThread;

// Small file helpers of the tests that work on real folders.

// Writes the bytes to path (replacing it), making the folders above it; fails
// the running test when the file cannot be opened.
void WriteBytes(const QString &path, const QByteArray &content);
// The whole file, or empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Every path below root (relative, sorted by name), links included, not followed.
QStringList TreeOf(const QString &root);
// TreeOf with what each entry is, the root itself first (as "."): one line
// per path, "<path> <type> <mode> <modification time in ns> <content>", the
// content being the MD5 of a file's bytes or a link's target text. Two equal
// snapshots are two trees with the same names, types, bytes, mode bits,
// modification times (the root's included) and link targets.
QStringList TreeSnapshot(const QString &root);

// While it lives, files of this process may not grow beyond `bytes` (and the
// signal that would end the process for it is ignored), so writes fail the way
// a full disk makes them fail, even for root. Puts the old limit back.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    unsigned long long m_oldCur = 0;
    unsigned long long m_oldMax = 0;
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// While it lives, the folder cannot be written into from the calling thread
// and the running threads named (the download thread, which opens a
// download's files), the way a folder the user has no right to write makes
// it fail, even for root: its write bits go and, for root, each of those
// threads, and every thread of the job pool, sets aside its right to pass
// over file modes (a capability of the thread alone; what other threads
// write, and files of the user's own, stay writable). Puts both back.
class NoWriteRight
{
public:
    explicit NoWriteRight(const QString &folder, const QList<QThread *> &threads = {});
    ~NoWriteRight();
    NoWriteRight(const NoWriteRight &) = delete;
    NoWriteRight &operator=(const NoWriteRight &) = delete;
    // A file cannot be made in the folder now.
    bool isActive() const { return m_active; }

private:
    QString m_folder;
    unsigned int m_oldMode = 0;
    bool m_modeChanged = false;
    bool m_capabilityLowered = false;
    bool m_poolLowered = false;  // on every thread of the job pool
    QList<QThread *> m_loweredOn;  // the other threads whose capability went
    bool m_active = false;
};
