#include "data/transfers/MultiDownloads.h"

#include <QDebug>
#include <QFileDevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

MultiDownloads::MultiDownloads(int partNumber, QObject *parent)
    : QObject(parent)
    , m_part(partNumber)
{
}

MultiDownloads::~MultiDownloads()
{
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
    QNetworkRequest request(url);
    request.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(start).arg(end).toLatin1());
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
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"));
    const auto match = re.match(QString::fromLatin1(m_reply->rawHeader("Content-Range")));
    // Bytes of another range (or the whole file) would land at the wrong offset.
    m_failed = status != 206 || !match.hasMatch() || match.captured(1).toLongLong() != m_start;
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
    const qint64 wanted = m_end - m_start + 1;
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = qMin(m_reply->bytesAvailable(), wanted - m_written);
        if (n <= 0) {
            m_reply->skip(m_reply->bytesAvailable());
            break;
        }
        const QByteArray data = m_reply->read(qMin<qint64>(n, 1024 * 1024));
        if (!m_file->seek(m_start + m_written) || m_file->write(data) != data.size()) {
            m_failed = true;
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
    const bool networkOk = reply->error() == QNetworkReply::NoError;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool answered = CheckAnswer();
    // Everything the server announced, and at least one byte.
    const bool complete = m_written > 0 && (!length.isValid() || m_written >= length.toLongLong());
    m_ok = networkOk && answered && !m_failed && complete;
    if (m_file)
        m_file->flush();
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    m_reply = nullptr;
    m_file = nullptr;
    qDebug() << "Part " << m_part << " download finished";
    emit DownloadFinished();
}
