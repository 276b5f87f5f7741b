#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "data/session/CommonDataDriver.h"
#include "platform/MachineIdentity.h"
#include "platform/OsVersionInfo.h"
#include "platform/PK_IPANDMAC.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class CommonDataDriverTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        machine = std::make_shared<FakeMachineIdentitySource>();
        MachineIdentity::SetSource(machine);
    }

    void TearDown() override
    {
        OsVersionInfo::SetSourceForTest(nullptr);
        MachineIdentity::SetSource(nullptr);
        PrivateDataDirTest::TearDown();
    }

    QString StatePath() const { return UserDataDir + "loadtime.pk"; }

    void WriteState(const QByteArray &bytes)
    {
        QFile file(StatePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray ReadState() const
    {
        QFile file(StatePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::shared_ptr<FakeMachineIdentitySource> machine;
};

TEST_F(CommonDataDriverTest, ClientIdIsVersionOverHundredAndProcessorId)
{
    EXPECT_EQ(CommonDataDriver::BuildClientId(117600, "BFEBFBFF000906EA"), "@C++1176|BFEBFBFF000906EA");
    EXPECT_EQ(CommonDataDriver::BuildClientId(117699, "x"), "@C++1176|x");
    EXPECT_EQ(CommonDataDriver::BuildClientId(99, ""), "@C++0|");
}

TEST_F(CommonDataDriverTest, CollectClientInfoBuildsIdentityAndCompletesTheConfiguration)
{
    CommonDataDriver driver;
    // It registered itself with the hub, which hands its configuration out.
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    EXPECT_EQ(hub->GetUi(CommonDataDriver::UiId), &driver);
    EXPECT_EQ(driver.GetUserConfig(), nullptr);

    ASSERT_EQ(driver.CollectClientInfo(), 0);
    // The start looks no host name up: the computer name is read when asked for.
    EXPECT_EQ(machine->lookups, 0);

    const PK_IPANDMAC machineIds;
    ASSERT_FALSE(machineIds.GetCpuId().empty());
    EXPECT_EQ(driver.GetClientId(), "@C++1176|" + machineIds.GetCpuId());
    EXPECT_EQ(driver.GetComputerName(), machineIds.GetComputerName());
    EXPECT_EQ(driver.GetComputerName(), "fake-host");
    EXPECT_EQ(machine->lookups, 2) << "one for each identity, once";
    EXPECT_TRUE(driver.GetMac().empty());
    EXPECT_TRUE(driver.GetIp().empty());
    EXPECT_TRUE(driver.GetNetworkFlag());
    EXPECT_GE(driver.GetOnlineTime(), 0);
    EXPECT_LT(driver.GetOnlineTime(), 24 * 3600 * 1000);

    // The saved copy comes back after the id was changed.
    driver.SetClientId("other");
    driver.RestoreClientId();
    EXPECT_EQ(driver.GetClientId(), "@C++1176|" + machineIds.GetCpuId());

    // This system is not in the naming table: "Unknow_OS" with word size 0,
    // saved in the store with the rest of the configuration.
    UserConfig *config = driver.GetUserConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->osName, "Unknow_OS");
    EXPECT_EQ(config->osBits, 0);
    UserConfig stored;
    stored.Load();
    EXPECT_EQ(stored.GetOsName(), "Unknow_OS");
    EXPECT_EQ(stored.GetOsBits(), 0);
}

struct OsCase
{
    const char *label;
    OsVersionRecord record;
    const char *name;  // null: the name is not written
    int bits;          // -1: the bits are not written
};

OsVersionRecord Version(unsigned long major, unsigned long minor, unsigned long platform, unsigned short suite,
                        unsigned char product, unsigned short arch, bool r2 = false)
{
    OsVersionRecord r;
    r.ok = true;
    r.majorVersion = major;
    r.minorVersion = minor;
    r.platformId = platform;
    r.suiteMask = suite;
    r.productType = product;
    r.processorArchitecture = arch;
    r.serverR2 = r2;
    return r;
}

TEST_F(CommonDataDriverTest, OsNameAndWordSizeFollowTheNamingTable)
{
    const unsigned short amd64 = OsVersionInfo::ArchAmd64;
    const unsigned short x86 = OsVersionInfo::ArchIntel;
    const OsCase cases[] = {
        {"Windows 7 Professional", Version(6, 1, 2, 0x30, 1, amd64), "Windows7_P_E", 64},
        {"Windows 7 Ultimate", Version(6, 1, 2, 0x1, 1, x86), "Windows7_U_E", 32},
        {"Windows 7 plain", Version(6, 1, 2, 0x100, 1, x86), "Windows7", 32},
        {"Windows 7 server", Version(6, 1, 2, 0x30, 3, OsVersionInfo::ArchIa64), "Windows7_Server", 64},
        {"Vista home", Version(6, 0, 2, 0x200, 1, x86), "Windows_Vista_Home", 32},
        {"Vista without a row", Version(6, 0, 2, 0x0, 1, amd64), nullptr, 64},
        {"XP", Version(5, 1, 2, 0x0, 1, x86), "Windows_XP_Professional", 32},
        {"XP embedded", Version(5, 1, 2, 0x40, 1, x86), "Windows_XP_Embedded", 32},
        {"XP home", Version(5, 1, 2, 0x200, 1, x86), "Windows_XP_H_Edit", 32},
        {"XP x64 (5.2 workstation)", Version(5, 2, 2, 0x0, 1, amd64), "Windows_XP_Professional", 64},
        {"2003 web", Version(5, 2, 2, 0x400, 3, x86), "Win_Server_2003_W_E", 32},
        {"2003 compute cluster", Version(5, 2, 2, 0x4000, 3, x86), "Win_Server_2003_C_C_E", 32},
        {"2003 datacenter", Version(5, 2, 2, 0x80, 3, x86), "Win_Server 2003D_E", 32},
        {"2003 enterprise", Version(5, 2, 2, 0x2, 3, x86), "Win_Server_2003_E_E", 32},
        {"2003 R2 enterprise without a row", Version(5, 2, 2, 0x2, 3, x86, true), nullptr, 32},
        {"Windows 7 home basic", Version(6, 1, 2, 0x2, 1, x86), "Windows 7_H_B_E", 32},
        {"2000 advanced server", Version(5, 0, 2, 0x2, 3, x86), "Win_2000_A_S", 32},
        {"2003 R2 storage", Version(5, 2, 2, 0x2000, 3, x86, true), "Win_Server_2003_S_S", 32},
        {"2003 storage", Version(5, 2, 2, 0x2000, 3, x86), "Wind_Server_2003_S_S", 32},
        {"NT 4", Version(4, 0, 2, 0, 1, x86), "Windows_NT_4.0", -1},
        {"95", Version(4, 0, 1, 0, 1, x86), "Windows_95", -1},
        {"Me", Version(4, 90, 1, 0, 1, x86), "Windows_Me", -1},
        {"Windows 8 (6.2)", Version(6, 2, 2, 0x100, 1, amd64), nullptr, -1},
        {"Windows 10", Version(10, 0, 2, 0x100, 1, amd64), "Unknow_OS", 0},
        {"this system", Version(0, 0, 0, 0, 0, amd64), "Unknow_OS", 0},
    };
    CommonDataDriver driver;
    for (const OsCase &c : cases) {
        SCOPED_TRACE(c.label);
        OsVersionInfo::SetSourceForTest([&c] { return c.record; });
        char name[CommonDataDriver::OsNameBufferSize];
        std::strcpy(name, "<untouched>");
        int bits = -1;
        EXPECT_EQ(driver.GetOSName(name, &bits), 0);
        EXPECT_STREQ(name, c.name ? c.name : "<untouched>");
        EXPECT_EQ(bits, c.bits);
    }
}

TEST_F(CommonDataDriverTest, FailedVersionQueryWritesNothing)
{
    OsVersionInfo::SetSourceForTest([] {
        OsVersionRecord failed;
        failed.ok = false;
        failed.errorCode = 87;
        return failed;
    });
    CommonDataDriver driver;
    char name[CommonDataDriver::OsNameBufferSize] = "before";
    int bits = 7;
    EXPECT_EQ(driver.GetOSName(name, &bits), 1);
    EXPECT_STREQ(name, "before");
    EXPECT_EQ(bits, 7);
}

TEST_F(CommonDataDriverTest, LinuxReportsUnknownOsWithWordSizeZero)
{
    CommonDataDriver driver;
    char name[CommonDataDriver::OsNameBufferSize] = "";
    int bits = 32;
    EXPECT_EQ(driver.GetOSName(name, &bits), 0);
    EXPECT_STREQ(name, "Unknow_OS");
    EXPECT_EQ(bits, 0);
}

TEST_F(CommonDataDriverTest, StateFileMissingIsNotCreated)
{
    CommonDataDriver driver;
    EXPECT_TRUE(driver.LoadStateFile(true));
    EXPECT_FALSE(QFile::exists(StatePath()));
}

TEST_F(CommonDataDriverTest, StateFileIsRewrittenWithTheFlag)
{
    // A file of an older Boost (archive version 10) with Windows line ends.
    WriteState("22 serialization::archive 10 3 7 5 hello\r\n");
    CommonDataDriver driver;
    ASSERT_TRUE(driver.LoadStateFile(true));
    // Boost 1.74 writes its own archive version, 18; the rest of the layout
    // stays as it was, with this system's line end.
    EXPECT_EQ(ReadState(), QByteArray("22 serialization::archive 18 3 7 5 hello 1\n"));

    // The rewritten file reads back: the values survive, the flag follows the argument.
    ASSERT_TRUE(driver.LoadStateFile(false));
    EXPECT_EQ(ReadState(), QByteArray("22 serialization::archive 18 3 7 5 hello 0\n"));
}

TEST_F(CommonDataDriverTest, StateFileKeepsAwkwardTexts)
{
    WriteState("22 serialization::archive 10 -1 2147483647 11 two  blanks\r\n");
    CommonDataDriver driver;
    ASSERT_TRUE(driver.LoadStateFile(true));
    EXPECT_EQ(ReadState(), QByteArray("22 serialization::archive 18 -1 2147483647 11 two  blanks 1\n"));
}

TEST_F(CommonDataDriverTest, StateFileThatIsNotAnArchiveStaysAsItWas)
{
    const QByteArray cases[] = {
        QByteArray(""),
        QByteArray("hello world\n"),
        QByteArray("22 serialization::archive 10 3"),          // cut short
        QByteArray("22 serialization::archive 99 3 7 5 hello"),  // newer than this library
        QByteArray("\x00\x01\x02", 3),
        QByteArray("22 serialization::archive 10 3 7 4294967296 hello\r\n"),  // claims 4 GiB
        QByteArray("22 serialization::archive 10 3 7 18446744073709551615 x"),
        QByteArray("22 serialization::archive 10 3 7 60 hello\r\n"),  // claims more than the file holds
    };
    CommonDataDriver driver;
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        WriteState(bytes);
        EXPECT_FALSE(driver.LoadStateFile(true));
        EXPECT_EQ(ReadState(), bytes);
    }
}

// Reads the state file and ends the process: 0 when the read was refused
// and the peak memory grew by less than 64 MiB on the way.
[[noreturn]] void ReadStateFileAndExit()
{
    struct rusage before;
    struct rusage after;
    ::getrusage(RUSAGE_SELF, &before);
    CommonDataDriver driver;
    const bool loaded = driver.LoadStateFile(true);
    ::getrusage(RUSAGE_SELF, &after);
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    std::_Exit(!loaded && grownKiB < 64 * 1024 ? 0 : 1);
}

// A claimed text length is refused before room is made for it: the process
// reading a file that claims 256 MiB keeps its peak memory far below that.
// Run in a process of its own, whose peak memory says what the read took.
TEST_F(CommonDataDriverTest, StateFileClaimingMoreThanItHoldsAllocatesNothing)
{
    const QByteArray claim("22 serialization::archive 10 3 7 268435456 hello\r\n");
    WriteState(claim);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(ReadStateFileAndExit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadState(), claim);
}

TEST_F(CommonDataDriverTest, StateFileWriteErrorIsAFailureAndKeepsTheOldFile)
{
    const QByteArray original("22 serialization::archive 10 3 7 5 hello\r\n");
    WriteState(original);
    CommonDataDriver driver;

    // Files may not grow beyond 8 bytes: the new file cannot be written.
    bool result = true;
    {
        FileSizeLimit limit(8);
        ASSERT_TRUE(limit.isActive());
        result = driver.LoadStateFile(true);
    }

    EXPECT_FALSE(result);
    EXPECT_EQ(ReadState(), original);
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(UserDataDir).entryList(QStringList() << "loadtime.pk*", QDir::Files), QStringList() << "loadtime.pk");
}

TEST_F(CommonDataDriverTest, WriteLogLineAppendsTimeAndText)
{
    CommonDataDriver driver;
    ASSERT_EQ(driver.CollectClientInfo(), 0);
    EXPECT_TRUE(driver.WriteLogLine("first line"));
    EXPECT_TRUE(driver.WriteLogLine("second"));
    QFile file(driver.GetUserConfig()->logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(QRegExp("\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\r").exactMatch(QString(lines[0])));
    EXPECT_EQ(lines[1], QByteArray("first line\r"));
    EXPECT_EQ(lines[3], QByteArray("second\r"));
    EXPECT_EQ(lines[4], QByteArray());
}

TEST_F(CommonDataDriverTest, WriteLogLineCreatesPrivateLogFolder)
{
    CommonDataDriver driver;
    ASSERT_EQ(driver.CollectClientInfo(), 0);
    const UserConfig *config = driver.GetUserConfig();
    QDir(config->logDir).removeRecursively();
    EXPECT_TRUE(driver.WriteLogLine("entry"));
    const QFileInfo dir(config->logDir);
    ASSERT_TRUE(dir.isDir());
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                   | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(config->logFile).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(CommonDataDriverTest, IpListStaysBelowFiftyCharacters)
{
    CommonDataDriver driver;
    std::string ip = "stale";
    std::string mac = "stale";
    const bool found = driver.GetIpMac(ip, mac);
    EXPECT_LT(ip.size(), 50u);
    if (!found) {
        EXPECT_TRUE(ip.empty());
        EXPECT_TRUE(mac.empty());
    } else {
        EXPECT_FALSE(ip.empty());
        EXPECT_EQ(ip.find("127.0.0.1"), std::string::npos);
    }
}

TEST_F(CommonDataDriverTest, VersionCounter)
{
    CommonDataDriver driver;
    EXPECT_EQ(driver.GetVersion(), 0);
    driver.IncrementVersion();
    driver.IncrementVersion();
    EXPECT_EQ(driver.GetVersion(), 2);
    driver.ResetVersion(40);
    EXPECT_EQ(driver.GetVersion(), 40);
}

} // namespace
