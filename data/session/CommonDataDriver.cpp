#include "data/session/CommonDataDriver.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "platform/Formats.h"
#include "platform/FormatsFace.h"
#include "platform/OsVersionInfo.h"
#include "platform/PK_IPANDMAC.h"
#include "data/session/RememberedPassword.h"
#include "data/session/UiHub.h"

#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QTime>


#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char kStateFileName[] = "loadtime.pk";
const char kUnknownOs[] = "Unknow_OS";
// Joined IP texts stay below this length.
const std::string::size_type kIpListLimit = 50;

// Console lines of this driver, in the program's 8-bit text.
void PrintLine(const QString &text)
{
    ThisLogCommon::ConsoleLine(text);
}

bool HasBits(unsigned short mask, unsigned short bits)
{
    return (mask & bits) == bits;
}

struct SuiteRow
{
    unsigned short bits;
    const char *name;
};

// The name of the first row whose bits are all in the suite mask; otherwise
// when none is.
template <std::size_t N>
const char *BySuite(unsigned short suite, const SuiteRow (&rows)[N], const char *otherwise)
{
    for (const SuiteRow &row : rows) {
        if (HasBits(suite, row.bits))
            return row.name;
    }
    return otherwise;
}

// The naming table of the version record; null when no row fits.
const char *OsNameFor(const OsVersionRecord &v)
{
    const unsigned long major = v.majorVersion;
    const unsigned long minor = v.minorVersion;
    const unsigned short suite = v.suiteMask;
    const bool workstation = v.productType == 1;
    if (major == 4 && minor == 0) {
        if (v.platformId == 2)
            return "Windows_NT_4.0";
        if (v.platformId == 1)
            return "Windows_95";
        return nullptr;
    }
    if (major == 4 && minor == 10)
        return "Windows_98";
    if (major == 4 && minor == 90)
        return "Windows_Me";
    if (major == 5 && minor == 0)
        return HasBits(suite, 0x2) ? "Win_2000_A_S" : "Windows_2000";
    if (major == 5 && minor == 1) {
        static const SuiteRow xp[] = {{0x40, "Windows_XP_Embedded"}, {0x200, "Windows_XP_H_Edit"}};
        return BySuite(suite, xp, "Windows_XP_Professional");
    }
    if (major == 5 && minor == 2) {
        static const SuiteRow server2003[] = {{0x400, "Win_Server_2003_W_E"},
                                              {0x4000, "Win_Server_2003_C_C_E"},
                                              {0x2000, "Wind_Server_2003_S_S"},
                                              {0x80, "Win_Server 2003D_E"},
                                              {0x2, "Win_Server_2003_E_E"}};
        if (!v.serverR2) {
            if (const char *name = BySuite(suite, server2003, nullptr))
                return name;
        } else if (HasBits(suite, 0x2000)) {
            return "Win_Server_2003_S_S";
        }
        if (workstation)
            return "Windows_XP_Professional";
        return nullptr;
    }
    if (major == 6 && minor == 0) {
        if (!workstation && HasBits(suite, 0x80))
            return "Wind_Server_2008_Datacenter";
        if (!workstation && HasBits(suite, 0x2))
            return "Wind_Server_2008_Enterprise";
        if (workstation && HasBits(suite, 0x200))
            return "Windows_Vista_Home";
        return nullptr;
    }
    if (major == 6 && minor == 1) {
        if (!workstation)
            return "Windows7_Server";
        static const SuiteRow seven[] = {{0x1, "Windows7_U_E"},
                                         {0x30, "Windows7_P_E"},
                                         {0x3, "Windows7_H_P_E"},
                                         {0x2, "Windows 7_H_B_E"}};
        return BySuite(suite, seven, "Windows7");
    }
    if (major == 4 || major == 5 || major == 6)
        return nullptr;
    return kUnknownOs;
}

bool HasWordSizeRow(const OsVersionRecord &v)
{
    if (v.majorVersion == 5)
        return v.minorVersion <= 2;
    if (v.majorVersion == 6)
        return v.minorVersion <= 1;
    return false;
}

bool UsableIpv4Entry(const QNetworkAddressEntry &entry)
{
    const QHostAddress ip = entry.ip();
    if (ip.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    if (ip.isNull() || entry.netmask().isNull() || entry.broadcast().isNull())
        return false;
    return ip != QHostAddress(QHostAddress::LocalHost);
}

void AppendIp(std::string &list, const std::string &ip)
{
    if (list.empty()) {
        list = ip;
        return;
    }
    const std::string joined = list + "|" + ip;
    if (joined.size() < kIpListLimit)
        list = joined;
}

std::string SuitableMac(const QNetworkInterface &iface)
{
    const QString mac = iface.hardwareAddress();
    if (mac.length() < 16 || mac == "00:00:00:00:00:00")
        return std::string();
    return mac.toStdString();
}

// The MAC of the last suitable interface with a usable IPv4 entry (holding ip,
// when given); empty when there is none.
std::string LastSuitableMac(const std::string *ip)
{
    std::string found;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const std::string mac = SuitableMac(iface);
        if (mac.empty())
            continue;
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (UsableIpv4Entry(entry) && (!ip || entry.ip().toString().toStdString() == *ip))
                found = mac;
        }
    }
    return found;
}

} // namespace

CommonDataDriver::CommonDataDriver()
    : QWidget(nullptr)
{
    UiHub::Instance()->RegisterUi(this, UiId);
}

CommonDataDriver::~CommonDataDriver() = default;

std::string CommonDataDriver::BuildClientId(int versionNumber, const std::string &cpuId)
{
    return "@C++" + std::to_string(versionNumber / 100) + "|" + cpuId;
}

void CommonDataDriver::SetComputerName(const char *text)
{
    m_machine.reset();
    m_computerName = text ? text : "";
}

std::string CommonDataDriver::GetComputerName() const
{
    if (m_machine) {
        m_computerName = m_machine->GetComputerName();
        m_machine.reset();
    }
    return m_computerName;
}

int CommonDataDriver::CollectClientInfo()
{
    char osName[OsNameBufferSize];
    int osBits = 0;
    try {
        m_networkFlag = true;
        m_spareNumber = 0;
        m_onlineTime = QTime(0, 0).msecsTo(QTime::currentTime());

        auto machine = std::make_shared<PK_IPANDMAC>();
        m_clientId = BuildClientId(UserConfig().versionNumber, machine->GetCpuId());
        m_savedClientId = m_clientId;
        m_computerName.clear();
        m_machine = machine;
        m_mac.clear();
        m_ip.clear();
        PrintLine(QString("mac:%1 ip:%2 online:%3 client:%4")
                      .arg(QString::fromStdString(m_mac), QString::fromStdString(m_ip))
                      .arg(m_onlineTime)
                      .arg(QString::fromStdString(m_clientId)));

        osName[0] = '\0';
        GetOSName(osName, &osBits);
    } catch (...) {
        return 3;
    }

    try {
        if (m_config)
            *m_config = UserConfig();
        else
            m_config.reset(new UserConfig());
        m_config->Load();
        m_config->SetOsName(osName);
        m_config->SetOsBits(osBits);
        m_config->SetLanMemberNumber(1);
        m_config->SetIpMac(m_ip);
        m_config->Save();
        if (!m_password)
            m_password.reset(new RememberedPassword());
        m_password->Start(m_config.get());
    } catch (...) {
        return 5;
    }
    return 0;
}

int CommonDataDriver::GetOSName(char *name, int *bits)
{
    const OsVersionRecord version = OsVersionInfo::Query();
    if (!version.ok) {
        std::cout << "error ShowVersionInfo:GetVersionEx " << version.errorCode << std::endl;
        return 1;
    }
    if (const char *chosen = OsNameFor(version)) {
        if (name) {
            std::strncpy(name, chosen, OsNameBufferSize - 1);
            name[OsNameBufferSize - 1] = '\0';
        }
        if (bits && chosen == kUnknownOs)
            *bits = 0;
    }
    if (bits && HasWordSizeRow(version)) {
        const bool wide = version.processorArchitecture == OsVersionInfo::ArchAmd64
                          || version.processorArchitecture == OsVersionInfo::ArchIa64;
        *bits = wide ? 64 : 32;
    }
    return 0;
}

namespace {

// The archive's reader makes room for the text's claimed length before it
// reads a byte of it: a claim larger than the whole file is refused first, so
// a hostile length cannot make it allocate that much. The claim is the sixth
// item: signature length, signature, version, two values, text length.
bool StateTextFitsTheFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the reader finds out and fails on its own
    const qint64 size = file.size();
    std::istringstream header(file.read(512).toStdString());
    std::string items[5];
    unsigned long long claimed = 0;
    for (std::string &item : items) {
        if (!(header >> item))
            return true;
    }
    if (!(header >> claimed))
        return true;
    return claimed <= static_cast<unsigned long long>(size);
}

} // namespace

bool CommonDataDriver::LoadStateFile(bool flag)
{
    const QString path = UserDataDir + kStateFileName;
    if (!QFile::exists(path)) {
        PrintLine(QString::fromUtf8("文件不存在"));
        return true;
    }
    PrintLine(QString::fromUtf8("文件存在"));

    if (!StateTextFitsTheFile(path)) {
        LogWarn("CommonDataDriver::LoadStateFile: " + path + " claims a text longer than the file; left as it is");
        return false;
    }

    // The archive's reader and writer live in the formats library.
    FormatsFace *formats = Formats::Face();
    if (!formats)
        return false;
    int first = 0;
    int second = 0;
    std::string text;
    // Not an archive of ours: leave it as it is.
    if (!formats->ReadStateArchive(QFile::encodeName(path).constData(), first, second, text))
        return false;
    PrintLine(QString::fromUtf8("文件存在"));

    PrintLine(QString::fromUtf8("文件写入成功"));
    std::string bytes;
    if (!formats->WriteStateArchive(first, second, text, flag ? 1 : 0, bytes)) {
        PrintLine(QString::fromUtf8("文件写入失败"));
        return false;
    }
    // A new file beside the old one, renamed over it once complete: a failed
    // write leaves the old file whole.
    // Unbuffered, so a short write shows in write()'s count rather than being
    // lost in a later flush.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                         && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())
                         && file.commit();
    if (!written) {
        PrintLine(QString::fromUtf8("文件写入失败"));
        return false;
    }
    return true;
}

bool CommonDataDriver::GetIpMac(std::string &ip, std::string &mac)
{
    ip.clear();
    mac.clear();
    // The adapter list with gateways is a Windows facility; the interface list
    // gives the same addresses here.
    bool taken = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (!UsableIpv4Entry(entry))
                continue;
            m_broadcast = entry.broadcast().toString().toStdString();
            mac = iface.hardwareAddress().toStdString();
            AppendIp(ip, entry.ip().toString().toStdString());
            taken = true;
        }
    }
    return taken;
}

std::string CommonDataDriver::GetMacForIp(const std::string &ip)
{
    return LastSuitableMac(&ip);
}

std::string CommonDataDriver::GetInterfaceMac()
{
    return LastSuitableMac(nullptr);
}

bool CommonDataDriver::WriteLogLine(const std::string &text)
{
    QMutexLocker guard(&m_mutex);
    UserConfig fallback;
    const UserConfig &config = m_config ? *m_config : fallback;
    // The file logger's entry form and writer: private folder, time line, text line.
    ThisLogCommon::AppendEntry(config.logDir, config.logFile, ThisLogCommon::EntryTime(), text);
    return true;
}

void CommonDataDriver::IncrementVersion()
{
    ++m_version;
    PrintLine(QString::fromUtf8("版本++") + QString::number(m_version));
}

void CommonDataDriver::ResetVersion(int version)
{
    m_version = version;
    PrintLine(QString::fromUtf8("重置版本") + QString::number(m_version));
}

#include "moc_CommonDataDriver.cpp"
