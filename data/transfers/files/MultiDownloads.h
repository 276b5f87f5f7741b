#pragma once

#include "data/net/BoundedAccessManager.h"

#include <QObject>
#include <QUrl>

class QFileDevice;
class QNetworkReply;

// One part of a segmented download: a byte-range request whose bytes are
// written at the part's offset in the shared file. The part succeeds only when
// the server answered with exactly that range (206 and a Content-Range from
// its first byte to its last, or to the file's last byte when the range
// reaches past it) and every byte of it arrived and was written.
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
    // The size of the whole file, when known: the answer's Content-Range must
    // then name it, and only it may cut the range's end.
    void SetFileSize(qint64 size) { m_fileSize = size; }

signals:
    void DownloadFinished();

public slots:
    void FinishedSlot();
    void HttpReadyRead();

private:
    bool CheckAnswer();

    BoundedAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QFileDevice *m_file = nullptr;
    int m_part = 0;
    qint64 m_written = 0;
    qint64 m_start = 0;
    qint64 m_end = 0;
    qint64 m_expected = -1;  // bytes the answer must deliver, known once it is checked
    qint64 m_fileSize = -1;
    int m_timeoutMs = kTimeoutMs;
    bool m_checked = false;
    bool m_failed = false;
    bool m_ok = false;
};
