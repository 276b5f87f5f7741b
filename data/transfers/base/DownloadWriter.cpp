#include "data/transfers/base/DownloadWriter.h"

#include "app/helpers/ThisSystemCommon.h"

#include <QFileDevice>

#include <cerrno>

namespace {

// Bytes one write call takes at most: a Stop waits for one of them. The
// kernel keeps a file's cached pages in pieces as large as the writes that
// made them; a package written 256 KiB at a time made the unpacking that
// reads it next about a fifth slower (0.7 s a GiB on a busy machine) than one
// written as curl writes, 16 KiB at a time, and 64 KiB unpacks as fast while
// the writes still keep up with the download.
constexpr qint64 kWriteStep = 64 * 1024;

} // namespace

DownloadWriter::DownloadWriter(QFileDevice *file, qint64 maxWaiting, QObject *owner, std::function<void()> room,
                               std::function<void()> failed)
    : m_file(file)
    , m_maxWaiting(qMax<qint64>(1, maxWaiting))
    , m_owner(owner)
    , m_room(std::move(room))
    , m_failedReport(std::move(failed))
    , m_thread([this] {
        if (!ThisSystemCommon::RunCaught("DownloadWriter", [this] { Run(); })) {
            m_failed = true;
            Report(m_failedReport);
        }
    })
{
}

DownloadWriter::~DownloadWriter()
{
    Stop();
}

void DownloadWriter::Append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_finishing || m_failed)
            return;
        m_waiting.push_back(bytes);
        m_waitingBytes += bytes.size();
        if (m_waitingBytes >= m_maxWaiting)
            m_wasFull = true;
    }
    m_wake.notify_one();
}

bool DownloadWriter::IsFull() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waitingBytes >= m_maxWaiting;
}

void DownloadWriter::Finish(std::function<void(bool)> done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = std::move(done);
        m_finishing = true;
    }
    m_wake.notify_one();
}

void DownloadWriter::Stop()
{
    *m_live = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
        m_waitingBytes = 0;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DownloadWriter::Run()
{
    for (;;) {
        QByteArray bytes;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_finishing || !m_waiting.empty(); });
            if (m_stopping)
                return;
            if (m_waiting.empty())
                break;  // finishing, and everything is written
            bytes = m_waiting.front();
        }
        const bool written = WriteOut(bytes);
        bool room = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            m_waiting.pop_front();
            m_waitingBytes -= bytes.size();
            if (!written) {
                m_failed = true;
                m_waiting.clear();
                m_waitingBytes = 0;
            } else if (m_wasFull && m_waitingBytes <= m_maxWaiting / 2) {
                m_wasFull = false;
                room = true;
            }
        }
        if (!written)
            Report(m_failedReport);
        else if (room)
            Report(m_room);
    }
    const bool ok = !m_failed && m_file->flush();
    if (!ok && m_errorNumber == 0)
        KeepErrorNumber();
    Report([done = m_done, ok] { done(ok); });
}

bool DownloadWriter::WriteOut(const QByteArray &bytes)
{
    for (qint64 at = 0; at < bytes.size();) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return true;  // dropped, not failed
        }
        const qint64 n = qMin<qint64>(kWriteStep, bytes.size() - at);
        if (m_file->write(bytes.constData() + at, n) != n) {
            KeepErrorNumber();
            return false;
        }
        at += n;
    }
    return true;
}

void DownloadWriter::KeepErrorNumber()
{
    // errno is this thread's own: taken right after the call that failed.
    const int error = errno;
    m_errorNumber = error != 0 ? error : -1;
}

void DownloadWriter::Report(std::function<void()> report)
{
    const std::shared_ptr<bool> live = m_live;
    QMetaObject::invokeMethod(
        m_owner,
        [live, report] {
            if (*live)
                report();
        },
        Qt::QueuedConnection);
}
