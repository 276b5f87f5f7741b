#include "data/transfers/base/DownloadTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace {

constexpr qint64 kCopyPiece = 1024 * 1024;  // bytes of a range copied into place per read

// Runs close-up work after a call whose errno tells why it failed, keeping that errno.
template <typename Work>
void KeepingErrno(Work work)
{
    const int error = errno;
    work();
    errno = error;
}

// A free name beside path for a file about to be made or linked there
// (make(name) false with EEXIST: taken, the next is tried); empty with errno
// when none could be had.
template <typename Make>
QByteArray MadeBeside(const QString &path, Make make)
{
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QByteArray name = QFile::encodeName(path) + ".part-"
                                + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        if (make(name))
            return name;
        if (errno != EEXIST)
            return QByteArray();
    }
    return QByteArray();
}

// A whole file in an unnamed file of the target's folder, as QSaveFile makes
// it (a folder whose file system has no unnamed files takes a named one
// beside the target), synced, then named and renamed over the target in one
// step: the old file stays until then, and a process that dies on the way
// leaves nothing. As QSaveFile, it refuses a folder or a file it may not
// write, writes through a link to the file the link names, and gives the new
// file the old one's mode.
//
// The sync runs outside the lock, so the program's end, which cannot wait as
// long as a slow disk may take, can name the file meanwhile
// (KeepAtProgramEnd): the commit then leaves it where it is.
class SyncedWholeFile : public DownloadTarget
{
public:
    explicit SyncedWholeFile(const QString &path) : m_path(path) {}
    ~SyncedWholeFile() override { Abort(0); }
    bool Open()
    {
        QFileInfo existing(m_path);
        for (int depth = 0; existing.isSymLink() && depth < 128; ++depth)
            existing.setFile(existing.symLinkTarget());
        if (!existing.isSymLink())
            m_path = existing.filePath();
        if (existing.isDir()) {
            errno = EISDIR;
            return false;
        }
        if (existing.exists() && !existing.isWritable()) {
            errno = EACCES;
            return false;
        }
        struct stat old;
        const bool had = ::stat(QFile::encodeName(m_path).constData(), &old) == 0;
        // Until it has the old file's mode, nobody else may read it.
        const mode_t mode = had ? 0600 : 0666;
        const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            const QByteArray named = MadeBeside(m_path, [this, mode](const QByteArray &name) {
                m_fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
                return m_fd >= 0;
            });
            m_named = QFile::decodeName(named);
        }
        if (m_fd < 0)
            return false;
        if (had)
            ::fchmod(m_fd, old.st_mode & 07777);
        if (!m_file.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            KeepingErrno([this] { Abort(0); });
            return false;
        }
        return true;
    }
    QFileDevice *Device() override { return &m_file; }
    bool Commit(qint64) override
    {
        const bool synced = m_fd >= 0 && m_file.flush() && ::fdatasync(m_fd) == 0;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_over) {
            // Named at the program's end while it synced: it stays there.
            CloseLocked();
            return m_placed;
        }
        const bool placed = synced && PlaceLocked();
        KeepingErrno([this] {
            m_over = true;
            CloseLocked();
        });
        return placed;
    }
    void Abort(qint64) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_over = true;
        CloseLocked();
    }
    bool SyncsOnCommit() const override { return true; }
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }
    bool KeepAtProgramEnd(QString *path, qint64 *bytes) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        struct stat written;
        if (m_over || m_fd < 0 || ::fstat(m_fd, &written) != 0 || !PlaceLocked())
            return false;
        m_over = true;
        *path = m_path;
        *bytes = written.st_size;
        return true;
    }

private:
    // Gives the file the target's name; errno says why not.
    bool PlaceLocked()
    {
        const QByteArray target = QFile::encodeName(m_path);
        if (!m_named.isEmpty()) {
            if (::rename(QFile::encodeName(m_named).constData(), target.constData()) != 0)
                return false;
            m_named.clear();
            m_placed = true;
            return true;
        }
        // An unnamed file takes a free name beside the target first: a link
        // cannot replace a file.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        const QByteArray linked = MadeBeside(m_path, [this, &self](const QByteArray &name) {
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            // No /proc: the file itself (a right root has).
            return errno == ENOENT && ::linkat(m_fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
        });
        if (linked.isEmpty())
            return false;
        if (::rename(linked.constData(), target.constData()) != 0) {
            KeepingErrno([&linked] { ::unlink(linked.constData()); });
            return false;
        }
        m_placed = true;
        return true;
    }
    // Closes the file: an unnamed one goes with it, a named one not put in
    // place is removed.
    void CloseLocked()
    {
        if (m_fd < 0)
            return;
        m_file.close();
        ::close(m_fd);
        m_fd = -1;
        if (!m_named.isEmpty())
            ::unlink(QFile::encodeName(m_named).constData());
        m_named.clear();
    }

    QString m_path;        // the target, a link followed to the file it names
    QFile m_file;          // over m_fd
    int m_fd = -1;
    QString m_named;       // the temporary name, when the folder has no unnamed files
    std::mutex m_lock;
    bool m_placed = false;  // the bytes are under the target's name
    bool m_over = false;    // placed, kept at the program's end, or dropped
};

// A whole file under a temporary name, renamed over the target without a
// sync. The program's end that cannot wait for a commit queued behind others
// renames it at once (KeepAtProgramEnd).
class UnsyncedWholeFile : public DownloadTarget
{
public:
    explicit UnsyncedWholeFile(const QString &path) : m_path(path), m_file(path + QStringLiteral(".part-XXXXXX")) {}
    bool Open() { return m_file.open(); }
    QFileDevice *Device() override { return &m_file; }
    bool Commit(qint64) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_over)
            return m_placed;  // renamed at the program's end
        m_over = true;
        return PlaceLocked();
    }
    void Abort(qint64) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_over = true;
        m_file.close();  // the temporary file goes with the object
    }
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }
    bool KeepAtProgramEnd(QString *path, qint64 *bytes) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_over)
            return false;
        const qint64 size = m_file.size();
        m_over = true;
        if (!PlaceLocked())
            return false;
        *path = m_path;
        *bytes = size;
        return true;
    }

private:
    bool PlaceLocked()
    {
        if (!m_file.flush())
            return false;
        m_file.close();
        // One rename over the target: the old file stays until then, and
        // readers never see a part of the new one under the target's name.
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
            return false;
        m_file.setAutoRemove(false);
        m_placed = true;
        return true;
    }

    QString m_path;
    QTemporaryFile m_file;
    std::mutex m_lock;
    bool m_placed = false;
    bool m_over = false;  // committed, kept at the program's end, or dropped
};

// A whole file written straight into the target: complete or not, the bytes
// stay where they are; a download that brought nothing leaves no file.
class WholeFileInPlace : public DownloadTarget
{
public:
    explicit WholeFileInPlace(const QString &path) : m_file(path) {}
    ~WholeFileInPlace() override
    {
        if (m_file.isOpen())
            Abort(0);
    }
    bool Open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered); }
    QFileDevice *Device() override { return &m_file; }
    bool Commit(qint64) override
    {
        const bool flushed = m_file.flush();
        KeepingErrno([this] { m_file.close(); });
        return flushed;
    }
    void Abort(qint64 bodyBytes) override
    {
        m_file.flush();
        m_file.close();
        if (bodyBytes == 0)
            m_file.remove();
    }
    bool WritesWholeInPlace() const override { return true; }
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }

private:
    QFile m_file;
};

// A range gathered beside the target and copied into its place only when it
// is complete. A target that is not there yet is made only then: a range that
// fails leaves no file under its name.
class SpooledRange : public DownloadTarget
{
public:
    SpooledRange(const QString &path, qint64 from)
        : m_file(path), m_spool(path + QStringLiteral(".range-XXXXXX")), m_from(from)
    {
    }
    bool Open()
    {
        // A target that is there is opened now, so a start without the right
        // to write it is refused at once.
        if (m_file.exists() && !m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly))
            return false;
        return m_spool.open();
    }
    QFileDevice *Device() override { return &m_spool; }
    bool Commit(qint64 bodyBytes) override
    {
        const bool placed = CopyIntoPlace(bodyBytes);
        KeepingErrno([this, placed] {
            CloseBoth();
            if (m_made && !placed)
                m_file.remove();  // made for this range, which did not go in
        });
        return placed;
    }
    void Abort(qint64) override { CloseBoth(); }
    void MoveToThread(QThread *thread) override
    {
        m_file.moveToThread(thread);
        m_spool.moveToThread(thread);
    }
    QString CommitFailureText() const override { return QStringLiteral("Error:Cannot write file."); }

private:
    bool CopyIntoPlace(qint64 bytes)
    {
        if (!m_file.isOpen()) {
            if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::NewOnly))
                return false;
            m_made = true;
        }
        if (!m_spool.flush() || !m_spool.seek(0) || !m_file.seek(m_from))
            return false;
        QByteArray piece(int(qBound<qint64>(1, bytes, kCopyPiece)), Qt::Uninitialized);
        for (qint64 copied = 0; copied < bytes;) {
            const qint64 n = m_spool.read(piece.data(), qMin<qint64>(piece.size(), bytes - copied));
            if (n <= 0 || m_file.write(piece.constData(), n) != n)
                return false;
            copied += n;
        }
        return m_file.flush();
    }
    void CloseBoth()
    {
        m_spool.remove();  // the spooled bytes
        m_spool.close();
        m_file.close();
    }

    QFile m_file;
    QTemporaryFile m_spool;
    qint64 m_from;
    bool m_made = false;  // the target was made by the commit
};

// A range written straight into its place, as what arrives of it is kept anyway.
class RangeInPlace : public DownloadTarget
{
public:
    RangeInPlace(const QString &path, qint64 from) : m_file(path), m_from(from) {}
    bool Open()
    {
        // Made here, or there before: only a file this download made goes
        // again when nothing arrived.
        m_made = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::NewOnly);
        if (!m_made && !m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return false;
        m_kept = m_file.size();
        return m_file.seek(m_from);
    }
    QFileDevice *Device() override { return &m_file; }
    qint64 KeptSize() const override { return m_kept; }
    bool HoldsAt(qint64 offset, const QByteArray &bytes) override
    {
        // Read where the range will be written; the writing place stays.
        const qint64 writingAt = m_file.pos();
        QByteArray held(bytes.size(), Qt::Uninitialized);
        const bool same = m_file.seek(offset) && m_file.read(held.data(), held.size()) == held.size() && held == bytes;
        return m_file.seek(writingAt) && same;
    }
    bool RestartFromFirstByte() override
    {
        m_from = 0;
        return m_file.resize(0) && m_file.seek(0);
    }
    bool Commit(qint64) override
    {
        const bool flushed = m_file.flush();
        KeepingErrno([this] { m_file.close(); });
        return flushed;
    }
    void Abort(qint64 bodyBytes) override
    {
        m_file.flush();
        const bool empty = m_file.size() == 0;
        m_file.close();
        if (m_made && bodyBytes == 0 && empty)
            m_file.remove();
    }
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }
    QString CommitFailureText() const override { return QStringLiteral("Error:Cannot write file."); }

private:
    QFile m_file;
    qint64 m_from;
    qint64 m_kept = 0;
    bool m_made = false;  // no file was there before this download
};

template <typename Target, typename... Args>
std::unique_ptr<DownloadTarget> Opened(int *error, Args &&...args)
{
    auto target = std::make_unique<Target>(std::forward<Args>(args)...);
    if (target->Open())
        return target;
    // Taken before the half-opened files are closed or removed.
    *error = errno;
    KeepingErrno([&target] { target.reset(); });
    return nullptr;
}

} // namespace

std::unique_ptr<DownloadTarget> DownloadTarget::Open(const QString &filePath, bool isRange, qint64 from,
                                                     bool keepPartial, bool syncOnSave, int *error)
{
    if (isRange && keepPartial)
        return Opened<RangeInPlace>(error, filePath, from);
    if (isRange)
        return Opened<SpooledRange>(error, filePath, from);
    if (keepPartial)
        return Opened<WholeFileInPlace>(error, filePath);
    if (!syncOnSave)
        return Opened<UnsyncedWholeFile>(error, filePath);
    return Opened<SyncedWholeFile>(error, filePath);
}
