#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>

class BoundedConnectionPool;
class QAbstractSocket;
class QTimer;

// One HTTP/1.1 exchange over a socket of its own, read as it arrives and held
// to fixed limits, behind the ordinary QNetworkReply interface (so callers use
// it as any reply). BoundedAccessManager hands these out for http and https.
//
// Why not the stock engine: it reads reply headers without any bound and then
// merges them one by one on the thread that owns the reply, in a loop no timer
// can interrupt, so a server that sends a flood of header lines holds that
// thread (and every time-out on it) for minutes while memory grows. Here every
// piece is parsed as it arrives, in small steps that go back to the event loop:
//   - the reply head (status line, header lines, interim 1xx replies and the
//     trailers of a chunked body together) is limited in lines and bytes;
//   - the body may be limited (API replies); past the limit the reply fails and
//     what it read is freed, and an announced length past it fails at once;
//   - compression is never asked for ("Accept-Encoding: identity" unless the
//     request names an encoding) and never undone: the bytes are as sent;
//   - the body ends exactly where its length or its last chunk says; a
//     connection that closes earlier is a failure (RemoteHostClosedError);
//   - the read buffer size is honoured: while it is full the socket is not read;
//   - "Location" is never followed here; the callers decide;
//   - the request's transfer time-out (QNetworkRequest::setTransferTimeout)
//     ends a reply that moves no byte for that long (TimeoutError).
// A reply whose status, headers and whole body arrived carries
// WholeReplyAttribute = true; an HTTP error status still counts as whole (its
// error code follows the usual mapping and the body stays readable).
//
// Given a connection pool, the reply asks for "Connection: keep-alive" and,
// when it ended exactly where its framing said with nothing unread and the
// server did not close, hands its connection to the pool; a GET, HEAD or
// DELETE without a body takes an idle connection from there first and, when
// the server had closed that one before answering a byte, tries once more on a
// new connection. A cut, refused, aborted or timed-out reply closes its
// connection. Without a pool: one request per connection ("Connection: close").
class BoundedHttpReply : public QNetworkReply
{
    Q_OBJECT
public:
    static constexpr int kMaxHeadLines = 512;
    static constexpr int kMaxHeadBytes = 256 * 1024;
    static constexpr QNetworkRequest::Attribute WholeReplyAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 41);

    BoundedHttpReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                     QIODevice *outgoingData, qint64 maxBodyBytes, QObject *parent = nullptr,
                     BoundedConnectionPool *pool = nullptr);
    ~BoundedHttpReply() override;

    // Whether `reply` finished with everything the server meant to send (any
    // reply: one of the stock engine counts when it finished without a
    // transport error).
    static bool ArrivedWhole(const QNetworkReply *reply);
    // The error code a reply with this HTTP status carries (NoError below 400).
    static NetworkError ErrorForStatus(int status);

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private slots:
    void Start();
    void SocketConnected();
    void SocketBytesWritten(qint64 bytes);
    void SocketError(QAbstractSocket::SocketError error);
    void Pump();
    void TransferTimedOut();
    void PeerClosed();

private:
    enum class State { Connecting, StatusLine, Headers, Body, BodyToClose, ChunkSize, ChunkData, ChunkEnd,
                       Trailers, Done };

    bool BuildHead(QString *problem);
    void Connect();
    void AttachSocket(QAbstractSocket *socket);
    bool RetryStale();
    bool Reusable() const;
    QString ServerKey() const;
    void WriteBody();
    bool TakeLine(QByteArray *line, int limit);
    bool HeadLine(const QByteArray &line);
    bool EndOfHead();
    qint64 TakeBody(qint64 most, bool *throttled);
    bool Deliver(const QByteArray &bytes);
    void Finish();
    void Fail(NetworkError code, const QString &text);
    void EndTransfer();
    void DropSocket();
    void QueuePump();
    void Touch();
    qint64 Room() const;

    QNetworkAccessManager::Operation m_operation;
    QPointer<QIODevice> m_outgoing;
    QByteArray m_head;             // the request's head as it goes out
    qint64 m_bodyTotal = 0;        // bytes of request body to send
    qint64 m_bodySent = 0;         // of them handed to the socket
    qint64 m_bodyAcked = 0;        // of them the socket reports written
    qint64 m_headAcked = 0;
    QByteArray m_bodyCopy;         // request body read ahead from a sequential device
    bool m_useCopy = false;
    qint64 m_maxBody = 0;          // 0: no limit
    QAbstractSocket *m_socket = nullptr;
    QPointer<BoundedConnectionPool> m_pool;  // null: one request per connection
    bool m_reused = false;         // the socket came from the pool
    bool m_retried = false;        // a stale pooled socket was already replaced
    bool m_serverKeepsOpen = false;  // the reply's head lets the connection live on
    int m_httpMinor = 0;           // "HTTP/1.x" of the final reply
    QTimer *m_idleTimer = nullptr;
    State m_state = State::Connecting;

    int m_headLines = 0;
    int m_headBytes = 0;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields;  // this reply's header lines, in order
    qint64 m_contentLength = -1;   // announced body length, -1 when none
    qint64 m_left = 0;             // bytes left of the body or of the current chunk
    qint64 m_received = 0;         // body bytes received
    bool m_headPending = false;    // the head ended; metaDataChanged not yet emitted
    bool m_peerClosed = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    bool m_pumpQueued = false;

    QList<QByteArray> m_chunks;    // body bytes not read yet
    int m_chunkOffset = 0;         // bytes of the first chunk already read
    qint64 m_buffered = 0;
};
