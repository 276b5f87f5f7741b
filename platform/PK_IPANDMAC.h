#pragma once

#include <QString>

#include <memory>
#include <string>

class MachineIdentitySource;

// The machine identity: computer name, first IPv4 address, the first LAN
// adapter's hardware address, the processor id, and from them the machine
// code sent at login. Built on the stack by its callers; a reading that fails
// leaves its text empty and never stops the construction.
class PK_IPANDMAC
{
public:
    enum { TextBufferSize = 1025 };

    PK_IPANDMAC();  // reads MachineIdentity::Source()
    explicit PK_IPANDMAC(const std::shared_ptr<MachineIdentitySource> &source);

    std::string GetComputerName() const { return m_computerName; }
    std::string GetCpuId() const { return m_cpuId; }
    std::string GetAddress() const { return m_address; }
    std::string GetAdapterAddress() const { return m_adapterAddress; }
    QString GetChosenAddress() const { return m_chosenAddress; }

    // processor id + "_" + the chosen interface's address, or the adapter
    // address when no interface qualified.
    QString GetMachineCode() const;

private:
    void Read(MachineIdentitySource &source);

    std::string m_address;
    char m_adapterAddress[TextBufferSize];
    char m_cpuId[TextBufferSize];
    char m_computerName[TextBufferSize];
    QString m_chosenAddress;
};
