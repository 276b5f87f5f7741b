/*
 * Lists network interfaces from a sysfs-style folder and answers requests for a name server by
 * logging them. Callers reach an implementation through Current, which prefers one installed with
 * SetCurrent over a system object built on first use. List reads the folder afresh at each call,
 * so no interface state is kept between calls.
 */
#include "platform/NetworkConnections.h"

#include "app/FileLogger.h"

#include <QDir>
#include <QFile>

std::atomic<NetworkConnections *> NetworkConnections::s_current{nullptr};

NetworkConnections *NetworkConnections::Current()
{
    NetworkConnections *connections = s_current.load();
    if (connections)
        return connections;
    static SystemNetworkConnections system;
    return &system;
}

// Ownership stays with the caller; null makes Current fall back to the system object.
void NetworkConnections::SetCurrent(NetworkConnections *connections)
{
    s_current.store(connections);
}

QStringList NetworkConnections::AddDnsServerCommand(const QString &name, const QString &server)
{
    return {QStringLiteral("netsh"), QStringLiteral("interface"), QStringLiteral("ip"), QStringLiteral("add"),
            QStringLiteral("dnsservers"), name, server};
}

SystemNetworkConnections::SystemNetworkConnections(const QString &sysRoot) : m_sysRoot(sysRoot)
{
}

bool SystemNetworkConnections::List(QList<Connection> &out)
{
    out.clear();
    QDir root(m_sysRoot);
    if (!root.exists())
        return false;
    const QStringList names = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        QFile state(m_sysRoot + "/" + name + "/operstate");
        Connection c;
        c.name = name;
        // An interface whose state file cannot be read is still listed, as not connected. The
        // kernel ends the text with a newline, so "up\n" must be trimmed before it equals "up".
        if (state.open(QIODevice::ReadOnly))
            c.connected = state.readAll().trimmed() == "up";
        out.append(c);
    }
    return true;
}

bool SystemNetworkConnections::AddDnsServer(const QString &name, const QString &server)
{
    // The name server setting belongs to the system's network manager; record
    // the request and leave the setting as it is.
    const QStringList command = AddDnsServerCommand(name, server);
    QStringList quoted;
    // Brackets keep the argument limits visible in the log: a connection called "Wired 1" shows as
    // [Wired 1].
    for (const QString &arg : command)
        quoted.append("[" + arg + "]");
    LogInfo(QStringLiteral("NetworkConnections::AddDnsServer: not changed on this system: ") + quoted.join(' '));
    return true;
}
