/*
 * Chooses the reply object for each request by its scheme and passes on the manager's body limit
 * and, with keep-alive on, the thread's connection pool.
 */
#include "data/net/BoundedAccessManager.h"

#include "data/net/BoundedConnectionPool.h"
#include "data/net/BoundedHttpReply.h"

BoundedAccessManager::BoundedAccessManager(QObject *parent, qint64 maxBodyBytes)
    : QNetworkAccessManager(parent)
{
    SetMaxBodyBytes(maxBodyBytes);
}

QNetworkReply *BoundedAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                   QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // A null pool makes the reply ask the server to close the connection afterwards.
    return new BoundedHttpReply(op, request, outgoingData, m_maxBody, this,
                                m_keepAlive ? BoundedConnectionPool::ForThisThread() : nullptr);
}

#include "moc_BoundedAccessManager.cpp"
