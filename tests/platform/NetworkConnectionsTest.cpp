// The stand-ins for the name resolver and the network connections: the
// connected state from the interfaces, and a repair that changes nothing and
// keeps a connection name as one argument.

#include "platform/NameResolver.h"
#include "platform/NetworkConnections.h"

#include "app/AppPaths.h"
#include "support/TempHome.h"
#include "support/ProgramLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void AddInterface(const QString &root, const QString &name, const QByteArray &state)
{
    QDir().mkpath(root + "/" + name);
    QFile f(root + "/" + name + "/operstate");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(state + "\n");
}

} // namespace

TEST(NetworkConnections, ConnectedMeansOperationallyUp)
{
    QTemporaryDir dir;
    AddInterface(dir.path(), "eth0", "up");
    AddInterface(dir.path(), "lo", "unknown");
    AddInterface(dir.path(), "wlan0", "down");
    SystemNetworkConnections connections(dir.path());
    QList<NetworkConnections::Connection> list;
    ASSERT_TRUE(connections.List(list));
    ASSERT_EQ(list.size(), 3);
    QStringList connected;
    for (const auto &c : list) {
        if (c.connected)
            connected << c.name;
    }
    EXPECT_EQ(connected, QStringList{"eth0"});

    SystemNetworkConnections none(dir.path() + "/missing");
    EXPECT_FALSE(none.List(list));
}

TEST(NetworkConnections, AddDnsServerIsLoggedAsAnArgumentList)
{
    const QString name = "Wired connection 1; rm -rf ~";
    const QStringList command = NetworkConnections::AddDnsServerCommand(name, "223.5.5.5");
    EXPECT_EQ(command, (QStringList{"netsh", "interface", "ip", "add", "dnsservers", name, "223.5.5.5"}));

    TempHome home;
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    SystemNetworkConnections connections;
    EXPECT_TRUE(connections.AddDnsServer(name, "223.5.5.5"));
    FlushProgramLog();
    QFile log(UserDataDir + "LOG_TEXT/test_log.pk");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("[Wired connection 1; rm -rf ~]")) << text.constData();
    EXPECT_TRUE(text.contains("not changed on this system")) << text.constData();
}

// Only address texts: whether a name resolves depends on the machine's hosts
// file and name servers, which a test cannot assume.
TEST(NameResolver, SystemResolverAnswersAddressTextsAndNothingForEmpty)
{
    SystemNameResolver resolver;
    EXPECT_EQ(resolver.ResolveIPv4("127.0.0.1"), QStringList{"127.0.0.1"});
    EXPECT_EQ(resolver.ResolveIPv4("127.1.2.3"), QStringList{"127.1.2.3"});
    EXPECT_TRUE(resolver.ResolveIPv4("").isEmpty());
}
