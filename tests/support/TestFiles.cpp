#include "support/TestFiles.h"

#include "app/OffThreadJob.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

void WriteBytes(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TreeOf(const QString &root)
{
    QStringList found;
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        found << entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString &below : TreeOf(entry.absoluteFilePath()))
                found << entry.fileName() + "/" + below;
        }
    }
    return found;
}

QStringList TreeSnapshot(const QString &root)
{
    QStringList lines;
    // The root first: a run that puts every entry back can still leave the
    // folder's own time changed.
    for (const QString &relative : QStringList{"."} + TreeOf(root)) {
        const QString path = relative == "." ? root : root + "/" + relative;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            lines << relative + " gone";
            continue;
        }
        QString type = "other";
        QString content;
        if (S_ISLNK(st.st_mode)) {
            type = "link";
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
            content = n >= 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString("?");
        } else if (S_ISDIR(st.st_mode)) {
            type = "folder";
        } else if (S_ISREG(st.st_mode)) {
            type = "file";
            content = QString::fromLatin1(QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Md5).toHex());
        }
        const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        lines << QString("%1 %2 %3 %4 %5")
                     .arg(relative, type, QString::number(st.st_mode & 07777, 8), QString::number(mtime), content);
    }
    return lines;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
        return;
    m_oldCur = old.rlim_cur;
    m_oldMax = old.rlim_max;
    struct rlimit small = old;
    small.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit old;
    old.rlim_cur = m_oldCur;
    old.rlim_max = m_oldMax;
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {

// The calling thread's effective right to pass over file modes (read and
// write alike), on or off; the permitted set keeps it, so it can come back.
bool SetFileModeOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned int bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (on)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    return syscall(SYS_capset, &header, data) == 0;
}

// The same on another running thread, waited for (a test's helper may wait).
bool SetFileModeOverrideOn(QThread *thread, bool on)
{
    if (!thread || thread == QThread::currentThread())
        return SetFileModeOverride(on);
    auto *there = new QObject();
    there->moveToThread(thread);
    bool done = false;
    QMetaObject::invokeMethod(
        there, [&done, on] { done = SetFileModeOverride(on); }, Qt::BlockingQueuedConnection);
    there->deleteLater();  // on its thread
    return done;
}

// The same on every thread of the job pool (OffThreadJob): one job a thread,
// each held until all have run, so that no thread runs two of them.
bool SetFileModeOverrideOnJobPool(bool on)
{
    QThreadPool *pool = OffThreadJob::Pool();
    const int threads = pool->maxThreadCount();
    QSemaphore arrived, release, ended;
    std::atomic<int> set{0};
    for (int i = 0; i < threads; ++i) {
        pool->start(QRunnable::create([&, on] {
            set += SetFileModeOverride(on) ? 1 : 0;
            arrived.release();
            release.acquire();
            ended.release();
        }));
    }
    const bool all = arrived.tryAcquire(threads, 30000);
    release.release(threads);
    // The jobs use what lives here: each has ended before it goes.
    const bool allEnded = ended.tryAcquire(threads, 30000);
    return all && allEnded && set == threads;
}

} // namespace

NoWriteRight::NoWriteRight(const QString &folder, const QList<QThread *> &threads) : m_folder(folder)
{
    struct stat info;
    const QByteArray path = QFile::encodeName(folder);
    if (stat(path.constData(), &info) != 0)
        return;
    m_oldMode = info.st_mode & 07777;
    m_modeChanged = chmod(path.constData(), m_oldMode & ~0222u) == 0;
    if (geteuid() == 0) {
        m_capabilityLowered = SetFileModeOverride(false);
        // The program judges its folders on the job pool's threads too.
        m_poolLowered = SetFileModeOverrideOnJobPool(false);
        for (QThread *thread : threads) {
            if (SetFileModeOverrideOn(thread, false))
                m_loweredOn.append(thread);
        }
    }
    // Made sure of: a file cannot be created there now.
    const QByteArray probe = QFile::encodeName(folder + "/.no-write-right-probe");
    const int fd = open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.constData());
        return;
    }
    m_active = errno == EACCES;
}

NoWriteRight::~NoWriteRight()
{
    for (QThread *thread : qAsConst(m_loweredOn))
        SetFileModeOverrideOn(thread, true);
    if (m_capabilityLowered)
        SetFileModeOverride(true);
    if (m_poolLowered)
        SetFileModeOverrideOnJobPool(true);
    if (m_modeChanged)
        chmod(QFile::encodeName(m_folder).constData(), m_oldMode);
}
