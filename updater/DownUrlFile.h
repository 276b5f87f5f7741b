#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class PieceDigest;
class QFile;
class QTimer;

// Downloads one update package into the updater's own folder below the data
// folder (UpdatePackageDir), under the file name that ends the URL's path, checks its MD5 (32 upper-case hex digits,
// compared exactly; taken from the bytes as they are written, so a complete
// file is not read again; a package already there is read) and reports one
// result code through send_message:
//   1 complete with the expected MD5 (downloaded now, or already there),
//   2 nothing usable written, 3 complete but another MD5, 4 stopped by SSL errors.
//
// One "Location" reply is followed into the same open file; its own body never
// goes into the file. A server that stops sending is given up after an
// inactivity limit, as a network error. Never shown; runs on the GUI thread,
// whose event loop must run until the result arrives unless IsFinishedAtOnce().
class DownUrlFile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultInactivityLimitMs = 60 * 1000;

    explicit DownUrlFile(QWidget *parent = nullptr);
    ~DownUrlFile() override;

    void SetExpectedMd5(const QString &md5) { m_expectedMd5 = md5; }
    // Prepares the target and reports at once (1 or 2) or starts the download.
    void start(const QString &url);
    bool IsFinishedAtOnce() const { return m_finishedAtOnce; }
    QString GetLocalPath() const { return m_localPath; }
    // The file's digest in upper case (UpdatePackageDigest, the program's
    // re-check's rule too); 32 "A"s when it cannot be read whole (no real
    // digest looks like that, but see DigestMatches).
    static QString GetFileMd5(const QString &path);

    // Milliseconds without a byte before a download is given up; below 1: never.
    void SetInactivityLimitMs(int ms) { m_inactivityLimitMs = ms; }
    int GetRequestCount() const { return m_requestCount; }

signals:
    void send_message(int code);
    void send_updateDataReadProgress(qint64 received, qint64 total);

private slots:
    void slot_httpFinished();
    void slot_httpReadyRead();
    void slot_updateDataReadProgress(qint64 received, qint64 total);
    void slotError(QNetworkReply::NetworkError code);
    void slotMetaDataChanged();
    void slot_managersslerrors(const QList<QSslError> &errors);
    void slot_inactive();

private:
    void Get();
    // Reads what the current reply holds into the output file.
    void ReadAvailable();
    // Whether the file at path was read whole and its digest is the expected one.
    bool DigestMatches(const QString &path) const;
    // Flushes, closes and deletes the output file and drops it.
    void DiscardOutput();
    void Report(int code);
    void RestartInactivityTimer();

    QString m_localPath;
    QString m_expectedMd5;
    QUrl m_url;
    bool m_redirected = false;
    bool m_replyRedirects = false;  // the current reply announced a redirect
    qint64 m_replyReceived = 0;     // body bytes of the current reply read so far
    int m_requestCount = 0;
    // The digest of what was written to the file so far, taken beside the
    // download; its buffers are those the reply is read through.
    std::unique_ptr<PieceDigest> m_digest;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    bool m_finishedAtOnce = false;
    bool m_aborted = false;
    bool m_reported = false;
    int m_inactivityLimitMs = kDefaultInactivityLimitMs;
    QTimer *m_inactivity = nullptr;
};
