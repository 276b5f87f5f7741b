// The sibling tool bridge: its registry values and folders, its set-up
// program fetched from the stand-in platform, checked and run (the stand-in
// set-up installs the stand-in tool), and the tool's start.
#include "engine/BridgeFixture.h"

#include "data/transfers/files/AloneDownloaderManager.h"
#include "engine/VRFrandle_Caller.h"
#include "platform-sim/FrandleState.h"
#include "player-sim/PlayerSimFiles.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QMutex>

#include <memory>

namespace {

const QString kSetupUrlPath = "/frandle/files/VRFrandle_Setup.exe";

QMutex g_toolTraceMutex;
QStringList g_toolTraces;

void KeepToolTrace(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&g_toolTraceMutex);
    g_toolTraces << text;
}

class SiblingToolTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
        // The set-up program writes where the client reads: one ini file.
        registryFile = home.path() + "/registry.ini";
        qputenv("VOQVR_REGISTRY_INI", QFile::encodeName(registryFile));
        ini = std::make_unique<IniRegistry>(registryFile);
        Registry::SetCurrent(ini.get());
        qputenv(playersim::kProgramVariable, VOQ_PLAYER_SIM_PROGRAM);
        toolLog = home.path() + "/tool.log";
        switches.toolLog = toolLog;
        WriteSwitches();
        qputenv(playersim::kSwitchesVariable, QFile::encodeName(home.path() + "/switches.txt"));
        tool->SetWaitFunction([this](int ms) {
            waits << ms;
            // Until the set-up has ended (its end is reported at once).
            WaitUntil([this] { return installed >= 1; });
        });
        QObject::connect(tool, &VRFrandle_Caller::signalInstalledFR, &context, [this] { ++installed; });
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
        QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context,
                         [this](QString key, QString json) { reloads << key + "=" + json; });
    }

    void TearDown() override
    {
        tool->SetWaitFunction(nullptr);
        MMSCMibSingleton<AloneDownloaderManager>::instance()->Remove(VRFrandle_Caller::kSetupTaskKey);
        MMSCMibSingleton<AppPaths>::instance()->SetValue("LastExternalAgrs", QString());
        qunsetenv("VOQVR_REGISTRY_INI");
        qunsetenv(playersim::kProgramVariable);
        qunsetenv(playersim::kSwitchesVariable);
        BridgeTest::TearDown();
    }

    void WriteSwitches() { WriteBytes(home.path() + "/switches.txt", switches.ToText()); }
    QString SetupPath() const { return AppDir + "plugins/VRFrandle_Setup.exe"; }
    QString ToolFolder() const { return home.path() + "/VRFrandle/"; }
    bool Installed()
    {
        QString folder;
        return tool->IsInstalled(folder);
    }
    // A worker's look for the tool, to its answer.
    bool Looked(QString *folder)
    {
        auto answer = std::make_shared<QPair<bool, bool>>(false, false);
        tool->LookIfInstalled(&context, [answer, folder](bool installed, const QString &at) {
            *answer = {true, installed};
            *folder = at;
        });
        EXPECT_TRUE(WaitUntil([answer] { return answer->first; }));
        return answer->second;
    }
    // Runs the set-up road to its end: the report after the wait.
    bool RunToTheEnd(int reports)
    {
        return WaitUntil([&] { return installed >= reports; })
               && WaitUntil([] {
                      return !MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(
                          VRFrandle_Caller::kSetupTaskKey);
                  });
    }

    VRFrandle_Caller *tool = nullptr;
    QString registryFile;
    std::unique_ptr<IniRegistry> ini;
    QString toolLog;
    playersim::Switches switches;
    QObject context;
    QList<int> waits;
    int installed = 0;
    QStringList bubbles;
    QStringList reloads;
};

TEST_F(SiblingToolTest, TheSetupIsFetchedCheckedAndRunThenTheToolStartsForTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    MMSCMibSingleton<AppPaths>::instance()->SetValue("LastExternalAgrs", "/opt/VOQVR|/external|frandle|1#A12");
    QString folder;
    EXPECT_FALSE(tool->IsInstalled(folder));
    EXPECT_EQ(folder, "/");
    hub->Slot_StartVRFrandle();  // not installed: the introduction is asked for
    ASSERT_TRUE(LookAnswered());

    // The download is held long enough for the next look to find it running.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 300;
    server->sim().addFault(kSetupUrlPath.toStdString(), slow);
    tool->DownloadAndInstall();
    ASSERT_TRUE(WaitUntil([] {
        return MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(VRFrandle_Caller::kSetupTaskKey);
    }));
    hub->Slot_StartVRFrandle();
    ASSERT_TRUE(WaitUntil([&] { return !bubbles.isEmpty(); }));
    ASSERT_TRUE(RunToTheEnd(2));
    EXPECT_EQ(installed, 2);  // the set-up's end, and the end of the wait
    EXPECT_EQ(waits, QList<int>{VRFrandle_Caller::kSetupWaitMs});
    EXPECT_EQ(server->sim().hits(kSetupUrlPath.toStdString()), 1);
    EXPECT_EQ(ReadBytes(SetupPath()), QByteArray::fromStdString(sim::frandleSetupProgram()));
    EXPECT_TRUE(QFileInfo(SetupPath()).permissions() & QFileDevice::ExeOwner);
    ASSERT_TRUE(tool->IsInstalled(folder));
    EXPECT_EQ(folder, ToolFolder());
    EXPECT_EQ(bubbles, QStringList{"正在下载Frandle，请稍等..."});

    // The outside command waiting for the tool runs once, queued.
    ASSERT_TRUE(WaitUntil([&] { return reloads.contains("UserCenterPageMyProject/CustomGroups=A12"); }));
    QString pending;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("LastExternalAgrs", pending);
    EXPECT_TRUE(pending.isEmpty());

    {
        QMutexLocker lock(&g_toolTraceMutex);
        g_toolTraces.clear();
    }
    // The start follows the worker's look for the tool.
    const QtMessageHandler old = qInstallMessageHandler(KeepToolTrace);
    hub->Slot_StartVRFrandle();
    const bool started = WaitUntil([&] { return playersim::ReadCommandLines(toolLog).size() == 1; });
    qInstallMessageHandler(old);
    ASSERT_TRUE(started);
    const Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    EXPECT_EQ(playersim::ReadCommandLines(toolLog).first(),
              (QStringList{"-startformaster", "1", "-userid", "demo", "-username", account->GetUserName(), "-password",
                           "demo123"}));
    EXPECT_EQ(bubbles.last(), "正在开启Frandle，请稍等...");
    QMutexLocker lock(&g_toolTraceMutex);
    const QString traces = g_toolTraces.join("\n");
    EXPECT_TRUE(traces.contains("Call Call_VRFrandleExe: args =>")) << traces.toStdString();
    EXPECT_FALSE(traces.contains("demo123"));
}

TEST_F(SiblingToolTest, OnlyThePublishedSetupRuns)
{
    const QByteArray published = QByteArray::fromStdString(sim::frandleSetupProgram());
    const struct
    {
        const char *label;
        QByteArray present;  // in the plugins folder before, empty: none
        bool tamperedOnTheWay;
        bool failing;
        int downloads;
        int reports;
        bool installed;
        bool setupKept;
    } rows[] = {
        {"present and good", published, false, false, 0, 2, true, true},
        {"present but changed", published + "\n# more", false, false, 0, 1, false, false},
        {"changed on the way", {}, true, false, 1, 1, false, false},
        {"a set-up that fails", {}, false, true, 1, 2, false, true},
    };
    for (const auto &row : rows) {
        QDir(ToolFolder()).removeRecursively();
        QFile::remove(SetupPath());
        ini->RemoveValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kInstallPathValue);
        if (!row.present.isEmpty())
            WriteBytes(SetupPath(), row.present);
        {
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            server->sim().area<sim::FrandleState>().setupTampered = row.tamperedOnTheWay;
        }
        switches.setupFails = row.failing;
        WriteSwitches();
        server->sim().clearRequests();
        installed = 0;
        tool->DownloadAndInstall();
        ASSERT_TRUE(RunToTheEnd(row.reports)) << row.label;
        EXPECT_EQ(installed, row.reports) << row.label;
        EXPECT_EQ(server->sim().hits(kSetupUrlPath.toStdString()), row.downloads) << row.label;
        EXPECT_EQ(Installed(), row.installed) << row.label;
        EXPECT_EQ(QFileInfo::exists(SetupPath()), row.setupKept) << row.label;
        if (!row.setupKept) {
            EXPECT_TRUE(LogText().contains("is not the published set-up; deleted")) << row.label;
        }
    }
}

TEST_F(SiblingToolTest, ASecondRequestWhileTheSetupDownloadsStartsNothing)
{
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 1500;
    server->sim().addFault(kSetupUrlPath.toStdString(), slow);
    tool->DownloadAndInstall();
    // While a worker looks for the set-up program, and while it downloads.
    tool->DownloadAndInstall();
    ASSERT_TRUE(WaitUntil([] {
        return MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(VRFrandle_Caller::kSetupTaskKey);
    }));
    tool->DownloadAndInstall();
    ASSERT_TRUE(RunToTheEnd(2));
    // A second connection would run the set-up a second time right after.
    QCoreApplication::processEvents();
    EXPECT_EQ(installed, 2);
    EXPECT_EQ(server->sim().hits(kSetupUrlPath.toStdString()), 1);
    EXPECT_TRUE(Installed());
}

// A set-up program that is there: asked twice while a worker reads it for
// its hash, it runs once.
TEST_F(SiblingToolTest, ASecondRequestWhileTheSetupIsCheckedRunsItOnce)
{
    WriteBytes(SetupPath(), QByteArray::fromStdString(sim::frandleSetupProgram()));
    tool->DownloadAndInstall();
    tool->DownloadAndInstall();
    ASSERT_TRUE(RunToTheEnd(2));
    ASSERT_TRUE(LookAnswered());
    QCoreApplication::processEvents();
    EXPECT_EQ(installed, 2);  // one run: its end and the end of its wait
    EXPECT_EQ(waits, QList<int>{VRFrandle_Caller::kSetupWaitMs});
    EXPECT_EQ(server->sim().hits(kSetupUrlPath.toStdString()), 0);
    EXPECT_TRUE(Installed());
}

TEST_F(SiblingToolTest, RegistryValuesAndFolders)
{
    ini->SetValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kInstallPathValue, "C:\\Tools\\VRFrandle");
    QString folder;
    EXPECT_FALSE(Looked(&folder));
    EXPECT_EQ(folder, "C:/Tools/VRFrandle/");
    EXPECT_FALSE(tool->IsInstalled(folder));
    EXPECT_EQ(folder, "C:/Tools/VRFrandle/");
    WriteBytes(home.path() + "/tools/VRFrandle", "tool");
    ini->SetValue(VRFrandle_Caller::kMachineKey, VRFrandle_Caller::kInstallPathValue, home.path() + "/tools");
    EXPECT_TRUE(Looked(&folder));
    EXPECT_EQ(folder, home.path() + "/tools/");
    // The verdict of that look, kept: the ask itself looks at no disk, and
    // has a worker look again for the next.
    ASSERT_TRUE(LookAnswered());
    QFile::remove(home.path() + "/tools/VRFrandle");
    EXPECT_TRUE(tool->IsInstalled(folder));
    ASSERT_TRUE(LookAnswered());
    EXPECT_FALSE(tool->IsInstalled(folder));

    // Without a cache folder the first call records the default one.
    EXPECT_EQ(tool->GetCachePath(), root + "/cache/");
    EXPECT_EQ(ini->GetValue(VRFrandle_Caller::kUserKey, VRFrandle_Caller::kCachePathValue).toString(), root + "/cache/");
    EXPECT_EQ(tool->GetCachePath(), root + "/cache//");
    ini->SetValue(VRFrandle_Caller::kUserKey, VRFrandle_Caller::kCachePathValue, "D:\\FR\\cache");
    EXPECT_EQ(tool->GetCachePath(), "D:/FR/cache/");

    EXPECT_EQ(tool->GetFRCacheDir(), root + "FR/cache/");
    const struct
    {
        int type;
        const char *tail;  // after ".../ue4exe/"
    } types[] = {{1, "model/"}, {2, "material/"}, {3, "light/"}, {0, "/"}, {7, "/"}};
    for (const auto &t : types) {
        EXPECT_EQ(tool->GetResourceDirByType(t.type), root + "FR/cache/common/resourceLib/ue4exe/" + t.tail) << t.type;
        EXPECT_EQ(tool->GetResourceDirByTypeInCache(t.type), QString("D:/FR/cache/common/resourceLib/ue4exe/") + t.tail)
            << t.type;
    }
}

} // namespace
