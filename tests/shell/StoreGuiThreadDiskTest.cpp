// After the first paint the GUI thread reads nothing of the store: a copy of
// this program walks a sign-in through the login window, a 下载, the user
// centre (each entry of its menu, the downloading scenes among them), a
// downloaded scene's card pressed to download its gone package again, a
// material's detail, a delete of a downloaded scene and the plans the player
// saved (two saves, the page of them, 上架 with its form, the bar's 删除 and a
// card's delete), with the slow disk
// (bench/support/SlowDisk.c) delaying every read and every file lock below
// its folders, and reports the calls the GUI thread made on the store's
// files ("u", its log "u-wal" and the log's index "u-shm") while the disk was
// let loose.

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "data/session/Cache_DataDriver.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "library/materials/FormMatItemDetail.h"
#include "login/LoginScreen.h"
#include "platform-sim/MaterialState.h"
#include "platform-sim/RuntimeState.h"
#include "shell/SignedInHubTest.h"
#include "support/OwnScenePackage.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"
#include "support/AnsweringAsker.h"
#include "support/PlayerPlan.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/projects/forms/FormUserUploadProjectScene.h"
#include "usercenter/projects/standard/MyProjectPageStandard.h"
#include "usercenter/projects/standard/MyProjectPageStandardListView.h"
#include "usercenter/projects/standard/MyProjectPageStandard_Frame.h"
#include "usercenter/projects/standard/MyProjectPageStandard_OptBar.h"
#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"
#include "usercenter/scenes/UserCenterPageSceneLib.h"
#include "widgets/lists/ListTableCore.h"

#include "data/transfers/TransferTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <memory>

void VoqInitResources();

// Named apart: the test sources are compiled in batches.
namespace storeguidisk {

const char kChild[] = "VOQ_STORE_GUI_DISK_CHILD";
const int kMaterial = 7101;
const int kGoneScene = 3;

// ----- the copy's side -----

class StoreGuiThreadChild : public SignedInHubTest
{
protected:
    QString SceneUri(int id)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return QString::fromStdString(server->sim().area<sim::RuntimeState>().scenes.at(id).ue4Uri);
    }

    // Nothing of the program's under way: no list load, no pool job, no
    // store job; what they answer taken.
    static bool Settle()
    {
        return WaitUntil([] {
            MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob([](LocalStoreDataDriver *) {});
            QCoreApplication::processEvents();
            return ListTableCore::running_loads() == 0 && OffThreadJob::Pool()->activeThreadCount() == 0;
        });
    }

    // The player saves a plan, and the plans page lists it.
    static bool PlayerSaves(UiDriverManager *hub, MyProjectPageStandard *page, const std::string &createTime)
    {
        const int before = page->Frame()->ViewTable()->Cards().size();
        Json::Value plan = PlayerPlan(createTime, "demo");
        plan["ueVer"] = 411;
        hub->SaveProjectSceneFromPlayer(plan);
        return WaitUntil([&] { return page->Frame()->ViewTable()->Cards().size() == before + 1; }) && Settle();
    }
};

TEST_F(StoreGuiThreadChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by StoreGuiThreadDisk, in a copy with the slow disk";
    const SlowDiskControls disk;
    ASSERT_TRUE(disk.Loaded()) << "the slow disk is not loaded";
    VoqInitResources();

    // While the disk is fast: a downloaded scene with its player package and
    // its own downloaded package (the delete's), a material (the detail's),
    // the login window and the user centre.
    MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader()->StopLoop();
    const QString pressed = SceneUri(1);
    const QString deleted = SceneUri(4);
    QString pak, package;
    WriteInstalledScene(4, deleted, "scene_4_v1 (1).voqvr", &pak, &package);
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(4);
    scene.Set_ExpandJson(QString(R"({"id":4,"ue4Uri":"%1"})").arg(deleted).toStdString());
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(scene);
    MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadedScene(4);
    // A downloaded scene whose installed package is gone (its card says
    // "已被删" and downloads it again when pressed).
    const QString gone = SceneUri(kGoneScene);
    ItemDataModel goneScene;
    goneScene.Set_Kind(1);
    goneScene.Set_Id(kGoneScene);
    goneScene.Set_ExpandJson(QString(R"({"id":%1,"ue4Uri":"%2"})").arg(kGoneScene).arg(gone).toStdString());
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(goneScene);
    MMSCMibSingleton<Cache_DataDriver>::instance()->AddLoadedScene(kGoneScene);
    {
        sim::SimMaterial material;
        material.json = sim::materialJson(kMaterial, "样品", 3, 1, 0);
        sim::addMaterial(server->sim(), material);
    }
    auto login = std::make_unique<LoginScreen>();
    login->show();
    auto centre = std::make_unique<MainPageUserCenter>(nullptr);
    centre->resize(1100, 760);
    auto detail = std::make_unique<FormMatItemDetail>(nullptr);
    ASSERT_TRUE(Settle());
    const QString data = QDir::cleanPath(UserDataDir);
    const QStringList storeFiles = {data + "/u", data + "/u-wal", data + "/u-shm"};

    UE4_Caller *player = MMSCMibSingleton<UE4_Caller>::instance();
    // From here on the GUI thread's calls are counted. The sign-in through
    // the login window, to the session's start and its loads...
    disk.clear();
    disk.hold(0);
    auto signedIn = std::make_shared<int>(0);
    QObject::connect(login.get(), &LoginScreen::signal_call_login_after_succ, login.get(), [signedIn] { ++*signedIn; });
    login->SetUserAndPassword("demo", "demo123");
    login->m_Login(0);
    const bool signInEnded = WaitUntil([&] { return *signedIn > 0; }, 60000) && Settle();
    // ... 下载 pressed, to the end of the press...
    auto ended = std::make_shared<bool>(false);
    hub->DownloadScene(1, pressed, QStringLiteral("场景1"), -1, -1, [ended] { *ended = true; });
    const bool pressEnded = WaitUntil([&] { return *ended; }) && Settle();
    // ... the user centre from the title bar, and each entry of its menu...
    hub->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiUserCenterPage);
    bool centreShown = Settle();
    for (int entry : MainPageUserCenter::MenuOrder()) {
        centre->Slot_BtnMenuClicked(entry);
        centreShown = Settle() && centreShown;
    }
    // ... the card of the downloaded scene whose package is gone, pressed:
    // its box answered OK, it downloads the scene again...
    bool cardPressed = false;
    {
        SceneLoadedListView *loaded = centre->sceneLibPage()->LoadedList();
        loaded->Reload();
        const auto goneCard = [loaded]() -> SceneLoadedListView_RowItem * {
            for (SceneLoadedListView_RowItem *shown : loaded->View()->Cards()) {
                if (shown->SceneId() == kGoneScene && !shown->StatusPending())
                    return shown;
            }
            return nullptr;
        };
        SceneLoadedListView_RowItem *card = nullptr;
        if (Settle() && WaitUntil([&] { return (card = goneCard()) != nullptr; })
            && card->GetStatus() == SceneLoadedListView_RowItem::LocalDeleted) {
            AnsweringAsker asker(0);
            card->slot_btn_operation_clicked();
            cardPressed = WaitUntil([&] { return history->GetDownloadingIds(true).contains(kGoneScene); }) && Settle();
        }
    }
    // ... a material's detail...
    detail->Slot_ReloadThisUI("FormMatItemDetail", QString("{\"id\": %1}").arg(kMaterial));
    const bool detailShown = Settle();
    // ... and the downloaded scene deleted, as its card deletes it, to its
    // files off their names.
    MMSCMibSingleton<Cache_DataDriver>::instance()->RemoveLoadedScene(
        4, hub, [this, deleted] { hub->DeleteLoadedSceneFile(4, deleted); });
    const bool deleteEnded =
        WaitUntil([&] { return !QFileInfo::exists(pak) && !player->IsPakBeingRemoved(pak); }) && Settle();
    // ... and the plans the player saved: two saves, the page of them...
    auto plans = std::make_unique<MyProjectPageStandard>(nullptr);
    plans->resize(1100, 700);
    plans->show();
    plans->Refresh(false);
    const bool plansShown = Settle() && PlayerSaves(hub, plans.get(), "2026-05-01 10:00:00")
                      && PlayerSaves(hub, plans.get(), "2026-05-02 10:00:00");
    const auto cards = [&plans] { return plans->Frame()->ViewTable()->Cards(); };
    bool putOnSale = false;
    bool barDeleted = false;
    bool cardDeleted = false;
    if (plansShown) {
        // ... 上架 on one, its form filled in...
        auto form = std::make_unique<FormUserUploadProjectScene>(nullptr);
        QObject::connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, form.get(),
                         [&form](QString key, QString text) { form->Slot_ReloadThisUI(key, text); });
        cards().first()->Slot_btn_choose_clicked();
        plans->OptBar()->Slot_btn_put_on_sale_clicked();
        putOnSale = WaitUntil([&] { return form->PlanLoaded(); }) && Settle();
        // ... the bar's 删除 of it, and a card's delete of the other.
        AnsweringAsker asker(0);
        plans->OptBar()->Slot_btn_item_delete_clicked();
        barDeleted = WaitUntil([&] { return cards().size() == 1; }) && Settle();
        cards().first()->slot_btn_operation_delete_clicked();
        cardDeleted = WaitUntil([&] { return cards().isEmpty(); }) && Settle();
    }
    disk.hold(1);

    long onStore = 0;
    QStringList calls;
    for (const SlowDiskControls::Call &call : disk.Calls(-1, 24)) {
        if (!storeFiles.contains(call.path))
            continue;
        ++onStore;
        calls << QString("%1 %2 [%3]").arg(call.kind).arg(call.path, call.chain);
    }
    PrintSlowDiskResult("ended", QString("sign-in %1, press %2, centre %3, card's press %4, detail %5, delete %6")
                       .arg(signInEnded)
                       .arg(pressEnded)
                       .arg(centreShown)
                       .arg(cardPressed)
                       .arg(detailShown)
                       .arg(deleteEnded));
    PrintSlowDiskResult("plans", QString("shown %1, put on sale %2, bar's delete %3, card's delete %4")
                                     .arg(plansShown)
                                     .arg(putOnSale)
                                     .arg(barDeleted)
                                     .arg(cardDeleted));
    bool recordedDownload = false;
    RecordOf(1, &recordedDownload);
    history->CancelDownloading(1);
    history->CancelDownloading(kGoneScene);
    PrintSlowDiskResult("started", recordedDownload ? "yes" : "no");
    // The reads and locks of every other thread (the store's included).
    PrintSlowDiskResult("other_calls", QString::number(disk.delayed(512 | 1024, 0) - disk.delayed(512 | 1024, 1)));
    PrintSlowDiskResult("gui_store_calls", QString::number(onStore));
    PrintSlowDiskResult("gui_store_call_chains", calls.join(" | "));
    plans.reset();
    detail.reset();
    centre.reset();
    login.reset();
    Settle();
}

// ----- the test's side -----

TEST(StoreGuiThreadDisk, TheGuiThreadReadsNothingOfTheStoreInASignInADownloadTheUserCentreADetailADeleteAndPlans)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#else
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = QFileInfo(scratch.path()).canonicalFilePath();
    const SlowDiskCopyRun run = RunCopyOnSlowDisk(QStringLiteral(VOQ_SLOW_DISK_LIBRARY), folder, kChild,
                                                  QStringLiteral("StoreGuiThreadChild.Runs"), "read,lock");
    ASSERT_TRUE(run.ended) << "the copy did not end";
    const QString output = run.output;
    const auto value = [&run](const QString &key) { return run.Value(key); };
    ASSERT_EQ(run.exitCode, 0) << output.right(4000).toStdString();
    ASSERT_EQ(value("ended"), "sign-in 1, press 1, centre 1, card's press 1, detail 1, delete 1")
        << output.right(4000).toStdString();
    ASSERT_EQ(value("plans"), "shown 1, put on sale 1, bar's delete 1, card's delete 1")
        << output.right(4000).toStdString();
    EXPECT_EQ(value("started"), "yes");
    // The slow disk saw the other threads' reads and locks (so it sees such
    // calls at all)...
    EXPECT_GT(value("other_calls").toLong(), 0);
    // ... and none of the GUI thread's on the store's files.
    EXPECT_EQ(value("gui_store_calls"), QString("0")) << value("gui_store_call_chains").toStdString();
#endif
}

} // namespace storeguidisk
