#pragma once

#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/base/DownloadTransfer.h"
#include "data/transfers/base/TransferLane.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class DownloadLink;
class QThread;

// Downloads one URL into one local file over HTTP without blocking: a GET
// through the download thread's access manager, every chunk written as it arrives, a
// read time-out restarted after each chunk, "Location" redirects followed, an
// optional byte range, and a completeness check at the end. The end and the
// progress are reported through the two pure virtual hooks, queued, exactly
// once per download that was started. One download at a time: a start
// before the last download reported its end is refused.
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
// The reply is made and read on the download thread of the object's lane
// (DownloadThread, the background's unless SetLane says otherwise), shared by
// every download of that lane, by a DownloadTransfer of this object made at
// the first start: the thread that owns the object, the window's, hears only the
// progress, paced, and the end. A large file is written from its first
// kInlineBytes on by a DownloadWriter on a thread of its own, and the reply
// is not read while that writer lags kWriteAheadBytes behind; the end is
// reported once every byte is written. The target is opened by the transfer
// on the download thread, never on this object's (the window's) thread: a
// target that cannot be opened (no right to the folder, no such folder, a
// full disk) is no refusal of the start but the download's end, with its
// failure ("Error:Cannot open file." and the system's cause), reported later
// like every end.
//
// The owner's thread never waits for the download thread: a cancel asks and
// returns, and the cancelled download's end (its partial file gone, or kept)
// is reported later like every end; deleting the object asks the transfer to
// drop the download and returns, and nothing is reported after that. A
// download that arrived whole is saved all the same, and a file kept partial
// keeps all that arrived, also when the program ends under it; a save the
// program's end cannot wait for leaves its bytes under the download's target
// name, unsynced (see DownloadThread).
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
    // Drops a download under way without reporting it: the transfer ends it
    // on its own thread (a download that arrived whole is still saved)
    // after this returns.
    ~iHttpDownloadS() override;

    // Starts a download; true when it was handed to the download thread
    // (whose end follows, a target that cannot be opened included). On false
    // the end has already been reported (OnFinished with true: an address
    // that cannot be fetched, no thread), except when the last download has
    // not reported its end yet: then nothing is reported for this start (the
    // last download's own end follows), and GetErrorText says why until then.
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
    // path it was started with (a resume kept partial that ran to the file's
    // end included), before its end reaches this object (see
    // DownloadOptions::onSaved). Applies to the downloads started after it.
    void SetOnSaved(std::function<void(const QString &filePath)> hook) { m_options.onSaved = std::move(hook); }
    // The validator (GetFileValidator of the download that started the kept
    // file) a resume sends as "If-Range", so that a server whose file changed
    // answers with the whole new file; empty: none. Takes effect at the next start.
    void SetResumeValidator(const QByteArray &validator) { m_options.resumeValidator = validator; }
    // A whole file's answer longer than this fails, cut where it passes the
    // bound (see DownloadOptions::mostBodyBytes); below 0 (the default): no
    // bound. Takes effect at the next start.
    void SetMostBodyBytes(qint64 bytes) { m_options.mostBodyBytes = bytes; }
    // Work on the download's own thread before its target is opened (see
    // DownloadOptions::beforeOpen). Applies to the downloads started after it.
    void SetBeforeOpen(std::function<int(const QString &filePath)> hook) { m_options.beforeOpen = std::move(hook); }
    // The lane the downloads run in (TransferLane::User: one the user asked
    // for, on the user's download thread). Takes effect at the next start.
    void SetLane(TransferLane lane) { m_options.lane = lane; }
    TransferLane GetLane() const { return m_options.lane; }

    // Asks the transfer to end the running download as a failure and
    // returns; the end is reported later, once the partial file is gone (or,
    // kept partial, closed). Nothing when idle, and nothing when the download
    // arrived whole and is being saved (its own end follows).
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

    // A download was started and has not reported its end (a cancelled one
    // until its end is heard).
    bool IsDownloading() const { return m_running; }
    // A finished download whose file is being written out, synced or
    // renamed into place.
    bool IsSaving() const { return m_saving && m_saving->load(); }
    // The file the current (or last) download writes to.
    QString GetTargetPath() const { return m_filePath; }
    qint64 GetAnnouncedTotal() const { return m_announcedTotal; }
    // The thread the replies are made and read on (the download thread,
    // shared); null before the first start.
    QThread *TransferThread() const { return m_thread; }

signals:
    // The file the running download writes is now the one of an answer with
    // this validator (GetFileValidator; empty: that answer gave none): its
    // first answer, or a resume's answer once it fits the kept bytes or
    // replaced them.
    void FileValidatorChanged(const QByteArray &validator);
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
    // Makes the transfer on the lane's download thread and the link to it,
    // at the first start (and at the first after the lane changed).
    void MakeTransfer(QThread *thread, TransferLane lane);
    // Lets the transfer go (it goes on its own thread): the owner's end, or
    // a start in another lane.
    void DropTransfer();
    // Reports of the transfer's thread, posted to this object's.
    void TakeProgress(quint64 id, qint64 received, qint64 total, qint64 fromByte);
    void TakeValidator(quint64 id, const QByteArray &validator);
    void TakeEnd(quint64 id, const DownloadEnd &end);
    void Finish(const DownloadEnd &end);

    // The way to the transfer (on the download thread, never touched here)
    // and back; made at the first start.
    std::shared_ptr<DownloadLink> m_link;
    std::shared_ptr<const std::atomic<bool>> m_saving;  // the transfer's SavingFlag
    QThread *m_thread = nullptr;
    TransferLane m_transferLane = TransferLane::Background;  // the lane the transfer was made in
    DownloadOptions m_options{kDefaultTimeoutSeconds * 1000, false, true, kWriteAheadBytes, {}, {}, -1, {}};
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
