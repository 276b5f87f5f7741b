/*
 * Takes an MD5 on a worker thread, with one mutex guarding the free list, the queue, the count of
 * pieces in work and the stop flag. A buffer goes from Take to Add, through the queue to Run, and
 * back to the free list; Return is the short way back for an unused one. All waits share one
 * condition variable, so every change wakes all waiters. The worker hashes with the mutex
 * released, so Result and Reset touch the hash only after WaitUntilDigested.
 */
#include "updater/PieceDigest.h"

#include <exception>

PieceDigest::PieceDigest(int buffers, int bufferBytes)
    : m_bufferBytes(bufferBytes), m_buffers(size_t(buffers < 1 ? 1 : buffers)), m_hash(QCryptographicHash::Md5)
{
    for (QByteArray &buffer : m_buffers) {
        buffer.resize(m_bufferBytes);
        // These raw pointers stay valid because neither the vector nor its arrays are resized
        // after this loop.
        m_free.push_back(buffer.data());
    }
    try {
        m_thread = std::thread([this] { Run(); });
        m_threaded = true;
    } catch (const std::exception &) {
        m_threaded = false;
    }
}

PieceDigest::~PieceDigest()
{
    if (!m_threaded)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Run looks at the queue before it ends, so pieces still queued are digested before the
        // join returns.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

char *PieceDigest::Take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    char *buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void PieceDigest::Add(char *buffer, int size)
{
    if (!m_threaded) {
        m_hash.addData(buffer, size);
        Return(buffer);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.emplace_back(buffer, size);
    }
    m_changed.notify_all();
}

void PieceDigest::Return(char *buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(buffer);
    }
    m_changed.notify_all();
}

void PieceDigest::WaitUntilDigested(std::unique_lock<std::mutex> &lock)
{
    m_changed.wait(lock, [this] { return m_queued.empty() && m_digesting == 0; });
}

QString PieceDigest::Result()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitUntilDigested(lock);
    return QString::fromLatin1(m_hash.result().toHex()).toUpper();
}

void PieceDigest::Reset()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitUntilDigested(lock);
    m_hash.reset();
}

void PieceDigest::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queued.empty(); });
        if (m_queued.empty())
            return;  // stopped, nothing left
        const std::pair<char *, int> piece = m_queued.front();
        m_queued.pop_front();
        // Raised under the same lock as the pop; otherwise WaitUntilDigested could see an empty
        // queue while this piece is still being hashed.
        ++m_digesting;
        lock.unlock();
        m_hash.addData(piece.first, piece.second);
        lock.lock();
        --m_digesting;
        m_free.push_back(piece.first);
        m_changed.notify_all();
    }
}
