/*
 * Checks the machine code, which joins the CPU id and a network address with an underscore, and
 * the host name readings of PK_IPANDMAC. The first tests hand it a fake source whose facts they
 * set, and another installs the fake as the default. The last runs on the real machine and
 * compares with a second reading of the system source.
 */
#include "platform/MachineIdentity.h"
#include "platform/PK_IPANDMAC.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Builds an interface that is running and can broadcast and multicast, so a case varies just what
// it is about. The entries list holds one flag per address entry, true for IPv4.
NetInterfaceInfo Nic(const QString &hw, QList<bool> entries, bool up = true)
{
    NetInterfaceInfo n;
    n.name = "eth";
    n.up = up;
    n.running = true;
    n.canBroadcast = true;
    n.canMulticast = true;
    n.hardwareAddress = hw;
    n.entryIsIPv4 = entries;
    return n;
}

TEST(PK_IPANDMAC, MachineCodeFromCpuAndChosenInterface)
{
    struct Case
    {
        const char *name;
        QList<NetInterfaceInfo> interfaces;
        const char *code;
    };
    NetInterfaceInfo loopback = Nic("00:00:00:00:00:00", {true});
    loopback.loopback = true;
    // An address with colons comes from the interface list; one with dashes is the adapter address
    // used when no interface qualifies. In the second case both interfaces qualify, since an IPv4
    // entry after another kind is enough, and the later one wins. The excluded virtual addresses
    // are compared with case, so the lower-case 00:50:56:c0:00:01 is taken.
    const Case cases[] = {
        {"one interface", {Nic("AA:BB:CC:DD:EE:01", {true})}, "BFEBFBFF000906EA_AA:BB:CC:DD:EE:01"},
        {"last qualifying wins",
         {Nic("AA:BB:CC:DD:EE:01", {true}), Nic("AA:BB:CC:DD:EE:02", {false, true})},
         "BFEBFBFF000906EA_AA:BB:CC:DD:EE:02"},
        {"IPv6 only does not count",
         {Nic("AA:BB:CC:DD:EE:01", {true}), Nic("AA:BB:CC:DD:EE:02", {false})},
         "BFEBFBFF000906EA_AA:BB:CC:DD:EE:01"},
        {"virtual host adapters fall back to the adapter address",
         {Nic("00:50:56:C0:00:01", {true}), Nic("00:50:56:C0:00:08", {true}), loopback},
         "BFEBFBFF000906EA_00-1A-2B-3C-4D-5E"},
        {"down interface", {Nic("AA:BB:CC:DD:EE:01", {true}, false)}, "BFEBFBFF000906EA_00-1A-2B-3C-4D-5E"},
        {"lower-case excluded address is another address",
         {Nic("00:50:56:c0:00:01", {true})},
         "BFEBFBFF000906EA_00:50:56:c0:00:01"},
    };
    for (const Case &c : cases) {
        auto source = std::make_shared<FakeMachineIdentitySource>();
        source->interfaces = c.interfaces;
        const PK_IPANDMAC machine(source);
        EXPECT_EQ(machine.GetMachineCode(), c.code) << c.name;
    }
}

TEST(PK_IPANDMAC, FailedReadingsLeaveEmptyTexts)
{
    auto source = std::make_shared<FakeMachineIdentitySource>();
    source->hasHostName = false;
    source->hasAdapter = false;
    source->hasCpu = false;
    const PK_IPANDMAC machine(source);
    EXPECT_EQ(machine.GetComputerName(), "PavrikUser");
    EXPECT_EQ(machine.GetCpuId(), "");
    EXPECT_EQ(machine.GetAdapterAddress(), "");
    EXPECT_EQ(machine.GetAddress(), "");
    EXPECT_EQ(machine.GetMachineCode(), "_");

    source->hasHostName = true;
    source->resolves = false;
    // An object keeps the host name it looked up, so the changed source is read through a new
    // object.
    const PK_IPANDMAC unresolved(source);
    EXPECT_EQ(unresolved.GetComputerName(), "");

    source->resolves = true;
    const PK_IPANDMAC resolved(source);
    EXPECT_EQ(resolved.GetComputerName(), "fake-host");
    EXPECT_EQ(resolved.GetAddress(), "192.168.1.20");
}

// The host name's lookup may wait for name servers: only a reading of the
// computer name or its address makes it, once.
TEST(PK_IPANDMAC, TheHostNameIsLookedUpOnlyWhenAskedFor)
{
    auto source = std::make_shared<FakeMachineIdentitySource>();
    const PK_IPANDMAC machine(source);
    EXPECT_FALSE(machine.GetMachineCode().isEmpty());
    EXPECT_FALSE(machine.GetCpuId().empty());
    EXPECT_FALSE(machine.GetAdapterAddress().empty());
    EXPECT_EQ(source->lookups, 0);
    EXPECT_EQ(machine.GetAddress(), "192.168.1.20");
    EXPECT_EQ(machine.GetComputerName(), "fake-host");
    EXPECT_EQ(machine.GetComputerName(), "fake-host");
    EXPECT_EQ(source->lookups, 1);
}

TEST(PK_IPANDMAC, InstalledSourceIsUsedByDefault)
{
    auto source = std::make_shared<FakeMachineIdentitySource>();
    source->eax = 1;
    source->edx = 2;
    MachineIdentity::SetSource(source);
    // The edx half comes first, each register as eight hex digits: edx 2 and eax 1 give 00000002
    // followed by 00000001.
    EXPECT_EQ(PK_IPANDMAC().GetCpuId(), "0000000200000001");
    // The next test passes no source and needs the real one back.
    MachineIdentity::SetSource(nullptr);
}

// This machine's facts, whatever they are: its host name may not resolve (no
// hosts entry, no name server), which leaves the computer name empty.
TEST(PK_IPANDMAC, ThisMachineGivesAWellFormedCode)
{
    const PK_IPANDMAC machine;
    // Either half may be missing, so even a lone underscore matches; the address uses colons or
    // dashes throughout, not a mix.
    const QRegularExpression form("^([0-9A-F]{16})?_(([0-9A-F]{2}:){5}[0-9A-F]{2}|([0-9A-F]{2}-){5}[0-9A-F]{2})?$");
    EXPECT_TRUE(form.match(machine.GetMachineCode()).hasMatch()) << machine.GetMachineCode().toStdString();

    SystemMachineIdentitySource system;
    std::string host;
    std::string address;
    if (!system.HostName(host))
        EXPECT_EQ(machine.GetComputerName(), "PavrikUser");
    else if (system.ResolveFirstIPv4(host, address))
        EXPECT_EQ(machine.GetComputerName(), host);
    else
        EXPECT_EQ(machine.GetComputerName(), "");
}

} // namespace
