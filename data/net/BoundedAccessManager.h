#pragma once

#include <QNetworkAccessManager>

// The access manager of every transfer: http and https requests get a
// BoundedHttpReply (other schemes the stock engine's reply). A body limit, when
// set, applies to every reply the manager creates. Connections are kept open
// between requests in the thread's BoundedConnectionPool, which every manager
// of the thread shares; SetKeepAlive(false) gives each request a connection of
// its own, closed at its end.
class BoundedAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // Far above any real API reply; a reply that needs more is not one of ours.
    static constexpr qint64 kApiReplyLimit = 64LL * 1024 * 1024;

    explicit BoundedAccessManager(QObject *parent = nullptr, qint64 maxBodyBytes = 0);

    void SetMaxBodyBytes(qint64 bytes) { m_maxBody = bytes > 0 ? bytes : 0; }
    qint64 GetMaxBodyBytes() const { return m_maxBody; }
    void SetKeepAlive(bool on) { m_keepAlive = on; }
    bool KeepsAlive() const { return m_keepAlive; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    qint64 m_maxBody = 0;
    bool m_keepAlive = true;
};
