#pragma once

#include <QMutex>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class PK_IPANDMAC;
class RememberedPassword;

class UserConfig;

// What the client knows about itself: when it came on line, its client id
// (program version and processor id), the computer name, the operating
// system's name and word size, and the process-wide UserConfig that it
// creates, loads, completes and saves once at start-up, with the keeper of its
// password. The UI hub reaches it under UI id 100000. It also reads and
// rewrites the small state file "loadtime.pk" and can list the machine's IP
// and MAC addresses.
//
// Created without parent by the task queue's Init, never shown or destroyed;
// used on the GUI thread.
class CommonDataDriver : public QWidget
{
    Q_OBJECT

public:
    enum { UiId = 100000, OsNameBufferSize = 1024 };

    CommonDataDriver();
    ~CommonDataDriver() override;

    // 0 when done, 3 when collecting the identity failed, 5 when the
    // configuration step failed.
    int CollectClientInfo();
    UserConfig *GetUserConfig() const { return m_config.get(); }
    // Where the record's password is kept (started with each collection).
    RememberedPassword *GetRememberedPassword() const { return m_password.get(); }

    // Fills name (a buffer of OsNameBufferSize bytes) and bits from the
    // system's version record; 1 when the version query fails, else 0. Name
    // and bits are left as they were where the naming table has no row.
    int GetOSName(char *name, int *bits);

    // Reads "loadtime.pk" of the user data folder (two ints and a text) and
    // writes it back with the flag appended. True when there is no file (none
    // is made) or the rewrite succeeded; false when the file is not an archive
    // (it is left as it was) or could not be written.
    bool LoadStateFile(bool flag);

    bool GetIpMac(std::string &ip, std::string &mac);
    std::string GetMacForIp(const std::string &ip);
    std::string GetInterfaceMac();

    // Appends the current time and the text to the configuration's log file.
    bool WriteLogLine(const std::string &text);

    void IncrementVersion();
    void ResetVersion(int version);
    void RestoreClientId() { m_clientId = m_savedClientId; }

    bool GetFirstFlag() const { return m_firstFlag; }
    void SetFirstFlag(bool on) { m_firstFlag = on; }
    bool GetNetworkFlag() const { return m_networkFlag; }
    int GetOnlineTime() const { return m_onlineTime; }
    int GetVersion() const { return m_version; }
    int GetSpareNumber() const { return m_spareNumber; }
    int GetSpareNumber2() const { return m_spareNumber2; }
    void SetSpareNumber2(int number) { m_spareNumber2 = number; }

    void SetMac(const char *text) { m_mac = text ? text : ""; }
    std::string GetMac() const { return m_mac; }
    void SetClientId(const char *text) { m_clientId = text ? text : ""; }
    std::string GetClientId() const { return m_clientId; }
    void SetComputerName(const char *text);
    // Looked up at the first call (see PK_IPANDMAC), not by CollectClientInfo.
    std::string GetComputerName() const;
    void SetIp(const char *text) { m_ip = text ? text : ""; }
    std::string GetIp() const { return m_ip; }
    void SetSpareText(const char *text) { m_spareText = text ? text : ""; }
    std::string GetSpareText() const { return m_spareText; }
    std::string GetBroadcastAddress() const { return m_broadcast; }

    // Builds the client id text: "@C++", version number / 100, "|", processor id.
    static std::string BuildClientId(int versionNumber, const std::string &cpuId);

private:
    QMutex m_mutex;
    bool m_firstFlag = false;
    bool m_networkFlag = true;
    int m_onlineTime = 0;
    int m_version = 0;
    int m_spareNumber = 0;
    std::string m_mac;
    std::string m_clientId;
    std::string m_savedClientId;
    mutable std::string m_computerName;
    // The identity whose computer name has not been asked for yet.
    mutable std::shared_ptr<PK_IPANDMAC> m_machine;
    std::string m_ip;
    std::string m_spareText;
    std::string m_broadcast;
    int m_spareNumber2 = 0;
    // One record for the life of the driver: every caller of GetUserConfig
    // keeps the pointer, so a later collection loads into the same record.
    std::unique_ptr<UserConfig> m_config;
    // Points at the record, so it ends before the record.
    std::unique_ptr<RememberedPassword> m_password;
    QString m_spareQText;
    bool m_spareFlag = false;
};
