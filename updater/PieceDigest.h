#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// An MD5 of a stream of pieces, taken on a thread of its own while the caller
// goes on with the next piece (a download writes while the pieces before are
// digested). The pieces travel in a few buffers of a fixed size that go round:
// the caller takes a free one (waiting only while every buffer is still
// queued, a few milliseconds of digesting at most), fills it and hands it
// over; the thread digests it and frees it. Without a thread of its own it
// digests each piece in the caller's thread.
class PieceDigest
{
public:
    PieceDigest(int buffers, int bufferBytes);
    ~PieceDigest();
    PieceDigest(const PieceDigest &) = delete;
    PieceDigest &operator=(const PieceDigest &) = delete;

    int BufferBytes() const { return m_bufferBytes; }
    // A free buffer of BufferBytes(), to be handed back through Add or Return.
    char *Take();
    // The first size bytes of a taken buffer are the next piece.
    void Add(char *buffer, int size);
    // A taken buffer that holds no piece.
    void Return(char *buffer);
    // The digest of every piece added since the start or the last Reset, in
    // upper-case hex; waits until the pieces are digested.
    QString Result();
    // Starts a new digest (waits for the pieces under way).
    void Reset();

private:
    void Run();
    void WaitUntilDigested(std::unique_lock<std::mutex> &lock);

    const int m_bufferBytes;
    std::vector<QByteArray> m_buffers;
    QCryptographicHash m_hash;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char *> m_free;
    std::deque<std::pair<char *, int>> m_queued;
    int m_digesting = 0;  // pieces taken off the queue and not yet digested
    bool m_stop = false;
    std::thread m_thread;
    bool m_threaded = false;
};
