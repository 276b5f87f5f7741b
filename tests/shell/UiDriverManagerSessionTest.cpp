// The hub's session start: the data loads on the login thread and the engine
// steps on the GUI thread, with the demo user signed in on the stand-in.
#include "app/AppPaths.h"
#include "app/ApiPaths.h"
#include "app/OffThreadJob.h"
#include "app/ServerConfig.h"
#include "data/records/ItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/records/TransferDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/loops/SkpFileLoopDownloader2.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/LocalEngineCopy.h"
#include "engine/UE4_Caller.h"
#include "library/materials/I_MainPageMatCenter.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MainPageMatCenterForBrand.h"
#include "login/LoginScreen.h"
#include "platform/MachineIdentity.h"
#include "shell/SignedInHubTest.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/OwnScenePackage.h"
#include "support/ScenePackageBuilder.h"
#include "support/SimFaults.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "widgets/lists/ListTableCore.h"

#include "data/transfers/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// The material centre pages alive (one deleted later counts until it goes).
QList<I_MainPageMatCenter *> MatCentrePages()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<I_MainPageMatCenter *> pages;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *page = qobject_cast<I_MainPageMatCenter *>(w))
            pages << page;
    return pages;
}

class SessionStartTest : public SignedInHubTest
{
protected:
    void TearDown() override
    {
        // What a sign-in handed to the pool works in this test's folders.
        OffThreadJob::WaitForAll();
        // The pages and the login window a login or logout made.
        for (I_MainPageMatCenter *page : MatCentrePages())
            delete page;
        hub->UnregisterPage(UiDriverManager::UiMatCenterPage);
        delete hub->GetLoginScreen();
        SignedInHubTest::TearDown();
    }

    LocalEngineCopy *EngineCopy() { return MMSCMibSingleton<UE4_Caller>::instance()->EngineCopy(); }

    // A sign-in, then the end of the engine copy it started and of whatever
    // else it handed to the pool.
    void SignInAgainAndSettle()
    {
        bool ended = false;
        QObject context;
        QObject::connect(EngineCopy(), &LocalEngineCopy::Signal_CopyEnded, &context, [&ended] { ended = true; });
        hub->OnLoginSucceeded();
        EXPECT_TRUE(WaitUntil([&ended] { return ended; }));
        OffThreadJob::WaitForAll();
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->WaitForPostedJobs();
    }

    // Result of the user's record of a scene download; -1 without one.
    int ResultOf(int sceneId)
    {
        bool found = false;
        const TransferDataModel record = RecordOf(sceneId, &found);
        return found ? record.Get_ResultType() : -1;
    }

};

TEST_F(SessionStartTest, LoadDataAfterLoginReadsTheHistoryOfTheLastRunAgain)
{
    history->AddSceneDownloadRecord(41); // running when the program ended
    history->AddSceneDownloadRecord(42);
    history->AddSceneDownloadRecord(43);
    QMap<int, TransferDataModel> records;
    history->GetTransferRecords(&records);
    for (const TransferDataModel &record : records) {
        if (record.Get_Id() == 42)
            history->SetTransferResultWithSizes(record, 5);
    }
    history->slot_ModelFile_Finishedloading(43, true);
    ASSERT_EQ(ResultOf(41), 0);

    hub->LoadDataAfterLogin();
    EXPECT_EQ(ResultOf(41), 3);
    EXPECT_EQ(ResultOf(42), 5);
    EXPECT_EQ(ResultOf(43), 2);

    // An offline session leaves the history alone and reads only the
    // catalogue's filter tables from the store.
    history->AddSceneDownloadRecord(44);
    Json::Value spaces(Json::arrayValue);
    spaces.append(Json::Value(Json::objectValue));
    spaces[0]["id"] = 6;
    spaces[0]["name"] = "书房";
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->SaveCategoryList(spaces, 1));
    SkItem_DataDriver *catalogue = MMSCMibSingleton<SkItem_DataDriver>::instance();
    catalogue->SetSpaces({});
    l1->ClearSession();
    ASSERT_FALSE(l1->IsOnlineLogin());
    hub->LoadDataAfterLogin();
    EXPECT_EQ(ResultOf(44), 0);
    EXPECT_EQ(catalogue->GetSpaceName(6), QString::fromUtf8("书房"));
    catalogue->SetSpaces({});
}

TEST_F(SessionStartTest, EachSignInPointsThePackageDownloaderAtTheDownloadFolder)
{
    SkpFileLoopDownloader2 *files = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetSkpFileDownloader();
    const QString other = home.path() + "/elsewhere/";
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetModelDownloadDir(other);
    hub->OnLoginSucceeded();
    EXPECT_EQ(files->GetTmpFolder(), other);
    EXPECT_EQ(files->GetFinalFolder(), other);
}

TEST_F(SessionStartTest, EachSignInBringsTheEngineUpToDateAndClearsUnusedPackages)
{
    const QString shipped = AppDir + "nbEngine/WindowsNoEditor/Nimbrel.exe";
    const QString installed = root + "nbEngine/WindowsNoEditor/Nimbrel.exe";
    const QString content = root + "nbEngine/WindowsNoEditor/Nimbrel/Content/Paks/base.pak";
    WriteBytes(shipped, "engine");
    WriteBytes(AppDir + "nbEngine/WindowsNoEditor/Nimbrel/Content/Paks/base.pak", "base");
    // A package the program downloaded and installed and never removed, and
    // a file of the user's that no record names.
    WriteBytes(root + "left over.voqvr", "a finished download names it");
    RecordOwnScenePackage(945, "left over.voqvr");
    ItemDataModel scene;
    scene.Set_Kind(1);
    scene.Set_Id(945);
    scene.Set_ExpandJson(R"({"id":945,"ue4Uri":"http://127.0.0.1/left%20over.voqvr"})");
    ASSERT_TRUE(MMSCMibSingleton<LocalStoreDataDriver>::instance()->AddLoadedScene(scene));
    WriteBytes(root + "the user's.voqvr", "no download names it");
    // A package whose download finished and whose install the program's end
    // overtook: the sign-in installs it.
    const QString url946 = "http://127.0.0.1/static/scenes/scene_946_v1.voqvr";
    ASSERT_TRUE(ScenePackageBuilder::Scene("scene_946_v1.voqvr", ServerConfig::ScenePackagePassphrase(), "nine four six")
                    .Build((root + "scene_946_v1.voqvr").toStdString()));
    ItemDataModel overtaken;
    overtaken.Set_Kind(1);
    overtaken.Set_Id(946);
    overtaken.Set_ExpandJson(QString(R"({"id":946,"source":1,"ue4Uri":"%1"})").arg(url946).toStdString());
    MMSCMibSingleton<Cache_DataDriver>::instance()->CacheItem(overtaken);
    RecordOwnScenePackage(946, "scene_946_v1.voqvr");
    ASSERT_EQ(ScenePlayerPaths::Program(hub->GetModelDownloadDir(), ProgramDir(), "4.8"), installed);

    // The sign-in returns before the disk is asked: workers, held here, copy
    // the engine and remove the package, and the record forgets it after.
    {
        transfertest::PoolHold hold;
        hub->OnLoginSucceeded();
        transfertest::Spin(30);
        EXPECT_TRUE(EngineCopy()->IsRunning());
        EXPECT_FALSE(QFileInfo::exists(installed));
        EXPECT_TRUE(QFileInfo::exists(root + "left over.voqvr"));
        EXPECT_EQ(RecordOf(945).Get_PackageFile(), "left over.voqvr");
    }
    ASSERT_TRUE(WaitUntil([&] { return !EngineCopy()->IsRunning() && RecordOf(945).Get_PackageFile().isEmpty(); }));
    EXPECT_EQ(ReadBytes(installed), QByteArray("engine"));
    EXPECT_EQ(QFileInfo(installed).lastModified(), QFileInfo(shipped).lastModified());
    EXPECT_FALSE(QFileInfo::exists(root + "left over.voqvr"));
    EXPECT_EQ(ReadBytes(root + "the user's.voqvr"), QByteArray("no download names it"));
    ASSERT_TRUE(WaitUntil([&] { return MMSCMibSingleton<Cache_DataDriver>::instance()->IsSceneLoaded(946); }));
    EXPECT_EQ(ReadBytes(ScenePlayerPaths::InstalledPackage(root, url946)), QByteArray("nine four six"));

    // Unchanged engine: the next sign-in copies nothing.
    WriteBytes(content, "kept");
    SignInAgainAndSettle();
    EXPECT_EQ(ReadBytes(content), QByteArray("kept"));

    // An update of the program brings a newer engine.
    WriteBytes(shipped, "engine 2");
    QFile file(shipped);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(installed).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    SignInAgainAndSettle();
    EXPECT_EQ(ReadBytes(installed), QByteArray("engine 2"));
    EXPECT_EQ(ReadBytes(content), QByteArray("base"));
}

using SessionPagesTest = SessionStartTest;

TEST_F(SessionPagesTest, EachLoginLeavesOneMaterialCentrePageOfTheAccountsKind)
{
    struct Step {
        const char *account;
        const char *password;
        bool brandPage;
    };
    const Step steps[] = {
        {"demo", "demo123", false},
        {"brand", "brand123", true},  // brand-only: "material_tag" 2
        {"demo", "demo123", false},
    };
    QPointer<QWidget> previous;
    for (const Step &step : steps) {
        ASSERT_NO_FATAL_FAILURE(SignInBoth(QString::fromUtf8(step.account), step.password));
        EXPECT_EQ(hub->IsBrandOnlyAccount(), step.brandPage) << step.account;
        hub->OnLoginSucceeded();
        ASSERT_TRUE(WaitUntil([&] { return !hub->IsMatCentreDue(); }));
        QWidget *page = hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage);
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page, previous.data()) << step.account;
        EXPECT_EQ(qobject_cast<MainPageMatCenterForBrand *>(page) != nullptr, step.brandPage) << step.account;
        EXPECT_EQ(qobject_cast<MainPageMatCenter *>(page) != nullptr, !step.brandPage) << step.account;
        // The old page goes by deleteLater (a page another test left behind
        // may still stand beside the new one).
        EXPECT_TRUE(WaitUntil([&] {
            MatCentrePages();  // delivers the deferred deletions
            return previous.isNull();
        })) << step.account;
        previous = page;
    }
}

// The sign-in's turn of the event loop leaves the material centre page to a
// turn of its own; a press of its tab before that makes it at once.
TEST_F(SessionPagesTest, TheMaterialCentrePageIsMadeAfterTheSignInsTurnOrWhenItsTabComesFirst)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    hub->OnLoginSucceeded();
    EXPECT_TRUE(hub->IsMatCentreDue());
    EXPECT_EQ(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), nullptr);
    hub->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiMatCenterPage);
    EXPECT_FALSE(hub->IsMatCentreDue());
    QPointer<QWidget> first = hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisibleTo(first->parentWidget()));
    EXPECT_TRUE(qobject_cast<I_MainPageMatCenter *>(first.data())->IsGridMade());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), first);  // made once

    // The next sign-in keeps the old page until its own turn; the new page
    // comes without its grid, which takes a turn of its own after it.
    hub->OnLoginSucceeded();
    EXPECT_EQ(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), first);
    ASSERT_TRUE(WaitUntil([&] { return hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage) != first.data(); }));
    auto *second = qobject_cast<I_MainPageMatCenter *>(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsGridMade());
    EXPECT_TRUE(hub->IsMatCentreDue());
    ASSERT_TRUE(WaitUntil([&] { return !hub->IsMatCentreDue(); }));
    EXPECT_EQ(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), second);
    EXPECT_TRUE(second->IsGridMade());
    // The first goes by deleteLater (a page another test left behind may
    // still stand beside the new one).
    EXPECT_TRUE(WaitUntil([&] {
        MatCentrePages();  // delivers the deferred deletions
        return first.isNull();
    }));
}

// A page made with its grid left for a later turn makes it when it is used
// first: a refresh, a reset of its choices.
TEST_F(SessionPagesTest, APageWhoseGridIsStillDueMakesItWhenFirstUsed)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    const std::vector<std::pair<const char *, std::function<void(I_MainPageMatCenter &)>>> uses = {
        {"refresh", [](I_MainPageMatCenter &page) { page.Refresh(true, false); }},
        {"reset", [](I_MainPageMatCenter &page) { page.ResetFilters(false); }},
    };
    for (const auto &use : uses) {
        SCOPED_TRACE(use.first);
        for (const bool brand : {false, true}) {
            std::unique_ptr<I_MainPageMatCenter> page;
            if (brand)
                page = std::make_unique<MainPageMatCenterForBrand>(true);
            else
                page = std::make_unique<MainPageMatCenter>(true);
            EXPECT_FALSE(page->IsGridMade());
            use.second(*page);
            EXPECT_TRUE(page->IsGridMade()) << brand;
            WaitForListLoads();
        }
    }
}

TEST_F(SessionPagesTest, ALoginWhileTheOldPageIsStillLoadingLeavesItAlone)
{
    hub->OnLoginSucceeded();
    ASSERT_TRUE(WaitUntil([&] { return !hub->IsMatCentreDue(); }));
    auto *old = qobject_cast<MainPageMatCenter *>(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage));
    ASSERT_NE(old, nullptr);
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 1500;
    server->sim().addFault("/" + API_MATERIAL_PAGE, slow);
    old->Refresh(true, false);
    WaitUntil([] { return ListTableCore::running_loads() > 0; });
    ASSERT_GT(ListTableCore::running_loads(), 0);

    const QPointer<MainPageMatCenter> oldPage(old);
    hub->OnLoginSucceeded();  // the old page goes while its grid loads
    ASSERT_TRUE(WaitUntil([&] { return !hub->IsMatCentreDue(); }));
    EXPECT_NE(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), old);
    WaitUntil([] { return ListTableCore::running_loads() == 0; });
    EXPECT_EQ(ListTableCore::running_loads(), 0);
    // The old page goes by deleteLater, after its pictures' answers (a page
    // another test left behind may still stand beside the new one).
    EXPECT_TRUE(WaitUntil([&] {
        MatCentrePages();  // delivers the deferred deletions
        return oldPage.isNull();
    }));
}

TEST_F(SessionPagesTest, LogoutEndsTheSessionAndShowsTheLoginWindowUnlessModeOne)
{
    for (int mode : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        hub->OnLoginSucceeded();
        ASSERT_TRUE(WaitUntil([&] { return !hub->IsMatCentreDue(); }));
        int logOuts = 0;
        QObject context;
        QObject::connect(hub, &UiDriverManager::signal_LogOut, &context, [&] { ++logOuts; });
        hub->Logout(mode);
        EXPECT_EQ(logOuts, 1) << mode;
        EXPECT_TRUE(l1->GetUserName().isEmpty()) << mode;
        EXPECT_FALSE(hub->IsLoggedIn()) << mode;
        LoginScreen *login = hub->GetLoginScreen();
        EXPECT_EQ(login != nullptr, mode != 1) << mode;
        // The material centre page stays until the next login replaces it.
        EXPECT_NE(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage), nullptr);
    }
}

} // namespace
