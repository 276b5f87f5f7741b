/*
 * Gathers the readings that identify a machine and joins two of them into the machine code. The
 * constructor takes the adapter address, processor id and interface choice at once through Read.
 * The host name and its address wait for the first getter that needs them, which goes through
 * ReadHost. Both paths use the same source, which the object shares ownership of.
 */
#include "platform/PK_IPANDMAC.h"

#include "app/helpers/ThisStringCommon.h"
#include "platform/MachineIdentity.h"

#include <cstdint>
#include <cstdio>

namespace {

// The host-side adapters of a common virtualisation product: the same on
// every machine, so they must not identify one.
const char *const kExcludedAddresses[] = {"00:50:56:C0:00:01", "00:50:56:C0:00:08"};

bool Qualifies(const NetInterfaceInfo &nic)
{
    if (!nic.up || !nic.running || !nic.canBroadcast || !nic.canMulticast || nic.loopback)
        return false;
    for (const char *excluded : kExcludedAddresses) {
        // The comparison is exact, so it relies on the upper-case, colon-separated form of
        // hardwareAddress.
        if (nic.hardwareAddress == QLatin1String(excluded))
            return false;
    }
    return true;
}

} // namespace

PK_IPANDMAC::PK_IPANDMAC() : PK_IPANDMAC(MachineIdentity::Source()) {}

PK_IPANDMAC::PK_IPANDMAC(const std::shared_ptr<MachineIdentitySource> &source) : m_source(source)
{
    // Read writes a buffer only when its reading succeeds, so each must start as an empty string.
    // With a null source they stay empty and the machine code is just "_".
    m_adapterAddress[0] = '\0';
    m_cpuId[0] = '\0';
    m_computerName[0] = '\0';
    if (source)
        Read(*source);
}

void PK_IPANDMAC::ReadHost() const
{
    if (m_hostRead)
        return;
    // Set before the lookup, so a failed one is not tried again by later getters.
    m_hostRead = true;
    if (!m_source)
        return;
    std::string host;
    if (!m_source->HostName(host)) {
        SafeCopyString(m_computerName, "PavrikUser", TextBufferSize);
    } else {
        std::string address;
        // Name and address are stored together: a host name that does not resolve leaves both
        // empty, unlike a missing host name, which gets the fixed text above.
        if (m_source->ResolveFirstIPv4(host, address)) {
            SafeCopyString(m_computerName, host.c_str(), TextBufferSize);
            m_address = address;
        }
    }
}

std::string PK_IPANDMAC::GetComputerName() const
{
    ReadHost();
    return m_computerName;
}

std::string PK_IPANDMAC::GetAddress() const
{
    ReadHost();
    return m_address;
}

void PK_IPANDMAC::Read(MachineIdentitySource &source)
{
    uint8_t mac[6];
    if (source.FirstAdapterAddress(mac)) {
        char text[32];
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                      mac[4], mac[5]);
        SafeCopyString(m_adapterAddress, text, TextBufferSize);
    }

    uint32_t eax = 0, edx = 0;
    if (source.CpuSignature(eax, edx)) {
        char text[32];
        // EDX comes first, and zero padding keeps the id at 16 digits: edx 0xBFEBFBFF with eax
        // 0x000906EA gives "BFEBFBFF000906EA".
        std::snprintf(text, sizeof text, "%08X%08X", unsigned(edx), unsigned(eax));
        SafeCopyString(m_cpuId, text, TextBufferSize);
    }

    // Every interface is visited: the last qualifying one with an IPv4
    // address wins.
    m_chosenAddress.clear();
    for (const NetInterfaceInfo &nic : source.Interfaces()) {
        if (!Qualifies(nic))
            continue;
        if (nic.entryIsIPv4.contains(true))
            m_chosenAddress = nic.hardwareAddress;
    }
}

QString PK_IPANDMAC::GetMachineCode() const
{
    // The separators show which address was used: the adapter's has '-', an interface's has ':'.
    const QString address = m_chosenAddress.isEmpty() ? QString::fromLatin1(m_adapterAddress) : m_chosenAddress;
    return QString("%1_%2").arg(QString::fromLatin1(m_cpuId), address);
}
