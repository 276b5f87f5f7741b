// The UI hub's side of the start and end of a session: the login window and
// the remembered login, the data loads that follow a login, the user in the
// title bar and the remembered login-window choices.
#include "shell/UiDriverManager.h"

#include <QTimer>

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/StartupWarmUp.h"
#include "app/UserConfig.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/RememberedPassword.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4FileHandler.h"
#include "engine/UE4_Caller.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MainPageMatCenterForBrand.h"
#include "login/LoginScreen.h"
#include "shell/MainMiddle.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/windows/SlicedBuild.h"

#include <QTimer>

#include <memory>

namespace {

// The command line of a start with "/external", kept by start-up in tmp.ini.
QString PendingOutsideCommand()
{
    QString command;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("LastExternalAgrs", command);
    return command;
}

} // namespace

void UiDriverManager::showAutoLogin()
{
    LoginScreen *login = GetLoginScreen();
    const bool created = !login;
    if (created)
        login = new LoginScreen();  // registers itself under UI id 4

    // Started at log-on the window waits hidden in the tray; otherwise a new
    // or visible window is shown and a hidden one stays hidden.
    const bool autoStart = m_mainWindow && m_mainWindow->IsAutoStart();
    if (autoStart)
        login->hide();
    else if (created || !login->isHidden()) {
        // The start-up's OpenGL driver is started before a window is created.
        StartupWarmUp::BeforeFirstWindow(login);
        login->show();
    }

    CommonDataDriver *identity = GetCommonDataDriver();
    RememberedPassword *kept = identity ? identity->GetRememberedPassword() : nullptr;
    if (!kept || kept->IsSettled()) {
        FillFromRememberedLogin(login, created);
        return;
    }
    // The keyring has not answered yet: the window is filled when it has,
    // unless the person has begun to type or sign in by then.
    const QString shownAccount = login->accountEdit()->text();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(kept, &RememberedPassword::Settled, login, [this, login, created, shownAccount, once] {
        disconnect(*once);
        if (login->accountEdit()->text() != shownAccount || !login->passwordEdit()->text().isEmpty()
            || MMSCMibSingleton<Login_DataDriver>::instance()->IsLoggingIn())
            return;
        FillFromRememberedLogin(login, created);
    });
}

void UiDriverManager::FillFromRememberedLogin(LoginScreen *login, bool created)
{
    std::string account;
    std::string password;
    bool autoLogin = false;
    if (UserConfig *config = GetUserConfig()) {
        account = config->GetLastAccount();
        password = config->GetLastPassword();
        autoLogin = config->IsAutoLogin();
    }
    const bool autoStart = m_mainWindow && m_mainWindow->IsAutoStart();
    if (account.empty() || password.empty()) {
        if (!created)
            login->m_Login(1);
        return;
    }
    if (autoLogin || autoStart) {
        login->SetUserAndPassword(account, password);
        return;
    }
    if (PendingOutsideCommand().contains("/external")) {
        login->SetUserAndPassword(account, password);
        login->m_Login(1);
        return;
    }
    login->SetUserAndPassword(account, std::string());
}

void UiDriverManager::ShowLoginScreen()
{
    LoginScreen *login = GetLoginScreen();
    if (!login)
        login = new LoginScreen();
    login->setVisible(m_mainWindow && m_mainWindow->isVisible());
    if (m_mainWindow)
        m_mainWindow->hide();
}

void UiDriverManager::ShowLoginScreenNormal()
{
    if (MMSCMibSingleton<Login_DataDriver>::instance()->IsLoggingIn())
        return;
    LoginScreen *login = GetLoginScreen();
    if (!login)
        login = new LoginScreen();
    login->showNormal();
    if (m_mainWindow)
        m_mainWindow->hide();
}

void UiDriverManager::SaveLastLogin(const std::string &account, const std::string &password)
{
    UserConfig *config = GetUserConfig();
    if (!config)
        return;
    // The keeper first: a keyring answer still on its way then leaves the
    // record to this login.
    CommonDataDriver *identity = GetCommonDataDriver();
    if (RememberedPassword *kept = identity ? identity->GetRememberedPassword() : nullptr)
        kept->Keep(account, password);
    config->SetLastAccount(account);
    config->SetLastPassword(password);
    config->Save();
}

void UiDriverManager::LoadDataAfterLogin()
{
    m_onlineLogin = MMSCMibSingleton<Login_DataDriver>::instance()->IsOnlineLogin();
    if (!m_onlineLogin) {
        // A local login reads only the catalogue's filter tables; a login
        // through the login window is always online.
        LogInfo("UiDriverManager::LoadDataAfterLogin:local");
        MMSCMibSingleton<SkItem_DataDriver>::instance()->LoadFilterTables();
        return;
    }
    LoadSceneFiltersAfterLogin();
    LoadMaterialDataAfterLogin();
    Slot_Request_PicLoader_Actived();
    // Last of the loads: the history of the signed-in user, where transfers
    // that were running when the program ended read as failed.
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->LoadTransferHistory();
}

void UiDriverManager::Slot_Request_PicLoader_Actived()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->KickThumbDownloaders();
}

void UiDriverManager::slot_call_login_after_succ()
{
    OnLoginSucceeded();
}

void UiDriverManager::OnLoginSucceeded()
{
    // Built when the attempt started; a session started another way builds it here.
    BuildMainWindow();
    if (MMSCMibSingleton<AppPaths>::instance()->IsFirstRun())
        CheckAndFixUE4EngineerDependency();
    // The tag list came with the login's loads; icons already on disk stay.
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->DownloadTagIcons();
    // The material centre page for the account is made in the sign-in's
    // turns, or at once when something asks for it first.
    m_matCentreDue = true;
    StartSignInTurns();
    ChangeSkpDownloaderSavePath();
    // Workers bring the engine up to date and clear unused packages; started
    // before the downloads resume, so that an install they start waits for
    // the engine copy's end.
    CheckAndUpdateUE4Engine();
    // The downloaded scenes and their states come from the store and the
    // server off the GUI thread; the downloads that were waiting when the
    // program ended resume once they are in, and the counter follows.
    MMSCMibSingleton<Cache_DataDriver>::instance()->LoadLocalScenes(
        MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), this, [this](const QList<int> &resume) {
            ResumeSceneDownloads(resume);
            MMSCMibSingleton<Cache_DataDriver>::instance()->UpdateSceneCounts();
        });
    MMSCMibSingleton<AllDataDriverManager>::instance()->StartTaskTimer();
    // A player that still runs from before learns the new session.
    MMSCMibSingleton<UE4_Caller>::instance()->Slot_RequestUE4ToLogin();
    RequestKickedCheck(0);
    if (MMSCMibSingleton<Login2_DataDriver>::instance()->GetMobile().isEmpty())
        Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormUserChangeMobile_B"), QString());
}

void UiDriverManager::StartSignInTurns()
{
    const quint64 signIn = ++m_signIns;
    // The steps of a sign-in still running before: each is the latest's or nothing.
    const auto latest = [this, signIn] { return signIn == m_signIns; };
    m_signInShow = nullptr;
    m_signInShowDue = true;
    // One step a turn, a pause between two, so that the window system's
    // events, the paints and the first answers get in between: none of
    // these is long, but two in one turn were.
    auto *turns = new SlicedBuild(this);
    turns->SetTurnMs(0);
    m_signInTurns = turns;
    connect(turns, &SlicedBuild::finished, turns, &QObject::deleteLater);
    // The scene library tab, as a press on it: chosen and refreshed, then
    // shown; unless something chose a page meanwhile (a command from a
    // second start), which stays chosen as it would have after the tab.
    const quint64 switches = m_pageSwitches;
    const int tab = m_currentTab;
    auto chosen = std::make_shared<bool>(false);
    SlicedBuild::Do(turns, [this, latest, switches, tab, chosen] {
        if (!latest())
            return;
        if (m_pageSwitches == switches && m_currentTab == tab) {
            if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
                bar->SetTabSelected(UiSceneLibPage);
            m_currentTab = UiSceneLibPage;
            *chosen = true;
        }
        CallPage(UiSceneLibPage, "Refresh", Q_ARG(bool, true), Q_ARG(bool, false));
    });
    SlicedBuild::Do(turns, [this, latest, switches, chosen] {
        if (latest() && *chosen && m_pageSwitches == switches && m_currentTab == UiSceneLibPage)
            SwitchPage(UiSceneLibPage);
    });
    // The main window for the user, once the library is in it.
    SlicedBuild::Do(turns, [this, latest] {
        if (!latest())
            return;
        m_signInShowDue = false;
        std::function<void()> show;
        show.swap(m_signInShow);
        if (show)
            show();
    });
    // The material centre page for the account: its parts and its grid in
    // turns of their own, then the host (MakeMatCentrePage).
    SlicedBuild::Do(turns, [this, latest] {
        if (latest() && m_matCentreDue)
            MakeMatCentrePage(true);
    });
    turns->Start();
}

void UiDriverManager::WhenSignInShows(std::function<void()> show)
{
    if (m_signInTurns && m_signInShowDue) {
        m_signInShow = std::move(show);
        return;
    }
    show();
}

bool UiDriverManager::AreSignInTurnsDue() const
{
    return m_signInTurns && !m_signInTurns->IsDone();
}

bool UiDriverManager::IsMatCentreDue() const
{
    return m_matCentreDue || (m_matCentreBuild && !m_matCentreBuild->IsDone()) || m_matCentreHostDue;
}

bool UiDriverManager::IsBrandOnlyAccount()
{
    const Login_DataDriver *session = MMSCMibSingleton<Login_DataDriver>::instance();
    const int brand = session->GetUserInfoValue("bid").toInt();
    const int tag = session->GetUserInfoValue("material_tag").toInt();
    return brand > 0 && tag == 2;
}

void UiDriverManager::MountMatCentreIfDue()
{
    if (m_matCentreDue)
        MakeMatCentrePage();
    HostMatCentreIfDue();
}

void UiDriverManager::MountUIDynamicallyOnLoginTime()
{
    MakeMatCentrePage();
    HostMatCentreIfDue();
}

void UiDriverManager::MakeMatCentreGridIfDue()
{
    if (auto *page = qobject_cast<I_MainPageMatCenter *>(GetRegisteredUi(UiMatCenterPage)))
        page->MakeGridIfDue();
}

void UiDriverManager::HostMatCentreIfDue()
{
    if (!m_matCentreHostDue)
        return;
    MakeMatCentreGridIfDue();
    m_matCentreHostDue = false;
    if (auto *host = qobject_cast<MainMiddle *>(GetUi(UiMainMiddle)))
        host->AddPage(GetRegisteredUi(UiMatCenterPage));
}

void UiDriverManager::MakeMatCentrePage(bool inTurns)
{
    m_matCentreDue = false;
    // An earlier page's build, if still under way, goes with that page; its
    // end hosts nothing.
    m_matCentreBuild = nullptr;
    auto *host = qobject_cast<MainMiddle *>(GetUi(UiMainMiddle));
    if (QWidget *old = GetRegisteredUi(UiMatCenterPage)) {
        disconnect(this, nullptr, old, nullptr);
        if (host)
            host->RemovePage(old);
        // A load of its grid that still runs leaves the page through the
        // list's gate; the page goes once control is back in the event loop.
        old->deleteLater();
        UnregisterPage(UiMatCenterPage);
    }
    // The constructor registers the page under 320. In turns, its parts and
    // its grid are its build's steps, one a turn; putting it in the host
    // resolves its whole tree's style again, a turn of its own too.
    SlicedBuild *build = nullptr;
    if (inTurns) {
        build = new SlicedBuild();
        build->SetTurnMs(0);
    }
    QWidget *page = nullptr;
    if (IsBrandOnlyAccount())
        page = new MainPageMatCenterForBrand(build);
    else
        page = new MainPageMatCenter(build);
    m_matCentreHostDue = true;
    if (!build)
        return;
    build->setParent(page);
    m_matCentreBuild = build;
    connect(build, &SlicedBuild::finished, this, [this, build] {
        if (build == m_matCentreBuild)
            QTimer::singleShot(SlicedBuild::kPauseMs, this, [this] { HostMatCentreIfDue(); });
    });
    build->Start();
}

void UiDriverManager::Logout(int mode)
{
    LogInfo(QStringLiteral("UiDriverManager::Logout:%1 signs out (mode %2)")
                .arg(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAccount(), QString::number(mode)));
    // The account's downloads stop before anything of the session goes; a
    // sign-in's main window still waiting for its turn does not come.
    m_signInShow = nullptr;
    m_signInShowDue = false;
    PauseSceneDownloads();
    emit signal_LogOut();
    // While the session still names the user.
    MMSCMibSingleton<UE4_Caller>::instance()->Slot_RequestUE4ToLogout();
    MMSCMibSingleton<AllDataDriverManager>::instance()->Stop();
    MMSCMibSingleton<Login_DataDriver>::instance()->ClearSession();
    MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ResetUserData();
    if (mode != 1)
        ShowLoginScreen();
    SwitchPage(UiSceneLibPage);
}

void UiDriverManager::UpdateTopBarUser(const std::string &displayName, const std::string &)
{
    BuildMainWindow();
    if (auto *bar = qobject_cast<TopBar *>(GetUi(UiTopBar)))
        bar->SetLoggedInUser(displayName, QStringToGbk(MMSCMibSingleton<Login2_DataDriver>::instance()->GetAvatar()));
    if (!m_mainWindow)
        return;
    LoginScreen *login = GetLoginScreen();
    m_mainWindow->setVisible(!(login && login->isHidden()));
}

void UiDriverManager::SetAutoLogin(bool on)
{
    if (UserConfig *config = GetUserConfig())
        config->SetAutoLogin(on);
    SaveUserFlag("isAutoLogin", on);
}

void UiDriverManager::SetAutoStart(bool on)
{
    if (UserConfig *config = GetUserConfig())
        config->SetAutoStart(on);
    SaveUserFlag("isAutoStart", on);
}

void UiDriverManager::SaveUserFlag(const QString &key, bool on)
{
    StringMap setting;
    setting.insert(key, on ? QStringLiteral("1") : QStringLiteral("0"));
    // Written on the store's own thread; the record above already holds it.
    UserConfig::SaveSettings(setting);
}

void UiDriverManager::slot_logout(int mode)
{
    Logout(mode);
}
