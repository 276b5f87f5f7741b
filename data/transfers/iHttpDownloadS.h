#pragma once

#include "data/transfers/DownloadFailure.h"
#include "data/transfers/DownloadTransfer.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QThread;

// Downloads one URL into one local file over HTTP without blocking: a GET
// through its own network access manager, every chunk written as it arrives, a
// read time-out restarted after each chunk, "Location" redirects followed, an
// optional byte range, and a completeness check at the end. The end and the
// progress are reported through the two pure virtual hooks.
//
// A whole-file download is written under a private temporary name beside the
// target and renamed over the target only when it is complete, so a failed or
// cancelled download never leaves partial data under the target's name and
// never destroys a file that was there before. A range download writes its
// range, and only its range, into the target file itself, and only once every
// byte of the range has arrived (it is gathered beside the target until then):
// a range answer that is short, cut or of another range fails and changes
// nothing. With SetKeepPartial the range goes straight into place, as what
// arrived of it is kept anyway; a range from inside such a file to its end
// resumes it (see DownloadTransfer): the bytes asked again are compared with
// the kept ones, and a server that gives the whole file, another file or
// another version has the file fetched from its first byte instead, the kept
// bytes staying until that answer's first byte is at hand. "Location" is
// followed only on a redirect status (3xx).
//
// The reply is made and read on a thread of this object's own (a
// DownloadTransfer there), made at the first start: the thread that owns the
// object, the window's, hears only the progress, paced, and the end. A large
// file is written from its first kInlineBytes on by a DownloadWriter on a
// thread of its own, and the reply is not read while that writer lags
// kWriteAheadBytes behind; the end is reported once every byte is written.
// The target is opened at the start, on this object's thread and with its
// rights to the folder, so a refused start is reported before it returns. A
// cancel waits for the transfer's thread (a moment: between two reads) and is
// reported before it returns as well.
//
// The progress goes to OnProgress and then to DownloadProgress, which a
// caller with a progress bar connects to.
class iHttpDownloadS : public QObject
{
    Q_OBJECT
public:
    // Bytes Qt may buffer for one reply before it stops reading the socket.
    static constexpr qint64 kReadBufferSize = DownloadTransfer::kReadBufferSize;
    // Bytes of a download written on the transfer's thread itself (a picture).
    static constexpr qint64 kInlineBytes = DownloadTransfer::kInlineBytes;
    // Bytes the writer may lag behind before the reply is left unread.
    static constexpr qint64 kWriteAheadBytes = 8 * 1024 * 1024;
    static constexpr int kDefaultTimeoutSeconds = 130;
    // A download follows at most this many "Location" replies.
    static constexpr int kMaxRedirects = DownloadTransfer::kMaxRedirects;

    explicit iHttpDownloadS(QObject *parent = nullptr);
    // Drops a download under way without reporting it; waits for the
    // transfer's thread to end.
    ~iHttpDownloadS() override;

    // Starts a download; true when a request was sent. On false the end has
    // already been reported (OnFinished with true).
    bool StartDownload(const QUrl &url, const QString &filePath);
    // Starts a range download of bytes from..to (to -1 or not above from: to the end).
    bool StartSliceDownload(const QUrl &url, const QString &filePath, qint64 from, qint64 to);

    // Values below 1 switch the time-out off. Takes effect at the next start.
    void SetTimeoutSeconds(int seconds);
    // The same in milliseconds (tests use short time-outs).
    void SetTimeoutMilliseconds(int milliseconds);
    int GetTimeoutMilliseconds() const { return m_options.timeoutMs; }

    // On: a whole-file download writes straight into its target, and what
    // arrived stays there when it fails or the program ends, so a range
    // download can go on from it later; a failed range keeps what it had
    // fetched as well. Off (the default): the target is replaced only by a
    // complete file. Takes effect at the next start.
    void SetKeepPartial(bool on) { m_options.keepPartial = on; }
    // On (the default): a whole-file download is synced to disk before it is
    // renamed over its target, on a pool thread, and the end is reported once
    // that is done. Off (the picture cache): written under a temporary name
    // and renamed at once, without a sync; a picture cut by a crash is found
    // by its size or its decoding and fetched again. Takes effect at the next
    // start.
    void SetSyncOnSave(bool on) { m_options.syncOnSave = on; }
    // Bytes the writer thread may lag behind the reply (kWriteAheadBytes;
    // tests make it lag at once). Takes effect at the next start.
    void SetWriteAheadBytes(qint64 bytes) { m_options.writeAhead = bytes; }
    // Called on the download's own thread when a whole file was saved at the
    // path it was started with, before its end reaches this object (see
    // DownloadOptions::onSaved). Applies to the downloads started after it.
    void SetOnSaved(std::function<void(const QString &filePath)> hook) { m_options.onSaved = std::move(hook); }
    // The validator (GetFileValidator of the download that started the kept
    // file) a resume sends as "If-Range", so that a server whose file changed
    // answers with the whole new file; empty: none. Takes effect at the next start.
    void SetResumeValidator(const QByteArray &validator) { m_options.resumeValidator = validator; }

    // Ends the running download as a failure and reports it before
    // returning; nothing when idle, and nothing when the download arrived
    // whole and is being saved (its end follows).
    void CancelDownload();
    QString GetErrorText() const { return m_errorText; }
    // Why the last download failed: no room, no right to write, the
    // connection cut ...; not known (None) after a success.
    DownloadFailure GetFailure() const { return m_failure; }
    // The validator (a strong ETag, else a Last-Modified date) of the answer
    // that started the file as the last download left it, kept part
    // included; empty when the server gave none.
    QByteArray GetFileValidator() const { return m_fileValidator; }
    void ResetBase();

    bool IsDownloading() const { return m_running; }
    // A finished download whose file is being written out, synced or
    // renamed into place.
    bool IsSaving() const { return m_transfer && m_transfer->IsSaving(); }
    // The file the current (or last) download writes to.
    QString GetTargetPath() const { return m_filePath; }
    qint64 GetAnnouncedTotal() const { return m_announcedTotal; }
    // The thread the replies are made and read on; null before the first start.
    QThread *TransferThread() const { return m_thread.get(); }

signals:
    // Every progress report, after OnProgress (total: -1 when not announced).
    void DownloadProgress(qint64 received, qint64 total);
    // A range download took the whole file instead (a resume whose server
    // gave the whole file, or another one): from the next report on the
    // progress counts from the file's first byte. Before that report.
    void DownloadFromFirstByte();

protected:
    // Called exactly once per download that was started, successful or not.
    virtual void OnFinished(bool hasError) = 0;
    virtual void OnProgress(qint64 received, qint64 total) = 0;

private:
    bool BeginRequest(const QUrl &url, const QString &filePath, bool isSlice, qint64 from, qint64 to);
    // The transfer, with its thread started, made on first use.
    DownloadTransfer *Transfer();
    // Ends the transfer's thread, and with it the transfer and whatever it
    // was doing, unreported.
    void EndTransfer();
    // EndTransfer for every download object of the calling thread (the
    // application object's end).
    static void EndTransfersOfThisThread();
    // Reports of the transfer's thread, queued to this object's.
    void TakeProgress(quint64 id, qint64 received, qint64 total, qint64 fromByte);
    void TakeEnd(quint64 id, const DownloadEnd &end);
    void Finish(const DownloadEnd &end);

    std::unique_ptr<QThread> m_thread;
    DownloadTransfer *m_transfer = nullptr;  // lives on m_thread; deleted there when it ends
    DownloadOptions m_options{kDefaultTimeoutSeconds * 1000, false, true, kWriteAheadBytes, {}, {}};
    QString m_errorText;
    DownloadFailure m_failure;
    QByteArray m_fileValidator;
    QString m_filePath;
    qint64 m_announcedTotal = 0;
    qint64 m_progressFrom = 0;    // the file's byte the running download's progress counts from
    quint64 m_lastId = 0;         // ids of downloads, so a late report of an earlier one is told apart
    quint64 m_runningId = 0;
    bool m_running = false;       // a download was started and has not reported its end
};
