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
#include "shell/MainWindow.h"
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
#include "widgets/kit/windows/SlicedBuild.h"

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

// A page made with its parts and its grid left to the steps of a build
// makes what is left when it is used first: a refresh, a reset of its
// choices, a sort order.
TEST_F(SessionPagesTest, APageWhoseGridIsStillDueMakesItWhenFirstUsed)
{
    ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
    const std::vector<std::pair<const char *, std::function<void(I_MainPageMatCenter &)>>> uses = {
        {"refresh", [](I_MainPageMatCenter &page) { page.Refresh(true, false); }},
        {"reset", [](I_MainPageMatCenter &page) { page.ResetFilters(false); }},
        {"sort", [](I_MainPageMatCenter &page) { page.Slot_SceneOrderBy(1); }},
    };
    for (const auto &use : uses) {
        SCOPED_TRACE(use.first);
        for (const bool brand : {false, true}) {
            // Never started: only a use runs its steps.
            SlicedBuild build;
            std::unique_ptr<I_MainPageMatCenter> page;
            if (brand)
                page = std::make_unique<MainPageMatCenterForBrand>(&build);
            else
                page = std::make_unique<MainPageMatCenter>(&build);
            EXPECT_FALSE(page->IsGridMade());
            EXPECT_EQ(page->Searcher(), nullptr);
            use.second(*page);
            EXPECT_TRUE(page->IsGridMade()) << brand;
            EXPECT_TRUE(build.IsDone()) << brand;
            EXPECT_NE(page->Searcher(), nullptr) << brand;
            EXPECT_NE(page->StylePopup(), nullptr) << brand;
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

// The main window with its pages, the login window it opens, and the login
// worker's two answers to a sign-in as it sends them (queued one behind the
// other): the sign-in's start, then the login window's "signed in".
class SignInTurnsTest : public SessionStartTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SessionStartTest::SetUp());
        window = std::make_unique<MainWindow>(nullptr, false);
        ASSERT_TRUE(window->InitWindow());
        ASSERT_TRUE(hub->BuildMainWindow());
        login = hub->GetLoginScreen();
        ASSERT_NE(login, nullptr);
        login->show();
        library = hub->GetRegisteredUi(UiDriverManager::UiSceneLibPage);
        ASSERT_NE(library, nullptr);
        // Another page before the sign-in: the library's coming is seen.
        hub->SwitchPage(UiDriverManager::UiUserCenterPage);
        ASSERT_FALSE(library->isVisibleTo(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        SessionStartTest::TearDown();
    }

    // The login window's "signed in", queued as the worker's emit is.
    void PostSignedIn()
    {
        LoginScreen *screen = login.data();
        QMetaObject::invokeMethod(screen, [screen] { emit screen->send_message(1); }, Qt::QueuedConnection);
    }

    // Runs the event loop until the sign-in's turns and the material centre
    // page's are over, noting at which of the loop's own deliveries (a timer,
    // a queued call) each thing was first seen (-1: never). A turn is one
    // such delivery, so two things made in one turn are seen at the same
    // one. (An iteration of the loop is no turn: on a loaded machine the
    // pause between two turns has passed before the loop's look at its
    // timers, and one iteration delivers both.)
    struct Seen
    {
        int libraryShown = -1;
        int windowShown = -1;
        int loginHidden = -1;
        int pageMade = -1;
        int gridMade = -1;
        int pageHosted = -1;
    };
    class TurnWatch : public QObject
    {
    public:
        explicit TurnWatch(std::function<void()> look) : m_look(std::move(look)) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall) {
                m_look();
                ++deliveries;
            }
            return false;
        }
        int deliveries = 0;

    private:
        std::function<void()> m_look;
    };
    Seen RunTurns()
    {
        Seen seen;
        TurnWatch *watchRef = nullptr;
        const auto look = [&] {
            const int at = watchRef ? watchRef->deliveries : 0;
            const auto note = [at](int &first, bool now) {
                if (first < 0 && now)
                    first = at;
            };
            auto *page = qobject_cast<I_MainPageMatCenter *>(hub->GetRegisteredUi(UiDriverManager::UiMatCenterPage));
            note(seen.libraryShown, library->isVisibleTo(window.get()));
            note(seen.windowShown, window->isVisible());
            note(seen.loginHidden, login && !login->isVisible());
            note(seen.pageMade, page != nullptr);
            note(seen.gridMade, page && page->IsGridMade());
            note(seen.pageHosted, page && page->parentWidget() != nullptr);
        };
        TurnWatch watch(look);
        watchRef = &watch;
        QCoreApplication::instance()->installEventFilter(&watch);
        for (int iteration = 0; iteration < 5000; ++iteration) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!hub->AreSignInTurnsDue() && !hub->IsMatCentreDue())
                break;
        }
        QCoreApplication::instance()->removeEventFilter(&watch);
        look();
        return seen;
    }

    std::unique_ptr<MainWindow> window;
    QPointer<LoginScreen> login;
    QWidget *library = nullptr;
};

// What the windows make of a sign-in comes in turns of the event loop of its
// own, one thing a turn, in the order a person sees it: the library in the
// main window, the main window in the login window's place, the material
// centre page, its grid, the page in the host. (The sign-in's start and the
// login window's answer once ran in one turn, the library's refresh and the
// main window's making with them.)
TEST_F(SignInTurnsTest, TheSignInsWorkOnTheWindowsComesInTurnsOfItsOwnInTheOrderAPersonSeesIt)
{
    emit login->signal_call_login_after_succ();  // queued by its connection
    PostSignedIn();
    const Seen seen = RunTurns();
    EXPECT_GE(seen.libraryShown, 0);
    EXPECT_GT(seen.windowShown, seen.libraryShown);
    EXPECT_EQ(seen.loginHidden, seen.windowShown) << "the login window goes as the main window comes";
    EXPECT_GT(seen.pageMade, seen.windowShown);
    EXPECT_GT(seen.gridMade, seen.pageMade);
    EXPECT_GT(seen.pageHosted, seen.gridMade);
    EXPECT_EQ(hub->GetCurrentPageId(), int(UiDriverManager::UiSceneLibPage));
    EXPECT_FALSE(hub->IsMatCentreDue());
}

// A page chosen before the sign-in's turns came (a second start's command)
// stays chosen; a log-out before the main window's turn leaves it hidden.
TEST_F(SignInTurnsTest, WhatComesBeforeTheSignInsTurnsWins)
{
    const struct
    {
        const char *what;
        std::function<void(UiDriverManager *)> before;
        int page;
        bool windowShown;
        bool loginShown;
    } rows[] = {
        {"nothing", [](UiDriverManager *) {}, UiDriverManager::UiSceneLibPage, true, false},
        {"the user centre chosen",
         [](UiDriverManager *hub) { hub->SwitchPage(UiDriverManager::UiUserCenterPage); },
         UiDriverManager::UiUserCenterPage, true, false},
        // The log-out hides the login window too, the main window being hidden.
        {"a log-out", [](UiDriverManager *hub) { hub->Logout(0); }, UiDriverManager::UiSceneLibPage, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        window->hide();
        login->show();
        hub->SwitchPage(UiDriverManager::UiUserCenterPage);
        ASSERT_NO_FATAL_FAILURE(SignInBoth("demo", "demo123"));
        hub->OnLoginSucceeded();
        // The login window's answer is on its way, right behind.
        PostSignedIn();
        row.before(hub);
        RunTurns();
        const QWidget *page = hub->GetRegisteredUi(row.page);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisibleTo(window.get()));
        EXPECT_EQ(window->isVisible(), row.windowShown);
        EXPECT_EQ(login->isVisible(), row.loginShown);
    }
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
