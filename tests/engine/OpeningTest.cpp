// Opening scenes, plans and sibling-tool projects in the scene player: the
// refusals in their order, the checks of a standard scene's files, the
// login, load and outbox steps with their waits, and a player that never
// says hello. The player is a fake (process table, window list and a loopback
// socket of the test); the stand-in player's own run is in OpenWithPlayerTest.
#include "engine/OpeningFixture.h"

#include "data/records/ListItemDataModel.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "platform-sim/FrandleState.h"
#include "support/OwnScenePackage.h"
#include "support/ScenePackageBuilder.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "engine/LocalEngineCopy.h"
#include "engine/UE4FileHandler.h"

#include "data/transfers/TransferTestSupport.h"

namespace {

const char kErrorIcon[] = ":images/voqvr/notice/ic_notice_error.png";
const char kNormalIcon[] = ":images/voqvr/notice/ic_notice.png";
const QString kOpeningUrl = "http://127.0.0.1/static/scenes/scene_21_v1.voqvr";

std::string GbkOf(const char *text)
{
    return QStringToGbk(QString::fromUtf8(text));
}

class SceneOpeningTest : public OpeningTest
{
protected:
    // The sibling tool's project list, cached by the VR data driver.
    void ListToolProjects()
    {
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        ASSERT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyCustomProjectList(rows, &pages, 1, 10));
    }

    QString Cache() const { return MMSCMibSingleton<VRFrandle_Caller>::instance()->GetCachePath(); }

    // What the three ways into the player need: the engine, scene 21's
    // package, and the sibling tool's projects 501 and 12 with their packages.
    void PrepareOpenings()
    {
        InstallEngine();
        InstallPackage(kOpeningUrl);
        ASSERT_NO_FATAL_FAILURE(ListToolProjects());
        Touch(MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectPackagePath(501, "样板间改造"));
        Touch(MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectPackagePath(12, "Villa"));
    }
    // Each returns whether the opening goes on at once (else once a worker
    // has looked at the package and the player).
    bool OpenTheScene() { return caller->OpenScene(21, kOpeningUrl, "{}", 1, QString()); }
    bool OpenTheProject()
    {
        Json::Value project;
        project["proId"] = 501;
        return caller->OpenFRScene(project);
    }
    bool OpenTheSavedPlan()
    {
        return caller->OpenMyProjectScene(
            0, QString(R"({"planName":"P","sceneName":"12","frdlPath":"%1"})").arg(Cache() + "7/12_Villa/P/P.json"));
    }

    // The player shipped with the program (none is installed below the
    // download folder yet), as an executable that ends at once.
    void ShipEngine()
    {
        const QString shipped = AppDir + "nbEngine/WindowsNoEditor/Nimbrel.exe";
        WriteBytes(shipped, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteBytes(AppDir + "nbEngine/WindowsNoEditor/Nimbrel/Content/Paks/base.pak", "base");
    }
    QString InstalledEngine() const
    {
        return ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), QString());
    }

    // Nothing reached the player and the bridge is free again.
    void ExpectNothingSent()
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(player.received.isEmpty());
        EXPECT_FALSE(caller->IsCallingUE4Now());
    }
};

TEST_F(SceneOpeningTest, AStandardSceneIsRefusedInOrderUntilEveryFileIsThere)
{
    PlayerRuns();
    const QString scene = R"({"id":21,"source":3,"configUrl":"http://h/cfg/std.json"})";
    QDir().mkpath(root + "FR/planConfig");
    QDir().mkpath(root + "NB/planConfig");
    WriteBytes(root + "FR/planConfig/std.json", R"({"materialList":[{"id":12,"name":"地板"}],"lightList":[]})");
    WriteBytes(root + "NB/planConfig/std.json",
               QByteArray(R"({"materialList":[{"id":201,"downloadUrl":"http://h/m/wood.png"}],)"
                          R"("actorList":[{"id":301,"downloadUrl":"http://h/a/sofa.fbx"}]})")
                   .toBase64());
    const QString content = root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/";
    const QString toolMaterial = MMSCMibSingleton<VRFrandle_Caller>::instance()->GetResourceDirByType(3) + "12.zip";
    const QString packageMissing = "场景文件已不存在，请在客户端的[用户中心-我的场景库]中删除后重新下载";
    const struct
    {
        std::function<void()> fix;  // what is put in place before this step
        QString bubble;             // a tray text shown, or
        QString noticeText;         // a notice with the error icon
    } steps[] = {
        {[] {}, packageMissing, {}},
        {[&] { InstallPackage(kOpeningUrl); }, {}, "Nimbrel引擎位置错误:10008"},
        {[&] { InstallEngine(); }, {}, "因为正在下载场景内素材，场景暂不可用，请稍候打开"},
        {[&] { Touch(toolMaterial); }, {}, "因为正在下载场景内素材，场景暂不可用，请稍候打开"},
        {[&] { Touch(content + "matPath/Mat_201.png"); }, {}, "正在下载场景内素材，场景暂不可用，请稍候打开"},
    };
    int step = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(step++);
        s.fix();
        bubbles.clear();
        notice.texts.clear();
        notice.icons.clear();
        ClearEvents();
        EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, scene, 1, QString()));
        // Each refusal comes once a worker has looked at the package, the
        // player and the plan files.
        EXPECT_TRUE(WaitUntil([&] { return !notice.texts.isEmpty() || !bubbles.isEmpty(); }));
        ExpectNothingSent();
        EXPECT_TRUE(Events().isEmpty()) << Events().join(", ").toStdString();  // the player is not even asked for
        EXPECT_EQ(bubbles, s.bubble.isEmpty() ? QStringList() : QStringList{s.bubble});
        EXPECT_EQ(notice.texts, s.noticeText.isEmpty() ? QStringList() : QStringList{s.noticeText});
        if (!s.noticeText.isEmpty()) {
            EXPECT_EQ(notice.icons, QStringList{kErrorIcon});
        }
    }
    // With the mesh in place the scene opens with its plan files.
    Touch(content + "meshPath/Mesh_301.fbx");
    ClearEvents();
    EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, scene, 1, QString()));
    ASSERT_TRUE(WaitUntil([&] { return Events().contains("outbox"); }));
    EXPECT_EQ(Events(), (QStringList{"send 0", "wait 300", "send 5", "wait 3000", "outbox"}));
    const Json::Value load = Received(2).at(1);
    EXPECT_EQ(load["body"]["planPath"].asString(), (root + "NB/planConfig/std.json").toStdString());
    EXPECT_EQ(load["body"]["frdlPath"].asString(), (root + "FR/planConfig/std.json").toStdString());
    EXPECT_FALSE(caller->IsCallingUE4Now());
}

// A standard scene whose material list is not on hand has its plan files
// read by a worker: the press is answered at once, and the opening goes on
// when they have come, unless another opening was asked or the user logged
// out meanwhile.
TEST_F(SceneOpeningTest, AStandardScenesPlanFilesAreReadByAWorkerAndTheOpeningGoesOnAfter)
{
    PlayerRuns();
    InstallEngine();
    InstallPackage(kOpeningUrl);
    const QString standard = R"({"id":21,"source":3,"configUrl":"http://h/cfg/read_later.json"})";
    QDir().mkpath(root + "NB/planConfig");
    WriteBytes(root + "NB/planConfig/read_later.json",
               QByteArray(R"({"materialList":[{"id":202,"downloadUrl":"http://h/m/stone.png"}],"actorList":[]})")
                   .toBase64());
    Touch(root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/matPath/Mat_202.png");
    // The load commands the player got, in order.
    const auto loads = [this] {
        QStringList sent;
        for (const QString &event : Events()) {
            if (event == "send 1" || event == "send 5" || event == "send 7")
                sent << event;
        }
        return sent;
    };
    const struct
    {
        const char *label;
        std::function<void()> meanwhile;  // while the plan file waits for a worker
        QStringList loads;
    } rows[] = {
        {"nothing", [] {}, {"send 5"}},
        {"the same 打开 again", [&] { EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, standard, 1, QString())); },
         {"send 5"}},
        // It too waits for a worker's look at the package and the player.
        {"another scene's 打开",
         [&] { EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, R"({"id":21,"source":1})", 1, QString())); },
         {"send 1"}},
        {"a log-out", [&] { caller->Slot_RequestUE4ToLogout(); }, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        caller->StopLoopHandleMsg();
        ClearEvents();
        {
            transfertest::PoolHold hold;
            EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, standard, 1, QString()));
            // Answered before the file was read: the bridge is free, the player not asked for.
            EXPECT_FALSE(caller->IsCallingUE4Now());
            EXPECT_TRUE(Events().isEmpty()) << Events().join(", ").toStdString();
            row.meanwhile();
        }
        // The plan files' read answers, then the look at the package and
        // the player that its answer starts.
        ASSERT_TRUE(JobsAnswered(2));
        ASSERT_TRUE(OpeningEnds());
        EXPECT_FALSE(caller->IsCallingUE4Now());
        if (!row.loads.isEmpty()) {
            EXPECT_TRUE(Events().contains("outbox"));
        }
        EXPECT_EQ(loads(), row.loads);
        EXPECT_TRUE(notice.texts.isEmpty());
        EXPECT_TRUE(bubbles.isEmpty());
    }
}

// With the scene's material list on hand (made when its plan files were
// written), an opening reads no plan file: a worker looks for the list's
// files, and it is decided in the order of the plan files' checks; the press
// itself is answered at once, even with every worker busy.
TEST_F(SceneOpeningTest, AStandardSceneWithItsMaterialListOnHandIsDecidedByAWorker)
{
    PlayerRuns();
    InstallEngine();
    InstallPackage(kOpeningUrl);
    const QString scene = R"({"id":21,"source":3,"configUrl":"http://h/cfg/on_hand.json"})";
    caller->BuildSceneMatList(
        "on_hand.json", R"({"materialList":[{"id":12,"name":"地板"}],"lightList":[]})",
        QByteArray(R"({"materialList":[{"id":203,"downloadUrl":"http://h/m/tile.png"}],)"
                   R"("actorList":[{"id":303,"downloadUrl":"http://h/a/lamp.fbx"}]})")
            .toBase64());
    // No plan file on the disk: only the list can refuse.
    ASSERT_FALSE(QFileInfo::exists(root + "NB/planConfig/on_hand.json"));
    const QString content = root + "nbEngine/WindowsNoEditor/Nimbrel/Content/download/";
    const QString materials = "因为正在下载场景内素材，场景暂不可用，请稍候打开";
    const struct
    {
        std::function<void()> fix;
        QString noticeText;  // empty: the scene opens
    } steps[] = {
        {[] {}, materials},
        {[&] { Touch(MMSCMibSingleton<VRFrandle_Caller>::instance()->GetResourceDirByType(3) + "12.zip"); },
         materials},
        {[&] { Touch(content + "matPath/Mat_203.png"); }, "正在下载场景内素材，场景暂不可用，请稍候打开"},
        {[&] { Touch(content + "meshPath/Mesh_303.fbx"); }, {}},
    };
    int step = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(step++);
        s.fix();
        notice.texts.clear();
        ClearEvents();
        {
            transfertest::PoolHold hold;
            EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, scene, 1, QString()));
            EXPECT_TRUE(notice.texts.isEmpty());
            EXPECT_TRUE(Events().isEmpty()) << Events().join(", ").toStdString();
        }
        // The look has answered.
        ASSERT_TRUE(JobsAnswered(1));
        ASSERT_TRUE(OpeningEnds());
        if (s.noticeText.isEmpty()) {
            ASSERT_TRUE(WaitUntil([&] { return Events().contains("outbox"); }));
        }
        EXPECT_TRUE(OpeningEnds());
        EXPECT_EQ(notice.texts, s.noticeText.isEmpty() ? QStringList() : QStringList{s.noticeText});
        const QStringList opened{"send 0", "wait 300", "send 5", "wait 3000", "outbox"};
        EXPECT_EQ(Events(), s.noticeText.isEmpty() ? opened : QStringList());
        EXPECT_FALSE(caller->IsCallingUE4Now());
    }
}

TEST_F(SceneOpeningTest, AScenePackageBeingInstalledIsRefusedFirst)
{
    const QString name = "scene_41_v1.voqvr";
    ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase())
                    .Build((root + name).toStdString()));
    ItemDataModel item;
    item.Set_Kind(1);
    item.Set_Id(41);
    item.Set_ExpandJson(R"({"id":41,"source":1,"ue4Uri":"http://127.0.0.1/static/scenes/scene_41_v1.voqvr"})");
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(item);
    RecordOwnScenePackage(41, name);
    bool installed = false;
    QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context, [&](int, bool) { installed = true; });
    emit hub->signals_ItemDownloadFinished(41, true);
    ASSERT_TRUE(caller->IsSceneInstalling(41));
    EXPECT_FALSE(caller->OpenScene(41, "http://127.0.0.1/static/scenes/" + name, "{}", 1, QString()));
    EXPECT_EQ(bubbles, QStringList{"场景文件正在安装中，请稍等几十秒后打开"});
    ExpectNothingSent();
    ASSERT_TRUE(WaitUntil([&] { return installed; }));
}

TEST_F(SceneOpeningTest, EachOpenTypeSendsItsLoadCommandAfterTheLoginAndTheWaits)
{
    PlayerRuns();
    InstallEngine();
    const QString package = InstallPackage(kOpeningUrl);
    const struct
    {
        int source;
        int openType;
        int cmd;                 // 0: nothing is loaded
        const char *member;      // a member of the load's body
        std::string value;
    } rows[] = {
        {1, 1, 1, "localFilePath", package.toStdString()},
        {1, 2, 5, "planName", "A"},
        {2, 1, 7, "frdlPath", (root + "FR/planConfig/each_type.json").toStdString()},
        {2, 2, 7, "frdlPath", (root + "FR/planConfig/each_type.json").toStdString()},  // a plan of it as well
        {3, 1, 5, "planPath", (root + "NB/planConfig/each_type.json").toStdString()},  // no plan files: no checks
        {1, 8, 0, nullptr, ""},
    };
    int sent = 0;
    bool first = true;
    for (const auto &row : rows) {
        SCOPED_TRACE(QString("source %1, type %2").arg(row.source).arg(row.openType).toStdString());
        caller->StopLoopHandleMsg();
        ClearEvents();
        const QString scene =
            QString(R"({"id":21,"source":%1,"configUrl":"http://h/cfg/each_type.json"})").arg(row.source);
        // Each opening goes on once a worker has looked at the package and the
        // player (and a standard scene's plan files).
        EXPECT_FALSE(
            caller->OpenScene(21, kOpeningUrl, scene, row.openType, R"({"planName":"A","planPath":"/p/a.json"})"));
        EXPECT_TRUE(WaitUntil([&] { return Events().contains("outbox"); }));
        QStringList expected;
        if (first)
            expected << "send 0";  // the login, once after the player's start
        expected << "wait 300";
        if (row.cmd)
            expected << QString("send %1").arg(row.cmd);
        expected << "wait 3000" << "outbox";
        EXPECT_EQ(Events(), expected);
        sent += (first ? 1 : 0) + (row.cmd ? 1 : 0);
        first = false;
        if (row.cmd) {
            const Json::Value load = Received(sent).last();
            EXPECT_EQ(load["CMD"].asInt(), row.cmd);
            EXPECT_EQ(load["body"][row.member].asString(), row.value);
        }
    }
    EXPECT_FALSE(caller->IsLoginNeeded());
}

TEST_F(SceneOpeningTest, ABusyBridgeRefusesAtOnceAndSendsNothing)
{
    PlayerRuns();
    InstallEngine();
    InstallPackage(kOpeningUrl);
    QList<bool> nested;
    onWait = [&](int) {
        if (!nested.isEmpty())
            return;
        nested << caller->OpenScene(21, kOpeningUrl, "{}", 1, QString());
        Json::Value project;
        project["proId"] = 501;
        nested << caller->OpenFRScene(project);
        nested << caller->OpenMyProjectScene(0, "{}");
    };
    // The opening goes on once a worker has looked at the package and the player.
    EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, "{}", 1, QString()));
    ASSERT_TRUE(LookAnswered());
    EXPECT_TRUE(OpeningEnds());
    EXPECT_EQ(nested, (QList<bool>{false, false, false}));
    EXPECT_EQ(Events(), (QStringList{"send 0", "wait 300", "send 1", "wait 3000", "outbox"}));
    EXPECT_TRUE(bubbles.isEmpty());
    EXPECT_TRUE(notice.texts.isEmpty());
}

// A player that runs and never says hello: each opening gives up 30 s after
// the player came up (on the bridge's clock, checked 300 ms apart) with the
// notice "启动场景失败:Error 10001" on screen, as the start's Error 10000
// is, whether or not there is a tray to show a bubble.
TEST_F(SceneOpeningTest, APlayerThatNeverSaysHelloEndsEachOpeningWithError10001OnScreen)
{
    ASSERT_NO_FATAL_FAILURE(PrepareOpenings());
    const struct
    {
        const char *label;
        std::function<bool()> open;  // goes on (true) at once, or
        bool looked;                 // goes on once a worker has looked at the package and the player
    } rows[] = {
        {"scene", [&] { return OpenTheScene(); }, true},
        {"project", [&] { return OpenTheProject(); }, false},
        {"saved plan", [&] { return OpenTheSavedPlan(); }, false},
    };
    int warnings = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // A player that is started, shows its window and stays silent.
        FakeProcessTable started;
        FakeWindowFinder window;
        ProcessTable::SetCurrent(&started);
        WindowFinder::SetCurrent(&window);
        bool up = false;
        onWait = [&](int) {
            if (!up) {
                up = true;
                started.AddProgram(7000, PlayerExecutableBelow(root));
                window.Add(9, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
            }
        };
        caller->ResetState();
        ClearEvents();
        bubbles.clear();
        notice.texts.clear();
        notice.icons.clear();
        const qint64 pressed = clockMs;
        EXPECT_NE(row.open(), row.looked);
        if (row.looked) {
            ASSERT_TRUE(LookAnswered());
        }
        EXPECT_TRUE(OpeningEnds());
        // One poll of the start, then the waits for the hello, 300 ms apart,
        // until 30 s have passed.
        EXPECT_EQ(Events().count("wait 300"), 1 + 100);
        EXPECT_EQ(clockMs - pressed, 300 + 30000);
        EXPECT_FALSE(Events().join(",").contains("send"));
        EXPECT_EQ(notice.texts, QStringList{"启动场景失败:Error 10001"});
        EXPECT_EQ(notice.icons, QStringList{kErrorIcon});
        EXPECT_TRUE(bubbles.isEmpty());
        EXPECT_EQ(LogText().count("启动场景失败:Error 10001,isUE4ReadyToCommunicate=0,isUE4ClientRunningNow_=1"),
                  ++warnings);
        EXPECT_FALSE(caller->IsCallingUE4Now());
        ProcessTable::SetCurrent(&processes);
        WindowFinder::SetCurrent(&windows);
    }
    onWait = nullptr;
}

// A player that never comes up (the start's polls, 300 ms apart for 60 s)
// ends each opening with the notice "启动场景失败:Error 10000": the
// person who asked is told. Another copy's players (another home) with their
// window on the same display are not this program's player: they do not make
// it count as up, nothing is sent to a port nobody told, and none of them is
// ended.
TEST_F(SceneOpeningTest, APlayerThatNeverComesUpEndsEachOpeningWithTheNoticeError10000)
{
    ASSERT_NO_FATAL_FAILURE(PrepareOpenings());
    const struct
    {
        const char *label;
        std::function<bool()> open;  // goes on (true) at once, or
        bool looked;                 // goes on once a worker has looked at the package and the player
        bool othersRun;              // another copy's players and window are there
    } rows[] = {
        {"scene", [&] { return OpenTheScene(); }, true, false},
        {"scene beside another copy's players", [&] { return OpenTheScene(); },
         true, true},
        {"project beside another copy's players",
         [&] { return OpenTheProject(); },
         false, true},
        {"saved plan beside another copy's players", [&] { return OpenTheSavedPlan(); }, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        processes = FakeProcessTable();
        windows.Clear();
        if (row.othersRun) {
            ForeignPlayerRuns(501);
            ForeignPlayerRuns(502);
            windows.Add(9, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
        }
        caller->ResetState();
        caller->SetUePort(0);
        ClearEvents();
        bubbles.clear();
        notice.texts.clear();
        notice.icons.clear();
        EXPECT_NE(row.open(), row.looked);
        if (row.looked) {
            ASSERT_TRUE(LookAnswered());
        }
        EXPECT_TRUE(OpeningEnds());
        EXPECT_EQ(Events().count("wait 300"), 200);
        EXPECT_FALSE(Events().join(",").contains("send"));
        EXPECT_EQ(notice.texts, QStringList{"启动场景失败:Error 10000"});
        EXPECT_EQ(notice.icons, QStringList{kErrorIcon});
        // The tray's text of the start stays silent, as does the hello's.
        EXPECT_TRUE(bubbles.isEmpty());
        EXPECT_TRUE(processes.Terminated().isEmpty());
        EXPECT_FALSE(caller->IsCallingUE4Now());
        QCoreApplication::processEvents();
        EXPECT_TRUE(player.received.isEmpty());
    }
    processes = FakeProcessTable();
}

// A player found running whose port no hello of this or an earlier run told
// (none in tmp.ini) listens to nobody yet: the opening waits for its hello
// and sends nothing before it, never to port 0. One that says hello then gets
// the login and the load at the port it told.
TEST_F(SceneOpeningTest, ARunningPlayerWithoutAKnownPortGetsNothingUntilItsHello)
{
    InstallEngine();
    InstallPackage(kOpeningUrl);
    PlayerProcessRuns();
    PlayerHoldsPort(player.port());
    windows.Add(5, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
    MMSCMibSingleton<AppPaths>::instance()->SetValue("uePort", "");
    const QByteArray hello =
        QString(R"({"CMD":0,"body":{"info":"ok","uePort":%1},"type":0})").arg(player.port()).toUtf8();
    for (const bool saysHello : {false, true}) {
        SCOPED_TRACE(saysHello ? "it says hello during the waits" : "it stays silent");
        caller->ResetState();
        caller->SetUePort(0);
        ClearEvents();
        bubbles.clear();
        notice.texts.clear();
        player.received.clear();
        int waits = 0;
        onWait = [&](int) {
            if (!saysHello || ++waits != 3)
                return;
            // The waits go on at once here: this one lasts until the hello is handled.
            player.SendTo(caller->GetListenPort(), hello);
            EXPECT_TRUE(WaitUntil([&] { return caller->IsUE4ReadyToCommunicate(); }));
        };
        EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, "{}", 1, QString()));
        ASSERT_TRUE(LookAnswered());
        EXPECT_TRUE(OpeningEnds());
        onWait = nullptr;
        if (!saysHello) {
            EXPECT_EQ(Events().count("wait 300"), 100);
            EXPECT_FALSE(Events().join(",").contains("send"));
            EXPECT_EQ(notice.texts, QStringList{"启动场景失败:Error 10001"});
            QCoreApplication::processEvents();
            EXPECT_TRUE(player.received.isEmpty());
            continue;
        }
        // The login of the hello, the opening's own, then the load, all at its port.
        EXPECT_TRUE(Events().join(",").endsWith("send 0,wait 300,send 1,wait 3000,outbox"))
            << Events().join(",").toStdString();
        const QList<Json::Value> got = Received(3);
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got.at(0)["CMD"].asInt(), 0);
        EXPECT_EQ(got.at(2)["CMD"].asInt(), 1);
        EXPECT_EQ(caller->GetUePort(), player.port());
    }
}

TEST_F(SceneOpeningTest, ASiblingToolProjectIsCheckedThenLoadedWithItsServerRecord)
{
    InstallEngine();
    PlayerRuns();
    server->sim().area<sim::FrandleState>().projects[1].downloadAddress.clear();  // project 502
    ASSERT_NO_FATAL_FAILURE(ListToolProjects());
    const struct
    {
        int id;
        bool result;
        const char *text;  // a notice
        const char *icon;
    } refusals[] = {{999, false, "场景文件数据错误，反馈码:20000", kNormalIcon},
                    {502, false, "场景文件数据错误，反馈码:20001", kNormalIcon},
                    // No package: found by the worker's look, and said on screen.
                    {501, true, "场景文件已不存在，请在客户端的[用户中心-我的场景库]中删除后重新下载", kErrorIcon}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.id);
        notice.texts.clear();
        notice.icons.clear();
        Json::Value project;
        project["proId"] = r.id;
        EXPECT_EQ(caller->OpenFRScene(project), r.result);
        ASSERT_TRUE(LookAnswered());
        EXPECT_EQ(notice.texts, QStringList{r.text});
        EXPECT_EQ(notice.icons, QStringList{r.icon});
        EXPECT_TRUE(bubbles.isEmpty());
        ExpectNothingSent();
    }

    const QString package = MMSCMibSingleton<VRFrandle_Caller>::instance()->ProjectPackagePath(501, "样板间改造");
    EXPECT_EQ(package, Cache() + "1001/501_样板间改造/501.pak");
    Touch(package);
    Json::Value project;
    project["proId"] = 501;
    project["planName"] = "客厅方案";
    project["planNameMine"] = GbkOf("我的客厅");
    ClearEvents();
    EXPECT_TRUE(caller->OpenFRScene(project));
    EXPECT_TRUE(OpeningEnds());
    EXPECT_EQ(Events(), (QStringList{"send 0", "wait 300", "send 7", "wait 3000", "outbox"}));
    const Json::Value body = Received(2).at(1)["body"];
    EXPECT_EQ(body["planName"].asString(), GbkOf("我的客厅"));
    EXPECT_EQ(body["frdlPath"].asString(), QStringToGbk(Cache() + "1001/501_样板间改造/客厅方案/客厅方案.json"));
    EXPECT_EQ(body["attrbuteList"]["localFilePath"].asString(), QStringToGbk(package));
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Name"].asString(), "501");
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Uri"].asString(), server->origin() + "/static/frandle/501.pak");
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Length"].asUInt64(), 2048u);

    // Without the player program: said on screen too, and the bridge is free.
    ASSERT_TRUE(QFile::remove(InstalledEngine()));
    notice.texts.clear();
    player.received.clear();
    EXPECT_TRUE(caller->OpenFRScene(project));
    ASSERT_TRUE(LookAnswered());
    EXPECT_EQ(notice.texts, QStringList{"Nimbrel引擎文件位置错误，请重启客户端来尝试修复"});
    ExpectNothingSent();
}

TEST_F(SceneOpeningTest, ASavedPlanOpensTheProjectItsPathNames)
{
    InstallEngine();
    PlayerRuns();
    const auto plan = [this](const QString &rest) {
        return QString(R"({"planName":"我的方案","sceneName":"12","frdlPath":"%1"})").arg(Cache() + rest);
    };
    // Paths without project and plan parts are refused; nothing is read from them.
    for (const QString &bad : {plan("7/12_Villa"), plan("7/Villa/Plan A/Plan A.json"), QString("not json")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(caller->OpenMyProjectScene(0, bad));
        ExpectNothingSent();
    }
    EXPECT_EQ(LogText().count("UE4_Caller::OpenMyProjectScene: the plan's path names no project"), 2);
    // The package is missing: the worker's look finds it so, and says so on screen.
    notice.texts.clear();
    EXPECT_TRUE(caller->OpenMyProjectScene(0, plan("7/12_Villa/Plan A/Plan A.json")));
    ASSERT_TRUE(LookAnswered());
    EXPECT_EQ(notice.texts, QStringList{"场景文件已不存在，请在客户端的[用户中心-我的场景库]中删除后重新下载"});
    EXPECT_TRUE(bubbles.isEmpty());
    ExpectNothingSent();

    const QString package = Cache() + "1001/12_Villa/12.pak";
    Touch(package);
    EXPECT_TRUE(caller->OpenMyProjectScene(0, plan("7/12_Villa/Plan A/Plan A.json")));
    EXPECT_TRUE(OpeningEnds());
    const Json::Value body = Received(2).at(1)["body"];
    EXPECT_EQ(Received(2).at(1)["CMD"].asInt(), 7);
    EXPECT_EQ(body["planName"].asString(), GbkOf("我的方案"));
    EXPECT_EQ(body["frdlPath"].asString(), QStringToGbk(Cache() + "1001/12_Villa/Plan A/Plan A.json"));
    EXPECT_EQ(body["attrbuteList"]["localFilePath"].asString(), QStringToGbk(package));
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Name"].asString(), "12");
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Uri"].asString(), "");
    EXPECT_EQ(body["attrbuteList"]["sceneInfo"]["ue4Length"].asUInt64(), 0u);
}

// While the sign-in's engine copy runs, 打开 neither starts the player nor is
// lost: the opening asked last goes once the copy has ended, with the copied
// player. The notice says so once the copy is known to run (not while its
// check alone runs), and again at each press.
TEST_F(SceneOpeningTest, AnOpeningDuringTheEngineCopyWaitsForItsEnd)
{
    const QString waits = "播放引擎正在安装，安装完成后将打开场景";
    PlayerRuns();
    ShipEngine();
    InstallPackage(kOpeningUrl);
    const QString scene = R"({"id":21,"source":1})";
    LocalEngineCopy *copy = caller->EngineCopy();
    {
        transfertest::PoolHold hold;
        UpdateEngineToLocal();
        EXPECT_FALSE(caller->OpenScene(21, kOpeningUrl, scene, 1, QString()));
        EXPECT_TRUE(notice.texts.isEmpty());
        hold.Release();
        // The check is done; its answer has not reached this thread.
        OffThreadJob::WaitForAll();
    }
    {
        transfertest::PoolHold hold;
        ASSERT_TRUE(WaitUntil([&] { return copy->IsCopying(); }));
        EXPECT_EQ(notice.texts, QStringList{waits});
        // Pressed again, for a plan of the scene: that one goes instead.
        EXPECT_FALSE(
            caller->OpenScene(21, kOpeningUrl, scene, 2, R"({"planName":"A","planPath":"/p/a.json"})"));
        EXPECT_EQ(notice.texts, (QStringList{waits, waits}));
        EXPECT_FALSE(QFileInfo::exists(InstalledEngine()));
        ExpectNothingSent();
        EXPECT_TRUE(Events().isEmpty()) << Events().join(", ").toStdString();
    }
    ASSERT_TRUE(WaitUntil([&] { return Events().contains("outbox"); }));
    EXPECT_FALSE(copy->IsRunning());
    EXPECT_TRUE(QFileInfo::exists(InstalledEngine()));
    EXPECT_EQ(Events(), (QStringList{"send 0", "wait 300", "send 5", "wait 3000", "outbox"}));
    const QList<Json::Value> sent = Received(2);
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1)["CMD"].asInt(), 5);
    EXPECT_EQ(notice.texts, (QStringList{waits, waits}));
    EXPECT_TRUE(bubbles.isEmpty());
    EXPECT_FALSE(caller->IsCallingUE4Now());
}

// A package that arrives while the engine copy runs is installed into the
// engine's scene folder only once the copy has ended; meanwhile the scene
// counts as installing, and nothing is unpacked.
TEST_F(SceneOpeningTest, AnInstallDuringTheEngineCopyWaitsForItsEnd)
{
    ShipEngine();
    const QString name = "scene_42_v1.voqvr";
    const QString url = "http://127.0.0.1/static/scenes/" + name;
    ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), "forty-two")
                    .Build((root + name).toStdString()));
    ItemDataModel item;
    item.Set_Kind(1);
    item.Set_Id(42);
    item.Set_ExpandJson(R"({"id":42,"source":1,"ue4Uri":"http://127.0.0.1/static/scenes/scene_42_v1.voqvr"})");
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(item);
    RecordOwnScenePackage(42, name);
    QStringList order;
    QObject::connect(caller->EngineCopy(), &LocalEngineCopy::Signal_CopyEnded, &context,
                     [&](bool copied, bool ok) { order << QString("copy ended %1 %2").arg(copied).arg(ok); });
    QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context,
                     [&](int id, bool ok) { order << QString("installed %1 %2").arg(id).arg(ok); });
    const QString installed = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    {
        transfertest::PoolHold hold;
        UpdateEngineToLocal();
        emit hub->signals_ItemDownloadFinished(42, true);
        EXPECT_TRUE(caller->IsSceneInstalling(42));
        transfertest::Spin(100);
        EXPECT_FALSE(QFileInfo::exists(installed));
        EXPECT_TRUE(order.isEmpty());
    }
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 2; }, 60000)) << order.join(", ").toStdString();
    EXPECT_EQ(order, (QStringList{"copy ended 1 1", "installed 42 1"}));
    EXPECT_EQ(ReadBytes(installed), QByteArray("forty-two"));
    EXPECT_TRUE(QFileInfo::exists(InstalledEngine()));
    EXPECT_FALSE(caller->IsSceneInstalling(42));
}

// A scene whose download has finished and whose install waits (here for the
// engine copy) keeps its package through the sign-in's clean-up: the finished
// record names it, but the install is still to read it.
TEST_F(SceneOpeningTest, TheCleanUpLeavesThePackageOfAnInstallThatWaits)
{
    ShipEngine();
    // Enough engine that its copy outlasts the clean-up.
    for (int i = 0; i < 300; ++i)
        WriteBytes(AppDir + QString("nbEngine/WindowsNoEditor/part_%1.pak").arg(i), "part");
    const QString name = "scene_43_v1.voqvr";
    const QString url = "http://127.0.0.1/static/scenes/" + name;
    ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), "forty-three")
                    .Build((root + name).toStdString()));
    ItemDataModel item;
    item.Set_Kind(1);
    item.Set_Id(43);
    item.Set_ExpandJson(R"({"id":43,"source":1,"ue4Uri":"http://127.0.0.1/static/scenes/scene_43_v1.voqvr"})");
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(item);
    RecordOwnScenePackage(43, name);
    QList<QPair<int, bool>> installs;
    QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context,
                     [&](int id, bool ok) { installs << qMakePair(id, ok); });
    bool cleaned = false;
    {
        transfertest::PoolHold hold;
        UpdateEngineToLocal();
        ASSERT_TRUE(caller->InstallDownloadedPackage(43));
        DeleteUnusedScenePackages([&cleaned] { cleaned = true; });
    }
    ASSERT_TRUE(WaitUntil([&] { return cleaned && !installs.isEmpty(); }, 60000));
    EXPECT_EQ(installs, (QList<QPair<int, bool>>{qMakePair(43, true)}));
    EXPECT_EQ(ReadBytes(ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url)), QByteArray("forty-three"));
}

// An install asked while the clean-up runs waits for its end (the scene
// counts as installing meanwhile), so the clean-up never takes a package an
// install has begun to read; then it installs as usual.
TEST_F(SceneOpeningTest, AnInstallAskedDuringTheCleanUpWaitsForItsEnd)
{
    ShipEngine();
    const QString name = "scene_44_v1.voqvr";
    const QString url = "http://127.0.0.1/static/scenes/" + name;
    ASSERT_TRUE(ScenePackageBuilder::Scene(name.toStdString(), ServerConfig::ScenePackagePassphrase(), "forty-four")
                    .Build((root + name).toStdString()));
    ItemDataModel item;
    item.Set_Kind(1);
    item.Set_Id(44);
    item.Set_ExpandJson(R"({"id":44,"source":1,"ue4Uri":"http://127.0.0.1/static/scenes/scene_44_v1.voqvr"})");
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(item);
    RecordOwnScenePackage(44, name);
    // The engine is in place already: only the clean-up can hold the install.
    UpdateEngineToLocal();
    ASSERT_TRUE(WaitUntil([&] { return !caller->EngineCopy()->IsRunning(); }, 60000));
    QStringList order;
    QObject::connect(caller, &UE4_Caller::signalSceneFinishedInstall, &context,
                     [&](int id, bool ok) { order << QString("installed %1 %2").arg(id).arg(ok); });
    const QString installed = ScenePlayerPaths::InstalledPackage(hub->GetModelDownloadDir(), url);
    const auto handlers = [this] { return caller->findChildren<UE4FileHandler *>().size(); };
    const int handlersBefore = handlers();
    {
        transfertest::PoolHold hold;
        DeleteUnusedScenePackages([&order] { order << "cleaned"; });
        ASSERT_TRUE(caller->InstallDownloadedPackage(44));
        EXPECT_TRUE(caller->IsSceneInstalling(44));
        // The install has not begun: no handler is there to read the package.
        EXPECT_EQ(handlers(), handlersBefore);
        transfertest::Spin(100);
        EXPECT_TRUE(order.isEmpty()) << order.join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(installed));
        EXPECT_TRUE(QFileInfo::exists(root + name));
    }
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 2; }, 60000)) << order.join(", ").toStdString();
    EXPECT_EQ(order, (QStringList{"cleaned", "installed 44 1"}));
    EXPECT_EQ(ReadBytes(installed), QByteArray("forty-four"));
    EXPECT_FALSE(caller->IsSceneInstalling(44));
}

} // namespace
