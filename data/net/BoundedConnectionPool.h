#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QAbstractSocket;
class QTimer;

// Connections a BoundedHttpReply finished with cleanly, kept open for the next
// request to the same server (HTTP/1.1 keep-alive). One pool per thread, shared
// by every BoundedAccessManager of that thread: the program makes an access
// manager per downloader and per API call, so a pool per manager would never
// see a second request.
//
// Only a connection whose reply ended exactly where its framing said, with
// nothing left unread and no "Connection: close" from the server, is parked
// here; a cut, refused, aborted or timed-out reply closes its own. A parked
// connection is closed when the server closes it or sends anything unasked,
// when it sat idle longer than kIdleMs, and when the pool is full. It is handed
// out at most once and only on the thread that owns the pool.
class BoundedConnectionPool : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxIdlePerServer = 6;
    static constexpr int kMaxIdle = 24;
    static constexpr int kIdleMs = 20000;

    // The pool of the calling thread, made on first use; it goes with the
    // thread (with the application object for the main thread).
    static BoundedConnectionPool *ForThisThread();

    // "scheme://host:port" in lower case, the key connections are kept under.
    static QString ServerKey(const QString &scheme, const QString &host, int port);

    // An open idle connection to `server`, or nullptr. The caller owns it
    // (its parent is cleared) and must connect its own signals.
    QAbstractSocket *Take(const QString &server);
    // Keeps `socket` (connected, nothing unread, no signals of the caller
    // connected any more) for a later request to `server`; closes it instead
    // when it is not fit or the pool is full.
    void Park(const QString &server, QAbstractSocket *socket);

    int IdleCount() const { return m_idle.size(); }
    int IdleCount(const QString &server) const;
    // Closes every idle connection.
    void CloseAll();

private:
    explicit BoundedConnectionPool(QObject *parent);

    struct Idle
    {
        QString server;
        QAbstractSocket *socket = nullptr;
        QElapsedTimer since;
    };

    void Drop(QAbstractSocket *socket);
    void CloseAt(int index);
    void Sweep();

    QList<Idle> m_idle;  // oldest first
    QTimer *m_sweep = nullptr;
};
