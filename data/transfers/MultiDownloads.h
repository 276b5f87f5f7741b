#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QFileDevice;
class QNetworkReply;

// One part of a segmented download: a byte-range request whose bytes are
// written at the part's offset in the shared file. The part succeeds only when
// the server answered with that range (206 and a matching Content-Range) and
// every announced byte arrived.
class MultiDownloads : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 130000;

    MultiDownloads(int partNumber, QObject *parent = nullptr);
    ~MultiDownloads() override;

    // Nothing happens for a null file.
    void StartPart(const QUrl &url, QFileDevice *file, qint64 start, qint64 end);
    bool Succeeded() const { return m_ok; }
    qint64 BytesWritten() const { return m_written; }

    // Silence (no bytes) longer than this ends the part as a failure.
    void SetTimeoutMilliseconds(int ms) { m_timeoutMs = ms; }

signals:
    void DownloadFinished();

public slots:
    void FinishedSlot();
    void HttpReadyRead();

private:
    bool CheckAnswer();

    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QFileDevice *m_file = nullptr;
    int m_part = 0;
    qint64 m_written = 0;
    qint64 m_start = 0;
    qint64 m_end = 0;
    int m_timeoutMs = kTimeoutMs;
    bool m_checked = false;
    bool m_failed = false;
    bool m_ok = false;
};
