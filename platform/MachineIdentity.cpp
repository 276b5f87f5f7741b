/*
 * Answers questions about the computer (host name, addresses, adapters, processor) through one
 * replaceable source. The system's source asks the platform at each call, while the fake one
 * returns the values set in its fields, so callers use the same interface either way. Apart from
 * the interface list, an answer comes as a success flag with the value in the caller's variables,
 * which hold a result only when the flag is true.
 */
#include "platform/MachineIdentity.h"

#include "platform/SourceSlot.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <unistd.h>

#include <algorithm>

bool SystemMachineIdentitySource::HostName(std::string &name)
{
    // Zeroed and passed one byte short: at most 154 bytes are written, so the last stays zero and
    // the string is terminated even for a name that was cut.
    char buffer[155] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    name = buffer;
    return true;
}

bool SystemMachineIdentitySource::ResolveFirstIPv4(const std::string &name, std::string &address)
{
    // Waits for the look-up, so the calling thread is held until it answers or fails.
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(name));
    if (info.error() != QHostInfo::NoError)
        return false;
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString().toStdString();
            return true;
        }
    }
    return false;
}

namespace {

// Wants six hexadecimal parts between colons, each up to FF: 1A gives 26, while 1FF is refused.
// Parts before a bad one are already in mac by then.
bool ParseHardwareAddress(const QString &text, uint8_t mac[6])
{
    const QStringList parts = text.split(':');
    if (parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 16);
        if (!ok || value > 0xFF)
            return false;
        mac[i] = uint8_t(value);
    }
    return true;
}

} // namespace

bool SystemMachineIdentitySource::FirstAdapterAddress(uint8_t mac[6])
{
    // The first Ethernet-like interface that has a real hardware address, in
    // the order the system lists them.
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags() & QNetworkInterface::IsLoopBack)
            continue;
        const QString hw = nic.hardwareAddress();
        if (hw.isEmpty() || hw == "00:00:00:00:00:00")
            continue;
        if (ParseHardwareAddress(hw, mac))
            return true;
    }
    return false;
}

bool SystemMachineIdentitySource::CpuSignature(uint32_t &eax, uint32_t &edx)
{
#if defined(__i386__) || defined(__x86_64__)
    // Leaf 1 gives the processor's signature in eax and feature bits in edx.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    eax = a;
    edx = d;
    return true;
#else
    (void)eax;
    (void)edx;
    return false;
#endif
}

QList<NetInterfaceInfo> SystemMachineIdentitySource::Interfaces()
{
    QList<NetInterfaceInfo> out;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        NetInterfaceInfo info;
        info.name = nic.name();
        const auto flags = nic.flags();
        info.up = flags & QNetworkInterface::IsUp;
        info.running = flags & QNetworkInterface::IsRunning;
        info.canBroadcast = flags & QNetworkInterface::CanBroadcast;
        info.canMulticast = flags & QNetworkInterface::CanMulticast;
        info.loopback = flags & QNetworkInterface::IsLoopBack;
        info.hardwareAddress = nic.hardwareAddress();
        // One flag per address, in the order of the addresses: an IPv4 one followed by an IPv6 one
        // gives true, false.
        for (const QNetworkAddressEntry &entry : nic.addressEntries())
            info.entryIsIPv4.append(entry.ip().protocol() == QAbstractSocket::IPv4Protocol);
        out.append(info);
    }
    return out;
}

bool FakeMachineIdentitySource::HostName(std::string &name)
{
    if (!hasHostName)
        return false;
    name = hostName;
    return true;
}

bool FakeMachineIdentitySource::ResolveFirstIPv4(const std::string &, std::string &address)
{
    // Counted before the outcome is chosen, so failed look-ups show as well.
    ++lookups;
    if (!resolves)
        return false;
    address = ipv4;
    return true;
}

bool FakeMachineIdentitySource::FirstAdapterAddress(uint8_t mac[6])
{
    if (!hasAdapter)
        return false;
    std::copy(adapter, adapter + 6, mac);
    return true;
}

bool FakeMachineIdentitySource::CpuSignature(uint32_t &outEax, uint32_t &outEdx)
{
    if (!hasCpu)
        return false;
    outEax = eax;
    outEdx = edx;
    return true;
}

QList<NetInterfaceInfo> FakeMachineIdentitySource::Interfaces()
{
    return interfaces;
}

namespace {

SourceSlot<MachineIdentitySource, SystemMachineIdentitySource> g_identitySource;

} // namespace

namespace MachineIdentity {

std::shared_ptr<MachineIdentitySource> Source()
{
    // The caller shares ownership, so a source it holds stays alive after SetSource puts another
    // in place.
    return g_identitySource.Get();
}

void SetSource(std::shared_ptr<MachineIdentitySource> source)
{
    g_identitySource.Set(std::move(source));
}

} // namespace MachineIdentity
