// The DNS check over a fake resolver and fake network connections: the order
// of the hosts, the stop at the first failure, the one repair on connected
// connections only, and the hosts the start-up check takes from the settings.

#include "app/startup/DnsRepairHelper.h"
#include "app/ServerConfig.h"
#include "app/startup/StartupHousekeeping.h"
#include "platform/NameResolver.h"
#include "platform/NetworkConnections.h"
#include "support/DataDirTest.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

using namespace startuptest;

namespace {

struct Fakes
{
    Fakes()
    {
        resolver.Set("api.example", {"10.0.0.1"});
        resolver.Set("rest.example", {"10.0.0.7", "10.0.0.2"});
        resolver.Set("static.example", {"10.0.0.3"});
        resolver.Set("wrong.example", {"192.168.1.1"});
        connections.connections = {{"eth0", true}, {"Wired connection 2", true}, {"wlan0", false}};
        NameResolver::SetCurrent(&resolver);
        NetworkConnections::SetCurrent(&connections);
    }
    ~Fakes()
    {
        NameResolver::SetCurrent(nullptr);
        NetworkConnections::SetCurrent(nullptr);
    }
    FakeNameResolver resolver;
    FakeNetworkConnections connections;
};

} // namespace

TEST(DnsRepairHelper, CheckHostsTable)
{
    const struct
    {
        const char *label;
        QMap<QString, QString> hosts;
        bool passed;
        QStringList asked;
    } cases[] = {
        {"empty map", {}, true, {}},
        {"all resolve to their address", {{"api.example", "10.0.0.1"}, {"rest.example", "10.0.0.2"}}, true,
         {"api.example", "rest.example"}},
        {"first failure stops the check",
         {{"a.example", "1.1.1.1"}, {"api.example", "10.0.0.1"}, {"wrong.example", "10.0.0.9"}, {"zz.example", "1.2.3.4"}},
         false, {"a.example"}},
        {"a wrong address fails", {{"api.example", "10.0.0.1"}, {"wrong.example", "10.0.0.9"}, {"zz.example", "1"}}, false,
         {"api.example", "wrong.example"}},
        {"comparison is exact text", {{"api.example", "10.0.0.01"}}, false, {"api.example"}},
    };
    for (const auto &c : cases) {
        Fakes fakes;
        DnsRepairHelper helper("223.5.5.5");
        EXPECT_EQ(helper.CheckHosts(c.hosts), c.passed) << c.label;
        EXPECT_EQ(fakes.resolver.asked, c.asked) << c.label;
        // One repair per failed check, on the connected connections only.
        EXPECT_EQ(fakes.connections.lists, c.passed ? 0 : 1) << c.label;
        const QStringList added = c.passed ? QStringList() : QStringList{"eth0=223.5.5.5", "Wired connection 2=223.5.5.5"};
        EXPECT_EQ(fakes.connections.added, added) << c.label;
    }
}

TEST(DnsRepairHelper, RepairWithoutConnectionsOrManagerStartsNothing)
{
    Fakes fakes;
    fakes.connections.connections = {{"wlan0", false}};
    DnsRepairHelper helper;
    EXPECT_FALSE(helper.CheckHosts({{"nowhere.example", "10.0.0.1"}}));
    EXPECT_EQ(fakes.connections.lists, 1);
    EXPECT_TRUE(fakes.connections.added.isEmpty());

    fakes.connections.available = false;
    fakes.connections.connections = {{"eth0", true}};
    EXPECT_FALSE(helper.CheckHosts({{"nowhere.example", "10.0.0.1"}}));
    EXPECT_TRUE(fakes.connections.added.isEmpty());
}

TEST(DnsRepairHelper, ResolveHostAppends)
{
    Fakes fakes;
    DnsRepairHelper helper;
    QStringList out{"kept"};
    helper.ResolveHost("rest.example", out);
    helper.ResolveHost("nowhere.example", out);
    EXPECT_EQ(out, (QStringList{"kept", "10.0.0.7", "10.0.0.2"}));
}

// The check logs what it read: into a data folder of the test's own.
using CheckApiHostsDnsTest = PrivateDataDirTest;

TEST_F(CheckApiHostsDnsTest, HostsComeFromTheServerAddressesAndTheDnsSettings)
{
    Fakes fakes;
    // The built-in stand-in addresses: one host given as an address, which
    // expects itself and passes.
    ServerConfig::UseOrigin("http://127.0.0.1:18780");
    EXPECT_EQ(ApiHostsToCheck(), (QMap<QString, QString>{{"127.0.0.1", "127.0.0.1"}}));
    fakes.resolver.Set("127.0.0.1", {"127.0.0.1"});
    CheckApiHostsDns();
    EXPECT_EQ(fakes.resolver.asked, QStringList{"127.0.0.1"});
    EXPECT_EQ(fakes.connections.lists, 0);

    // Named hosts take their expected addresses from [dns]; one without stays out.
    const QString ini = home.path() + "/servers.ini";
    ASSERT_TRUE(WriteFile(ini, "[servers]\nrest=http://rest.example/\nlegacy=http://api.example/\n"
                               "static=http://static.example\n[dns]\nrest_ip=10.0.0.2\nlegacy_ip=10.0.0.1\n"
                               "public_server=9.9.9.9\n"));
    ASSERT_TRUE(ServerConfig::LoadFile(ini));
    qputenv("VOQVR_SERVERS_INI", QFile::encodeName(ini));
    EXPECT_EQ(ApiHostsToCheck(), (QMap<QString, QString>{{"api.example", "10.0.0.1"}, {"rest.example", "10.0.0.2"}}));

    fakes.resolver.asked.clear();
    fakes.resolver.Set("rest.example", {"10.9.9.9"});  // a resolver that answers wrongly
    CheckApiHostsDns();
    EXPECT_EQ(fakes.resolver.asked, (QStringList{"api.example", "rest.example"}));
    EXPECT_EQ(fakes.connections.added, (QStringList{"eth0=9.9.9.9", "Wired connection 2=9.9.9.9"}));
    qunsetenv("VOQVR_SERVERS_INI");
    ServerConfig::UseOrigin(ServerConfig::DefaultOrigin());
}
