/*
 * Fetches one byte range of a URL and writes it at its own offset into a file it shares with other
 * parts and does not own. StartPart sends the request, HttpReadyRead writes the bytes as they
 * come, and FinishedSlot settles the result, lets go of reply and file and emits DownloadFinished.
 * Both slots go through CheckAnswer, so no byte is written before the answer's range is accepted.
 */
#include "data/transfers/files/MultiDownloads.h"

#include "data/net/BoundedHttpReply.h"
#include "data/transfers/base/RangeAnswer.h"

#include <QDebug>
#include <QFileDevice>
#include <QNetworkReply>
#include <QNetworkRequest>

MultiDownloads::MultiDownloads(int partNumber, QObject *parent)
    : QObject(parent)
    , m_part(partNumber)
{
}

MultiDownloads::~MultiDownloads()
{
    // Disconnected first: abort() emits finished, and FinishedSlot would then signal from an
    // object being destroyed.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void MultiDownloads::StartPart(const QUrl &url, QFileDevice *file, qint64 start, qint64 end)
{
    if (!file)
        return;
    m_file = file;
    m_written = 0;
    m_start = start;
    m_end = end;
    m_checked = false;
    m_failed = false;
    m_ok = false;
    m_expected = -1;
    QNetworkRequest request(url);
    request.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(start).arg(end).toLatin1());
    // A compressed body would have other byte counts than the range and could not be placed by
    // offset.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_manager.get(request);
    m_reply->setReadBufferSize(4 * 1024 * 1024);
    qDebug() << "Part " << m_part << " start download";
    connect(m_reply, &QNetworkReply::finished, this, &MultiDownloads::FinishedSlot);
    connect(m_reply, &QNetworkReply::readyRead, this, &MultiDownloads::HttpReadyRead);
}

bool MultiDownloads::CheckAnswer()
{
    if (m_checked)
        return !m_failed;
    m_checked = true;
    // Bytes of another range (or the whole file) would land at the wrong
    // offset, and a shorter range would leave a hole in the file.
    m_failed = !RangeAnswer::Covers(m_reply, m_start, m_end, m_fileSize, &m_expected);
    return !m_failed;
}

void MultiDownloads::HttpReadyRead()
{
    if (!m_reply || !m_file)
        return;
    if (!CheckAnswer()) {
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        // Bytes beyond the expected count are thrown away, so they cannot run on past the end of
        // this range.
        const qint64 n = qMin(m_reply->bytesAvailable(), m_expected - m_written);
        if (n <= 0) {
            m_reply->skip(m_reply->bytesAvailable());
            break;
        }
        const QByteArray data = m_reply->read(qMin<qint64>(n, 1024 * 1024));
        if (!m_file->seek(m_start + m_written) || m_file->write(data) != data.size()) {
            m_failed = true;
            // abort() can run FinishedSlot before it returns, which clears m_reply and m_file;
            // hence the return without touching either.
            m_reply->abort();
            return;
        }
        m_written += data.size();
    }
}

void MultiDownloads::FinishedSlot()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    const bool networkOk = BoundedHttpReply::ArrivedWhole(reply) && reply->error() == QNetworkReply::NoError;
    // Also judges an answer that came without a body, for which HttpReadyRead never ran.
    const bool answered = CheckAnswer();
    // Every byte of the range, from its first to its last.
    const bool complete = m_expected > 0 && m_written == m_expected;
    m_ok = networkOk && answered && !m_failed && complete;
    if (m_file)
        m_file->flush();
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    // Result and pointers are settled before the signal: a listener reads Succeeded() in its slot
    // and may destroy the file there.
    m_reply = nullptr;
    m_file = nullptr;
    qDebug() << "Part " << m_part << " download finished";
    emit DownloadFinished();
}

#include "moc_MultiDownloads.cpp"
