// The bounded reply engine against raw replies from a scripted loopback
// server: honest framings arrive whole, and every malformed, cut or oversized
// reply ends as a failure that frees what it read.
#include "data/net/BoundedAccessManager.h"
#include "data/net/BoundedHttpReply.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/HostileServer.h"
#include "support/WaitUntil.h"

#include <QNetworkCookie>

using transfertest::Spin;

namespace {

using Step = HostileServer::Step;

// Everything the tests ask about a reply, copied out because Fetch deletes the reply before it
// returns. The finished signals are counted, not just noted, so that a second one would be seen.
struct ReplyOutcome
{
    bool whole = false;
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int finishedSignals = 0;
    bool ended = false;
};

// What a test varies in a request. A zero time-out or read buffer leaves that setting untouched,
// and any operation other than HEAD is sent as a GET.
struct Request
{
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation;
    qint64 maxBody = 0;
    qint64 readBuffer = 0;
    int transferTimeoutMs = 0;
    QByteArray extraHeader;  // "Name: value", or empty
};

// Runs one request to its end, reading the body as it arrives.
ReplyOutcome Fetch(HostileServer &server, const Request &how)
{
    ReplyOutcome out;
    BoundedAccessManager manager(nullptr, how.maxBody);
    QNetworkRequest request(QUrl(QString::fromStdString(server.origin() + "/x")));
    if (how.transferTimeoutMs > 0)
        request.setTransferTimeout(how.transferTimeoutMs);
    if (!how.extraHeader.isEmpty()) {
        // Split at the first colon, and only the ends of the value are trimmed, so a line break in
        // its middle reaches the request as it is.
        const int colon = how.extraHeader.indexOf(':');
        request.setRawHeader(how.extraHeader.left(colon), how.extraHeader.mid(colon + 1).trimmed());
    }
    QNetworkReply *reply = how.operation == QNetworkAccessManager::HeadOperation ? manager.head(request)
                                                                                 : manager.get(request);
    // Set before events are processed again, so the bound holds from the first body byte.
    if (how.readBuffer > 0)
        reply->setReadBufferSize(how.readBuffer);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { out.body += reply->readAll(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] { ++out.finishedSignals; });
    // False when the wait gave up before the reply ended; Play reports that as a failure of its
    // own.
    out.ended = WaitUntil([&] { return reply->isFinished(); });
    // Bytes that came without a further readyRead are still part of the body.
    out.body += reply->readAll();
    out.whole = BoundedHttpReply::ArrivedWhole(reply);
    // A reply that failed before its status line has no such attribute, which converts to 0.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    Spin(20);  // nothing more arrives after the end
    delete reply;
    return out;
}

// The script played by a server of its own to one request.
struct Played
{
    ReplyOutcome out;
    // The bytes the server got rid of, against those its whole script holds in the next field. A
    // wide gap means that the client stopped reading early.
    long long sent = 0;
    long long offered = 0;
    std::string request;
};

// Plays the script to one request and collects both sides. Without holdOpen the end of the script
// closes the connection, which the replies that run to the close and the cut ones need; with it
// the connection stays open and silent.
Played Play(const std::vector<Step> &script, const Request &how, bool holdOpen = false)
{
    Played played;
    HostileServer server(script, holdOpen);
    EXPECT_TRUE(server.start());
    played.out = Fetch(server, how);
    EXPECT_TRUE(played.out.ended);
    // Holds for every outcome: whole, broken, oversized or timed out, a reply finishes exactly
    // once.
    EXPECT_EQ(played.out.finishedSignals, 1);
    played.sent = server.bytesSent();
    played.offered = server.scriptBytes();
    played.request = server.lastRequest();
    return played;
}

std::string RepeatBody(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(BoundedHttpReply, HonestFramingsArriveWhole)
{
    struct Case
    {
        const char *name;
        std::vector<Step> script;
        int status;
        std::string body;
        // Separate from being whole: the 404 row arrives complete with its body and still carries
        // an error.
        QNetworkReply::NetworkError error;
        QNetworkAccessManager::Operation operation;
    };
    const auto get = QNetworkAccessManager::GetOperation;
    // In the chunked row the extension after the 5 and the trailer after the 0 are left out,
    // giving "hello world". The 100 and 103 replies are passed over until the real status comes. A
    // 204 and the answer to a HEAD have no body whatever length they announce, so "hello" is not
    // delivered and the 500 bytes are not waited for. The gzip row is cut to 20 bytes and expected
    // back unchanged, so nothing tries to unpack it.
    const std::vector<Case> cases = {
        {"announced length", {{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 5"}) + "hello"}}, 200,
         "hello", QNetworkReply::NoError, get},
        {"chunked with extensions and trailers",
         {{HostileServer::Head("HTTP/1.1 200 OK", {"Transfer-Encoding: chunked"})},
          {"5;name=v\r\nhello\r\n"},
          {HostileServer::Chunk(" world"), 1, 20},
          {"0\r\nX-Sum: 1\r\n\r\n"}},
         200, "hello world", QNetworkReply::NoError, get},
        {"to the close", {{"HTTP/1.0 200 OK\r\nServer: old\r\n\r\nuntil "}, {"the close", 1, 20}}, 200,
         "until the close", QNetworkReply::NoError, get},
        {"interim replies first",
         {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"},
          {HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 2"}) + "ok"}},
         200, "ok", QNetworkReply::NoError, get},
        {"error status keeps its body",
         {{HostileServer::Head("HTTP/1.1 404 Not Found", {"Content-Length: 9"}) + "not found"}}, 404, "not found",
         QNetworkReply::ContentNotFoundError, get},
        {"no body after 204", {{HostileServer::Head("HTTP/1.1 204 No Content", {"Content-Length: 5"}) + "hello"}},
         204, "", QNetworkReply::NoError, get},
        {"no body after HEAD", {{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 500"})}}, 200, "",
         QNetworkReply::NoError, QNetworkAccessManager::HeadOperation},
        {"compressed though not asked for",
         {{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Encoding: gzip", "Content-Length: 20"})
           + HostileServer::Gzip("{}").substr(0, 20)}},
         200, HostileServer::Gzip("{}").substr(0, 20), QNetworkReply::NoError, get},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Request how;
        how.operation = c.operation;
        const Played played = Play(c.script, how);
        EXPECT_TRUE(played.out.whole);
        EXPECT_EQ(played.out.status, c.status);
        EXPECT_EQ(played.out.body.toStdString(), c.body);
        EXPECT_EQ(played.out.error, c.error);
        // Asked for the bytes as stored, on a connection that may serve the
        // next request.
        EXPECT_NE(played.request.find("Accept-Encoding: identity\r\n"), std::string::npos);
        EXPECT_NE(played.request.find("Connection: keep-alive\r\n"), std::string::npos);
    }
}

TEST(BoundedHttpReply, RepeatedHeadersAreJoinedAndCookiesKept)
{
    // X-A and x-a are one header whatever their case, so their values are joined as "1, 2". The
    // line that starts with spaces continues X-Long and is joined to it with a single space.
    HostileServer server({{HostileServer::Head("HTTP/1.1 200 OK", {"X-A: 1", "Set-Cookie: a=1", "x-a: 2",
                                                                     "Set-Cookie: b=2", "X-Long: one", "  two",
                                                                     "X-Big: " + std::string(3000, 'v'),
                                                                     "Content-Length: 0"})}});
    ASSERT_TRUE(server.start());
    BoundedAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QString::fromStdString(server.origin() + "/c"))));
    ASSERT_TRUE(WaitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->rawHeader("X-A"), QByteArray("1, 2"));
    EXPECT_EQ(reply->rawHeader("X-Long"), QByteArray("one two"));
    // A line many times longer than a read's piece arrives whole.
    EXPECT_EQ(reply->rawHeader("X-Big"), QByteArray(3000, 'v'));
    // Cookies must not be merged like other headers, since a cookie may itself contain a comma.
    // Both have to come out separately.
    const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    ASSERT_EQ(cookies.size(), 2);
    EXPECT_EQ(cookies[0].name(), QByteArray("a"));
    EXPECT_EQ(cookies[1].value(), QByteArray("2"));
    delete reply;
}

// Two kinds of failure are told apart: a connection that closes too soon gives
// RemoteHostClosedError, while a reply that breaks the protocol or goes past a limit gives
// ProtocolFailure.
TEST(BoundedHttpReply, BrokenAndOversizedRepliesFailAndFreeWhatTheyRead)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        const char *name;
        // An empty script closes the connection without a single byte.
        std::vector<Step> script;
        QNetworkReply::NetworkError error;
        // Passed to the manager as it is. Only the last two rows set a limit; the header rows set
        // none and must still be stopped.
        qint64 maxBody;
        bool stoppedEarly;  // the client stopped reading long before the script's end
    };
    // In the row with the overlong chunk, 4 bytes are announced and "part" fills them, so "XX"
    // stands where the line end has to be. Two lengths that disagree, 5 and 6, leave the end of
    // the body open, and "5x" must not be read as 5. Each of these has to fail even though a body
    // could be guessed.
    const std::vector<Case> cases = {
        {"nothing at all", {}, QNetworkReply::RemoteHostClosedError, 0, false},
        {"cut in the head", {{ok + "Content-Len"}}, QNetworkReply::RemoteHostClosedError, 0, false},
        {"cut body", {{ok + "Content-Length: 100\r\n\r\n"}, {std::string(50, 'b')}},
         QNetworkReply::RemoteHostClosedError, 0, false},
        {"cut chunked body", {{ok + "Transfer-Encoding: chunked\r\n\r\n" + HostileServer::Chunk("part")}},
         QNetworkReply::RemoteHostClosedError, 0, false},
        {"chunk longer than its size", {{ok + "Transfer-Encoding: chunked\r\n\r\n4\r\npartXX\r\n0\r\n\r\n"}},
         QNetworkReply::ProtocolFailure, 0, false},
        {"invalid chunk size", {{ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"}}, QNetworkReply::ProtocolFailure,
         0, false},
        {"not HTTP", {{"SSH-2.0-OpenSSH_9.2\r\n\r\n"}}, QNetworkReply::ProtocolFailure, 0, false},
        {"two different lengths", {{ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"}},
         QNetworkReply::ProtocolFailure, 0, false},
        {"a length that is no number", {{ok + "Content-Length: 5x\r\n\r\nhello"}}, QNetworkReply::ProtocolFailure, 0,
         false},
        {"protocol switch nobody asked for", {{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n"}},
         QNetworkReply::ProtocolFailure, 0, false},
        {"a flood of header lines", {{ok}, {RepeatBody("X-Flood: 1\r\n", 1000), 2000}, {"\r\n"}},
         QNetworkReply::ProtocolFailure, 0, true},
        {"one endless header line", {{ok + "X-Long: "}, {std::string(64 * 1024, 'a'), 512}, {"\r\n\r\n"}},
         QNetworkReply::ProtocolFailure, 0, true},
        {"announced body past the limit", {{ok + "Content-Length: 100000000\r\n\r\n"}, {std::string(65536, 'b'), 1526}},
         QNetworkReply::ProtocolFailure, 1000000, true},
        {"unannounced body past the limit",
         {{ok + "Transfer-Encoding: chunked\r\n\r\n"}, {HostileServer::Chunk(std::string(65536, 'b')), 1526}},
         QNetworkReply::ProtocolFailure, 1000000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Request how;
        how.maxBody = c.maxBody;
        const Played played = Play(c.script, how);
        EXPECT_FALSE(played.out.whole);
        EXPECT_EQ(played.out.error, c.error);
        // Whatever was handed out before the failure stays within the limit, also in the chunked
        // row, where no length warns in advance.
        if (c.maxBody > 0) {
            EXPECT_LE(played.out.body.size(), c.maxBody);
        }
        // The flood offers 2000 times 12,000 bytes, which is 24,000,000; the bodies offer about
        // 100 million against a limit of 1,000,000. Half the script is a loose bound because the
        // server also counts bytes that wait in the sockets' buffers and were never read by the
        // client.
        if (c.stoppedEarly) {
            // Tens of megabytes were on offer; the reply stopped near its limit.
            EXPECT_LT(played.sent, played.offered / 2);
        }
    }
}

TEST(BoundedHttpReply, ALineInARequestHeaderIsRefusedBeforeAnythingIsSent)
{
    // The server has a proper answer ready, so a request that did go out would succeed. Zero
    // connections at the end show that the refusal came before connecting.
    HostileServer server({{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 0"})}});
    ASSERT_TRUE(server.start());
    Request how;
    // Sent as it stands, the line break would end the Authorization header and start a second one.
    how.extraHeader = "Authorization: Token  t\r\nX-Injected: 1";
    const ReplyOutcome out = Fetch(server, how);
    EXPECT_FALSE(out.whole);
    EXPECT_EQ(out.error, QNetworkReply::ProtocolInvalidOperationError);
    EXPECT_EQ(server.connections(), 0);
}

TEST(BoundedHttpReply, TheReadBufferBoundsWhatIsHeld)
{
    // 8 MiB on offer; nobody reads for a while.
    const std::string piece(65536, 'p');
    // 128 pieces of 65,536 bytes are exactly the announced 8,388,608.
    HostileServer server({{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 8388608"})}, {piece, 128}});
    ASSERT_TRUE(server.start());
    BoundedAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QString::fromStdString(server.origin() + "/b"))));
    reply->setReadBufferSize(100000);
    ASSERT_TRUE(WaitUntil([&] { return reply->bytesAvailable() > 0; }));
    // Events run but nothing is read, which gives an unbounded reply time to take in far more than
    // 100,000 bytes.
    Spin(100);
    EXPECT_LE(reply->bytesAvailable(), 100000);
    // With the buffer full the reply has to wait and not end or fail, since most of the body is
    // still to come.
    EXPECT_FALSE(reply->isFinished());
    // Reading makes room, and the rest follows.
    qint64 total = 0;
    // The condition does the reading: each time it is checked it empties the buffer, which lets
    // the next part in. A wait that only looked at isFinished() would never end.
    ASSERT_TRUE(WaitUntil([&] {
        total += reply->readAll().size();
        return reply->isFinished();
    }));
    // Adds what was left when the reply finished, so that the total is exact.
    total += reply->readAll().size();
    EXPECT_EQ(total, 8388608);
    EXPECT_TRUE(BoundedHttpReply::ArrivedWhole(reply));
    delete reply;
}

TEST(BoundedHttpReply, TransferTimeOutEndsASilentOrSlowHead)
{
    // The first script stops after 3 of 10 body bytes, the second before the head is complete, so
    // the time-out has to cover both stages.
    const std::vector<std::vector<Step>> scripts = {
        {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}},  // then silence
        {{"HTTP/1.1 200 OK\r\n"}, {"X-Slow: 1\r\n", 1, 5000}},    // one header line, then silence
    };
    for (const auto &script : scripts) {
        Request how;
        // Well below the 5000 of the second script's pause, so the time-out comes first.
        how.transferTimeoutMs = 200;
        // The connection is held open because a close at the end of the script would give
        // RemoteHostClosedError and the time-out would not be tested.
        const Played played = Play(script, how, true);
        EXPECT_FALSE(played.out.whole);
        EXPECT_EQ(played.out.error, QNetworkReply::TimeoutError);
    }
}

TEST(BoundedHttpReply, AbortEndsOnceAndDropsTheConnection)
{
    // Held open with 2 of 10 bytes sent, so nothing but the abort can end the reply.
    HostileServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab"}}, true);
    ASSERT_TRUE(server.start());
    BoundedAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QString::fromStdString(server.origin() + "/a"))));
    int finished = 0, errors = 0;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] { ++finished; });
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [&] { ++errors; });
    ASSERT_TRUE(WaitUntil([&] { return reply->bytesAvailable() > 0; }));
    reply->abort();
    // Checked without running events in between: both signals are sent from within abort() itself.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    // The two bytes that had arrived but were not read are thrown away.
    EXPECT_EQ(reply->bytesAvailable(), 0);
    reply->abort();
    // Gives a late or repeated signal the chance to show up before the count is checked again.
    Spin(50);
    EXPECT_EQ(finished, 1);
    delete reply;
}

TEST(BoundedHttpReply, ABodyGoesOutWithItsLengthAndProgress)
{
    HostileServer server({{HostileServer::Head("HTTP/1.1 201 Created", {"Content-Length: 2"}) + "{}"}});
    ASSERT_TRUE(server.start());
    BoundedAccessManager manager;
    // 3 times 1,048,576 bytes, the 3145728 expected in the length header below.
    const QByteArray body(3 << 20, 'u');
    QNetworkRequest request(QUrl(QString::fromStdString(server.origin() + "/up")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    QNetworkReply *reply = manager.put(request, body);
    // Starts at a pair that no report can give, so a missing progress signal would fail the
    // comparison.
    QPair<qint64, qint64> last(-1, -1);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64 total) {
        last = qMakePair(sent, total);
    });
    ASSERT_TRUE(WaitUntil([&] { return reply->isFinished(); }));
    EXPECT_TRUE(BoundedHttpReply::ArrivedWhole(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    // The last report has to name the full size as both sent and total.
    EXPECT_EQ(last, qMakePair(qint64(body.size()), qint64(body.size())));
    const std::string received = server.lastRequest();
    EXPECT_EQ(received.compare(0, 8, "PUT /up "), 0);
    EXPECT_NE(received.find("Content-Length: 3145728\r\n"), std::string::npos);
    // The body starts 4 bytes after the beginning of the blank line, and comparing all of it shows
    // that no byte was lost, added or changed on the way.
    EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4), body.toStdString());
    delete reply;
}

TEST(BoundedHttpReply, ASecureAddressIsBoundedToo)
{
    // A plain-text server never completes the handshake: the transfer
    // time-out ends the reply, as it ends a plain one.
    HostileServer server({{HostileServer::Head("HTTP/1.1 200 OK", {"Content-Length: 2"}) + "{}"}});
    ASSERT_TRUE(server.start());
    BoundedAccessManager manager;
    // Same host and port as the plain server; only the scheme changes, so the client starts a
    // handshake that gets no proper answer.
    QNetworkRequest request(QUrl(QString::fromStdString(server.origin()).replace("http:", "https:") + "/s"));
    request.setTransferTimeout(200);
    QNetworkReply *reply = manager.get(request);
    ASSERT_TRUE(WaitUntil([&] { return reply->isFinished(); }));
    EXPECT_FALSE(BoundedHttpReply::ArrivedWhole(reply));
    // Only failure is required here, not a particular error code.
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), QByteArray());
    // The client did connect, so the failure belongs to the handshake and not to an address that
    // could not be reached.
    EXPECT_EQ(server.connections(), 1);
    delete reply;
}
