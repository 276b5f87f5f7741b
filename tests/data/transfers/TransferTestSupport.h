#pragma once

// Shared pieces of the transfer tests: a stand-in platform on an ephemeral
// port, waiting on the event loop, and file helpers.

#include "app/OffThreadJob.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRunnable>
#include <QSemaphore>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace transfertest {

// Runs the event loop for a while (to show that nothing more happens).
inline void Spin(int ms)
{
    QTest::qWait(ms);
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray Generated(const std::string &name, qint64 offset, qint64 length)
{
    const std::string s = sim::generatedContent(name, uint64_t(offset), size_t(length));
    return QByteArray(s.data(), int(s.size()));
}

// Files in a folder (recursively), relative to it, sorted.
inline QStringList FilesBelow(const QString &folder)
{
    QStringList out;
    QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir()) {
            for (const QString &sub : FilesBelow(fi.absoluteFilePath()))
                out << fi.fileName() + "/" + sub;
        } else {
            out << fi.fileName();
        }
    }
    out.sort();
    return out;
}

// Holds every thread of the job pool (OffThreadJob) until released, so a
// save, a removal or a decoding handed to it waits where a test can see it.
class PoolHold
{
public:
    PoolHold()
    {
        // The held jobs keep the gates: they may take them after this is gone.
        const std::shared_ptr<QSemaphore> gate = m_gate;
        const std::shared_ptr<QSemaphore> holding = std::make_shared<QSemaphore>();
        const int threads = OffThreadJob::Pool()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            OffThreadJob::Pool()->start(QRunnable::create([gate, holding] {
                holding->release();
                gate->acquire();
            }));
        // Held only once every thread is: a thread still ending an earlier
        // job would otherwise take a job handed over first (RunFirst) before
        // its holding job.
        m_holding = holding->tryAcquire(threads, kHoldBoundMs);
    }
    ~PoolHold() { Release(); }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;
    void Release()
    {
        if (!m_released)
            m_gate->release(OffThreadJob::Pool()->maxThreadCount());
        m_released = true;
    }

    // Whether every thread of the pool was held within the bound.
    bool Holding() const { return m_holding; }

private:
    static constexpr int kHoldBoundMs = 30000;
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_holding = false;
    bool m_released = false;
};

// Keeps a thread (the download thread) busy in a call of its own until released (or,
// so that a run of the old waiting code ends at all, until the bound has
// passed: `releasedByBound` then tells).
class ThreadBlock
{
public:
    explicit ThreadBlock(QThread *thread)
    {
        auto *onThread = new QObject();
        onThread->moveToThread(thread);
        // The held thread keeps the semaphores: woken, it is still inside
        // Qt's acquire() (writing the semaphore's count) when this may be gone.
        QMetaObject::invokeMethod(
            onThread,
            [gates = m_gates, onThread] {
                gates->entered.release();
                gates->gate.acquire();
                onThread->deleteLater();
            },
            Qt::QueuedConnection);
        m_bound = std::thread([this, gates = m_gates] {
            if (!gates->done.tryAcquire(1, 20000)) {
                releasedByBound = true;
                gates->gate.release();
            }
        });
        m_gates->entered.acquire();
    }
    ~ThreadBlock()
    {
        Release();
        m_bound.join();
    }
    void Release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gates->done.release();
        if (!releasedByBound)
            m_gates->gate.release();
    }

    std::atomic<bool> releasedByBound{false};

private:
    struct Gates {
        QSemaphore entered;
        QSemaphore gate;
        QSemaphore done;
    };
    const std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
    bool m_released = false;
    std::thread m_bound;
};

// Files below a folder this process holds open, by the paths the system
// gives them: a temporary file without a name yet shows as "<folder>/#<n>
// (deleted)" until it is closed.
inline QStringList OpenFilesIn(const QString &folder)
{
    QStringList open;
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(prefix))
            open << target.mid(prefix.size());
    }
    return open;
}

// The threads of this process now.
inline int ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

class SimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<sim::PlatformSim>();
        ASSERT_TRUE(server->start(0));
    }
    void TearDown() override { server->stop(); }

    // Full address of a path of the stand-in ("/static/gen/10/a").
    QString Url(const std::string &path) const { return QString::fromStdString(server->origin() + path); }

    std::unique_ptr<sim::PlatformSim> server;
};

// The stand-in and an empty folder for the files a test downloads.
class SimFolderTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString File(const QString &name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
};

} // namespace transfertest
