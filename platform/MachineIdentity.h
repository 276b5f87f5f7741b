#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

// One network interface as the machine identity sees it.
struct NetInterfaceInfo
{
    QString name;
    bool up = false;
    bool running = false;
    bool canBroadcast = false;
    bool canMulticast = false;
    bool loopback = false;
    QString hardwareAddress;   // six upper-case hex pairs joined by ':'
    QList<bool> entryIsIPv4;   // one flag per address entry, in order
};

// Where the machine identity reads the machine: host name and its first IPv4
// address, the first LAN adapter's hardware address, the processor signature
// and the network interfaces. The system source reads this machine; tests
// install a FakeMachineIdentitySource.
class MachineIdentitySource
{
public:
    virtual ~MachineIdentitySource() = default;

    virtual bool HostName(std::string &name) = 0;
    // First IPv4 address of the name, dotted decimal.
    virtual bool ResolveFirstIPv4(const std::string &name, std::string &address) = 0;
    // Hardware address of the first LAN adapter (stands in for the adapter
    // status query of the original platform).
    virtual bool FirstAdapterAddress(uint8_t mac[6]) = 0;
    // Processor identification, function 1: signature (EAX) and feature flags (EDX).
    virtual bool CpuSignature(uint32_t &eax, uint32_t &edx) = 0;
    virtual QList<NetInterfaceInfo> Interfaces() = 0;
};

class SystemMachineIdentitySource : public MachineIdentitySource
{
public:
    bool HostName(std::string &name) override;
    bool ResolveFirstIPv4(const std::string &name, std::string &address) override;
    bool FirstAdapterAddress(uint8_t mac[6]) override;
    bool CpuSignature(uint32_t &eax, uint32_t &edx) override;
    QList<NetInterfaceInfo> Interfaces() override;
};

// A machine described by plain fields; a reading whose flag is false fails.
class FakeMachineIdentitySource : public MachineIdentitySource
{
public:
    bool hasHostName = true;
    std::string hostName = "fake-host";
    bool resolves = true;
    std::string ipv4 = "192.168.1.20";
    // How many host names were looked up.
    int lookups = 0;
    bool hasAdapter = true;
    uint8_t adapter[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    bool hasCpu = true;
    uint32_t eax = 0x000906EA;
    uint32_t edx = 0xBFEBFBFF;
    QList<NetInterfaceInfo> interfaces;

    bool HostName(std::string &name) override;
    bool ResolveFirstIPv4(const std::string &name, std::string &address) override;
    bool FirstAdapterAddress(uint8_t mac[6]) override;
    bool CpuSignature(uint32_t &outEax, uint32_t &outEdx) override;
    QList<NetInterfaceInfo> Interfaces() override;
};

namespace MachineIdentity {

// The source every PK_IPANDMAC built without one reads; the system source
// unless a test installed another. Passing null restores the system source.
std::shared_ptr<MachineIdentitySource> Source();
void SetSource(std::shared_ptr<MachineIdentitySource> source);

} // namespace MachineIdentity
