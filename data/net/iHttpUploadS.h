#pragma once

#include "data/net/StringMap.h"

#include <QByteArray>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QProgressBar;
class QTimer;

// Sends files to the platform without blocking: a multipart/form-data body
// built from text fields and files (POST, or PATCH), or one file as the whole
// body. The answer is kept for GetReplyData; the end is reported through
// OnFinished and signal_loop_quit(), progress through OnProgress.
//
// Every sent request reports exactly one end: when the server answers or
// fails, or when nothing moved for the time-out (130 s unless set), in which
// case the request is aborted and reported as failed. A false result of an
// upload call means nothing was sent and no end follows.
class iHttpUploadS : public QObject
{
    Q_OBJECT
public:
    explicit iHttpUploadS(QObject *parent = nullptr, QProgressBar *bar = nullptr);
    ~iHttpUploadS() override;

    // Fields with an empty value are left out; files must exist and hold at
    // least one byte. With `patch` the method is PATCH, otherwise POST.
    bool UploadMultipart(const QUrl &url, const StringMap &fields, const StringMap &files, const QString &token,
                         bool patch);
    // A body built beforehand (BuildMultipartBody, on a worker) with its
    // boundary: nothing is read here.
    bool UploadMultipartBody(const QUrl &url, const QByteArray &boundary, const QByteArray &body,
                             const QString &token, bool patch);
    // The file as the whole body, "application/octet-stream".
    bool UploadFile(const QUrl &url, const QString &filePath);

    QByteArray GetReplyData() const { return m_replyData; }
    // HTTP status of the last upload's answer; 0 when none was read.
    int GetHttpStatus() const { return m_httpStatus; }
    QString GetErrorText() const { return m_errorText; }
    // Values below 1 mean no time-out.
    void SetTimeoutSeconds(int seconds);
    void ResetBase();

    // The multipart body as UploadMultipart sends it, for `boundary`. False
    // with `error` set when a file is missing, empty or unreadable.
    static bool BuildMultipartBody(const QByteArray &boundary, const StringMap &fields, const StringMap &files,
                                   QByteArray *body, QString *error);
    // A file part from bytes already read: its name in the part's header
    // (the path, as the path form writes it) and its content.
    struct FilePart
    {
        QString fileName;
        QByteArray bytes;
    };
    // The same body from bytes (no file is read): false with `error` set when
    // a part holds no byte.
    static bool BuildMultipartBody(const QByteArray &boundary, const StringMap &fields,
                                   const QMap<QString, FilePart> &files, QByteArray *body, QString *error);
    // "---------------------------" and three random decimal numbers, or the
    // fixed boundary when one was set.
    static QByteArray MakeBoundary();
    // Tests fix the boundary (empty text: random again).
    static void SetFixedBoundary(const QByteArray &boundary);
    // Time-out of newly created uploaders, in milliseconds (130000 unless
    // changed; tests shorten it).
    static void SetDefaultTimeoutMs(int ms);

signals:
    void signal_loop_quit();

protected:
    virtual void OnFinished(bool hasError) = 0;
    virtual void OnProgress(qint64 sent, qint64 total) = 0;

protected slots:
    void replyFinished(QNetworkReply *reply);
    void replayUploadProgress(qint64 sent, qint64 total);
    void slotError(QNetworkReply::NetworkError code);
    void slotReadyRead();
    void httpFinished();
    void handleTimeOut();

private:
    bool CheckUrl(const QUrl &url);
    void SetError(const QString &text);
    void Watch(QNetworkReply *reply);
    void RestartTimer();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_replyData;
    int m_httpStatus = 0;
    QString m_errorText;
    QFile m_file;
    QProgressBar *m_bar = nullptr;
    QTimer *m_timer = nullptr;
    QString m_filePath;
    QUrl m_url;
    int m_timeoutMs = 130000;  // 0: none
    bool m_hasError = false;
};
