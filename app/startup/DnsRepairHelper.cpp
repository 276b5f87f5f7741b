#include "app/startup/DnsRepairHelper.h"

#include "app/helpers/ThisLogCommon.h"
#include "platform/NameResolver.h"
#include "platform/NetworkConnections.h"

#include <clocale>

DnsRepairHelper::DnsRepairHelper(const QString &publicDnsServer) : m_publicDnsServer(publicDnsServer)
{
}

QString DnsRepairHelper::DefaultPublicDnsServer()
{
    return QStringLiteral("223.5.5.5");
}

bool DnsRepairHelper::CheckHosts(const QMap<QString, QString> &hostToExpectedIp)
{
    bool passed = true;
    for (auto it = hostToExpectedIp.constBegin(); it != hostToExpectedIp.constEnd(); ++it) {
        QStringList addresses;
        ResolveHost(it.key(), addresses);
        if (addresses.isEmpty() || !addresses.contains(it.value(), Qt::CaseSensitive)) {
            passed = false;
            break;
        }
    }
    if (!passed)
        AddDnsServerToAllConnections();
    return passed;
}

void DnsRepairHelper::ResolveHost(const QString &host, QStringList &out)
{
    out.append(NameResolver::Current()->ResolveIPv4(host));
}

void DnsRepairHelper::AddDnsServerToAllConnections()
{
    std::setlocale(LC_CTYPE, "");
    QList<NetworkConnections::Connection> connections;
    if (!NetworkConnections::Current()->List(connections))
        return;
    for (const NetworkConnections::Connection &c : connections) {
        if (!c.connected)
            continue;
        DebugStream() << "will add ali dns server on net_name:" << c.name;
        AddDnsServer(c.name);
        DebugStream() << "added ali dns server on net_name:" << c.name;
    }
}

void DnsRepairHelper::AddDnsServer(const QString &connectionName)
{
    if (NetworkConnections::Current()->AddDnsServer(connectionName, m_publicDnsServer))
        DebugStream() << "ALi DNS 设置成功";
    else
        DebugStream() << "filed:ALi DNS 设置失败";
}
