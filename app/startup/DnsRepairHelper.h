#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Checks that the platform's host names resolve to the addresses the platform
// really uses, and when one does not, asks for a public name server to be added
// to every connected network connection. Lives for one check.
//
// Resolving goes through the platform's NameResolver and the connections
// through NetworkConnections; this system's stand-in changes no setting.
class DnsRepairHelper
{
public:
    // The public name server added by the repair (a setting of the start-up check).
    explicit DnsRepairHelper(const QString &publicDnsServer = DefaultPublicDnsServer());

    // Visits the hosts in ascending order; stops at the first one whose list of
    // addresses is empty or lacks the expected text. Then runs the repair once.
    // True when every host passed.
    bool CheckHosts(const QMap<QString, QString> &hostToExpectedIp);
    // Appends the host's IPv4 addresses to `out`; nothing when it does not resolve.
    void ResolveHost(const QString &host, QStringList &out);
    // Adds the public name server to every connection whose status is connected.
    void AddDnsServerToAllConnections();
    // Asks for the public name server on one connection (the name is one
    // argument of the command, never part of a command text).
    void AddDnsServer(const QString &connectionName);

    static QString DefaultPublicDnsServer();

private:
    QString m_publicDnsServer;
};
