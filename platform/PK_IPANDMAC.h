#pragma once

#include <QString>

#include <memory>
#include <string>

class MachineIdentitySource;

// The machine identity: computer name, first IPv4 address, the first LAN
// adapter's hardware address, the processor id, and from them the machine
// code sent at login. Built on the stack by its callers; a reading that fails
// leaves its text empty and never stops the construction. The computer name
// and its address are looked up at their first reading, not before: the
// host name's lookup may wait for the name servers, and the machine code
// needs neither.
class PK_IPANDMAC
{
public:
    enum { TextBufferSize = 1025 };

    PK_IPANDMAC();  // reads MachineIdentity::Source()
    explicit PK_IPANDMAC(const std::shared_ptr<MachineIdentitySource> &source);

    std::string GetComputerName() const;
    std::string GetCpuId() const { return m_cpuId; }
    std::string GetAddress() const;
    std::string GetAdapterAddress() const { return m_adapterAddress; }
    QString GetChosenAddress() const { return m_chosenAddress; }

    // processor id + "_" + the chosen interface's address, or the adapter
    // address when no interface qualified.
    QString GetMachineCode() const;

private:
    void Read(MachineIdentitySource &source);
    void ReadHost() const;

    std::shared_ptr<MachineIdentitySource> m_source;
    mutable bool m_hostRead = false;
    mutable std::string m_address;
    char m_adapterAddress[TextBufferSize];
    char m_cpuId[TextBufferSize];
    mutable char m_computerName[TextBufferSize];
    QString m_chosenAddress;
};
