// A plan delete looks at the player on a worker: a copy of this program asks
// for deletes of saved plans (by key, as a card deletes one, and by row id,
// as the bar does), the sibling tool's delete, and a tick of the outbox,
// while a player of its own runs from the engine folder below its download
// folder, with the slow disk (bench/support/SlowDisk.c) delaying every open,
// read and look at metadata below its folders and /proc; it reports the
// calls its GUI thread made there once the disk was let loose: the process
// list, the player's executable and the engine folders' links are a
// worker's to read.

#include "engine/BridgeFixture.h"

#include "engine/VRFrandle_Caller.h"
#include "player-sim/PlayerSimFiles.h"
#include "support/SlowDiskPreload.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

// Named apart: the test sources are compiled in batches.
namespace playerguidisk {

const char kChild[] = "VOQ_PLAYER_GUI_DISK_CHILD";
// Every kind the slow disk knows (SlowDisk.c).
const int kAllCalls = 2047;

// ----- the copy's side -----

class PlayerGuiThreadChild : public BridgeTest
{
protected:
    void TearDown() override
    {
        if (playerPid > 0)
            ::kill(pid_t(playerPid), SIGKILL);
        BridgeTest::TearDown();
    }

    // A plan the scene player saved, for the demo account.
    static void SavePlan(const std::string &createTime, const std::string &name)
    {
        Json::Value plan;
        plan["createTime"] = createTime;
        plan["planName"] = name;
        plan["account"] = "demo";
        ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveLoadedScene(plan));
    }

    qint64 playerPid = 0;
};

TEST_F(PlayerGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by PlayerGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";
    ASSERT_NO_FATAL_FAILURE(SignInBoth());

    // While the disk is fast: this program's own player (its name, run from
    // the engine folder below the download folder, with this home), which
    // says nothing; the processes as /proc lists them, its window as the X
    // server would; three saved plans.
    const QString build = root + "nbEngine/WindowsNoEditor/";
    ASSERT_TRUE(playersim::InstallPlayer(VOQ_PLAYER_SIM_PROGRAM, build));
    playersim::Switches switches;
    switches.window = false;
    switches.silent = true;
    switches.lifetimeMs = 120000;  // a broken run leaves no player behind
    const QString switchesFile = home.path() + "/player-switches.txt";
    WriteBytes(switchesFile, switches.ToText());
    QProcess player;
    player.setProgram(playersim::ShippingPath(build));
    player.setArguments({QStringLiteral("-voqport=%1").arg(caller->GetListenPort())});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(playersim::kSwitchesVariable), switchesFile);
    player.setProcessEnvironment(environment);
    ASSERT_TRUE(player.startDetached(&playerPid));
    const QString exe = QFileInfo(playersim::ShippingPath(build)).canonicalFilePath();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(QString("/proc/%1/exe").arg(playerPid)).symLinkTarget() == exe; }));
    ProcessTable::SetCurrent(nullptr);
    windows.Add(5, UE4_Caller::kWindowClass, UE4_Caller::kWindowTitleSM5);
    ASSERT_NO_FATAL_FAILURE(SavePlan("2024-03-01 10:00:00", "plan one"));
    ASSERT_NO_FATAL_FAILURE(SavePlan("2024-03-02 10:00:00", "plan two"));
    QMap<int, ListItemDataModel> plans;
    int pages = 0;
    ASSERT_TRUE(
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->QueryMyProjectScenes("demo", {}, plans, pages, 1, 10));
    int second = 0;
    for (const ListItemDataModel &row : plans)
        if (row.Get_Name() == "plan two")
            second = row.Get_Id();
    ASSERT_GT(second, 0);
    VRFrandle_Caller *tool = MMSCMibSingleton<VRFrandle_Caller>::instance();
    // The player's port as an earlier hello told it: the outbox's ticks look.
    caller->SetUePort(40001);
    // The program's paths and settings are read at its start, before the
    // first window.
    MMSCMibSingleton<AppPaths>::instance();
    int reloads = 0;
    QObject context;
    QObject::connect(hub, &UiDriverManager::Signal_GenericReloadUIByKeyName, &context, [&reloads] { ++reloads; });
    auto byRowsDone = std::make_shared<bool>(false);

    // From here on the GUI thread's calls are counted: a card's delete, the
    // bar's, the sibling tool's, each to its look's answer...
    disk.clear();
    disk.hold(0);
    hub->DeleteProjectScene("2024-03-01 10:00:00", QString(), "{}", "plan one");
    hub->DeleteProjectScenesByRowIds({second}, [byRowsDone](bool) { *byRowsDone = true; });
    tool->Slot_RequestUE4ToDeleteProject("{}", "tool plan");
    const bool deletesDecided = WaitUntil([&] {
        return reloads >= 1 && *byRowsDone && caller->DeletesUndecided() == 0 && tool->DeletesUndecided() == 0;
    });
    // ... and a tick of the outbox with the kept deletes loaded.
    caller->StartLoopHandleMsg();
    const bool loaded = WaitUntil([&] { return !caller->IsOutboxLoading(); });
    caller->HandleOneQueuedMsg();
    const bool ticked = WaitUntil([&] { return !caller->IsOutboxLooking() && !caller->IsOutboxRunning(); });
    disk.hold(1);

    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(-1, 24))
        calls << QString("%1 %2 [%3]").arg(call.kind).arg(call.path, call.chain);
    PrintSlowDiskResult("ended",
                        QString("deletes %1, loaded %2, ticked %3").arg(deletesDecided).arg(loaded).arg(ticked));
    PrintSlowDiskResult("gui_calls", QString::number(disk.delayed(kAllCalls, 1)));
    PrintSlowDiskResult("other_calls", QString::number(disk.delayed(kAllCalls, 0) - disk.delayed(kAllCalls, 1)));
    PrintSlowDiskResult("gui_call_chains", calls.join(" | "));
    // What was kept, and under which account.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    QMap<int, QString> kept;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ReadUE4UnhandledMsgs("demo", kept);
    PrintSlowDiskResult("kept", QString::number(kept.size()));
}

// ----- the test's side -----

TEST(PlayerGuiThreadDisk, APlanDeleteAndAnOutboxTickReadNothingOfTheDiskOrProcOnTheGuiThread)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(
        QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild, QStringLiteral("PlayerGuiThreadChild.Runs"),
        QStringLiteral("open,stat,access,mkdir,readlink,read"), 1, QStringLiteral("/proc"));
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("ended"), "deletes 1, loaded 1, ticked 1") << output.right(4000).toStdString();
    // The three deletes were kept (the player said no hello), under the account.
    EXPECT_EQ(value("kept"), "3");
    // The slow disk saw the workers' looks (so it sees such calls at all)...
    EXPECT_GT(value("other_calls").toLong(), 0);
    // ... and none of the GUI thread's.
    EXPECT_EQ(value("gui_calls"), "0") << value("gui_call_chains").toStdString();
#endif
}

} // namespace playerguidisk
