/*
 * Carries out one HTTP/1.x request over a socket and parses the reply. Start, queued by the
 * constructor, has the head built and then takes a pooled connection or opens one. Socket signals
 * drive Pump, which steps m_state from the status line through headers and body to Done and queues
 * body bytes in m_chunks until the caller reads them. A transfer ends in Finish, which may park
 * the connection, or in Fail, which discards what was read; once the reply is finished, late
 * socket signals have no effect.
 */
#include "data/net/BoundedHttpReply.h"

#include "data/net/BoundedConnectionPool.h"

#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#ifndef QT_NO_SSL
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <cstring>
#include <limits>

namespace {

// This must exceed the line limits given to TakeLine, since canReadLine() finds a line only once
// the socket holds all of it. When the caller stops reading, a full socket buffer is what slows
// the server down.
constexpr qint64 kSocketBuffer = 1024 * 1024;  // bytes the socket may hold before we take them
constexpr qint64 kPiece = 1024 * 1024;         // bytes moved per step
constexpr qint64 kWriteAhead = 256 * 1024;     // request body bytes queued on the socket at most
constexpr int kMaxChunkLine = 4096;            // a chunk-size line with its extensions

bool hasLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

// Removes one line end at most and accepts a bare "\n": "a\r\n" and "a\n" both give "a".
QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A decimal length of at most 18 digits, nothing else.
bool parseLength(const QByteArray &text, qint64 *value)
{
    const QByteArray digits = text.trimmed();
    // 18 digits stay below 10^18, which a qint64 holds, so the sum below cannot overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    qint64 v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// Translates socket failures for SocketError, which hands a close by the server to PeerClosed
// before it gets here.
QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

BoundedHttpReply::BoundedHttpReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                                   QIODevice *outgoingData, qint64 maxBodyBytes, QObject *parent,
                                   BoundedConnectionPool *pool)
    : QNetworkReply(parent)
    , m_operation(operation)
    , m_outgoing(outgoingData)
    , m_maxBody(maxBodyBytes > 0 ? maxBodyBytes : 0)
    , m_pool(pool)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Unbuffered keeps QIODevice from holding a second copy: reads go straight to readData, and
    // m_buffered stays the count of unread body bytes.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The timer measures silence, not total time: Touch restarts it as bytes move. A value of 0
    // means no time-out.
    const int idleMs = request.transferTimeout();
    if (idleMs > 0) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        m_idleTimer->setInterval(idleMs);
        connect(m_idleTimer, &QTimer::timeout, this, &BoundedHttpReply::TransferTimedOut);
    }
    // Everything, failures included, is reported from the event loop, after
    // the caller has connected to the reply.
    QMetaObject::invokeMethod(this, "Start", Qt::QueuedConnection);
}

// Emits nothing; the socket is detached first so that it cannot signal a half-destroyed reply.
BoundedHttpReply::~BoundedHttpReply()
{
    DropSocket();
}

bool BoundedHttpReply::ArrivedWhole(const QNetworkReply *reply)
{
    if (!reply || !reply->isFinished())
        return false;
    // Finish and Fail set this attribute, so replies of this class are answered here. A complete
    // 404 counts as whole although error() is set.
    const QVariant whole = reply->attribute(WholeReplyAttribute);
    if (whole.isValid())
        return whole.toBool();
    // A reply of the stock engine: whole unless the transfer itself failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == NoError || (status >= 400 && reply->error() == ErrorForStatus(status));
}

// Codes without a case fall back to their class: 429 gives UnknownContentError, 502 gives
// UnknownServerError. ArrivedWhole compares stock replies against this mapping too, so a change
// here also changes its answer.
QNetworkReply::NetworkError BoundedHttpReply::ErrorForStatus(int status)
{
    if (status < 400)
        return NoError;
    switch (status) {
    case 400:
    case 418:
        return ProtocolInvalidOperationError;
    case 401:
        return AuthenticationRequiredError;
    case 403:
        return ContentAccessDenied;
    case 404:
        return ContentNotFoundError;
    case 405:
        return ContentOperationNotPermittedError;
    case 407:
        return ProxyAuthenticationRequiredError;
    case 409:
        return ContentConflictError;
    case 410:
        return ContentGoneError;
    case 500:
        return InternalServerError;
    case 501:
        return OperationNotImplementedError;
    case 503:
        return ServiceUnavailableError;
    default:
        return status >= 500 ? UnknownServerError : UnknownContentError;
    }
}

// Checks the request and composes m_head. It also sets m_bodyTotal, by which Start decides whether
// a pooled connection may be used. On false, *problem holds the text for Fail and m_head is left
// as it was.
bool BoundedHttpReply::BuildHead(QString *problem)
{
    const QNetworkRequest req = request();
    const QUrl url = req.url();
    QByteArray verb;
    switch (m_operation) {
    case QNetworkAccessManager::HeadOperation: verb = "HEAD"; break;
    case QNetworkAccessManager::GetOperation: verb = "GET"; break;
    case QNetworkAccessManager::PutOperation: verb = "PUT"; break;
    case QNetworkAccessManager::PostOperation: verb = "POST"; break;
    case QNetworkAccessManager::DeleteOperation: verb = "DELETE"; break;
    case QNetworkAccessManager::CustomOperation:
        verb = req.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        break;
    default:
        break;
    }
    if (verb.isEmpty() || verb.contains(' ') || hasLineBreak(verb)) {
        *problem = QStringLiteral("invalid request method");
        return false;
    }
    if (url.host().isEmpty()) {
        *problem = QStringLiteral("no host in the address");
        return false;
    }

    // The request target as the stock engine writes it.
    QUrl target = url;
    // A path "/a/../b" with query "x=1" and a fragment becomes "/b?x=1"; an address without a path
    // asks for "/".
    QUrl::FormattingOptions format = QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded
                                     | QUrl::RemoveScheme | QUrl::RemoveAuthority;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    const QByteArray path = target.toEncoded(format);
    if (path.isEmpty() || path.contains(' ') || hasLineBreak(path)) {
        *problem = QStringLiteral("invalid request target");
        return false;
    }

    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 host such as ::1 needs brackets, or its colons could not be told from the one before
    // the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    // A body goes with POST and PUT, and with a custom verb that was given data.
    bool sendsBody = m_operation == QNetworkAccessManager::PostOperation
                     || m_operation == QNetworkAccessManager::PutOperation
                     || (m_operation == QNetworkAccessManager::CustomOperation && m_outgoing);
    // The length comes from the caller's Content-Length, else from what a seekable device has left
    // (position 20 of 100 bytes gives 80). A sequential device has no known size, so it is read
    // into m_bodyCopy first, because the head must state the length.
    if (sendsBody && m_outgoing) {
        const QVariant announced = req.header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid()) {
            m_bodyTotal = announced.toLongLong();
        } else if (!m_outgoing->isSequential()) {
            m_bodyTotal = m_outgoing->size() - m_outgoing->pos();
        } else {
            m_bodyCopy = m_outgoing->readAll();
            m_useCopy = true;
            m_bodyTotal = m_bodyCopy.size();
        }
        if (m_bodyTotal < 0) {
            *problem = QStringLiteral("invalid request body length");
            return false;
        }
    }

    QByteArray head = verb + ' ' + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    bool hasEncoding = false, hasAgent = false;
    const QList<QByteArray> names = req.rawHeaderList();
    for (const QByteArray &name : names) {
        const QByteArray lower = name.toLower();
        // Host, framing and connection headers are written by this method alone. A second,
        // differing copy from the caller would leave it unclear where the request ends.
        if (lower == "host" || lower == "connection" || lower == "content-length" || lower == "transfer-encoding"
            || lower == "keep-alive" || lower == "proxy-connection")
            continue;
        const QByteArray value = req.rawHeader(name);
        // A line break in a header would start a header (or a request) of its own.
        if (name.isEmpty() || name.contains(':') || name.contains(' ') || hasLineBreak(name) || hasLineBreak(value)) {
            *problem = QStringLiteral("invalid request header");
            return false;
        }
        hasEncoding = hasEncoding || lower == "accept-encoding";
        hasAgent = hasAgent || lower == "user-agent";
        head += name + ": " + value + "\r\n";
    }
    // A POST or PUT without data still announces a length of 0.
    if (sendsBody)
        head += "Content-Length: " + QByteArray::number(m_bodyTotal) + "\r\n";
    // Body bytes are handed on as received, without decompression, so plain ones are asked for
    // unless the caller chose an encoding.
    if (!hasEncoding)
        head += "Accept-Encoding: identity\r\n";
    if (!hasAgent)
        head += "User-Agent: Mozilla/5.0\r\n";
    head += m_pool ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    m_head = head;
    return true;
}

void BoundedHttpReply::Start()
{
    // The caller may have aborted the reply before this queued call ran.
    if (isFinished())
        return;
    QString problem;
    if (!BuildHead(&problem)) {
        Fail(ProtocolInvalidOperationError, problem);
        return;
    }
    // Only a request that can go out again unchanged rides on a connection
    // that may have been closed by the server meanwhile.
    const bool replayable = m_bodyTotal == 0
                            && (m_operation == QNetworkAccessManager::GetOperation
                                || m_operation == QNetworkAccessManager::HeadOperation
                                || m_operation == QNetworkAccessManager::DeleteOperation);
    // A POST thus opens its own connection, though Finish may still park that one for a later
    // request.
    if (m_pool && replayable) {
        QAbstractSocket *idle = m_pool->Take(ServerKey());
#ifndef QT_NO_SSL
        // A secure connection is only as trusted as the configuration its
        // handshake ran with: when what a new one would be checked against
        // changed since, it is not used again.
        if (auto *ssl = qobject_cast<QSslSocket *>(idle)) {
            const QSslConfiguration now = QSslConfiguration::defaultConfiguration();
            const QSslConfiguration then = ssl->sslConfiguration();
            if (then.peerVerifyMode() != now.peerVerifyMode() || then.caCertificates() != now.caCertificates()) {
                idle->abort();
                idle->deleteLater();
                idle = nullptr;
            }
        }
#endif
        if (idle) {
            m_reused = true;
            AttachSocket(idle);
            Touch();
            // The connection is already open, so no connected or encrypted signal will come to
            // start the writing.
            SocketConnected();
            return;
        }
    }
    Connect();
}

QString BoundedHttpReply::ServerKey() const
{
    const QUrl url = request().url();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The default port is filled in, so an address that spells out port 443 and one that leaves it
    // out share their https connections.
    return BoundedConnectionPool::ServerKey(url.scheme(), url.host(), url.port(secure ? 443 : 80));
}

void BoundedHttpReply::AttachSocket(QAbstractSocket *socket)
{
    // Take cleared the parent of a pooled socket; from here on this reply owns it. The signals
    // connected below are cut again by disconnect(this) in DropSocket and Finish.
    m_socket = socket;
    socket->setParent(this);
    connect(m_socket, &QIODevice::readyRead, this, &BoundedHttpReply::Pump);
    connect(m_socket, &QIODevice::bytesWritten, this, &BoundedHttpReply::SocketBytesWritten);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &BoundedHttpReply::SocketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &BoundedHttpReply::PeerClosed);
}

void BoundedHttpReply::Connect()
{
    const QUrl url = request().url();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QAbstractSocket *socket = nullptr;
    if (secure) {
#ifndef QT_NO_SSL
        if (QSslSocket::supportsSsl()) {
            auto *ssl = new QSslSocket(this);
            // Waits for encrypted rather than connected, so the request is written only after the
            // handshake.
            connect(ssl, &QSslSocket::encrypted, this, &BoundedHttpReply::SocketConnected);
            socket = ssl;
        }
#endif
        if (!socket) {
            Fail(ProtocolUnknownError, QStringLiteral("no TLS support"));
            return;
        }
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QAbstractSocket::connected, this, &BoundedHttpReply::SocketConnected);
    }
    socket->setReadBufferSize(kSocketBuffer);
    // Signals are connected before the attempt starts, so a failure that comes at once is still
    // reported. The time-out also runs from here and so covers connecting and the handshake.
    AttachSocket(socket);
    Touch();
#ifndef QT_NO_SSL
    if (secure) {
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(url.host(), quint16(url.port(443)));
        return;
    }
#endif
    m_socket->connectToHost(url.host(), quint16(url.port(80)));
}

void BoundedHttpReply::SocketConnected()
{
    if (!m_socket || isFinished())
        return;
    // A reused socket got this option when it was first connected.
    if (!m_reused)
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Pump ignores the socket while Connecting, and RetryStale acts only in StatusLine, so the
    // state changes before anything is written.
    m_state = State::StatusLine;
    m_socket->write(m_head);
    WriteBody();
    Touch();
}

void BoundedHttpReply::WriteBody()
{
    // Tops up the socket's queue instead of loading the whole body into it. With 200 KiB waiting,
    // another piece of up to 1 MiB is added; with 256 KiB the loop stops until SocketBytesWritten
    // calls again.
    while (m_socket && m_bodySent < m_bodyTotal && m_socket->bytesToWrite() < kWriteAhead) {
        const qint64 want = qMin(kPiece, m_bodyTotal - m_bodySent);
        QByteArray piece;
        if (m_useCopy)
            piece = m_bodyCopy.mid(int(m_bodySent), int(want));
        else if (m_outgoing)
            piece = m_outgoing->read(want);
        // The head has already promised m_bodyTotal bytes, and the server would wait for the rest,
        // so the transfer ends here.
        if (piece.isEmpty()) {
            Fail(ProtocolFailure, QStringLiteral("the request body ended before its length"));
            return;
        }
        m_socket->write(piece);
        m_bodySent += piece.size();
    }
}

void BoundedHttpReply::SocketBytesWritten(qint64 bytes)
{
    if (isFinished())
        return;
    Touch();
    // The socket counts head and body together. With a 200-byte head, a first report of 500 bytes
    // puts 200 on the head and 300 on the body, and only the 300 show in uploadProgress.
    const qint64 headLeft = m_head.size() - m_headAcked;
    const qint64 forHead = qMin(headLeft, bytes);
    m_headAcked += forHead;
    const qint64 forBody = bytes - forHead;
    if (forBody > 0 && m_bodyTotal > 0) {
        m_bodyAcked += forBody;
        // A slot may delete the reply or abort it, so self is checked before any member is used
        // again.
        QPointer<BoundedHttpReply> self(this);
        emit uploadProgress(m_bodyAcked, m_bodyTotal);
        if (!self || isFinished())
            return;
    }
    WriteBody();
}

void BoundedHttpReply::SocketError(QAbstractSocket::SocketError error)
{
    if (isFinished())
        return;
    // A close by the server can be the regular end of a reply without a length, so it is left to
    // Pump to judge.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        PeerClosed();
        return;
    }
    if (RetryStale())
        return;
    Fail(errorForSocket(error), m_socket ? m_socket->errorString() : QString());
}

void BoundedHttpReply::PeerClosed()
{
    if (isFinished())
        return;
    if (RetryStale())
        return;
    // The socket may still hold unparsed bytes. Pump works through them first, and only then does
    // this flag end the reply.
    m_peerClosed = true;
    Pump();
}

bool BoundedHttpReply::RetryStale()
{
    // A pooled connection the server had closed before this request reached
    // it: nothing of the reply came, so the request goes out once more on a
    // connection of its own.
    if (!m_reused || m_retried || !m_socket || m_state != State::StatusLine || m_headLines > 0
        || m_socket->bytesAvailable() > 0)
        return false;
    // These flags allow a single retry: a failure on the fresh connection is reported. m_headLines
    // above also counts interim replies and stray empty lines, so any line from the server rules
    // the retry out.
    m_retried = true;
    m_reused = false;
    DropSocket();
    m_state = State::Connecting;
    // The head is written again in full, so its count restarts. The body counters need no reset,
    // since only requests without a body ride on a reused connection.
    m_headAcked = 0;
    Connect();
    return true;
}

bool BoundedHttpReply::Reusable() const
{
    // Another request may follow only if both directions ended at a known point: the request went
    // out in full and nothing of the server's is unread. A server may answer before it has taken
    // the whole body, hence the comparison of the body counters.
    return m_pool && m_socket && m_serverKeepsOpen && !m_peerClosed && m_state == State::Done
           && m_bodySent == m_bodyTotal && m_socket->bytesAvailable() == 0
           && m_socket->state() == QAbstractSocket::ConnectedState;
}

void BoundedHttpReply::TransferTimedOut()
{
    Fail(TimeoutError, QStringLiteral("no data moved within the transfer time-out"));
}

void BoundedHttpReply::Touch()
{
    if (m_idleTimer)
        m_idleTimer->start();
}

qint64 BoundedHttpReply::Room() const
{
    const qint64 limit = readBufferSize();
    // A read buffer size of 0 means no limit. The result below can be negative after the limit was
    // lowered: 1000 with 1500 bytes buffered gives -500, which TakeBody treats as no room.
    if (limit <= 0)
        return std::numeric_limits<qint64>::max();
    return limit - m_buffered;
}

bool BoundedHttpReply::TakeLine(QByteArray *line, int limit)
{
    // False without a failure means the line is not complete yet; Pump stops and the next
    // readyRead tries again.
    if (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() >= limit)
            Fail(ProtocolFailure, QStringLiteral("the reply head is too large"));
        return false;
    }
    // Read in small pieces: QIODevice::readLine(limit) would allocate the
    // whole limit (a quarter of a megabyte for a head line) for every line.
    line->clear();
    char piece[512];
    while (line->size() < limit) {
        // readLine() ends the text with a zero byte and so reads one byte less than it is given.
        // With 10 bytes left to the limit, room is 11 and up to 10 are read.
        const qint64 room = qMin<qint64>(qint64(sizeof piece), qint64(limit - line->size()) + 1);
        const qint64 n = m_socket->readLine(piece, room);
        if (n <= 0)
            break;
        line->append(piece, int(n));
        if (piece[n - 1] == '\n')
            return true;
    }
    Fail(ProtocolFailure, QStringLiteral("the reply head is too large"));
    return false;
}

bool BoundedHttpReply::HeadLine(const QByteArray &raw)
{
    // Both counts run on through interim replies and trailers, so a server cannot keep the reply
    // going with endless head lines.
    ++m_headLines;
    m_headBytes += raw.size();
    if (m_headLines > kMaxHeadLines || m_headBytes > kMaxHeadBytes) {
        Fail(ProtocolFailure, QStringLiteral("the reply head is too large"));
        return false;
    }
    const QByteArray line = withoutLineEnd(raw);
    if (m_state == State::StatusLine) {
        if (line.isEmpty())
            return true;  // a stray empty line before the status line is allowed
        // "HTTP/1.x 200 OK"
        const int space = line.indexOf(' ');
        // In "HTTP/1.1 200 OK" the space is at position 8, the code at 9 to 11 and the reason
        // starts at 13. A line that ends right after the code is accepted and leaves the reason
        // empty.
        const QByteArray code = space > 0 ? line.mid(space + 1, 3) : QByteArray();
        bool ok = code.size() == 3;
        for (char c : code)
            ok = ok && c >= '0' && c <= '9';
        if (!line.startsWith("HTTP/1.") || space != 8 || !ok
            || (line.size() > space + 4 && line.at(space + 4) != ' ')) {
            Fail(ProtocolFailure, QStringLiteral("not an HTTP reply"));
            return false;
        }
        m_status = code.toInt();
        m_httpMinor = line.at(7) - '0';
        m_reason = line.mid(space + 5).trimmed();
        // Drops the headers of an interim reply that came before this status line.
        m_fields.clear();
        m_state = State::Headers;
        return true;
    }
    // An empty line ends the block: after trailers the reply is complete, after headers EndOfHead
    // decides how the body is framed.
    if (line.isEmpty()) {
        if (m_state == State::Trailers) {
            m_state = State::Done;
            return true;
        }
        return EndOfHead();
    }
    if (line.at(0) == ' ' || line.at(0) == '\t') {
        // A folded line continues the previous header.
        if (m_state == State::Headers && !m_fields.isEmpty()) {
            m_fields.last().second += ' ' + line.trimmed();
            return true;
        }
        if (m_state == State::Trailers)
            return true;
        Fail(ProtocolFailure, QStringLiteral("malformed reply header"));
        return false;
    }
    const int colon = line.indexOf(':');
    // A line with no colon, with nothing before it, or with a blank in the name, as in "Length :
    // 5", is refused.
    const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
    if (name.isEmpty() || name.contains(' ') || name.contains('\t')) {
        Fail(ProtocolFailure, QStringLiteral("malformed reply header"));
        return false;
    }
    if (m_state == State::Headers)
        m_fields.append(qMakePair(name, line.mid(colon + 1).trimmed()));
    return true;  // trailers are read (and counted) but not kept
}

bool BoundedHttpReply::EndOfHead()
{
    if (m_status >= 100 && m_status < 200) {
        if (m_status == 101) {
            Fail(ProtocolFailure, QStringLiteral("the server switched protocols unasked"));
            return false;
        }
        m_state = State::StatusLine;  // an interim reply: the real one follows
        return true;
    }

    // Repeated headers are joined as the stock engine joins them.
    QList<QByteArray> names;
    QList<QByteArray> values;
    // Maps the lower-case name to its place in names and values, which keep the first spelling and
    // the order of arrival. "Vary: a" followed by "vary: b" becomes Vary with "a, b". Cookies may
    // contain commas themselves, so they are joined by a line break.
    QHash<QByteArray, int> index;
    for (const auto &field : qAsConst(m_fields)) {
        const QByteArray lower = field.first.toLower();
        const auto it = index.constFind(lower);
        if (it == index.constEnd()) {
            index.insert(lower, names.size());
            names.append(field.first);
            values.append(field.second);
        } else {
            values[*it] += (lower == "set-cookie" ? "\n" : ", ") + field.second;
        }
    }
    m_fields.clear();
    for (int i = 0; i < names.size(); ++i)
        setRawHeader(names.at(i), values.at(i));
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reason);
    const auto valueOf = [&](const char *name) {
        const auto it = index.constFind(QByteArray(name));
        return it == index.constEnd() ? QByteArray() : values.at(*it);
    };
    // HTTP/1.1 keeps the connection unless told otherwise; 1.0 only when told to.
    bool closeAsked = false, keepAsked = false;
    for (const QByteArray &token : valueOf("connection").toLower().split(',')) {
        closeAsked = closeAsked || token.trimmed() == "close";
        keepAsked = keepAsked || token.trimmed() == "keep-alive";
    }
    // A 1.1 reply without a Connection header keeps the connection, a 1.0 reply without one does
    // not, and "close" wins over "keep-alive" when both are given.
    m_serverKeepsOpen = !closeAsked && (m_httpMinor >= 1 || keepAsked);
    const QByteArray location = valueOf("location");
    // The target is only reported, possibly as a relative address; no redirect is followed here.
    if (m_status >= 300 && m_status < 400 && !location.isEmpty())
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(location));
    // Pump emits metaDataChanged for this flag once its loop has ended, so no slot of that signal
    // runs in the middle of parsing.
    m_headPending = true;

    // These replies have no body whatever their headers announce. The test must come before the
    // length is used, or a HEAD reply would wait for bytes that never arrive.
    if (m_operation == QNetworkAccessManager::HeadOperation || m_status == 204 || m_status == 304) {
        m_state = State::Done;
        return true;
    }
    // Tested before Content-Length, which it overrides when both are present.
    const QByteArray coding = valueOf("transfer-encoding").toLower();
    if (!coding.isEmpty()) {
        // Chunked when it is the last coding; anything else runs to the close.
        const QList<QByteArray> codings = coding.split(',');
        m_state = codings.last().trimmed() == "chunked" ? State::ChunkSize : State::BodyToClose;
        return true;
    }
    const QByteArray length = valueOf("content-length");
    if (length.isEmpty()) {
        m_state = State::BodyToClose;
        return true;
    }
    // "12, 12" from repeated headers is one length; two different ones are none.
    qint64 announced = -1;
    for (const QByteArray &piece : length.split(',')) {
        qint64 v = 0;
        if (!parseLength(piece, &v) || (announced >= 0 && v != announced)) {
            Fail(ProtocolFailure, QStringLiteral("invalid reply length"));
            return false;
        }
        announced = v;
    }
    // Refuses by the announced length, before any body byte is read. Deliver applies the same
    // limit to bodies that announce none.
    if (m_maxBody > 0 && announced > m_maxBody) {
        Fail(ProtocolFailure, QStringLiteral("the reply is larger than allowed"));
        return false;
    }
    m_contentLength = announced;
    m_left = announced;
    // A length of 0 must end here: in the Body state TakeBody would report no progress and the
    // reply would never finish.
    m_state = announced > 0 ? State::Body : State::Done;
    return true;
}

bool BoundedHttpReply::Deliver(const QByteArray &bytes)
{
    // The limit is checked before the block is stored, so with a limit set m_chunks never holds
    // more than m_maxBody bytes.
    m_received += bytes.size();
    if (m_maxBody > 0 && m_received > m_maxBody) {
        Fail(ProtocolFailure, QStringLiteral("the reply is larger than allowed"));
        return false;
    }
    m_chunks.append(bytes);
    m_buffered += bytes.size();
    return true;
}

qint64 BoundedHttpReply::TakeBody(qint64 most, bool *throttled)
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return 0;
    // throttled tells Pump that bytes are waiting but the caller's buffer is full, which differs
    // from having nothing to read.
    const qint64 room = Room();
    if (room <= 0) {
        *throttled = true;
        return 0;
    }
    // The smallest bound wins: with 5000 bytes waiting, room for 2000 and 1500 left in the body,
    // 1500 are read.
    const qint64 n = qMin(qMin(available, room), qMin(most, kPiece));
    const QByteArray bytes = m_socket->read(n);
    if (bytes.isEmpty())
        return 0;
    Touch();
    return Deliver(bytes) ? bytes.size() : 0;
}

void BoundedHttpReply::Pump()
{
    if (!m_socket || isFinished() || m_state == State::Connecting)
        return;
    // Reading from the socket can raise signals that call Pump again. The nested call only asks
    // for another round, so a single loop at a time changes the parser's state.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    const qint64 before = m_received;
    bool throttled = false;
    do {
        m_pumpAgain = false;
        bool moved = true;
        while (moved && !isFinished() && m_state != State::Done) {
            QByteArray line;
            switch (m_state) {
            case State::StatusLine:
            case State::Headers:
            case State::Trailers:
                // The limit is what the head has left, not a fresh allowance for each line.
                moved = TakeLine(&line, kMaxHeadBytes - m_headBytes) && HeadLine(line);
                if (moved)
                    Touch();
                break;
            // A line "1a;name=x" loses its extension and gives 0x1a, so 26 bytes of data follow.
            // Size 0 marks the last chunk and leads to the trailers.
            case State::ChunkSize: {
                moved = TakeLine(&line, kMaxChunkLine);
                if (!moved)
                    break;
                QByteArray size = withoutLineEnd(line);
                const int semicolon = size.indexOf(';');
                if (semicolon >= 0)
                    size.truncate(semicolon);
                size = size.trimmed();
                // 15 hex digits reach at most 2^60 - 1, which fits a qint64; the sign test below
                // catches text such as "-5".
                bool ok = !size.isEmpty() && size.size() <= 15;
                const qint64 value = ok ? size.toLongLong(&ok, 16) : 0;
                if (!ok || value < 0) {
                    Fail(ProtocolFailure, QStringLiteral("invalid chunk size"));
                    moved = false;
                    break;
                }
                m_left = value;
                m_state = value > 0 ? State::ChunkData : State::Trailers;
                break;
            }
            // The line break after the data belongs to the framing. Anything else there means that
            // size and data disagree.
            case State::ChunkEnd:
                moved = TakeLine(&line, kMaxChunkLine);
                if (moved && !withoutLineEnd(line).isEmpty()) {
                    Fail(ProtocolFailure, QStringLiteral("invalid chunk end"));
                    moved = false;
                } else if (moved) {
                    m_state = State::ChunkSize;
                }
                break;
            case State::Body:
            case State::ChunkData: {
                // Asking for no more than m_left leaves bytes beyond the body in the socket, where
                // Reusable sees them and refuses to park the connection.
                const qint64 taken = TakeBody(m_left, &throttled);
                moved = taken > 0;
                if (moved) {
                    m_left -= taken;
                    if (m_left == 0)
                        m_state = m_state == State::Body ? State::Done : State::ChunkEnd;
                }
                break;
            }
            // There is no length to count down, so this state ends only through m_peerClosed
            // below.
            case State::BodyToClose:
                moved = TakeBody(kPiece, &throttled) > 0;
                break;
            default:
                moved = false;
                break;
            }
        }
    } while (m_pumpAgain && !isFinished());
    m_pumping = false;
    if (isFinished())
        return;

    // Signals follow in a fixed order: head, data, progress, end. Any slot may delete or abort the
    // reply, hence the check after each one.
    QPointer<BoundedHttpReply> self(this);
    if (m_headPending) {
        m_headPending = false;
        emit metaDataChanged();
        if (!self || isFinished())
            return;
    }
    // One readyRead covers all the blocks the loop took.
    if (m_received > before) {
        emit readyRead();
        if (!self || isFinished())
            return;
        emit downloadProgress(m_received, m_contentLength);
        if (!self || isFinished())
            return;
    }
    // If the server has closed while the caller's buffer is full, neither branch runs. Reading
    // makes room and queues another Pump, which takes the remaining bytes and then decides the
    // end.
    if (m_state == State::Done) {
        Finish();
    } else if (m_peerClosed && !throttled) {
        // Nothing more will come, and what is there cannot move on.
        if (m_state == State::BodyToClose) {
            m_state = State::Done;
            Finish();
        } else {
            Fail(RemoteHostClosedError, QStringLiteral("the server closed the connection before the reply was complete"));
        }
    }
}

void BoundedHttpReply::Finish()
{
    if (isFinished())
        return;
    // Parking happens before any signal, so a slot that starts the next request to this server can
    // already get the connection. m_socket is cleared first, or EndTransfer would abort the socket
    // just parked.
    if (Reusable()) {
        QAbstractSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        m_pool->Park(ServerKey(), socket);
    }
    EndTransfer();
    setAttribute(WholeReplyAttribute, true);
    QPointer<BoundedHttpReply> self(this);
    // A status of 400 or more sets an error but, unlike Fail, keeps the body, so the caller can
    // still read the server's message.
    const NetworkError code = ErrorForStatus(m_status);
    if (code != NoError) {
        setError(code, QStringLiteral("Error transferring %1 - server replied: %2")
                           .arg(url().toString(), QString::fromLatin1(m_reason)));
        emit errorOccurred(code);
        // The reply is not finished yet, so an abort() in the slot runs Fail in full, and nothing
        // may be reported after that.
        if (!self || isFinished())
            return;
    }
    // With no length known the received count also serves as the total, so the last progress
    // report reads as complete.
    emit downloadProgress(m_received, m_contentLength >= 0 ? m_contentLength : m_received);
    if (!self || isFinished())
        return;
    setFinished(true);
    emit readChannelFinished();
    if (!self)
        return;
    emit finished();
}

void BoundedHttpReply::Fail(NetworkError code, const QString &text)
{
    if (isFinished())
        return;
    EndTransfer();
    // What a failed reply read is not served, and not kept.
    m_chunks.clear();
    m_chunkOffset = 0;
    m_buffered = 0;
    setAttribute(WholeReplyAttribute, false);
    setError(code, text);
    // Set before the signals go out, so an abort() or close() from a slot returns from Fail at
    // once instead of reporting a second end.
    setFinished(true);
    QPointer<BoundedHttpReply> self(this);
    emit errorOccurred(code);
    if (!self)
        return;
    emit readChannelFinished();
    if (!self)
        return;
    emit finished();
}

void BoundedHttpReply::EndTransfer()
{
    // Done also keeps RetryStale from opening a new connection for an ended transfer.
    m_state = State::Done;
    DropSocket();
    if (m_idleTimer)
        m_idleTimer->stop();
}

void BoundedHttpReply::DropSocket()
{
    if (!m_socket)
        return;
    // The member is cleared and the signals are cut before abort(), which can emit disconnected
    // and would otherwise reach PeerClosed. Deletion is deferred because this can run inside one
    // of the socket's own signals.
    QAbstractSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void BoundedHttpReply::QueuePump()
{
    // Several reads in a row share one queued call. Going through the event loop keeps Pump from
    // emitting signals in the middle of the caller's read().
    if (m_pumpQueued || !m_socket || isFinished())
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before Pump runs, so reads made in its slots can queue the next call.
            m_pumpQueued = false;
            Pump();
        },
        Qt::QueuedConnection);
}

void BoundedHttpReply::abort()
{
    // On a running reply the signals are emitted before this returns and unread bytes are
    // discarded; on a finished one nothing happens.
    Fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void BoundedHttpReply::close()
{
    // After a finished transfer this has no effect, and only the device is closed.
    abort();
    QNetworkReply::close();
}

qint64 BoundedHttpReply::bytesAvailable() const
{
    // The base class adds bytes that QIODevice holds itself, such as those put back with
    // ungetChar().
    return m_buffered + QNetworkReply::bytesAvailable();
}

void BoundedHttpReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    // A higher limit may let bytes held back in the socket move on, and no new readyRead would
    // announce them.
    QueuePump();
}

qint64 BoundedHttpReply::readData(char *data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize && !m_chunks.isEmpty()) {
        const QByteArray &first = m_chunks.first();
        // Takes what is left of the first block or what still fits. Reading 4 of a 10-byte block
        // leaves m_chunkOffset at 4; the next 6 bytes use the block up and remove it.
        const qint64 n = qMin<qint64>(maxSize - copied, first.size() - m_chunkOffset);
        std::memcpy(data + copied, first.constData() + m_chunkOffset, size_t(n));
        copied += n;
        m_chunkOffset += int(n);
        if (m_chunkOffset == first.size()) {
            m_chunks.removeFirst();
            m_chunkOffset = 0;
        }
    }
    m_buffered -= copied;
    // Room was made: bytes the socket holds may move on now.
    if (copied > 0 && m_socket && m_socket->bytesAvailable() > 0)
        QueuePump();
    // -1 marks the end of the data, while 0 means nothing is there now but more may come.
    if (copied == 0 && isFinished())
        return -1;
    return copied;
}

#include "moc_BoundedHttpReply.cpp"
