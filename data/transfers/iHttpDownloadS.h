#pragma once

#include "data/transfers/DownloadFailure.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class DownloadWriter;
class QProgressBar;
class QSaveFile;
class QTemporaryFile;
class QTimer;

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
// arrived of it is kept anyway. "Location" is followed only on a redirect
// status (3xx).
//
// Everything runs on the thread that owns the object, except the writing of a
// large file: past its first kInlineBytes a DownloadWriter writes it on a
// thread of its own, and the reply is not read while that writer lags
// kWriteAheadBytes behind; the end is reported once every byte is written.
class iHttpDownloadS : public QObject
{
    Q_OBJECT
public:
    // Bytes Qt may buffer for one reply before it stops reading the socket; the
    // rest waits in the kernel, so memory stays flat whatever the file size.
    static constexpr qint64 kReadBufferSize = 4 * 1024 * 1024;
    // Bytes of a download written on the object's own thread (a picture);
    // what follows goes to a writer thread.
    static constexpr qint64 kInlineBytes = 1024 * 1024;
    // Bytes the writer may lag behind before the reply is left unread.
    static constexpr qint64 kWriteAheadBytes = 8 * 1024 * 1024;
    static constexpr int kDefaultTimeoutSeconds = 130;
    // A download follows at most this many "Location" replies.
    static constexpr int kMaxRedirects = 9;

    explicit iHttpDownloadS(QObject *parent = nullptr, QProgressBar *bar = nullptr);
    ~iHttpDownloadS() override;

    // Starts a download; true when a request was sent. On false the end has
    // already been reported (OnFinished with true).
    bool StartDownload(const QUrl &url, const QString &filePath);
    // Starts a range download of bytes from..to (to -1 or not above from: to the end).
    bool StartSliceDownload(const QUrl &url, const QString &filePath, qint64 from, qint64 to);
    // Validates the URL and the path and opens the target; false with the error text set.
    bool CheckUrlAndPath(const QUrl &url, const QString &filePath);

    // Values below 1 switch the time-out off. Takes effect at the next start.
    void SetTimeoutSeconds(int seconds);
    // The same in milliseconds (tests use short time-outs).
    void SetTimeoutMilliseconds(int milliseconds);
    int GetTimeoutMilliseconds() const { return m_timeoutMs; }

    // On: a whole-file download writes straight into its target, and what
    // arrived stays there when it fails or the program ends, so a range
    // download can go on from it later; a failed range keeps what it had
    // fetched as well. Off (the default): the target is replaced only by a
    // complete file. Takes effect at the next start.
    void SetKeepPartial(bool on) { m_keepPartial = on; }
    // On (the default): a whole-file download is synced to disk before it is
    // renamed over its target, on a pool thread, and the end is reported once
    // that is done. Off (the picture cache): written under a temporary name
    // and renamed at once, without a sync; a picture cut by a crash is found
    // by its size or its decoding and fetched again. Takes effect at the next
    // start.
    void SetSyncOnSave(bool on) { m_syncOnSave = on; }
    // Bytes the writer thread may lag behind the reply (kWriteAheadBytes;
    // tests make it lag at once). Takes effect at the next start.
    void SetWriteAheadBytes(qint64 bytes) { m_writeAhead = bytes; }

    // Ends the running download as a failure; nothing when idle.
    void CancelDownload();
    QString GetErrorText() const { return m_errorText; }
    // Why the last download failed: no room, no right to write, the
    // connection cut ...; not known (None) after a success.
    DownloadFailure GetFailure() const { return m_failure; }
    void ResetBase();

    bool IsDownloading() const { return m_running; }
    // A finished download whose file is being written out, synced or
    // renamed into place.
    bool IsSaving() const { return m_saving; }
    // The file the current (or last) download writes to.
    QString GetTargetPath() const { return m_filePath; }
    qint64 GetAnnouncedTotal() const { return m_announcedTotal; }

protected:
    // Called exactly once per download that was started, successful or not.
    virtual void OnFinished(bool hasError) = 0;
    virtual void OnProgress(qint64 received, qint64 total) = 0;

private slots:
    void replyFinished(QNetworkReply *reply);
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
    bool BeginRequest(const QUrl &url, const QString &filePath, bool isSlice, qint64 from, qint64 to);
    bool OpenTarget(const QString &filePath);
    void SendRequest();
    void DetachReply();
    void RestartTimer();
    // The file the reply's bytes go to.
    QFileDevice *BodyDevice() const;
    bool WriteChunk(const QByteArray &piece);
    // Whether the reply may be read now: not while the writer lags behind.
    bool MayRead() const;
    bool CheckSliceReply();
    // Whether the reply's waiting bytes belong to the file; skips them when not.
    bool TakesReadyBody();
    void ReadBody();
    void ReadSliceBody();
    // Takes an end that waited for the reply's last byte once it is read;
    // else the time-out starts again.
    void AfterReading();
    void CloseFile(bool keep);
    // Syncs and renames the finished whole file on a pool thread; the end is
    // reported when that is done.
    void SaveOffThread();
    bool RenameUnsynced();
    bool CopyRangeIntoPlace();
    void EndDownload(bool hasError);
    // Writes out what the writer holds, then ends as EndDownload does.
    void EndAfterWriter();
    void EndWithFile();
    void Fail(const QString &text, const DownloadFailure &failure);
    // Keeps the first cause a download met: what follows it (an end cut
    // short, a file closed half-written) is its consequence.
    void NoteFailure(const DownloadFailure &failure);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QString m_errorText;
    DownloadFailure m_failure;
    std::unique_ptr<QSaveFile> m_wholeFile;  // whole-file download: renamed into place on success
    std::unique_ptr<QFile> m_partialFile;    // whole-file download written in place (SetKeepPartial)
    std::unique_ptr<QTemporaryFile> m_unsyncedFile;  // whole-file download renamed without a sync
    std::unique_ptr<QFile> m_sliceFile;      // range download's target: the range copied in at the end (kept partial: as it comes)
    std::unique_ptr<QTemporaryFile> m_sliceSpool;  // the range's bytes until it is complete (not kept partial)
    std::unique_ptr<DownloadWriter> m_writer;  // writes past kInlineBytes
    QProgressBar *m_progressBar = nullptr;
    QTimer *m_timer = nullptr;
    QString m_filePath;
    QUrl m_currentUrl;
    int m_timeoutMs = kDefaultTimeoutSeconds * 1000;
    qint64 m_announcedTotal = 0;
    bool m_redirect = false;
    int m_redirectCount = 0;
    qint64 m_sliceWritten = 0;
    qint64 m_sliceFrom = 0;
    qint64 m_sliceTo = -1;
    bool m_error = false;
    bool m_keepPartial = false;
    bool m_syncOnSave = true;
    qint64 m_writeAhead = kWriteAheadBytes;
    bool m_saving = false;        // the finished file is being written out or synced off the thread

    bool m_running = false;       // a download was started and has not reported its end
    bool m_isSlice = false;
    bool m_sliceChecked = false;  // the current reply's range answer was looked at
    qint64 m_sliceExpected = -1;  // bytes the range answer must deliver; -1: all the reply has
    qint64 m_replyWritten = 0;    // bytes of the current (non-redirect) reply kept
    qint64 m_replyReceived = 0;   // bytes of it read, kept or (beyond a range) dropped
    qint64 m_totalWritten = 0;    // bytes written (or handed to the writer) by this download
    bool m_replyEnded = false;    // the reply finished with bytes still unread
};
