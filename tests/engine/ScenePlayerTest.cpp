// The scene player bridge with the stand-in player program on a private X
// display: started as the client starts the player, found by its process and
// window, greeted, logged in and commanded over real loopback UDP.
#include "engine/BridgeFixture.h"

#include "data/net/ThisJsonCommon.h"
#include "data/records/ListItemDataModel.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "platform/ProcessStarter.h"
#include "platform/SocketOwnerTable.h"
#include "player-sim/PlayerSimFiles.h"
#include "support/ArgumentProcessTable.h"
#include "support/TestFiles.h"
#include "support/XvfbDisplay.h"
#include "data/transfers/TransferTestSupport.h"
#include "engine/PlayerReadiness.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSignalBlocker>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Debug traces of the bridge, which say what arrived.
QMutex g_playerTraceMutex;
QStringList g_playerTraces;

void KeepPlayerTrace(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&g_playerTraceMutex);
    g_playerTraces << text;
}

int TracesContaining(const QString &part)
{
    QMutexLocker lock(&g_playerTraceMutex);
    int n = 0;
    for (const QString &t : qAsConst(g_playerTraces))
        n += t.contains(part) ? 1 : 0;
    return n;
}

class ScenePlayerTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        display = std::make_unique<XvfbDisplay>();
        if (!display->isInstalled())
            GTEST_SKIP() << display->whyNot().toStdString();
        ASSERT_TRUE(display->isRunning()) << display->whyNot().toStdString();
        build = root + "nbEngine/WindowsNoEditor/";
        ASSERT_TRUE(playersim::InstallPlayer(VOQ_PLAYER_SIM_PROGRAM, build));
        program = ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), "4.8");
        ASSERT_EQ(program, playersim::LauncherPath(build));
        log = home.path() + "/datagrams.log";
        switchesFile = home.path() + "/player-switches.txt";
        switches.log = log;
        switches.lifetimeMs = 120000;  // a broken run leaves no player behind
        WriteSwitches();
        qputenv(playersim::kSwitchesVariable, QFile::encodeName(switchesFile));
        // Only this test's players: they carry its port on their command line.
        mine = std::make_unique<ArgumentProcessTable>("-voqport=" + QByteArray::number(caller->GetListenPort()),
                                                      home.path());
        ProcessTable::SetCurrent(mine.get());
        // Who holds a socket: as /proc tells it.
        SocketOwnerTable::SetCurrent(nullptr);
        WindowFinder::SetCurrent(nullptr);
        // The pauses shortened, each gone on from the event loop.
        caller->SetPauseFunction([this](int ms, std::function<void()> then) {
            ++pauses;
            QTimer::singleShot(qMin(ms, 100), &context, std::move(then));
        });
        {
            QMutexLocker lock(&g_playerTraceMutex);
            g_playerTraces.clear();
        }
        oldHandler = qInstallMessageHandler(KeepPlayerTrace);
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
    }

    void TearDown() override
    {
        if (oldHandler)
            qInstallMessageHandler(oldHandler);
        if (mine)
            mine->TerminateAll();
        qunsetenv(playersim::kSwitchesVariable);
        BridgeTest::TearDown();
        display.reset();
    }

    void WriteSwitches() { WriteBytes(switchesFile, switches.ToText()); }

    QList<Json::Value> Received()
    {
        QList<Json::Value> messages;
        for (const QByteArray &d : playersim::ReadDatagrams(log)) {
            Json::Value m;
            EXPECT_TRUE(ThisJsonCommon::Parse(d.toStdString(), &m)) << d.toStdString();
            messages << m;
        }
        return messages;
    }

    static std::vector<std::string> Keys(const Json::Value &body) { return body.getMemberNames(); }

    QObject context;
    int pauses = 0;
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<ArgumentProcessTable> mine;
    QtMessageHandler oldHandler = nullptr;
    QString build;
    QString program;
    QString log;
    QString switchesFile;
    playersim::Switches switches;
};

TEST_F(ScenePlayerTest, TheStartedPlayerSaysHelloIsLoggedInAndGetsEveryCommand)
{
    ASSERT_EQ(StartAnswer(caller, program, true), "up");
    EXPECT_TRUE(caller->IsUE4ClientRunningNow());
    // One player (a process the launcher is still forking carries its name
    // for a moment).
    EXPECT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").size() == 1; }))
        << mine->PidsNamed("Nimbrel-Win32-Shipping").size();
    ASSERT_TRUE(WaitUntil([&] { return caller->IsUE4ReadyToCommunicate(); }));
    QString stored;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
    EXPECT_EQ(stored, QString::number(caller->GetUePort()));
    ASSERT_TRUE(WaitUntil([&] { return playersim::ReadDatagrams(log).size() == 1; }));
    const QByteArray login = playersim::ReadDatagrams(log).first();
    EXPECT_TRUE(login.startsWith("{\n   \"CMD\" : 0,\n   \"body\" : {\n      \"FrCacheDir\" : "));
    EXPECT_TRUE(login.contains("\"name\" : \"" + Gbk("演示设计师室内空间工作室") + "\""));
    EXPECT_TRUE(login.endsWith("\n   },\n   \"type\" : 0\n}\n"));
    EXPECT_EQ(Keys(Received().first()["body"]),
              (std::vector<std::string>{"FrCacheDir", "account", "bid", "id", "name", "password", "token"}));

    const QString scene = R"({"id":7,"source":3,"configUrl":"http://h/cfg/plan7.json"})";
    caller->Slot_RequestUE4ToLoadScene(scene, "/p/scene7.pak");
    caller->Slot_RequestUE4ToUnLoadScene();
    caller->Slot_RequestUE4ToLogout();
    caller->Slot_RequestUE4ToReLoadUserMat(12);
    caller->Slot_RequestUE4ToLoadProject(scene, R"({"planName":"A","planPath":"/p/a.json"})");
    caller->Slot_RequestUE4ToLoadSceneOfNBProject(scene, "/p/scene7.pak");
    caller->Slot_RequestUE4ToLoadSceneOfFR(scene, "/p/scene7.pak");
    Json::Value project;
    project["proId"] = 12;
    caller->Slot_RequestUE4ToLoadFRProject(project);
    ASSERT_TRUE(WaitUntil([&] { return playersim::ReadDatagrams(log).size() == 9; }));
    const QList<Json::Value> all = Received();
    const struct
    {
        int cmd;
        std::vector<std::string> keys;
    } expected[] = {
        {1, {"localFilePath", "sceneInfo"}},
        {2, {"localFilePath"}},
        {3, {"account"}},
        {4, {"groupId"}},
        {5, {"attrbuteList", "planName", "planPath"}},
        {5, {"attrbuteList", "frdlPath", "planName", "planPath"}},
        {7, {"attrbuteList", "frdlPath", "planName"}},
        {7, {"attrbuteList", "frdlPath", "planName"}},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(all.at(i + 1)["CMD"].asInt(), expected[i].cmd) << i;
        EXPECT_EQ(all.at(i + 1)["type"].asInt(), 0) << i;
        EXPECT_EQ(Keys(all.at(i + 1)["body"]), expected[i].keys) << i;
    }
    EXPECT_EQ(all.at(2)["body"]["localFilePath"].asString(), "/p/scene7.pak");

    // The player saves a plan: it reaches the user's plans with its time id.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    FakePlayer orders;
    orders.SendTo(caller->GetUePort(), QByteArray(playersim::kControlPrefix) + "send-plan");
    const QMap<int, ListItemDataModel> plans = PlansOnceStored("demo");
    ASSERT_EQ(plans.size(), 1);
    Json::Value plan;
    ASSERT_TRUE(LocalStoreDataDriver::ParseJsonText(plans.first().GetJson(), plan));
    EXPECT_EQ(plan["planName"].asString(), QStringToGbk("客厅方案"));
    EXPECT_EQ(plan["attribute"]["sceneInfo"]["id"].asInt(), 7);
    EXPECT_GE(plan["timeID"].asInt64(), before);
}

TEST_F(ScenePlayerTest, AForgedHelloAndAForgedPlanFromAnotherSocketChangeNothingAndSendNothing)
{
    ASSERT_EQ(StartAnswer(caller, program, true), "up");
    ASSERT_TRUE(WaitUntil([&] { return caller->IsUE4ReadyToCommunicate(); }));
    ASSERT_TRUE(WaitUntil([&] { return playersim::ReadDatagrams(log).size() == 1; }));  // its login
    const int playerPort = caller->GetUePort();
    QString stored;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
    ASSERT_EQ(stored, QString::number(playerPort));

    // A program of this machine, the test itself, on a socket of its own:
    // a hello naming its port, a plan that climbs out and a plain one.
    FakePlayer stranger;
    const int port = caller->GetListenPort();
    stranger.SendTo(port, QString(R"({"CMD":0,"body":{"info":"ok","uePort":%1},"type":0})").arg(stranger.port()).toUtf8());
    stranger.SendTo(port, R"({"CMD":2,"body":{"createTime":"2024-05-02 08:00:00","planName":"../../../x",)"
                          R"("account":"demo"},"type":0})");
    stranger.SendTo(port, R"({"CMD":2,"body":{"createTime":"2024-05-02 09:00:00","planName":"P","account":"demo"},)"
                          R"("type":0})");
    // The player's own plan afterwards shows that everything before it was handled.
    FakePlayer orders;
    orders.SendTo(playerPort, QByteArray(playersim::kControlPrefix) + "send-plan");
    const QMap<int, ListItemDataModel> plans = PlansOnceStored("demo");
    ASSERT_FALSE(plans.isEmpty());
    EXPECT_EQ(plans.size(), 1);
    Json::Value plan;
    ASSERT_TRUE(LocalStoreDataDriver::ParseJsonText(plans.first().GetJson(), plan));
    EXPECT_EQ(plan["planName"].asString(), QStringToGbk("客厅方案"));
    EXPECT_EQ(caller->GetUePort(), playerPort);
    MMSCMibSingleton<AppPaths>::instance()->GetValue("uePort", stored);
    EXPECT_EQ(stored, QString::number(playerPort));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stranger.received.isEmpty());
    EXPECT_EQ(playersim::ReadDatagrams(log).size(), 1);
    EXPECT_TRUE(LogText().contains(
        QString("UE4_Caller: datagram dropped, port %1 is not the player's").arg(stranger.port())));
}

TEST_F(ScenePlayerTest, HellosThatAreNotOkLogNobodyIn)
{
    const struct
    {
        const char *label;
        std::function<void(playersim::Switches &)> set;
        const char *arrived;  // a trace that shows the hello was handled
        int count;
    } rows[] = {
        {"\"OK\"", [](playersim::Switches &s) { s.info = "OK"; }, "\"info\" : \"OK\"", 1},
        {"garbage", [](playersim::Switches &s) { s.garbage = true; }, "UE4_Caller::slotReceiveMessage()=", 5},
        {"silence", [](playersim::Switches &s) { s.silent = true; }, nullptr, 0},
    };
    for (const auto &row : rows) {
        mine->TerminateAll();
        ASSERT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").isEmpty(); })) << row.label;
        caller->ResetState();
        caller->SetUePort(0);
        {
            QMutexLocker lock(&g_playerTraceMutex);
            g_playerTraces.clear();
        }
        switches = playersim::Switches();
        switches.log = log;
        switches.lifetimeMs = 120000;
        row.set(switches);
        WriteSwitches();
        ASSERT_EQ(StartAnswer(caller, program, false), "up") << row.label;
        if (row.arrived) {
            ASSERT_TRUE(WaitUntil([&] { return TracesContaining(row.arrived) >= row.count; })) << row.label;
        }
        EXPECT_FALSE(caller->IsUE4ReadyToCommunicate()) << row.label;
        EXPECT_EQ(caller->GetUePort(), 0) << row.label;
        EXPECT_TRUE(playersim::ReadDatagrams(log).isEmpty()) << row.label;
    }
}

TEST_F(ScenePlayerTest, APlayerWithTheSm4TitleCountsAndOneWithoutAWindowIsGivenUp)
{
    switches.sm4Title = true;
    WriteSwitches();
    ASSERT_EQ(StartAnswer(caller, program, true), "up");
    mine->TerminateAll();
    ASSERT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").isEmpty(); }));

    switches.sm4Title = false;
    switches.window = false;
    WriteSwitches();
    // The bound is 60 s of the bridge's clock, which each pause moves on by
    // its length here: 200 polls.
    int polls = 0;
    std::atomic<qint64> clock{0};
    caller->SetClock([&clock] { return clock.load(); });
    caller->SetPauseFunction([&](int ms, std::function<void()> then) {
        ++polls;
        clock += ms;
        QTimer::singleShot(5, &context, std::move(then));
    });
    caller->ResetState();
    EXPECT_EQ(StartAnswer(caller, program, true), "not up");
    caller->SetClock(nullptr);
    EXPECT_EQ(polls, 200);
    EXPECT_EQ(clock, 60000);
    EXPECT_EQ(mine->PidsNamed("Nimbrel-Win32-Shipping").size(), 1);
    EXPECT_TRUE(LogText().contains("启动场景失败:Error 10000"));
}

// 打开 waits for the player in no loop of its own: the call returns while the
// start's polls go on from the event loop. A log-out during the polls (the
// session's log-out, as the account menu asks for it) ends the opening there:
// no poll, no Error 10000, no login or load after it, the bridge free for
// the next. A quit during them ends the program's loop at once, with no poll
// made while it ends: the quit is not handled inside the opening.
TEST_F(ScenePlayerTest, ALogOutOrAQuitDuringThePollsIsHandledByTheEventLoop)
{
    // A player that never shows its window nor says hello: the polls go on.
    switches.window = false;
    switches.silent = true;
    WriteSwitches();
    const QString url = "http://127.0.0.1/static/scenes/scene_7_v1.voqvr";
    const QString package = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    QDir().mkpath(QFileInfo(package).absolutePath());
    WriteBytes(package, "pak");
    const QString scene = R"({"id":7,"source":1,"name":"客厅"})";
    // Every pause of the polls, with the loop level it was asked at.
    QList<int> levels;
    std::function<void()> atPause;
    caller->SetPauseFunction([&](int ms, std::function<void()> then) {
        levels << QThread::currentThread()->loopLevel();
        if (atPause)
            atPause();
        QTimer::singleShot(qMin(ms, 20), &context, std::move(then));
    });
    const auto ended = [this] {
        // What was under way has come back: the looks made, the pauses ended.
        EXPECT_TRUE(PlayerReadiness::Pool()->waitForDone(30000));
        transfertest::Spin(100);
    };

    // The log-out.
    caller->ResetState();
    // The opening goes on once a worker has looked at the package and the player.
    ASSERT_FALSE(caller->OpenScene(7, url, scene, 1, QString()));
    EXPECT_TRUE(levels.isEmpty()) << "the call returned before its first poll's answer";
    ASSERT_TRUE(LookAnswered());
    EXPECT_TRUE(caller->IsOpening());
    ASSERT_TRUE(WaitUntil([&] { return levels.size() >= 3; }));
    hub->Logout(1);
    const int pollsAtLogOut = levels.size();
    EXPECT_FALSE(caller->IsOpening());
    EXPECT_FALSE(caller->IsCallingUE4Now());
    ended();
    EXPECT_EQ(levels.size(), pollsAtLogOut);
    EXPECT_EQ(levels.count(0), levels.size()) << "every pause was asked at the test's own level";
    EXPECT_FALSE(LogText().contains("启动场景失败"));
    // Silent, it told no port: the log-out's own message went nowhere, and
    // the opening sent nothing (no login, no load).
    EXPECT_TRUE(Received().isEmpty());

    // The quit, asked from the program's loop at the third pause.
    ASSERT_NO_FATAL_FAILURE(SignInBoth());
    caller->ResetState();
    levels.clear();
    int pollsAtQuit = -1;
    atPause = [&] {
        if (levels.size() == 3) {
            pollsAtQuit = levels.size();
            QCoreApplication::quit();
        }
    };
    // The opening goes on from the program's loop once the worker's look has answered.
    QTimer::singleShot(0, &context, [&] { EXPECT_FALSE(caller->OpenScene(7, url, scene, 1, QString())); });
    {
        // Process-wide objects let go of what they hold at aboutToQuit (the
        // store ends its writes): keep quiet; the bridge's own hand there is
        // DropOpening, made below.
        const QSignalBlocker quiet(qApp);
        QCoreApplication::exec();
    }
    atPause = nullptr;
    EXPECT_EQ(pollsAtQuit, 3);
    EXPECT_EQ(levels.size(), pollsAtQuit) << "no poll ran while the loop ended";
    EXPECT_TRUE(caller->IsOpening()) << "the opening was still waiting when the loop ended";
    EXPECT_EQ(levels.count(1), levels.size()) << "every pause was asked from the program's loop";
    EXPECT_FALSE(LogText().contains("启动场景失败"));
    caller->DropOpening();
    ended();
    EXPECT_EQ(levels.size(), pollsAtQuit);
    EXPECT_FALSE(caller->IsOpening());
    EXPECT_TRUE(Received().isEmpty());
}

TEST_F(ScenePlayerTest, OfThreePlayerProcessesOneIsEndedAndTheCheckSaysNotRunning)
{
    switches.window = false;
    WriteSwitches();
    const QStringList arguments{QStringLiteral("-voqport=%1").arg(caller->GetListenPort())};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ProcessStarter::StartDetached(playersim::ShippingPath(build), arguments));
    ASSERT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").size() == 3; }));
    windows.Add(5, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
    WindowFinder::SetCurrent(&windows);
    EXPECT_FALSE(caller->CheckUE4ClientReady(false));
    ASSERT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").size() == 2; }));
    EXPECT_TRUE(caller->CheckUE4ClientReady(false));

    // The kicked-out dialog ends them all.
    EXPECT_EQ(caller->KillUE4Client(), 2);
    ASSERT_TRUE(WaitUntil([&] { return mine->PidsNamed("Nimbrel-Win32-Shipping").isEmpty(); }));
}

} // namespace

namespace {

TEST_F(ScenePlayerTest, AnOpeningStartsThePlayerLoadsTheSceneAndEmptiesTheOutbox)
{
    caller->Slot_RequestUE4ToDeleteProject("{}", "plan one");
    caller->Slot_RequestUE4ToDeleteProject("{}", "plan two");
    const QString url = "http://127.0.0.1/static/scenes/scene_7_v1.voqvr";
    const QString package = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    QDir().mkpath(QFileInfo(package).absolutePath());
    WriteBytes(package, "pak");
    caller->SetOutboxTickMs(10);
    // The opening goes on once a worker has looked at the package and the player.
    ASSERT_FALSE(caller->OpenScene(7, url, R"({"id":7,"source":1,"name":"客厅"})", 1, QString()));
    ASSERT_TRUE(LookAnswered());
    EXPECT_TRUE(caller->IsOpening());
    ASSERT_TRUE(WaitUntil([&] { return !caller->IsOpening(); }));
    EXPECT_EQ(mine->PidsNamed("Nimbrel-Win32-Shipping").size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !caller->IsOutboxRunning(); }));
    // The outbox stops once it has sent its last delete; the player logs it when it arrives.
    ASSERT_TRUE(WaitUntil([&] { return Received().size() >= 5; }));
    // The login on its hello, the opening's own login, the load, the deletes.
    QList<int> commands;
    for (const Json::Value &m : Received())
        commands << m["CMD"].asInt();
    EXPECT_EQ(commands, (QList<int>{0, 0, 1, 6, 6}));
    const QList<Json::Value> all = Received();
    EXPECT_EQ(all.at(2)["body"]["localFilePath"].asString(), package.toStdString());
    EXPECT_EQ(all.at(2)["body"]["sceneInfo"]["name"].asString(), QStringToGbk("客厅"));
    EXPECT_EQ(all.at(3)["body"]["planName"].asString(), "plan one");
    EXPECT_EQ(all.at(4)["body"]["planName"].asString(), "plan two");
    EXPECT_FALSE(caller->IsCallingUE4Now());
}

} // namespace
