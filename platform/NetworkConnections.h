#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The machine's network connections and the name servers they use. The
// stand-in reads the interfaces and their state, and changes no setting: a
// name server it is asked to add is written to the log with the command that
// would add it, as an argument list.
class NetworkConnections
{
public:
    struct Connection
    {
        QString name;
        bool connected = false;
    };

    virtual ~NetworkConnections() = default;

    // False when the connections cannot be listed at all.
    virtual bool List(QList<Connection> &out) = 0;
    // Asks for `server` to be added to the connection `name`; true when the
    // request was started (its outcome is not waited for).
    virtual bool AddDnsServer(const QString &name, const QString &server) = 0;

    static NetworkConnections *Current();
    static void SetCurrent(NetworkConnections *connections);

    // The network shell's command for adding a name server, as program and
    // arguments; the connection name is one argument whatever it holds.
    static QStringList AddDnsServerCommand(const QString &name, const QString &server);

private:
    static std::atomic<NetworkConnections *> s_current;
};

// Interfaces from /sys/class/net; "connected" is an operational state of "up".
class SystemNetworkConnections : public NetworkConnections
{
public:
    explicit SystemNetworkConnections(const QString &sysRoot = QStringLiteral("/sys/class/net"));

    bool List(QList<Connection> &out) override;
    bool AddDnsServer(const QString &name, const QString &server) override;

private:
    QString m_sysRoot;
};

class FakeNetworkConnections : public NetworkConnections
{
public:
    bool List(QList<Connection> &out) override
    {
        ++lists;
        out = connections;
        return available;
    }
    bool AddDnsServer(const QString &name, const QString &server) override
    {
        added.append(name + "=" + server);
        return startSucceeds;
    }

    QList<Connection> connections;
    bool available = true;
    bool startSucceeds = true;
    int lists = 0;
    QStringList added;
};
