#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QFileDevice;

// Writes a download's bytes into its file on a thread of its own, in the
// order they are handed over, so the thread that reads the reply (the
// download thread, which every download shares) never waits for the disk: a
// write into the page cache blocks for as long as the kernel holds back a
// writer that has dirtied too much.
//
// The file is the writer's from the constructor until Finish has reported or
// Stop has returned; the owner touches it only after that. Reports reach the
// owner's thread queued, and never after Stop or the writer's end: `room`
// when the bytes waiting fell to half of maxWaiting after they had reached it
// (the owner stops reading meanwhile: IsFull), `failed` at the first write
// that failed (what follows is dropped), and Finish's `done`.
class DownloadWriter
{
public:
    DownloadWriter(QFileDevice *file, qint64 maxWaiting, QObject *owner, std::function<void()> room,
                   std::function<void()> failed);
    // Stops (see Stop).
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter &) = delete;
    DownloadWriter &operator=(const DownloadWriter &) = delete;

    void Append(const QByteArray &bytes);
    // Whether the owner should stop reading until `room`.
    bool IsFull() const;
    bool HasFailed() const { return m_failed.load(); }
    // The system's error (errno) of the write or flush that failed; 0 before.
    int ErrorNumber() const { return m_errorNumber.load(); }
    // Runs `done` on the owner's thread once every byte handed over is
    // written and the file flushed, with whether all of it was.
    void Finish(std::function<void(bool)> done);
    // Drops what waits and returns once the write under way has ended (one
    // piece at most); then the file is the owner's again.
    void Stop();

private:
    void Run();
    bool WriteOut(const QByteArray &bytes);
    void KeepErrorNumber();
    // Runs report on the owner's thread unless the writer stopped or went by then.
    void Report(std::function<void()> report);

    QFileDevice *m_file;
    const qint64 m_maxWaiting;
    QObject *m_owner;
    std::function<void()> m_room;
    std::function<void()> m_failedReport;
    // Cleared by Stop on the owner's thread, where the reports also run.
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_waiting;
    qint64 m_waitingBytes = 0;
    bool m_wasFull = false;
    bool m_stopping = false;
    bool m_finishing = false;
    std::function<void(bool)> m_done;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_errorNumber{0};
    std::thread m_thread;
};
