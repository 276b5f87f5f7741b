/*
 * Keeps finished connections open per thread and hands them out again by server key. Park appends
 * a socket to m_idle and watches its signals, Take removes the newest fit one, and a timer closes
 * those that sat too long. A socket in m_idle belongs to the pool; its signals to the pool are cut
 * before it leaves the list's care.
 */
#include "data/net/BoundedConnectionPool.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <cerrno>
#endif

namespace {

// The QPointer turns null when the pool is deleted, so ForThisThread never returns a dead pool.
thread_local QPointer<BoundedConnectionPool> t_pool;

// Whether the system holds anything for `socket` that its owner has not
// seen yet: bytes nobody asked for, or the server's close.
bool SomethingUnseen(QAbstractSocket *socket)
{
    if (socket->bytesAvailable() > 0)
        return true;
#ifdef Q_OS_UNIX
    // With no descriptor nothing can be checked, so the connection counts as unfit.
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return true;
    char byte = 0;
    // Peeking leaves the byte in place, and the call returns at once when there is nothing to
    // read.
    const ssize_t n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // 1 means unasked bytes, 0 the server's close; only "would block" says the connection is
    // quiet.
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
#else
    return false;
#endif
}

} // namespace

BoundedConnectionPool *BoundedConnectionPool::ForThisThread()
{
    if (t_pool)
        return t_pool;
    QCoreApplication *app = QCoreApplication::instance();
    QThread *thread = QThread::currentThread();
    if (app && app->thread() == thread) {
        // Closed with the application object, while the event loop's
        // machinery is still there.
        t_pool = new BoundedConnectionPool(app);
    } else {
        auto *pool = new BoundedConnectionPool(nullptr);
        // finished is emitted on the ending thread itself, the one that owns
        // the pool and its connections.
        QObject::connect(thread, &QThread::finished, pool, [pool] { delete pool; }, Qt::DirectConnection);
        t_pool = pool;
    }
    return t_pool;
}

QString BoundedConnectionPool::ServerKey(const QString &scheme, const QString &host, int port)
{
    // The scheme is part of the key, so a plain connection is not handed to an https request.
    return scheme.toLower() + QStringLiteral("://") + host.toLower() + QLatin1Char(':') + QString::number(port);
}

BoundedConnectionPool::BoundedConnectionPool(QObject *parent)
    : QObject(parent)
    , m_sweep(new QTimer(this))
{
    // A check every 5 seconds closes a connection after 20 to about 25 idle seconds.
    m_sweep->setInterval(kIdleMs / 4);
    connect(m_sweep, &QTimer::timeout, this, &BoundedConnectionPool::Sweep);
}

QAbstractSocket *BoundedConnectionPool::Take(const QString &server)
{
    // The timer may lag behind by one interval, so expired entries are removed first.
    Sweep();
    // The most recently parked first: the least likely to have been closed
    // by the server meanwhile.
    for (int i = m_idle.size() - 1; i >= 0; --i) {
        if (m_idle.at(i).server != server)
            continue;
        QAbstractSocket *socket = m_idle.takeAt(i).socket;
        // The next owner must not have its replies trigger the pool's Drop.
        socket->disconnect(this);
        if (socket->state() != QAbstractSocket::ConnectedState || SomethingUnseen(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(nullptr);
        if (m_idle.isEmpty())
            m_sweep->stop();
        return socket;
    }
    return nullptr;
}

void BoundedConnectionPool::Park(const QString &server, QAbstractSocket *socket)
{
    if (!socket)
        return;
    if (socket->thread() != thread() || socket->state() != QAbstractSocket::ConnectedState
        || socket->bytesAvailable() > 0 || socket->bytesToWrite() > 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // With six parked for this server, the oldest of them makes way for the seventh.
    while (IdleCount(server) >= kMaxIdlePerServer) {
        for (int i = 0; i < m_idle.size(); ++i) {
            if (m_idle.at(i).server == server) {
                CloseAt(i);
                break;
            }
        }
    }
    while (m_idle.size() >= kMaxIdle)
        CloseAt(0);
    socket->setParent(this);
    // Anything from an idle connection (bytes nobody asked for, its close, an
    // error) ends it.
    connect(socket, &QIODevice::readyRead, this, [this, socket] { Drop(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { Drop(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { Drop(socket); });
    Idle idle;
    idle.server = server;
    idle.socket = socket;
    idle.since.start();
    // Appending keeps the list oldest first, which Take and the eviction above rely on.
    m_idle.append(idle);
    // Restarting a running timer at each Park would keep pushing the sweep back.
    if (!m_sweep->isActive())
        m_sweep->start();
}

int BoundedConnectionPool::IdleCount(const QString &server) const
{
    int n = 0;
    for (const Idle &idle : m_idle)
        n += idle.server == server ? 1 : 0;
    return n;
}

void BoundedConnectionPool::CloseAll()
{
    while (!m_idle.isEmpty())
        CloseAt(0);
    m_sweep->stop();
}

void BoundedConnectionPool::Drop(QAbstractSocket *socket)
{
    for (int i = 0; i < m_idle.size(); ++i) {
        if (m_idle.at(i).socket == socket) {
            CloseAt(i);
            break;
        }
    }
    if (m_idle.isEmpty())
        m_sweep->stop();
}

void BoundedConnectionPool::CloseAt(int index)
{
    // The entry goes and the signals are cut before abort(), which can emit disconnected and so
    // call Drop again. Deletion is deferred because Drop runs inside a signal of this very socket.
    QAbstractSocket *socket = m_idle.takeAt(index).socket;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void BoundedConnectionPool::Sweep()
{
    // Runs backwards because CloseAt shifts the entries after the removed one.
    for (int i = m_idle.size() - 1; i >= 0; --i) {
        if (m_idle.at(i).since.hasExpired(kIdleMs))
            CloseAt(i);
    }
    if (m_idle.isEmpty())
        m_sweep->stop();
}

#include "moc_BoundedConnectionPool.cpp"
