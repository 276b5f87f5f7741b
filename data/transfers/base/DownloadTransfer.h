#pragma once

#include "data/transfers/base/DownloadFailure.h"
#include "data/transfers/base/TransferLane.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class DownloadTarget;
class DownloadWriter;
class QNetworkRequest;
class QTimer;

// How a download saves its file and how long it waits for a byte; fixed when
// it starts (see iHttpDownloadS's setters).
struct DownloadOptions
{
    int timeoutMs = 0;
    bool keepPartial = false;
    bool syncOnSave = true;
    qint64 writeAhead = 0;
    // Called on the transfer's thread once a whole file is saved at its
    // path (a file kept partial whose range ran to the file's end counts),
    // before the end is reported: work that needs only the file can begin,
    // and its record be written, without waiting for the owner's thread. It
    // hands that work on (to the pool, the store's writer) and returns: every
    // transfer of the thread waits while it runs.
    std::function<void(const QString &filePath)> onSaved;
    // The validator of the answer that started the kept file a range kept
    // partial resumes (RangeAnswer::Validator), sent as "If-Range"; empty
    // when not known.
    QByteArray resumeValidator;
    // A whole file's answer that announces or brings more bytes than this
    // fails at once: the reply is no longer read and nothing of it is kept.
    // Below 0: no bound.
    qint64 mostBodyBytes = -1;
    // Called on the transfer's thread before the target is opened (its
    // folder made, the path judged on the disk as it is then): 0, or the
    // errno of a target that cannot be opened, which ends the download so.
    std::function<int(const QString &filePath)> beforeOpen;
    // The lane the download runs in: its thread (DownloadThread), and the
    // pool's order for its save (OffThreadJob::RunFirst for the user's).
    TransferLane lane = TransferLane::Background;
};

// What a download ended with.
struct DownloadEnd
{
    bool hasError = false;
    QString errorText;
    DownloadFailure failure;
    qint64 announcedTotal = 0;
    // The validator of the answer that started the file as it now is (what
    // a failed download kept included); empty when not known.
    QByteArray validator;
};

// The network side of one download object (iHttpDownloadS), on the download
// thread that every transfer shares (DownloadThread): the target's opening,
// the reply and every read of it, the time-out, the redirects, the range
// checks, and the writing and saving of the target. The owner's thread hears
// only the progress, paced to one report every kProgressPaceMs, the
// validator of the file as it now is, and the end; a large download no longer
// costs it a processor, and a slow disk's open or a kept file cut to nothing
// never holds it.
//
// A resume (a range kept partial from inside the file to its end) asks again
// for some of the bytes the file keeps: those are compared, not written, and
// a server that answers with the whole file (200), with bytes other than
// the kept ones, with another version or with no range that fits, gets the
// file from its first byte instead: the whole answer, or a new request for
// it. The kept bytes go only when that answer's first byte is at hand.
//
// Every method but CheckUrl and SavingFlag runs on the transfer's thread. The
// reports are called there too, with the id of the download they belong to;
// the owner posts them to its own thread. Nothing the owner asks for is
// waited for: a cancel ends the download here and the end is reported once
// it is over (the partial file gone, or kept); Drop (the owner is gone) ends
// it unreported and deletes the transfer when that is done. Writing out or
// syncing a large file, copying a range into place and removing a large
// temporary file run on a pool thread (OffThreadJob), so the transfers that
// share the thread go on meanwhile.
class DownloadTransfer : public QObject
{
    Q_OBJECT
public:
    // Bytes Qt may buffer for one reply before it stops reading the socket; the
    // rest waits in the kernel, so memory stays flat whatever the file size.
    static constexpr qint64 kReadBufferSize = 4 * 1024 * 1024;
    // Bytes of a download written on the transfer's thread (a picture); what
    // follows goes to a writer thread.
    static constexpr qint64 kInlineBytes = 1024 * 1024;
    // A download follows at most this many "Location" replies.
    static constexpr int kMaxRedirects = 9;
    // Progress reaches the owner at most this often (a few times a second:
    // each report costs the window's thread a turn, a ring's repaint, a
    // list's); the first at once, the last one before the end.
    static constexpr int kProgressPaceMs = 250;

    // received and total count the answer's bytes, which land in the file
    // from byte fromByte on (a range's start; 0 for a whole file, and for a
    // resume once it took the whole file).
    using ProgressReport = std::function<void(quint64 id, qint64 received, qint64 total, qint64 fromByte)>;
    using EndReport = std::function<void(quint64 id, const DownloadEnd &end)>;
    // The validator (RangeAnswer::Validator) of the answer that started the
    // file as it now is, once that answer is taken: a whole file's first
    // answer (empty when it gave none), or a resume's once its answer fits
    // the kept bytes or replaced them. A file kept partial is resumed with it.
    using ValidatorReport = std::function<void(quint64 id, const QByteArray &validator)>;

    DownloadTransfer(ProgressReport progress, EndReport end, ValidatorReport validator = nullptr);
    ~DownloadTransfer() override;

    // Whether a download of url into filePath may start; why not in
    // *errorText. Any thread (the owner asks before it posts the start).
    static bool CheckUrl(const QUrl &url, const QString &filePath, QString *errorText);
    // Starts download `id`: opens its target (DownloadTarget::Open) here and
    // sends the request. A target that cannot be opened ends the download at
    // once with its failure ("Error:Cannot open file." and the system's
    // cause), reported as every end is.
    void Start(quint64 id, const QUrl &url, const QString &filePath, bool isSlice, qint64 from, qint64 to,
               const DownloadOptions &options);
    // Ends download `id` as a failure unless it is over or its end is under
    // way (a download that arrived whole and is being saved ends as it is).
    // Its end is reported as every end is.
    void Cancel(quint64 id);
    // The owner is gone: nothing is reported any more. A download being
    // saved finishes its save; one under way ends (a file kept partial keeps
    // all that arrived, written out first; the other ways of saving drop
    // their temporary files), and the transfer deletes itself once that is
    // done.
    void Drop();
    // The program ends: as Drop. True when a download was under way.
    bool EndWithProgram();
    // Set while a finished download's file is being written out, synced or
    // renamed into place; read from any thread, also once the transfer is gone.
    std::shared_ptr<const std::atomic<bool>> SavingFlag() const { return m_saving; }
    bool IsSaving() const { return m_saving->load(); }

private slots:
    void replayDownloadProgress(qint64 received, qint64 total);
    void slotMetaDataChanged();
    void slotError(QNetworkReply::NetworkError code);
    void slotReadyRead();
    void httpFinished();
    void handleTimeOut();
#ifndef Q_MOC_RUN  // moc cannot read the warning macros
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#endif
    void slot_networkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible);
#ifndef Q_MOC_RUN
QT_WARNING_POP
#endif
    void slotReadyRead_Slice();

private:
    void MakeParts();
    void SendRequest();
    void DetachReply();
    void RestartTimer();
    bool WriteChunk(const QByteArray &piece);
    // Whether the reply may be read now: not while the writer lags behind.
    bool MayRead() const;
    bool CheckSliceReply();
    // The range and, for a resume, the kept file's validator as "If-Range".
    void AddRangeHeaders(QNetworkRequest &request) const;
    // Whether this download resumes a kept file, and how many of its bytes
    // the range asks again; at the start.
    void BeginResume(const QByteArray &validator);
    // The first look at a resume's answer: the range, the whole file, or a
    // new request for the whole file.
    bool CheckResumeReply(int status);
    // Whether a 206 fits the resume: the range asked, at least the kept bytes
    // asked again, and no other version than the kept file's.
    bool ResumeAnswerFits();
    // Bytes a whole-file answer brings (-1: all it has).
    qint64 WholeAnswerLength() const;
    // The download takes the whole file from byte 0 instead of the range.
    void TakeWholeFile();
    // Ends the current reply and asks for the whole file.
    void RestartWholeFile();
    // Takes one piece of a range's answer: the bytes asked again compared
    // with the kept ones, the rest written.
    bool TakeSlicePiece(const QByteArray &piece);
    // Compares bytes asked again from file offset `at` with the kept ones; a
    // mismatch restarts the whole file.
    bool CompareKept(qint64 at, const QByteArray &bytes);
    // Cuts the kept file at the whole answer's first byte.
    bool CutForWholeFile();
    // Whether the reply's waiting bytes belong to the file; skips them when not.
    bool TakesReadyBody();
    void ReadBody();
    void ReadSliceBody();
    // Takes an end that waited for the reply's last byte once it is read;
    // else the time-out starts again.
    void AfterReading();
    // Commits the target (keep) or aborts it; a failed commit fails the download.
    void CloseFile(bool keep);
    // The same on a pool thread; the end follows when it is done.
    void CloseOffThread(bool keep);
    // Bytes of the body kept: a range counts what it kept of the reply, a
    // whole file what it wrote.
    qint64 BodyBytes() const { return m_isSlice ? m_sliceWritten : m_totalWritten; }
    void EndDownload(bool hasError);
    // Ends the download: the reply goes; what the writer holds is written
    // out first when writeBacklog, else dropped; then the file is closed.
    void End(bool hasError, bool writeBacklog);
    // Writes out what the writer holds, then closes the file.
    void EndAfterWriter();
    void EndWithFile();
    // The download is over: reported, or, with the owner gone, the transfer goes.
    void Finished();
    // Nothing is reported from now on.
    void Detach();
    void Fail(const QString &text, const DownloadFailure &failure);
    // A whole file's answer past DownloadOptions::mostBodyBytes.
    void FailTooLong();
    // Keeps the first cause a download met: what follows it (an end cut
    // short, a file closed half-written) is its consequence.
    void NoteFailure(const DownloadFailure &failure);
    // Keeps a progress report to be sent at the pace (or with the end).
    void HoldProgress(qint64 received, qint64 total);
    // Sends the progress held back, if any.
    void SendProgress();
    void ReportEnd();
    // The file is now the one this answer started: kept and reported.
    void TakeValidator(const QByteArray &validator);
    // At the program's end, a file kept partial takes the bytes that wait
    // in the reply's buffer too: they arrived.
    void DrainReply();

    ProgressReport m_reportProgress;
    EndReport m_reportEnd;
    ValidatorReport m_reportValidator;
    quint64 m_id = 0;             // the download under way or last ended
    DownloadOptions m_options;

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QString m_errorText;
    DownloadFailure m_failure;
    std::unique_ptr<DownloadTarget> m_target;  // where the body goes, chosen at the start
    std::unique_ptr<DownloadWriter> m_writer;  // writes past kInlineBytes
    QTimer *m_timer = nullptr;
    QTimer *m_paceTimer = nullptr;   // sends the progress held back
    QElapsedTimer m_paceClock;       // since the last progress sent
    bool m_progressHeld = false;
    qint64 m_heldReceived = 0;
    qint64 m_heldTotal = 0;
    qint64 m_heldFrom = 0;
    QString m_filePath;
    QUrl m_currentUrl;
    qint64 m_announcedTotal = 0;
    bool m_redirect = false;
    int m_redirectCount = 0;
    qint64 m_sliceWritten = 0;
    qint64 m_sliceFrom = 0;
    qint64 m_sliceTo = -1;
    bool m_error = false;
    // The finished file is being written out, synced or renamed into place.
    std::shared_ptr<std::atomic<bool>> m_saving = std::make_shared<std::atomic<bool>>(false);

    bool m_running = false;       // a download was started and has not ended
    bool m_ending = false;        // its end is under way: the writer finishing, the file closing off the thread
    bool m_detached = false;      // the owner is gone or the program ends: nothing is reported
    bool m_isSlice = false;
    bool m_sliceChecked = false;  // the current reply's range answer was looked at
    qint64 m_sliceExpected = -1;  // bytes the range answer must deliver; -1: all the reply has
    qint64 m_replyWritten = 0;    // bytes of the current (non-redirect) reply kept
    qint64 m_replyReceived = 0;   // bytes of it read, kept or (beyond a range) dropped
    qint64 m_totalWritten = 0;    // bytes written (or handed to the writer) by this download
    bool m_resume = false;        // a range kept partial from inside the file to its end
    qint64 m_keptEnd = 0;         // bytes of a resume below this offset are compared with the kept ones
    bool m_wholeFile = false;     // the resume gave way to the whole file from byte 0
    bool m_cutPending = false;    // ... whose first byte has not arrived: the kept bytes are still there
    QByteArray m_validator;       // of the answer that started the file as it now is
    bool m_replyEnded = false;    // the reply finished with bytes still unread
    bool m_draining = false;      // the reply's waiting bytes are taken whatever the writer holds
};
