#include "data/transfers/base/DownloadTarget.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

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

// A whole file under a temporary name, synced and renamed over the target in
// one step; the old file stays until then.
class SyncedWholeFile : public DownloadTarget
{
public:
    explicit SyncedWholeFile(const QString &path) : m_file(path) {}
    bool Open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QFileDevice *Device() override { return &m_file; }
    bool Commit(qint64) override { return m_file.commit(); }
    void Abort(qint64) override
    {
        m_file.cancelWriting();
        m_file.commit();  // with writing cancelled this only removes the temporary file
    }
    bool SyncsOnCommit() const override { return true; }
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }

private:
    QSaveFile m_file;
};

// A whole file under a temporary name, renamed over the target without a sync.
class UnsyncedWholeFile : public DownloadTarget
{
public:
    explicit UnsyncedWholeFile(const QString &path) : m_path(path), m_file(path + QStringLiteral(".part-XXXXXX")) {}
    bool Open() { return m_file.open(); }
    QFileDevice *Device() override { return &m_file; }
    bool Commit(qint64) override
    {
        if (!m_file.flush())
            return false;
        m_file.close();
        // One rename over the target: the old file stays until then, and
        // readers never see a part of the new one under the target's name.
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
            return false;
        m_file.setAutoRemove(false);
        return true;
    }
    void Abort(qint64) override { m_file.close(); }  // the temporary file goes with the object
    void MoveToThread(QThread *thread) override { m_file.moveToThread(thread); }

private:
    QString m_path;
    QTemporaryFile m_file;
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
