// Connections kept between requests: a whole reply leaves its connection for
// the next request to the same server; anything cut, refused, oversized,
// aborted, timed out or told to close gets a connection of its own next time,
// and a kept connection the server closed meanwhile is replaced without the
// caller seeing it.
#include "data/net/BoundedAccessManager.h"
#include "data/net/BoundedConnectionPool.h"
#include "data/net/BoundedHttpReply.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using transfertest::Spin;

namespace {

// A loopback server in this thread that answers requests in turn, over as
// many or as few connections as the client opens: the i-th request it reads
// (on any connection) gets the i-th turn.
class TurnServer : public QTcpServer
{
public:
    // One scripted answer. The tables fill it by position, so the order of the fields matters:
    // Turn{reply, true} closes after the reply, and Turn{QByteArray(), false, true} closes without
    // one.
    struct Turn
    {
        QByteArray reply;
        bool closeAfter = false;  // close the connection once the reply went out
        bool dropInstead = false; // close the connection without a byte of reply
        bool silent = false;      // answer nothing, keep the connection open
    };

    explicit TurnServer(QList<Turn> turns)
        : m_turns(std::move(turns))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Counted when the connection is accepted, before any request is read. The tests
                // compare this number to tell a reused connection (1 after two requests) from a
                // new one (2).
                ++connections;
                connect(socket, &QIODevice::readyRead, this, [this, socket] { Read(socket); });
                // A socket removes itself once it is disconnected. Until then it is a child of the
                // server, which the last test uses to find the open ones.
                connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Port 0 lets the system pick a free port, so Url() and Key() mean something only after this
    // has succeeded.
    bool Start() { return listen(QHostAddress::LocalHost, 0); }
    QString Url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    // Built from the same scheme, host and port as Url(), so that IdleCount() looks at the
    // connections those requests left behind.
    QString Key() const { return BoundedConnectionPool::ServerKey("http", "127.0.0.1", serverPort()); }

    int connections = 0;
    QList<QByteArray> requests;  // heads and bodies as read

private:
    void Read(QTcpSocket *socket)
    {
        // Unfinished input is kept for each socket, since a request may arrive in several reads
        // and pieces from different connections must not mix.
        QByteArray &in = m_in[socket];
        in += socket->readAll();
        // One read may also hold more than one request, so whole ones are taken off the front
        // until only an incomplete rest is left.
        for (;;) {
            const int end = in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Stays 0 for a request without the header, such as a GET, which then ends at its
            // blank line. The name with its colon is 15 characters, which is what mid(15) skips,
            // and trimmed() drops the carriage return left by splitting at the line feed.
            qint64 length = 0;
            for (const QByteArray &line : in.left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank line's own bytes. With the head ending at offset 120 and a 7-byte
            // body such as a=1&b=2, the request is complete at 131 bytes; with fewer, the next
            // readyRead carries on.
            if (in.size() < end + 4 + length)
                return;
            requests.append(in.left(int(end + 4 + length)));
            in.remove(0, int(end + 4 + length));
            // The position in the script is shared by all connections. A request beyond the script
            // gets an empty turn: nothing is written and the connection stays open, so the client
            // would wait.
            const Turn turn = m_next < m_turns.size() ? m_turns.at(m_next) : Turn{};
            ++m_next;
            if (turn.silent)
                continue;
            // The request has already been recorded at this point, so a dropped one still counts
            // in requests.
            if (turn.dropInstead) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(turn.reply);
            // disconnectFromHost() lets pending bytes go out before it closes, so the client gets
            // the whole scripted reply and then the close.
            if (turn.closeAfter) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QList<Turn> m_turns;
    int m_next = 0;
    QHash<QTcpSocket *, QByteArray> m_in;
};

// Builds a reply whose length header always fits the body: Reply("first") announces 5. Each extra
// header must bring its own line end, because the blank line is added straight after them.
QByteArray Reply(const QByteArray &body, const QByteArray &extraHeaders = QByteArray(),
                 const QByteArray &status = "HTTP/1.1 200 OK")
{
    return status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// What is left of a request after its reply object has been deleted.
struct Got
{
    bool whole = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// How one request is made. The defaults give a plain GET that offers to keep its connection; a
// time-out of 0 means that none is set.
struct How
{
    qint64 maxBody = 0;
    int transferTimeoutMs = 0;
    bool abortAtFirstByte = false;
    bool post = false;
    bool keepAlive = true;
};

// Runs one request to its end with a manager of its own. Since that manager is gone when the
// function returns, a connection that serves the next call can only have been held by the thread's
// pool.
Got Get(const QString &url, const How &how = How())
{
    Got got;
    BoundedAccessManager manager(nullptr, how.maxBody);
    manager.SetKeepAlive(how.keepAlive);
    QNetworkRequest request((QUrl(url)));
    if (how.transferTimeoutMs > 0)
        request.setTransferTimeout(how.transferTimeoutMs);
    QNetworkReply *reply = nullptr;
    if (how.post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        reply = manager.post(request, QByteArray("a=1&b=2"));
    } else {
        reply = manager.get(request);
    }
    // The body is collected as it comes in. With abortAtFirstByte nothing is read at all, so the
    // body stays empty. The reply is the context object, so the connection ends with it and the
    // lambda cannot outlive the locals it refers to.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (how.abortAtFirstByte)
            reply->abort();
        else
            got.body += reply->readAll();
    });
    EXPECT_TRUE(WaitUntil([&] { return reply->isFinished(); }));
    // Takes up whatever was still unread when the reply finished. This and the two questions after
    // it have to come before the delete.
    got.body += reply->readAll();
    got.whole = BoundedHttpReply::ArrivedWhole(reply);
    got.error = reply->error();
    delete reply;
    return got;
}

} // namespace

// Each case plays its own first reply and then a plain second one. The client may reuse the
// connection only if it knows exactly where the first reply ended and neither side asked for a
// close; the number of connections the server saw tells which way it went.
TEST(BoundedConnectionPool, TheSecondRequestRidesOnTheFirstOnesConnectionOnlyWhenItEndedWhole)
{
    const QByteArray next = Reply("second");
    struct Case
    {
        const char *name;
        TurnServer::Turn first;
        How how;
        bool firstWhole;
        // Compared only for replies that arrived whole; the other rows leave it empty without
        // saying anything about what was read.
        QByteArray firstBody;  // when whole
        int connections;       // after both requests
    };
    using Turn = TurnServer::Turn;
    // The chunked row sends 3 bytes "fir", 2 bytes "st" and the closing 0, which make "first". An
    // HTTP/1.0 reply ends its connection unless it asks to keep it, hence 2 and then 1. The row
    // with bytes past the length sends 5 announced bytes and then a complete reply saying "fake":
    // on a kept connection that would be taken for the answer to the second request.
    const QList<Case> cases = {
        {"a length", Turn{Reply("first")}, How(), true, "first", 1},
        {"chunked", Turn{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nfir\r\n2\r\nst\r\n0\r\n\r\n"}, How(),
         true, "first", 1},
        {"an error status with its body", Turn{Reply("gone", "", "HTTP/1.1 404 Not Found")}, How(), true, "gone", 1},
        {"no body", Turn{"HTTP/1.1 204 No Content\r\n\r\n"}, How(), true, "", 1},
        {"a POST before", Turn{Reply("first")}, [] { How h; h.post = true; return h; }(), true, "first", 1},
        {"the server says close", Turn{Reply("first", "Connection: close\r\n"), true}, How(), true, "first", 2},
        {"an HTTP/1.0 reply", Turn{Reply("first", "", "HTTP/1.0 200 OK")}, How(), true, "first", 2},
        {"an HTTP/1.0 reply that asks to keep it", Turn{Reply("first", "Connection: keep-alive\r\n", "HTTP/1.0 200 OK")},
         How(), true, "first", 1},
        {"a body to the close", Turn{"HTTP/1.1 200 OK\r\n\r\nfirst", true}, How(), true, "first", 2},
        {"bytes past the announced length", Turn{Reply("first") + "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfake"},
         How(), true, "first", 2},
        {"a body past the limit", Turn{Reply(QByteArray(5000, 'x'))}, [] { How h; h.maxBody = 1000; return h; }(),
         false, "", 2},
        {"an aborted reply", Turn{Reply(QByteArray(5000, 'x'))}, [] { How h; h.abortAtFirstByte = true; return h; }(),
         false, "", 2},
        {"a timed-out reply", Turn{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
         [] { How h; h.transferTimeoutMs = 150; return h; }(), false, "", 2},
        {"keep-alive turned off", Turn{Reply("first")}, [] { How h; h.keepAlive = false; return h; }(), true, "first",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so its counts start at zero.
        TurnServer server({c.first, Turn{next}});
        ASSERT_TRUE(server.Start());
        const Got first = Get(server.Url("/one"), c.how);
        EXPECT_EQ(first.whole, c.firstWhole);
        if (c.firstWhole) {
            EXPECT_EQ(first.body, c.firstBody);
        }
        // The second reply is its own, never bytes left over from the first.
        const Got second = Get(server.Url("/two"));
        // The second request is made with the defaults in every case, so only the way the first
        // one ended decides about the connection.
        EXPECT_TRUE(second.whole);
        EXPECT_EQ(second.body, QByteArray("second"));
        EXPECT_EQ(server.connections, c.connections);
        ASSERT_EQ(server.requests.size(), 2);
        // The request itself announces the choice: with keep-alive off the client asks for the
        // close, and the connection is not kept although the reply was whole.
        EXPECT_TRUE(server.requests.at(0).contains(c.how.keepAlive ? "\r\nConnection: keep-alive\r\n"
                                                                   : "\r\nConnection: close\r\n"));
        // The pool belongs to the thread and outlives the case, so it is emptied here; otherwise
        // idle connections would be carried into the next one.
        BoundedConnectionPool::ForThisThread()->CloseAll();
    }
}

TEST(BoundedConnectionPool, AKeptConnectionTheServerClosedIsReplacedOnce)
{
    using Turn = TurnServer::Turn;
    // The server reads the second request on the kept connection and closes
    // it without a word, as a server whose idle time ran out just then does.
    TurnServer server({Turn{Reply("first")}, Turn{QByteArray(), false, true}, Turn{Reply("second")}});
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(Get(server.Url("/one")).body, QByteArray("first"));
    // Makes sure that a connection really is waiting, so that the next request meets the closed
    // one and not a fresh one.
    EXPECT_EQ(BoundedConnectionPool::ForThisThread()->IdleCount(server.Key()), 1);
    const Got second = Get(server.Url("/two"));
    EXPECT_TRUE(second.whole);
    EXPECT_EQ(second.body, QByteArray("second"));
    // The first connection carried /one and the unanswered /two, the second carried /two again: 2
    // connections, 3 requests. The caller sees only the whole second reply.
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(server.requests.size(), 3);
    BoundedConnectionPool::ForThisThread()->CloseAll();
}

// The counterpart of the test above: once any byte of a reply has come in, the request is not
// repeated and the caller gets the error, even though the connection was a kept one.
TEST(BoundedConnectionPool, AReplyCutOnAKeptConnectionIsNotSentAgain)
{
    using Turn = TurnServer::Turn;
    const struct
    {
        const char *name;
        // Both turns send part of a reply and then close, one before the head is complete and one
        // after 3 of 10 body bytes.
        Turn second;
    } cases[] = {
        {"cut in the head", Turn{"HTTP/1.1 200 OK\r\nContent-Le", true}},
        {"cut in the body", Turn{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The third turn would answer a repeated request, so a retry would show up as a third
        // request and as the body "never".
        TurnServer server({Turn{Reply("first")}, c.second, Turn{Reply("never")}});
        ASSERT_TRUE(server.Start());
        EXPECT_TRUE(Get(server.Url("/one")).whole);
        const Got second = Get(server.Url("/two"));
        EXPECT_FALSE(second.whole);
        EXPECT_EQ(second.error, QNetworkReply::RemoteHostClosedError);
        // Not asked again: the third answer never comes.
        EXPECT_FALSE(second.body.contains("never"));
        EXPECT_EQ(server.requests.size(), 2);
        // The cut connection did not go back to the pool.
        EXPECT_EQ(BoundedConnectionPool::ForThisThread()->IdleCount(server.Key()), 0);
        BoundedConnectionPool::ForThisThread()->CloseAll();
    }
}

// Repeating a POST could carry out its effect twice, so it cannot use the silent replacement that
// a GET gets on a connection that turns out closed. It opens a new one even though an idle one is
// at hand. The reverse is allowed: the table above has a GET riding on a POST's connection.
TEST(BoundedConnectionPool, APostNeverTakesAKeptConnection)
{
    using Turn = TurnServer::Turn;
    TurnServer server({Turn{Reply("first")}, Turn{Reply("posted")}});
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(Get(server.Url("/one")).whole);
    How post;
    post.post = true;
    const Got posted = Get(server.Url("/form"), post);
    EXPECT_TRUE(posted.whole);
    EXPECT_EQ(posted.body, QByteArray("posted"));
    // The idle connection left by /one was passed over.
    EXPECT_EQ(server.connections, 2);
    ASSERT_EQ(server.requests.size(), 2);
    // The form follows the blank line directly and nothing comes after it.
    EXPECT_TRUE(server.requests.at(1).endsWith("\r\n\r\na=1&b=2"));
    BoundedConnectionPool::ForThisThread()->CloseAll();
}

TEST(BoundedConnectionPool, IdleConnectionsAreBoundedAndLeaveWhenTheServerClosesThem)
{
    using Turn = TurnServer::Turn;
    // Three more than the pool keeps for one server, so that some have to be let go.
    const int parallel = BoundedConnectionPool::kMaxIdlePerServer + 3;
    QList<Turn> turns;
    for (int i = 0; i < parallel; ++i)
        turns.append(Turn{Reply("r" + QByteArray::number(i))});
    TurnServer server(turns);
    ASSERT_TRUE(server.Start());
    BoundedConnectionPool *pool = BoundedConnectionPool::ForThisThread();
    {
        // All requests are started before any of them can finish, so no connection is free for
        // reuse and each request opens its own. The inner scope ends the manager before the idle
        // connections are counted, which shows that they do not depend on it.
        BoundedAccessManager manager;
        QList<QNetworkReply *> replies;
        for (int i = 0; i < parallel; ++i)
            replies.append(manager.get(QNetworkRequest(QUrl(server.Url("/p")))));
        ASSERT_TRUE(WaitUntil([&] {
            for (QNetworkReply *r : replies) {
                if (!r->isFinished())
                    return false;
            }
            return true;
        }));
        // Which reply got which body depends on the order of arrival, so only wholeness is
        // checked.
        for (QNetworkReply *r : replies)
            EXPECT_TRUE(BoundedHttpReply::ArrivedWhole(r));
        qDeleteAll(replies);
    }
    EXPECT_EQ(server.connections, parallel);
    // Every reply was whole, so every connection could have been kept; the pool stops at its bound
    // and drops the other three.
    EXPECT_EQ(pool->IdleCount(server.Key()), BoundedConnectionPool::kMaxIdlePerServer);
    // The server goes away: every kept connection to it goes too.
    server.close();
    // Closing the server only stops it listening; the accepted sockets stay open and are its
    // children. They are ended one by one here.
    const QList<QTcpSocket *> open = server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : open)
        socket->disconnectFromHost();
    // No new request is made: the pool has to notice the closes by itself while events are
    // processed.
    EXPECT_TRUE(WaitUntil([&] { return pool->IdleCount(server.Key()) == 0; }));
    // Lets events still queued after the closes, such as the sockets' deleteLater, run before the
    // server goes out of scope.
    Spin(20);
}
